// The Win32 controls: child windows of the system's classes (STATIC, EDIT, BUTTON). The form's
// window routes their notifications and paints their colours (Window.cpp).
#include "forms/win32/NativeOf.h"
#include "forms/win32/Shared.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace forms::win32 {

namespace {

// IAccessible's identifier is __uuidof(IAccessible) throughout, never IID_IAccessible: mingw-w64's
// oleacc import library has a symbol of that name too, the stub of an import from oleacc.dll, and
// linked ahead of libuuid it is what the name means; its bytes are no interface's identifier, so
// every request made with it fails with E_NOINTERFACE.

// The system's accessible object of a control under another name: everything else is the system's
// object's own (its role, value, state, place, children). Windows names an edit control without a
// caption of its own after a label before it in the window order, which for a memo of results is
// whichever label happens to come there.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the reference to the system's object.
    NamedAccessible(IAccessible* system, String name) : system_(system), name_(std::move(name)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        if (id == IID_IUnknown || id == IID_IDispatch || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return system_->QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (!name) return E_POINTER;
        if (child.vt != VT_I4 || child.lVal != CHILDID_SELF) return system_->get_accName(child, name);
        *name = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(name_.data()), static_cast<UINT>(name_.size()));
        return *name ? S_OK : E_OUTOFMEMORY;
    }

    // The rest as the system's object answers.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return system_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override {
        return system_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* wrong) override {
        return system_->Invoke(member, id, locale, flags, parameters, result, exception, wrong);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return system_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override { return system_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override { return system_->get_accChild(child, object); }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override { return system_->get_accValue(child, value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override { return system_->get_accDescription(child, text); }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override { return system_->get_accRole(child, role); }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override { return system_->get_accState(child, state); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override { return system_->get_accHelp(child, help); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return system_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focused) override { return system_->get_accFocus(focused); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selected) override { return system_->get_accSelection(selected); }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override { return system_->accSelect(how, child); }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override { return system_->accHitTest(left, top, child); }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override { return system_->accDoDefaultAction(child); }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override { return system_->put_accName(child, name); }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override { return system_->put_accValue(child, value); }

private:
    ~NamedAccessible() { system_->Release(); }

    IAccessible* system_;
    const String name_;
    std::atomic<ULONG> references_{1};
};

}  // namespace

Control::Control(Window& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle) : parent_(parent) {
    Create(windowClass, style, exStyle, parent.NextControlId());
}

void Control::Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, int id) {
    HWND handle = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                  parent_.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                  GetModuleHandleW(nullptr), nullptr);
    Check(handle != nullptr, "CreateWindowEx");
    window_.reset(handle);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(static_cast<Control*>(this)));
    for (const auto& [what, apply] : applied_) apply(handle);
}

void Control::Apply(std::string_view what, std::function<void(HWND)> apply) {
    apply(Handle());
    const auto given = std::find_if(applied_.begin(), applied_.end(), [&](const auto& entry) { return entry.first == what; });
    if (given != applied_.end())
        given->second = std::move(apply);
    else
        applied_.emplace_back(what, std::move(apply));
}

void Control::SetAccessibleName(const String& name) {
    accessibleName_ = name;
    // The name is read at each request, so the same subclass serves whatever it becomes later.
    Apply("accessible name", [this](HWND handle) {
        Check(SetWindowSubclass(handle, Named, 0, reinterpret_cast<DWORD_PTR>(this)) != FALSE, "SetWindowSubclass");
    });
}

LRESULT CALLBACK Control::Named(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(handle, Named, 0);
    const auto* control = reinterpret_cast<const Control*>(self);
    if (message != WM_GETOBJECT || static_cast<LONG>(lParam) != OBJID_CLIENT || control->accessibleName_.empty())
        return DefSubclassProc(handle, message, wParam, lParam);
    IAccessible* system = nullptr;
    if (FAILED(CreateStdAccessibleObject(handle, OBJID_CLIENT, __uuidof(IAccessible), reinterpret_cast<void**>(&system))))
        return DefSubclassProc(handle, message, wParam, lParam);
    auto* named = new NamedAccessible(system, control->accessibleName_);
    const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
    named->Release();
    return result;
}

