/*
 * Checks the conversions between UTF-16 and UTF-8, on well-formed text and on broken sequences.
 */
#include "rtl/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTest, RoundTripsEveryPlane) {
    const rtl::String text = u"3.14 小数位数 = （≤ 9999）\U0001F600";
    EXPECT_EQ(rtl::FromUtf8(rtl::ToUtf8(text)), text);
    EXPECT_EQ(rtl::ToUtf8(u"确定"), "\xE7\xA1\xAE\xE5\xAE\x9A");
}

TEST(TextTest, IllFormedInputBecomesReplacementCharacters) {
    // The literal is split because \xFF would otherwise take the b as another hex digit.
    EXPECT_EQ(rtl::FromUtf8("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(rtl::FromUtf8("\xE7\xA1"), u"\uFFFD\uFFFD");       // cut short
    EXPECT_EQ(rtl::FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");       // overlong '/'
    // No byte here begins a valid sequence, so each becomes its own U+FFFD.
    EXPECT_EQ(rtl::FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    EXPECT_EQ(rtl::ToUtf8(rtl::String(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

}  // namespace
