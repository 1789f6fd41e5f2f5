// Letter case of keywords, names and extensions by the ASCII rules, whatever the user's locale:
// under Turkish rules (tr_TR.UTF-8) the C library's toupper keeps 'i' and tolower keeps 'I'.
#include "libs/zelTools/SectionPropertyCalculator.h"
#include "libs/zelTools/pqSteelTable.h"
#include "libs/zelTools/pqText.h"
#include "tests/support/TurkishLocale.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <string>

namespace {

using trelvo::test::ScopedTurkishLocale;

TEST(CaseRules, AsciiLettersOnlyAsTheCLocaleHasThem)
{
    // The "C" locale's mapping, taken before the switch.
    int upper[256], lower[256];
    for (int b = 0; b < 256; ++b) {
        upper[b] = std::toupper(b);
        lower[b] = std::tolower(b);
    }
    ScopedTurkishLocale turkish;
    ASSERT_TRUE(turkish.Ok()) << "the tests' Turkish locale could not be had";
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        EXPECT_EQ(static_cast<unsigned char>(pqAsciiUpper(c)), upper[b]) << "byte " << b;
        EXPECT_EQ(static_cast<unsigned char>(pqAsciiLower(c)), lower[b]) << "byte " << b;
    }
    // Texts: ASCII letters mapped, every other byte (the dotted and dotless i of UTF-8 among
    // them) kept as it is.
    EXPECT_EQ(pqAsciiUpper("Pipe10STD dir=Gravity \xC4\xB1\xC4\xB0"), "PIPE10STD DIR=GRAVITY \xC4\xB1\xC4\xB0");
    EXPECT_EQ(pqAsciiLower("END [VIEW_SETTING] \xC4\xB0"), "end [view_setting] \xC4\xB0");

    struct Case {
        const char* a;
        const char* b;
        int compare;
    } const cases[] = {
        {"END [VIEW_SETTING]", "end [view_setting]", 0},
        {"Linear Add", "LINEAR ADD", 0},
        {"rigid_link", "RIGID_LINK", 0},
        {"PIPE", "pipe", 0},
        {"\xC4\xB0", "i", 1},  // a capital dotted I is no 'i'
        {"\xC4\xB1", "I", 1},  // nor is a dotless i an 'I'
        {"Pipe", "Pipes", -1},
        {"Z", "a", 1},  // by the lower-case letters: 'z' after 'a'
        {"_", "a", -1},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pqCompareNoCase(c.a, c.b), c.compare) << c.a << " | " << c.b;
        EXPECT_EQ(pqCompareNoCase(c.b, c.a), -c.compare) << c.b << " | " << c.a;
    }
    EXPECT_TRUE(pqStartsWithNoCase("Enter nodal coordinates: 1,2,3", "ENTER NODAL"));
    EXPECT_TRUE(pqStartsWithNoCase("Round", ""));
    EXPECT_FALSE(pqStartsWithNoCase("Rou", "Round"));
    EXPECT_FALSE(pqStartsWithNoCase("\xC4\xB0nput", "input"));
}

TEST(CaseRules, TheSteelTableKeepsItsPipesUnderTurkishRules)
{
    ScopedTurkishLocale turkish;
    ASSERT_TRUE(turkish.Ok());
    std::ifstream in(TRELVO_SOURCE_DIR "/data/aisc16.tbl");
    ASSERT_TRUE(in);
    const pqSteelSectionTable table(in);
    EXPECT_TRUE(table.Warnings().empty()) << table.Warnings().front();
    int pipes = 0;
    for (const pqSect_AISC& s : table.Sections()) {
        pipes += get_shape(s.Name) == AISC_PIPE;
        pqSect_AISC found;
        EXPECT_TRUE(table.Find(pqAsciiUpper(s.Name), found) && found.Name == s.Name) << s.Name;
        EXPECT_TRUE(table.Find(pqAsciiLower(s.Name), found) && found.Name == s.Name) << s.Name;
    }
    EXPECT_EQ(pipes, 51);
    pqSect_AISC pipe;
    ASSERT_TRUE(table.Find("Pipe10STD", pipe));
    EXPECT_DOUBLE_EQ(pipe.W, 40.5);
    EXPECT_EQ(get_shape("pipe10std"), AISC_PIPE);
    // The generic shapes a section name designates.
    EXPECT_TRUE(SectionPropertyCalculator::IsPipeSection("Pipe 4"));
    EXPECT_TRUE(SectionPropertyCalculator::IsRectangularSection("Rectangle-1"));
    EXPECT_TRUE(SectionPropertyCalculator::IsRoundSection("Circle 40"));
    EXPECT_TRUE(SectionPropertyCalculator::IsWideFlangeSection("i400"));
    EXPECT_TRUE(SectionPropertyCalculator::IsWoodSection("GluLamW"));
}

}  // namespace
