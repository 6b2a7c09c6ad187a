// The Qt edit: a line edit on the form's window that keeps its text to a single line within
// its maximum length however the text comes in, with its interface for assistive technology,
// and its maker.
#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

#include <algorithm>
#include <limits>
#include <utility>

#include "forms/qt/NativeOf.h"
#include "forms/qt/Shared.h"

namespace forms::qt {

namespace {

// What QLineEdit admits when nothing limits it; 0 would admit nothing at all.
constexpr int kNoLimit = 32767;

// The most UTF-16 units the line edit admits. The backend keeps the edit's limit in this one
// place, a property of the line edit, where the filter reads it and so do tests (NativeOf.h).
size_t MaxLengthOf(const QLineEdit& edit) { return static_cast<size_t>(edit.property(kMaxLengthProperty).toInt()); }

// Keeps a line edit to what a single line takes (rtl::SingleLineInput) within its maximum length,
// whatever brought the text in: typing, pasting by key, menu or middle button, dropping, an input
// method. QLineEdit would keep a pasted line break (shown as a space, and refused as a number)
// and, cutting an insertion to its maximum length in UTF-16 units, half of a surrogate pair; and
// it cuts before anything is filtered, so that each dropped control character would cost a digit
// ("\t9999" would give 999). So the line edit itself has no limit, and the limit is applied
// here, where the whole insertion is seen. By the time this sees the text, the insertion ends at the
// cursor; what precedes it and what follows are the text it went into.
//
// A key or a drop the filter changes is refused (Invalid): the line edit then takes itself back to
// where it was, keeping its undo history, and what the filter took of the insertion is inserted
// after it as an edit of its own. Changing the text here instead would make the line edit set it
// anew, which clears the undo history, so Ctrl+Z after a refused key would undo nothing. Pastes
// and an input method's text are filtered before the line edit sees them (LineEdit), and text set
// by the program, which has no history, is changed in place.
class SingleLine final : public QValidator {
public:
    explicit SingleLine(QLineEdit* edit) : QValidator(edit), edit_(edit) {}

    // Inserts what the filter took of the edit it refused last, once the line edit has taken the
    // edit back.
    void InsertPending() const {
        const QString pending = std::exchange(pending_, QString());
        if (!pending.isEmpty()) edit_->insert(pending);
    }

    // Whether the edit under way is one the line edit takes back when it is refused: a key's or
    // a drop's. Others (text set by the program) are changed in place.
    void SetReverts(bool reverts) { reverts_ = reverts; }

    // What the field has room for in place of its selection.
    size_t Room() const { return RoomBeside(static_cast<size_t>(edit_->text().size() - edit_->selectedText().size())); }

    State validate(QString& input, int& cursor) const override {
        const String now = FromQString(input);
        const size_t end = std::min(static_cast<size_t>(cursor), now.size());
        const size_t after = now.size() - end;
        size_t start = 0;
        if (after <= before_.size() && now.compare(end, after, before_, before_.size() - after, after) == 0) {
            const size_t limit = std::min(end, before_.size() - after);
            while (start < limit && now[start] == before_[start]) ++start;
        }
        const String inserted = now.substr(start, end - start);
        const size_t kept = now.size() - inserted.size();
        const String taken = rtl::SingleLineInput(inserted, RoomBeside(kept));
        if (taken != inserted) {
            // An edit by the user has its steps in the history, which the line edit rolls back.
            if (reverts_ && edit_->isUndoAvailable()) {
                pending_ = ToQString(taken);
                // The line edit inserts it after the event that brought the edit (LineEdit::event);
                // an edit that came otherwise gets it from the event loop.
                QMetaObject::invokeMethod(edit_, [this] { InsertPending(); }, Qt::QueuedConnection);
                return Invalid;
            }
            input = ToQString(now.substr(0, start) + taken + now.substr(end));
            cursor = static_cast<int>(start + taken.size());
        }
        before_ = FromQString(input);
        return Acceptable;
    }

private:
    // What the field has room for beside the units of its text that stay.
    size_t RoomBeside(size_t kept) const {
        const size_t maxLength = MaxLengthOf(*edit_);
        return maxLength > kept ? maxLength - kept : 0;
    }

    QLineEdit* edit_;
    bool reverts_ = false;
    mutable String before_;     // the text as last accepted
    mutable QString pending_;   // what the filter took of the edit it refused last
};

// What assistive technology sees of the line edit: its text to read, its caret and selection, its
// text to edit while it is not read-only, and its value. Qt's own interface for a line edit (6.4)
// tells a screen reader that the run of text attributes at the start is empty, (0, 0), so that
// Orca speaks a text of one character not at all and a longer one without its first character.
// Here the text is one run without attributes, as it is.
class LineEditAccessible final : public QAccessibleWidget,
                                 public QAccessibleTextInterface,
                                 public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !Edit()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectableText = true;
        state.readOnly = Edit()->isReadOnly();
        state.editable = !Edit()->isReadOnly();
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? Edit()->text() : QAccessibleWidget::text(kind);
    }

