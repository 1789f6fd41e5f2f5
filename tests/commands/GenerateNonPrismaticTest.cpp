// Non-prismatic members: the haunch law's sections, the refusals, and a member cut into pieces
// that, with one depth throughout, carries its loads as the uncut member does.
#include <cmath>

#include "commands/GenerateCommands.h"
#include "libs/zelTools/pqException.h"
#include "tests/commands/CopyCommandFixture.h"

namespace {

using Values = HeadlessDialogHost::Values;

// The values are positional: the shape, the start, middle and end depths (2, 1, 2), the haunched
// fractions at the start and the end (0.2 each) and the width 0.5. The refusal table below names
// the same fields c, d, e, rs, re and w.
NonPrismaticShape Haunched(int shape)
{
    return {shape, 2, 1, 2, 0.2, 0.2, 0.5};
}

class GenerateNonPrismatic : public trelvo::test::EditCommandTest {
protected:
    // Member 1 from node 1 (fixed) to node 2 (pinned, moment released at the member's end),
    // with a line load over part of it and a point load.
    void BuildPropped(CpqStruct& m, const pqSect& section)
    {
        // Everything the builder fills in below is emptied first, so that the positions and ids
        // used later start from a known state. Nodes and members are not emptied: the method
        // expects a model without them.
        m.VerticalAxis = 0;
        m.Materials.clear();
        m.Sections.clear();
        m.LoadCases.clear();
        m.CaseLoads.clear();
        m.LoadCombinations.clear();
        // Called straight after the list is emptied and before new combinations are added, so that
        // the model takes note of the change.
        m.OnLoadCombinationsChanged();
        StructBuilder b(m);
        b.Node(1, 0, 0, 0);
        b.Node(2, 100, 0, 0);
        b.Material(1, 29000, 0).Poisson = 0.3;
        pqSect s = section;
        // The id is forced to 1 whatever section the caller passes, because the member is built on
        // section 1.
        s.Id = 1;
        m.Sections.push_back(s);
        b.Beam(1, 1, 2).Flags = RECORD_SELECTED;
        b.Support(1);
        b.Support(2, "111000");
        pqRels r;
        r.Id = 1;
        // Index 5 is the sixth digit, the last rotation. Only the end at node 2 is released, and
        // the test of the cut member looks for this same "000001" on its last piece.
        r.EndRelease[5] = '1';
        m.Releases.push_back(r);
        const int c = b.LoadCase("L");
        pqLnLoad l;
        l.Id = 1;
        l.Direction = DIR_Y;
        // Distances are fractions of the member's length: on 100 units the load runs from 10 to
        // 75, so it covers 65. The reaction total checked later rests on this.
        l.Distance[0] = 0.1, l.Distance[1] = 0.75;
        l.Value[0] = -0.2, l.Value[1] = -0.5;
        m.CaseLoads[c].LineLoads.push_back(l);
        pqPtLoad p;
        p.Id = 1;
        p.Direction = DIR_Y;
        p.Distance = 0.37;
        p.Value = -7;
        m.CaseLoads[c].PointLoads.push_back(p);
        b.Combination("L", {{"L", 1.0}});
    }
};

}  // namespace

