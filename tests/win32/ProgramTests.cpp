// CalcPI.exe as the user gets it: started as a process of its own, ended through its window,
// and its resources read back out of the file.
#include <windows.h>
#include <oleacc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/win32/Accessible.h"
#include "tests/win32/Probe.h"
#include "tests/win32/RunningProgram.h"

namespace {

using probe::Designed;
using probe::ProgramDesign;
using probe::ProgramPath;
using probe::RunningProgram;

// The exit button ("退出") and the input, by their designed caption and text.
std::wstring ExitCaption() { return Designed(ProgramDesign().Control("Button2"), "Caption"); }
std::wstring DesignedInput() { return Designed(ProgramDesign().Control("NEdit"), "Text"); }

TEST(ProgramTest, EveryWayOfClosingEndsTheProgramWithExitCodeZero) {
    const struct {
        const char* way;
        void (*close)(const RunningProgram&);
    } ways[] = {
        {"退出", [](const RunningProgram& p) { PostMessageW(p.Child(ExitCaption()), BM_CLICK, 0, 0); }},
        {"close box", [](const RunningProgram& p) { PostMessageW(p.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4", [](const RunningProgram& p) {
             // As the keyboard delivers it: to the focused control, with the Alt key down.
             PostMessageW(p.Focus(), WM_SYSKEYDOWN, VK_F4, 1 | (KF_ALTDOWN << 16));
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        RunningProgram program;
        ASSERT_NE(program.Window(), nullptr);
        ASSERT_NE(program.Focus(), nullptr);
        way.close(program);
        EXPECT_EQ(program.ExitCode(), std::optional<DWORD>(0));
    }
}

TEST(ProgramTest, ArgumentsChangeNothing) {
    RunningProgram program(L"9999 /x \"--places=5\"");
    ASSERT_NE(program.Window(), nullptr);
    HWND memo = program.Memo();
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(probe::Text(memo), L"\r\n");
    EXPECT_NE(program.Child(DesignedInput()), nullptr) << "the input still shows what it was designed with";
    PostMessageW(program.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(program.ExitCode(), std::optional<DWORD>(0));
}

MONITORINFO MonitorOf(HWND window) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor;
}

// The frame on its monitor's work area: the top-left corner, with the title bar and the close
// box, always; the rest of the frame where it fits.
void ExpectOnItsWorkArea(HWND window) {
    RECT frame{};
    ASSERT_TRUE(GetWindowRect(window, &frame));
    const MONITORINFO monitor = MonitorOf(window);
    const RECT& work = monitor.rcWork;
    const RECT& screen = monitor.rcMonitor;
    ASSERT_FALSE(IsRectEmpty(&work)) << "no monitor";
    std::printf("frame at %ld,%ld, %ldx%ld, on %ldx%ld (work area %ld,%ld %ldx%ld)\n", frame.left, frame.top,
                frame.right - frame.left, frame.bottom - frame.top, screen.right - screen.left, screen.bottom - screen.top,
                work.left, work.top, work.right - work.left, work.bottom - work.top);
    EXPECT_GE(frame.left, work.left);
    EXPECT_GE(frame.top, work.top);
    if (frame.right - frame.left <= work.right - work.left) {
        EXPECT_LE(frame.right, work.right);
    }
    if (frame.bottom - frame.top <= work.bottom - work.top) {
        EXPECT_LE(frame.bottom, work.bottom);
    }
}

// Whatever the screen's size and density, the frame stays on the monitor's work area with its
// title bar first, and is centred where it fits. The screen's size and density are those of the
// virtual screen and the Wine prefix the test runs in (run at several of each).
TEST(ProgramTest, OnScreenWhateverItsSize) {
    RunningProgram program;
    ASSERT_NE(program.Window(), nullptr);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the window manager's own placing
    ExpectOnItsWorkArea(program.Window());
    RECT frame{};
    ASSERT_TRUE(GetWindowRect(program.Window(), &frame));
    const MONITORINFO monitor = MonitorOf(program.Window());
    const RECT& work = monitor.rcWork;
    const RECT& screen = monitor.rcMonitor;
    const long width = frame.right - frame.left, height = frame.bottom - frame.top;
    // Centred on the screen where that keeps it on the work area.
    const long centredLeft = screen.left + (screen.right - screen.left - width) / 2;
    const long centredTop = screen.top + (screen.bottom - screen.top - height) / 2;
    if (centredLeft >= work.left && centredLeft + width <= work.right) EXPECT_LE(std::labs(frame.left - centredLeft), 1);
    if (centredTop >= work.top && centredTop + height <= work.bottom) EXPECT_LE(std::labs(frame.top - centredTop), 1);
    PostMessageW(program.Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(program.ExitCode(), std::optional<DWORD>(0));
}

TEST(ProgramTest, StartsInTheForegroundWithItsTaskbarButton) {
    RunningProgram program;
    ASSERT_NE(program.Window(), nullptr);
    EXPECT_TRUE(probe::ExStyle(program.Window()) & WS_EX_APPWINDOW);
    EXPECT_EQ(GetWindow(program.Window(), GW_OWNER), nullptr);
    EXPECT_EQ(program.Focus(), program.Child(DesignedInput())) << "the input field has the focus";
    std::printf("start to window: %.2f s\n", program.SecondsToWindow());
    PostMessageW(program.Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), std::optional<DWORD>(0));
}

// The modal loops the system runs inside the program's window, each started as the user starts
// it, and the flag of GUITHREADINFO that says it runs. Each runs until a key or a click ends it.
struct ModalLoop {
    const char* name;
    void (*start)(const RunningProgram&);
    DWORD runningFlag;  // 0: the loop may run outside the program
};
const ModalLoop kModalLoops[] = {
    // As the window menu starts them. Under a window manager Wine hands a move to the manager,
    // which moves the frame itself, so no loop need run in the program.
    {"move", [](const RunningProgram& p) { PostMessageW(p.Window(), WM_SYSCOMMAND, SC_MOVE, 0); }, 0},
    {"size", [](const RunningProgram& p) { PostMessageW(p.Window(), WM_SYSCOMMAND, SC_SIZE, 0); }, GUI_INMOVESIZE},
    // Alt+Space.
    {"system menu", [](const RunningProgram& p) { PostMessageW(p.Window(), WM_SYSCOMMAND, SC_KEYMENU, L' '); }, GUI_INMENUMODE},
    // The menu key (or Shift+F10) on the input field.
    {"input's context menu",
     [](const RunningProgram& p) {
         HWND input = p.Child(DesignedInput());
         PostMessageW(input, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(input), MAKELPARAM(-1, -1));
     },
     GUI_INMENUMODE},
};

// The end of the session as the system brings it: asked first, then told.
void EndSession(const RunningProgram& program) {
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutW(program.Window(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &answer), 0);
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the program lets the session end";
    SendMessageTimeoutW(program.Window(), WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &answer);
}

// The program ends once its window is closed, however the close comes: also while a modal loop
// of the system's runs inside its window, where the loop may take the quit message for itself
// and would otherwise go on with its menu on the screen; and when the session ends.
TEST(ProgramTest, EndsWhenClosedDuringAModalLoopOrAtTheSessionsEnd) {
    const struct {
        const char* way;
        void (*close)(const RunningProgram&);
    } closes[] = {
        {"WM_CLOSE", [](const RunningProgram& p) { PostMessageW(p.Window(), WM_CLOSE, 0, 0); }},
        {"close box", [](const RunningProgram& p) { PostMessageW(p.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"session's end", EndSession},
    };
    for (const auto& loop : kModalLoops) {
        for (const auto& close : closes) {
            SCOPED_TRACE(std::string(close.way) + " during the " + loop.name);
            RunningProgram program;
            ASSERT_NE(program.Window(), nullptr);
            loop.start(program);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the window manager's move begins
            for (int tries = 0; tries < 100 && (program.ThreadFlags() & loop.runningFlag) != loop.runningFlag; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_EQ(program.ThreadFlags() & loop.runningFlag, loop.runningFlag) << "the loop runs when the close arrives";
            close.close(program);
            EXPECT_EQ(program.ExitCode(15000), std::optional<DWORD>(0));
        }
    }

    RunningProgram program;
    ASSERT_NE(program.Window(), nullptr);
    DWORD_PTR answer = 0;
    ASSERT_NE(SendMessageTimeoutW(program.Window(), WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer), 0);
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE)) << "the program lets the session end";
    EXPECT_EQ(program.ExitCode(1000), std::nullopt) << "asked, it still runs";
    ASSERT_NE(SendMessageTimeoutW(program.Window(), WM_ENDSESSION, TRUE, 0, SMTO_ABORTIFHUNG, 10000, &answer), 0);
    EXPECT_EQ(program.ExitCode(15000), std::optional<DWORD>(0));
}

// Where every row of the memo starts, as it wraps its text at its width.
std::vector<LRESULT> RowStarts(HWND memo) {
    std::vector<LRESULT> starts;
    const LRESULT rows = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
    for (LRESULT row = 0; row < rows; ++row) starts.push_back(SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(row), 0));
    return starts;
}

// Moved to a screen of another density with 9999 places shown, the window lays its memo out
// again at once: the handling of the change comes back in far less than the bound here (which
// only tells a window that froze for many seconds from one that did not), the text is the same,
// every row starts where a fresh showing at that density starts it, and the selection and the
// text at the top of the view stay.
TEST(ProgramTest, ADensityChangeWithAFullMemoKeepsItsTextAndLaysItOutAsAFreshShowingDoes) {
    RunningProgram program;
    ASSERT_NE(program.Window(), nullptr);
    HWND memo = program.Memo();
    HWND calculate = program.Child(Designed(ProgramDesign().Control("Button1"), "Caption"));
    ASSERT_TRUE(memo && calculate);
    SendMessageW(program.Child(DesignedInput()), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"9999"));
    SendMessageW(calculate, BM_CLICK, 0, 0);
    const std::wstring shown = probe::Text(memo);
    ASSERT_EQ(shown.size(), 2u + 2u + 10001u + 2u) << "a line of two spaces, then 3. and the 9999 places";

    int from = probe::ScreenDpi();
    for (int dpi : {144, 96}) {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(dpi) + " dpi");
        const std::vector<LRESULT> before = RowStarts(memo);
        SendMessageW(memo, EM_SETSEL, 5000, 5100);
        SendMessageW(memo, EM_LINESCROLL, 0, 40);
        const LRESULT topText = SendMessageW(memo, EM_LINEINDEX, SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        ASSERT_GT(topText, 0) << "the view was scrolled";

        // The frame the system suggests at the new density: a little further on, and as large
        // in its proportion.
        RECT frame{};
        GetWindowRect(program.Window(), &frame);
        const POINT corner{frame.left + 7, frame.top + 5};
        const RECT suggested{corner.x, corner.y, corner.x + MulDiv(frame.right - frame.left, dpi, from),
                             corner.y + MulDiv(frame.bottom - frame.top, dpi, from)};
        const LPARAM suggestedThere = program.InProgram(suggested);
        ASSERT_NE(suggestedThere, 0);
        DWORD_PTR result = 0;
        ASSERT_NE(SendMessageTimeoutW(program.Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), suggestedThere, SMTO_NORMAL, 10000, &result), 0)
            << "the window froze";
        from = dpi;
        GetWindowRect(program.Window(), &frame);
        EXPECT_EQ(frame.left, corner.x) << "the frame went where the system suggested";
        EXPECT_EQ(frame.top, corner.y);

        EXPECT_EQ(probe::Text(memo), shown);
        EXPECT_EQ(SendMessageW(memo, EM_GETSEL, 0, 0), MAKELRESULT(5000, 5100));
        EXPECT_EQ(SendMessageW(memo, EM_LINEFROMCHAR, static_cast<WPARAM>(topText), 0), SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0))
            << "the row at the top of the view holds the text that was there";
        const std::vector<LRESULT> changed = RowStarts(memo);
        EXPECT_NE(changed, before) << "the rows wrap anew at the new font and width";
        SendMessageW(calculate, BM_CLICK, 0, 0);
        EXPECT_EQ(RowStarts(memo), changed) << "as the digits shown afresh at this density wrap";
        EXPECT_EQ(probe::Text(memo), shown);
    }
    PostMessageW(program.Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), std::optional<DWORD>(0));
}

