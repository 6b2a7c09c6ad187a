// What only the Win32 backend's window has, read back through Win32: its window styles and
// system menu, the edit control styles of its memo and what it keeps when made anew, and the
// fonts the system realises for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "forms/Memo.h"
#include "forms/backend/Backend.h"
#include "forms/win32/NativeOf.h"
#include "forms/win32/Shared.h"
#include "tests/win32/Accessible.h"
#include "tests/win32/Probe.h"
#include "tests/window/WindowTest.h"

namespace {

using forms::win32::NativeOf;

TEST_F(CalcPIWindowTest, FrameIsAFixedDialogFrameWithTheCloseBoxAlone) {
    ASSERT_EQ(design::Identifier(Designed().Form(), "BorderStyle"), u"bsDialog");
    HWND window = NativeOf(*form_);
    const auto style = probe::Style(window);
    EXPECT_TRUE((style & WS_CAPTION) == WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_TRUE(probe::ExStyle(window) & WS_EX_DLGMODALFRAME);

    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE})
        EXPECT_EQ(GetMenuState(menu, command, MF_BYCOMMAND), static_cast<UINT>(-1)) << "command " << command;
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(-1));
    EXPECT_NE(GetMenuState(menu, SC_MOVE, MF_BYCOMMAND), static_cast<UINT>(-1));
}

// The memo is a read-only multi-line edit that wraps its lines (no horizontal scrolling) and
// scrolls vertically; WM_CLEAR, which no key of the shared tests sends, changes nothing either.
TEST_F(CalcPIWindowTest, TheMemoIsAWrappingReadOnlyEdit) {
    ASSERT_EQ(design::Identifier(Designed().Control("PiOutMemo"), "ScrollBars"), u"ssVertical");
    HWND memo = NativeOf(*form_->PiOutMemo);
    const auto style = probe::Style(memo);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_READONLY);
    EXPECT_FALSE(style & ES_AUTOHSCROLL);
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL);

    Enter(u"5");
    Calculate();
    const std::wstring shown = probe::Text(memo);
    ASSERT_EQ(rtl::String(shown.begin(), shown.end()), MemoWithPi(5));
    SendMessageW(memo, EM_SETSEL, 0, -1);
    SendMessageW(memo, WM_CLEAR, 0, 0);
    EXPECT_EQ(probe::Text(memo), shown);
}

// What a multi-line edit shows of its text and keeps about it: where every row starts as it
// wraps the text at its width, the row at the top of its view, the selection, whether it counts
// as modified and has anything to undo, and its vertical scroll bar.
struct MemoState {
    std::wstring text;
    std::vector<LRESULT> rowStarts;
    LRESULT firstVisibleRow = 0, modified = 0, canUndo = 0;
    DWORD selectionStart = 0, selectionEnd = 0;
    int scrollMin = 0, scrollMax = 0, scrollPos = 0;
    UINT scrollPage = 0;
};

MemoState StateOf(HWND memo) {
    MemoState state;
    state.text = probe::Text(memo);
    const auto rows = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
    for (LRESULT row = 0; row < rows; ++row) state.rowStarts.push_back(SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(row), 0));
    state.firstVisibleRow = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
    state.modified = SendMessageW(memo, EM_GETMODIFY, 0, 0);
    state.canUndo = SendMessageW(memo, EM_CANUNDO, 0, 0);
    SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&state.selectionStart), reinterpret_cast<LPARAM>(&state.selectionEnd));
    SCROLLINFO scroll{};
    scroll.cbSize = sizeof scroll;
    scroll.fMask = SIF_ALL;
    GetScrollInfo(memo, SB_VERT, &scroll);
    state.scrollMin = scroll.nMin;
    state.scrollMax = scroll.nMax;
    state.scrollPos = scroll.nPos;
    state.scrollPage = scroll.nPage;
    return state;
}

