#pragma once
// A font as a control asks for it. Height follows the usual convention: negative for the
// height of the characters in pixels without internal leading, positive for the cell height.

#include <set>

#include "forms/Color.h"
#include "forms/Object.h"

namespace forms {

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = std::set<TFontStyle>;

inline constexpr TEnumName<TFontStyle> kFontStyleNames[] = {
    {"fsBold", TFontStyle::fsBold},
    {"fsItalic", TFontStyle::fsItalic},
    {"fsUnderline", TFontStyle::fsUnderline},
    {"fsStrikeOut", TFontStyle::fsStrikeOut},
};
constexpr std::span<const TEnumName<TFontStyle>> EnumNames(TFontStyle) { return kFontStyleNames; }

struct TFont {
    String Name = u"Tahoma";
    int Height = -11;
    TColor Color = TColor::clWindowText;
    TFontStyles Style;

    bool operator==(const TFont&) const = default;
};

}  // namespace forms
