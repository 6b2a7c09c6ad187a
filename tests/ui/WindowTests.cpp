// The main window, made in this process from the description compiled into this test program,
// and driven with real messages; what it shows is read back from the live native windows.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include "forms/Application.h"
#include "forms/FormDescription.h"
#include "forms/win32/Native.h"
#include "tests/calc/MachinPi.h"
#include "tests/ui/Probe.h"
#include "tests/ui/forms/FailingForm.h"
#include "tests/ui/forms/MalformedCases.h"
#include "ui/CalcPIForm.h"

namespace {

using forms::Application;

// Both overloads dereference their argument, so the control or form must already exist. They let
// the tests pass the form's pointer fields straight in.
HWND HandleOf(const forms::TControl* control) { return forms::win32::HandleOf(*control); }
HWND HandleOf(const forms::TForm* form) { return forms::win32::HandleOf(*form); }

// Handles what is waiting in this thread's queue and returns. The tests call it wherever the
// outcome depends on posted messages, because no message loop runs between their steps.
void Pump() { Application->ProcessMessages(); }

// Each character goes straight to the window procedure as WM_CHAR, so its effect is complete on
// return and no Pump is needed. No key-down is sent, so this cannot exercise Tab, Enter or Escape
// handling; PostKey is for those.
void Type(HWND window, const std::wstring& characters) {
    for (wchar_t c : characters) SendMessageW(window, WM_CHAR, c, 1);
}

// The key is posted rather than sent, so that it passes through the application's message loop,
// where navigation keys can be handled before the control sees them. In the key-up, bit 30 says
// the key was down before and bit 31 that it is being released.
void PostKey(HWND window, WPARAM key) {
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    Pump();
}

// The assertion leaves only this helper when it fails: the calling test is marked failed but goes
// on with the old clipboard.
void PutOnClipboard(HWND owner, const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // The terminating zero is part of CF_UNICODETEXT, hence the extra character: five characters
    // take 6 * 2 = 12 bytes.
    size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // From here the system owns the memory, so it must not be freed here. The clipboard needs a
    // movable block, which is why GlobalAlloc is used.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// "  " then pi to `decimals` places, as the memo's text: each line ended by CR LF.
std::wstring MemoWithPi(int decimals) {
    // Fewer than three places still give two decimals: 1 and 2 both make "3.14", while 3 makes
    // "3.141".
    std::string pi = MachinPi(decimals < 3 ? 2 : decimals);  // "3" and the decimals
    // The digits come without a decimal point, so the leading "3" is skipped and written again
    // with the point after it. For 5 the result is two spaces, CR LF, "3.14159", CR LF.
    return L"  \r\n" + std::wstring(1, L'3') + L"." + std::wstring(pi.begin() + 1, pi.end()) + L"\r\n";
}

const std::wstring kBlankMemo = L"\r\n";  // one empty line

// Every test gets a newly made and shown form, so no input, result or focus carries over from one
// test to the next. Keyboard state and clipboard belong to the thread and the system and do carry
// over.
class CalcPIWindowTest : public testing::Test {
protected:
    void SetUp() override {
        form_ = std::make_unique<TCalcPIForm>(nullptr);
        form_->Show();
        Pump();
    }

    HWND Window() const { return HandleOf(form_.get()); }
    HWND Edit() const { return HandleOf(form_->NEdit); }
    HWND Memo() const { return HandleOf(form_->PiOutMemo); }
    HWND Calculate() const { return HandleOf(form_->Button1); }
    HWND Exit() const { return HandleOf(form_->Button2); }

    // Replaces the input as a user would: select all, delete, type.
    void Enter(const std::wstring& input) {
        // Going through WM_CHAR keeps the field's length limit in force, which WM_SETTEXT would
        // bypass. The backspace removes the selection even when the new input is empty; without
        // it, entering "" would leave the old text standing.
        SendMessageW(Edit(), EM_SETSEL, 0, -1);
        SendMessageW(Edit(), WM_CHAR, VK_BACK, 1);
        Type(Edit(), input);
    }

    void Press(HWND button) {
        // BM_CLICK returns after the click's handler has run; the Pump then deals with whatever
        // the handler left in the queue.
        SendMessageW(button, BM_CLICK, 0, 0);
        Pump();
    }

    std::unique_ptr<TCalcPIForm> form_;
};

TEST_F(CalcPIWindowTest, OpensWithOneInTheInputAnEmptyMemoAndTheInputFocused) {
    EXPECT_EQ(probe::Text(Edit()), L"1");
    EXPECT_EQ(probe::Text(Memo()), kBlankMemo);
    // A blank memo is one empty line, not zero lines, which is why its text reads back as a lone
    // CR LF.
    EXPECT_EQ(form_->PiOutMemo->Lines().Count(), 1);
    EXPECT_EQ(form_->PiOutMemo->Lines().Get(0), u"");
    EXPECT_EQ(GetFocus(), Edit());
    EXPECT_TRUE(IsWindowVisible(Window()));
}

TEST_F(CalcPIWindowTest, InputsThroughTheWindow) {
    // All rows run on the same form, so their order matters: each refused input expects the 31
    // places left by "0x1F" just before them. The prefixes $, x and 0x mean hexadecimal, so "$10"
    // gives 16 places and "0x1F" gives 31. Leading spaces are accepted, a trailing one is not. The
    // final "100" shows that refusals do not stop later calculations.
    const struct {
        const wchar_t* input;
        std::wstring memo;  // what the memo holds afterwards
    } steps[] = {
        {L"12", MemoWithPi(12)},
        {L"12", MemoWithPi(12)},  // again: still two lines, not four
        {L"1", MemoWithPi(2)},    // 1 and 2 both show 3.14
        {L"2", MemoWithPi(2)},
        {L"3", MemoWithPi(3)},
        {L"+7", MemoWithPi(7)},
        {L"  7", MemoWithPi(7)},
        {L"$10", MemoWithPi(16)},
        {L"x10", MemoWithPi(16)},
        {L"0x1F", MemoWithPi(31)},
        // Refused: the earlier result stays.
        {L"0", MemoWithPi(31)},
        {L"-5", MemoWithPi(31)},
        {L"abc", MemoWithPi(31)},
        {L"", MemoWithPi(31)},
        {L"7 ", MemoWithPi(31)},
        {L"$", MemoWithPi(31)},
        {L"1e3", MemoWithPi(31)},
        {L"100", MemoWithPi(100)},
    };
    for (const auto& step : steps) {
        Enter(step.input);
        // Checked before the click, so that a character lost in typing ends the test here instead
        // of looking like a wrong calculation.
        ASSERT_EQ(probe::Text(Edit()), step.input);
        Press(Calculate());
        EXPECT_EQ(probe::Text(Memo()), step.memo) << "input \"" << probe::Utf8(step.input) << '"';
        EXPECT_EQ(probe::Text(Edit()), step.input) << "the input stays as typed";
    }
}

TEST_F(CalcPIWindowTest, RefusedInputOnOpeningLeavesTheMemoBlank) {
    // No calculation has succeeded on this form yet, so a refusal has no earlier result to keep
    // and the memo must stay as it opened.
    for (const wchar_t* input : {L"0", L"abc", L"", L"999 "}) {
        Enter(input);
        Press(Calculate());
        EXPECT_EQ(probe::Text(Memo()), kBlankMemo) << probe::Utf8(input);
    }
}

TEST_F(CalcPIWindowTest, NoFifthCharacterCanBeTypedOrPasted) {
    EXPECT_EQ(SendMessageW(Edit(), EM_GETLIMITTEXT, 0, 0), 4);

    Enter(L"12345");
    EXPECT_EQ(probe::Text(Edit()), L"1234");

    // A paste that is too long is cut to fit, not rejected: over a full selection, four of the
    // five characters go in.
    PutOnClipboard(Window(), L"98765");
    SendMessageW(Edit(), EM_SETSEL, 0, -1);
    SendMessageW(Edit(), WM_PASTE, 0, 0);
    EXPECT_EQ(probe::Text(Edit()), L"9876");

    Enter(L"12");
    // With the caret after "12" there is room for two more characters, so the same clipboard text
    // contributes only "98".
    SendMessageW(Edit(), EM_SETSEL, 2, 2);
    SendMessageW(Edit(), WM_PASTE, 0, 0);
    EXPECT_EQ(probe::Text(Edit()), L"1298");
}

TEST_F(CalcPIWindowTest, TheMemoCannotBeEdited) {
    Enter(L"5");
    Press(Calculate());
    const std::wstring shown = probe::Text(Memo());
    ASSERT_EQ(shown, MemoWithPi(5));

    EXPECT_TRUE(probe::Style(Memo()) & ES_READONLY);
    PutOnClipboard(Window(), L"pasted");
    // With everything selected, any edit the memo let through would replace or remove the whole
    // text, so even one slipping past shows in the final comparison.
    SendMessageW(Memo(), EM_SETSEL, 0, -1);
    Type(Memo(), L"typed\b");
    SendMessageW(Memo(), WM_PASTE, 0, 0);
    SendMessageW(Memo(), WM_CUT, 0, 0);
    SendMessageW(Memo(), WM_CLEAR, 0, 0);
    PostKey(Memo(), VK_DELETE);
    EXPECT_EQ(probe::Text(Memo()), shown);
}

TEST_F(CalcPIWindowTest, EnterStartsNothingAndEscapeDoesNotClose) {
    Enter(L"5");
    SetFocus(Edit());
    // In a window with a default button, Enter in the input would press it and fill the memo.
    PostKey(Edit(), VK_RETURN);
    EXPECT_EQ(probe::Text(Memo()), kBlankMemo);
    PostKey(Edit(), VK_ESCAPE);
    EXPECT_TRUE(IsWindowVisible(Window()));
    EXPECT_EQ(probe::Text(Edit()), L"5");

    for (HWND button : {Calculate(), Exit()}) {
        // The button kind is a number in the low style bits, not a flag, so it is masked out and
        // compared whole.
        EXPECT_EQ(probe::Style(button) & BS_TYPEMASK, BS_PUSHBUTTON) << "no default button";
        EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
    }
}

TEST_F(CalcPIWindowTest, TabVisitsTheControlsInTabOrder) {
    ASSERT_EQ(GetFocus(), Edit());
    // Four steps from the input lead back to it, so the wrap-around at the end is covered as well.
    for (HWND expected : {Calculate(), Exit(), Memo(), Edit()}) {
        PostKey(GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), expected);
    }

    // With Shift held, backwards.
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    // The high bit marks a key as held down in this thread's keyboard state, which is where key
    // handling looks for Shift.
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    for (HWND expected : {Memo(), Exit(), Calculate(), Edit()}) {
        PostKey(GetFocus(), VK_TAB);
        EXPECT_EQ(GetFocus(), expected);
    }
    // Later tests run on the same thread, so a Shift left down would reverse their Tab order. The
    // loop above uses EXPECT rather than ASSERT, so a mismatch there does not skip this reset.
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
}

TEST_F(CalcPIWindowTest, FocusComesBackToTheControlThatHadIt) {
    // The exit button is used because the input has the focus on opening: a form that merely
    // focused its first control again would fail here.
    SetFocus(Exit());
    SendMessageW(Window(), WM_ACTIVATE, WA_INACTIVE, 0);
    // Takes the focus away altogether, so that only the form's own handling of the activation
    // below can bring it back.
    SetFocus(nullptr);
    SendMessageW(Window(), WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), Exit());
}