// The state a second edit of the memo's class, styles, size and font is in once its text is set
// in one piece (WM_SETTEXT).
MemoState StateSetInOnePiece(HWND memo, const std::wstring& text) {
    wchar_t windowClass[64] = {};
    GetClassNameW(memo, windowClass, 64);
    const RECT bounds = probe::BoundsInParent(memo);
    HWND copy = CreateWindowExW(static_cast<DWORD>(probe::ExStyle(memo)), windowClass, L"", static_cast<DWORD>(probe::Style(memo)),
                                bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                                GetParent(memo), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!copy) return {};
    SendMessageW(copy, WM_SETFONT, static_cast<WPARAM>(SendMessageW(memo, WM_GETFONT, 0, 0)), FALSE);
    SendMessageW(copy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    driver::ProcessEvents();
    MemoState state = StateOf(copy);
    DestroyWindow(copy);
    return state;
}

void ExpectSameState(const MemoState& memo, const MemoState& onePiece) {
    EXPECT_EQ(memo.text, onePiece.text);
    EXPECT_GT(memo.rowStarts.size(), 1u) << "the text wraps";
    const auto differ = std::mismatch(memo.rowStarts.begin(), memo.rowStarts.end(), onePiece.rowStarts.begin(), onePiece.rowStarts.end());
    EXPECT_EQ(memo.rowStarts, onePiece.rowStarts) << "the first row that differs: " << (differ.first - memo.rowStarts.begin());
    EXPECT_EQ(memo.firstVisibleRow, onePiece.firstVisibleRow);
    EXPECT_EQ(memo.selectionStart, onePiece.selectionStart);
    EXPECT_EQ(memo.selectionEnd, onePiece.selectionEnd);
    EXPECT_EQ(memo.modified, onePiece.modified);
    EXPECT_EQ(memo.canUndo, onePiece.canUndo);
    EXPECT_EQ(memo.scrollMin, onePiece.scrollMin);
    EXPECT_EQ(memo.scrollMax, onePiece.scrollMax);
    EXPECT_EQ(memo.scrollPage, onePiece.scrollPage);
    EXPECT_EQ(memo.scrollPos, onePiece.scrollPos);
}

// The memo takes long text in pieces; it must end up exactly as the same text set in one piece
// leaves an edit: every row starting where it would, the view and caret at the top, nothing
// modified or to undo, the same scroll bar, and its text limit as it was.
TEST_F(CalcPIWindowTest, The9999PlacesLieInTheMemoAsTheTextSetInOnePieceWould) {
    HWND memo = NativeOf(*form_->PiOutMemo);
    const LRESULT limit = SendMessageW(memo, EM_GETLIMITTEXT, 0, 0);
    Enter(u"9999");
    Calculate();
    driver::ProcessEvents();
    const MemoState shown = StateOf(memo);
    ASSERT_EQ(rtl::String(shown.text.begin(), shown.text.end()), MemoWithPi(9999));
    ExpectSameState(shown, StateSetInOnePiece(memo, shown.text));
    EXPECT_EQ(SendMessageW(memo, EM_GETLIMITTEXT, 0, 0), limit);
    EXPECT_EQ(driver::Focused(*form_), form_->Button1) << "the memo's notifications moved nothing";
}

// Text in which line breaks, or characters outside the BMP (two UTF-16 units each), fall at
// every offset, odd and even: wherever a piece ends, one of them straddles it.
TEST_F(CalcPIWindowTest, BreaksAndPairsAtEveryOffsetLieInTheMemoAsInOnePiece) {
    auto repeated = [](const char16_t* unit, rtl::String text) {
        for (int i = 0; i < 1500; ++i) text += unit;
        return text;
    };
    const rtl::String pair = u"\U0001D7D8";  // MATHEMATICAL DOUBLE-STRUCK DIGIT ZERO
    const struct {
        const char* name;
        rtl::String text;
    } cases[] = {
        {"line breaks from an even offset", repeated(u"\r\n", u"")},
        {"line breaks from an odd offset", repeated(u"\r\n", u"7")},
        {"pairs from an even offset", repeated(pair.c_str(), u"")},
        {"pairs from an odd offset", repeated(pair.c_str(), u"7")},
    };
    HWND memo = NativeOf(*form_->PiOutMemo);
    auto& native = dynamic_cast<forms::backend::Memo&>(form_->PiOutMemo->BackendControl());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        form_->PiOutMemo->Lines().Clear();
        native.Append(c.text);
        driver::ProcessEvents();
        const MemoState shown = StateOf(memo);
        ASSERT_EQ(shown.text, std::wstring(c.text.begin(), c.text.end()));
        ExpectSameState(shown, StateSetInOnePiece(memo, shown.text));
    }
}

