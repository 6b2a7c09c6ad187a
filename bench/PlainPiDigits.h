#pragma once
// The spigot exactly as its steps read, with nothing made faster: the yardstick that the
// benchmark measures the program's routine against.

#include <cstdint>

#include "forms/Text.h"

forms::String PlainPiDigits(int32_t count);
