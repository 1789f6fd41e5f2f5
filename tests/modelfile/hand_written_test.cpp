// A model written by hand with the named columns only: the other fields take the values of a
// new record, and the model written back reads again to the same model.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "model_file_fixture.h"

namespace {

// Expected values for omitted columns come from default-constructed records, not literals, so the
// test keeps holding when a default changes on purpose.
TEST(ModelFileHandWritten, NamedColumnsOnly)
{
    std::ifstream in(std::string(TRELVO_TEST_DATA_DIR) + "/data/hand_written.trv", std::ios::binary);
    auto l = ReadFromString(std::string(std::istreambuf_iterator<char>(in), {}));
    const CpqStruct& m = *l->Model;

    // The sizes are checked with ASSERT before elements are indexed, because EXPECT would carry on
    // and read past the end of a short list.
    ASSERT_EQ(m.Nodes.size(), 3u);
    EXPECT_EQ(m.Nodes[1].Id, 2);
    EXPECT_EQ(m.Nodes[1].x, 120);
    EXPECT_EQ(m.Nodes[2].z, 120);
    EXPECT_EQ(m.Nodes[2].Flags, 0u);

    ASSERT_EQ(m.Beams.size(), 2u);
    const pqBm fresh;
    // The second beam is compared with this new record in fields of different kinds: a number, a
    // character, a criteria reference and an entry of an array.
    const pqBm& b = m.Beams[1];
    EXPECT_EQ(b.Nodes[0], 2);
    EXPECT_EQ(b.Nodes[1], 3);
    EXPECT_EQ(b.Sect, 2);
    EXPECT_EQ(b.CrackingFactor, fresh.CrackingFactor);
    EXPECT_EQ(b.RcDesignType, fresh.RcDesignType);
    EXPECT_EQ(b.SteelCrit, fresh.SteelCrit);
    EXPECT_EQ(b.StiffnessFactors[BM_F_AZ], fresh.StiffnessFactors[BM_F_AZ]);

    ASSERT_EQ(m.Materials.size(), 1u);
    EXPECT_EQ(m.Materials[0].Label, "Steel");
    EXPECT_EQ(m.Materials[0].Alpha, 6.5e-6);
    EXPECT_EQ(m.Materials[0].fy, pqMat{}.fy);
    ASSERT_EQ(m.Sections.size(), 2u);
    EXPECT_EQ(m.Sections[1].Label, "HSS 4x4x1/4");
    EXPECT_EQ(m.Sections[1].J, 12.8);
    EXPECT_EQ(m.Sections[1].Depth, pqSect{}.Depth);

    ASSERT_EQ(m.Supports.size(), 2u);
    // Turned into a string first, since comparing the character array with a literal would compare
    // addresses instead of text.
    EXPECT_EQ(std::string(m.Supports[1].Restraint), "110000");
    EXPECT_EQ(m.Supports[1].Displacement[1], -0.25);
    ASSERT_EQ(m.Releases.size(), 1u);
    EXPECT_EQ(std::string(m.Releases[0].EndRelease), "000001");

    ASSERT_EQ(m.LoadCases.size(), 2u);
    EXPECT_EQ(m.LoadCases[1].Label, "Live load");
    EXPECT_EQ(m.LoadCases[1].Description, "");
    ASSERT_EQ(m.LoadCombinations.size(), 1u);
    const pqLoadComb& c = m.LoadCombinations[0];
    EXPECT_EQ(c.Label, "Strength");
    EXPECT_EQ(c.SteelDesign, pqLoadComb{}.SteelDesign);
    ASSERT_EQ(c.Terms.size(), 2u);
    // A term names its load case by label, here the second case, so a label with a blank in it
    // must come through both places unchanged.
    EXPECT_EQ(c.Terms[1].Name, "Live load");
    EXPECT_EQ(c.Terms[1].Factor, 1.6);

    // One entry per load case, in the order of LoadCases: index 0 holds the first case's loads and
    // index 1 those of "Live load".
    ASSERT_EQ(m.CaseLoads.size(), 2u);
    EXPECT_EQ(m.CaseLoads[0].NodalLoads.size(), 1u);
    EXPECT_EQ(m.CaseLoads[0].PointLoads[0].Distance, 0.5);
    // The distance of 0.5 has a meaning only together with its type, so both are checked.
    EXPECT_EQ(m.CaseLoads[0].PointLoads[0].DistanceType, DISTANCE_RELATIVE);
    EXPECT_EQ(m.CaseLoads[0].LineLoads[0].Value[1], -0.1);
    EXPECT_EQ(m.CaseLoads[0].MemberThermalLoads[0].Temperature, 30);
    ASSERT_EQ(m.CaseLoads[1].NodalLoads.size(), 1u);
    EXPECT_EQ(m.CaseLoads[1].NodalLoads[0].Value, 5);
    ASSERT_EQ(m.Masses.size(), 1u) << "the section after the load block is read";

    // Written back and read again: the same model, and the writer's text is stable.
    const std::string written = WriteToString(*l);
    // The comparison is between the first and second written texts, not with the hand-written
    // file, which leaves out columns and so need not match what the writer produces.
    auto again = ReadFromString(written);
    EXPECT_EQ(WriteToString(*again), written);
}

} // namespace
