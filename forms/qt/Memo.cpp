// The Qt memo: a plain-text edit on the form's window, with its interface for assistive
// technology and its guard against dragging read-only text, and its maker.
#include <QAbstractTextDocumentLayout>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

#include "forms/qt/Shared.h"

namespace forms::qt {

namespace {

// What assistive technology sees of a memo: its text to read, with the caret and the selection to
// set, and, only while the memo is not read-only, its text to edit. Qt's own interface for a
// plain-text edit offers editing whether or not the edit is read-only, so that a screen reader, or
// any client of the accessibility bus, could rewrite a read-only memo.
class MemoAccessible final : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
public:
    explicit MemoAccessible(QPlainTextEdit* memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !Memo()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        state.selectableText = true;
        state.readOnly = Memo()->isReadOnly();
        state.editable = !Memo()->isReadOnly();
        return state;
    }

    // --- Reading, the caret and the selection
    void selection(int index, int* start, int* end) const override {
        const QTextCursor cursor = Memo()->textCursor();
        *start = *end = 0;
        if (index == 0 && cursor.hasSelection()) {
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override { return Memo()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index != 0) return;
        QTextCursor cursor = Memo()->textCursor();
        cursor.clearSelection();
        Memo()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        QTextCursor cursor = Memo()->textCursor();
        cursor.setPosition(Clamped(start));
        cursor.setPosition(Clamped(end), QTextCursor::KeepAnchor);
        Memo()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return Memo()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = Memo()->textCursor();
        cursor.setPosition(Clamped(position));
        Memo()->setTextCursor(cursor);
    }
    QString text(QAccessible::Text kind) const override { return QAccessibleWidget::text(kind); }
    QString text(int start, int end) const override {
        const QString all = Memo()->toPlainText();
        return start < 0 || end < start ? QString() : all.mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Memo()->toPlainText().size()); }
    QRect characterRect(int offset) const override {
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(Clamped(offset));
        const QRect caret = Memo()->cursorRect(cursor);
        const QPoint topLeft = Memo()->viewport()->mapToGlobal(caret.topLeft());
        return {topLeft, caret.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inside = Memo()->viewport()->mapFromGlobal(point);
        if (!Memo()->viewport()->rect().contains(inside)) return -1;
        return Memo()->cursorForPosition(inside).position();
    }
    void scrollToSubstring(int start, int) override {
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(Clamped(start));
        const QTextCursor kept = Memo()->textCursor();
        Memo()->setTextCursor(cursor);
        Memo()->ensureCursorVisible();
        Memo()->setTextCursor(kept);
    }
    // Lines are the rows the memo shows, as its layout wraps them at its width and in its font, so
    // that a reader moving up and down hears one row; words and characters as any text reads them.
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        if (boundary != QAccessible::LineBoundary) return QAccessibleTextInterface::textAtOffset(offset, boundary, start, end);
        return RowText(RowAt(offset), start, end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        if (boundary != QAccessible::LineBoundary) return QAccessibleTextInterface::textBeforeOffset(offset, boundary, start, end);
        const Row row = RowAt(offset);
        if (row.start == 0) return RowText({-1, -1}, start, end);
        return RowText(RowAt(row.start - 1), start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start, int* end) const override {
        if (boundary != QAccessible::LineBoundary) return QAccessibleTextInterface::textAfterOffset(offset, boundary, start, end);
        const Row row = RowAt(offset);
        if (row.end >= characterCount()) return RowText({-1, -1}, start, end);
        return RowText(RowAt(row.end), start, end);
    }

    QString attributes(int offset, int* start, int* end) const override {
        // Plain text: one run without attributes.
        (void)offset;
        *start = 0;
        *end = characterCount();
        return {};
    }

    // --- Editing, offered only while the memo is not read-only
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (Memo()->isReadOnly()) return;
        QTextCursor cursor(Memo()->document());
        cursor.setPosition(Clamped(start));
        cursor.setPosition(Clamped(end), QTextCursor::KeepAnchor);
        cursor.insertText(text);
    }

private:
    // A row's span in the text: from its first character to the next row's, so the last row of a
    // line holds the line's break.
    struct Row {
        int start;
        int end;
    };

    // The row the character at the offset is shown in; the end of the text is in the last row.
    Row RowAt(int offset) const {
        const QTextBlock line = Memo()->document()->findBlock(Clamped(offset));
        // The memo lays out its lines as they come into view: this one now, if not yet.
        Memo()->document()->documentLayout()->blockBoundingRect(line);
        const QTextLayout* rows = line.layout();
        const int lineEnd = line.position() + line.length() - (line.next().isValid() ? 0 : 1);
        if (!rows || rows->lineCount() == 0) return {line.position(), lineEnd};
        const int within = Clamped(offset) - line.position();
        QTextLine row = rows->lineForTextPosition(within);
        if (!row.isValid()) row = rows->lineAt(rows->lineCount() - 1);
        const int start = line.position() + row.textStart();
        const bool last = row.lineNumber() == rows->lineCount() - 1;
        return {start, last ? lineEnd : start + row.textLength()};
    }

    // The row's text and span, or none for a row outside the text.
    QString RowText(Row row, int* start, int* end) const {
        *start = row.start;
        *end = row.end;
        return row.start < 0 ? QString() : text(row.start, row.end);
    }

    QPlainTextEdit* Memo() const { return static_cast<QPlainTextEdit*>(widget()); }
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

// Makes a read-only memo's text no drag source, keeping selection and copying. A press inside the
// selection would start a drag once the mouse moves (and the memo's autoscroll could start one
// after the button is up, leaving the program in the drag's loop, deaf to the keyboard): the
// selection goes at the press, which then starts a new selection as it does outside one. Shift
// with a press extends the selection, as before.
class NoDragFromReadOnly final : public QObject {
public:
    explicit NoDragFromReadOnly(QPlainTextEdit* memo) : QObject(memo), memo_(memo) {}

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress || !memo_->isReadOnly()) return false;
        const auto* press = static_cast<const QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton || (press->modifiers() & Qt::ShiftModifier)) return false;
        QTextCursor cursor = memo_->textCursor();
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            memo_->setTextCursor(cursor);
        }
        return false;
    }

