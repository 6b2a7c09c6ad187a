// The main window on the Qt backend, made in this process from the description compiled into
// this test program and driven with real key and mouse events on Qt's offscreen platform; what
// it shows is read back from the live widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "forms/Application.h"
#include "forms/FormDescription.h"
#include "forms/qt/Native.h"
#include "tests/calc/MachinPi.h"
#include "tests/ui/forms/FailingForm.h"
#include "tests/ui/forms/MalformedCases.h"
#include "ui/CalcPIForm.h"

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using forms::Application;

// The families Debian ships for the faces the form names.
const QString kSongFamily = "AR PL UMing CN";
const QString kTahomaFamily = "Tahoma";

// The cast gives null when the control's widget is of another class than T. Callers here use the
// result unchecked, so T must be the Qt class that stands behind the control; the default suits
// checks that need only what every widget has, such as its font.
template <class T = QWidget>
T* WidgetOf(const forms::TControl* control) {
    return qobject_cast<T*>(forms::qt::WidgetOf(*control));
}
QWidget* WindowOf(const forms::TForm* form) { return forms::qt::WindowOf(*form); }

// Lets queued events take effect before a test reads the widgets.
void Pump() { Application->ProcessMessages(); }

std::string Utf8(const QString& text) { return text.toStdString(); }

// "  " then pi to `decimals` places, as the memo's text: each line ended by a line break.
QString MemoWithPi(int decimals) {
    // MachinPi gives the digits without a point, which is then inserted after the first. For 5 it
    // gives "314159", so the memo's text is "  ", a break, "3.14159" and a break. Fewer than 3
    // places are raised to 2, so 1 also gives "3.14".
    std::string pi = MachinPi(decimals < 3 ? 2 : decimals);  // "3" and the decimals
    return "  \n" + QString::fromStdString(pi.insert(1, ".")) + "\n";
}

const QString kBlankMemo = "\n";  // one empty line

// The density the test was started for (CALCPI_DPI), in device pixels per inch.
int ExpectedDpi() {
    // A run started without the variable is held to 96. The value is read independently of Qt, so
    // a density setting that Qt did not take up shows as a difference.
    const char* dpi = std::getenv("CALCPI_DPI");
    return dpi ? std::atoi(dpi) : 96;
}

// The screen's density as the layer sees it: logical dots per inch.
int LogicalDpi() { return static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInch())); }

// A design length at 120 pixels per inch, in the screen's logical pixels.
int Scaled(int length) { return static_cast<int>(std::lround(length * LogicalDpi() / 120.0)); }

// Each test gets a form of its own, shown and active before its body starts, so no input or memo
// text carries over between tests. The clipboard is shared by the whole process, so a test that
// pastes sets it first.
class CalcPIWindowTest : public testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<TCalcPIForm>(nullptr);
        form_->Show();
        // Without an active window Qt reports no focus widget, and the tests of focus and tab
        // order would have nothing to start from. A failed assertion here keeps the test's body
        // from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
        Pump();
    }

    QWidget* Window() const { return WindowOf(form_.get()); }
    QLineEdit* Edit() const { return WidgetOf<QLineEdit>(form_->NEdit); }
    QPlainTextEdit* Memo() const { return WidgetOf<QPlainTextEdit>(form_->PiOutMemo); }
    QPushButton* Calculate() const { return WidgetOf<QPushButton>(form_->Button1); }
    QPushButton* Exit() const { return WidgetOf<QPushButton>(form_->Button2); }

    // Replaces the input as a user would: select all, delete, type.
    void Enter(const QString& input) {
        Edit()->setFocus();
        QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
        // The deletion matters when the new input is empty: keyClicks then types nothing, and the
        // earlier text would otherwise stay in the field.
        QTest::keyClick(Edit(), Qt::Key_Backspace);
        // Typed one key at a time, so the field's length limit applies as it does to a user.
        QTest::keyClicks(Edit(), input);
    }

    // The click is handled before mouseClick returns, so the button's handler has run by then;
    // pumping afterwards delivers what it left queued.
    void Press(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }

    std::unique_ptr<TCalcPIForm> form_;
};

