#include "calc/PiDigits.h"

#include "forms/Format.h"

// The spigot (Rabinowitz and Wagon, in its compact base-10000 form) holds pi as remainders
// r[1..c] in a mixed radix whose place values are 1/3, 2/5, 3/7, ...: pi = 2 + 1/3 (2 + 2/5
// (2 + 3/7 (2 + ...))), so every place starts at 2 (times 1000, to bring the first group out
// as 3141 rather than 3). A pass multiplies every place by 10000 and carries from the highest
// place down to the lowest; what falls out of the lowest place is the next four decimals.
// Fourteen terms are enough for four more decimals (each term adds log10(2) ~ 0.3 digit), so a
// pass retires the top 14 places, and 14 * (count / 4 + 1) places cover count / 4 + 1 groups.
//
// For a count up to 9999 (at most 35000 places) every intermediate value stays below 2^31:
// the accumulator entering a place is under about 20000 (each place multiplies it by
// k / (2k - 1), about one half, and adds less than 10000), and a remainder is under 2k - 1 or
// the starting 2000, so d * k + r[k] * 10000 < 20000 * 35000 + 70000 * 10000 = 1.4e9.
// Plain int32_t arithmetic is therefore exact, and every operand is non-negative.
std::vector<int32_t> PiDigitGroups(int32_t count) {
    int32_t c = 14 * (count / 4 + 1);
    std::vector<int32_t> r(static_cast<size_t>(c) + 1, 2000);  // r[0] is unused
    std::vector<int32_t> groups;
    groups.reserve(static_cast<size_t>(count / 4 + 1));

    int32_t e = 0;  // the low four digits held back from the previous pass
    while (c != 0) {
        int32_t d = r[c] * 10000;
        r[c] = d % (2 * c - 1);
        d /= 2 * c - 1;
        for (int32_t k = c - 1; k >= 1; --k) {
            d = d * k + r[k] * 10000;
            r[k] = d % (2 * k - 1);
            d /= 2 * k - 1;
        }
        c -= 14;
        groups.push_back(e + d / 10000);
        e = d % 10000;
    }
    return groups;
}

forms::String CalcPIDigits(int32_t count) {
    if (count < 3) return u"3.14";

    forms::String digits;
    for (const int32_t group : PiDigitGroups(count)) digits += forms::FormatNumber(u"0000", group);
    // digits starts with the integer part 3 (the first group is 3141); "3." replaces it.
    return u"3." + digits.substr(1, static_cast<size_t>(count));
}
