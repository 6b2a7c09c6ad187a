#pragma once
// The in-memory records behind the library's forms and controls on the headless backend: for
// tests that drive and read them.

#include "forms/Control.h"
#include "forms/Form.h"
#include "forms/headless/Headless.h"

namespace headless {

inline Window& NativeOf(const forms::TForm& form) { return dynamic_cast<Window&>(form.BackendWindow()); }
// The control's record as its kind (Edit, Memo, ...), or as any control.
template <class T = Control>
T& NativeOf(const forms::TControl& control) {
    return dynamic_cast<T&>(control.BackendControl());
}

}  // namespace headless
