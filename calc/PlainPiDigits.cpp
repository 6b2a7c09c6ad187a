/*
 * Makes the spigot's passes strictly one after another over one remainder table; the text comes
 * from the same PiDigitsText that CalcPIDigits uses, so only the groups can differ.
 */
#include "calc/PlainPiDigits.h"

#include "calc/PiDigits.h"

namespace calc {

std::vector<int32_t> PlainPiDigitGroups(int32_t count) {
    int32_t c = 14 * (count / 4 + 2);  // one pass more than groups needed, as CalcPIDigits does
    // One extra element lets r[k] hold place k; index 0 stays unused.
    std::vector<int32_t> r(static_cast<size_t>(c) + 1, 2000);
    std::vector<int32_t> groups;
    int32_t e = 0;
    while (c != 0) {
        int32_t d = r[static_cast<size_t>(c)] * 10000;
        r[static_cast<size_t>(c)] = d % (2 * c - 1);
        d = d / (2 * c - 1);
        for (int32_t k = c - 1; k >= 1; --k) {
            d = d * k + r[static_cast<size_t>(k)] * 10000;
            r[static_cast<size_t>(k)] = d % (2 * k - 1);
            d = d / (2 * k - 1);
        }
        c = c - 14;
        // The low four digits wait in e for the next pass's carry.
        groups.push_back(e + d / 10000);
        e = d % 10000;
    }
    return groups;
}

rtl::String PlainPiDigits(int32_t count) { return PiDigitsText(PlainPiDigitGroups(count), count); }

}  // namespace calc
