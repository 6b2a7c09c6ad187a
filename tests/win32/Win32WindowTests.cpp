// What only the Win32 backend's window has, read back through Win32: its window styles and
// system menu, the edit control styles of its memo, and the fonts the system realises for it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/win32/Native.h"
#include "tests/win32/Probe.h"
#include "tests/window/WindowTest.h"

namespace {

using forms::win32::HandleOf;

TEST_F(CalcPIWindowTest, FrameIsAFixedDialogFrameWithTheCloseBoxAlone) {
    ASSERT_EQ(design::Identifier(Designed().Form(), "BorderStyle"), u"bsDialog");
    HWND window = HandleOf(*form_);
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
    HWND memo = HandleOf(*form_->PiOutMemo);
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

// The font the system realises for each control has the designed height without its internal
// leading; for Tahoma it is Tahoma itself, and the Song face has a glyph for every character
// of the caption. (Tahoma has none for the full-width brackets: font linking draws those.)
TEST_F(CalcPIWindowTest, FontsRealisedAsDesigned) {
    for (const auto* designed : Designed().ControlsWith("Font.Name")) {
        SCOPED_TRACE(designed->name);
        const rtl::String face = design::Text(*designed, "Font.Name");
        HWND window = HandleOf(Control(*designed));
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

}  // namespace
