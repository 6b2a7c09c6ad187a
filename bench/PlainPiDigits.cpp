/*
 * Runs a base-10000 spigot pass by pass, appending four digits each time, then cuts the text to
 * count decimals.
 */
#include "PlainPiDigits.h"

#include <vector>

#include "forms/Format.h"

forms::String PlainPiDigits(int32_t count) {
    int32_t c = 14 * (count / 4 + 2);  // one pass more than groups needed, as the routine does
    std::vector<int32_t> r(static_cast<size_t>(c) + 1, 2000);
    int32_t e = 0;
    forms::String digits;
    while (c != 0) {
        int32_t d = r[c] * 10000;
        r[c] = d % (2 * c - 1);
        d = d / (2 * c - 1);
        for (int32_t k = c - 1; k >= 1; --k) {
            d = d * k + r[k] * 10000;
            r[k] = d % (2 * k - 1);
            d = d / (2 * k - 1);
        }
        c = c - 14;
        digits += forms::FormatNumber(u"0000", e + d / 10000);
        e = d % 10000;
    }
    if (count < 3) return u"3.14";
    // For count 4, three passes give twelve digits; skipping the leading 3 leaves 1415 to keep.
    return u"3." + digits.substr(1, static_cast<size_t>(count));
}