// A window's pixels as the screen shows them, row by row from the top.
struct Picture {
    long width = 0, height = 0;
    std::vector<COLORREF> pixels;
};

Picture OnScreen(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    Picture picture{rect.right - rect.left, rect.bottom - rect.top, {}};
    picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, picture.width, picture.height);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, picture.width, picture.height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, previous);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(picture.height), picture.pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

// How many pixels of two pictures of one size differ by more than the shades anti-aliasing
// gives an edge: a quarter of a channel's range.
long DifferingPixels(const Picture& a, const Picture& b) {
    long differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const COLORREF x = a.pixels[i], y = b.pixels[i];
        const int most = std::max({std::abs(GetRValue(x) - GetRValue(y)), std::abs(GetGValue(x) - GetGValue(y)),
                                   std::abs(GetBValue(x) - GetBValue(y))});
        if (most > 64) ++differing;
    }
    return differing;
}

// Whether a picture is of one colour: nothing drawn, or nothing read.
bool Blank(const Picture& picture) {
    return std::all_of(picture.pixels.begin(), picture.pixels.end(), [&](COLORREF pixel) { return pixel == picture.pixels.front(); });
}

// The pictures of the controls that show a caption (the labels and the buttons), by name.
std::map<std::string, Picture> Captions(const RunningProgram& program) {
    std::map<std::string, Picture> pictures;
    for (const auto* control : ProgramDesign().ControlsWith("Caption"))
        pictures[control->name] = OnScreen(program.Child(Designed(*control, "Caption")));
    return pictures;
}