TEST_F(CalcPIWindowTest, OpensWithOneInTheInputAnEmptyMemoAndTheInputFocused) {
    EXPECT_EQ(Edit()->text(), "1");
    EXPECT_EQ(Memo()->toPlainText(), kBlankMemo);
    // The memo's text ends in a line break, yet that counts as one line: the break ends the line
    // and does not begin another.
    EXPECT_EQ(form_->PiOutMemo->Lines().Count(), 1);
    EXPECT_EQ(form_->PiOutMemo->Lines().Get(0), u"");
    EXPECT_EQ(QApplication::focusWidget(), Edit());
    EXPECT_TRUE(Window()->isVisible());
}

TEST_F(CalcPIWindowTest, InputsThroughTheWindow) {
    // The steps run in order on one form, and a refused input expects what the last accepted one
    // left, so moving a step changes what later ones must show. "$", "x" and "0x" introduce
    // hexadecimal: "$10" is 16 places and "0x1F" is 16 + 15 = 31. Leading blanks and a plus sign
    // are accepted, while a trailing blank is refused.
    const struct {
        const char* input;
        QString memo;  // what the memo holds afterwards
    } steps[] = {
        {"12", MemoWithPi(12)},
        {"12", MemoWithPi(12)},  // again: still two lines, not four
        {"1", MemoWithPi(2)},    // 1 and 2 both show 3.14
        {"2", MemoWithPi(2)},
        {"3", MemoWithPi(3)},
        {"+7", MemoWithPi(7)},
        {"  7", MemoWithPi(7)},
        {"$10", MemoWithPi(16)},
        {"x10", MemoWithPi(16)},
        {"0x1F", MemoWithPi(31)},
        // Refused: the earlier result stays.
        {"0", MemoWithPi(31)},
        {"-5", MemoWithPi(31)},
        {"abc", MemoWithPi(31)},
        {"", MemoWithPi(31)},
        {"7 ", MemoWithPi(31)},
        {"$", MemoWithPi(31)},
        {"1e3", MemoWithPi(31)},
        {"100", MemoWithPi(100)},
    };
    for (const auto& step : steps) {
        Enter(step.input);
        // Makes sure the field took the whole input before the result is judged; "0x1F" just fits
        // its four characters.
        ASSERT_EQ(Edit()->text(), step.input);
        Press(Calculate());
        EXPECT_EQ(Memo()->toPlainText(), step.memo) << "input \"" << step.input << '"';
        EXPECT_EQ(Edit()->text(), step.input) << "the input stays as typed";
    }
    EXPECT_EQ(form_->PiOutMemo->Lines().Count(), 2);
    EXPECT_EQ(form_->PiOutMemo->Lines().Get(0), u"  ");
}

TEST_F(CalcPIWindowTest, RefusedInputOnOpeningLeavesTheMemoBlank) {
    // All four inputs go to the same form, with no earlier result to keep. "999 " fills the field
    // and is refused for its trailing blank alone.
    for (const char* input : {"0", "abc", "", "999 "}) {
        Enter(input);
        Press(Calculate());
        EXPECT_EQ(Memo()->toPlainText(), kBlankMemo) << input;
    }
}

TEST_F(CalcPIWindowTest, NoFifthCharacterCanBeTypedOrPasted) {
    EXPECT_EQ(Edit()->maxLength(), 4);

    Enter("12345");
    EXPECT_EQ(Edit()->text(), "1234");

    // Pasted over the selected text, the clipboard has the full four places to fill, so "98765" is
    // cut to "9876".
    QGuiApplication::clipboard()->setText("98765");
    QTest::keyClick(Edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit()->text(), "9876");

    Enter("12");
    // With the caret after "12" only two places are left, so the same clipboard text adds just
    // "98".
    QTest::keyClick(Edit(), Qt::Key_End);
    QTest::keyClick(Edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Edit()->text(), "1298");
}

