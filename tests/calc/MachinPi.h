#pragma once
// Pi computed a second, independent way for the tests: Machin's formula
// pi = 16 atan(1/5) - 4 atan(1/239) on a small fixed-point big number.

#include <string>

// "3" followed by the first `decimals` decimals of pi, cut off (not rounded).
std::string MachinPi(int decimals);