// Where the system suggests the frame go as the window reaches a monitor of another density.
struct Suggestion {
    const char* where;
    POINT (*corner)(const RECT& frame);
};
const Suggestion kSuggestions[] = {
    {"a little further on", [](const RECT& frame) { return POINT{frame.left + 7, frame.top + 5}; }},
    // As a monitor that has gone, or a rectangle that never reached the program, would put it.
    {"off every monitor",
     [](const RECT& frame) { return POINT{GetSystemMetrics(SM_XVIRTUALSCREEN) - 2 * (frame.right - frame.left), frame.top}; }},
};

// The window's density changed from `from` to `to` as the system changes it, with the frame it
// suggests there; then the time the program and the window manager take to draw and place it.
void ChangeDensity(RunningProgram& program, int from, int to, const Suggestion& suggestion) {
    RECT frame{};
    GetWindowRect(program.Window(), &frame);
    const POINT corner = suggestion.corner(frame);
    const RECT suggested{corner.x, corner.y, corner.x + MulDiv(frame.right - frame.left, to, from),
                         corner.y + MulDiv(frame.bottom - frame.top, to, from)};
    const LPARAM suggestedThere = program.InProgram(suggested);
    ASSERT_NE(suggestedThere, 0);
    DWORD_PTR result = 0;
    ASSERT_NE(SendMessageTimeoutW(program.Window(), WM_DPICHANGED, MAKEWPARAM(to, to), suggestedThere, SMTO_NORMAL, 10000, &result), 0)
        << "the window froze";
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Moved to a monitor of another density and back, the window shows every caption as a fresh
// start at that density does, however its controls lay when the density changed; and the frame
// stays on the monitor, wherever the system suggests it go. The densities are those the
// window changes to from the density of the Wine prefix the test runs in (run at several).
TEST(ProgramTest, ADensityChangeDrawsEveryCaptionAsAFreshStartAndKeepsTheFrameOnItsMonitor) {
    const int dpi = probe::ScreenDpi();
    std::map<std::string, Picture> fresh;
    {
        RunningProgram program;
        ASSERT_NE(program.Window(), nullptr);
        std::this_thread::sleep_for(std::chrono::seconds(2));  // drawn and placed
        fresh = Captions(program);
        for (const auto& [name, picture] : fresh) ASSERT_FALSE(Blank(picture)) << name << " shows its caption at the start";
        PostMessageW(program.Window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.ExitCode(), std::optional<DWORD>(0));
    }
    for (int other : {96, 144, 192}) {
        if (other == dpi) continue;
        SCOPED_TRACE(std::to_string(dpi) + " dpi to " + std::to_string(other) + " and back");
        RunningProgram program;
        ASSERT_NE(program.Window(), nullptr);
        for (const Suggestion& suggestion : kSuggestions) {
            SCOPED_TRACE(suggestion.where);
            for (const auto& [from, to] : {std::pair(dpi, other), std::pair(other, dpi)}) {
                ChangeDensity(program, from, to, suggestion);
                ExpectOnItsWorkArea(program.Window());
            }
            for (const auto& [name, now] : Captions(program)) {
                SCOPED_TRACE(name);
                const Picture& then = fresh[name];
                ASSERT_EQ(now.width, then.width);
                ASSERT_EQ(now.height, then.height);
                EXPECT_EQ(DifferingPixels(now, then), 0) << "of " << now.width * now.height << " pixels";
            }
        }
        PostMessageW(program.Window(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.ExitCode(), std::optional<DWORD>(0));
    }
}

// Where Wine draws the frame itself (a virtual desktop), it draws the caption buttons with
// Marlett's glyphs: the prefix the program runs in has the font, or the close box shows the letter
// "r" (the runner, scripts/lib/wine-run.sh, links it in).
TEST(ProgramTest, ThePrefixHasMarlettForTheCaptionButtons) {
    HDC screen = GetDC(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcscpy(wanted.lfFaceName, L"Marlett");
    bool found = false;
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM seen) -> int {
            *reinterpret_cast<bool*>(seen) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    EXPECT_TRUE(found);
}

// A name as the log shows it.
std::string Utf8(const std::wstring& text) {
    std::string bytes(text.size() * 3, '\0');
    bytes.resize(static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                                                         static_cast<int>(bytes.size()), nullptr, nullptr)));
    return bytes;
}

// A screen reader in another process hears each part of the window by its designed name: the
// window by its caption, the field by its label's (the label whose FocusControl it is), each
// button by its caption, and the memo by its accessible name, not by the label that comes before
// it in the window order (what the system's object for an edit control without a caption of its
// own would say). The field and the memo are text, the memo's role the system's own object's
// under the program's name. A button's role is not checked: Wine's oleacc has no object for
// buttons and gives them its plain window's, ROLE_SYSTEM_CLIENT, where Windows gives
// ROLE_SYSTEM_PUSHBUTTON; nor the window's (ROLE_SYSTEM_CLIENT here), which the program leaves
// to the system.
TEST(ProgramTest, AssistiveTechnologyHearsEveryPartByItsDesignedName) {
    accessible::ComApartment com;
    ASSERT_TRUE(SUCCEEDED(com.Result())) << std::hex << com.Result();
    RunningProgram program;
    ASSERT_NE(program.Window(), nullptr);
    const design::Design& designed = ProgramDesign();

    std::wstring inputLabel;
    for (const auto* label : designed.ControlsWith("FocusControl"))
        if (design::Identifier(*label, "FocusControl") == u"NEdit") inputLabel = Designed(*label, "Caption");
    ASSERT_FALSE(inputLabel.empty()) << "the field has a label";
    const std::wstring memoName = Designed(designed.Control("PiOutMemo"), "AccessibleName");
    ASSERT_FALSE(memoName.empty());
    ASSERT_NE(memoName, inputLabel) << "the memo's name tells it from the field's";

    struct Part {
        std::string what;
        HWND window;
        std::wstring name;
        std::optional<LONG> role;
    };
    std::vector<Part> parts = {
        {"window", program.Window(), probe::DesignedCaption(), std::nullopt},
        {"input", program.Child(DesignedInput()), inputLabel, ROLE_SYSTEM_TEXT},
        {"memo", program.Memo(), memoName, ROLE_SYSTEM_TEXT},
    };
    for (const auto* button : designed.ControlsOf("TButton"))
        parts.push_back({button->name, program.Child(Designed(*button, "Caption")), Designed(*button, "Caption"), std::nullopt});
    for (const Part& part : parts) {
        SCOPED_TRACE(part.what);
        ASSERT_NE(part.window, nullptr);
        const accessible::Answer answer = accessible::Ask(part.window);
        std::printf("%s: object %08lx, name %08lx \"%s\", role %08lx %ld\n", part.what.c_str(),
                    static_cast<unsigned long>(answer.found), static_cast<unsigned long>(answer.named), Utf8(answer.name).c_str(),
                    static_cast<unsigned long>(answer.roled), answer.role);
        ASSERT_EQ(answer.found, S_OK);
        EXPECT_EQ(answer.named, S_OK);
        EXPECT_EQ(answer.name, part.name) << "heard as \"" << Utf8(answer.name) << "\"";
        if (part.role) {
            EXPECT_EQ(answer.roled, S_OK);
            EXPECT_EQ(answer.role, *part.role);
        }
    }
    PostMessageW(program.Window(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.ExitCode(), std::optional<DWORD>(0));
}

// The executable, loaded as data to read its resources.
class ResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        module_ = LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
    }

    std::string_view Resource(LPCWSTR name, LPCWSTR type) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (!found) return {};
        return {static_cast<const char*>(LockResource(LoadResource(module_, found))), SizeofResource(module_, found)};
    }

    HMODULE module_ = nullptr;
};

