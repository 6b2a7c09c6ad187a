// TControl on Win32: each control is a child window of its form's window.
#include "forms/Control.h"

#include "forms/Form.h"
#include "forms/win32/Native.h"

namespace forms {

using win32::Check;

// The window starts at zero size at the form's origin, and SetBounds places it later. Its id comes
// from the form's running counter, so siblings get distinct ids.
void TControl::Impl::Create(TControl& control, const wchar_t* windowClass, DWORD style, DWORD exStyle) {
    TForm::Impl& form = control.Parent()->Native();
    HWND handle = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                                  form.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(form.nextControlId++)),
                                  GetModuleHandleW(nullptr), nullptr);
    Check(handle != nullptr, "CreateWindowEx");
    window.reset(handle);
    SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
}

// Rebuilds the window with another style, since an edit control ignores some style changes once it
// exists. Everything worth keeping is read from the old window first, then put into the new one.
void TControl::Impl::Recreate(TControl& control, DWORD style) {
    HWND old = Handle();
    wchar_t windowClass[64] = {};
    Check(GetClassNameW(old, windowClass, 64) != 0, "GetClassName");
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(old, GWL_EXSTYLE));
    const LRESULT limit = SendMessageW(old, EM_GETLIMITTEXT, 0, 0);
    const String text = win32::WindowText(old);
    const bool focused = GetFocus() == old;
    const int left = control.Left(), top = control.Top(), width = control.Width(), height = control.Height();

    // Create overwrites window, so the old one is held here until the method returns: its id and
    // its place in the window order are still read below.
    win32::UniqueWindow previous = std::move(window);
    Create(control, windowClass, style, exStyle);
    HWND handle = Handle();
    // Create has just taken a fresh id from the form, so the control gets its former one back.
    SetWindowLongPtrW(handle, GWLP_ID, GetWindowLongPtrW(old, GWLP_ID));
    // Inserting it right behind the old window keeps its place among its siblings.
    SetWindowPos(handle, old, left, top, width, height, SWP_NOACTIVATE);
    if (font) SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    // A window class that does not know EM_GETLIMITTEXT answers 0, and then there is no limit to
    // carry over.
    if (limit > 0) SendMessageW(handle, EM_SETLIMITTEXT, static_cast<WPARAM>(limit), 0);
    win32::SetText(handle, text);
    if (focused) ::SetFocus(handle);
}

TControl::TControl(TForm& parent, TColor color)
    : TComponent(&parent), impl_(std::make_unique<Impl>()), parent_(&parent), font_(parent.Font()), color_(color) {}

TControl::~TControl() = default;

namespace {
// Screen coordinates become the parent's client coordinates. With the parent's client origin at
// (300, 200), a window at (310, 240)-(410, 265) gives (10, 40)-(110, 65), so its width is 100 and
// its height 25.
RECT BoundsOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}
}  // namespace

int TControl::Left() const { return BoundsOf(impl_->Handle()).left; }
int TControl::Top() const { return BoundsOf(impl_->Handle()).top; }
int TControl::Width() const {
    RECT r = BoundsOf(impl_->Handle());
    return r.right - r.left;
}
int TControl::Height() const {
    RECT r = BoundsOf(impl_->Handle());
    return r.bottom - r.top;
}

void TControl::SetBounds(int left, int top, int width, int height) {
    Check(MoveWindow(impl_->Handle(), left, top, width, height, TRUE) != FALSE, "MoveWindow");
}

void TControl::SetFont(const TFont& font) {
    win32::UniqueFont native = win32::MakeFont(font);
    SendMessageW(impl_->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(native.get()), TRUE);
    impl_->font = std::move(native);  // the old font goes only after the control has let go of it
    font_ = font;
}

// Nothing is painted here: the repaint makes the control ask the form for its colours, and OnColor
// answers with the new one.
void TControl::SetColor(TColor color) {
    color_ = color;
    InvalidateRect(impl_->Handle(), nullptr, TRUE);
}

void TControl::SetTabOrder(int order) {
    tabOrder_ = order;
}

bool TControl::Focused() const { return GetFocus() == impl_->Handle(); }

void TControl::SetFocus() { parent_->Native().FocusControl(*this); }

}  // namespace forms
