// The generate commands through the routing with scripted dialogs: numbering above the model's
// ids, supports and their codes, the turn and the origin, the model's vertical axis, the
// cylindrical angle list and the size refusal.
#include <cmath>

#include "commands/GenerateCommands.h"
#include "tests/commands/CopyCommandFixture.h"

namespace {

using Values = HeadlessDialogHost::Values;

// Generates frames, shells and arcs through scripted dialogs and checks the resulting nodes,
// elements and supports against counts and coordinates worked out by hand. A test prepares the
// document, calls Start, runs the command and then expects either one edit or none. Tests that
// loop over cases empty the document first, since numbering continues from the ids already in it.
class GenerateCommands : public trelvo::test::EditCommandTest {};

int CountSupports(const CMainDoc& doc, const char* code)
{
    int count = 0;
    // The codes are compared as text, and each match adds 1 because the comparison is made before
    // the addition.
    for (const pqSupt& s : doc.Supports)
        count += std::string(s.Restraint) == code;
    return count;
}

}  // namespace

TEST_F(GenerateCommands, FrameIsNumberedAboveTheModelsIds)
{
    StructBuilder b(Doc);
    b.Node(40, 100, 100, 100);
    b.Node(7, 100, 100, 0);
    // The nodes were added as 40, then 7, so they are put in ascending order of id before the
    // member and the command use them.
    std::sort(Doc.Nodes.begin(), Doc.Nodes.end(), [](const pqNd& a, const pqNd& c) { return a.Id < c.Id; });
    b.Beam(12, 7, 40);
    Start();
    Host.ExpectOk("CGenerateFrameDlg", {{"SpansX", "4"}, {"SpansY", "3"}, {"SpansZ", ""}, {"Supports", "0"}});
    Run(ID_GENFRAME);
    ExpectOneEdit(0x44FEE3);
    // The highest node id is 40 and the highest member id 12, so numbering goes on from 41 and 13;
    // the gap between 7 and 40 is not filled. The empty Z spans leave a single plane of 2 x 2
    // nodes.
    EXPECT_EQ(Lists(), "N 7 100 100 0\nN 40 100 100 100\nN 41 0 0 0\nN 42 4 0 0\nN 43 0 3 0\nN 44 4 3 0\n"
                       "B 12: 7 40\nB 13: 41 42\nB 14: 43 44\nB 15: 41 43\nB 16: 42 44\n");
}

TEST_F(GenerateCommands, SupportOptionsGiveTheirCodesOnTheBaseLevel)
{
    // The spans give 3 positions along X, 2 along Y and 3 along Z. With Y up the base level holds
    // 3 x 3 = 9 nodes, with Z up 3 x 2 = 6.
    const struct {
        const char* option;
        int zUp;
        const char* code;
        int count;
        double baseCoordinate;  // of every supported node, along the vertical axis
    } cases[] = {
        {"0", 0, "111111", 0, 0}, {"1", 0, "111000", 9, 0}, {"2", 0, "111111", 9, 0}, {"2", 1, "111111", 6, 0},
    };
    for (const auto& c : cases) {
        Doc.DeleteContents();
        Doc.VerticalAxis = c.zUp;
        Start();
        Host.ExpectOk("CGenerateFrameDlg",
                      {{"SpansX", "2@4"}, {"SpansY", "3.5"}, {"SpansZ", "2@5"}, {"Supports", c.option}});
        Run(ID_GENFRAME);
        ExpectOneEdit(0x44FEE3);
        EXPECT_EQ(CountSupports(Doc, c.code), c.count) << c.option << " " << c.zUp;
        EXPECT_EQ(Doc.Supports.size(), static_cast<size_t>(c.count));
        for (const pqSupt& s : Doc.Supports) {
            // Indexing by id - 1 works only because the document was emptied, so the ids run from
            // 1 without gaps.
            const pqNd& n = Doc.Nodes[s.Id - 1];
            EXPECT_EQ(c.zUp ? n.z : n.y, c.baseCoordinate) << s.Id;
        }
    }
}

