// The portable classes on the tests' own backend: forms made from descriptions, scaled to the
// screen, refused when malformed; the tab order, focus, labels that size themselves, failures
// in handlers and the application's run.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>
#include <string_view>

#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/Form.h"
#include "forms/description/FormDescription.h"
#include "forms/Label.h"
#include "forms/Memo.h"
#include "forms/headless/Headless.h"
#include "forms/headless/NativeOf.h"
#include "tests/window/Design.h"

namespace {

using forms::Application;
using forms::TColor;
using forms::TControl;
using forms::TObject;
using headless::NativeOf;

// The platform is one object shared by every test in the process, so what a test stores or counts
// on it is still there for the next one unless the fixture resets it.
headless::Platform& Screen() { return headless::ThePlatform(); }

// A form of class TTestForm made from whatever description the test stores under that name.
class TTestForm : public forms::TForm {
public:
    // The braces pair handler names with functions; a description binds one by naming it, as in
    // OnClick = Count. Count reaches the form through this, and clicks and lastSender get their
    // initial values only after TForm's constructor has returned, so handlers are for use once the
    // form is made, not while it is being made.
    explicit TTestForm(forms::TComponent* Owner = nullptr)
        : TForm(Owner, u"TTestForm",
                {{u"Count", [this](TObject* sender) {
                      ++clicks;
                      lastSender = sender;
                  }},
                 {u"FailStandard", [](TObject*) { throw std::runtime_error("计算失败: out of paper"); }},
                 {u"FailOther", [](TObject*) { throw 42; }},
                 // What the program's main window names.
                 {u"Button1Click", [](TObject*) {}},
                 {u"Button2Click", [](TObject*) {}}}) {}

    // Raised by one on each run of Count, so a test can tell that a click reached its handler, and
    // also that it did so exactly once.
    int clicks = 0;
    // The sender that Count was last given, or null before its first run; compared with the
    // portable control, not with its native counterpart.
    TObject* lastSender = nullptr;
};

// A form made from description text given in code, with no description stored for its class,
// its events bound to the handlers given.
class TTextForm : public forms::TForm {
public:
    // The text goes straight to TForm, so nothing has to be stored on the platform first. The
    // handlers come from the caller, and whatever they capture by reference must outlive the form.
    explicit TTextForm(std::string_view description, const forms::TEventHandlers& handlers = {})
        : TForm(nullptr, u"TTextForm", description, handlers) {}
};

// Sets the shared platform to a known state around each test and makes forms from description
// text. A test that needs another density sets it in its own body, before it makes the form.
class FormTest : public testing::Test {
protected:
    void SetUp() override {
        // Many descriptions below are written for 96 dots per inch, or give no density, and expect
        // their lengths back unscaled; a density left over from an earlier test would change them.
        // quitCalls is not reset here, so a test has to compare it with a count taken beforehand.
        Screen().pixelsPerInch = 96;
        Screen().errors.clear();
    }
    // A description left behind would be found by a later test that relies on none being stored
    // for the class.
    void TearDown() override { Screen().descriptions.clear(); }

    static std::unique_ptr<TTestForm> Make(const std::string& description) {
        // The constructor takes no text: it finds the description by the class name, so the text
        // must be stored before the form is made. Storing replaces the one from an earlier call,
        // which lets a test call Make repeatedly. A malformed description throws
        // FormDescriptionError out of Make.
        Screen().descriptions[u"TTestForm"] = description;
        return std::make_unique<TTestForm>();
    }

