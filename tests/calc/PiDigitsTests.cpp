#include "calc/PiDigits.h"

#include <gtest/gtest.h>

#include <algorithm>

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

TEST(PiDigitsTest, EveryCountAgreesWithMachin) {
    std::vector<int> wrong;
    for (int count = 1; count <= 9999; ++count) {
        const std::string expected = count < 3 ? "3.14" : "3." + ReferencePi().substr(1, static_cast<size_t>(count));
        if (rtl::ToUtf8(calc::CalcPIDigits(count)) != expected) wrong.push_back(count);
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " counts give wrong digits, the first " << wrong.front();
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
    // The counts 4q + 3 use every digit of their groups; each q has its own number of passes.
    // The best path is the one every count above went through.
    for (const calc::spigot::Path path : calc::spigot::kAllPaths) {
        if (!calc::spigot::Available(path) || path == calc::spigot::Best()) continue;
        std::vector<int> wrong;
        for (int count = 3; count <= 9999; count += 4) {
            const std::vector<int32_t> groups = calc::PiDigitGroups(count, path);
            std::string digits;
            for (size_t i = 0; i + 1 < groups.size(); ++i) digits += std::to_string(groups[i] + 10000).substr(1);
            if (digits != ReferencePi().substr(0, digits.size())) wrong.push_back(count);
        }
        EXPECT_TRUE(wrong.empty()) << "path " << static_cast<int>(path) << ": " << wrong.size()
                                   << " counts give wrong groups, the first " << wrong.front();
    }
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
