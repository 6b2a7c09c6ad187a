// TMemo: its lines are the native memo's text, each line ended by the platform's line break.
#include "forms/Memo.h"

#include <stdexcept>
#include <string>


namespace forms {

// Known to the loader by its name in a description.
[[maybe_unused]] static const bool registered = RegisterControlClass(&TMemo::ClassInfo);

// Keeps no copy of the lines: each call works on the native memo's text, so it sees what the user
// has typed. Count and Get fetch the whole text each time, which makes a loop over a long memo
// slow.
class TMemo::MemoLines final : public rtl::TStrings {
public:
    explicit MemoLines(backend::Memo& memo) : memo_(memo), break_(memo.LineBreak()) {}

    void Clear() override { memo_.SetText(u""); }

    void Add(const String& line) override {
        const String text = memo_.Text();
        // Text whose last line lacks its break gets one first, or the new line would join it: "a"
        // followed by Add("b") becomes a, break, b, break.
        String added = !text.empty() && !text.ends_with(break_) ? break_ : String();
        added += line;
        added += break_;
        memo_.Append(added);
    }

    int Count() const override {
        const String text = memo_.Text();
        int count = 0;
        // Counts breaks, stepping over each one whole. "a", break, "b" gives one here and two
        // after the test below; "a", break gives one; an empty memo gives none.
        for (size_t at = 0; (at = text.find(break_, at)) != String::npos; at += break_.size()) ++count;
        if (!text.empty() && !text.ends_with(break_)) ++count;  // a last line without its break
        return count;
    }

    String Get(int index) const override {
        const String text = memo_.Text();
        size_t start = 0;
        // Walks from the start, one line a turn. A negative index matches no line, so it ends in
        // the exception like one past the last.
        for (int line = 0; start < text.size(); ++line) {
            size_t stop = text.find(break_, start);
            if (stop == String::npos) stop = text.size();
            if (line == index) return text.substr(start, stop - start);
            start = stop + break_.size();
        }
        throw std::out_of_range("the memo has no line " + std::to_string(index));
    }

private:
    backend::Memo& memo_;
    // Read once, when the memo is made; the searches above need it not to be empty in order to
    // move forward.
    const String break_;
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
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
    scrollBars_ = scrollBars;
    BackendControlAs<backend::Memo>().SetScrollBars(scrollBars);
}

}  // namespace forms
