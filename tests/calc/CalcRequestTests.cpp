/*
 * Runs a calculation request on text input and a list of lines, then compares the list's whole
 * content. Accepted input replaces whatever the list held with two lines, one of two spaces and
 * one with the digits. Refused input leaves the list as it was, so each test picks starting lines
 * that would expose a wrong clear or append.
 */
#include "calc/CalcRequest.h"

#include <gtest/gtest.h>

#include "calc/PiDigits.h"

namespace {

using rtl::String;
using rtl::TStringList;

const std::vector<String> kBlankMemo = {u""};

TEST(CalcRequestTest, InputsFromAnEmptyMemo) {
    // Leading spaces are skipped, but a trailing space or a leading tab is refused. Hexadecimal
    // counts too: 0x1F is 31, so 31 decimals follow the point.
    const struct {
        const char16_t* input;
        std::vector<String> lines;  // what the memo holds afterwards
    } cases[] = {
        {u"12", {u"  ", u"3.141592653589"}},
        {u"1", {u"  ", u"3.14"}},
        {u"2", {u"  ", u"3.14"}},
        {u"3", {u"  ", u"3.141"}},
        {u"+7", {u"  ", u"3.1415926"}},
        {u"   7", {u"  ", u"3.1415926"}},
        {u"$a", {u"  ", u"3.1415926535"}},
        {u"x0A", {u"  ", u"3.1415926535"}},
        {u"0x1F", {u"  ", u"3.1415926535897932384626433832795"}},
        // Refused: the memo keeps its single empty line.
        {u"0", kBlankMemo},
        {u"-5", kBlankMemo},
        {u"abc", kBlankMemo},
        {u"", kBlankMemo},
        {u"   ", kBlankMemo},
        {u"7 ", kBlankMemo},
        {u"\t7", kBlankMemo},
        {u"$", kBlankMemo},
        {u"10000", kBlankMemo},
        {u"$2710", kBlankMemo},  // 10000
        {u"99999999999", kBlankMemo},
    };
    for (const auto& c : cases) {
        TStringList memo{u""};
        calc::RunCalcRequest(c.input, memo);
        EXPECT_EQ(memo.Lines(), c.lines) << "input \"" << rtl::ToUtf8(c.input) << '"';
    }
}

TEST(CalcRequestTest, LargestCountGivesTwoLinesWithTheFullResult) {
    TStringList memo{u""};
    calc::RunCalcRequest(u"9999", memo);
    ASSERT_EQ(memo.Count(), 2);
    EXPECT_EQ(memo.Get(0), u"  ");
    // The 9999 decimals plus "3" and the point make 10001 characters.
    EXPECT_EQ(memo.Get(1).size(), 10001u);
    EXPECT_EQ(memo.Get(1), calc::CalcPIDigits(9999));
}

TEST(CalcRequestTest, PressingTwiceLeavesTwoLines) {
    TStringList memo{u""};
    calc::RunCalcRequest(u"5", memo);
    calc::RunCalcRequest(u"5", memo);
    EXPECT_EQ(memo.Lines(), (std::vector<String>{u"  ", u"3.14159"}));
}

TEST(CalcRequestTest, RefusedInputKeepsTheEarlierResult) {
    TStringList memo{u""};
    calc::RunCalcRequest(u"5", memo);
    for (const char16_t* refused : {u"0", u"abc", u"", u"10000"}) {
        // The memo is shared by all four refusals, so a change made by one would also fail those
        // after it.
        calc::RunCalcRequest(refused, memo);
        EXPECT_EQ(memo.Lines(), (std::vector<String>{u"  ", u"3.14159"})) << rtl::ToUtf8(refused);
    }
}

TEST(CalcRequestTest, ReplacesAnyEarlierLines) {
    // Three lines, one more than a result has, so a leftover line would show.
    TStringList memo{u"a", u"b", u"c"};
    calc::RunCalcRequest(u"4", memo);
    EXPECT_EQ(memo.Lines(), (std::vector<String>{u"  ", u"3.1415"}));
}

}  // namespace
