// The Qt controls: widgets on the form's window.
#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QImage>
#include <QStyleOptionFrame>
#include <QStyle>
#include <QPainter>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QValidator>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "forms/qt/Shared.h"
#include "forms/qt/NativeOf.h"

namespace forms::qt {

namespace {
// Where a widget keeps the control it belongs to.
constexpr char kControlProperty[] = "forms.control";
}  // namespace

Control::Control(QWidget* parent, QWidget* widget, QPalette::ColorRole background, QPalette::ColorRole text)
    : widget_(widget), backgroundRole_(background), textRole_(text) {
    widget->setParent(parent);
    widget->setBackgroundRole(background);
    widget->setForegroundRole(text);
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(this)));
    // Empty until its description places it, as a Windows control is made: shown with no size
    // of its own, Qt would size it to its contents in the default font, loading that font only
    // for a size the description then replaces.
    widget->setGeometry(0, 0, 0, 0);
    widget->show();
}

Control* Control::Of(const QWidget* widget) {
    return widget ? static_cast<Control*>(widget->property(kControlProperty).value<void*>()) : nullptr;
}

backend::Bounds Control::GetBounds() const {
    const QRect geometry = widget_->geometry();
    return {geometry.x(), geometry.y(), geometry.width(), geometry.height()};
}

void Control::SetBounds(const backend::Bounds& b) { widget_->setGeometry(b.left, b.top, b.width, b.height); }

void Control::SetFont(const TFont& font) {
    widget_->setFont(MakeFont(font));
    QPalette palette = widget_->palette();
    palette.setColor(textRole_, SystemColor(font.Color));
    widget_->setPalette(palette);
}

void Control::SetColor(TColor color) {
    QPalette palette = widget_->palette();
    palette.setColor(backgroundRole_, SystemColor(color));
    widget_->setPalette(palette);
}

bool Control::Focused() const { return widget_->hasFocus(); }

void Control::SetFocus() { widget_->setFocus(Qt::TabFocusReason); }

void Control::SetAccessibleName(const String& name) { widget_->setAccessibleName(ToQString(name)); }

namespace {

// Plain text on the form's colour, measured in its font to size itself.
class Label final : public Control, public backend::Label {
public:
    explicit Label(QWidget* parent) : Control(parent, MakeLabel(), QPalette::Window, QPalette::WindowText) {}

    String Text() const override { return FromQString(Widget()->text()); }
    void SetText(const String& text) override {
        Widget()->setText(ToQString(text));
        NameBuddy();
    }

    // The caption as it is drawn: the characters its font lacks are drawn by other fonts, whose
    // lines may be taller (a full-width bracket from a CJK font in a Latin face), so the height is
    // that of the laid-out line, which spans the ascent and descent of every font it uses.
    backend::Bounds TextExtent() const override {
        QTextLayout layout(Widget()->text(), Widget()->font());
        QTextOption option(Widget()->alignment());
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid()) return {0, 0, 0, QFontMetrics(Widget()->font()).height()};
        return {0, 0, static_cast<int>(std::ceil(line.naturalTextWidth())),
                static_cast<int>(std::ceil(line.ascent() + line.descent()))};
    }

    // The label becomes the control's buddy, and its caption the control's accessible name.
    void SetFocusControl(backend::Control* control) override {
        Widget()->setBuddy(control ? dynamic_cast<const Control&>(*control).Widget() : nullptr);
        NameBuddy();
    }

private:
    static QLabel* MakeLabel() {
        auto* label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAutoFillBackground(true);
        return label;
    }
    QLabel* Widget() const { return static_cast<QLabel*>(Control::Widget()); }

    // The caption without what only introduces the field on screen ("小数位数 = " names the
    // field "小数位数").
    void NameBuddy() const {
        QWidget* buddy = Widget()->buddy();
        if (!buddy) return;
        QString name = Widget()->text();
        while (!name.isEmpty() && QStringLiteral(" =:：").contains(name.back())) name.chop(1);
        buddy->setAccessibleName(name);
    }
};

