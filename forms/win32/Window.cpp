// A form's window on Win32: a top-level window of our own class. It routes its controls'
// notifications to them, paints their colours, remembers and restores the focus, and hands
// the close command and Tab to its form.
#include <algorithm>
#include <vector>

#include "forms/win32/NativeOf.h"
#include "forms/Placement.h"
#include "forms/win32/Shared.h"

namespace forms::win32 {

namespace {

// Runs a form's top-level window, from creation to its last message. The system calls a window
// procedure, which finds the Window object through a pointer kept in the native window's user
// data, and passes activation, closing and density changes on to the form's events. Size and frame
// are set together from a wanted client area, and placement on the monitors happens when the
// window is shown. Tab is caught earlier, before the message is dispatched.
constexpr wchar_t kFormClass[] = L"forms.TForm";

// Answers a control's request for its colours. The text background set in the device context and
// the returned brush must be the same colour, or the text would stand on a differently coloured
// strip.
LRESULT OnColor(HWND child, HDC dc) {
    const Control* control = ControlOf(child);
    if (!control) return 0;
    SetTextColor(dc, ColorRef(control->TextColor()));
    SetBkColor(dc, ColorRef(control->Background()));
    return reinterpret_cast<LRESULT>(ColorBrush(control->Background()));
}

LRESULT CALLBACK FormProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    Window* window = FormWindowOf(handle);
    if (!window) return DefWindowProcW(handle, message, wParam, lParam);

    switch (message) {
        // A control's notifications go to the control they came from.
        case WM_COMMAND:
            if (Control* control = ControlOf(reinterpret_cast<HWND>(lParam))) control->Command(HIWORD(wParam));
            return 0;
        case WM_NOTIFY: {
            const auto& notification = *reinterpret_cast<const NMHDR*>(lParam);
            Control* control = ControlOf(notification.hwndFrom);
            return control ? control->Notify(notification) : 0;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            return OnColor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(handle, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, ColorBrush(window->Background()));
            return 1;
        }
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && GetParent(focus) == handle) window->SetLastFocus(focus);
            } else {
                window->Events().Activated();
            }
            return 0;
        case WM_SETFOCUS:
            // The form itself takes no keys: pass the focus on to its control.
            window->Events().Activated();
            return 0;
        case WM_CLOSE:
            window->Events().CloseRequested();
            return 0;
        case WM_ENDSESSION:
            // The session ends (log-off, shut-down): the form closes as by its close box, so the
            // program ends with its usual exit code rather than running on until it is killed.
            if (wParam) window->Events().CloseRequested();
            return 0;
        case WM_DPICHANGED:
            window->DensityChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_NCDESTROY:
            // The window's last message: from here on no message reaches the object, whatever
            // order its members are destroyed in.
            SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
            return DefWindowProcW(handle, message, wParam, lParam);
        default:
            return DefWindowProcW(handle, message, wParam, lParam);
    }
}

void RegisterFormClass() {
    // The class is registered once per process, at the first form. If Check throws, the static
    // stays uninitialised and the next form tries again.
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = FormProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
        windowClass.lpszClassName = kFormClass;
        Check(RegisterClassExW(&windowClass) != 0, "RegisterClassEx");
        return true;
    }();
    (void)registered;
}

DWORD StyleOf(HWND handle) { return static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE)); }
DWORD ExStyleOf(HWND handle) { return static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_EXSTYLE)); }

}  // namespace

Window* FormWindowOf(HWND handle) {
    wchar_t windowClass[32] = {};
    if (!handle || !GetClassNameW(handle, windowClass, 32) || std::wstring_view(windowClass) != kFormClass)
        return nullptr;
    return reinterpret_cast<Window*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
}

Window::Window(backend::WindowEvents& events) : events_(events) {
    RegisterFormClass();
    // Made hidden and with no size: SetFrame gives it its size and Show makes it visible.
    HWND handle = CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    Check(handle != nullptr, "CreateWindowEx");
    window_.reset(handle);
}

String Window::Caption() const { return WindowText(Handle()); }
void Window::SetCaption(const String& caption) { SetText(Handle(), caption); }

void Window::SetFrame(TFormBorderStyle borderStyle, int clientWidth, int clientHeight, bool onTaskBar) {
    const bool dialog = borderStyle == TFormBorderStyle::bsDialog;
    // Only the frame's bits are replaced; others, such as WS_VISIBLE, keep their state, so the
    // frame of a shown form can change.
    DWORD style = (StyleOf(Handle()) & ~(WS_OVERLAPPEDWINDOW | WS_POPUP)) | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (!dialog) style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    DWORD exStyle = ExStyleOf(Handle()) & ~(WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW);
    exStyle |= WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    if (dialog) exStyle |= WS_EX_DLGMODALFRAME;
    if (onTaskBar) exStyle |= WS_EX_APPWINDOW;
    SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>(style));
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));

    // A dialog frame cannot be sized, minimised or maximised: its system menu says so too.
    GetSystemMenu(Handle(), TRUE);
    // The reset just above restores the full menu, so a form that stops being a dialog gets these
    // commands back.
    if (dialog) {
        HMENU menu = GetSystemMenu(Handle(), FALSE);
        for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) DeleteMenu(menu, command, MF_BYCOMMAND);
    }

    // The frame as drawn at the window's density.
    RECT frame{0, 0, clientWidth, clientHeight};
    using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = User32<AdjustForDpi>("AdjustWindowRectExForDpi");
    // The rectangle grows outwards from the client area. With borders of 8 and a top of 31, a
    // client of 300 by 200 becomes -8, -31, 308, 208, hence the differences below: 316 by 239.
    const bool adjusted = adjustForDpi ? adjustForDpi(&frame, style, FALSE, exStyle, static_cast<UINT>(PixelsPerInch()))
                                       : AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    Check(adjusted, "AdjustWindowRectEx");
    // SWP_FRAMECHANGED makes the system apply the styles set above, which it otherwise keeps
    // cached.
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