// A new font lays the memo's text out again: with the 9999 places in it, it ends up as the same
// text set in one piece in that font leaves an edit. (A new size goes the same way; the program
// tests change both, at another density.)
TEST_F(CalcPIWindowTest, TheMemoInANewFontLiesAsTheTextSetInOnePieceWould) {
    auto& memo = *form_->PiOutMemo;
    Enter(u"9999");
    Calculate();
    forms::TFont font = memo.Font();
    font.Height = font.Height * 3 / 2;
    memo.SetFont(font);
    driver::ProcessEvents();
    const MemoState shown = StateOf(NativeOf(memo));
    ASSERT_EQ(rtl::String(shown.text.begin(), shown.text.end()), MemoWithPi(9999));
    ExpectSameState(shown, StateSetInOnePiece(NativeOf(memo), shown.text));
}

// The font the system realises for each control has the designed height without its internal
// leading; for Tahoma it is Tahoma itself, and the Song face has a glyph for every character
// of the caption. (Tahoma has none for the full-width brackets: font linking draws those.)
TEST_F(CalcPIWindowTest, FontsRealisedAsDesigned) {
    for (const auto* designed : Designed().ControlsWith("Font.Name")) {
        SCOPED_TRACE(designed->name);
        const rtl::String face = design::Text(*designed, "Font.Name");
        HWND window = NativeOf(Control(*designed));
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);

        HDC dc = GetDC(window);
        HGDIOBJ old = SelectObject(dc, font);
        const std::wstring caption = probe::Text(window);
        std::vector<WORD> glyphs(caption.size());
        GetGlyphIndicesW(dc, caption.c_str(), static_cast<int>(caption.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
        wchar_t realised[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, realised);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(window, dc);

        const std::string realisedName = rtl::ToUtf8(rtl::String(realised, realised + wcslen(realised)));
        if (face == u"宋体") {
            for (size_t i = 0; i < caption.size(); ++i) {
                if (caption[i] >= L' ') {
                    EXPECT_NE(glyphs[i], 0xFFFF) << "no glyph for U+" << std::hex << static_cast<int>(caption[i]) << " in " << realisedName;
                }
            }
        }
        EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, -Scaled(design::Integer(*designed, "Font.Height"))) << realisedName;
        if (face == u"Tahoma") {
            EXPECT_EQ(std::wstring(realised), L"Tahoma");
        }
    }
}

