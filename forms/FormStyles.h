#pragma once
// The settings of a form's frame and place, and a memo's scroll bars: what both the portable
// classes and the backends speak of.

#include "forms/description/EnumNames.h"

namespace forms {

enum class TFormBorderStyle {
    bsSizeable,  // resizable frame with minimise and maximise boxes
    bsDialog,    // fixed-size dialog frame with the close box alone
};
inline constexpr TEnumName<TFormBorderStyle> kFormBorderStyleNames[] = {
    {"bsSizeable", TFormBorderStyle::bsSizeable},
    {"bsDialog", TFormBorderStyle::bsDialog},
};
constexpr std::span<const TEnumName<TFormBorderStyle>> EnumNames(TFormBorderStyle) { return kFormBorderStyleNames; }

enum class TPosition {
    poDefault,        // where the system puts new windows
    poDesktopCenter,  // centred on the desktop when first shown
};
inline constexpr TEnumName<TPosition> kPositionNames[] = {
    {"poDefault", TPosition::poDefault},
    {"poDesktopCenter", TPosition::poDesktopCenter},
};
constexpr std::span<const TEnumName<TPosition>> EnumNames(TPosition) { return kPositionNames; }

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
inline constexpr TEnumName<TScrollStyle> kScrollStyleNames[] = {
    {"ssNone", TScrollStyle::ssNone},
    {"ssHorizontal", TScrollStyle::ssHorizontal},
    {"ssVertical", TScrollStyle::ssVertical},
    {"ssBoth", TScrollStyle::ssBoth},
};
constexpr std::span<const TEnumName<TScrollStyle>> EnumNames(TScrollStyle) { return kScrollStyleNames; }

}  // namespace forms