private:
    QPlainTextEdit* memo_;
};

// A plain-text edit whose lines wrap at its width; each line ends in a line break.
class Memo final : public Control, public backend::Memo {
public:
    explicit Memo(backend::Window& form) : Control(form, MakeMemo(), QPalette::Base, QPalette::Text) {}

    String Text() const override { return FromQString(Widget()->toPlainText()); }
    void SetText(const String& text) override { Widget()->setPlainText(ToQString(text)); }
    String LineBreak() const override { return u"\n"; }

    // The caret goes to the start of the last line the text ends, so that a reader who comes to
    // the memo meets the line added last, not the empty one after it.
    void Append(const String& text) override {
        QTextCursor end(Widget()->document());
        end.movePosition(QTextCursor::End);
        end.insertText(ToQString(text));
        QTextCursor caret(Widget()->document());
        caret.movePosition(QTextCursor::End);
        if (text.ends_with(LineBreak())) caret.movePosition(QTextCursor::PreviousBlock);
        caret.movePosition(QTextCursor::StartOfBlock);
        Widget()->setTextCursor(caret);
    }

    void SetReadOnly(bool readOnly) override {
        Widget()->setReadOnly(readOnly);
        // Read-only text can still be selected and copied, with the keyboard as with the mouse.
        if (readOnly) Widget()->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }

    void SetScrollBars(TScrollStyle scrollBars) override {
        const bool horizontal = scrollBars == TScrollStyle::ssHorizontal || scrollBars == TScrollStyle::ssBoth;
        const bool vertical = scrollBars == TScrollStyle::ssVertical || scrollBars == TScrollStyle::ssBoth;
        Widget()->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        Widget()->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // A horizontal scroll bar is there to reach what runs past the right edge: lines do not wrap.
        Widget()->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    }

private:
    // Marks a memo's widget from its making on, before anything asks for its interface.
    static constexpr char kMemoProperty[] = "forms.memo";

    // The memo's interface for assistive technology: this program's, not Qt's (MemoAccessible).
    static QAccessibleInterface* Accessible(const QString& className, QObject* object) {
        auto* memo = qobject_cast<QPlainTextEdit*>(object);
        if (className != QLatin1String("QPlainTextEdit") || !memo || !memo->property(kMemoProperty).toBool()) return nullptr;
        return new MemoAccessible(memo);
    }

    static QPlainTextEdit* MakeMemo() {
        static const bool installed = (QAccessible::installFactory(Accessible), true);
        (void)installed;
        auto* memo = new QPlainTextEdit;
        memo->setProperty(kMemoProperty, true);
        memo->viewport()->installEventFilter(new NoDragFromReadOnly(memo));
        memo->setTabChangesFocus(true);
        memo->setUndoRedoEnabled(false);
        memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Rows fill the width. (At word boundaries, Qt would break after the point of "3.1415...",
        // leaving "3." alone on the first row.)
        memo->setWordWrapMode(QTextOption::WrapAnywhere);
        return memo;
    }
    QPlainTextEdit* Widget() const { return static_cast<QPlainTextEdit*>(Control::Widget()); }
};


}  // namespace

}  // namespace forms::qt

namespace forms::backend {

std::unique_ptr<Memo> NewMemo(Window& parent) { return std::make_unique<qt::Memo>(parent); }

}  // namespace forms::backend
