// The window tests' driver on the Qt backend: real key and mouse events on Qt's offscreen
// platform, and what the live widgets show read back.
#include "tests/window/Driver.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "forms/Application.h"
#include "forms/qt/Shared.h"
#include "forms/qt/NativeOf.h"

namespace driver {

namespace {

using forms::qt::FromQString;
using forms::qt::ToQString;

QWidget* Widget(const forms::TControl& control) { return forms::qt::NativeOf(control); }
template <class T>
T* Widget(const forms::TControl& control) {
    // Null when the native widget is of another class. Text relies on that to try one class after
    // another; callers that dereference the result directly must pass a control of the matching
    // kind.
    return qobject_cast<T*>(forms::qt::NativeOf(control));
}
QWidget* Window(const forms::TForm& form) { return forms::qt::NativeOf(form); }

// Takes width and height, since QRect's right() and bottom() are one less than left plus width and
// top plus height.
Rect RectOf(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }
// The mask drops the alpha byte: opaque red, 0xFFFF0000, becomes 0xFF0000.
uint32_t Rgb(const QColor& colour) { return colour.rgb() & 0xFFFFFFu; }

}  // namespace

// Activation arrives through the event loop some time after Show, so this waits for it and returns
// false when the wait times out. The final ProcessEvents handles what showing the form has queued.
bool ShowAndActivate(forms::TForm& form) {
    form.Show();
    const bool active = QTest::qWaitForWindowActive(Window(form));
    ProcessEvents();
    return active;
}

void ProcessEvents() { forms::Application->ProcessMessages(); }

// Reads the description from the Qt resources built into the program; an empty string means that
// there is none under that name.
std::string FormDescription(const String& className) {
    QFile file(":/forms/" + ToQString(className));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// One key event a character, as a keyboard or an input method gives it: a character beyond the
// first plane arrives whole, both halves of its surrogate pair in one event.
void Type(const forms::TControl& control, const String& characters) {
    for (size_t i = 0; i < characters.size(); ++i) {
        // The bounds check comes before the look at the next unit, so a high surrogate at the very
        // end is sent alone. U+1F600, stored as D83D DE00, goes out as one event and the index
        // moves on by two.
        const bool pair = QChar::isHighSurrogate(characters[i]) && i + 1 < characters.size() &&
                          QChar::isLowSurrogate(characters[i + 1]);
        if (characters[i] < 0x80) {
            QTest::keyClicks(Widget(control), ToQString(characters.substr(i, 1)));
            continue;
        }
        // A key without a key code of its own (QTest knows ASCII's alone) that types the character.
        QTest::sendKeyEvent(QTest::Click, Widget(control), Qt::Key_unknown, ToQString(characters.substr(i, pair ? 2 : 1)),
                            Qt::NoModifier);
        if (pair) ++i;
    }
}

// Delivers the whole string in one event with no key press, so handlers of key events don't see
// it. sendEvent returns after delivery, which lets the event live on the stack.
void CommitFromInputMethod(const forms::TControl& control, const String& characters) {
    QInputMethodEvent event;
    event.setCommitString(ToQString(characters));
    QApplication::sendEvent(Widget(control), &event);
}

void Press(const forms::TControl& control, Key key) {
    // Qt reports Shift+Tab as a key of its own, Backtab, and tells the keypad's Enter from Return.
    // A key without a row here sends nothing.
    static const struct {
        Key key;
        Qt::Key native;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {Key::Tab, Qt::Key_Tab, Qt::NoModifier},          {Key::ShiftTab, Qt::Key_Backtab, Qt::ShiftModifier},
        {Key::Return, Qt::Key_Return, Qt::NoModifier},    {Key::KeypadEnter, Qt::Key_Enter, Qt::KeypadModifier},
        {Key::Escape, Qt::Key_Escape, Qt::NoModifier},    {Key::Backspace, Qt::Key_Backspace, Qt::NoModifier},
        {Key::Delete, Qt::Key_Delete, Qt::NoModifier},    {Key::End, Qt::Key_End, Qt::NoModifier},
        {Key::Space, Qt::Key_Space, Qt::NoModifier},
    };
    for (const auto& k : keys)
        if (k.key == key) QTest::keyClick(Widget(control), k.native, k.modifiers);
}

// The enum value is the index into the table, so a new command needs its key added at the same
// position.
void Command(const forms::TControl& control, EditCommand command) {
    const Qt::Key keys[] = {Qt::Key_A, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_Z};  // in EditCommand's order
    QTest::keyClick(Widget(control), keys[static_cast<int>(command)], Qt::ControlModifier);
}

// Presses the middle of the widget, then runs the events that the click has queued before the
// caller looks at the result.
void Click(const forms::TControl& button) {
    QTest::mouseClick(Widget(button), Qt::LeftButton);
    ProcessEvents();
}

// The click blocks in the message box's own event loop, so the polling timer has to be running
// before it. The timer's callback fills in the result and closes the box, which lets the click
// return.
MessageBoxSeen ClickAndCloseMessageBox(const forms::TControl& button) {
    MessageBoxSeen seen;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&seen, poll] {
        // Null until a message box is the active modal widget; the timer then simply tries again
        // at its next tick.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = {true, FromQString(box->text()), FromQString(box->windowTitle()), box->icon() == QMessageBox::Critical};
            box->accept();
            // Deletion is deferred because this runs inside the timer's own signal.
            poll->deleteLater();
        }
    });
    poll->start(20);
    // With poll as the context object, Qt drops this call if the timer has already been deleted.
    QTimer::singleShot(10000, poll, [poll] { poll->deleteLater(); });
    QTest::mouseClick(Widget(button), Qt::LeftButton);  // returns once the message box has been closed
    return seen;
}

