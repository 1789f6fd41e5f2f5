/*
 * Checks the record types, the text conversions they use, and the searches over them. The text
 * tests go between UTF-8 and UTF-16 and into fixed fields, where a cut must not leave half a
 * character. The record tests pin down default values, the numbering of shell and brick results,
 * and the way a mesh gives out new ids. The last test compares the keyed lookup with a plain
 * linear search over lists numbered in different ways.
 */
#include "libs/zelTools/pqRecordSearch.h"
#include "libs/zelTools/pqRecords.h"
#include "libs/zelTools/pqText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

TEST(pqException, FormatsItsText)
{
    const pqException e = pqException::Format("error finding %s %ld", pqThick::name(), 42L);
    EXPECT_EQ(e.GetText(), "error finding thickness 42");
    EXPECT_STREQ(e.what(), "error finding thickness 42");
    // A UTF-16 text is converted on the way in, so GetText gives UTF-8, where each é takes the two
    // bytes c3 a9.
    EXPECT_EQ(pqException(u"\u00e9l\u00e9ment").GetText(), "\xc3\xa9l\xc3\xa9ment");
}

TEST(pqText, RoundTripsAndCutsFixedFields)
{
    const std::string text = "W8X10 \xc3\xa9 \xf0\x9f\x98\x80"; // é and a character outside the BMP
    EXPECT_EQ(pqToUtf8(pqToUtf16(text)), text);

    // Eight units hold at most seven of text, because the last is kept for the terminating zero.
    char16_t field[8];
    // Filling the field with a nonzero pattern first proves that the zeros found afterwards were
    // written by the call.
    std::memset(field, 0x55, sizeof(field));
    pqSetFixedText(field, "W8X10");
    EXPECT_EQ(pqGetFixedText(field), "W8X10");
    EXPECT_EQ(field[7], 0) << "the rest is zero-filled";

    // Seven units fit; a surrogate pair that would be cut in two is dropped whole.
    pqSetFixedText(field, "abcdef\xf0\x9f\x98\x80");
    // Six letters and a surrogate pair need eight units, one more than fits; keeping only the
    // first half of the pair would leave invalid UTF-16.
    EXPECT_EQ(pqGetFixedText(field), "abcdef");

    // Malformed UTF-8 becomes replacement characters instead of being lost silently.
    EXPECT_EQ(pqToUtf16("a\xff" "b"), std::u16string(u"a\uFFFDb"));
    // A three-byte sequence that breaks off after two bytes gives one replacement character per
    // byte, not one for the whole.
    EXPECT_EQ(pqToUtf16("\xe2\x82"), std::u16string(u"\uFFFD\uFFFD"));
}

TEST(pqText, TruncatesByCharactersAndComparesWithoutCase)
{
    // The limit counts characters, not bytes: two of these take four bytes.
    EXPECT_EQ(pqTruncateText("\xc3\xa9\xc3\xa9\xc3\xa9", 2), "\xc3\xa9\xc3\xa9");
    EXPECT_EQ(pqTruncateText("abc", 127), "abc");
    EXPECT_EQ(pqCompareNoCase("W8X10", "w8x10"), 0);
    // Compared by bytes, the capital B would come before the small a; ignoring case puts alpha
    // first.
    EXPECT_LT(pqCompareNoCase("alpha", "Beta"), 0);
    EXPECT_LT(pqCompareNoCase("ab", "abc"), 0);
}

TEST(Records, DefaultsOfNewRecords)
{
    // A record made for reading carries the key -1; the lists' flags start clear.
    EXPECT_EQ(pqNd{}.Id, -1);
    EXPECT_EQ(pqBm{}.Flags, 0u);
    EXPECT_EQ(pqBm{}.CrackingFactor, 1.0);
    EXPECT_EQ(pqShell4{}.StiffnessFactors[SH_F_VYY], 1.0);
    // A new support starts with its six flags set, while springs and releases below start with
    // theirs clear.
    EXPECT_STREQ(pqSupt{}.Restraint, "111111");
    EXPECT_STREQ(pqSpring{}.Nonlinear, "000000");
    EXPECT_STREQ(pqRels{}.EndRelease, "000000");
    EXPECT_EQ(pqLoadCase{}.Label, "Default");
    EXPECT_EQ(pqLoadComb{}.Label, "Default");
    EXPECT_TRUE(pqLoadComb{}.Terms.empty());
    EXPECT_EQ(pqNamedSelection{}.Name, "Default");
    EXPECT_EQ(pqSteelLoad{}.Id, -1);
    const pqReport report;
    EXPECT_EQ(report.Words[REPORT_SELECTED_ONLY], 0);
    EXPECT_EQ(report.Words[REPORT_OUTPUT_FORMAT], 2);
}