#pragma pack(push, 2)
struct GroupIconEntry {
    BYTE width, height, colorCount, reserved;
    WORD planes, bitCount;
    DWORD bytesInRes;
    WORD id;
};
#pragma pack(pop)

TEST_F(ResourcesTest, MainIconHasExactlyTheNineImages) {
    std::string_view group = Resource(L"MAINICON", MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
    ASSERT_GE(group.size(), 6u);
    WORD count = 0;
    memcpy(&count, group.data() + 4, 2);
    ASSERT_EQ(group.size(), 6u + count * sizeof(GroupIconEntry));

    std::multiset<std::pair<int, int>> images;  // size, bits per pixel
    for (WORD i = 0; i < count; ++i) {
        GroupIconEntry entry{};
        memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        const int size = entry.width == 0 ? 256 : entry.width;
        images.insert({size, entry.bitCount});

        // The image itself says the same, and the system can make an icon of it.
        std::string_view image = Resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3) /* RT_ICON */);
        ASSERT_GE(image.size(), sizeof(BITMAPINFOHEADER));
        BITMAPINFOHEADER header{};
        memcpy(&header, image.data(), sizeof header);
        EXPECT_EQ(header.biWidth, size);
        EXPECT_EQ(header.biHeight, 2 * size);
        EXPECT_EQ(header.biBitCount, entry.bitCount);
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<BYTE*>(const_cast<char*>(image.data())),
                                              static_cast<DWORD>(image.size()), TRUE, 0x00030000, size, size, 0);
        EXPECT_NE(icon, nullptr) << size << " px, " << entry.bitCount << " bpp";
        if (icon) DestroyIcon(icon);
    }
    const std::multiset<std::pair<int, int>> expected = {{48, 8},   {32, 8},  {24, 8},  {16, 8}, {256, 32},
                                                        {48, 32}, {32, 32}, {24, 32}, {16, 32}};
    EXPECT_EQ(images, expected);
}