void Focus(const forms::TControl& control) { Widget(control)->setFocus(); }

// Makes a temporary window active so that the form is really deactivated, then activates the form
// again. False when either change doesn't happen in time; the other window goes on return.
bool LeaveAndComeBack(const forms::TForm& form) {
    QWidget other;
    other.show();
    other.activateWindow();
    if (!QTest::qWaitForWindowActive(&other)) return false;
    Window(form)->activateWindow();
    return QTest::qWaitForWindowActive(Window(form));
}

void PutOnClipboard(const String& text) { QGuiApplication::clipboard()->setText(ToQString(text)); }
String ClipboardText() { return FromQString(QGuiApplication::clipboard()->text()); }

String Caption(const forms::TForm& form) { return FromQString(Window(form)->windowTitle()); }

String Text(const forms::TControl& control) {
    if (auto* edit = Widget<QLineEdit>(control)) return FromQString(edit->text());
    if (auto* memo = Widget<QPlainTextEdit>(control)) return FromQString(memo->toPlainText());
    if (auto* label = Widget<QLabel>(control)) return FromQString(label->text());
    if (auto* button = Widget<QAbstractButton>(control)) return FromQString(button->text());
    return u"(a control without text)";
}

// Matches toPlainText, which separates a memo's paragraphs with a single line feed.
String LineBreak() { return u"\n"; }

String SelectedText(const forms::TControl& edit) { return FromQString(Widget<QLineEdit>(edit)->selectedText()); }
// Reads the limit from a property on the widget, not from QLineEdit's maxLength; an unset property
// gives 0.
int MaxLength(const forms::TControl& edit) { return Widget<QLineEdit>(edit)->property(forms::qt::kMaxLengthProperty).toInt(); }
bool ReadOnly(const forms::TControl& memo) { return Widget<QPlainTextEdit>(memo)->isReadOnly(); }

// An autoDefault button in a dialog becomes the default while it has the focus, so either flag
// counts.
bool ActsAsDefault(const forms::TControl& button) {
    const auto* native = Widget<QPushButton>(button);
    return native->isDefault() || native->autoDefault();
}

// Compares each control's native widget with Qt's focus widget. Components that aren't controls
// are skipped, and null means that none of the form's controls has the focus.
const forms::TControl* Focused(const forms::TForm& form) {
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* control = dynamic_cast<const forms::TControl*>(form.Components(i)))
            if (Widget(*control) == QApplication::focusWidget()) return control;
    return nullptr;
}

bool Visible(const forms::TForm& form) { return Window(form)->isVisible(); }

// Counts rows as laid out, not paragraphs: one paragraph wrapped onto three lines adds three.
int Rows(const forms::TControl& memo) {
    int rows = 0;
    for (QTextBlock block = Widget<QPlainTextEdit>(memo)->document()->begin(); block.isValid(); block = block.next())
        if (block.layout()) rows += block.layout()->lineCount();
    return rows;
}

