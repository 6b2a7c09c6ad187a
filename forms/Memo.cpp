// TMemo: its lines are its native object's text, each line ended by the platform's line break.
#include "forms/Memo.h"

#include <stdexcept>
#include <string>
#include <vector>


namespace forms {

// Known to the loader by its name in a description.
[[maybe_unused]] static const bool registered = RegisterControlClass(&TMemo::ClassInfo);

// The lines as the memo shows them. While the memo is read-only it changes only through its
// lines, so from their Clear on they keep a copy of what they wrote, and answer from it, and add
// a line without reading the memo's text back; the text of a memo the user may edit is read
// from the control each time.
class TMemo::MemoLines final : public rtl::TStrings {
public:
    explicit MemoLines(backend::Memo& memo) : memo_(memo), break_(memo.LineBreak()) {}

    // The copy is kept only from a Clear made while the memo is read-only.
    void ReadOnlyChanged(bool readOnly) {
        if (!readOnly) kept_ = false;
        readOnly_ = readOnly;
    }

    void Clear() override {
        memo_.SetText(u"");
        lines_.clear();
        kept_ = readOnly_;
    }

    void Add(const String& line) override {
        const bool endsInBreak = kept_ || EndsInBreak(memo_.Text());
        String added = endsInBreak ? String() : break_;
        added += line;
        added += break_;
        memo_.Append(added);
        if (kept_) lines_.push_back(line);
    }

    int Count() const override { return static_cast<int>(kept_ ? lines_.size() : Parsed().size()); }

    String Get(int index) const override {
        const std::vector<String> parsed = kept_ ? std::vector<String>() : Parsed();
        const std::vector<String>& lines = kept_ ? lines_ : parsed;
        if (index < 0 || static_cast<size_t>(index) >= lines.size())
            throw std::out_of_range("the memo has no line " + std::to_string(index));
        return lines[static_cast<size_t>(index)];
    }

private:
    bool EndsInBreak(const String& text) const { return text.empty() || text.ends_with(break_); }

    // Each line of the memo's text, a last line without its break included.
    std::vector<String> Parsed() const {
        const String text = memo_.Text();
        std::vector<String> lines;
        for (size_t start = 0; start < text.size();) {
            size_t stop = text.find(break_, start);
            if (stop == String::npos) stop = text.size();
            lines.push_back(text.substr(start, stop - start));
            start = stop + break_.size();
        }
        return lines;
    }

    backend::Memo& memo_;
    const String break_;
    bool readOnly_ = false;
    bool kept_ = false;  // lines_ is the memo's text, line by line
    std::vector<String> lines_;
};

// The base class comes first, so the native memo exists when MemoLines takes its reference to it.
TMemo::TMemo(TControlParent& parent)
    : TControl(parent, backend::NewMemo(parent.BackendWindow()), TColor::clWindow),
      lines_(std::make_unique<MemoLines>(BackendControlAs<backend::Memo>())) {
    // Brings the native memo into line with the field's initial value, so that ScrollBars() is
    // right before anyone sets it.
    BackendControlAs<backend::Memo>().SetScrollBars(scrollBars_);
}

TMemo::~TMemo() = default;

rtl::TStrings& TMemo::Lines() { return *lines_; }

const TClassInfo& TMemo::ClassInfo() {
    static const TClassInfo info{
        "TMemo",
        &TControl::ClassInfo(),
        {
            Property<TMemo>("Lines", [](TMemo& m, const TPropertyValue& v) {
                // The described lines replace those already there; without this they would be
                // added after them.
                m.Lines().Clear();
                for (const String& line : v.Texts()) m.Lines().Add(line);
            }),
            Property<TMemo>("ReadOnly", [](TMemo& m, const TPropertyValue& v) { m.SetReadOnly(v.Bool()); }),
            Property<TMemo>("ScrollBars", [](TMemo& m, const TPropertyValue& v) { m.SetScrollBars(v.Choice<TScrollStyle>()); }),
        },
        MakeControl<TMemo>,
    };
    return info;
}

void TMemo::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    BackendControlAs<backend::Memo>().SetReadOnly(readOnly);
    lines_->ReadOnlyChanged(readOnly);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
    scrollBars_ = scrollBars;
    BackendControlAs<backend::Memo>().SetScrollBars(scrollBars);
}

}  // namespace forms