TEST_F(GenerateCommands, GeneratedNodesAreTurnedFirstThenMovedToTheOrigin)
{
    Start();
    Host.ExpectOk("CGenerateShellRectangleDlg", {{"SpansX", "2"}, {"SpansY", "1"}, {"Angle", "90"}, {"Axis", "2"},
                                                 {"OriginX", "10"}});
    Run(ID_GENRECTSHELL);
    ExpectOneEdit(0x4EF2D);
    ASSERT_EQ(Doc.Nodes.size(), 4u);
    ASSERT_EQ(Doc.Shell4s.size(), 1u);
    // (2, 0, 0) turns to (0, 2, 0), then moves to (10, 2, 0).
    EXPECT_NEAR(Doc.Nodes[1].x, 10, 1e-6);
    EXPECT_NEAR(Doc.Nodes[1].y, 2, 1e-6);
    // (0, 1, 0) turns to (-1, 0, 0), then moves to (9, 0, 0). Moving first would swing the origin
    // round too and send the node above to (0, 12, 0).
    EXPECT_NEAR(Doc.Nodes[2].x, 9, 1e-6);
    EXPECT_NEAR(Doc.Nodes[2].y, 0, 1e-6);
}

TEST_F(GenerateCommands, CylindricalAnglesAlwaysStartAtZero)
{
    // The first list lacks 0 and gains it, giving 4 angles; the second has it already and keeps 3.
    // One level span makes two levels, hence the factor 2.
    const struct {
        const char* angles;
        size_t nodes;
    } cases[] = {{"30 60 90", 2 * 4}, {"0 45 90", 2 * 3}};
    for (const auto& c : cases) {
        Doc.DeleteContents();
        Start();
        Host.ExpectOk("CGenerateCylindricalFrameDlg",
                      {{"Radii", "5"}, {"Angles", c.angles}, {"LevelSpans", "3"}, {"Closed", "0"}});
        Run(ID_GENCFRAME);
        ExpectOneEdit(0x44FEE3);
        EXPECT_EQ(Doc.Nodes.size(), c.nodes) << c.angles;
        EXPECT_NEAR(Doc.Nodes[0].x, 5, 1e-12) << c.angles;
        EXPECT_NEAR(Doc.Nodes[0].z, 0, 1e-12) << c.angles;
    }
}

TEST_F(GenerateCommands, ArcMembersFollowTheirCircle)
{
    Start();
    Host.ExpectOk("CGenerateCircularBeamsDlg", {{"Radius", "2"}, {"StartAngle", "0"}, {"EndAngle", "180"},
                                                {"Count", "4"}});
    Run(ID_GENARCMEMBER);
    ExpectOneEdit(0x44FEE3);
    // An open arc has one node more than members: 4 members of 45 degrees need 5 nodes, the last
    // at 180 degrees.
    ASSERT_EQ(Doc.Nodes.size(), 5u);
    ASSERT_EQ(Doc.Beams.size(), 4u);
    for (const pqNd& n : Doc.Nodes)
        EXPECT_NEAR(std::hypot(n.x, n.y), 2, 1e-12);
    EXPECT_NEAR(Doc.Nodes[4].x, -2, 1e-12);
}

TEST_F(GenerateCommands, OversizedStructuresAreRefusedWithTheirCount)
{
    Start();
    Host.ClearRecords();
    // 1000 spans give 1001 positions on each axis, and 1001 cubed is the 1003003001 that the
    // message must name.
    Host.ExpectOk("CGenerateFrameDlg", {{"SpansX", "1000@1"}, {"SpansY", "1000@1"}, {"SpansZ", "1000@1"}});
    Run(ID_GENFRAME);
    ExpectNoEdit();
    ASSERT_EQ(Host.Records().size(), 2u);
    EXPECT_NE(std::string(Host.Records()[1].name).find("1003003001 nodes"), std::string::npos)
        << Host.Records()[1].name;

    // The limit holds for shells as well: 2001 x 2001 is 4004001 nodes.
    Host.ExpectOk("CGenerateShellRectangleDlg", {{"SpansX", "2000@1"}, {"SpansY", "2000@1"}});
    Run(ID_GENRECTSHELL);
    ExpectNoEdit();
}