Scrolling ScrollingOf(const forms::TControl& memo) {
    const auto* native = Widget<QPlainTextEdit>(memo);
    const QScrollBar* horizontal = native->horizontalScrollBar();
    const QScrollBar* vertical = native->verticalScrollBar();
    // Across, a range to scroll is enough even if the bar is hidden; down, the bar must be visible
    // and have a range, so a bar with nothing to scroll doesn't count.
    return {horizontal->isVisible() || horizontal->maximum() > 0, vertical->isVisible() && vertical->maximum() > 0};
}

Rect ClientRect(const forms::TForm& form) { return {0, 0, Window(form)->width(), Window(form)->height()}; }
// Relative to the parent widget, whereas Frame and Desktop are in screen coordinates.
Rect Bounds(const forms::TControl& control) { return RectOf(Widget(control)->geometry()); }
Rect Frame(const forms::TForm& form) { return RectOf(Window(form)->frameGeometry()); }
Rect Desktop(const forms::TForm& form) { return RectOf(Window(form)->screen()->virtualGeometry()); }

int LayoutDpi() { return static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInch())); }
// A layout density of 96 with a pixel ratio of 1.5 gives 144.
int DeviceDpi(const forms::TForm& form) { return static_cast<int>(std::lround(LayoutDpi() * DevicePixelRatio(form))); }
double DevicePixelRatio(const forms::TForm& form) { return Window(form)->devicePixelRatioF(); }

Font FontOf(const forms::TControl& control) {
    const QFont font = Widget(control)->font();
    const QFontInfo info(font);
    // The family is the one Qt actually matched, not the one requested. The pixel size is negated,
    // so 16 pixels read as -16, the sign TextExtent expects for its height.
    return {FromQString(info.family()), -info.pixelSize(), font.weight(), font.italic(), font.underline(), font.strikeOut()};
}

// The families Debian ships for the faces the form names.
String ResolvedFace(const String& face) {
    if (face == u"宋体" || face == u"SimSun") return u"AR PL UMing CN";
    return face;
}

Size TextExtent(const forms::TControl&, const String& face, int height, const String& text) {
    QFont font(ToQString(ResolvedFace(face)));
    font.setPixelSize(-height);
    // As drawn: the line is as tall as the tallest ascent and the deepest descent among the fonts
    // that draw its characters, the fonts that stand in for the face's missing ones included.
    QTextLayout layout(ToQString(text), font);
    layout.beginLayout();
    // Glyph runs come from laid-out lines, so without this line there would be none to measure.
    // Empty text has no runs and gets height 0.
    layout.createLine();
    layout.endLayout();
    qreal ascent = 0, descent = 0;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        ascent = std::max(ascent, run.rawFont().ascent());
        descent = std::max(descent, run.rawFont().descent());
    }
    // The sum is rounded up once: 13.2 and 3.1 give 17, where rounding each first would give 18.
    return {static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(ToQString(text)))),
            static_cast<int>(std::ceil(ascent + descent))};
}

uint32_t PixelAt(const forms::TForm& form, int x, int y) {
    const QImage picture = Window(form)->grab().toImage();
    // The picture is in device pixels while x and y are logical: at a ratio of 2, (10, 20) is read
    // at (20, 40).
    return Rgb(picture.pixelColor(QPoint(x, y) * DevicePixelRatio(form)));
}

uint32_t CentrePixel(const forms::TControl& control) {
    QWidget* widget = Widget(control);
    // A scroll area draws its content on the viewport, so grabbing that keeps frame and scroll
    // bars out of the centre.
    if (auto* scrolled = qobject_cast<QAbstractScrollArea*>(widget)) widget = scrolled->viewport();
    const QImage picture = widget->grab().toImage();
    return Rgb(picture.pixelColor(picture.width() / 2, picture.height() / 2));
}

uint32_t SystemColour(forms::TColor colour) {
    const QPalette palette = QApplication::palette();
    switch (colour) {
        case forms::TColor::clBtnFace: return Rgb(palette.color(QPalette::Window));
        case forms::TColor::clWindow: return Rgb(palette.color(QPalette::Base));
        case forms::TColor::clWindowText: return Rgb(palette.color(QPalette::WindowText));
    }
    // A colour without a case above gives 0, the same value as black.
    return 0;
}

// Hidden top-level widgets are counted too.
int TopLevelWindows() { return static_cast<int>(QApplication::topLevelWidgets().size()); }

}  // namespace driver
