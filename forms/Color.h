#pragma once
// Colours, named by their role in the system's colour scheme so that they follow the user's
// theme rather than fixed values.

#include "forms/description/EnumNames.h"

namespace forms {

enum class TColor {
    clBtnFace,     // the face of buttons and dialogs
    clWindow,      // the background of text fields
    clWindowText,  // text in windows
};

inline constexpr TEnumName<TColor> kColorNames[] = {
    {"clBtnFace", TColor::clBtnFace},
    {"clWindow", TColor::clWindow},
    {"clWindowText", TColor::clWindowText},
};
constexpr std::span<const TEnumName<TColor>> EnumNames(TColor) { return kColorNames; }

}  // namespace forms
