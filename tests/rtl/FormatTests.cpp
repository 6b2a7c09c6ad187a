/*
 * Checks that rtl::FormatNumber pads integers with leading zeros and refuses two patterns with
 * std::invalid_argument.
 */
#include "rtl/Format.h"

#include <climits>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// The zeros set a minimum, not a limit: 10000 under "0000" keeps five digits. The sign is not
// counted, so -5 under "00" gives "-05". LLONG_MIN is here because its magnitude does not fit in
// long long.
TEST(FormatTest, ZeroPlaceholdersPadOnTheLeft) {
    const struct {
        const char16_t* pattern;
        long long value;
        const char16_t* text;
    } cases[] = {
        {u"0000", 0, u"0000"},      {u"0000", 7, u"0007"},     {u"0000", 314, u"0314"},
        {u"0000", 3141, u"3141"},   {u"0000", 10000, u"10000"}, {u"0000", 123456, u"123456"},
        {u"0", 0, u"0"},            {u"00", -5, u"-05"},       {u"0", LLONG_MIN, u"-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtl::FormatNumber(c.pattern, c.value), c.text) << c.value;
}

TEST(FormatTest, RejectsPatternsItCannotHonour) {
    EXPECT_THROW(rtl::FormatNumber(u"", 1), std::invalid_argument);
    EXPECT_THROW(rtl::FormatNumber(u"#,##0", 1), std::invalid_argument);
}

}  // namespace