TEST_F(CalcPIWindowTest, ExitHidesTheWindow) {
    // Outside Run this form is not the application's main form: closing only hides it.
    // That the program then ends with exit code 0 is the program tests' part.
    Press(Exit());
    EXPECT_FALSE(IsWindowVisible(Window()));
}

TEST_F(CalcPIWindowTest, ThePlacesOf9999AreTheSecondLineAndWrap) {
    Enter(L"9999");
    Press(Calculate());
    const auto lines = probe::Lines(probe::Text(Memo()));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], L"  ");
    // "3", the point and 9999 decimals make 10001 characters.
    EXPECT_EQ(lines[1].size(), 10001u);
    // Skips the first line of the expected text: two spaces and CR LF are four characters.
    EXPECT_EQ(lines[1] + L"\r\n", MemoWithPi(9999).substr(4));

    // One long line shown over many rows, scrolled vertically only.
    EXPECT_GT(SendMessageW(Memo(), EM_GETLINECOUNT, 0, 0), 100);
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof vertical;
    vertical.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(Memo(), SB_VERT, &vertical));
    // The scroll range exceeds one page, so part of the text lies out of view and can be scrolled
    // to.
    EXPECT_GT(vertical.nMax - vertical.nMin + 1, static_cast<int>(vertical.nPage));
    EXPECT_FALSE(probe::Style(Memo()) & WS_HSCROLL);
    EXPECT_TRUE(probe::Style(Memo()) & WS_VSCROLL);
    // Either this style or a horizontal scroll bar would turn word wrap off in a multiline edit
    // control.
    EXPECT_FALSE(probe::Style(Memo()) & ES_AUTOHSCROLL);
}