    // --- Reading, the caret and the selection
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !Edit()->hasSelectedText()) return;
        *start = Edit()->selectionStart();
        *end = Edit()->selectionEnd();
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Edit()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) Edit()->setSelection(Clamped(start), Clamped(end) - Clamped(start));
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(Clamped(position)); }
    QString text(int start, int end) const override {
        return start < 0 || end < start ? QString() : Edit()->text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Edit()->text().size()); }
    // Where the character is drawn: the field's few characters never scroll it, so they lie from
    // the start of its text area on, each as wide as its font makes it.
    QRect characterRect(int offset) const override {
        const QFontMetrics metrics(Edit()->font());
        const QString shown = Edit()->text();
        const QRect area = Edit()->contentsRect().marginsRemoved(Edit()->textMargins());
        const int left = metrics.horizontalAdvance(shown.left(Clamped(offset)));
        const int width = offset < characterCount() ? metrics.horizontalAdvance(shown.at(offset)) : 1;
        const QRect inside(area.left() + kTextMargin + left, area.top() + (area.height() - metrics.height()) / 2, width, metrics.height());
        return {Edit()->mapToGlobal(inside.topLeft()), inside.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint inside = Edit()->mapFromGlobal(point);
        return Edit()->rect().contains(inside) ? Edit()->cursorPositionAt(inside) : -1;
    }
    void scrollToSubstring(int start, int) override { Edit()->setCursorPosition(Clamped(start)); }
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // --- Editing, through the field's filter as typing is
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (Edit()->isReadOnly()) return;
        Edit()->setSelection(Clamped(start), Clamped(end) - Clamped(start));
        Edit()->insert(text);
    }

private:
    // The room a line edit leaves between its text area and its text, on either side.
    static constexpr int kTextMargin = 2;
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }
    int Clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

// A line edit whose pastes go through its filter whole: Qt's own paste would insert the clipboard
// one undo step a character before the filter sees it, a huge paste costing memory and time for
// characters that are then dropped. Here the paste is filtered first, and the scan stops once the
// field is full, so a paste of any size costs little; it is one undo step, as Qt's own is.
class LineEdit final : public QLineEdit {
public:
    LineEdit() {
        static const bool installed = (QAccessible::installFactory(Accessible), true);
        (void)installed;
        setProperty(kMaxLengthProperty, kNoLimit);
        filter_ = new SingleLine(this);
        setValidator(filter_);
        // No cut before the filter: a paste of many dropped characters followed by digits keeps
        // its digits.
        setMaxLength(std::numeric_limits<int>::max() / 2);
    }

private:
    // Whether the style draws the line edit's frame at its size: its panel drawn apart, on
    // nothing, has an edge that differs from its inside. Remembered for the size, font and style.
    bool StyleFramesItsSize() {
        if (framedSize_ == size()) return styleFrames_;
        QStyleOptionFrame option;
        initStyleOption(&option);
        option.rect = QRect(QPoint(), size());
        QImage panel(size(), QImage::Format_ARGB32_Premultiplied);
        panel.fill(Qt::transparent);
        QPainter painter(&panel);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
        painter.end();
        const int middle = panel.height() / 2;
        const QRgb inside = panel.pixel(panel.width() / 2, middle);
        styleFrames_ = false;
        for (int x = 0; x < std::min(3, panel.width()); ++x)
            if (panel.pixel(x, middle) != inside) styleFrames_ = true;
        framedSize_ = size();
        return styleFrames_;
    }