// The text is the user's as much as the program's (typed into an edit), so it is taken from the
// old window rather than from Apply.
void Control::Recreate(DWORD style) {
    HWND old = Handle();
    wchar_t windowClass[64] = {};
    Check(GetClassNameW(old, windowClass, 64) != 0, "GetClassName");
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(old, GWL_EXSTYLE));
    const String text = WindowText(old);
    const bool focused = GetFocus() == old;

    UniqueWindow previous = std::move(window_);
    Create(windowClass, style, exStyle, static_cast<int>(GetWindowLongPtrW(old, GWLP_ID)));
    HWND handle = Handle();
    SetWindowPos(handle, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetText(text);
    if (focused) ::SetFocus(handle);
    if (parent_.LastFocus() == old) parent_.SetLastFocus(handle);
}

backend::Bounds Control::GetBounds() const {
    RECT rect{};
    GetWindowRect(Handle(), &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(Handle()), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Control::SetBounds(const backend::Bounds& b) {
    Apply("bounds", [b](HWND handle) {
        Check(MoveWindow(handle, b.left, b.top, b.width, b.height, TRUE) != FALSE, "MoveWindow");
    });
}

void Control::SetFont(const TFont& font) {
    UniqueFont native = MakeFont(font);
    Apply("font", [font = native.get()](HWND handle) { SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); });
    font_ = std::move(native);  // the old font goes only after the control has let go of it
    textColor_ = font.Color;
}

void Control::SetColor(TColor color) {
    background_ = color;
    InvalidateRect(Handle(), nullptr, TRUE);
}

String Control::Text() const { return WindowText(Handle()); }
void Control::SetText(const String& text) { win32::SetText(Handle(), text); }

bool Control::Focused() const { return GetFocus() == Handle(); }

void Control::SetFocus() {
    ::SetFocus(Handle());
    parent_.SetLastFocus(Handle());
}

Control* ControlOf(HWND window) {
    if (!window || !FormWindowOf(GetParent(window))) return nullptr;
    return reinterpret_cast<Control*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

namespace {

// A static control that draws on the form's colour and measures its caption to size itself.
class Label final : public Control, public backend::Label {
public:
    explicit Label(Window& parent) : Control(parent, L"STATIC", SS_LEFT | SS_NOPREFIX, 0) {}

    backend::Bounds TextExtent() const override {
        WindowDC dc(Handle());
        HGDIOBJ previous = SelectObject(dc.get(), Font() ? Font() : GetStockObject(DEFAULT_GUI_FONT));
        const std::wstring caption = Wide(Text());
        RECT extent{};
        DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &extent,
                  DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc.get(), &metrics);
        SelectObject(dc.get(), previous);
        return {0, 0, extent.right, extent.bottom > 0 ? extent.bottom : metrics.tmHeight};
    }

    // Windows' accessibility names an edit by the label just before it in the window order:
    // the label moves there. The tab order is the form's own, so it does not change. A place in
    // the window order is no state of the window's own but of its siblings', and Recreate keeps
    // it, so this is not given to Apply.
    void SetFocusControl(backend::Control* control) override {
        if (!control) return;
        HWND target = dynamic_cast<const Control&>(*control).Handle();
        HWND before = GetWindow(target, GW_HWNDPREV);
        if (before == Handle()) return;
        SetWindowPos(Handle(), before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
};

// A single-line edit control. Its text limit holds for typing and pasting, and what comes in is
// what a single line takes (rtl::SingleLineInput): the system's control counts its limit in UTF-16
// units and would keep half of a surrogate pair that does not fit, and it would cut a paste to its
// limit before dropping what a line does not take, so typed and pasted text pass through the
// control's filter first.
class Edit final : public Control, public backend::Edit {
public:
    explicit Edit(Window& parent) : Control(parent, L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE) {
        Apply("input filter", [this](HWND handle) {
            Check(SetWindowSubclass(handle, Filter, 0, reinterpret_cast<DWORD_PTR>(this)) != FALSE, "SetWindowSubclass");
        });
    }

    void SetMaxLength(int maxLength) override {
        // 0 asks the control for its own (largest) limit.
        Apply("text limit", [maxLength](HWND handle) { SendMessageW(handle, EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength), 0); });
    }
    void SetFocus() override {
        Control::SetFocus();
        SendMessageW(Handle(), EM_SETSEL, 0, -1);
    }

private:
    // The UTF-16 units the limit leaves for what replaces the selection.
    size_t Room() const {
        const auto limit = static_cast<size_t>(SendMessageW(Handle(), EM_GETLIMITTEXT, 0, 0));
        DWORD start = 0, end = 0;
        SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const size_t kept = static_cast<size_t>(GetWindowTextLengthW(Handle())) - (end - start);
        return limit > kept ? limit - kept : 0;
    }

    void Paste() const {
        if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(Handle())) return;
        String pasted;
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* text = static_cast<const char16_t*>(GlobalLock(data))) pasted = text;
            GlobalUnlock(data);
        }
        CloseClipboard();
        const std::wstring taken = Wide(rtl::SingleLineInput(pasted, Room()));
        SendMessageW(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(taken.c_str()));
    }

    // A character typed as a surrogate pair arrives as two WM_CHARs: without room for both, the
    // first is dropped and so is the second. Any other typed character is dropped where a paste
    // drops it: a line or paragraph separator, an invisible format character, a C1 control. The
    // control itself drops typed C0 control characters and DEL, and acts on those that are
    // commands.
    bool TakesTyped(WPARAM unit) {
        if (IS_HIGH_SURROGATE(unit)) return !(droppingPair_ = Room() < 2);
        if (IS_LOW_SURROGATE(unit)) return !std::exchange(droppingPair_, false);
        droppingPair_ = false;
        const auto c = static_cast<char16_t>(unit);
        return c < 0x20 || c == 0x7F || !rtl::SingleLineInput(String(1, c), 1).empty();
    }

    // Typed and pasted text pass through here. The filter goes with the window, at its last
    // message: the control may already be gone by then, so nothing else here touches it.
    static LRESULT CALLBACK Filter(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
        if (message == WM_PASTE) {
            reinterpret_cast<Edit*>(self)->Paste();
            return 0;
        }
        // An input method's characters come as WM_IME_CHAR, which the control takes as typed.
        if ((message == WM_CHAR || message == WM_IME_CHAR) && !reinterpret_cast<Edit*>(self)->TakesTyped(wParam)) return 0;
        if (message == WM_NCDESTROY) RemoveWindowSubclass(handle, Filter, 0);
        return DefSubclassProc(handle, message, wParam, lParam);
    }

    bool droppingPair_ = false;  // the first half of a pair that did not fit was dropped
};

