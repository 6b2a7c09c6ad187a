#include "rtl/Format.h"

#include <stdexcept>

namespace rtl {

String FormatNumber(const String& pattern, long long value) {
    if (pattern.empty() || pattern.find_first_not_of(u'0') != String::npos)
        throw std::invalid_argument("number pattern must consist of '0' placeholders");

    // Digits are produced from the magnitude as unsigned, so LLONG_MIN needs no special case.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    String digits;
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (digits.size() < pattern.size()) digits.insert(0, pattern.size() - digits.size(), u'0');
    return value < 0 ? u"-" + digits : digits;
}

}  // namespace rtl