    // The error that making a form of this description reports.
    static forms::FormDescriptionError Refusal(const std::string& description) {
        try {
            // A form that is made after all is destroyed at the end of this statement, and control
            // falls through to the failure below.
            Make(description);
        } catch (const forms::FormDescriptionError& e) {
            return e;
        }
        ADD_FAILURE() << "made a form of:\n" << description;
        // ADD_FAILURE records the failure without leaving the function, so something must still be
        // returned. Line -1 matches no line a case expects.
        return forms::FormDescriptionError(-1, "");
    }
};

// The program's own window as designed: every length from its description, scaled once to the
// screen.
const design::Design& MainFormDesign() {
    // The file is read and parsed on the first call and the result kept for the rest of the
    // process, so the returned reference stays valid and repeated layouts don't read it again.
    static const design::Design designed(design::ReadDescriptionFile(CALCPI_MAIN_FORM_DESCRIPTION));
    return designed;
}

// Every length and font height of the form as its description gives them, scaled once to dpi.
void ExpectLayoutAt(const TTestForm& form, const design::Design& designed, int dpi) {
    SCOPED_TRACE("at " + std::to_string(dpi) + " dpi");
    // Takes the length as written in the description and scales it to dpi in one step. Expected
    // values therefore never come from an earlier layout, and rounding that piled up over several
    // moves would show as a difference.
    auto scaled = [&](const forms::FormObject& object, std::string_view length) {
        return designed.Scaled(design::Integer(object, length), dpi);
    };
    EXPECT_EQ(form.PixelsPerInch(), dpi);
    EXPECT_EQ(form.ClientWidth(), scaled(designed.Form(), "ClientWidth"));
    EXPECT_EQ(form.ClientHeight(), scaled(designed.Form(), "ClientHeight"));
    for (const auto& object : designed.Form().children) {
        SCOPED_TRACE(object.name);
        // Names in a parsed description are UTF-8 while components are looked up by rtl::String,
        // hence the conversion.
        auto* control = form.FindComponent<TControl>(rtl::FromUtf8(object.name));
        EXPECT_EQ(control->Left(), scaled(object, "Left"));
        EXPECT_EQ(control->Top(), scaled(object, "Top"));
        EXPECT_EQ(control->Font().Height, scaled(object, "Font.Height"));
        // The portable control and its native counterpart each hold a font; a scaling that updated
        // just one of them would pass the line above and fail here.
        EXPECT_EQ(NativeOf(*control).font, control->Font());
        // Position and font have been checked by now; a label's width and height follow from its
        // measured caption, so the description's numbers don't apply to them.
        if (object.className == "TLabel") continue;  // labels size themselves (below)
        EXPECT_EQ(control->Width(), scaled(object, "Width"));
        EXPECT_EQ(control->Height(), scaled(object, "Height"));
    }
}

// The program's own window, as a TTestForm.
std::string MainFormAsTestForm() {
    std::string text = design::ReadDescriptionFile(CALCPI_MAIN_FORM_DESCRIPTION);
    // The class named in the text must be that of the form being made, or the description is
    // refused. 11 is the length of "TCalcPIForm", and just its first occurrence is replaced. If
    // the name were absent, find would give npos and replace would throw std::out_of_range.
    return text.replace(text.find("TCalcPIForm"), 11, "TTestForm");
}

TEST_F(FormTest, TheMainWindowsLayoutIsScaledOnceToTheScreen) {
    for (int dpi : {96, 120, 144, 168}) {
        // Set before Make, because a form is scaled to the screen's density while it is being
        // made.
        Screen().pixelsPerInch = dpi;
        ExpectLayoutAt(*Make(MainFormAsTestForm()), MainFormDesign(), dpi);
    }
}

// A screen that reports a few dots per inch (a mistyped setting) gets the form laid out at the
// least density the layer goes down to, made and moved to alike; at 4 dpi the main window's
// smallest font would otherwise scale to no height.
TEST_F(FormTest, AnAbsurdlyLowDensityIsTakenAsTheLeastTheFormsGoDownTo) {
    // The loop ends at 23, the highest density below the bound, and the last move goes to 25, the
    // first above it, so a bound off by one in either direction fails.
    constexpr int least = 24;
    for (int dpi : {1, 4, 23}) {
        Screen().pixelsPerInch = dpi;
        ExpectLayoutAt(*Make(MainFormAsTestForm()), MainFormDesign(), least);
    }
    Screen().pixelsPerInch = 120;
    auto form = Make(MainFormAsTestForm());
    // A move takes another path than making the form, so the bound is checked there too: 2 is laid
    // out as 24, and 25 is then used as it stands.
    NativeOf(*form).MoveToScreenOf(2);
    ExpectLayoutAt(*form, MainFormDesign(), least);
    NativeOf(*form).MoveToScreenOf(least + 1);
    ExpectLayoutAt(*form, MainFormDesign(), least + 1);
    EXPECT_TRUE(Screen().errors.empty());
}

TEST_F(FormTest, MovedToAScreenOfAnotherDensityTheFormIsLaidOutAsIfMadeThere) {
    Screen().pixelsPerInch = 120;
    auto form = Make(MainFormAsTestForm());
    auto* input = form->FindComponent<forms::TEdit>(u"NEdit");
    // Changed after the form is made, so that a move which applied the whole description again,
    // texts included, would be noticed.
    input->SetText(u"77");
    // 144 -> 96 -> 168 -> 120: each from the design, so nothing drifts on the way back.
    for (int dpi : {144, 96, 168, 120}) {
        NativeOf(*form).MoveToScreenOf(dpi);
        ExpectLayoutAt(*form, MainFormDesign(), dpi);
    }
    EXPECT_EQ(input->Text(), u"77");  // what the user typed stays
    EXPECT_TRUE(Screen().errors.empty());
}

TEST_F(FormTest, AControlWithoutAFontHeightOfItsOwnFollowsTheFormsOnAMove) {
    // B gives no font height and so starts with the form's -20. The screen is at 96, as is the
    // design, so nothing is scaled yet; the move to 192 doubles both heights to -40, in the
    // portable fonts and in the button's native one.
    auto form = Make("object F: TTestForm\n  PixelsPerInch = 96\n  Font.Height = -20\n  object B: TButton\n  end\nend\n");
    auto* button = form->FindComponent<TControl>(u"B");
    ASSERT_EQ(button->Font().Height, -20);
    NativeOf(*form).MoveToScreenOf(192);
    EXPECT_EQ(form->Font().Height, -40);
    EXPECT_EQ(button->Font().Height, -40);
    EXPECT_EQ(NativeOf(*button).font.Height, -40);
}

TEST_F(FormTest, PropertiesReachTheFormAndEachKindOfControl) {
    // PixelsPerInch equals the screen's 96, so lengths and font heights are expected back exactly
    // as written. The texts outside ASCII check that UTF-8 in a description arrives as the same
    // characters in the controls.
    auto form = Make(R"(object Main: TTestForm
  Caption = "计算"
  BorderStyle = bsDialog
  Position = poDesktopCenter
  ClientWidth = 300
  ClientHeight = 200
  Color = clWindow
  Font.Name = "宋体"
  Font.Height = -20
  PixelsPerInch = 96
  object Input: TEdit
    Text = "12"
    MaxLength = 4
    Font.Style = [fsBold, fsItalic]
    TabOrder = 1
  end
  object Go: TButton
    Caption = "确定"
    OnClick = Count
    TabOrder = 0
  end
  object Output: TMemo
    Lines = ["", "a, b"]
    ReadOnly = true
    ScrollBars = ssVertical
    Font.Color = clWindow
    AccessibleName = "结果"
  end
  object Note: TLabel
    Caption = "x"
    FocusControl = Input
    AutoSize = false
    Left = 1
    Top = 2
    Width = 30
    Height = 40
  end
end
)");
    EXPECT_EQ(form->Name(), u"Main");
    EXPECT_EQ(form->Caption(), u"计算");
    EXPECT_EQ(form->BorderStyle(), forms::TFormBorderStyle::bsDialog);
    EXPECT_EQ(form->Position(), forms::TPosition::poDesktopCenter);
    EXPECT_EQ(NativeOf(*form).borderStyle, forms::TFormBorderStyle::bsDialog);
    EXPECT_EQ(NativeOf(*form).color, TColor::clWindow);

    auto* input = form->FindComponent<forms::TEdit>(u"Input");
    EXPECT_EQ(input->Text(), u"12");
    EXPECT_EQ(NativeOf<headless::Edit>(*input).maxLength, 4);
    // A control starts with the form's font and changes only what its description sets.
    EXPECT_EQ(input->Font().Name, u"宋体");
    EXPECT_EQ(input->Font().Height, -20);
    // The extra parentheses keep the commas inside the braces from being read by the preprocessor
    // as further macro arguments; the std::array comparisons below need them for the same reason.
    EXPECT_EQ(input->Font().Style, (forms::TFontStyles{forms::TFontStyle::fsBold, forms::TFontStyle::fsItalic}));
    EXPECT_EQ(NativeOf(*input).font, input->Font());
    EXPECT_EQ(input->Color(), TColor::clWindow);

    auto* go = form->FindComponent<forms::TButton>(u"Go");
    EXPECT_EQ(go->Caption(), u"确定");
    EXPECT_EQ(go->Color(), TColor::clWindow);  // buttons and labels take the form's colour
    // The click enters at the native button and has to come out at the form's Count handler, with
    // the portable TButton as its sender.
    NativeOf<headless::Button>(*go).Click();
    EXPECT_EQ(form->clicks, 1);
    EXPECT_EQ(form->lastSender, go);

    auto* output = form->FindComponent<forms::TMemo>(u"Output");
    // Each line is written with a break after it, so the empty first line is a lone break. The
    // break at the very end starts no third line, and the count is 2.
    EXPECT_EQ(NativeOf(*output).text, u"\na, b\n");
    EXPECT_EQ(output->Lines().Count(), 2);
    EXPECT_EQ(output->Lines().Get(1), u"a, b");
    EXPECT_TRUE(NativeOf<headless::Memo>(*output).readOnly);
    EXPECT_EQ(NativeOf<headless::Memo>(*output).scrollBars, forms::TScrollStyle::ssVertical);
    EXPECT_EQ(NativeOf(*output).font.Color, TColor::clWindow);
    EXPECT_EQ(output->AccessibleName(), u"结果");
    EXPECT_EQ(NativeOf(*output).accessibleName, u"结果");
    EXPECT_EQ(input->AccessibleName(), u"");

    auto* note = form->FindComponent<forms::TLabel>(u"Note");
    // AutoSize = false keeps the 30 by 40 of the description. Sized to its caption, one character
    // in the form's font of height -20, the label would be 10 by 20.
    EXPECT_EQ((std::array{note->Left(), note->Top(), note->Width(), note->Height()}), (std::array{1, 2, 30, 40}));
    EXPECT_EQ(note->FocusControl(), input);
    // FocusControl names a portable control, but the native label must point to that control's
    // native counterpart.
    EXPECT_EQ(NativeOf<headless::Label>(*note).names, &input->BackendControl());
}

TEST_F(FormTest, MalformedDescriptionsAreRefusedNamingTheLine) {
    // Each row holds a description with one fault, the line the error must name, and a part of its
    // message. Lengths are checked after scaling as well: a Width of 20000 designed at 48 dots per
    // inch becomes 40000 at 96, past 32767, though the number as written would fit.
    const struct {
        const char* description;
        int line;
        const char* saying;
    } cases[] = {
        {"object F: TOther\nend\n", 1, "TOther"},
        {"object F: TTestForm\n  Colour = clWindow\nend\n", 2, "Colour: a TForm has no such property"},
        {"object F: TTestForm\n  object G: TGrid\n  end\nend\n", 2, "unknown control class TGrid (a form holds "},
        {"object F: TTestForm\n  object B: TButton\n    Text = \"x\"\n  end\nend\n", 3, "a TButton has no such property"},
        {"object F: TTestForm\n  object B: TButton\n    OnClick = Missing\n  end\nend\n", 3, "no handler named Missing"},
        {"object F: TTestForm\n  object B: TButton\n    OnClick = \"Count\"\n  end\nend\n", 3, "the name of a handler"},
        {"object F: TTestForm\n  ClientWidth = wide\nend\n", 2, "an integer"},
        {"object F: TTestForm\n  BorderStyle = bsNone\nend\n", 2, "one of bsSizeable, bsDialog"},
        {"object F: TTestForm\n  object M: TMemo\n    ReadOnly = yes\n  end\nend\n", 3, "one of true, false"},
        {"object F: TTestForm\n  object M: TMemo\n    Lines = [\"a\", 2]\n  end\nend\n", 3, "every line must be a string"},
        {"object F: TTestForm\n  Font.Style = [fsBold, fsHeavy]\nend\n", 2, "fsItalic"},
        {"object F: TTestForm\n  Font.Name = \"\"\nend\n", 2, "needs a name"},
        {"object F: TTestForm\n  Font.Height = 0\nend\n", 2, "needs a height"},
        {"object F: TTestForm\n  object B: TButton\n  end\n  object B: TLabel\n  end\nend\n", 4, "second control named B"},
        {"object F: TTestForm\n  object B: TButton\n    object C: TButton\n    end\n  end\nend\n", 3, "cannot hold other objects"},
        {"object F: TTestForm\n  object L: TLabel\n    TabOrder = 0\n  end\nend\n", 3, "no tab order"},
        {"object F: TTestForm\n  object E: TEdit\n    MaxLength = -1\n  end\nend\n", 3, "at least 0"},
        {"object F: TTestForm\n  object L: TLabel\n    FocusControl = Nobody\n  end\nend\n", 3, "FocusControl: the form has no control named Nobody"},
        {"object F: TTestForm\n  object L: TLabel\n    FocusControl = \"E\"\n  end\nend\n", 3, "the name of a control"},
        // Lengths that a screen's coordinates cannot hold, before or after scaling.
        {"object F: TTestForm\n  ClientWidth = 2000000000\nend\n", 2, "ClientWidth: must lie within 0 to 32767"},
        {"object F: TTestForm\n  ClientHeight = -1\nend\n", 2, "ClientHeight: must lie within 0 to 32767"},
        {"object F: TTestForm\n  Font.Height = -2000000000\nend\n", 2, "Font.Height: must lie within"},
        {"object F: TTestForm\n  object B: TButton\n    Left = -2147483648\n  end\nend\n", 3, "Left: must lie within -32768 to 32767"},
        {"object F: TTestForm\n  PixelsPerInch = 48\n  object B: TButton\n    Width = 20000\n  end\nend\n", 4, "Width: must lie within 0 to 32767"},
        {"object F: TTestForm\n  PixelsPerInch = 0\nend\n", 2, "PixelsPerInch: must be at least 1"},
        {"object F: TTestForm\n  PixelsPerInch = -96\nend\n", 2, "PixelsPerInch: must be at least 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const auto error = Refusal(c.description);
        EXPECT_EQ(error.Line(), c.line);
        EXPECT_NE(std::string(error.what()).find(c.saying), std::string::npos) << error.what();
    }
    // An unknown class is refused naming every class a description may make.
    const std::string unknown = Refusal("object F: TTestForm\n  object G: TGrid\n  end\nend\n").what();
    // With an empty list the loop below would check nothing and still pass.
    EXPECT_FALSE(forms::ControlClasses().empty());
    for (const forms::TClassInfo* info : forms::ControlClasses())
        EXPECT_NE(unknown.find(info->name), std::string::npos) << unknown;

    // The refusals above left their last description stored under TTestForm. It has to go, and the
    // form is then constructed directly, since Make would store one again.
    Screen().descriptions.clear();
    try {
        TTestForm form;
        ADD_FAILURE() << "made a form without a description";
    } catch (const forms::FormDescriptionError& e) {
        // There is no text whose line could be named, so the line is 0 and the message carries no
        // line number.
        EXPECT_EQ(e.Line(), 0);
        EXPECT_STREQ(e.what(), "form description: the program holds no form description named TTestForm");
    }
}

TEST_F(FormTest, LengthsAtTheEdgeOfTheScreensCoordinatesAreKept) {
    // The outermost values the range allows, which must be accepted and kept unchanged; the screen
    // is at 96, and no scaling is expected.
    auto form = Make("object F: TTestForm\n  ClientWidth = 32767\n  object B: TButton\n    Left = -32768\n"
                     "    Top = 32767\n  end\nend\n");
    EXPECT_EQ(form->ClientWidth(), 32767);
    auto* button = form->FindComponent<forms::TButton>(u"B");
    EXPECT_EQ(button->Left(), -32768);
    EXPECT_EQ(button->Top(), 32767);
}

// The controls stand in the text as Third, First, Second, while their TabOrder values are 2, 0, 1.
// An order taken from the text would therefore differ from the expected one. The label has no
// place in the tab order and must not appear in the list.
constexpr char kThreeFocusable[] = R"(object F: TTestForm
  object Caption: TLabel
    Caption = "abc"
  end
  object Third: TButton
    TabOrder = 2
  end
  object First: TEdit
    Text = "1"
    TabOrder = 0
  end
  object Second: TMemo
    TabOrder = 1
  end
end
)";

TEST_F(FormTest, TabAndShiftTabGoRoundTheTabOrder) {
    auto form = Make(kThreeFocusable);
    auto* first = form->FindComponent<TControl>(u"First");
    auto* second = form->FindComponent<TControl>(u"Second");
    auto* third = form->FindComponent<TControl>(u"Third");
    EXPECT_EQ(form->TabOrderList(), (std::vector<TControl*>{first, second, third}));
    // Platforms with a focus chain of their own are told the order.
    EXPECT_EQ(NativeOf(*form).tabOrder, (std::vector<forms::backend::Control*>{&first->BackendControl(), &second->BackendControl(), &third->BackendControl()}));

    headless::Window& window = NativeOf(*form);
    window.Activate();  // nothing had the focus: the first in tab order gets it
    EXPECT_TRUE(first->Focused());
    EXPECT_TRUE(NativeOf<headless::Edit>(*first).allSelected);
    // True is Tab, going forward. From first the focus passes to second and third, then wraps
    // round to first.
    for (TControl* expected : {second, third, first}) {
        window.PressTab(true);
        EXPECT_EQ(form->ActiveControl(), expected);
    }
    // False is Shift+Tab, going backward, so the first step from first wraps to third. The extra
    // step at the end leaves the focus on third, so that an activation which wrongly went back to
    // the first control would show below.
    for (TControl* expected : {third, second, first, third}) {
        window.PressTab(false);
        EXPECT_EQ(form->ActiveControl(), expected);
    }
    // Activated again, the focus stays where it was.
    window.Activate();
    EXPECT_TRUE(third->Focused());
}

TEST_F(FormTest, ALabelSizesItselfToItsCaptionInItsFont) {
    // The 100 by 100 given here must give way to the measured size: four characters at 5 each make
    // 20, and the height is 10.
    auto form = Make("object F: TTestForm\n  object L: TLabel\n    Left = 5\n    Top = 6\n    Width = 100\n"
                     "    Height = 100\n    Caption = \"abcd\"\n    Font.Height = -10\n  end\nend\n");
    auto* label = form->FindComponent<forms::TLabel>(u"L");
    // The tests' backend measures |height| / 2 per character and |height| high.
    EXPECT_EQ((std::array{label->Left(), label->Top(), label->Width(), label->Height()}), (std::array{5, 6, 20, 10}));

    // Six characters at 5 each make 30. The font of height -20 then gives 10 a character, hence 60
    // by 20.
    label->SetCaption(u"abcdef");
    EXPECT_EQ(label->Width(), 30);
    label->SetFont({.Name = u"Tahoma", .Height = -20, .Color = TColor::clWindowText, .Style = {}});
    EXPECT_EQ((std::array{label->Width(), label->Height()}), (std::array{60, 20}));
    // With AutoSize on, SetBounds moves the label but the size asked for does not hold.
    label->SetBounds(7, 8, 1, 1);
    EXPECT_EQ((std::array{label->Left(), label->Top(), label->Width(), label->Height()}), (std::array{7, 8, 60, 20}));

    // From here the size belongs to the caller: 1 by 1 stays, even when a longer caption is set.
    label->SetAutoSize(false);
    label->SetBounds(7, 8, 1, 1);
    label->SetCaption(u"a much longer caption");
    EXPECT_EQ((std::array{label->Width(), label->Height()}), (std::array{1, 1}));
}

// The lines are what the memo shows: what they wrote, and also what the user typed into it while
// it was editable, whether or not it is read-only again since.
TEST_F(FormTest, AMemosLinesAreItsTextAfterTheUserEditsIt) {
    auto form = Make("object F: TTestForm\n  object M: TMemo\n    ReadOnly = true\n  end\nend\n");
    auto* memo = form->FindComponent<forms::TMemo>(u"M");
    auto& native = NativeOf<headless::Memo>(*memo);
    // Reads the lines afresh through Count and Get on each call, so each comparison sees the memo
    // as it is at that moment.
    const auto lines = [&] {
        std::vector<forms::String> all;
        for (int i = 0; i < memo->Lines().Count(); ++i) all.push_back(memo->Lines().Get(i));
        return all;
    };
    memo->Lines().Clear();
    // ReadOnly stops the user, not the program: lines are added here while the memo is read-only.
    // The spaces must survive, as a line is kept untrimmed.
    memo->Lines().Add(u"  ");
    memo->Lines().Add(u"3.14");
    EXPECT_EQ(native.text, u"  \n3.14\n");
    EXPECT_EQ(lines(), (std::vector<forms::String>{u"  ", u"3.14"}));
    EXPECT_THROW(memo->Lines().Get(2), std::out_of_range);

    memo->SetReadOnly(false);
    // Writing to the native text goes past Lines, as typing does. A copy of the lines kept on the
    // portable side would be out of date from here on.
    native.text = u"  \n3.1415";  // typed by the user: the last line without its break
    EXPECT_EQ(lines(), (std::vector<forms::String>{u"  ", u"3.1415"}));
    memo->SetReadOnly(true);
    EXPECT_EQ(lines(), (std::vector<forms::String>{u"  ", u"3.1415"}));
    // The text ends without a break, so one has to be put in before the new line; otherwise the
    // two would run together as 3.14159.
    memo->Lines().Add(u"9");
    EXPECT_EQ(native.text, u"  \n3.1415\n9\n");
    EXPECT_EQ(lines(), (std::vector<forms::String>{u"  ", u"3.1415", u"9"}));
}

constexpr char kFailingForm[] = R"(object F: TTestForm
  object Standard: TButton
    OnClick = FailStandard
  end
  object Other: TButton
    OnClick = FailOther
  end
  object Counter: TButton
    OnClick = Count
  end
end
)";