TEST_F(CalcPIWindowTest, TheMemoCannotBeEditedButItsTextCanBeCopied) {
    Enter("5");
    Press(Calculate());
    const QString shown = Memo()->toPlainText();
    ASSERT_EQ(shown, MemoWithPi(5));
    EXPECT_TRUE(Memo()->isReadOnly());

    Memo()->setFocus();
    QGuiApplication::clipboard()->setText("pasted");
    // With everything selected, a single key that got through would replace or delete the whole
    // text, so one comparison after all the attempts is enough.
    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Memo(), "typed");
    for (int key : {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Return}) QTest::keyClick(Memo(), static_cast<Qt::Key>(key));
    QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Memo()->toPlainText(), shown);

    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_C, Qt::ControlModifier);
    // The clipboard was set to "pasted" above, so finding the memo's text there shows that copying
    // from the read-only memo works, final line break included.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
}

TEST_F(CalcPIWindowTest, EnterStartsNothingAndEscapeDoesNotClose) {
    Enter("5");
    // Qt has separate codes for the main Return key and the keypad's Enter, so both are tried.
    QTest::keyClick(Edit(), Qt::Key_Return);
    QTest::keyClick(Edit(), Qt::Key_Enter, Qt::KeypadModifier);
    Pump();
    EXPECT_EQ(Memo()->toPlainText(), kBlankMemo);
    QTest::keyClick(Edit(), Qt::Key_Escape);
    Pump();
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Edit()->text(), "5");

    // In a Qt dialog an auto-default button is pressed by Enter when it has the focus, so both
    // properties must be off for Enter to start nothing.
    for (QPushButton* button : {Calculate(), Exit()}) {
        EXPECT_FALSE(button->isDefault()) << "no default button";
        EXPECT_FALSE(button->autoDefault());
    }
}

TEST_F(CalcPIWindowTest, TabVisitsTheControlsInTabOrder) {
    ASSERT_EQ(QApplication::focusWidget(), Edit());
    // The four controls form a ring that ends where it began. The memo is inside it, so Tab must
    // leave the memo too and not be taken as text.
    const QWidget* forwards[] = {Calculate(), Exit(), Memo(), Edit()};
    for (const QWidget* expected : forwards) {
        // The key goes to whichever widget has the focus, so each step continues from where the
        // last one led.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << Utf8(expected->objectName());
    }
    const QWidget* backwards[] = {Memo(), Exit(), Calculate(), Edit()};
    for (const QWidget* expected : backwards) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected);
    }
    // The input still holds its opening "1", so this does not pass by comparing two empty strings.
    EXPECT_EQ(Edit()->selectedText(), Edit()->text()) << "Tab into the input selects its text";
}

TEST_F(CalcPIWindowTest, FocusComesBackToTheControlThatHadIt) {
    // The input has the focus on opening, so another control is chosen: a window that merely went
    // back to its first control would fail.
    Exit()->setFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    // Activation is asynchronous. Each change must have arrived before the next step, or the
    // window might never have lost the focus it is to get back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
    EXPECT_EQ(QApplication::focusWidget(), Exit());
}

TEST_F(CalcPIWindowTest, ExitHidesTheWindow) {
    // Outside Run this form is not the application's main form: closing only hides it.
    // That the program then ends with exit code 0 is the program tests' part.
    Press(Exit());
    EXPECT_FALSE(Window()->isVisible());
}