// A control of the system's BUTTON class, whatever its style (a push button, a check box): its
// clicks arrive at the form as WM_COMMAND/BN_CLICKED, which the form hands on here.
class Clickable : public Control {
public:
    Clickable(Window& parent, DWORD style, std::function<void()> clicked)
        : Control(parent, L"BUTTON", WS_TABSTOP | style, 0), clicked_(std::move(clicked)) {}

    void Command(WORD code) override {
        if (code == BN_CLICKED) Clicked();
    }

protected:
    void Clicked() const { clicked_(); }

private:
    std::function<void()> clicked_;
};

// A plain push button, never BS_DEFPUSHBUTTON: Enter elsewhere on the form does not press it. As
// a dialog's focused push button does, it takes Enter while it has the focus (keypad Enter too),
// so a keyboard user who tabbed to it presses it with Enter as with Space. The form has no dialog
// manager to do this, so the button does it itself.
class Button final : public Clickable, public backend::Button {
public:
    Button(Window& parent, std::function<void()> clicked) : Clickable(parent, BS_PUSHBUTTON, std::move(clicked)) {
        Apply("Enter key", [this](HWND handle) {
            Check(SetWindowSubclass(handle, Keys, 0, reinterpret_cast<DWORD_PTR>(this)) != FALSE, "SetWindowSubclass");
        });
    }

private:
    static LRESULT CALLBACK Keys(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self) {
        switch (message) {
            case WM_KEYDOWN:
                if (wParam != VK_RETURN) break;
                reinterpret_cast<const Button*>(self)->Clicked();
                return 0;
            case WM_CHAR:
                if (wParam == L'\r') return 0;  // the Enter just acted on
                break;
            case WM_NCDESTROY: RemoveWindowSubclass(handle, Keys, 0); break;
        }
        return DefSubclassProc(handle, message, wParam, lParam);
    }
};