// The program tells the system it scales itself per monitor, so that the system never stretches
// its window as a bitmap.
TEST_F(CalcPIWindowTest, ThePerMonitorDensityAwarenessTook) {
    using GetContext = HANDLE(WINAPI*)();
    using AwarenessOf = int(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const auto context = reinterpret_cast<GetContext>(reinterpret_cast<void*>(GetProcAddress(user32, "GetThreadDpiAwarenessContext")));
    const auto awareness = reinterpret_cast<AwarenessOf>(reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(context && awareness) << "this system has no per-monitor density";
    EXPECT_EQ(awareness(context()), 2 /* DPI_AWARENESS_PER_MONITOR_AWARE */);
}

// The window's client size and every control's rectangle and font at a density, as a fresh
// start there gives them (the layout tests check those against the design at 96, 120 and 144).
struct Layout {
    RECT client{};
    std::vector<RECT> controls;
    std::vector<int> fontHeights;

    bool operator==(const Layout& other) const {
        auto same = [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; };
        return same(client, other.client) && fontHeights == other.fontHeights &&
               std::equal(controls.begin(), controls.end(), other.controls.begin(), other.controls.end(), same);
    }
};

Layout LayoutOf(const forms::TForm& form) {
    Layout layout;
    GetClientRect(NativeOf(form), &layout.client);
    for (const auto* designed : Designed().ControlsWith("Left")) {
        const auto& control = *form.FindComponent<forms::TControl>(rtl::FromUtf8(designed->name));
        layout.controls.push_back(probe::BoundsInParent(NativeOf(control)));
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(NativeOf(control), WM_GETFONT, 0, 0)), sizeof font, &font);
        layout.fontHeights.push_back(font.lfHeight);
    }
    return layout;
}

TEST_F(CalcPIWindowTest, MovedToAScreenOfAnotherDensityTheWindowIsLaidOutAsIfStartedThere) {
    HWND window = NativeOf(*form_);
    const int startDpi = driver::LayoutDpi();
    const Layout atStart = LayoutOf(*form_);
    Enter(u"77");

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
    int step = 0;
    for (int dpi : {144, 96, 120, startDpi}) {
        SCOPED_TRACE(dpi);
        RECT frame{};
        GetWindowRect(window, &frame);
        // Where the system would put it: a little further from the work area's corner each time,
        // where the frame lies on the screen at each of these densities (a frame the suggestion
        // would leave off the screen is kept on it: the program tests).
        ++step;
        const POINT corner{monitor.rcWork.left + 7 * step, monitor.rcWork.top + 5 * step};
        RECT suggested{corner.x, corner.y, corner.x + frame.right - frame.left, corner.y + frame.bottom - frame.top};
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));

        const Layout now = LayoutOf(*form_);
        const RECT client{0, 0, Designed().Scaled(design::Integer(Designed().Form(), "ClientWidth"), dpi),
                          Designed().Scaled(design::Integer(Designed().Form(), "ClientHeight"), dpi)};
        EXPECT_TRUE(EqualRect(&now.client, &client));
        const auto placed = Designed().ControlsWith("Left");
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(placed[i]->name);
            auto scaled = [&](const char* property) { return Designed().Scaled(design::Integer(*placed[i], property), dpi); };
            EXPECT_EQ(now.controls[i].left, scaled("Left"));
            EXPECT_EQ(now.controls[i].top, scaled("Top"));
            EXPECT_EQ(now.fontHeights[i], scaled("Font.Height"));
            if (placed[i]->className == "TLabel") continue;  // labels size themselves to their caption
            EXPECT_EQ(now.controls[i].right - now.controls[i].left, scaled("Width"));
            EXPECT_EQ(now.controls[i].bottom - now.controls[i].top, scaled("Height"));
        }
        RECT moved{};
        GetWindowRect(window, &moved);
        EXPECT_EQ(moved.left, suggested.left);
        EXPECT_EQ(moved.top, suggested.top);
        EXPECT_EQ(form_->PixelsPerInch(), dpi);
    }
    // Back at the density it started at, exactly as it started: nothing drifted on the way.
    EXPECT_EQ(LayoutOf(*form_), atStart);
    EXPECT_EQ(driver::Text(*form_->NEdit), u"77");
}

