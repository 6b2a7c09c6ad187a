#pragma once
// Where a window's frame goes so that the user can reach it, whatever the screens: one rule for
// every backend, each of which tells it the monitors' work areas (a monitor less its panels and
// task bars).

#include <vector>

#include "forms/backend/Backend.h"

namespace forms::backend {

// The frame as asked while it lies within the work areas, or, across several monitors, while its
// title bar (its top titleHeight pixels) does. Otherwise it is moved into the work area it mostly
// lies on (the first listed when it lies on none: the primary monitor's for a window just shown,
// that of the monitor the window was on for one that moves), its top-left corner kept there
// when the frame is larger. With no work areas known, the frame as asked.
Bounds PlaceOnScreen(const Bounds& frame, int titleHeight, const std::vector<Bounds>& workAreas);

}  // namespace forms::backend
