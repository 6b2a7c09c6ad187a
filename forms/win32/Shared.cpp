// The helpers the Win32 backend's sources share: window text, errors, colours and fonts.
#include "forms/win32/Shared.h"

#include <system_error>

namespace forms::win32 {

// Moves text between windows and the layer's strings, turns failed Win32 calls into exceptions,
// and maps the layer's colours and fonts to GDI objects. Both colour functions go through one
// index table, so a text background and the brush around it agree. Reading a text trusts the count
// actually copied, since the length asked for first may be larger; the buffer has one place more
// for the terminating zero.
String WindowText(HWND window) {
    int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(window, text.data(), length + 1);
    return String(text.begin(), text.begin() + copied);
}

void SetText(HWND window, const String& text) {
    Check(SetWindowTextW(window, Wide(text).c_str()) != FALSE, "SetWindowText");
}

void Check(bool ok, const char* what) {
    // GetLastError must be read before another Win32 call can replace it.
    if (!ok) throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

namespace {
int SystemColorIndex(TColor color) {
    switch (color) {
        case TColor::clBtnFace: return COLOR_BTNFACE;
        case TColor::clWindow: return COLOR_WINDOW;
        case TColor::clWindowText: return COLOR_WINDOWTEXT;
    }
    return COLOR_WINDOW;
}
}  // namespace

COLORREF ColorRef(TColor color) { return GetSysColor(SystemColorIndex(color)); }
HBRUSH ColorBrush(TColor color) { return GetSysColorBrush(SystemColorIndex(color)); }

UniqueFont MakeFont(const TFont& font) {
    auto has = [&](TFontStyle style) -> DWORD { return font.Style.contains(style) ? TRUE : FALSE; };
    HFONT handle = CreateFontW(font.Height, 0, 0, 0, has(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL,
                               has(TFontStyle::fsItalic), has(TFontStyle::fsUnderline), has(TFontStyle::fsStrikeOut),
                               DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
    // Checked before the handle gets its owner, so a returned UniqueFont holds a font.
    Check(handle != nullptr, "CreateFont");
    return UniqueFont(handle);
}

}  // namespace forms::win32