// Keeps a line edit to what a single line takes (rtl::SingleLineInput) within its maximum length,
// whatever brought the text in: typing, pasting by key, menu or middle button, dropping, an input
// method. QLineEdit would keep a pasted line break (shown as a space, and refused as a number)
// and, cutting an insertion to its maximum length in UTF-16 units, half of a surrogate pair; and
// it cuts before anything is filtered, so that each dropped control character would cost a digit
// ("\t9999" would give 999). So the line edit itself has no limit, and the limit is kept here,
// where the whole insertion is seen. By the time this sees the text, the insertion ends at the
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

    // The UTF-16 units the field holds at most.
    size_t MaxLength() const { return maxLength_; }
    void SetMaxLength(size_t maxLength) { maxLength_ = maxLength; }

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
    size_t Room() const {
        const size_t kept = static_cast<size_t>(edit_->text().size() - edit_->selectedText().size());
        return maxLength_ > kept ? maxLength_ - kept : 0;
    }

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
        const String taken = rtl::SingleLineInput(inserted, maxLength_ > kept ? maxLength_ - kept : 0);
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
    QLineEdit* edit_;
    bool reverts_ = false;
    mutable String before_;     // the text as last accepted
    mutable QString pending_;   // what the filter took of the edit it refused last
    size_t maxLength_ = 32767;  // what QLineEdit admits when nothing limits it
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
        filter_ = new SingleLine(this);
        setValidator(filter_);
        // No cut before the filter: a paste of many dropped characters followed by digits keeps
        // its digits.
        setMaxLength(std::numeric_limits<int>::max() / 2);
    }

    SingleLine& Filter() const { return *filter_; }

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
    explicit Edit(QWidget* parent) : Control(parent, new LineEdit, QPalette::Base, QPalette::Text) {
        Widget()->setProperty(kMaxLengthProperty, static_cast<int>(Widget()->Filter().MaxLength()));
    }

    String Text() const override { return FromQString(Widget()->text()); }
    void SetText(const String& text) override { Widget()->setText(ToQString(text)); }
    void SetMaxLength(int maxLength) override {
        Widget()->Filter().SetMaxLength(static_cast<size_t>(maxLength > 0 ? maxLength : kNoLimit));
        Widget()->setProperty(kMaxLengthProperty, static_cast<int>(Widget()->Filter().MaxLength()));
    }
    void SetFocus() override {
        Control::SetFocus();
        Widget()->selectAll();
    }

private:
    // What QLineEdit admits when nothing limits it; 0 would admit nothing at all.
    static constexpr int kNoLimit = 32767;
    LineEdit* Widget() const { return static_cast<LineEdit*>(Control::Widget()); }
};

// A control that is one of Qt's buttons (a push button, a check box): its clicks reach the
// function it was made with, and its caption is the button's text.
class Clickable : public Control {
public:
    // background and text: the palette roles the kind paints its face and caption with (a push
    // button its Button and ButtonText, a check box its Window and WindowText).
    Clickable(QWidget* parent, QAbstractButton* button, QPalette::ColorRole background, QPalette::ColorRole text,
              std::function<void()> clicked)
        : Control(parent, button, background, text) {
        QObject::connect(button, &QAbstractButton::clicked, [clicked = std::move(clicked)] { clicked(); });
    }

    String Text() const override { return FromQString(Widget()->text()); }
    void SetText(const String& text) override { Widget()->setText(ToQString(text)); }

protected:
    QAbstractButton* Widget() const { return static_cast<QAbstractButton*>(Control::Widget()); }
};

// A push button that is never a default button, so Enter elsewhere on the form does not press it.
// While it has the focus it takes Enter (keypad Enter too) as Space, as a focused push button does
// on Windows: a keyboard user who tabbed to it presses it either way. Qt's push buttons take Enter
// only as a dialog's default buttons, which these are not.
class PushButton final : public QPushButton {
public:
    PushButton() {
        setAutoDefault(false);
        setDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            e->accept();
            click();
            return;
        }
        QPushButton::keyPressEvent(e);
    }
};

class Button final : public Clickable, public backend::Button {
public:
    Button(QWidget* parent, std::function<void()> clicked)
        : Clickable(parent, new PushButton, QPalette::Button, QPalette::ButtonText, std::move(clicked)) {}
};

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
    explicit Memo(QWidget* parent) : Control(parent, MakeMemo(), QPalette::Base, QPalette::Text) {}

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

QWidget* WidgetOf(const TControl& control) { return dynamic_cast<const Control&>(control.BackendControl()).Widget(); }

}  // namespace forms::qt

// The makers of controls the layer asks for, one per kind: each control's widget is a child of
// its form's widget.
namespace forms::backend {

static QWidget* Parent(Window& parent) { return &dynamic_cast<qt::Window&>(parent); }

std::unique_ptr<Label> NewLabel(Window& parent) { return std::make_unique<qt::Label>(Parent(parent)); }
std::unique_ptr<Edit> NewEdit(Window& parent) { return std::make_unique<qt::Edit>(Parent(parent)); }
std::unique_ptr<Button> NewButton(Window& parent, std::function<void()> clicked) {
    return std::make_unique<qt::Button>(Parent(parent), std::move(clicked));
}
std::unique_ptr<Memo> NewMemo(Window& parent) { return std::make_unique<qt::Memo>(Parent(parent)); }

}  // namespace forms::backend