std::string Attribute(const std::string& xml, const std::string& element, const std::string& name) {
    std::smatch match;
    std::regex pattern("<" + element + "\\b[^>]*\\b" + name + "=\"([^\"]*)\"");
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string("(missing)");
}

TEST_F(ResourcesTest, ManifestAsksForCommonControls6AndNoElevation) {
    const std::string manifest(Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */));
    ASSERT_FALSE(manifest.empty());
    EXPECT_EQ(Attribute(manifest, "assemblyIdentity", "name"), "Microsoft.Windows.Common-Controls");
    EXPECT_EQ(Attribute(manifest, "assemblyIdentity", "version"), "6.0.0.0");
    EXPECT_EQ(Attribute(manifest, "assemblyIdentity", "publicKeyToken"), "6595b64144ccf1df");
    EXPECT_EQ(Attribute(manifest, "requestedExecutionLevel", "level"), "asInvoker");
    EXPECT_EQ(Attribute(manifest, "requestedExecutionLevel", "uiAccess"), "false");
}

// The text of an element, namespace and all: <dpiAwareness xmlns="...">PerMonitorV2</dpiAwareness>.
std::string ElementText(const std::string& xml, const std::string& element, const std::string& xmlns) {
    std::smatch match;
    std::regex pattern("<" + element + "\\s+xmlns=\"" + xmlns + "\"\\s*>([^<]*)</" + element + ">");
    return std::regex_search(xml, match, pattern) ? match[1].str() : std::string("(missing)");
}

