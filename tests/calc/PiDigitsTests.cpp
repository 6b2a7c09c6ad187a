#include "calc/PiDigits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "Counts.h"
#include "MachinPi.h"
#include "calc/PlainPiDigits.h"

namespace {

// "3" and 10000 decimals, computed by Machin's formula (not by the spigot under test).
const std::string& ReferencePi() {
    static const std::string pi = MachinPi(10000);
    return pi;
}

TEST(MachinPiTest, AgreesWithPublishedDigits) {
    // Well-known digits: the first fifty, the six nines from decimal 762 on, and the last four of
    // the first ten thousand.
    EXPECT_EQ(ReferencePi().substr(0, 51), "314159265358979323846264338327950288419716939937510");
    EXPECT_EQ(ReferencePi().substr(762, 6), "999999");
    EXPECT_EQ(ReferencePi().size(), 10001u);
    EXPECT_EQ(ReferencePi().substr(9997), "5678");
}

// The text CalcPIDigits must give for `count`, from the reference.
std::string Expected(int count) {
    return count < 3 ? "3.14" : "3." + ReferencePi().substr(1, static_cast<size_t>(count));
}

// The counts the sweeps below check: every one in the native optimised build, where a count
// costs little; elsewhere the telling counts and a seeded sample (tests/calc/Counts.h).
const std::vector<int>& SweptCounts() {
    static const std::vector<int> swept = [] {
        const bool every = counts::SweepEveryCount();
        std::printf("The digit sweeps check %s.\n", counts::Describe(every).c_str());
        return counts::ToSweep(every);
    }();
    return swept;
}

std::string Listed(const std::vector<int>& counts) {
    std::string text;
    for (size_t i = 0; i < counts.size() && i < 20; ++i) {
        text += ' ';
        text += std::to_string(counts[i]);
    }
    if (counts.size() > 20) text += " ...";
    return text;
}

TEST(PiDigitsTest, EveryCountAgreesWithMachin) {
    std::vector<int> wrong;
    for (const int count : SweptCounts())
        if (rtl::ToUtf8(calc::CalcPIDigits(count)) != Expected(count)) wrong.push_back(count);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " counts give wrong digits:" << Listed(wrong);
}

TEST(PiDigitsTest, SmallCountsGiveThatManyDecimalsAndOneGivesTwo) {
    const struct {
        int count;
        const char16_t* result;
    } cases[] = {
        {1, u"3.14"},  {2, u"3.14"},       {3, u"3.141"},           {4, u"3.1415"},
        {5, u"3.14159"}, {8, u"3.14159265"}, {12, u"3.141592653589"},
    };
    for (const auto& c : cases) EXPECT_EQ(calc::CalcPIDigits(c.count), c.result) << "count " << c.count;
}

TEST(PiDigitsTest, GroupsAtLargestCountAreFourDigitGroupsOfPi) {
    // Run in the sanitizer build too, where any signed overflow on the way traps.
    const std::vector<int32_t> groups = calc::PiDigitGroups(9999);
    ASSERT_EQ(groups.size(), 2501u);  // 2500 for the digits, one to complete the last's carry
    for (size_t i = 0; i < groups.size(); ++i) {
        ASSERT_GE(groups[i], 0) << "group " << i;
        ASSERT_LT(groups[i], 10000) << "group " << i;
        if (i < 2500) {
            ASSERT_EQ(groups[i], std::stoi(ReferencePi().substr(4 * i, 4))) << "group " << i;
        }
    }
}

TEST(PiDigitsTest, SameGroupsAsThePlainStepsInThirtyTwoBits) {
    // The plain steps in int32_t: in the sanitizer build a signed overflow on the way traps,
    // which shows that 32 bits hold every intermediate value up to the largest count.
    for (const int count : {1, 4, 12, 359, 1607, 4000, 9983, 9999}) {
        const std::vector<int32_t> plain = calc::PlainPiDigitGroups(count);
        for (const calc::spigot::Path path : calc::spigot::kAllPaths) {
            if (calc::spigot::Available(path)) {
                EXPECT_EQ(calc::PiDigitGroups(count, path), plain) << "count " << count << ", path " << static_cast<int>(path);
            }
        }
        EXPECT_LT(*std::max_element(plain.begin(), plain.end()), 10000) << "count " << count;
    }
}

TEST(PiDigitsTest, EveryPathGivesTheSameGroups) {
    // The best path is the one every count above went through. When every count is swept, the
    // others check the counts 4q + 3, which use every digit of their groups, one for each
    // number of passes; otherwise each of the swept counts.
    const bool every = counts::SweepEveryCount();
    for (const calc::spigot::Path path : calc::spigot::kAllPaths) {
        if (!calc::spigot::Available(path) || path == calc::spigot::Best()) continue;
        std::vector<int> wrong;
        for (const int count : SweptCounts()) {
            if (every && count % 4 != 3) continue;
            if (rtl::ToUtf8(calc::PiDigitsText(calc::PiDigitGroups(count, path), count)) != Expected(count))
                wrong.push_back(count);
        }
        EXPECT_TRUE(wrong.empty()) << "path " << static_cast<int>(path) << ": " << wrong.size()
                                   << " counts give wrong digits:" << Listed(wrong);
    }
}

// The plain spigot making only the passes its groups need: its last pass's carry comes from
// the fewest terms, and at a few counts it is one short.
std::string WithoutTheExtraPass(int count) {
    int32_t c = 14 * (count / 4 + 1);
    std::vector<int32_t> r(static_cast<size_t>(c) + 1, 2000);
    std::string digits;
    int32_t e = 0;
    while (c != 0) {
        int32_t d = 0;
        for (int32_t k = c; k >= 1; --k) {
            d = d * k + r[static_cast<size_t>(k)] * 10000;
            r[static_cast<size_t>(k)] = d % (2 * k - 1);
            d = d / (2 * k - 1);
        }
        c -= 14;
        digits += std::to_string(e + d / 10000 + 10000).substr(1);
        e = d % 10000;
    }
    return "3." + digits.substr(1, static_cast<size_t>(count));
}

TEST(PiDigitsTest, TheTableHoldsTheCountsWhereTheLastCarryFallsShort) {
    // Without the extra pass these counts end one digit low, and the count just below them
    // (same passes, its last digit one earlier) is right: so the table's counts are the ones
    // that show a missing extra pass. (That no other count does was found by running it over
    // every count; the full sweep above checks the extra pass at every count anyway.)
    const std::vector<int> table = counts::TellingCounts();
    for (const int count : counts::kShortCarryCounts) {
        EXPECT_TRUE(std::binary_search(table.begin(), table.end(), count)) << "count " << count;
        std::string shortText = WithoutTheExtraPass(count);
        std::string lowered = Expected(count);
        ASSERT_NE(lowered.back(), '0') << "count " << count;
        --lowered.back();
        EXPECT_EQ(shortText, lowered) << "count " << count;
        shortText.pop_back();  // the text for count - 1: the same passes
        EXPECT_EQ(shortText, Expected(count - 1)) << "count " << count - 1;
    }
}

TEST(CountsTest, TheSampleFollowsItsSeed) {
    // A replay needs the same counts from the same seed; another seed draws others, in range.
    const std::vector<int> first = counts::Sample(7, 50);
    EXPECT_EQ(counts::Sample(7, 50), first);
    const std::vector<int> other = counts::Sample(8, 50);
    EXPECT_NE(other, first);
    for (const int count : first) {
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 9999);
    }
    EXPECT_GT(std::set<int>(first.begin(), first.end()).size(), 40u) << "the draws should spread";
}

// The tables' padding must hold what every path's band reaches beyond the places, whether or
// not this CPU runs the path. (In the sanitizer build each table is a block of its own, so a
// step past the padding on a path the CPU does run is reported there too.)
TEST(PiDigitsTest, TablePaddingCoversTheReachOfEveryPath) {
    for (const calc::spigot::Path path : calc::spigot::kAllPaths) {
        const calc::spigot::BandShape band = calc::spigot::BandOf(path);
        EXPECT_LE(calc::spigot::PlacesBelowZero(band), calc::spigot::kTablePadding) << "path " << static_cast<int>(path);
        EXPECT_LE(calc::spigot::PlacesAboveTop(band), calc::spigot::kTablePadding) << "path " << static_cast<int>(path);
    }
}

TEST(PiDigitsTest, LargestCountIsOneLineOfDigits) {
    const rtl::String result = calc::CalcPIDigits(9999);
    ASSERT_EQ(result.size(), 10001u);
    EXPECT_EQ(result.substr(0, 2), u"3.");
    EXPECT_EQ(result.find_first_not_of(u"0123456789", 2), rtl::String::npos);
    EXPECT_EQ(calc::CalcPIDigits(9999), result) << "a second call must give the same text";
}

}  // namespace