TEST_F(CalcPIWindowTest, ThePlacesOf9999AreTheSecondLineAndWrap) {
    Enter("9999");
    Press(Calculate());
    const QStringList lines = Memo()->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 3);  // the last line break ends the second line
    EXPECT_EQ(lines[0], "  ");
    // "3", the point and 9999 places make 10001 characters.
    EXPECT_EQ(lines[1].size(), 10001);
    // Skips the two blanks and the first line break, leaving the digits and the break that ends
    // them.
    EXPECT_EQ(lines[1] + "\n", MemoWithPi(9999).mid(3));
    EXPECT_EQ(lines[2], "");

    // One long line shown over many rows, scrolled vertically only.
    Pump();
    // A text block is one line of the memo's text, here the digits, and the lines of its layout
    // are the rows it is wrapped into.
    const QTextBlock digits = Memo()->document()->findBlockByNumber(1);
    ASSERT_TRUE(digits.isValid() && digits.layout());
    const int rows = digits.layout()->lineCount();
    EXPECT_GT(rows, 100);
    // Every row but the last fills the width: no more than two digits' room is left over.
    const int width = Memo()->viewport()->width();
    const int digit = QFontMetrics(Memo()->font()).horizontalAdvance('0');
    for (int row = 0; row < rows; ++row) {
        const qreal used = digits.layout()->lineAt(row).naturalTextWidth();
        EXPECT_LE(used, width) << "row " << row;
        // For example, with a viewport of 700 pixels and digits of 12, a full row must use more
        // than 676. The last row holds whatever remains and may be short.
        if (row < rows - 1) EXPECT_GT(used, width - 2 * digit) << "row " << row;
    }
    EXPECT_TRUE(Memo()->verticalScrollBar()->isVisible());
    EXPECT_GT(Memo()->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(Memo()->horizontalScrollBar()->isVisible());
    // A hidden bar could still have a range to scroll; a maximum of 0 shows that nothing reaches
    // past the right edge.
    EXPECT_EQ(Memo()->horizontalScrollBar()->maximum(), 0);
}

TEST_F(CalcPIWindowTest, CaptionsAreExactlyAsDesigned) {
    EXPECT_EQ(Window()->windowTitle(), "Valdrix");
    // The trailing blank is part of the caption and counts in the label's width, so it is compared
    // too.
    EXPECT_EQ(WidgetOf<QLabel>(form_->InputLabel)->text(), "小数位数 = ");
    EXPECT_EQ(WidgetOf<QLabel>(form_->Label1)->text(), "（≤ 9999）");
    EXPECT_EQ(Calculate()->text(), "确定");
    EXPECT_EQ(Exit()->text(), "退出");
}

TEST_F(CalcPIWindowTest, FixedSizeWithTheCloseBoxAlone) {
    const Qt::WindowFlags flags = Window()->windowFlags();
    // Qt's dialog and tool types also contain the Window bit, so the whole type is compared and
    // not that bit alone.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint) << "the frame shows only the buttons asked for";
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    const QSize size = Window()->size();
    EXPECT_EQ(Window()->minimumSize(), size);
    EXPECT_EQ(Window()->maximumSize(), size);
    // Qt confines a resize to the minimum and maximum sizes; as both equal the present size, the
    // request changes nothing.
    Window()->resize(size + QSize(100, 100));
    Pump();
    EXPECT_EQ(Window()->size(), size);
}

TEST_F(CalcPIWindowTest, LayoutAtTheScreensDensity) {
    // Qt may scale logical pixels to device pixels itself (QT_FONT_DPI with high-DPI scaling):
    // the layout must come out at the density the test was started for, in device pixels,
    // scaled once, not twice.
    const double ratio = Window()->devicePixelRatioF();
    // The logical density times the pixel ratio is the device density: 96 at a ratio of 2 gives
    // 192. The test stops here on a mismatch, since every later expectation rests on it.
    ASSERT_EQ(static_cast<int>(std::lround(LogicalDpi() * ratio)), ExpectedDpi()) << "the screen's density did not take";
    auto expectDevice = [&](int logical, int design, const std::string& what) {
        // The tolerance is one logical pixel, which is ratio device pixels, because logical
        // lengths are rounded to whole pixels. At 96 the height 647 becomes 517.6 and is laid out
        // as 518.
        EXPECT_NEAR(logical * ratio, design * ExpectedDpi() / 120.0, ratio) << what;
    };

    EXPECT_EQ(Window()->width(), Scaled(800));
    EXPECT_EQ(Window()->height(), Scaled(647));
    expectDevice(Window()->width(), 800, "client width");
    expectDevice(Window()->height(), 647, "client height");

    // Positions and sizes are in design pixels at 120 per inch, relative to the window's client
    // area.
    const struct {
        QWidget* widget;
        const char* name;
        int left, top, width, height;
    } controls[] = {
        {Edit(), "NEdit", 194, 33, 111, 30},
        {Calculate(), "Button1", 513, 26, 98, 43},
        {Exit(), "Button2", 656, 26, 99, 43},
        {Memo(), "PiOutMemo", 42, 94, 713, 525},
    };
    for (const auto& c : controls) {
        const QRect r = c.widget->geometry();
        // Left, top, width and height are each rounded on their own. At 96, Button1 has left 410.4
        // and width 98 becomes 78.4, giving 410 and 78, so it ends at 488 although its scaled
        // right edge is 488.8.
        EXPECT_EQ(r, QRect(Scaled(c.left), Scaled(c.top), Scaled(c.width), Scaled(c.height))) << c.name;
        expectDevice(r.left(), c.left, std::string(c.name) + " left");
        expectDevice(r.width(), c.width, std::string(c.name) + " width");
    }
}

