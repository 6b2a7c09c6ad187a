// The main window's behaviour, the same on every backend: typed into, clicked and read back
// through the backend's driver, against the design and pi computed another way. What only one
// backend has (its frame, its font machinery) is tested in its own folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "forms/description/FormDescription.h"
#include "tests/window/WindowTest.h"
#include "tests/window/forms/FailingForm.h"
#include "tests/window/forms/MalformedCases.h"

namespace {

using rtl::String;
using rtl::ToUtf8;

std::string NameOf(const forms::TControl* control) { return control ? ToUtf8(control->Name()) : "no control"; }

TEST_F(CalcPIWindowTest, OpensWithTheDesignedInputAnEmptyMemoAndTheFirstControlFocused) {
    EXPECT_EQ(driver::Text(*form_->NEdit), design::Text(Designed().Control("NEdit"), "Text"));
    EXPECT_EQ(driver::Text(*form_->PiOutMemo), DesignedMemo());
    const auto lines = design::Items(Designed().Control("PiOutMemo"), "Lines");
    ASSERT_EQ(form_->PiOutMemo->Lines().Count(), static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(form_->PiOutMemo->Lines().Get(static_cast<int>(i)), lines[i]);
    const auto& first = Control(*Designed().TabOrder().front());
    EXPECT_EQ(driver::Focused(*form_), &first) << NameOf(driver::Focused(*form_));
    EXPECT_TRUE(driver::Visible(*form_));
}

TEST_F(CalcPIWindowTest, EachAcceptedInputShowsItsDigitsAndARefusedOneKeepsTheLast) {
    const struct {
        const char16_t* input;
        String memo;  // what the memo holds afterwards
    } steps[] = {
        {u"12", MemoWithPi(12)},
        {u"12", MemoWithPi(12)},  // again: still two lines, not four
        {u"1", MemoWithPi(2)},    // 1 and 2 both show 3.14
        {u"2", MemoWithPi(2)},
        {u"3", MemoWithPi(3)},
        {u"+7", MemoWithPi(7)},
        {u"  7", MemoWithPi(7)},
        {u"$10", MemoWithPi(16)},
        {u"x10", MemoWithPi(16)},
        {u"0x1F", MemoWithPi(31)},
        // Refused: the earlier result stays.
        {u"0", MemoWithPi(31)},
        {u"-5", MemoWithPi(31)},
        {u"abc", MemoWithPi(31)},
        {u"", MemoWithPi(31)},
        {u"7 ", MemoWithPi(31)},
        {u"$", MemoWithPi(31)},
        {u"1e3", MemoWithPi(31)},
        {u"100", MemoWithPi(100)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("input \"" + ToUtf8(step.input) + '"');
        Enter(step.input);
        ASSERT_EQ(driver::Text(*form_->NEdit), step.input);
        Calculate();
        EXPECT_EQ(driver::Text(*form_->PiOutMemo), step.memo);
        EXPECT_EQ(driver::Text(*form_->NEdit), step.input) << "the input stays as typed";
    }
    EXPECT_EQ(form_->PiOutMemo->Lines().Count(), 2);
    EXPECT_EQ(form_->PiOutMemo->Lines().Get(0), u"  ");
}

TEST_F(CalcPIWindowTest, RefusedInputOnOpeningLeavesTheMemoAsDesigned) {
    for (const char16_t* input : {u"0", u"abc", u"", u"999 "}) {
        Enter(input);
        Calculate();
        EXPECT_EQ(driver::Text(*form_->PiOutMemo), DesignedMemo()) << ToUtf8(input);
    }
}

TEST_F(CalcPIWindowTest, NoCharacterPastMaxLengthCanBeTypedOrPasted) {
    const int limit = design::Integer(Designed().Control("NEdit"), "MaxLength");
    ASSERT_GE(limit, 3);
    ASSERT_LE(limit, 8);
    const auto& edit = *form_->NEdit;
    EXPECT_EQ(driver::MaxLength(edit), limit);

    const String typed = String(u"123456789").substr(0, static_cast<size_t>(limit) + 1);
    Enter(typed);
    EXPECT_EQ(driver::Text(edit), typed.substr(0, static_cast<size_t>(limit)));

    const String pasted = String(u"987654321").substr(0, static_cast<size_t>(limit) + 1);
    driver::PutOnClipboard(pasted);
    driver::Command(edit, driver::EditCommand::SelectAll);
    driver::Command(edit, driver::EditCommand::Paste);
    EXPECT_EQ(driver::Text(edit), pasted.substr(0, static_cast<size_t>(limit)));

    Enter(u"12");
    driver::Press(edit, driver::Key::End);
    driver::Command(edit, driver::EditCommand::Paste);
    EXPECT_EQ(driver::Text(edit), u"12" + pasted.substr(0, static_cast<size_t>(limit) - 2));
}

// The input holds one line of whole characters, whatever is pasted, typed or committed by an
// input method: a paste is taken up to its first line break (CR, LF, the line or paragraph
// separator) or NUL, a typed line or paragraph separator is dropped, a character that does not
// fit whole is dropped whole, and control and invisible format characters are dropped before the
// room is counted, so that none of them costs a digit.
TEST_F(CalcPIWindowTest, TheInputTakesOneLineOfWholeCharacters) {
    const auto& edit = *form_->NEdit;
    ASSERT_EQ(design::Integer(Designed().Control("NEdit"), "MaxLength"), 4) << "the cases below fill four places";
    enum class Way { Pasted, Typed, Committed };
    const struct {
        Way way;
        String text;
        String shown;
    } cases[] = {
        {Way::Pasted, u"12\n", u"12"},  // a copied line
        {Way::Pasted, u"7\r\n", u"7"},
        {Way::Pasted, u"12\n34", u"12"},
        {Way::Pasted, u"12\u2028" u"34", u"12"},  // line and paragraph separators end a line too
        {Way::Pasted, u"7\u2029" u"8", u"7"},
        {Way::Pasted, String(u"12\0" u"34", 5), u"12"},
        {Way::Pasted, u"1\t2", u"12"},
        {Way::Pasted, u"123\U0001F600", u"123"},
        {Way::Pasted, u"12\U0001F600", u"12\U0001F600"},
        {Way::Typed, u"123\U0001F600", u"123"},
        {Way::Typed, u"12\U0001F600", u"12\U0001F600"},
        // What is dropped costs no place.
        {Way::Pasted, u"\t9999", u"9999"},
        {Way::Pasted, u"\x01\x02\x03\x04" u"9999", u"9999"},
        {Way::Pasted, u"99\x1b" u"99", u"9999"},
        {Way::Pasted, u"1\t2345", u"1234"},
        {Way::Pasted, u"\u200B9999", u"9999"},
        {Way::Pasted, u"\uFEFF" u"12\u200E\u200F", u"12"},
        {Way::Pasted, u"\u0085" u"9999", u"9999"},  // C1 controls, from text decoded in the wrong code page
        {Way::Pasted, u"99\u009B" u"99", u"9999"},
        {Way::Typed, u"99\u0085" u"99", u"9999"},
        {Way::Committed, u"\u0080" u"12\u009F", u"12"},
        {Way::Typed, u"\u200B9999", u"9999"},
        {Way::Typed, u"1\u200E" u"2\uFEFF", u"12"},
        {Way::Typed, u"12\u2028" u"34", u"1234"},
        {Way::Typed, u"\u2029" u"9999", u"9999"},
        {Way::Committed, u"1\u2028" u"2\u2029", u"12"},
        {Way::Committed, u"\u200B9999", u"9999"},
        {Way::Committed, u"99\u2060" u"99", u"9999"},
        {Way::Committed, u"12345", u"1234"},
    };
    for (const auto& c : cases) {
        const char* way = c.way == Way::Pasted ? "pasted " : c.way == Way::Typed ? "typed " : "committed ";
        SCOPED_TRACE(way + ToUtf8(c.text));
        Enter(u"9");
        driver::Command(edit, driver::EditCommand::SelectAll);
        switch (c.way) {
            case Way::Pasted:
                driver::PutOnClipboard(c.text);
                driver::Command(edit, driver::EditCommand::Paste);
                break;
            case Way::Typed: driver::Type(edit, c.text); break;
            case Way::Committed: driver::CommitFromInputMethod(edit, c.text); break;
        }
        EXPECT_EQ(driver::Text(edit), c.shown);
    }

    // A paste that began with a control character computes all of its places.
    driver::PutOnClipboard(u"\t1234");
    driver::Command(edit, driver::EditCommand::SelectAll);
    driver::Command(edit, driver::EditCommand::Paste);
    Calculate();
    EXPECT_EQ(driver::Text(*form_->PiOutMemo), MemoWithPi(1234));

    // What was taken of a pasted line is a count like any other.
    driver::PutOnClipboard(u"12\r\n");
    driver::Command(edit, driver::EditCommand::SelectAll);
    driver::Command(edit, driver::EditCommand::Paste);
    Calculate();
    EXPECT_EQ(driver::Text(*form_->PiOutMemo), MemoWithPi(12));
}

// The filter sees the whole paste: however many dropped characters come first, they cost no
// place, and the digits after them are taken.
TEST_F(CalcPIWindowTest, ThePasteIsFilteredWholeBeforeAnyCut) {
    const auto& edit = *form_->NEdit;
    for (const size_t dropped : {size_t{32767}, size_t{40000}}) {
        for (const char16_t c : {u'\u200B', u'\u0085', u'\t'}) {
            SCOPED_TRACE(std::to_string(dropped) + " x U+" + std::to_string(static_cast<int>(c)) + " first");
            Enter(u"1");
            driver::PutOnClipboard(String(dropped, c) + u"9999");
            driver::Command(edit, driver::EditCommand::SelectAll);
            driver::Command(edit, driver::EditCommand::Paste);
            EXPECT_EQ(driver::Text(edit), u"9999");
        }
    }
    Calculate();
    EXPECT_EQ(driver::Text(*form_->PiOutMemo), MemoWithPi(9999));
}

// A refused or filtered edit leaves the undo history as it was: Ctrl+Z after it undoes the last
// accepted edit, as it does after the same edit without what was refused or dropped.
TEST_F(CalcPIWindowTest, ARefusedOrFilteredEditKeepsTheUndoHistory) {
    const auto& edit = *form_->NEdit;
    ASSERT_EQ(design::Integer(Designed().Control("NEdit"), "MaxLength"), 4) << "the cases below fill four places";
    const auto paste = [&](const String& text) {
        driver::PutOnClipboard(text);
        driver::Command(edit, driver::EditCommand::Paste);
    };
    const struct {
        const char* edit;
        std::function<void()> editing;
        String shown;
    } cases[] = {
        {"typed digits", [&] { driver::Type(edit, u"34"); }, u"1234"},
        {"a fifth digit typed into four", [&] { driver::Type(edit, u"345"); }, u"1234"},
        {"a C1 control typed", [&] { driver::Type(edit, u"34\u0085"); }, u"1234"},
        {"a format character typed", [&] { driver::Type(edit, u"34\u200B"); }, u"1234"},
        {"a line separator typed", [&] { driver::Type(edit, u"3\u2028"); }, u"123"},
        {"a pasted digit", [&] { paste(u"3"); }, u"123"},
        {"a paste of a tab and a digit", [&] { paste(u"\t3"); }, u"123"},
        {"a paste with a C1 control", [&] { paste(u"\u00853"); }, u"123"},
        {"a paste with a line break", [&] { paste(u"3\r\n"); }, u"123"},
        {"a committed digit", [&] { driver::CommitFromInputMethod(edit, u"3"); }, u"123"},
        {"a commit with a format character", [&] { driver::CommitFromInputMethod(edit, u"\u200B3"); }, u"123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        // The field holds "12" with nothing to undo before the edit.
        form_->NEdit->SetText(u"12");
        driver::Focus(edit);
        driver::Press(edit, driver::Key::End);
        c.editing();
        EXPECT_EQ(driver::Text(edit), c.shown);
        driver::Command(edit, driver::EditCommand::Undo);
        EXPECT_EQ(driver::Text(edit), u"12") << "Ctrl+Z undoes the edit";
    }
}

TEST_F(CalcPIWindowTest, TheMemoCannotBeEditedButItsTextCanBeCopied) {
    Enter(u"5");
    Calculate();
    const auto& memo = *form_->PiOutMemo;
    const String shown = driver::Text(memo);
    ASSERT_EQ(shown, MemoWithPi(5));
    EXPECT_TRUE(driver::ReadOnly(memo));

    driver::Focus(memo);
    driver::PutOnClipboard(u"pasted");
    driver::Command(memo, driver::EditCommand::SelectAll);
    driver::Type(memo, u"typed");
    for (auto key : {driver::Key::Backspace, driver::Key::Delete, driver::Key::Return}) driver::Press(memo, key);
    driver::Command(memo, driver::EditCommand::Paste);
    driver::Command(memo, driver::EditCommand::Cut);
    EXPECT_EQ(driver::Text(memo), shown);

    driver::Command(memo, driver::EditCommand::SelectAll);
    driver::Command(memo, driver::EditCommand::Copy);
    EXPECT_EQ(driver::ClipboardText(), shown);
}

TEST_F(CalcPIWindowTest, EnterStartsNothingAndEscapeDoesNotClose) {
    Enter(u"5");
    driver::Press(*form_->NEdit, driver::Key::Return);
    driver::Press(*form_->NEdit, driver::Key::KeypadEnter);
    driver::ProcessEvents();
    EXPECT_EQ(driver::Text(*form_->PiOutMemo), DesignedMemo());
    driver::Press(*form_->NEdit, driver::Key::Escape);
    driver::ProcessEvents();
    EXPECT_TRUE(driver::Visible(*form_));
    EXPECT_EQ(driver::Text(*form_->NEdit), u"5");

    for (const auto* button : Designed().ControlsOf("TButton")) EXPECT_FALSE(driver::ActsAsDefault(Control(*button))) << button->name;
}

// A focused push button takes Enter, keypad Enter and Space, as on Windows: a keyboard user tabs
// from the input to "确定" and presses it with any of them.
TEST_F(CalcPIWindowTest, EnterOrSpaceOnTheFocusedButtonPressesIt) {
    const auto& button = *form_->Button1;
    const struct {
        driver::Key key;
        const char* name;
        int places;
    } keys[] = {{driver::Key::Return, "Enter", 5}, {driver::Key::KeypadEnter, "keypad Enter", 6}, {driver::Key::Space, "Space", 7}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        Enter(rtl::FromUtf8(std::to_string(k.places)));
        for (int step = 0; step < 8 && driver::Focused(*form_) != &button; ++step)
            driver::Press(*driver::Focused(*form_), driver::Key::Tab);
        ASSERT_EQ(driver::Focused(*form_), &button) << NameOf(driver::Focused(*form_));
        driver::Press(button, k.key);
        driver::ProcessEvents();
        EXPECT_EQ(driver::Text(*form_->PiOutMemo), MemoWithPi(k.places));
    }
    // Still no default button: Enter in the input presses nothing.
    Enter(u"8");
    driver::Press(*form_->NEdit, driver::Key::Return);
    driver::ProcessEvents();
    EXPECT_EQ(driver::Text(*form_->PiOutMemo), MemoWithPi(7));
    EXPECT_FALSE(driver::ActsAsDefault(button));
}

TEST_F(CalcPIWindowTest, TabVisitsTheControlsInTabOrder) {
    std::vector<const forms::TControl*> order;
    for (const auto* designed : Designed().TabOrder()) order.push_back(&Control(*designed));
    ASSERT_GE(order.size(), 2u);
    ASSERT_EQ(driver::Focused(*form_), order.front());

    const size_t n = order.size();
    for (size_t step = 1; step <= n; ++step) {
        driver::Press(*driver::Focused(*form_), driver::Key::Tab);
        ASSERT_EQ(driver::Focused(*form_), order[step % n]) << "Tab " << step << ": " << NameOf(driver::Focused(*form_));
    }
    for (size_t step = 1; step <= n; ++step) {
        driver::Press(*driver::Focused(*form_), driver::Key::ShiftTab);
        ASSERT_EQ(driver::Focused(*form_), order[(n - step) % n]) << "Shift+Tab " << step << ": " << NameOf(driver::Focused(*form_));
    }
    ASSERT_EQ(driver::Focused(*form_), form_->NEdit);
    EXPECT_EQ(driver::SelectedText(*form_->NEdit), driver::Text(*form_->NEdit)) << "Tab into the input selects its text";
}

TEST_F(CalcPIWindowTest, FocusComesBackToTheControlThatHadIt) {
    driver::Focus(*form_->Button2);
    ASSERT_TRUE(driver::LeaveAndComeBack(*form_));
    EXPECT_EQ(driver::Focused(*form_), form_->Button2) << NameOf(driver::Focused(*form_));
}

TEST_F(CalcPIWindowTest, ExitHidesTheWindow) {
    // Outside Run this form is not the application's main form: closing only hides it.
    // That the program then ends with exit code 0 is the program tests' part.
    driver::Click(*form_->Button2);
    EXPECT_FALSE(driver::Visible(*form_));
}

TEST_F(CalcPIWindowTest, ThePlacesOf9999AreTheSecondLineAndWrap) {
    Enter(u"9999");
    Calculate();
    const String text = driver::Text(*form_->PiOutMemo);
    const String lineBreak = driver::LineBreak();
    const size_t firstEnd = text.find(lineBreak);
    ASSERT_NE(firstEnd, String::npos);
    EXPECT_EQ(text.substr(0, firstEnd), u"  ");
    const size_t digitsEnd = text.find(lineBreak, firstEnd + lineBreak.size());
    ASSERT_NE(digitsEnd, String::npos);
    EXPECT_EQ(digitsEnd - firstEnd - lineBreak.size(), 10001u) << "3, the point and 9999 decimals";
    EXPECT_EQ(digitsEnd + lineBreak.size(), text.size()) << "nothing after the second line";
    EXPECT_EQ(text, MemoWithPi(9999));

    // One long line shown over many rows, scrolled vertically only.
    driver::ProcessEvents();
    EXPECT_GT(driver::Rows(*form_->PiOutMemo), 100);
    const auto scrolling = driver::ScrollingOf(*form_->PiOutMemo);
    EXPECT_TRUE(scrolling.vertical);
    EXPECT_FALSE(scrolling.horizontal);
}

TEST_F(CalcPIWindowTest, CaptionsAreExactlyAsDesigned) {
    EXPECT_EQ(driver::Caption(*form_), design::Text(Designed().Form(), "Caption"));
    const auto captioned = Designed().ControlsWith("Caption");
    ASSERT_FALSE(captioned.empty());
    for (const auto* designed : captioned) EXPECT_EQ(driver::Text(Control(*designed)), design::Text(*designed, "Caption")) << designed->name;
}

TEST_F(CalcPIWindowTest, LayoutAtTheScreensDensity) {
    // The screen's density is set for the test (CALCPI_DPI): make sure it took. Qt may scale its
    // layout pixels to device pixels itself: the layout must come out at that density in device
    // pixels, scaled once, not twice.
    if (const char* dpi = std::getenv("CALCPI_DPI")) {
        ASSERT_EQ(driver::DeviceDpi(*form_), std::atoi(dpi)) << "the screen's density did not take";
    }
    const double ratio = driver::DevicePixelRatio(*form_);
    const double deviceScale = static_cast<double>(driver::DeviceDpi(*form_)) / Designed().PixelsPerInch();
    // Exact in device pixels wherever layout pixels are device pixels; where Qt scales by a
    // whole ratio, within what that ratio can hit.
    auto expectDevice = [&](int layout, int designed, const std::string& what) {
        EXPECT_NEAR(layout * ratio, std::round(designed * deviceScale), ratio - 1) << what;
    };

    const int width = design::Integer(Designed().Form(), "ClientWidth");
    const int height = design::Integer(Designed().Form(), "ClientHeight");
    EXPECT_EQ(driver::ClientRect(*form_), (driver::Rect{0, 0, Scaled(width), Scaled(height)}));
    expectDevice(driver::ClientRect(*form_).width, width, "client width");
    expectDevice(driver::ClientRect(*form_).height, height, "client height");

    // Labels size themselves (the next test); every other control has the place and size designed.
    int placed = 0;
    for (const auto* designed : Designed().ControlsWith("Left")) {
        if (designed->className == "TLabel") continue;
        ++placed;
        const driver::Rect expected{Scaled(design::Integer(*designed, "Left")), Scaled(design::Integer(*designed, "Top")),
                                    Scaled(design::Integer(*designed, "Width")), Scaled(design::Integer(*designed, "Height"))};
        const driver::Rect bounds = driver::Bounds(Control(*designed));
        EXPECT_EQ(bounds, expected) << designed->name;
        expectDevice(bounds.left, design::Integer(*designed, "Left"), designed->name + " left");
        expectDevice(bounds.width, design::Integer(*designed, "Width"), designed->name + " width");
    }
    EXPECT_GT(placed, 0);
}

// The labels keep their place and take the size of their caption in their font.
TEST_F(CalcPIWindowTest, LabelsSizeThemselvesToTheirCaptions) {
    const auto labels = Designed().ControlsOf("TLabel");
    ASSERT_FALSE(labels.empty());
    for (const auto* designed : labels) {
        SCOPED_TRACE(designed->name);
        const auto& label = Control(*designed);
        const driver::Rect bounds = driver::Bounds(label);
        EXPECT_EQ(bounds.left, Scaled(design::Integer(*designed, "Left")));
        EXPECT_EQ(bounds.top, Scaled(design::Integer(*designed, "Top")));
        const driver::Size extent = driver::TextExtent(label, design::Text(*designed, "Font.Name"),
                                                       Scaled(design::Integer(*designed, "Font.Height")),
                                                       design::Text(*designed, "Caption"));
        EXPECT_EQ((driver::Size{bounds.width, bounds.height}), extent);
    }
}

TEST_F(CalcPIWindowTest, FontsFacesHeightsAndStylesAsDesigned) {
    const auto fonted = Designed().ControlsWith("Font.Name");
    ASSERT_FALSE(fonted.empty());
    for (const auto* designed : fonted) {
        SCOPED_TRACE(designed->name);
        const auto styles = design::Items(*designed, "Font.Style");
        auto styled = [&](const char16_t* style) { return std::find(styles.begin(), styles.end(), style) != styles.end(); };
        const driver::Font font = driver::FontOf(Control(*designed));
        EXPECT_EQ(font.face, driver::ResolvedFace(design::Text(*designed, "Font.Name")));
        EXPECT_EQ(font.height, Scaled(design::Integer(*designed, "Font.Height")));
        EXPECT_EQ(font.weight, styled(u"fsBold") ? 700 : 400);
        EXPECT_EQ(font.italic, styled(u"fsItalic"));
        EXPECT_EQ(font.underline, styled(u"fsUnderline"));
        EXPECT_EQ(font.strikeOut, styled(u"fsStrikeOut"));
    }
}

TEST_F(CalcPIWindowTest, ColoursFollowTheSystemScheme) {
    const String colour = design::Identifier(Designed().Form(), "Color");
    ASSERT_EQ(colour, u"clBtnFace");
    EXPECT_EQ(driver::PixelAt(*form_, 4, 4), driver::SystemColour(forms::TColor::clBtnFace));
    // A memo has the background of text fields.
    EXPECT_EQ(driver::CentrePixel(*form_->PiOutMemo), driver::SystemColour(forms::TColor::clWindow));
}

TEST_F(CalcPIWindowTest, CentredOnTheDesktop) {
    ASSERT_EQ(design::Identifier(Designed().Form(), "Position"), u"poDesktopCenter");
    const driver::Rect frame = driver::Frame(*form_);
    const driver::Rect desktop = driver::Desktop(*form_);
    EXPECT_NEAR(frame.left + frame.width / 2.0, desktop.left + desktop.width / 2.0, 1);
    EXPECT_NEAR(frame.top + frame.height / 2.0, desktop.top + desktop.height / 2.0, 1);
}

TEST(FailureInEventHandlerTest, IsShownAndTheProgramGoesOn) {
    TFailingForm form(nullptr);
    ASSERT_TRUE(driver::ShowAndActivate(form));
    const auto* fail = form.FindComponent<forms::TButton>(u"FailButton");
    const auto* count = form.FindComponent<forms::TButton>(u"CountButton");

    const driver::MessageBoxSeen box = driver::ClickAndCloseMessageBox(*fail);
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, rtl::FromUtf8(TFailingForm::kFailure));
    EXPECT_EQ(box.title, u"window_tests") << "the program's name";
    EXPECT_TRUE(box.errorIcon);
    EXPECT_TRUE(driver::Visible(form));
    driver::Click(*count);
    EXPECT_EQ(form.clicks, 1);
}

// Forms whose descriptions (in this program's resources) are malformed.
class TBrokenForm : public forms::TForm {
public:
    explicit TBrokenForm(const char16_t* className) : TForm(nullptr, className, {{u"Button1Click", [](forms::TObject*) {}}}) {}
};

TEST(MalformedDescriptionTest, FailsWithTheLineAtFault) {
    const int windowsBefore = driver::TopLevelWindows();
    for (const auto& c : kMalformedFormCases) {
        SCOPED_TRACE(ToUtf8(c.className));
        try {
            TBrokenForm form(c.className);
            ADD_FAILURE() << "made";
        } catch (const forms::FormDescriptionError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.saying), std::string::npos) << e.what();
        }
    }
    // Nothing of the broken forms is left behind.
    EXPECT_EQ(driver::TopLevelWindows(), windowsBefore);
}

}  // namespace
