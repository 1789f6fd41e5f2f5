// Which generic shape a section name designates: keyword, then its end or a non-letter.
#include <gtest/gtest.h>

#include "libs/zelTools/SectionPropertyCalculator.h"

namespace {

using SPC = SectionPropertyCalculator;

// Table test of the section-name predicates. Each row pairs one name with one predicate, so a name
// is checked only against the shape listed beside it. RECT300X600 passes because a digit follows
// RECT, while RECTO fails because a letter does; letter case plays no part.
TEST(SectionNames, KeywordsDesignateTheirShapeOnly)
{
    // The wood rows follow a looser pattern than the others: my GLULAMS beam matches in the middle
    // of the name and GluLamW matches with a letter after it, yet bare GLULAM must not.
    struct Case {
        const char* name;
        bool (*test)(const std::string&);
        bool expected;
    } const cases[] = {
        {"RECT", SPC::IsRectangularSection, true},
        {"rect 300x600", SPC::IsRectangularSection, true},
        {"Rectangle-1", SPC::IsRectangularSection, true},
        {"RECT300X600", SPC::IsRectangularSection, true},
        {"RECTO", SPC::IsRectangularSection, false},
        {"I", SPC::IsWideFlangeSection, true},
        {"I400", SPC::IsWideFlangeSection, true},
        {"IPE200", SPC::IsWideFlangeSection, false},
        {"Round 40", SPC::IsRoundSection, true},
        {"ROUNDED", SPC::IsRoundSection, false},
        {"TEE", SPC::IsTeeSection, true},
        {"TEES", SPC::IsTeeSection, false},
        {"Channel_8", SPC::IsChannelSection, true},
        {"C8X11.5", SPC::IsChannelSection, false},
        {"Tube 4x2", SPC::IsTubeSection, true},
        {"HSS4X2X1/4", SPC::IsTubeSection, false},
        {"Pipe 4", SPC::IsPipeSection, true},
        {"PIPE", SPC::IsPipeSection, true},
        {"Pipe4STD", SPC::IsPipeSection, false},  // the steel table's pipes
        {"ANGLE 4x4", SPC::IsAngleSection, true},
        {"L4X4X1/2", SPC::IsAngleSection, false},
        {"W14X90", SPC::IsRectangularSection, false},
        {"SawnLum 2x4", SPC::IsWoodSection, true},
        {"my GLULAMS beam", SPC::IsWoodSection, true},
        {"GluLamW", SPC::IsWoodSection, true},
        {"GLULAM", SPC::IsWoodSection, false},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the streamed
    // name tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.test(c.name), c.expected) << c.name;
}

} // namespace
