#pragma once
// The native windows behind the layer's forms and controls on Win32: for tests that drive and
// read them.

#include <windows.h>

#include "forms/Control.h"
#include "forms/Form.h"

namespace forms::win32 {

HWND NativeOf(const TForm& form);        // defined in Window.cpp
HWND NativeOf(const TControl& control);  // defined in Controls.cpp

}  // namespace forms::win32
