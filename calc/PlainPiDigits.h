#pragma once
// The spigot exactly as its steps read, in 32-bit integers, with nothing made faster: the
// yardstick the benchmark measures CalcPIDigits against, and what the tests hold its groups to.

#include <cstdint>
#include <vector>

#include "rtl/Text.h"

namespace calc {

// The groups of the plain spigot, one pass after another (see PiDigits.cpp).
std::vector<int32_t> PlainPiDigitGroups(int32_t count);

// CalcPIDigits built on PlainPiDigitGroups.
rtl::String PlainPiDigits(int32_t count);

}  // namespace calc
