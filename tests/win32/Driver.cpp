// The window tests' driver on the Win32 backend: real messages to the live windows, and what they
// show read back through Win32.
#include "tests/window/Driver.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "forms/Application.h"
#include "forms/win32/NativeOf.h"
#include "forms/win32/Shared.h"
#include "tests/win32/Probe.h"

namespace driver {

namespace {

using forms::win32::FromWide;
using forms::win32::NativeOf;
using forms::win32::Wide;

// Turns edges into origin and size: left 10, top 20, right 110, bottom 70 become {10, 20, 100,
// 50}.
Rect RectOf(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }
// A COLORREF keeps red in its lowest byte, the result in its highest of three: 0x00332211 becomes
// 0x112233.
uint32_t Rgb(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

int SystemColourIndex(forms::TColor colour) {
    switch (colour) {
        case forms::TColor::clBtnFace: return COLOR_BTNFACE;
        case forms::TColor::clWindow: return COLOR_WINDOW;
        case forms::TColor::clWindowText: return COLOR_WINDOWTEXT;
    }
    // A colour without a case above reads as the window background, with no error; a test that
    // asks for another colour needs its own case.
    return COLOR_WINDOW;
}

// A key as the keyboard delivers it: down and up, posted, then dispatched by the message loop.
void PostKey(HWND window, WPARAM key, bool extended = false) {
    // The low bits hold the repeat count, 1; bit 24 marks an extended key.
    const LPARAM flags = 1 | (extended ? (1 << 24) : 0);
    PostMessageW(window, WM_KEYDOWN, key, flags);
    // Bits 30 and 31 say that the key was down and is now released: 0xC0000001 for a plain key,
    // 0xC1000001 for an extended one.
    PostMessageW(window, WM_KEYUP, key, flags | (1u << 30) | (1u << 31));
    ProcessEvents();
}

// Posted key messages leave the thread's key table as it is, so Shift is set there, where
// GetKeyState looks. The whole table is read first so that the other keys keep their state.
void SetShift(bool down) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Whether a message box shows the system's error icon.
bool HasErrorIcon(HWND box) {
    // A shared system icon, so comparing handles is enough and nothing is destroyed here.
    const HICON error = LoadIconW(nullptr, IDI_ERROR);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if ((probe::Style(child) & SS_TYPEMASK) == SS_ICON && reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == error)
            return true;
    return false;
}

// Closes the first message box that shows up on `thread`, and keeps what it showed.
class MessageBoxCloser {
public:
    // The search needs a thread of its own: the thread that opens the box stays inside the box's
    // modal loop until it is closed.
    explicit MessageBoxCloser(DWORD thread)
        : worker_([this, thread] {
              // 300 looks, 50 ms apart, give up after some 15 seconds, so a box that never comes
              // cannot hang the tests.
              for (int tries = 0; tries < 300 && !found_; ++tries) {
                  EnumThreadWindows(thread, &MessageBoxCloser::Visit, reinterpret_cast<LPARAM>(this));
                  std::this_thread::sleep_for(std::chrono::milliseconds(50));
              }
          }) {}
    ~MessageBoxCloser() {
        // Wait has joined already in the usual case; without it, destroying a thread that is still
        // joinable would end the process.
        if (worker_.joinable()) worker_.join();
    }
    // Call it once, as a second join would throw. The join also makes seen_ readable without a
    // lock; if no box came, it is as default-constructed.
    MessageBoxSeen Wait() {
        worker_.join();
        return seen_;
    }

private:
    static BOOL CALLBACK Visit(HWND window, LPARAM self) {
        auto* closer = reinterpret_cast<MessageBoxCloser*>(self);
        wchar_t windowClass[16] = {};
        GetClassNameW(window, windowClass, 16);
        // #32770 is the window class of the system's dialogs. One that is not visible yet is
        // passed over and met again on a later look.
        if (std::wstring(windowClass) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        // Everything is read before the box is told to close, since its windows are gone
        // afterwards.
        closer->seen_ = {true, FromWide(probe::Text(GetDlgItem(window, 0xFFFF))),  // the message box's text
                         FromWide(probe::Text(window)), HasErrorIcon(window)};
        closer->found_ = true;
        // Answers as the OK button would. FALSE then ends the enumeration, and found_ the loop, so
        // a second box stays open.
        PostMessageW(window, WM_COMMAND, IDOK, 0);
        return FALSE;
    }

    std::atomic<bool> found_ = false;
    MessageBoxSeen seen_;
    // Declared last so that it starts last: the thread uses found_ and seen_ at once, and members
    // are initialised in order of declaration.
    std::thread worker_;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
    // The input method's own window, which the system gives a thread with its first window.
    wchar_t windowClass[8] = {};
    GetClassNameW(window, windowClass, 8);
    if (std::wstring(windowClass) != L"IME") ++*reinterpret_cast<int*>(count);
    return TRUE;
}

}  // namespace

bool ShowAndActivate(forms::TForm& form) {
    form.Show();
    ProcessEvents();
    // GetActiveWindow answers for this thread only, so this does not say that the form is in the
    // foreground.
    return IsWindowVisible(NativeOf(form)) && GetActiveWindow() == NativeOf(form);
}

void ProcessEvents() { forms::Application->ProcessMessages(); }

std::string FormDescription(const String& className) {
    // Looks in the test executable's own resources, under the form's class name; an empty string
    // means there is none.
    HRSRC found = FindResourceW(nullptr, Wide(className).c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found) return {};
    // The size is passed along because resource data need not end in a zero.
    return {static_cast<const char*>(LockResource(LoadResource(nullptr, found))), SizeofResource(nullptr, found)};
}

void Type(const forms::TControl& control, const String& characters) {
    // Sent straight to the control, past the message loop and without key-down messages; a
    // character beyond the BMP goes as its two surrogates.
    for (char16_t c : characters) SendMessageW(NativeOf(control), WM_CHAR, c, 1);
}

// An input method's result reaches the window as WM_IME_CHAR, one per UTF-16 unit; the system
// turns each into the WM_CHAR the control takes.
void CommitFromInputMethod(const forms::TControl& control, const String& characters) {
    for (char16_t c : characters) SendMessageW(NativeOf(control), WM_IME_CHAR, c, 1);
    ProcessEvents();
}

void Press(const forms::TControl& control, Key key) {
    HWND window = NativeOf(control);
    switch (key) {
        case Key::Tab: PostKey(window, VK_TAB); break;
        case Key::ShiftTab:
            // PostKey dispatches before it returns, so Shift is down exactly while the Tab is
            // handled and does not leak into later keys.
            SetShift(true);
            PostKey(window, VK_TAB);
            SetShift(false);
            break;
        case Key::Return: PostKey(window, VK_RETURN); break;
        // The same virtual key as Return; only the extended bit tells them apart.
        case Key::KeypadEnter: PostKey(window, VK_RETURN, true); break;
        case Key::Escape: PostKey(window, VK_ESCAPE); break;
        case Key::Backspace: SendMessageW(window, WM_CHAR, VK_BACK, 1); break;  // what the key translates to
        case Key::Delete: PostKey(window, VK_DELETE, true); break;
        case Key::End: PostKey(window, VK_END, true); break;
        case Key::Space: PostKey(window, VK_SPACE); break;
    }
}

void Command(const forms::TControl& control, EditCommand command) {
    HWND window = NativeOf(control);
    switch (command) {
        case EditCommand::SelectAll: SendMessageW(window, EM_SETSEL, 0, -1); break;
        case EditCommand::Cut: SendMessageW(window, WM_CUT, 0, 0); break;
        case EditCommand::Copy: SendMessageW(window, WM_COPY, 0, 0); break;
        case EditCommand::Paste: SendMessageW(window, WM_PASTE, 0, 0); break;
        case EditCommand::Undo: SendMessageW(window, WM_CHAR, 0x1A, 1); break;  // what Ctrl+Z translates to
    }
}

void Click(const forms::TControl& button) {
    SendMessageW(NativeOf(button), BM_CLICK, 0, 0);
    ProcessEvents();
}

MessageBoxSeen ClickAndCloseMessageBox(const forms::TControl& button) {
    // Must be watching before the click, which does not return while the box is open. Without a
    // box, Wait returns only after the search has given up.
    MessageBoxCloser closer(GetCurrentThreadId());
    SendMessageW(NativeOf(button), BM_CLICK, 0, 0);  // returns once the message box has been closed
    return closer.Wait();
}

void Focus(const forms::TControl& control) { SetFocus(NativeOf(control)); }

bool LeaveAndComeBack(const forms::TForm& form) {
    HWND window = NativeOf(form);
    SendMessageW(window, WM_ACTIVATE, WA_INACTIVE, 0);
    // With the focus taken away, only the form's own handling of the activation can bring it back.
    // The result is true either way; Focused tells where the focus went.
    SetFocus(nullptr);
    SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, 0);
    return true;
}

void PutOnClipboard(const String& text) {
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    // CF_UNICODETEXT ends in a zero, hence the extra unit: "abc" takes 8 bytes.
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), text.c_str(), bytes);
    GlobalUnlock(memory);
    // Once this succeeds the memory belongs to the system, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

String ClipboardText() {
    // A sentence rather than an empty string, which stands for a clipboard without text.
    if (!OpenClipboard(nullptr)) return u"(the clipboard could not be opened)";
    String text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        // The handle stays the clipboard's, so the text is copied before CloseClipboard.
        text = static_cast<const char16_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

String Caption(const forms::TForm& form) { return FromWide(probe::Text(NativeOf(form))); }
String Text(const forms::TControl& control) { return FromWide(probe::Text(NativeOf(control))); }
String LineBreak() { return u"\r\n"; }

String SelectedText(const forms::TControl& edit) {
    DWORD start = 0, end = 0;
    // The positions come through the pointers because the message's return value has only 16 bits
    // for each. They count UTF-16 units, a line break as two: 3 and 7 give four units from index
    // 3.
    SendMessageW(NativeOf(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return Text(edit).substr(start, end - start);
}

int MaxLength(const forms::TControl& edit) { return static_cast<int>(SendMessageW(NativeOf(edit), EM_GETLIMITTEXT, 0, 0)); }
bool ReadOnly(const forms::TControl& memo) { return probe::Style(NativeOf(memo)) & ES_READONLY; }

// Anything but a plain push button that does not ask to be the default counts.
bool ActsAsDefault(const forms::TControl& button) {
    HWND window = NativeOf(button);
    return (probe::Style(window) & BS_TYPEMASK) != BS_PUSHBUTTON || (SendMessageW(window, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
}

// Null when the focus is on the form itself, in another thread's window or nowhere.
const forms::TControl* Focused(const forms::TForm& form) {
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* control = dynamic_cast<const forms::TControl*>(form.Components(i)))
            if (NativeOf(*control) == GetFocus()) return control;
    return nullptr;
}

bool Visible(const forms::TForm& form) { return IsWindowVisible(NativeOf(form)); }

// Counts rows as wrapped on the screen, not lines of the text; an empty memo has one.
int Rows(const forms::TControl& memo) { return static_cast<int>(SendMessageW(NativeOf(memo), EM_GETLINECOUNT, 0, 0)); }

Scrolling ScrollingOf(const forms::TControl& memo) {
    HWND window = NativeOf(memo);
    SCROLLINFO vertical{};
    vertical.cbSize = sizeof vertical;
    vertical.fMask = SIF_ALL;
    // There is something to scroll only when the range exceeds a page: 0 to 99 with a page of 20
    // does, 0 to 9 does not.
    const bool scrolls = GetScrollInfo(window, SB_VERT, &vertical) && vertical.nMax - vertical.nMin + 1 > static_cast<int>(vertical.nPage);
    // The horizontal bar is judged by its style alone, the vertical one also by whether there is
    // more to see.
    return {(probe::Style(window) & WS_HSCROLL) != 0, (probe::Style(window) & WS_VSCROLL) && scrolls};
}

Rect ClientRect(const forms::TForm& form) {
    RECT client{};
    GetClientRect(NativeOf(form), &client);
    return RectOf(client);
}

Rect Bounds(const forms::TControl& control) { return RectOf(probe::BoundsInParent(NativeOf(control))); }

Rect Frame(const forms::TForm& form) {
    RECT frame{};
    GetWindowRect(NativeOf(form), &frame);
    return RectOf(frame);
}

Rect Desktop(const forms::TForm&) {
    // The origin is negative when a monitor lies left of or above the primary one.
    return {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), GetSystemMetrics(SM_CXVIRTUALSCREEN),
            GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

int LayoutDpi() { return probe::ScreenDpi(); }
// The screen's density, whatever the form was last told by WM_DPICHANGED.
int DeviceDpi(const forms::TForm&) { return probe::ScreenDpi(); }
double DevicePixelRatio(const forms::TForm&) { return 1.0; }

Font FontOf(const forms::TControl& control) {
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(NativeOf(control), WM_GETFONT, 0, 0));
    LOGFONTW logical{};
    // No font handle means the control draws in the system font. The font remains the control's
    // and is not deleted.
    if (!font || GetObjectW(font, sizeof logical, &logical) != static_cast<int>(sizeof logical)) return {u"(no font)"};
    // The height keeps its sign: negative for a character height, positive for a cell height.
    return {FromWide(logical.lfFaceName), static_cast<int>(logical.lfHeight), static_cast<int>(logical.lfWeight),
            logical.lfItalic != 0, logical.lfUnderline != 0, logical.lfStrikeOut != 0};
}

// The system's font mapper finds a face by the name a font asks for.
String ResolvedFace(const String& face) { return face; }

Size TextExtent(const forms::TControl& control, const String& face, int height, const String& text) {
    HWND window = NativeOf(control);
    // Measures in a font made for the call; the control lends only its device context, not its own
    // font.
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, Wide(face).c_str());
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, font);
    const std::wstring wide = Wide(text);
    SIZE extent{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
    // The font must leave the device context before it can be deleted.
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    DeleteObject(font);
    return {extent.cx, extent.cy};
}

uint32_t PixelAt(const forms::TForm& form, int x, int y) {
    HWND window = NativeOf(form);
    // Paints what is still pending, or GetPixel would read old contents. The point is in client
    // coordinates and has to be visible on the screen.
    UpdateWindow(window);
    HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return Rgb(pixel);
}

uint32_t CentrePixel(const forms::TControl& control) {
    HWND window = NativeOf(control);
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    // Rounds down: a client area of 75 by 25 is read at 37, 12.
    const COLORREF pixel = GetPixel(dc, client.right / 2, client.bottom / 2);
    ReleaseDC(window, dc);
    return Rgb(pixel);
}

uint32_t SystemColour(forms::TColor colour) { return Rgb(GetSysColor(SystemColourIndex(colour))); }

int TopLevelWindows() {
    int count = 0;
    // Hidden and owned windows of this thread count too.
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

}  // namespace driver