TEST(NonPrismaticSections, HaunchShapesGiveTheirDepths)
{
    // Five equal lengths with rs = re = 0.2 make the first and last pieces exactly the two
    // haunches. The expected depth is the one at a piece's middle, halfway from 2 to 1: the linear
    // shape 0 gives 1.5, shape 1 gives 1 + 0.5 * 0.5 = 1.25, and shape 2 keeps the full 2. Shape 7
    // has no haunch law, so the middle depth holds throughout.
    const struct {
        int shape;
        double depths[5];
    } cases[] = {
        {0, {1.5, 1, 1, 1, 1.5}},
        {1, {1.25, 1, 1, 1, 1.25}},
        {2, {2, 1, 1, 1, 2}},
        {7, {1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        // The last argument is the highest id already in use: with 4, the five sections get ids 5
        // to 9.
        const std::vector<pqSect> s = NonPrismaticSections({2, 2, 2, 2, 2}, Haunched(c.shape), 4);
        ASSERT_EQ(s.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_DOUBLE_EQ(s[i].Depth, c.depths[i]) << c.shape << " " << i;
            EXPECT_DOUBLE_EQ(s[i].A, c.depths[i] * 0.5) << c.shape << " " << i;
            EXPECT_EQ(s[i].Id, 5 + i);
        }
    }
    // With no ids in use the first section has id 1, and its label carries that same number.
    const pqSect first = NonPrismaticSections({2, 2, 2, 2, 2}, Haunched(0), 0)[0];
    EXPECT_EQ(first.Label, "NonPrismatic1");
    EXPECT_DOUBLE_EQ(first.A, 0.75);
    // The values are those of a solid rectangle 0.5 wide and 1.5 deep: shear area A / 1.2 = 0.625,
    // and width times depth cubed over 12 for Ix. J uses the thin-strip form, width cubed times
    // depth over 3, and Cw stays at the default of a new section.
    EXPECT_DOUBLE_EQ(first.Ax, 0.75 / 1.2);
    EXPECT_DOUBLE_EQ(first.Ix, 0.5 * 1.5 * 1.5 * 1.5 / 12);
    EXPECT_DOUBLE_EQ(first.Iy, 1.5 * 0.5 * 0.5 * 0.5 / 12);
    EXPECT_DOUBLE_EQ(first.J, 0.5 * 0.5 * 0.5 * 1.5 / 3);
    EXPECT_DOUBLE_EQ(first.Width, 0.5);
    EXPECT_EQ(first.Cw, pqSect().Cw);
}

TEST(NonPrismaticSections, OutOfRangeValuesAreRefused)
{
    // Each row breaks one rule and leaves the rest valid, so a failure points at a single check.
    // The NAN row needs a check of its own, since a comparison such as d <= 0 is false for NaN and
    // would let it pass.
    const struct {
        const char* name;
        std::vector<double> lengths;
        NonPrismaticShape shape;
    } cases[] = {
        {"c zero", {1, 1}, {0, 0, 1, 2, 0.2, 0.2, 0.5}},
        {"d zero", {1, 1}, {0, 2, 0, 2, 0.2, 0.2, 0.5}},
        {"e negative", {1, 1}, {0, 2, 1, -2, 0.2, 0.2, 0.5}},
        {"w zero", {1, 1}, {0, 2, 1, 2, 0.2, 0.2, 0}},
        {"rs negative", {1, 1}, {0, 2, 1, 2, -0.1, 0.2, 0.5}},
        {"rs + re past 1", {1, 1}, {0, 2, 1, 2, 0.6, 0.5, 0.5}},
        {"a zero length", {1, 0, 1}, Haunched(0)},
        {"a negative length", {1, -1}, Haunched(0)},
        {"no lengths", {}, Haunched(0)},
        {"d not finite", {1, 1}, {0, 2, NAN, 2, 0.2, 0.2, 0.5}},
    };
    for (const auto& c : cases)
        EXPECT_THROW(NonPrismaticSections(c.lengths, c.shape, 0), pqException) << c.name;
    // The limit itself is allowed: 0.5 + 0.5 = 1 makes the two haunches meet with no middle part,
    // while 0.6 + 0.5 = 1.1 above is refused.
    EXPECT_NO_THROW(NonPrismaticSections({1, 1}, {0, 2, 1, 2, 0.5, 0.5, 0.5}, 0));
}

TEST_F(GenerateNonPrismatic, FivePiecesOfOneDepthDeflectAsTheUncutMember)
{
    // All three depths are equal, so the haunch law has no effect and any difference from the
    // uncut member must come from the cutting: the split loads, the releases or the new nodes.
    const NonPrismaticShape uniform {0, 1.5, 1.5, 1.5, 0.2, 0.2, 0.8};
    // A single piece gives the same section that each of the five pieces will get, which puts both
    // models on identical stiffness.
    const pqSect solid = NonPrismaticSections({1}, uniform, 0)[0];
    CpqStruct uncut;
    BuildPropped(uncut, solid);
    ASSERT_EQ(uncut.ExecuteStatic(), 0);

    // The model is built before Start, so that the building is not counted as part of the
    // command's single edit.
    BuildPropped(Doc, solid);
    Start();
    // The lengths add up to 8 on a member 100 long, so they act as proportions: 1 stands for 12.5
    // and 3 for 37.5. The haunch fractions are left out because they make no difference at one
    // depth.
    Host.ExpectOk("CGenerateNonPrismaticDlg", {{"Lengths", "1 2 1.5 0.5 3"},
                                               {"StartDepth", "1.5"},
                                               {"MiddleDepth", "1.5"},
                                               {"EndDepth", "1.5"},
                                               {"Width", "0.8"}});
    Run(ID_GENNONPRISMATIC);
    ExpectOneEdit(0x44FEE3);
    ASSERT_EQ(Doc.Beams.size(), 5u);
    // The original section stays and one is added for each piece, even though all five are alike.
    // Their ids run from 2 to 6, so piece i refers to section 2 + i.
    ASSERT_EQ(Doc.Sections.size(), 6u);
    EXPECT_EQ(Doc.Sections[1].Label, "NonPrismatic2");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Doc.Beams[i].Sect, 2 + i) << i;
        EXPECT_EQ(Doc.Beams[i].Flags & RECORD_SELECTED, 0u);
    }
    // Releases at the outer ends only.
    ASSERT_EQ(Doc.Releases.size(), 1u);
    // The release was at the end of the uncut member, so it must move to the last piece. Left on
    // the first piece, it would put a hinge inside the span.
    EXPECT_EQ(Doc.Releases[0].Id, Doc.Beams[4].Id);
    EXPECT_STREQ(Doc.Releases[0].EndRelease, "000001");

    ASSERT_EQ(Doc.ExecuteStatic(), 0);
    ASSERT_EQ(Doc.CombinationResults.size(), 1u);
    // Only nodes 1 and 2 exist in both models; the inner nodes belong to the cut member alone.
    for (int node : {1, 2}) {
        const auto& a = uncut.CombinationResults[0].NodalDisplacements[node - 1];
        const auto& b = Doc.CombinationResults[0].NodalDisplacements[node - 1];
        // The tolerance combines an absolute and a relative part, so it works for components that
        // are zero as well as for large ones.
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(b.Values[k], a.Values[k], 1e-9 * (1 + std::abs(a.Values[k]))) << node << " " << k;
    }
    double total = 0;
    for (const pqResult6Val& r : Doc.CombinationResults[0].SupportReactions)
        total += r.Values[1];
    // The point load 7 plus the trapezoid: mean intensity 0.35 over 65 units is 22.75, so the
    // upward reactions add up to 29.75. This checks the loads against statics, not just against
    // the other model, where a shared error would not show.
    EXPECT_NEAR(total, 7 + 0.5 * (0.2 + 0.5) * 65, 1e-9);
    for (size_t i = 0; i < uncut.CombinationResults[0].SupportReactions.size(); ++i)
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(Doc.CombinationResults[0].SupportReactions[i].Values[k],
                        uncut.CombinationResults[0].SupportReactions[i].Values[k], 1e-8);
}