// A multi-line edit control without ES_AUTOHSCROLL, so lines wrap at its width; each line ends
// in CR LF, as the edit control shows them.
//
// Text is added at the end in pieces rather than by setting the whole text again: an edit
// control lays out a changed text from the row before the change, so each piece costs about
// its own length, while one long line set at once costs far more than its length to lay out
// (seconds for 10,000 digits under Wine). A row's break depends only on the text from the
// row's start, so the pieces wrap exactly as the whole text would. A new font or size lays the
// whole text out again in one piece too, so for those the text is taken out and put back in
// pieces.
class Memo final : public Control, public backend::Memo {
public:
    explicit Memo(Window& parent) : Control(parent, L"EDIT", kStyle, WS_EX_CLIENTEDGE) {}

    String LineBreak() const override { return u"\r\n"; }

    // Leaves the control as setting its whole text leaves it: caret and view at the top, not
    // modified, nothing to undo, the text limit as it was, repainted once. The notifications the
    // pieces send (EN_CHANGE, EN_UPDATE, EN_VSCROLL) reach the form, which acts on none of them.
    void Append(const String& text) override {
        HWND memo = Handle();
        SendMessageW(memo, WM_SETREDRAW, FALSE, 0);
        AppendInPieces(Wide(text));
        SendMessageW(memo, EM_SETSEL, 0, 0);
        SendMessageW(memo, EM_SCROLLCARET, 0, 0);
        SendMessageW(memo, EM_SETMODIFY, FALSE, 0);
        SendMessageW(memo, EM_EMPTYUNDOBUFFER, 0, 0);
        Redraw();
    }

    void SetFont(const TFont& font) override {
        HoldLayout();
        Control::SetFont(font);
        ResumeLayout();
    }

    void SetBounds(const backend::Bounds& bounds) override {
        const backend::Bounds now = GetBounds();
        const bool resized = bounds.width != now.width || bounds.height != now.height;
        if (resized) HoldLayout();
        Control::SetBounds(bounds);
        if (resized) ResumeLayout();
    }

    // The text waits outside the control, which lays out nothing while it is empty.
    void HoldLayout() override {
        if (holds_++ > 0) return;
        HWND memo = Handle();
        SendMessageW(memo, WM_SETREDRAW, FALSE, 0);
        DWORD start = 0, end = 0;
        SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        const auto top = SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0)), 0);
        held_ = {Wide(Text()), start, end, top, SendMessageW(memo, EM_GETMODIFY, 0, 0)};
        SendMessageW(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    }

    // The text back in pieces, with the selection, the text at the top of the view and the
    // modified flag it had; what there was to undo is gone.
    void ResumeLayout() override {
        if (--holds_ > 0) return;
        HWND memo = Handle();
        AppendInPieces(held_.text);
        SendMessageW(memo, EM_SETSEL, held_.selectionStart, held_.selectionEnd);
        const auto topRow = SendMessageW(memo, EM_LINEFROMCHAR, static_cast<WPARAM>(held_.topText), 0);
        SendMessageW(memo, EM_LINESCROLL, 0, topRow - SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0));
        SendMessageW(memo, EM_SETMODIFY, static_cast<WPARAM>(held_.modified), 0);
        SendMessageW(memo, EM_EMPTYUNDOBUFFER, 0, 0);
        held_ = {};
        Redraw();
    }

    void SetReadOnly(bool readOnly) override {
        Apply("read-only", [readOnly](HWND memo) { SendMessageW(memo, EM_SETREADONLY, readOnly ? TRUE : FALSE, 0); });
    }

    // The window's style says which scroll bars it has: an edit control keeps a bar of its
    // style shown, disabled, while there is nothing to scroll.
    void SetScrollBars(TScrollStyle scrollBars) override {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE));
        if ((style & (WS_HSCROLL | WS_VSCROLL)) != ScrollStyle(scrollBars)) Recreate(kStyle | ScrollStyle(scrollBars));
    }