TEST(Records, ResultIndexHelpersCoverEveryValueOnce)
{
    // One flag per slot of the result array; together the loops must set each exactly once, so two
    // helpers sharing a slot or a slot left out both fail.
    bool used[pqShellStress::ValueCount] = {};
    auto mark = [&](int i) {
        // The range is checked before the flag is touched. A failed ASSERT leaves only this
        // lambda, so the loops go on with the next index.
        ASSERT_GE(i, 0);
        ASSERT_LT(i, pqShellStress::ValueCount);
        EXPECT_FALSE(used[i]) << i;
        used[i] = true;
    };
    // Five points with 3 + 5 + 2 * 6 = 20 values give 100 slots; the four sets of 2 + 3 resultants
    // below add 20, for 120 in total.
    for (int p = 0; p < 5; ++p) {
        for (int c = 0; c < 3; ++c) mark(pqShellStress::Membrane(p, c));
        for (int c = 0; c < 5; ++c) mark(pqShellStress::Bending(p, c));
        for (int l = 0; l < 2; ++l)
            for (int c = 0; c < 6; ++c) mark(pqShellStress::Stress(l, p, c));
    }
    for (int k = 0; k < 4; ++k) {
        for (int c = 0; c < 2; ++c) mark(pqShellStress::MembraneResultant(k, c));
        for (int c = 0; c < 3; ++c) mark(pqShellStress::BendingResultant(k, c));
    }
    for (bool u : used) EXPECT_TRUE(u);
    // The numbering of the batch text (1-based): membrane resultants at 101 + 2k, bending at 109 + 3k.
    EXPECT_EQ(pqShellStress::MembraneResultant(1, 0) + 1, 103);
    // 109 + 3 * 3 is 118, and component 2 makes it 120, the last slot.
    EXPECT_EQ(pqShellStress::BendingResultant(3, 2) + 1, 120);
    EXPECT_EQ(pqBrickStress::Resultant(7, 2) + 1, 78);
}

TEST(pqMesh, IdHelpersAndCaseInsensitiveNames)
{
    pqMesh mesh;
    EXPECT_EQ(mesh.getNextRegionId(), 1);
    // The argument is a wish: it is returned as it stands while no point uses it.
    EXPECT_EQ(mesh.getNextPointId(7), 7);
    mesh.PointMap["P7"] = pqMeshPoint{.Name = "P7", .Id = 7};
    // The map's key order ignores case, so emplace finds "P7" already there and inserts nothing;
    // id 8 stays free for the check below.
    mesh.PointMap.emplace("p7", pqMeshPoint{.Name = "p7", .Id = 8});
    EXPECT_EQ(mesh.PointMap.size(), 1u) << "names differing in case are one point";
    EXPECT_EQ(mesh.getNextPointId(7), 8) << "a used seed gives one above the largest";
    // A free seed is returned even when it lies below ids already in use.
    EXPECT_EQ(mesh.getNextPointId(3), 3);

    pqMeshRegion region{.Name = "Slab", .Id = 4};
    region.Holes[2] = pqMeshHole{.Name = "H2", .Id = 2};
    region.InternalPoints.push_back(pqMeshInternalPoint{.Name = "PINT5", .Id = 5});
    EXPECT_EQ(region.getNextHoleId(), 3);
    EXPECT_EQ(region.getNextTreeId(), 1);
    // The map receives a copy, so the hole and the internal point have to be added to the region
    // before this line.
    mesh.RegionMap[4] = region;
    EXPECT_EQ(mesh.getNextRegionId(), 5);
    EXPECT_EQ(mesh.findRegionId("SLAB"), 4);
    EXPECT_EQ(mesh.findRegionId("Wall"), -1);
    // The internal point lies inside region 4, yet the mesh finds its id 5 in use and gives 6:
    // these ids are looked up through the regions.
    EXPECT_EQ(mesh.getNextInternalPointId(5), 6);
}

// Every key, present or not, finds what a search of the sorted list finds: numbered lists with
// and without gaps, numbering from elsewhere than 1, repeated and negative keys.
TEST(Records, LookupFindsTheFirstRecordOfItsKeyInAnyNumbering)
{
    // The list {0, 2, 2, 2} is a trap for a lookup that goes straight to a position: key 2 does
    // stand at position 2, but its first record is at position 1.
    const std::vector<std::vector<int32_t>> lists = {
        {},           {1, 2, 3, 4, 5},    {7, 8, 9, 10}, {1, 2, 4, 5, 6}, {2, 3, 3, 3, 4}, {0, 2, 2, 2},
        {1, 1, 2, 3}, {-3, -2, -1, 0, 1}, {5},
    };
    for (const std::vector<int32_t>& ids : lists) {
        IdSortedRecordVector<pqNd> nodes;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            pqNd n;
            n.Id = ids[k];
            // The position is stored in x so that records sharing an id can be told apart.
            n.x = static_cast<double>(k);
            nodes.push_back(n);
        }
        // The keys run past both ends of the lists, whose ids lie between -3 and 10, so misses
        // below, above and in the gaps are tried too.
        for (int32_t id = -5; id <= 12; ++id) {
            const auto first = std::find(ids.begin(), ids.end(), id);
            const pqNd* found = FindRecordPointer(nodes, id);
            if (first == ids.end()) {
                EXPECT_EQ(found, nullptr) << id;
            } else {
                ASSERT_NE(found, nullptr) << id;
                EXPECT_EQ(found->x, static_cast<double>(first - ids.begin())) << id;
            }
        }
    }
}
