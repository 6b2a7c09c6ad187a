// TEdit on Win32: a single-line edit control. Its text limit holds for typing and pasting.
#include "forms/Edit.h"

#include "forms/win32/Native.h"

namespace forms {

TEdit::TEdit(TForm& parent) : TControl(parent, TColor::clWindow) {
    impl_->Create(*this, L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
}

String TEdit::Text() const { return win32::WindowText(impl_->Handle()); }

void TEdit::SetText(const String& text) { win32::SetText(impl_->Handle(), text); }

void TEdit::SetMaxLength(int maxLength) {
    maxLength_ = maxLength;
    // 0 asks the control for its own (largest) limit.
    SendMessageW(impl_->Handle(), EM_SETLIMITTEXT, static_cast<WPARAM>(maxLength), 0);
}

}  // namespace forms