// The labels keep their place and take the size of their caption in their font.
TEST_F(CalcPIWindowTest, LabelsSizeThemselvesToTheirCaptions) {
    // A negative font height gives the size of the characters themselves, in design pixels; its
    // sign is dropped for Qt, which takes positive pixel sizes. At 96, -27 becomes 21.6 and is set
    // as 22.
    const struct {
        const forms::TLabel* label;
        QString family;
        int left, top, fontHeight;
    } labels[] = {
        {form_->InputLabel, kSongFamily, 42, 34, -27},
        {form_->Label1, kTahomaFamily, 330, 34, -22},
    };
    for (const auto& l : labels) {
        const QLabel* label = WidgetOf<QLabel>(l.label);
        QFont font(l.family);
        font.setPixelSize(Scaled(-l.fontHeight));
        // Measured with a font built here from the expected family and size, not with the label's
        // own, so a label drawn in another font fails as well.
        const QFontMetrics metrics(font);
        EXPECT_EQ(label->geometry(), QRect(Scaled(l.left), Scaled(l.top), metrics.horizontalAdvance(label->text()), metrics.height()))
            << Utf8(label->text());
    }
}

TEST_F(CalcPIWindowTest, FontsResolveToInstalledFamiliesAtTheirHeights) {
    const struct {
        const forms::TControl* control;
        QString family;
        int height;
    } fonts[] = {
        {form_->InputLabel, kSongFamily, -27}, {form_->Label1, kTahomaFamily, -22}, {form_->NEdit, kSongFamily, -22},
        {form_->Button1, kSongFamily, -23},    {form_->Button2, kSongFamily, -23},  {form_->PiOutMemo, kTahomaFamily, -22},
    };
    const QStringList installed = QFontDatabase::families();
    for (const auto& f : fonts) {
        SCOPED_TRACE(rtl::ToUtf8(f.control->Name()));
        const QFont font = WidgetOf(f.control)->font();
        // QFontInfo tells which family was matched, while the font itself would only repeat the
        // family that was asked for.
        EXPECT_EQ(QFontInfo(font).family(), f.family);
        EXPECT_TRUE(installed.contains(f.family));
        // The face that actually draws the text, from its own font file.
        EXPECT_EQ(QRawFont::fromFont(font).familyName().toLower(), f.family.toLower());
        EXPECT_EQ(QFontInfo(font).pixelSize(), Scaled(-f.height));
        EXPECT_FALSE(font.bold() || font.italic() || font.underline() || font.strikeOut());
    }
    // The Song face has a glyph for every character the form shows in it.
    const QRawFont song = QRawFont::fromFont(WidgetOf(form_->InputLabel)->font());
    // The digits are included because the input shows them in this face. Label1's caption is left
    // out, as it is set in the other one.
    for (const QString& caption : {QString("小数位数 = "), QString("确定"), QString("退出"), QString("0123456789")})
        for (QChar c : caption) EXPECT_TRUE(song.supportsCharacter(c)) << "U+" << std::hex << static_cast<int>(c.unicode());
}

