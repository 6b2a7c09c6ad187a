#pragma once
// The native windows behind the layer's forms and controls on Win32: for tests that drive and
// read them.

#include <windows.h>

#include "forms/Control.h"
#include "forms/Form.h"

namespace forms::win32 {

HWND HandleOf(const TForm& form);        // defined in Window.cpp
HWND HandleOf(const TControl& control);  // defined in Controls.cpp

}  // namespace forms::win32