TEST_F(FormTest, AFailureInAHandlerIsShownAndTheProgramGoesOn) {
    auto form = Make(kFailingForm);
    // Finds the control by name and clicks its native button, so that a failure in the handler
    // takes the same way out as one caused by a user's click.
    auto click = [&](const char16_t* name) { NativeOf<headless::Button>(*form->FindComponent<TControl>(name)).Click(); };

    // The exception's own message is shown, its bytes read as UTF-8; the title beside it is the
    // application's, not the form's.
    click(u"Standard");
    click(u"Other");  // not a standard exception: shown all the same
    click(u"Counter");
    // Asserted rather than expected, because the lines below index both entries.
    ASSERT_EQ(Screen().errors.size(), 2u);
    EXPECT_EQ(Screen().errors[0], (std::pair<rtl::String, rtl::String>(u"tests", u"计算失败: out of paper")));
    EXPECT_EQ(Screen().errors[1].first, u"tests");
    EXPECT_EQ(Screen().errors[1].second, u"The program met a failure of an unknown kind.");
    // The third click came after two failures and still reached its handler.
    EXPECT_EQ(form->clicks, 1);
}

TEST_F(FormTest, TheCloseBoxHidesTheForm) {
    auto form = Make("object F: TTestForm\nend\n");
    form->Show();
    // Without this, a form that was never shown would pass the check after the close.
    ASSERT_TRUE(form->Visible());
    // Quits are counted over the whole process, so the comparison is with the count just before
    // the close. The form was made without Application->CreateForm and so did not become the main
    // form.
    const int quits = Screen().quitCalls;
    NativeOf(*form).PressCloseBox();
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(Screen().quitCalls, quits);  // not the main form: the program goes on
}

TEST_F(FormTest, AFormIsMadeFromDescriptionTextGivenInCode) {
    // Makes sure that the text passed below is the one source the form can be made from.
    ASSERT_EQ(Screen().descriptions.count(u"TTextForm"), 0u);
    // Declared before the form because the handler holds a reference to it, and locals are
    // destroyed in reverse order.
    int clicks = 0;
    TTextForm form("object F: TTextForm\n  Caption = \"from code\"\n  object B: TButton\n    Caption = \"Go\"\n"
                   "    OnClick = Go\n  end\nend\n",
                   {{u"Go", [&clicks](TObject*) { ++clicks; }}});
    EXPECT_EQ(form.Caption(), u"from code");
    auto* button = form.FindComponent<forms::TButton>(u"B");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Caption(), u"Go");
    NativeOf<headless::Clickable>(*button).Click();
    EXPECT_EQ(clicks, 1) << "the event is bound to the handler given with the text";

    try {
        TTextForm broken("object F: TTextForm\n  object B: TButton\n    Colour = clRed\n  end\nend\n");
        ADD_FAILURE() << "made a form of malformed text";
    } catch (const forms::FormDescriptionError& e) {
        EXPECT_EQ(e.Line(), 3);
    }
}

}  // namespace
