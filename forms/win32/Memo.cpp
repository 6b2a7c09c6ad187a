// TMemo on Win32: a multi-line edit control without ES_AUTOHSCROLL, so lines wrap at its width.
// Its lines are the control's text, each line ended by CR LF as the edit control shows them.
#include "forms/Memo.h"

#include <stdexcept>

#include "forms/win32/Native.h"

namespace forms {

namespace {

// Presents a native edit control's text as a list of lines. The control holds the only copy: each
// call reads the whole text back and splits it at CR LF, and changes replace it whole, so what the
// user types counts at once. Styles an edit reads only at creation, such as its scroll bars, are
// changed by making the native control anew.
constexpr std::u16string_view kLineBreak = u"\r\n";

class MemoLines final : public rtl::TStrings {
public:
    explicit MemoLines(TMemo& memo) : memo_(memo) {}

    void Clear() override { win32::SetText(Handle(), u""); }

    void Add(const String& line) override {
        String text = win32::WindowText(Handle());
        // Text typed by the user may lack a final break; without this, "ab" plus the line "c"
        // would become "abc" rather than two lines.
        if (!text.empty() && !text.ends_with(kLineBreak)) text += kLineBreak;
        text += line;
        text += kLineBreak;
        win32::SetText(Handle(), text);
    }

    int Count() const override {
        const String text = win32::WindowText(Handle());
        int count = 0;
        for (size_t at = 0; (at = text.find(kLineBreak, at)) != String::npos; at += kLineBreak.size()) ++count;
        if (!text.empty() && !text.ends_with(kLineBreak)) ++count;  // a last line without its break
        return count;
    }

    String Get(int index) const override {
        const String text = win32::WindowText(Handle());
        size_t start = 0;
        // For "a", an empty line and "b" the starts are 0, 3 and 5. A final break leaves start at
        // the text's end, so no empty line follows it, in agreement with Count. A negative index
        // matches nothing and throws.
        for (int line = 0; start < text.size(); ++line) {
            size_t stop = text.find(kLineBreak, start);
            if (stop == String::npos) stop = text.size();
            if (line == index) return text.substr(start, stop - start);
            start = stop + kLineBreak.size();
        }
        throw std::out_of_range("the memo has no line " + std::to_string(index));
    }

private:
    HWND Handle() const { return memo_.Native().Handle(); }

    TMemo& memo_;
};

DWORD ScrollStyle(TScrollStyle scrollBars) {
    switch (scrollBars) {
        case TScrollStyle::ssNone: return 0;
        case TScrollStyle::ssHorizontal: return WS_HSCROLL;
        case TScrollStyle::ssVertical: return WS_VSCROLL;
        case TScrollStyle::ssBoth: return WS_HSCROLL | WS_VSCROLL;
    }
    return 0;
}

constexpr DWORD kMemoStyle = WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;

}  // namespace

// MemoLines only keeps the reference here, so it can be made before the native control; its
// methods need the handle that Create makes.
TMemo::TMemo(TForm& parent) : TControl(parent, TColor::clWindow), lines_(std::make_unique<MemoLines>(*this)) {
    impl_->Create(*this, L"EDIT", kMemoStyle, WS_EX_CLIENTEDGE);
}

TMemo::~TMemo() = default;

void TMemo::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    SendMessageW(impl_->Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
    if (scrollBars == scrollBars_) return;
    scrollBars_ = scrollBars;
    // The new window knows nothing of an earlier EM_SETREADONLY, so the state kept in readOnly_
    // goes into its style.
    impl_->Recreate(*this, kMemoStyle | ScrollStyle(scrollBars) | (readOnly_ ? ES_READONLY : 0));
}

}  // namespace forms
