// TForm on Win32: a top-level window of our own class. It routes its controls' notifications
// to them, paints their colours, remembers and restores the focus, and closes through Close().
#include "forms/Form.h"

#include "forms/Application.h"
#include "forms/Button.h"
#include "forms/Edit.h"
#include "forms/FormLoader.h"
#include "forms/win32/Native.h"

namespace forms {

namespace {

// The name also identifies our windows: FormOf compares a window's class with it before it reads a
// form pointer from the window.
constexpr wchar_t kFormClass[] = L"forms.TForm";

// Runs an event, handing any failure to the application, as no failure may unwind
// through the system's window procedure.
template <class F>
void Guarded(F&& event) {
    try {
        event();
    } catch (const std::exception& e) {
        // HandleException shows a message box and returns, so the message loop carries on after a
        // failed event.
        Application->HandleException(e);
    }
}

// The two colours set on the device context serve the text and the cells behind it, and the
// returned brush fills the rest of the control. The system does not free that brush.
LRESULT OnColor(HWND control, HDC dc) {
    TControl* owner = win32::ControlOf(control);
    if (!owner) return 0;
    SetTextColor(dc, win32::ColorRef(owner->Font().Color));
    SetBkColor(dc, win32::ColorRef(owner->Color()));
    return reinterpret_cast<LRESULT>(win32::ColorBrush(owner->Color()));
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The constructor passes its form as the creation parameter, and it is stored here. Messages
    // that arrive before this one find no form and get the default handling below.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    TForm* form = win32::FormOf(window);
    if (!form) return DefWindowProcW(window, message, wParam, lParam);

    switch (message) {
        case WM_COMMAND:
            // For a control's notification, lParam is its window. Anything but a click on a
            // TButton ends here without effect.
            if (HIWORD(wParam) == BN_CLICKED)
                if (auto* button = dynamic_cast<TButton*>(win32::ControlOf(reinterpret_cast<HWND>(lParam))))
                    Guarded([button] { button->Click(); });
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORBTN:
            return OnColor(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam));
        // WS_CLIPCHILDREN keeps this fill off the controls. The result 1 tells the system that the
        // background is done.
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(window, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, win32::ColorBrush(form->Color()));
            return 1;
        }
        case WM_ACTIVATE:
            // On losing activation the form notes which of its direct children had the focus, so
            // that ActiveControl can find it when the form becomes active again.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus && GetParent(focus) == window) form->Native().lastFocus = focus;
            } else if (TControl* control = form->ActiveControl()) {
                form->Native().FocusControl(*control);
            }
            // The default handling would set the focus to the form's own window, so it is not
            // called.
            return 0;
        case WM_SETFOCUS:
            // The form itself takes no keys: pass the focus on to its control.
            if (TControl* control = form->ActiveControl()) form->Native().FocusControl(*control);
            return 0;
        // The default handling would destroy the window, which the form still owns. Close() only
        // hides it.
        case WM_CLOSE:
            Guarded([form] { form->Close(); });
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// The static's initialiser runs once, for the first form. If it throws, the static stays
// uninitialised and the next form tries again.
void RegisterFormClass() {
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = FormProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hIcon = LoadIconW(windowClass.hInstance, L"MAINICON");
        windowClass.lpszClassName = kFormClass;
        win32::Check(RegisterClassExW(&windowClass) != 0, "RegisterClassEx");
        return true;
    }();
    (void)registered;
}

// The view points straight into the module's resource data, so it needs no freeing and stays valid
// while the module is loaded. The length comes from the resource, as the data need not end in a
// null character. A missing resource throws.
std::string_view DescriptionResource(const String& className) {
    HMODULE module = GetModuleHandleW(nullptr);
    const std::wstring name = win32::Wide(className);
    HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) throw FormDescriptionError(0, "the program holds no form description named " + ToUtf8(className));
    return {static_cast<const char*>(data), SizeofResource(module, found)};
}

}  // namespace

namespace win32 {
TForm* FormOf(HWND window) {
    wchar_t windowClass[32] = {};
    // Another class may keep anything in its user data, so the class is checked before the value
    // is taken for a form.
    if (!window || !GetClassNameW(window, windowClass, 32) || std::wstring_view(windowClass) != kFormClass)
        return nullptr;
    return reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}
}  // namespace win32

DWORD TForm::Impl::Style() const {
    return static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_STYLE));
}
DWORD TForm::Impl::ExStyle() const {
    return static_cast<DWORD>(GetWindowLongPtrW(Handle(), GWL_EXSTYLE));
}

