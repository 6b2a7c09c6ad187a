#pragma once
// What the Win32 backend's sources share: handles owned through RAII, text between the
// layer's UTF-16 strings and Win32's wide strings, and the native halves of TControl and TForm.

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

#include "forms/Color.h"
#include "forms/Control.h"
#include "forms/Font.h"
#include "forms/Form.h"
#include "rtl/Text.h"

namespace forms::win32 {

struct WindowDestroyer {
    void operator()(HWND window) const { DestroyWindow(window); }
};
struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;

// A device context borrowed from a window (or the screen, for nullptr) and given back.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() { ReleaseDC(window_, dc_); }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// wchar_t is 16 bits on Windows, so the layer's String and Win32's wide strings share code units.
inline std::wstring Wide(const String& text) { return std::wstring(text.begin(), text.end()); }
String WindowText(HWND window);
void SetText(HWND window, const String& text);

// Throws std::system_error with the last Win32 error when `ok` is false.
void Check(bool ok, const char* what);

COLORREF ColorRef(TColor color);
HBRUSH ColorBrush(TColor color);  // the system's own brush: never deleted
UniqueFont MakeFont(const TFont& font);

int ScreenPixelsPerInch();

// The control a native child window belongs to, or nullptr.
TControl* ControlOf(HWND window);
// The form a native top-level window belongs to, or nullptr.
TForm* FormOf(HWND window);

// The native windows behind a form and a control: for tests that drive and read them.
HWND HandleOf(const TForm& form);
HWND HandleOf(const TControl& control);

// Keyboard handling the form does before a message is dispatched (Tab moves the focus);
// true when the message has been dealt with.
bool PreTranslateMessage(const MSG& message);

}  // namespace forms::win32

namespace forms {

struct TControl::Impl {
    // Makes the native control: a child window of the given class on the parent form.
    void Create(TControl& control, const wchar_t* windowClass, DWORD style, DWORD exStyle);
    // Makes the native control anew with another style, keeping its place, text and font:
    // for styles a control reads only when it is made (scroll bars of a multi-line edit).
    void Recreate(TControl& control, DWORD style);
    HWND Handle() const { return window.get(); }

    win32::UniqueWindow window;
    win32::UniqueFont font;
};

struct TForm::Impl {
    HWND Handle() const { return window.get(); }
    DWORD Style() const;
    DWORD ExStyle() const;
    // Applies the frame of the border style, keeping the client size.
    void ApplyFrame(TForm& form);
    // Moves the focus to a control, selecting an edit's text as the user would expect when
    // the keyboard brings him there.
    void FocusControl(TControl& control);

    win32::UniqueWindow window;
    int clientWidth = 0;
    int clientHeight = 0;
    bool shown = false;
    HWND lastFocus = nullptr;  // the control that had the focus when the form was deactivated
    bool onTaskBar = false;
    int nextControlId = 100;  // clear of IDOK and IDCANCEL, which the system sends for Enter/Escape
};

}  // namespace forms
