#pragma once
// Colours, named by their role in the system's colour scheme so that they follow the user's
// theme rather than fixed values.

namespace forms {

enum class TColor {
    clBtnFace,     // the face of buttons and dialogs
    clWindow,      // the background of text fields
    clWindowText,  // text in windows
};

}  // namespace forms
