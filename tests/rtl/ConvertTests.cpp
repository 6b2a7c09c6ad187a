#include "rtl/Convert.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* text;
    int32_t value;     // expected value when errorPos is 0
    int32_t errorPos;  // 1-based position of the offending character, 0 for none
};

const Case kCases[] = {
    // Decimal, with leading spaces and signs.
    {u"0", 0, 0},
    {u"12", 12, 0},
    {u"9999", 9999, 0},
    {u"0007", 7, 0},
    {u"+7", 7, 0},
    {u"-5", -5, 0},
    {u"   7", 7, 0},
    {u"  -42", -42, 0},
    {u"2147483647", 2147483647, 0},
    {u"-2147483648", INT32_MIN, 0},
    {u"000000000000002147483647", 2147483647, 0},
    // Hexadecimal, every prefix, both letter cases.
    {u"$10", 16, 0},
    {u"x10", 16, 0},
    {u"X10", 16, 0},
    {u"0x1F", 31, 0},
    {u"0X1f", 31, 0},
    {u"$aBcD", 0xABCD, 0},
    {u"-$10", -16, 0},
    {u" +x1", 1, 0},
    {u"$7FFFFFFF", 2147483647, 0},
    {u"-$80000000", INT32_MIN, 0},
    // Nothing that makes a number.
    {u"", 0, 1},
    {u"   ", 0, 4},
    {u"+", 0, 2},
    {u"-", 0, 2},
    {u"$", 0, 2},
    {u"x", 0, 2},
    {u"0x", 0, 3},
    {u"-0X", 0, 4},
    {u"  $", 0, 4},
    // Characters that are not part of the number.
    {u"abc", 0, 1},
    {u"7 ", 0, 2},
    {u"12a", 0, 3},
    {u"\t7", 0, 1},      // only the space counts as a leading blank
    {u"\u30007", 0, 1},  // nor does the ideographic space
    {u"+-5", 0, 2},
    {u"1.5", 0, 2},
    {u"1e3", 0, 2},
    {u"$1G", 0, 3},
    {u"00x1", 0, 3},     // "0x" is a prefix only right after the sign
    {u"\uFF17", 0, 1},   // full-width digit seven
    // Out of the signed 32-bit range: the position of the digit that overflows.
    {u"2147483648", 0, 10},
    {u"-2147483649", 0, 11},
    {u"99999999999", 0, 10},
    {u"$80000000", 0, 9},
    {u"$FFFFFFFF", 0, 9},
    {u"-$80000001", 0, 10},
    {u"  0x123456789", 0, 13},
};

TEST(ConvertTest, ValReadsDecimalAndHexOrNamesTheFirstCharacterAtFault) {
    for (const Case& c : kCases) {
        int32_t value = -1;
        int32_t errorPos = -1;
        rtl::Val(c.text, value, errorPos);
        const std::string shown = rtl::ToUtf8(c.text);
        EXPECT_EQ(errorPos, c.errorPos) << "text \"" << shown << '"';
        if (c.errorPos == 0) {
            EXPECT_EQ(value, c.value) << "text \"" << shown << '"';
        }
    }
}

}  // namespace