TEST_F(ResourcesTest, ManifestDeclaresPerMonitorDensityAwareness) {
    const std::string manifest(Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */));
    EXPECT_EQ(ElementText(manifest, "dpiAwareness", "http://schemas.microsoft.com/SMI/2016/WindowsSettings"),
              "PerMonitorV2, PerMonitor");
    EXPECT_EQ(ElementText(manifest, "dpiAware", "http://schemas.microsoft.com/SMI/2005/WindowsSettings"), "true/pm");
}

TEST_F(ResourcesTest, VersionIsOneZeroZeroZeroAndNothingElse) {
    const std::wstring path = ProgramPath();
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);

    // The record as stored: its header, the key, the fixed part, and no child blocks (no
    // string table, no translation list).
    std::string_view stored = Resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16) /* RT_VERSION */);
    ASSERT_GE(stored.size(), 6u);
    WORD total = 0, valueLength = 0;
    memcpy(&total, stored.data(), 2);
    memcpy(&valueLength, stored.data() + 2, 2);
    EXPECT_EQ(valueLength, sizeof(VS_FIXEDFILEINFO));
    const size_t header = 6 + sizeof(L"VS_VERSION_INFO");
    const size_t fixedEnd = (header + 3) / 4 * 4 + sizeof(VS_FIXEDFILEINFO);
    EXPECT_EQ(total, fixedEnd) << "the record holds more than its fixed part";
    LPVOID value = nullptr;
    EXPECT_FALSE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &value, &length) && length > 0);
}

BOOL CALLBACK CollectType(HMODULE, LPWSTR type, LONG_PTR types) {
    auto* found = reinterpret_cast<std::set<std::wstring>*>(types);
    found->insert(IS_INTRESOURCE(type) ? L"#" + std::to_wstring(reinterpret_cast<ULONG_PTR>(type)) : std::wstring(type));
    return TRUE;
}

TEST_F(ResourcesTest, CarriesTheFormDescriptionAndNoOtherKindsOfResource) {
    std::string_view description = Resource(L"TCalcPIForm", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    EXPECT_NE(description.find("object CalcPIForm: TCalcPIForm"), std::string_view::npos);
    EXPECT_EQ(ProgramDesign().Form().className, "TCalcPIForm") << "a description the form reader takes";

    std::set<std::wstring> types;
    EnumResourceTypesW(module_, CollectType, reinterpret_cast<LONG_PTR>(&types));
    // icons, form description, icon group, version, manifest
    EXPECT_EQ(types, (std::set<std::wstring>{L"#3", L"#10", L"#14", L"#16", L"#24"}));
}

}  // namespace
