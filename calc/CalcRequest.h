#pragma once
// What the calculate button does, apart from any window: read the count the user typed,
// and if it is a whole number from 1 to 9999, show pi to that many places.

#include "rtl/Strings.h"

namespace calc {

// Converts inputText to a count; a text that is no number, or a count outside 1..9999, is
// ignored and `lines` keep what they held. Otherwise `lines` become exactly two: a line of
// two spaces, then pi to `count` places. They are cleared before the digits are computed, so
// a failure while computing (out of memory) leaves at most the line of two spaces.
void RunCalcRequest(const rtl::String& inputText, rtl::TStrings& lines);

}  // namespace calc
