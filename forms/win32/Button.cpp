// TButton on Win32: a plain push button, never BS_DEFPUSHBUTTON. Its clicks arrive at the form
// as WM_COMMAND/BN_CLICKED, which calls Click().
#include "forms/Button.h"

#include "forms/Form.h"
#include "forms/win32/Native.h"

namespace forms {

TButton::TButton(TForm& parent) : TControl(parent, parent.Color()) {
    impl_->Create(*this, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0);
}

String TButton::Caption() const { return win32::WindowText(impl_->Handle()); }

void TButton::SetCaption(const String& caption) { win32::SetText(impl_->Handle(), caption); }

void TButton::Click() {
    if (OnClick) OnClick(this);
}

}  // namespace forms
