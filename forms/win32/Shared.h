#pragma once
// The Win32 backend: what it implements of forms/backend/Backend.h, and where.
//   Platform        Platform.cpp  the message loop, the program's resources (RCDATA form
//                                 descriptions), the screen, message boxes
//   Window          Window.cpp    a form's top-level window; hands its controls' notifications
//                                 (WM_COMMAND, WM_NOTIFY) to the control they came from
//   the controls    Controls.cpp  child windows of the system's classes (STATIC, EDIT, BUTTON),
//   and makers                    one class per kind, each with its maker
//   ThePlatform()   Platform.cpp
//   Placement       Window.cpp    the monitors' work areas for forms/Placement.h
//
// Implemented:
//   - labels, a single-line input (its limit counted in characters, what a paste or an input
//     method brings filtered to one line), push buttons (Enter or Space while focused), and a
//     multi-line memo (read-only, scroll bars, long text taken in pieces);
//   - fonts, the system's colours, a fixed dialog frame or a sizeable one, a taskbar button, a
//     form centred and kept on the monitors' work areas;
//   - per-monitor density (version 2, from the manifest or set at start; the system's density
//     where neither is to be had), the form laid out anew when it moves between densities;
//   - Tab and Shift+Tab in the form's own order, the focus kept while another window is active;
//   - Microsoft Active Accessibility (oleacc): the system's objects, a field named by the label
//     whose FocusControl it is, a memo by its accessible name;
//   - re-creation (Control::Recreate) that keeps everything given to Control::Apply.
// Missing:
//   - no dialog manager: no default or cancel button, no mnemonics (labels are SS_NOPREFIX), no
//     accelerator keys; SetTabOrder does nothing, as Tab goes through the form;
//   - no tooltips: only ICC_STANDARD_CLASSES is initialised (a tooltip needs ICC_BAR_CLASSES);
//   - labels take no mouse input (no SS_NOTIFY), so clicks and hovering pass through them;
//   - no UI Automation provider of its own (Windows bridges the MSAA objects), no right-to-left
//     layout, no dark mode; the system's colours are read at each paint, and a change of them
//     repaints nothing by itself.
//
// What the Win32 backend's sources share: handles owned through RAII, text between the
// layer's UTF-16 strings and Win32's wide strings, colours and fonts (Shared.cpp), and the
// backend's controls and form window. The native windows behind the layer's forms and controls,
// for tests that drive and read them: NativeOf.h.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "forms/backend/Backend.h"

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
inline String FromWide(const std::wstring& text) { return String(text.begin(), text.end()); }
String WindowText(HWND window);
void SetText(HWND window, const String& text);

// Throws std::system_error with the last Win32 error when `ok` is false.
void Check(bool ok, const char* what);

// A user32 function of newer systems (per-monitor density), or nullptr where the system lacks it.
template <class F>
F User32(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

COLORREF ColorRef(TColor color);
HBRUSH ColorBrush(TColor color);  // the system's own brush: never deleted
UniqueFont MakeFont(const TFont& font);

class Window;

// A control's child window, with the font and colours it is painted in.
class Control : public virtual backend::Control {
public:
    Control(Window& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle);

    HWND Handle() const { return window_.get(); }
    Window& Parent() const { return parent_; }
    TColor Background() const { return background_; }
    TColor TextColor() const { return textColor_; }

    backend::Bounds GetBounds() const override;
    void SetBounds(const backend::Bounds& bounds) override;
    void SetFont(const TFont& font) override;
    void SetColor(TColor color) override;
    String Text() const override;
    void SetText(const String& text) override;
    bool Focused() const override;
    void SetFocus() override;
    void SetAccessibleName(const String& name) override;

    // The changes of font and size between these two are laid out once, at the end: the form
    // makes many of them as it scales itself to another density.
    virtual void HoldLayout() {}
    virtual void ResumeLayout() {}

    // What the child window tells the form, handed on by the form's window to the control it
    // concerns: a WM_COMMAND notification's code (BN_CLICKED, EN_CHANGE, ...), and a WM_NOTIFY,
    // whose answer is the form window's.
    virtual void Command(WORD /*code*/) {}
    virtual LRESULT Notify(const NMHDR& /*notification*/) { return 0; }

protected:
    HFONT Font() const { return font_.get(); }

    // The one way a property, or a kind's constructor, puts native state on the child window (a
    // font, a limit, a read-only flag, a subclass, anything a message or call sets): `apply` puts
    // it on the window now, and again on each window Recreate makes, in the order first given.
    // A later call with the same `what` (a literal: it is kept) replaces the earlier. So
    // re-creation loses nothing a property set.
    void Apply(std::string_view what, std::function<void(HWND)> apply);
    // Makes the child window anew with another style, for styles a control reads only when it is
    // made (scroll bars of a multi-line edit): everything given to Apply is put on the new window,
    // which takes the old one's text, place in the window order and focus.
    void Recreate(DWORD style);

private:
    void Create(const wchar_t* windowClass, DWORD style, DWORD exStyle, int id);
    // Answers assistive technology's request for the control's object with the system's own,
    // under the control's accessible name.
    static LRESULT CALLBACK Named(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);

    Window& parent_;
    // The font outlives the window that uses it: members go in reverse order.
    UniqueFont font_;
    UniqueWindow window_;
    TColor background_ = TColor::clWindow;
    TColor textColor_ = TColor::clWindowText;
    String accessibleName_;
    // What Apply was given, by `what`.
    std::vector<std::pair<std::string_view, std::function<void(HWND)>>> applied_;
};

// The control a child window belongs to, or nullptr.
Control* ControlOf(HWND window);

// A form's top-level window.
class Window final : public backend::Window {
public:
    explicit Window(backend::WindowEvents& events);

    HWND Handle() const { return window_.get(); }
    backend::WindowEvents& Events() const { return events_; }
    TColor Background() const { return background_; }
    // A new child window's identifier, clear of IDOK and IDCANCEL, which the system sends for
    // Enter and Escape.
    int NextControlId() { return nextControlId_++; }
    // Remembered for when the window is active again.
    void SetLastFocus(HWND control) { lastFocus_ = control; }
    HWND LastFocus() const { return lastFocus_; }
    // The system's word that the window's density changed, and the place it suggests for it.
    void DensityChanged(int pixelsPerInch, const RECT& suggested);

    String Caption() const override;
    void SetCaption(const String& caption) override;
    void SetFrame(TFormBorderStyle style, int clientWidth, int clientHeight, bool onTaskBar) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetColor(TColor color) override;
    int PixelsPerInch() const override;
    bool Visible() const override;
    void Show(bool centre) override;
    void Hide() override;
    backend::Control* FocusedControl() const override;
    void SetTabOrder(const std::vector<backend::Control*>&) override {}  // Tab goes through the form

private:
    // The form laid out anew at another density.
    void Rescale(int pixelsPerInch);
    // The frame's top-left corner put there, or, where that leaves the frame off the screen, moved
    // onto the work areas by forms/Placement.h's rule; a frame that lies on no monitor goes onto
    // `fallback`.
    void PlaceFrame(int left, int top, HMONITOR fallback);

    backend::WindowEvents& events_;
    UniqueWindow window_;
    TColor background_ = TColor::clBtnFace;
    HWND lastFocus_ = nullptr;
    int nextControlId_ = 100;
};

// The form window a top-level window belongs to, or nullptr.
Window* FormWindowOf(HWND window);

// Keyboard handling the form does before a message is dispatched (Tab moves the focus);
// true when the message has been dealt with.
bool PreTranslateMessage(const MSG& message);

}  // namespace forms::win32