// Scroll bars are a style an edit control reads only when it is made, so other scroll bars make
// the memo's window anew. Whatever the memo's properties put on the old window is on the new one
// (place, font, read-only, the name assistive technology hears), and so are its text, its place
// in the window order and the focus; and it goes on working as the memo.
TEST_F(CalcPIWindowTest, TheMemoMadeAnewForOtherScrollBarsKeepsWhatWasSetOnIt) {
    accessible::ComApartment com;
    ASSERT_TRUE(SUCCEEDED(com.Result())) << std::hex << com.Result();
    forms::TMemo& memo = *form_->PiOutMemo;
    Enter(u"60");
    Calculate();
    driver::Focus(memo);
    HWND window = NativeOf(memo);
    const driver::Rect bounds = driver::Bounds(memo);
    const driver::Font font = driver::FontOf(memo);
    const std::wstring text = probe::Text(window);
    const HWND before = GetWindow(window, GW_HWNDPREV);
    const rtl::String designedName = design::Text(Designed().Control("PiOutMemo"), "AccessibleName");
    const std::wstring name(designedName.begin(), designedName.end());
    ASSERT_EQ(accessible::Ask(window).name, name);

    using enum forms::TScrollStyle;
    const std::pair<forms::TScrollStyle, LONG_PTR> cases[] = {
        {ssBoth, WS_HSCROLL | WS_VSCROLL}, {ssNone, 0}, {ssHorizontal, WS_HSCROLL}, {ssVertical, WS_VSCROLL}};
    for (const auto& [scrollBars, bars] : cases) {
        SCOPED_TRACE("scroll bars " + std::to_string(static_cast<int>(scrollBars)));
        memo.SetScrollBars(scrollBars);
        driver::ProcessEvents();
        HWND now = NativeOf(memo);
        EXPECT_NE(now, window) << "made anew";
        EXPECT_FALSE(IsWindow(window)) << "the old window is gone";
        EXPECT_EQ(probe::Style(now) & (WS_HSCROLL | WS_VSCROLL), bars);
        EXPECT_TRUE(driver::ReadOnly(memo));
        EXPECT_EQ(driver::Bounds(memo), bounds);
        const driver::Font nowFont = driver::FontOf(memo);
        EXPECT_EQ(nowFont.face, font.face);
        EXPECT_EQ(nowFont.height, font.height);
        EXPECT_EQ(probe::Text(now), text);
        EXPECT_EQ(GetWindow(now, GW_HWNDPREV), before);
        EXPECT_EQ(driver::Focused(*form_), &memo);
        EXPECT_EQ(accessible::Ask(now).name, name);
        window = now;
    }

    driver::Type(memo, u"7");
    EXPECT_EQ(probe::Text(window), text) << "still read-only to the keyboard";
    Enter(u"5");
    Calculate();
    EXPECT_EQ(driver::Text(memo), MemoWithPi(5));
}

// Windows' accessibility names an edit by the label just before it in the window order; the
// label that names the input stands there, and the tab order is still the designed one.
TEST_F(CalcPIWindowTest, TheInputsLabelStandsJustBeforeItInTheWindowOrder) {
    const auto& label = *form_->FindComponent<forms::TLabel>(u"InputLabel");
    ASSERT_EQ(label.FocusControl(), form_->NEdit);
    EXPECT_EQ(GetWindow(NativeOf(*form_->NEdit), GW_HWNDPREV), NativeOf(label));
    EXPECT_EQ(driver::Text(label), design::Text(Designed().Control("InputLabel"), "Caption"));
}

// A control's font lives as long as the control's window: when the window goes, the font it
// draws with is still there.
WNDPROC originalEditProc = nullptr;
bool fontAliveAtDestroy = false;
LRESULT CALLBACK WatchDestroy(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
        fontAliveAtDestroy = font && GetObjectType(font) == OBJ_FONT;
    }
    return CallWindowProcW(originalEditProc, window, message, wParam, lParam);
}

TEST_F(CalcPIWindowTest, AControlsFontOutlivesItsWindow) {
    HWND edit = NativeOf(*form_->NEdit);
    ASSERT_NE(SendMessageW(edit, WM_GETFONT, 0, 0), 0);
    originalEditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchDestroy)));
    fontAliveAtDestroy = false;
    form_.reset();
    EXPECT_TRUE(fontAliveAtDestroy);
}

}  // namespace
