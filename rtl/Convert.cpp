#include "rtl/Convert.h"

#include <limits>

namespace rtl {

namespace {

// The digit's value in the given base, or -1 when it is no digit of that base.
int DigitValue(char16_t ch, int base) {
    int digit = -1;
    if (ch >= u'0' && ch <= u'9') digit = ch - u'0';
    else if (ch >= u'a' && ch <= u'f') digit = ch - u'a' + 10;
    else if (ch >= u'A' && ch <= u'F') digit = ch - u'A' + 10;
    return digit < base ? digit : -1;
}

bool IsHexPrefixChar(char16_t ch) { return ch == u'x' || ch == u'X'; }

}  // namespace

void Val(const String& text, int32_t& value, int32_t& errorPos) {
    const size_t size = text.size();
    size_t i = 0;
    auto fail = [&](size_t index) {
        value = 0;
        errorPos = static_cast<int32_t>(index + 1);
    };

    while (i < size && text[i] == u' ') ++i;

    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';

    int base = 10;
    if (i < size && (text[i] == u'$' || IsHexPrefixChar(text[i]))) {
        base = 16;
        i += 1;
    } else if (i + 1 < size && text[i] == u'0' && IsHexPrefixChar(text[i + 1])) {
        base = 16;
        i += 2;
    }

    // The magnitude may reach 2^31 only for a negative number (INT32_MIN).
    const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                   : int64_t{std::numeric_limits<int32_t>::max()};
    const size_t firstDigit = i;
    int64_t magnitude = 0;
    for (; i < size; ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) return fail(i);
        magnitude = magnitude * base + digit;
        if (magnitude > limit) return fail(i);
    }
    if (i == firstDigit) return fail(i);  // empty, spaces only, sign or prefix only

    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    errorPos = 0;
}

}  // namespace rtl
