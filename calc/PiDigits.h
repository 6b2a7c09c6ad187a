#pragma once
// Pi to a given number of decimal places, by an integer spigot in base 10000.

#include <cstdint>
#include <vector>

#include "calc/Spigot.h"
#include "rtl/Text.h"

namespace calc {

// The text of pi to `count` decimals, cut off (not rounded): "3." followed by the decimals
// for a count of 3 or more, and "3.14" for a count of 1 or 2.
// Precondition: 1 <= count <= 9999 (not checked; the caller validates the count).
rtl::String CalcPIDigits(int32_t count);

// The four-digit groups the spigot releases for `count`, one per pass, in order: 3141, 5926,
// 5358, ... There are count / 4 + 2 of them: enough for count decimals after the leading 3,
// and one more whose pass completes the carry into the last of those. Exposed so that tests
// can check the groups themselves (each must stay below 10000 to be a four-digit group) on
// every path.
std::vector<int32_t> PiDigitGroups(int32_t count, spigot::Path path = spigot::Best());

// The text CalcPIDigits returns, from the groups the spigot released for `count`.
rtl::String PiDigitsText(const std::vector<int32_t>& groups, int32_t count);

}  // namespace calc