int Window::ClientWidth() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    return client.right;
}

int Window::ClientHeight() const {
    RECT client{};
    GetClientRect(Handle(), &client);
    return client.bottom;
}

void Window::SetColor(TColor color) {
    background_ = color;
    // TRUE asks for erasing as well, which is where the new colour gets painted.
    InvalidateRect(Handle(), nullptr, TRUE);
}

int Window::PixelsPerInch() const {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    static const auto dpiForWindow = User32<DpiForWindow>("GetDpiForWindow");
    // Where the function is absent or returns 0, the screen's density is used instead.
    if (UINT dpi = dpiForWindow ? dpiForWindow(Handle()) : 0) return static_cast<int>(dpi);
    WindowDC screen(nullptr);
    return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

namespace {

// The monitors' work areas, that of `first` first: where forms/Placement.h puts a frame that lies
// on none of them.
struct WorkAreaList {
    HMONITOR first;
    std::vector<backend::Bounds> areas;
};

BOOL CALLBACK TakeWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& list = *reinterpret_cast<WorkAreaList*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& work = info.rcWork;
        const backend::Bounds area{work.left, work.top, work.right - work.left, work.bottom - work.top};
        list.areas.insert(monitor == list.first ? list.areas.begin() : list.areas.end(), area);
    }
    return TRUE;
}

std::vector<backend::Bounds> WorkAreas(HMONITOR first) {
    WorkAreaList list{first, {}};
    EnumDisplayMonitors(nullptr, nullptr, TakeWorkArea, reinterpret_cast<LPARAM>(&list));
    return list.areas;
}

HMONITOR PrimaryMonitor() { return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY); }

// The window's frame on the screen.
backend::Bounds FrameOf(HWND handle) {
    RECT frame{};
    GetWindowRect(handle, &frame);
    return {frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top};
}

// What of the frame lies above the client area: the title bar, with the frame's top edge.
int TitleHeight(HWND handle) {
    POINT client{0, 0};
    ClientToScreen(handle, &client);
    return client.y - FrameOf(handle).top;
}

}  // namespace

void Window::PlaceFrame(int left, int top, HMONITOR fallback) {
    HWND handle = Handle();
    const backend::Bounds frame = FrameOf(handle);
    const backend::Bounds placed =
        backend::PlaceOnScreen({left, top, frame.width, frame.height}, TitleHeight(handle), WorkAreas(fallback));
    SetWindowPos(handle, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::DensityChanged(int pixelsPerInch, const RECT& suggested) {
    Rescale(pixelsPerInch);
    // The frame goes where the system suggests, while that keeps it on the screen; a suggestion
    // off every monitor leaves it on the one it is on.
    PlaceFrame(suggested.left, suggested.top, MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST));
    // The controls were moved, sized and given their fonts one at a time, and at each move the
    // system kept the part of a control's picture it took for still good, drawn while the layout
    // was half done (parts of a label blank where the input or a button lay then): everything is
    // drawn again as it now lies.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void Window::Rescale(int pixelsPerInch) {
    // The form gives each control its new size and font one property at a time; each control
    // lays itself out once, when the form is done.
    // Held, the memo's text waits outside it, so it is put back however the rescale ends.
    struct Held {
        std::vector<Control*> controls;
        ~Held() {
            for (Control* control : controls) control->ResumeLayout();
        }
    } held;
    for (HWND child = GetWindow(Handle(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (Control* control = ControlOf(child)) {
            control->HoldLayout();
            held.controls.push_back(control);
        }
    events_.DensityChanged(pixelsPerInch);
}

bool Window::Visible() const { return IsWindowVisible(Handle()) != FALSE; }

void Window::Show(bool centre) {
    HWND handle = Handle();
    if (centre) {
        const backend::Bounds frame = FrameOf(handle);
        const int left = GetSystemMetrics(SM_XVIRTUALSCREEN) + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - frame.width) / 2;
        const int top = GetSystemMetrics(SM_YVIRTUALSCREEN) + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - frame.height) / 2;
        PlaceFrame(left, top, PrimaryMonitor());
    }
    ShowWindow(handle, SW_SHOW);
    SetForegroundWindow(handle);
    UpdateWindow(handle);
}

void Window::Hide() { ShowWindow(Handle(), SW_HIDE); }

backend::Control* Window::FocusedControl() const {
    // The real focus comes first, then the one remembered at deactivation. The check of the parent
    // keeps out a control of another form.
    for (HWND focus : {GetFocus(), lastFocus_})
        if (Control* control = ControlOf(focus); control && &control->Parent() == this) return control;
    return nullptr;
}

bool PreTranslateMessage(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    Window* window = FormWindowOf(GetAncestor(message.hwnd, GA_ROOT));
    if (!window) return false;
    window->Events().TabPressed(GetKeyState(VK_SHIFT) >= 0);
    return true;
}

HWND NativeOf(const TForm& form) { return dynamic_cast<const Window&>(form.BackendWindow()).Handle(); }

}  // namespace forms::win32