TEST_F(GenerateNonPrismatic, NothingSelectedOrOneSegmentAddsNoSection)
{
    BuildPropped(Doc, pqSect());
    // Five segments are asked for here, so it is the missing selection alone that stops the
    // command.
    Doc.Beams[0].Flags = 0;
    Start();
    Host.ExpectOk("CGenerateNonPrismaticDlg", {{"Lengths", "5@1"}});
    Run(ID_GENNONPRISMATIC);
    Doc.Beams[0].Flags = RECORD_SELECTED;
    // The reference text is taken again because the selection flag was changed directly, which is
    // not an edit made by the command.
    Before = ModelText();
    Host.ExpectOk("CGenerateNonPrismaticDlg", {{"Lengths", "4"}});
    Run(ID_GENNONPRISMATIC);
    ExpectNoEdit();
    EXPECT_EQ(Doc.Sections.size(), 1u);

    // A length not above 0: a message, nothing changed.
    Host.ClearRecords();
    Host.ExpectOk("CGenerateNonPrismaticDlg", {{"Lengths", "1 0 1"}});
    Run(ID_GENNONPRISMATIC);
    ExpectNoEdit();
    ASSERT_EQ(Host.Records().size(), 2u);
    EXPECT_EQ(Host.Records()[1].kind, HeadlessDialogHost::Record::Kind::MessageBox);
}
