#pragma once
// The native widgets behind the layer's forms and controls on Qt: for tests that drive and read
// them.

#include <QWidget>

#include "forms/Control.h"
#include "forms/Form.h"

namespace forms::qt {

QWidget* WindowOf(const TForm& form);          // defined in Window.cpp
QWidget* WidgetOf(const TControl& control);  // defined in Controls.cpp

}  // namespace forms::qt
