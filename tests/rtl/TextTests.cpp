#include "rtl/Text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTest, RoundTripsEveryPlane) {
    const rtl::String text = u"3.14 小数位数 = （≤ 9999）\U0001F600";
    EXPECT_EQ(rtl::FromUtf8(rtl::ToUtf8(text)), text);
    EXPECT_EQ(rtl::ToUtf8(u"确定"), "\xE7\xA1\xAE\xE5\xAE\x9A");
}

TEST(TextTest, IllFormedInputBecomesReplacementCharacters) {
    EXPECT_EQ(rtl::FromUtf8("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(rtl::FromUtf8("\xE7\xA1"), u"\uFFFD\uFFFD");       // cut short
    EXPECT_EQ(rtl::FromUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");       // overlong '/'
    EXPECT_EQ(rtl::FromUtf8("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    EXPECT_EQ(rtl::ToUtf8(rtl::String(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

TEST(TextTest, ASingleLineFieldTakesTheFirstLineInWholeCharacters) {
    const struct {
        rtl::String text;
        size_t room;
        rtl::String taken;
    } cases[] = {
        {u"12", 4, u"12"},
        {u"12345", 4, u"1234"},
        {u"12\n", 4, u"12"},       // a copied line
        {u"7\r\n", 4, u"7"},
        {u"12\n34", 4, u"12"},
        {rtl::String(u"12\0" u"34", 5), 4, u"12"},
        {u"1\u20282", 4, u"1"},    // the Unicode line separator
        {u"\n12", 4, u""},
        {u"1\t2\x7f" u"3", 4, u"123"},  // other control characters go
        {u"123\U0001F600", 4, u"123"},  // a pair that does not fit goes whole
        {u"12\U0001F600", 4, u"12\U0001F600"},
        {u"\U0001F600\U0001F600\U0001F600", 5, u"\U0001F600\U0001F600"},
        {u"1\xD83D" u"2", 4, u"12"},    // lone surrogates go
        {u"1\xDE00" u"2", 4, u"12"},
        {u"1234", 0, u""},
        // What is dropped takes no room: a paste that begins with a control character keeps
        // all of its digits.
        {u"\t9999", 4, u"9999"},
        {u"\x01\x02\x03\x04" u"9999", 4, u"9999"},
        {u"99\x1b" u"99", 4, u"9999"},
        {u"1\t2345", 4, u"1234"},
        // Invisible format characters go as control characters do.
        {u"\u200B9999", 4, u"9999"},
        {u"\uFEFF" u"12\u200E\u200F", 4, u"12"},
        {u"\u202A" u"1\u202C\u2060" u"2\u00AD" u"3\u2066" u"4", 4, u"1234"},
        {u"1\U000E0001" u"2\U000E0041" u"3", 4, u"123"},  // format characters outside the first plane
        {u"\u200A" u"1", 4, u"\u200A" u"1"},  // a hair space is a space, not a format character
        // C1 controls (text decoded in the wrong code page) go as C0 controls do.
        {u"\u0085" u"9999", 4, u"9999"},
        {u"99\u009B" u"99", 4, u"9999"},
        {u"\u0080" u"1\u009F" u"2", 4, u"12"},
        {u"\u00A0" u"1", 4, u"\u00A0" u"1"},  // the no-break space after them is a character
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::SingleLineInput(c.text, c.room), c.taken) << rtl::ToUtf8(c.text) << ", room " << c.room;
}

}  // namespace