TEST_F(CalcPIWindowTest, CaptionsAreExactlyAsDesigned) {
    EXPECT_EQ(probe::Text(Window()), L"Valdrix");
    EXPECT_EQ(probe::Text(HandleOf(form_->InputLabel)), L"小数位数 = ");
    EXPECT_EQ(probe::Text(HandleOf(form_->Label1)), L"（≤ 9999）");
    EXPECT_EQ(probe::Text(Calculate()), L"确定");
    EXPECT_EQ(probe::Text(Exit()), L"退出");
}

TEST_F(CalcPIWindowTest, FrameIsAFixedDialogFrameWithTheCloseBoxAlone) {
    const auto style = probe::Style(Window());
    // WS_CAPTION is made of two bits, so a plain test for non-zero would pass with only one of
    // them set.
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(probe::ExStyle(Window()) & WS_EX_DLGMODALFRAME);

    // FALSE returns the menu as the window now has it; TRUE would reset it to the default and undo
    // the removals being checked. GetMenuState answers -1 for a command that is not in the menu.
    HMENU menu = GetSystemMenu(Window(), FALSE);
    ASSERT_NE(menu, nullptr);
    for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
        EXPECT_EQ(GetMenuState(menu, command, MF_BYCOMMAND), static_cast<UINT>(-1)) << "command " << command;
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_NE(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

TEST_F(CalcPIWindowTest, LayoutAtTheScreensDensity) {
    // The test's Wine prefix sets the density (scripts/wine-run.sh): make sure it took.
    if (const char* dpi = std::getenv("CALCPI_DPI")) {
        ASSERT_EQ(probe::ScreenDpi(), std::atoi(dpi));
    }
    RECT client{};
    GetClientRect(Window(), &client);
    // A client rectangle starts at 0,0, so right and bottom are its width and height. At 96 dpi
    // they must be 640 and 518 (647 * 96 / 120 = 517.6, rounded).
    EXPECT_EQ(client.right, probe::Scaled(800));
    EXPECT_EQ(client.bottom, probe::Scaled(647));

    const struct {
        HWND window;
        const char* name;
        int left, top, width, height;
    } controls[] = {
        {Edit(), "NEdit", 194, 33, 111, 30},
        {Calculate(), "Button1", 513, 26, 98, 43},
        {Exit(), "Button2", 656, 26, 99, 43},
        {Memo(), "PiOutMemo", 42, 94, 713, 525},
    };
    for (const auto& c : controls) {
        RECT r = probe::BoundsInParent(c.window);
        EXPECT_EQ(r.left, probe::Scaled(c.left)) << c.name;
        EXPECT_EQ(r.top, probe::Scaled(c.top)) << c.name;
        // Widths are scaled on their own, not as the difference of scaled edges. At 96 dpi Button1
        // has left 410 (410.4) and width 78 (78.4), so it ends at 488, though its design edge 611
        // would scale to 489.
        EXPECT_EQ(r.right - r.left, probe::Scaled(c.width)) << c.name;
        EXPECT_EQ(r.bottom - r.top, probe::Scaled(c.height)) << c.name;
    }
}

// The labels keep their place and take the size of their caption in their font.
TEST_F(CalcPIWindowTest, LabelsSizeThemselvesToTheirCaptions) {
    const struct {
        HWND window;
        const wchar_t* face;
        int left, top, fontHeight;
    } labels[] = {
        {HandleOf(form_->InputLabel), L"宋体", 42, 34, -27},
        {HandleOf(form_->Label1), L"Tahoma", 330, 34, -22},
    };
    for (const auto& l : labels) {
        RECT r = probe::BoundsInParent(l.window);
        EXPECT_EQ(r.left, probe::Scaled(l.left));
        EXPECT_EQ(r.top, probe::Scaled(l.top));

        // The expected size is measured independently, with a font made here from the design's
        // face and scaled height. A negative height asks for a character height without internal
        // leading, as in the design.
        HFONT font = CreateFontW(probe::Scaled(l.fontHeight), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, l.face);
        HDC dc = GetDC(l.window);
        HGDIOBJ old = SelectObject(dc, font);
        const std::wstring caption = probe::Text(l.window);
        SIZE extent{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
        // The font must be out of the device context before DeleteObject, since a font still
        // selected cannot be deleted.
        SelectObject(dc, old);
        ReleaseDC(l.window, dc);
        DeleteObject(font);
        EXPECT_EQ(r.right - r.left, extent.cx) << probe::Utf8(caption);
        EXPECT_EQ(r.bottom - r.top, extent.cy) << probe::Utf8(caption);
    }
}

TEST_F(CalcPIWindowTest, FontsFacesAndHeights) {
    const struct {
        HWND window;
        const wchar_t* face;
        int height;
    } fonts[] = {
        {HandleOf(form_->InputLabel), L"宋体", -27}, {HandleOf(form_->Label1), L"Tahoma", -22},
        {Edit(), L"宋体", -22},                      {Calculate(), L"宋体", -23},
        {Exit(), L"宋体", -23},                      {Memo(), L"Tahoma", -22},
    };
    for (const auto& f : fonts) {
        SCOPED_TRACE(probe::Utf8(probe::Text(f.window)).substr(0, 20));
        // The font belongs to the control, so unlike the one made in the label test it is not
        // deleted here. A null answer would mean the control draws in the system font.
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(f.window, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW logical{};
        ASSERT_EQ(GetObjectW(font, sizeof logical, &logical), static_cast<int>(sizeof logical));
        EXPECT_EQ(std::wstring(logical.lfFaceName), f.face);
        EXPECT_EQ(logical.lfHeight, probe::Scaled(f.height));
        EXPECT_EQ(logical.lfWeight, FW_NORMAL);
        EXPECT_FALSE(logical.lfItalic || logical.lfUnderline || logical.lfStrikeOut);

        // The font the system realises for the Song face has a glyph for every character of
        // the caption. (Tahoma has none for the full-width brackets: font linking draws those.)
        HDC dc = GetDC(f.window);
        HGDIOBJ old = SelectObject(dc, font);
        const std::wstring caption = probe::Text(f.window);
        std::vector<WORD> glyphs(caption.size());
        // The flag makes a missing character come back as 0xFFFF; without it the face's default
        // glyph would be returned and the gap would go unnoticed.
        GetGlyphIndicesW(dc, caption.c_str(), static_cast<int>(caption.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
        wchar_t realised[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, realised);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(f.window, dc);
        for (size_t i = 0; i < caption.size(); ++i) {
            // Control characters, such as the CR LF in the blank memo, have no glyph to look for
            // and are passed over.
            if (f.face == std::wstring(L"宋体") && caption[i] >= L' ') {
                EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for U+" << std::hex << static_cast<int>(caption[i])
                                             << " in " << probe::Utf8(realised);
            }
        }
        // Cell height less internal leading is the character height that a negative font height
        // asks for: at 96 dpi, -22 scales to -18 and the realised font must measure 18.
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, -probe::Scaled(f.height)) << probe::Utf8(realised);
        // Tahoma has to be realised as itself. The Song face may be replaced by another, as long
        // as that one passes the glyph check above.
        if (std::wstring(f.face) == L"Tahoma") {
            EXPECT_EQ(std::wstring(realised), L"Tahoma");
        }
    }
}

TEST_F(CalcPIWindowTest, ColoursFollowTheSystemScheme) {
    // Forces any pending paint now, so that the pixel read below is one the window has drawn. The
    // point 4,4 lies clear of the controls, which start at 42 across and 26 down in the design.
    UpdateWindow(Window());
    HDC dc = GetDC(Window());
    COLORREF face = GetPixel(dc, 4, 4);
    ReleaseDC(Window(), dc);
    EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
}

TEST_F(CalcPIWindowTest, CentredOnTheDesktop) {
    RECT frame{};
    GetWindowRect(Window(), &frame);
    const int desktopWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int desktopHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // The virtual screen covers all monitors and its origin may be negative, so the origin is
    // taken off first. The tolerance of 1 allows for halving an odd difference.
    EXPECT_NEAR(frame.left - GetSystemMetrics(SM_XVIRTUALSCREEN), (desktopWidth - (frame.right - frame.left)) / 2, 1);
    EXPECT_NEAR(frame.top - GetSystemMetrics(SM_YVIRTUALSCREEN), (desktopHeight - (frame.bottom - frame.top)) / 2, 1);
}

// Closes the first message box that shows up on `thread`, and keeps its text.
class MessageBoxCloser {
public:
    // A message box blocks the thread that shows it, so the search runs on a thread of its own: up
    // to 300 looks, 50 ms apart, about 15 seconds. If no box appears it gives up and the text
    // stays empty.
    explicit MessageBoxCloser(DWORD thread)
        : worker_([this, thread] {
              for (int tries = 0; tries < 300 && !found_; ++tries) {
                  EnumThreadWindows(thread, &MessageBoxCloser::Visit, reinterpret_cast<LPARAM>(this));
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    ~MessageBoxCloser() {
        // Destroying a thread that is still joinable ends the program, so a test that leaves early
        // without calling Wait is joined here.
        if (worker_.joinable()) worker_.join();
    }
    std::wstring Wait() {
        // The worker writes the text and the caller reads it only after this join, so the string
        // needs no lock. Call it once: a second join would throw.
        worker_.join();
        worker_ = std::thread();
        return text_;
    }

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM self) {
        auto* closer = reinterpret_cast<MessageBoxCloser*>(self);
        wchar_t windowClass[16] = {};
        GetClassNameW(window, windowClass, 16);
        // #32770 is the window class of system dialogs. TRUE carries on to the thread's next
        // window; a dialog not yet visible is met again on the next look.
        if (std::wstring(windowClass) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        closer->text_ = probe::Text(GetDlgItem(window, 0xFFFF));  // the message box's text
        closer->found_ = true;
        // Posted, so the box's own message loop takes it as a press of OK. The text is read
        // beforehand, because the box may be gone right after.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return FALSE;
    }

    std::atomic<bool> found_ = false;
    std::wstring text_;
    // Declared last on purpose: members are initialised in this order, and the worker uses the
    // flag and the text as soon as it starts.
    std::thread worker_;
};

TEST(FailureInEventHandlerTest, IsShownAndTheProgramGoesOn) {
    TFailingForm form(nullptr);
    form.Show();
    Pump();
    HWND fail = probe::ChildWithText(HandleOf(&form), L"fail");
    HWND count = probe::ChildWithText(HandleOf(&form), L"count");
    ASSERT_TRUE(fail && count);

    std::wstring shown;
    {
        // Must be running before the click, which does not return while the box is open. It is
        // given this thread's id because the box appears on the thread that runs the handler.
        MessageBoxCloser closer(GetCurrentThreadId());
        SendMessageW(fail, BM_CLICK, 0, 0);  // returns once the message box has been closed
        shown = closer.Wait();
    }
    EXPECT_EQ(shown, L"计算失败: out of paper");
    EXPECT_TRUE(IsWindowVisible(HandleOf(&form)));
    // A second button still reaches its handler, which shows that events are dispatched normally
    // after the failure.
    SendMessageW(count, BM_CLICK, 0, 0);
    EXPECT_EQ(form.clicks, 1);
}

// Forms whose descriptions (in TestForms.rc) are malformed.
class TBrokenForm : public forms::TForm {
public:
    // The only handler offered is Button1Click, and it does nothing: the forms are meant to fail
    // while being made, not to be used.
    TBrokenForm(const char16_t* className)
        : TForm(nullptr, className, {{u"Button1Click", [](forms::TObject*) {}}}) {}
};

TEST(MalformedDescriptionTest, FailsWithTheLineAtFault) {
    for (const auto& c : kMalformedFormCases) {
        SCOPED_TRACE(rtl::ToUtf8(c.className));
        try {
            // The constructor is expected to throw; reaching the next line means a malformed
            // description was accepted.
            TBrokenForm form(c.className);
            ADD_FAILURE() << "made";
        } catch (const forms::FormDescriptionError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.saying), std::string::npos) << e.what();
        }
    }
    // Nothing of the broken forms is left behind.
    EXPECT_EQ(FindWindowW(L"forms.TForm", L"x"), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Comes before the tests because they make forms and pump messages through Application.
    Application->Initialize();
    return RUN_ALL_TESTS();
}
