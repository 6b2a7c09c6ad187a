#pragma once
// Text to integer, reporting where the text stopped being a number.

#include <cstdint>

#include "rtl/Text.h"

namespace rtl {

// Converts text to a signed 32-bit integer.
//
// Accepted: leading spaces (U+0020 only), an optional '+' or '-', then either decimal digits
// or hexadecimal digits after one of the prefixes "$", "x", "X", "0x", "0X". The number must
// run to the end of the text.
//
// errorPos is 0 when the whole text was a number in range; otherwise it is the 1-based
// position of the first character that is not part of the number (text length + 1 when the
// text ended where a digit was still needed), or of the digit that took the value out of the
// signed 32-bit range. On error, value is 0.
void Val(const String& text, int32_t& value, int32_t& errorPos);

}  // namespace rtl