    QSize framedSize_;
    bool styleFrames_ = true;

protected:
    bool event(QEvent* e) override {
        const bool handled = QLineEdit::event(e);
        if (filter_) filter_->InsertPending();  // none yet while the filter itself is being made
        return handled;
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Paste) && !isReadOnly()) {
            Paste(QClipboard::Clipboard);
            e->accept();
            return;
        }
        filter_->SetReverts(true);
        QLineEdit::keyPressEvent(e);
        filter_->SetReverts(false);
    }

    void dropEvent(QDropEvent* e) override {
        filter_->SetReverts(true);
        QLineEdit::dropEvent(e);
        filter_->SetReverts(false);
    }

    // Some styles (Adwaita, Breeze) leave the frame, and with it the focus ring, out of a line
    // edit shorter than its font's line and the frame, as the form's field is at 96 dpi: the
    // field then has no edge against the window and shows its focus by the caret alone. Where
    // the style draws none at this size, the field draws its own, in the style's colours.
    void paintEvent(QPaintEvent* e) override {
        QLineEdit::paintEvent(e);
        if (!hasFrame() || StyleFramesItsSize()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool focused = hasFocus();
        const qreal width = focused ? 2 : 1;
        QColor edge = palette().color(QPalette::Highlight);
        if (!focused) {
            // The window's text a quarter into the field's background: a border that keeps to
            // the palette, dark on light and light on dark.
            const QColor text = palette().color(QPalette::WindowText), base = palette().color(QPalette::Base);
            edge = QColor::fromRgbF((3 * base.redF() + text.redF()) / 4, (3 * base.greenF() + text.greenF()) / 4,
                                    (3 * base.blueF() + text.blueF()) / 4);
        }
        painter.setPen(QPen(edge, width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 2, 2);
    }

    void changeEvent(QEvent* e) override {
        if (e->type() == QEvent::StyleChange || e->type() == QEvent::FontChange) framedSize_ = QSize();
        QLineEdit::changeEvent(e);
    }

    // An input method's text is filtered before the line edit takes it, as a paste is; but it is
    // typed text, so a line or paragraph separator in it is dropped, as a typed one is, rather
    // than ending the line there.
    void inputMethodEvent(QInputMethodEvent* e) override {
        const String commit = FromQString(e->commitString());
        String typed = commit;
        typed.erase(std::remove_if(typed.begin(), typed.end(), [](char16_t c) { return c == u'\u2028' || c == u'\u2029'; }),
                    typed.end());
        const String taken = rtl::SingleLineInput(typed, filter_->Room() + static_cast<size_t>(std::max(0, e->replacementLength())));
        if (taken == commit) {
            QLineEdit::inputMethodEvent(e);
            return;
        }
        QInputMethodEvent filtered(e->preeditString(), e->attributes());
        filtered.setCommitString(ToQString(taken), e->replacementStart(), e->replacementLength());
        QLineEdit::inputMethodEvent(&filtered);
        e->setAccepted(filtered.isAccepted());
    }

    // The middle button pastes the selection where it is clicked, where the system has one.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::MiddleButton && !isReadOnly() && QGuiApplication::clipboard()->supportsSelection()) {
            deselect();
            setCursorPosition(cursorPositionAt(e->position().toPoint()));
            Paste(QClipboard::Selection);
            e->accept();
            return;
        }
        QLineEdit::mouseReleaseEvent(e);
    }

    // The standard menu, its Paste doing the filtered paste. Its Paste is the action connected
    // to the line edit's paste (by name or by function, as Qt's versions connect it).
    void contextMenuEvent(QContextMenuEvent* e) override {
        QMenu* menu = createStandardContextMenu();
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            const bool paste = QObject::disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
                               QObject::disconnect(action, SIGNAL(triggered(bool)), this, SLOT(paste()));
            if (paste) QObject::connect(action, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
    }

private:
    // The line edit's interface for assistive technology: this program's (LineEditAccessible).
    static QAccessibleInterface* Accessible(const QString& className, QObject* object) {
        auto* edit = dynamic_cast<LineEdit*>(object);
        return className == QLatin1String("QLineEdit") && edit ? new LineEditAccessible(edit) : nullptr;
    }

    void Paste(QClipboard::Mode mode) {
        const String taken = rtl::SingleLineInput(FromQString(QGuiApplication::clipboard()->text(mode)), filter_->Room());
        if (taken.empty() && !hasSelectedText()) return;
        SeparateUndoStep();
        insert(ToQString(taken));
        SeparateUndoStep();
    }

    // Ends the undo step so far, as Qt's own paste does: the line edit starts a new step when its
    // cursor moves, so the cursor moves away and back, the selection restored.
    void SeparateUndoStep() {
        const int length = static_cast<int>(text().size());
        if (length == 0) return;
        const bool selected = hasSelectedText();
        const int from = selectionStart();
        const int selectedLength = static_cast<int>(selectedText().size());
        const int cursor = cursorPosition();
        setCursorPosition(cursor == 0 ? length : 0);
        if (selected)
            setSelection(from, selectedLength);
        else
            setCursorPosition(cursor);
    }

    SingleLine* filter_ = nullptr;
};

// A line edit. Its maximum length holds for typing and pasting alike.
class Edit final : public Control, public backend::Edit {
public:
    explicit Edit(backend::Window& form) : Control(form, new LineEdit, QPalette::Base, QPalette::Text) {}

    String Text() const override { return FromQString(Widget()->text()); }
    void SetText(const String& text) override { Widget()->setText(ToQString(text)); }
    void SetMaxLength(int maxLength) override { Widget()->setProperty(kMaxLengthProperty, maxLength > 0 ? maxLength : kNoLimit); }
    void SetFocus() override {
        Control::SetFocus();
        Widget()->selectAll();
    }

private:
    LineEdit* Widget() const { return static_cast<LineEdit*>(Control::Widget()); }
};

}  // namespace

}  // namespace forms::qt

namespace forms::backend {

std::unique_ptr<Edit> NewEdit(Window& parent) { return std::make_unique<qt::Edit>(parent); }

}  // namespace forms::backend
