#pragma once
// Number formatting with a picture pattern.

#include "rtl/Text.h"

namespace rtl {

// Formats an integer under a pattern of '0' placeholders: the digits are written in decimal,
// padded on the left with zeros to at least as many digits as the pattern has placeholders;
// a longer number keeps all its digits. Negative values get a leading '-'. No separators.
// std::invalid_argument for a pattern that is empty or holds anything other than '0'.
String FormatNumber(const String& pattern, long long value);

}  // namespace rtl