TEST_F(CalcPIWindowTest, ColoursFollowTheSystemScheme) {
    const QImage picture = Window()->grab().toImage();
    const QPalette palette = QApplication::palette();
    // The picture is in device pixels, so the point is scaled by the ratio. It lies in the
    // window's margin, clear of the controls, whose nearest edges are 42 from the left and 26 from
    // the top in the design.
    EXPECT_EQ(picture.pixelColor(QPoint(4, 4) * Window()->devicePixelRatioF()), palette.color(QPalette::Window));
    const QImage memo = Memo()->viewport()->grab().toImage();
    // The memo is still blank and its viewport has no frame, so the middle pixel shows the
    // background alone.
    EXPECT_EQ(memo.pixelColor(memo.width() / 2, memo.height() / 2), palette.color(QPalette::Base));
}

TEST_F(CalcPIWindowTest, CentredOnTheDesktop) {
    // The virtual geometry spans all the screens that form one desktop. The window is measured
    // with its frame, and one pixel is allowed for halving odd sizes.
    const QRect desktop = Window()->screen()->virtualGeometry();
    const QRect frame = Window()->frameGeometry();
    EXPECT_NEAR(frame.center().x(), desktop.center().x(), 1);
    EXPECT_NEAR(frame.center().y(), desktop.center().y(), 1);
}

// Closes the first message box that shows up, and keeps what it said.
struct MessageBoxSeen {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The other fields hold what a box said only once this is true.
    bool seen = false;

    void CloseWhenShown() {
        // The click that raises the message box does not return until the box closes, so a timer
        // running in the box's own event loop has to close it. This must therefore be called
        // before the click.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Everything is read before accept, which ends the box's loop and lets its owner
                // destroy it.
                text = box->text();
                title = box->windowTitle();
                icon = box->icon();
                seen = true;
                box->accept();
                // Deleted later because the timer is still emitting the signal that runs this
                // code.
                poll->deleteLater();
            }
        });
        poll->start(20);
        // Gives up after ten seconds if no box appears. With the timer as its context, the call is
        // dropped when the timer has already gone.
        QTimer::singleShot(10000, poll, [poll] { poll->deleteLater(); });
    }
};

TEST(FailureInEventHandlerTest, IsShownAndTheProgramGoesOn) {
    TFailingForm form(nullptr);
    form.Show();
    Pump();
    auto* fail = WidgetOf<QPushButton>(form.FindComponent<forms::TButton>(u"FailButton"));
    auto* count = WidgetOf<QPushButton>(form.FindComponent<forms::TButton>(u"CountButton"));

    MessageBoxSeen box;
    box.CloseWhenShown();
    QTest::mouseClick(fail, Qt::LeftButton);  // returns once the message box has been closed
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, "计算失败: out of paper");
    EXPECT_EQ(box.title, "window_tests") << "the program's name";
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(form.Visible());
    // A second handler that still runs shows that the failure in the first one stopped neither the
    // form nor its events.
    QTest::mouseClick(count, Qt::LeftButton);
    EXPECT_EQ(form.clicks, 1);
}

// Forms whose descriptions (in this program's resources) are malformed.
class TBrokenForm : public forms::TForm {
public:
    // The class name selects the description. The one handler offered does nothing and is there
    // for descriptions that name it.
    TBrokenForm(const char16_t* className) : TForm(nullptr, className, {{u"Button1Click", [](forms::TObject*) {}}}) {}
};

TEST(MalformedDescriptionTest, FailsWithTheLineAtFault) {
    // Counted before any form is attempted, so a window left by any of the cases shows in the
    // comparison at the end.
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    for (const auto& c : kMalformedFormCases) {
        SCOPED_TRACE(rtl::ToUtf8(c.className));
        try {
            // The constructor reads the description and must throw; reaching the next line means
            // that a malformed one was accepted.
            TBrokenForm form(c.className);
            ADD_FAILURE() << "made";
        } catch (const forms::FormDescriptionError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            // Only a part of the message is compared, so its wording around that part is free to
            // change.
            EXPECT_NE(std::string(e.what()).find(c.saying), std::string::npos) << e.what();
        }
    }
    // Nothing of the broken forms is left behind.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

}  // namespace

// GoogleTest first takes its own options out of the arguments. The application is initialized
// before any test runs because Qt needs its application object before a widget is made.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    Application->Initialize();
    return RUN_ALL_TESTS();
}
