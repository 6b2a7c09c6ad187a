// Checks the text-to-integer conversion against a model written the other way round: the
// model accepts a text when it is, as a whole, a number, and finds the error position as one
// past the longest start of the text that could still grow into a number.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rtl/Convert.h"

namespace {

// What a text may look like, in order: spaces, an optional sign, an optional hexadecimal
// prefix, digits of the base that prefix chose.
struct Shape {
    bool wellFormed = false;     // the text so far could still become a number
    bool complete = false;       // the text is a number (has at least one digit)
    __int128 value = 0;          // its value, when complete
};

Shape Classify(const std::u16string& text) {
    Shape shape;
    size_t i = text.find_first_not_of(u' ');
    if (i == std::u16string::npos) i = text.size();
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';

    const std::u16string rest = text.substr(i);
    std::u16string digits = rest;
    int base = 10;
    for (const std::u16string prefix : {u"$", u"x", u"X", u"0x", u"0X"}) {
        if (rest.rfind(prefix, 0) == 0) {
            base = 16;
            digits = rest.substr(prefix.size());
        }
    }
    const std::u16string allowed = base == 16 ? u"0123456789abcdefABCDEF" : u"0123456789";
    if (digits.find_first_not_of(allowed) != std::u16string::npos) return shape;

    __int128 magnitude = 0;
    for (const char16_t ch : digits) {
        const int digit = ch <= u'9' ? ch - u'0' : (ch | 0x20) - u'a' + 10;
        magnitude = magnitude * base + digit;
        if (magnitude > (__int128{1} << 40)) return shape;  // far out of range: stop growing
    }
    shape.value = negative ? -magnitude : magnitude;
    if (shape.value < INT32_MIN || shape.value > INT32_MAX) return shape;
    shape.wellFormed = true;
    shape.complete = !digits.empty();
    return shape;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two bytes a character; a small alphabet makes the interesting texts likely.
    static constexpr char16_t kAlphabet[] = u" +-$xX0179aAfFgG\t.";
    std::u16string text;
    for (size_t i = 0; i + 1 < size && text.size() < 24; i += 2) {
        const uint16_t unit = static_cast<uint16_t>(data[i] | data[i + 1] << 8);
        text += unit < 0xF000 ? kAlphabet[unit % (sizeof kAlphabet / sizeof *kAlphabet - 1)]
                              : static_cast<char16_t>(unit);
    }

    int32_t value = 0;
    int32_t errorPos = 0;
    rtl::Val(text, value, errorPos);

    const Shape whole = Classify(text);
    if (whole.wellFormed && whole.complete) {
        if (errorPos != 0 || value != whole.value) std::abort();
        return 0;
    }
    size_t longest = 0;
    for (size_t length = text.size(); length > 0; --length) {
        if (Classify(text.substr(0, length)).wellFormed) {
            longest = length;
            break;
        }
    }
    if (errorPos != static_cast<int32_t>(longest + 1) || value != 0) std::abort();
    return 0;
}
