// TMemo on Qt: a plain-text edit whose lines wrap at its width. Its lines are the control's text, each line ended by a line break as a memo shows them.
#include "forms/Memo.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

#include <stdexcept>
#include <string>

#include "forms/qt/Native.h"

namespace forms {

namespace {

QPlainTextEdit* MemoOf(const TControl& control) { return static_cast<QPlainTextEdit*>(control.Native().Widget()); }

constexpr char16_t kLineBreak = u'\n';

class MemoLines final : public rtl::TStrings {
public:
    explicit MemoLines(TMemo& memo) : memo_(memo) {}

    void Clear() override { MemoOf(memo_)->clear(); }

    void Add(const String& line) override {
        QTextCursor end(MemoOf(memo_)->document());
        end.movePosition(QTextCursor::End);
        String text = Text();
        String added = !text.empty() && text.back() != kLineBreak ? String(1, kLineBreak) : String();
        added += line;
        added += kLineBreak;
        end.insertText(qt::ToQString(added));
    }

    int Count() const override {
        const String text = Text();
        int count = 0;
        for (char16_t c : text) count += c == kLineBreak;
        if (!text.empty() && text.back() != kLineBreak) ++count;  // a last line without its break
        return count;
    }

    String Get(int index) const override {
        const String text = Text();
        size_t start = 0;
        for (int line = 0; start < text.size(); ++line) {
            size_t stop = text.find(kLineBreak, start);
            if (stop == String::npos) stop = text.size();
            if (line == index) return text.substr(start, stop - start);
            start = stop + 1;
        }
        throw std::out_of_range("the memo has no line " + std::to_string(index));
    }

private:
    String Text() const { return qt::FromQString(MemoOf(memo_)->toPlainText()); }

    TMemo& memo_;
};

}  // namespace

TMemo::TMemo(TForm& parent) : TControl(parent, TColor::clWindow), lines_(std::make_unique<MemoLines>(*this)) {
    auto* memo = new QPlainTextEdit;
    memo->setTabChangesFocus(true);
    memo->setUndoRedoEnabled(false);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Rows fill the width. (At word boundaries, Qt would break after the point of "3.1415...",
    // leaving "3." alone on the first row.)
    memo->setWordWrapMode(QTextOption::WrapAnywhere);
    impl_->Adopt(*this, memo, QPalette::Base, QPalette::Text);
    SetColor(Color());
    SetScrollBars(scrollBars_);
}

TMemo::~TMemo() = default;

void TMemo::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    QPlainTextEdit* memo = MemoOf(*this);
    memo->setReadOnly(readOnly);
    // Read-only text can still be selected and copied, with the keyboard as with the mouse.
    if (readOnly) memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::SetScrollBars(TScrollStyle scrollBars) {
    scrollBars_ = scrollBars;
    const bool horizontal = scrollBars == TScrollStyle::ssHorizontal || scrollBars == TScrollStyle::ssBoth;
    const bool vertical = scrollBars == TScrollStyle::ssVertical || scrollBars == TScrollStyle::ssBoth;
    QPlainTextEdit* memo = MemoOf(*this);
    memo->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A horizontal scroll bar is there to reach what runs past the right edge: lines do not wrap.
    memo->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
}

}  // namespace forms