private:
    // Adds text at the end in pieces, with drawing off. Replacing a selection honours the text
    // limit, which setting the text does not: the limit makes room for the whole text while the
    // pieces go in.
    void AppendInPieces(const std::wstring& added) {
        HWND memo = Handle();
        const auto limit = static_cast<size_t>(SendMessageW(memo, EM_GETLIMITTEXT, 0, 0));
        const size_t needed = static_cast<size_t>(GetWindowTextLengthW(memo)) + added.size();
        if (needed > limit) SendMessageW(memo, EM_SETLIMITTEXT, static_cast<WPARAM>(needed), 0);
        for (size_t at = 0; at < added.size();) {
            const size_t end = PieceEnd(added, at);
            const std::wstring piece = added.substr(at, end - at);
            const auto length = static_cast<WPARAM>(GetWindowTextLengthW(memo));
            SendMessageW(memo, EM_SETSEL, length, static_cast<LPARAM>(length));
            SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
            at = end;
        }
        if (needed > limit) SendMessageW(memo, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
    }

    // Drawing on again, and what changed while it was off drawn: the text, and the scroll bar in
    // the frame.
    void Redraw() {
        SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
        RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE);
    }

    // Where the piece that starts at `at` ends: a few hundred characters on, short of a CR LF or
    // a surrogate pair that would otherwise be cut in two.
    static size_t PieceEnd(const std::wstring& text, size_t at) {
        constexpr size_t kPiece = 500;
        if (text.size() - at <= kPiece) return text.size();
        size_t end = at + kPiece;
        if ((text[end - 1] == L'\r' && text[end] == L'\n') || IS_HIGH_SURROGATE(text[end - 1])) --end;
        return end;
    }

    static constexpr DWORD kStyle = WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;

    static DWORD ScrollStyle(TScrollStyle scrollBars) {
        switch (scrollBars) {
            case TScrollStyle::ssNone: return 0;
            case TScrollStyle::ssHorizontal: return WS_HSCROLL;
            case TScrollStyle::ssVertical: return WS_VSCROLL;
            case TScrollStyle::ssBoth: return WS_HSCROLL | WS_VSCROLL;
        }
        return 0;
    }

    // What the control showed when its layout was held.
    struct Held {
        std::wstring text;
        DWORD selectionStart = 0, selectionEnd = 0;
        LRESULT topText = 0;  // the first character in view
        LRESULT modified = FALSE;
    };

    int holds_ = 0;
    Held held_;
};

}  // namespace

HWND NativeOf(const TControl& control) { return dynamic_cast<const Control&>(control.BackendControl()).Handle(); }

}  // namespace forms::win32

// The makers of controls the layer asks for, one per kind.
namespace forms::backend {

static win32::Window& Parent(Window& parent) { return dynamic_cast<win32::Window&>(parent); }

std::unique_ptr<Label> NewLabel(Window& parent) { return std::make_unique<win32::Label>(Parent(parent)); }
std::unique_ptr<Edit> NewEdit(Window& parent) { return std::make_unique<win32::Edit>(Parent(parent)); }
std::unique_ptr<Button> NewButton(Window& parent, std::function<void()> clicked) {
    return std::make_unique<win32::Button>(Parent(parent), std::move(clicked));
}
std::unique_ptr<Memo> NewMemo(Window& parent) { return std::make_unique<win32::Memo>(Parent(parent)); }

}  // namespace forms::backend
