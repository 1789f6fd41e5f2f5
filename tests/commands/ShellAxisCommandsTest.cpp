// Match and align the selected Shell4s' local axes, through the document's routing with
// scripted dialogs; every axis is read back with the solver's own local-axis routine.
#include <array>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "commands/ShellAxisCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ShellLocalAxes.h"
#include "framework/core/DialogHost.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqVectorMath.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

constexpr double Degree = M_PI / 180;

class ShellAxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.DeleteContents();
    }
    // A Shell4 through four corners given in its node order; selected unless told.
    pqShell4& Shell(int id, std::vector<std::array<double, 3>> corners, bool selected = true)
    {
        StructBuilder b(Doc);
        pqShell4 s;
        s.Id = id;
        for (int k = 0; k < 4; ++k) {
            const int node = 10 * id + k;
            b.Node(node, corners[k][0], corners[k][1], corners[k][2]);
            s.Nodes[k] = node;
        }
        s.Flags = selected ? RECORD_SELECTED : 0;
        Doc.Shell4s.push_back(s);
        return Doc.Shell4s.back();
    }
    // A unit square at x0 turned by `tilt` about the global x axis: its z makes `tilt` with Z.
    pqShell4& Tilted(int id, double tilt, bool selected = true)
    {
        const double c = std::cos(tilt), s = std::sin(tilt), x0 = 2.0 * id;
        return Shell(id, {{x0, 0, 0}, {x0 + 1, 0, 0}, {x0 + 1, c, s}, {x0, c, s}}, selected);
    }
    ShellAxesAt Axes(int index) const
    {
        return ShellLocalAxesOf(Doc, Doc.Shell4s[index], Doc.Shell4s[index].Angle);
    }
    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    static void ExpectVector(const double got[3], const double want[3])
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9) << i;
    }

    trelvo::test::Sandbox Box {"commands", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
};

bool Selected(const pqShell4& s)
{
    return (s.Flags & RECORD_SELECTED) != 0;
}

}  // namespace

// Shells more than 90 degrees from the source turn over (node order reversed); the source keeps
// its nodes and its selection; the others are deselected.
TEST_F(ShellAxes, MatchZTurnsOverOnlyShellsFacingAway)
{
    Tilted(1, 0);
    const struct {
        double degrees;
        bool reversed;
    } cases[] = {{0, false}, {40, false}, {50, false}, {89, false}, {91, true}, {100, true}, {180, true}};
    int id = 2;
    for (const auto& c : cases)
        Tilted(id++, c.degrees * Degree);
    const std::vector<pqShell4> before(Doc.Shell4s.begin(), Doc.Shell4s.end());
    const int states = Doc.GetStateCount();
    Host.ExpectOk("CMatchLocalZAxesForShells", {{"SourceId", "1"}});
    Run(ID_MATCHZ);
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    EXPECT_TRUE(Selected(Doc.Shell4s[0]));
    EXPECT_EQ(Doc.Shell4s[0].Nodes[0], before[0].Nodes[0]);
    for (size_t k = 0; k < std::size(cases); ++k) {
        const pqShell4& s = Doc.Shell4s[k + 1];
        EXPECT_EQ(s.Nodes[0], before[k + 1].Nodes[cases[k].reversed ? 3 : 0]) << cases[k].degrees;
        EXPECT_EQ(s.Nodes[1], before[k + 1].Nodes[cases[k].reversed ? 2 : 1]) << cases[k].degrees;
        EXPECT_FALSE(Selected(s));
        EXPECT_LE(calc_angle(Axes(0).Z, Axes(static_cast<int>(k + 1)).Z), 90 * Degree + 1e-9);
    }
}

// The mesh import's use: deselect false leaves the shells selected; nothing to turn, no
// notification.
TEST_F(ShellAxes, MatchZWithoutTurnsTakesNoCheckpoint)
{
    Tilted(1, 0);
    Tilted(2, 30 * Degree);
    Tilted(3, 170 * Degree, false);  // not selected: untouched
    const int states = Doc.GetStateCount();
    const pqShell4 source = Doc.Shell4s[0];
    Doc.MatchShellLocalZAxes(source, false);
    EXPECT_EQ(Doc.GetStateCount(), states);
    EXPECT_TRUE(Selected(Doc.Shell4s[1]));
    EXPECT_EQ(Doc.Shell4s[2].Nodes[0], 30);
}

// Coplanar shells whose x (at angle 0) points along different edges take the angle that turns
// it onto the source's x, whatever the source's own angle; an exactly opposite x stores π.
TEST_F(ShellAxes, MatchXTurnsEveryXOntoTheSource)
{
    for (double sourceAngle : {0.0, 0.3, 2.5, -1.0}) {
        SetUp();
        Shell(1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}).Angle = sourceAngle;
        Shell(2, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});   // x along +Y
        Shell(3, {{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}});   // x along -X
        Shell(4, {{0, 0, 0}, {2, 1, 0}, {1, 3, 0}, {-1, 2, 0}});  // x at atan(1/2)
        Shell(5, {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}});   // x along +X
        Host.ExpectOk("CMatchLocalXAxesForShells", {{"SourceId", "1"}});
        Run(ID_MATCHX);
        const ShellAxesAt source = Axes(0);
        for (int k = 1; k < 5; ++k) {
            ExpectVector(Axes(k).X, source.X);
            EXPECT_FALSE(Selected(Doc.Shell4s[k]));
        }
        if (sourceAngle == 0) {
            EXPECT_EQ(Doc.Shell4s[2].Angle, 3.141592654);
            EXPECT_EQ(Doc.Shell4s[4].Angle, 0.0);
        }
    }
}

