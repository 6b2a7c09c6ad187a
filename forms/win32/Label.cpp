// TLabel on Win32: a static control that draws on the form's colour (see the form's
// WM_CTLCOLORSTATIC) and measures its caption to size itself.
#include "forms/Label.h"

#include "forms/Form.h"
#include "forms/win32/Native.h"

namespace forms {

TLabel::TLabel(TForm& parent) : TControl(parent, parent.Color()) {
    impl_->Create(*this, L"STATIC", SS_LEFT | SS_NOPREFIX, 0);
}

String TLabel::Caption() const { return win32::WindowText(impl_->Handle()); }

void TLabel::SetCaption(const String& caption) {
    win32::SetText(impl_->Handle(), caption);
    AdjustSize();
}

void TLabel::AdjustSize() {
    if (!autoSize_) return;
    HWND handle = impl_->Handle();
    win32::WindowDC dc(handle);
    HGDIOBJ previous = SelectObject(dc.get(), impl_->font ? impl_->font.get() : GetStockObject(DEFAULT_GUI_FONT));
    const std::wstring caption = win32::Wide(Caption());
    RECT extent{};
    DrawTextW(dc.get(), caption.c_str(), static_cast<int>(caption.size()), &extent,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.get(), &metrics);
    SelectObject(dc.get(), previous);
    const int height = extent.bottom > 0 ? extent.bottom : metrics.tmHeight;
    TControl::SetBounds(Left(), Top(), extent.right, height);
}

}  // namespace forms