void TForm::Impl::ApplyFrame(TForm& form) {
    const bool dialog = form.BorderStyle() == TFormBorderStyle::bsDialog;
    // The old frame bits are cleared first, so nothing of a sizeable frame survives a change to a
    // dialog. Bits outside the mask, such as WS_VISIBLE, stay as they are.
    DWORD style = (Style() & ~(WS_OVERLAPPEDWINDOW | WS_POPUP)) | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    if (!dialog) style |= WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    DWORD exStyle = ExStyle() & ~(WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW);
    exStyle |= WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;
    if (dialog) exStyle |= WS_EX_DLGMODALFRAME;
    if (onTaskBar) exStyle |= WS_EX_APPWINDOW;
    SetWindowLongPtrW(Handle(), GWL_STYLE, static_cast<LONG_PTR>(style));
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle));

    // A dialog frame cannot be sized, minimised or maximised: its system menu says so too.
    GetSystemMenu(Handle(), TRUE);
    // The call above restored the default menu, entries removed for an earlier dialog frame
    // included, so these deletions start from a full menu.
    if (dialog) {
        HMENU menu = GetSystemMenu(Handle(), FALSE);
        for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) DeleteMenu(menu, command, MF_BYCOMMAND);
    }

    // The kept client size is grown by the frame. If borders take 8 on each side and the caption
    // 23 more on top, a 400 by 300 client area becomes (-8, -31)-(408, 308), so the window is 416
    // by 339.
    RECT frame{0, 0, clientWidth, clientHeight};
    win32::Check(AdjustWindowRectEx(&frame, style, FALSE, exStyle) != FALSE, "AdjustWindowRectEx");
    // The system caches frame data, so the styles set above take full effect only with
    // SWP_FRAMECHANGED.
    SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TForm::Impl::FocusControl(TControl& control) {
    HWND handle = control.Native().Handle();
    ::SetFocus(handle);
    // ActiveControl falls back on this while the focus is outside the form.
    lastFocus = handle;
    if (dynamic_cast<TEdit*>(&control)) SendMessageW(handle, EM_SETSEL, 0, -1);
}

// The window has to exist before the description is loaded, because each control is created as its
// child.
TForm::TForm(TComponent* Owner, const String& className, const TEventHandlers& handlers)
    : TComponent(Owner), impl_(std::make_unique<Impl>()), pixelsPerInch_(win32::ScreenPixelsPerInch()) {
    RegisterFormClass();
    HWND handle = CreateWindowExW(0, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
    win32::Check(handle != nullptr, "CreateWindowEx");
    impl_->window.reset(handle);
    // When a constructor throws, its destructor does not run, so the components are destroyed
    // here.
    try {
        LoadForm(*this, ParseFormDescription(DescriptionResource(className)), className, handlers);
    } catch (...) {
        DestroyComponents();  // while their parent window still exists
        throw;
    }
}

TForm::~TForm() {
    // Members go after this body. Were impl_ to destroy the form's window first, the system would
    // destroy the child windows with it while the controls still held their handles.
    DestroyComponents();
}

String TForm::Caption() const { return win32::WindowText(impl_->Handle()); }
void TForm::SetCaption(const String& caption) { win32::SetText(impl_->Handle(), caption); }

void TForm::SetBorderStyle(TFormBorderStyle style) {
    borderStyle_ = style;
    impl_->ApplyFrame(*this);
}

int TForm::ClientWidth() const {
    RECT client{};
    GetClientRect(impl_->Handle(), &client);
    return client.right;
}

int TForm::ClientHeight() const {
    RECT client{};
    GetClientRect(impl_->Handle(), &client);
    return client.bottom;
}

void TForm::SetClientSize(int width, int height) {
    impl_->clientWidth = width;
    impl_->clientHeight = height;
    impl_->ApplyFrame(*this);
}

void TForm::SetColor(TColor color) {
    color_ = color;
    InvalidateRect(impl_->Handle(), nullptr, TRUE);
}

// Only recorded: a control copies the form's font when it is constructed, so controls that already
// exist keep theirs.
void TForm::SetFont(const TFont& font) { font_ = font; }

bool TForm::Visible() const { return IsWindowVisible(impl_->Handle()) != FALSE; }

void TForm::Show() {
    HWND handle = impl_->Handle();
    // Centring happens on the first showing only, over the virtual screen that spans the monitors.
    // With its left edge at -1920, a width of 3840 and a frame 800 wide, left is -1920 + 3040 / 2
    // = -400.
    if (!impl_->shown && position_ == TPosition::poDesktopCenter) {
        RECT frame{};
        GetWindowRect(handle, &frame);
        const int desktopLeft = GetSystemMetrics(SM_XVIRTUALSCREEN);
        const int desktopTop = GetSystemMetrics(SM_YVIRTUALSCREEN);
        const int left = desktopLeft + (GetSystemMetrics(SM_CXVIRTUALSCREEN) - (frame.right - frame.left)) / 2;
        const int top = desktopTop + (GetSystemMetrics(SM_CYVIRTUALSCREEN) - (frame.bottom - frame.top)) / 2;
        SetWindowPos(handle, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    impl_->shown = true;
    ShowWindow(handle, SW_SHOW);
    SetForegroundWindow(handle);
    UpdateWindow(handle);
}

// The window is hidden, not destroyed, so the form can be shown again. For the main form, the
// posted quit message then ends the loop in Run.
void TForm::Close() {
    ShowWindow(impl_->Handle(), SW_HIDE);
    if (Application->MainForm() == this) Application->Terminate();
}

// The choice is the focused control, then the last one focused, then the first in tab order, or
// null if there is none. The parent check is needed because the focus may be in another form.
TControl* TForm::ActiveControl() const {
    for (HWND focus : {GetFocus(), impl_->lastFocus})
        if (TControl* control = win32::ControlOf(focus); control && control->Parent() == this) return control;
    auto order = TabOrderList();
    return order.empty() ? nullptr : order.front();
}

namespace win32 {
// Moves the focus on Tab. True means the key is used up, and the message loops then skip
// translating and dispatching it.
bool PreTranslateMessage(const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB) return false;
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
    // The message is addressed to the focused control, so the form is found at the root of its
    // window chain.
    TForm* form = FormOf(GetAncestor(message.hwnd, GA_ROOT));
    if (!form) return false;
    // GetKeyState is negative while a key is down, so the argument is true for Tab alone and false
    // for Shift+Tab.
    form->SelectNext(GetKeyState(VK_SHIFT) >= 0);
    return true;
}
}  // namespace win32

}  // namespace forms