TEST_F(ShellAxes, AMissingSourceChangesNothing)
{
    Tilted(1, 0);
    Tilted(2, 120 * Degree);
    const std::string before = ModelText();
    for (UINT id : {ID_MATCHX, ID_MATCHZ}) {
        Host.ClearRecords();
        Host.ExpectOk(id == ID_MATCHX ? "CMatchLocalXAxesForShells" : "CMatchLocalZAxesForShells",
                      {{"SourceId", "9"}});
        Run(id);
        ASSERT_EQ(Host.Records().size(), 2u);
        EXPECT_EQ(Host.Records()[1].name, "Source shell is not found.  No change is made.");
        EXPECT_EQ(ModelText(), before);
    }
}

// Each shell's z turns to the side of the point; a point in a shell's plane or at its centre
// leaves it as it is. All are deselected.
TEST_F(ShellAxes, AlignZFacesThePoint)
{
    Tilted(1, 0);                 // centre (2.5, 0.5, 0)
    Tilted(2, 180 * Degree);      // z down, centre (4.5, -0.5, 0)
    Tilted(3, 90 * Degree);       // z along -Y, centre (6.5, 0, 0.5)
    Tilted(4, 180 * Degree);
    Doc.Shell4s[3].Flags = RECORD_SELECTED;
    const double p[3] = {4.5, -0.5, 0};  // in the planes of 1 and 2, at the centre of 2 (and 4)
    const double above[3] = {0, 0, 10};
    const std::vector<pqShell4> before(Doc.Shell4s.begin(), Doc.Shell4s.end());
    AlignShellLocalZAxes(Doc, p);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(Doc.Shell4s[k].Nodes[0], before[k].Nodes[0]) << k;
        EXPECT_FALSE(Selected(Doc.Shell4s[k]));
    }
    for (pqShell4& s : Doc.Shell4s)
        s.Flags = RECORD_SELECTED;
    AlignShellLocalZAxes(Doc, above);
    for (int k = 0; k < 4; ++k)
        EXPECT_GT(Axes(k).Z[2], -1e-12) << k;  // 3 stands vertical: kept (90 degrees)
    EXPECT_EQ(Doc.Shell4s[1].Nodes[0], before[1].Nodes[3]);
    EXPECT_EQ(Doc.Shell4s[2].Nodes[0], before[2].Nodes[0]);
}

// y turns towards the direction from the point to the centre, within the shell's plane; a point
// on the shell's normal line (either side, or nearly) leaves the shell selected and unchanged.
TEST_F(ShellAxes, AlignYTurnsYAwayFromThePoint)
{
    Tilted(1, 0);
    Tilted(2, 35 * Degree);
    Shell(3, {{0, 0, 5}, {0, 2, 5}, {0, 2, 7}, {0, 0, 7}});  // in the YZ plane, x along +Y
    Tilted(4, 180 * Degree);
    const double p[3] = {-3, 7, 1};
    AlignShellLocalYAxes(Doc, p);
    for (int k = 0; k < 4; ++k) {
        const ShellAxesAt a = Axes(k);
        double v[3];
        calc_vector(v, p, a.Centre);
        const double along = dot_product(v, a.Z);
        for (int i = 0; i < 3; ++i)
            v[i] -= along * a.Z[i];
        normalize(v);
        ExpectVector(a.Y, v);
        EXPECT_FALSE(Selected(Doc.Shell4s[k]));
    }

    // On the normal line through shell 1's centre (2.5, 0.5, 0): below, above, at the centre,
    // and a hair off the line.
    const double skipped[][3] = {{2.5, 0.5, -4}, {2.5, 0.5, 4}, {2.5, 0.5, 0}, {2.5, 0.5 + 1e-13, 3}};
    for (const auto& q : skipped) {
        Doc.Shell4s[0].Flags = RECORD_SELECTED;
        Doc.Shell4s[0].Angle = 0.5;
        const int states = Doc.GetStateCount();
        AlignShellLocalYAxes(Doc, q);
        EXPECT_TRUE(Selected(Doc.Shell4s[0]));
        EXPECT_EQ(Doc.Shell4s[0].Angle, 0.5);
        EXPECT_EQ(Doc.GetStateCount(), states);
    }
}

// A selected shell that has no plane or lacks a node stops each command, naming it, before any
// shell changed.
TEST_F(ShellAxes, AShellWithoutAxesStopsTheCommandUnchanged)
{
    Tilted(1, 0);
    Tilted(2, 150 * Degree);
    Shell(7, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    pqShell4& lost = Tilted(8, 120 * Degree, false);
    lost.Nodes[2] = 999;
    const double p[3] = {0, 0, -5};
    const pqShell4 source = Doc.Shell4s[0];
    auto expectStop = [&](const std::function<void()>& run, const char* shell) {
        const std::string before = ModelText();
        try {
            run();
            ADD_FAILURE() << "no exception";
        } catch (const pqException& e) {
            EXPECT_EQ(std::string(e.what()).rfind(shell, 0), 0u) << e.what();
        }
        EXPECT_EQ(ModelText(), before);
    };
    expectStop([&] { Doc.MatchShellLocalZAxes(source, true); }, "Shell4 7: ");
    expectStop([&] { AlignShellLocalZAxes(Doc, p); }, "Shell4 7: ");
    expectStop([&] { AlignShellLocalYAxes(Doc, p); }, "Shell4 7: ");
    Doc.Shell4s[2].Flags = 0;
    Doc.Shell4s[3].Flags = RECORD_SELECTED;
    expectStop([&] { AlignShellLocalZAxes(Doc, p); }, "Shell4 8: error finding node 999");
}
