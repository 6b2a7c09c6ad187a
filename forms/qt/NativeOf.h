#pragma once
// The native objects behind the layer's forms and controls on Qt, their widgets: for tests that
// drive and read them.

#include <QWidget>

#include "forms/Control.h"
#include "forms/Form.h"

namespace forms::qt {

QWidget* NativeOf(const TForm& form);        // defined in Window.cpp
QWidget* NativeOf(const TControl& control);  // defined in Control.cpp

// An edit's maximum length in UTF-16 units, as a property of its QLineEdit (an int): the one
// place the backend keeps it, where the edit's filter reads it. The line edit's own maxLength
// stays at Qt's largest, so that nothing is cut before the filter has seen the whole insertion.
inline constexpr char kMaxLengthProperty[] = "formsMaxLength";

}  // namespace forms::qt
