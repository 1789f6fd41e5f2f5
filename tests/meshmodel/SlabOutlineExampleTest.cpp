// examples/slab_outline.trv: the mesh model it stores is the one the add commands build on its
// own members, it keeps the limits, and the mesh library reads and prepares its .SUR text.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "analysis/MeshSurFile.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "framework/core/DialogHost.h"
#include "libs/zelTrelvoDlgs/MeshModelDialogs.h"
#include "tests/meshgen/sur_model.h"
#include "tests/meshmodel/SlabOutlineMesh.h"
#include "tests/support/Sandbox.h"

namespace {

class SlabOutlineExample : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        std::ifstream in(std::string(TRELVO_SOURCE_DIR) + "/examples/slab_outline.trv");
        ASSERT_TRUE(in);
        ASSERT_TRUE(Doc.ReadModelFile(in));
    }

    trelvo::test::Sandbox Box{"slaboutline", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use{Host};
    CMainDoc Doc;
};

}  // namespace

TEST_F(SlabOutlineExample, StoresTheMeshModelTheCommandsBuildOnItsMembers)
{
    const pqMesh stored = Doc.MeshModel;
    ASSERT_EQ(stored.RegionMap.size(), 1u);
    const pqMeshRegion& region = stored.RegionMap.at(1);
    EXPECT_EQ(region.MeshInactive, 0);
    EXPECT_EQ(region.BoundaryCurves.size(), 4u);
    ASSERT_EQ(region.Holes.size(), 1u);
    EXPECT_EQ(region.Holes.at(1).CurveNames.size(), 4u);
    ASSERT_EQ(region.Trees.size(), 1u);
    EXPECT_EQ(region.Trees.at(1).CurveNames.size(), 2u);
    EXPECT_EQ(region.InternalPoints.size(), 1u);

    Doc.MeshModel.clear();
    trelvo::test::BuildSlabOutlineMesh(Doc, Host);
    EXPECT_EQ(Doc.MeshModel, stored);
}

TEST_F(SlabOutlineExample, KeepsTheLimitsAndTheMeshLibraryPreparesItsSurText)
{
    EXPECT_TRUE(CheckMeshLimits(Doc));
    EXPECT_TRUE(Host.Records().empty());
    const std::string text = MakeMeshSurText(Doc.MeshModel, "slab_outline");
    EXPECT_EQ(text, std::string("slab_outline\n") + trelvo::test::SlabOutlineSurBody);

    tessaline_test::SurModel model;
    ASSERT_EQ(model.read(text), 1);
    ASSERT_EQ(model.num_patches, 1);
    EXPECT_EQ(model.patches[1].num_holes, 1);
    EXPECT_EQ(model.patches[1].num_trees, 1);
    EXPECT_EQ(model.patches[1].ref, 0.1);
    tessaline_test::SurModel prepared;
    EXPECT_EQ(prepared.read_and_prepare(text), 1);
}

TEST_F(SlabOutlineExample, StandsOnCornerSupportsWithSelfWeightOn)
{
    ASSERT_EQ(Doc.Supports.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Doc.Supports[i].Id, i + 1);
        EXPECT_STREQ(Doc.Supports[i].Restraint, "111000");
    }
    EXPECT_EQ(Doc.VerticalAxis, 1);
    EXPECT_EQ(Doc.GravitySettings, (pqGravitySettings{0, DIR_Z, -1.0}));
    EXPECT_EQ(Doc.LoadCases.at(0).Label, "Dead");
}

// Each edit dialog opens on the first item of the region with that item's own values, and an
// OK that keeps them leaves the model untouched.
TEST_F(SlabOutlineExample, EditDialogsShowTheItemsOwnValues)
{
    struct Case {
        CMeshEditDlg* Dialog;
        double Step, Ref, Rad;
    };
    CMeshEditRegionDlg region;
    CMeshEditHoleDlg hole;
    CMeshEditTreeDlg tree;
    CMeshEditInternalPointsDlg points;
    const Case cases[] = {{&region, 0.5, 0.1, 0}, {&hole, 0.25, 0, 0}, {&tree, 0.25, 0, 0}, {&points, 0.5, 0, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dialog->GetDialogClassName().c_str());
        c.Dialog->Mesh = Doc.MeshModel;
        c.Dialog->OnInitDialog();
        EXPECT_EQ(c.Dialog->RegionIndex, 0);
        EXPECT_EQ(c.Dialog->ItemIndex, c.Dialog == &region ? -1 : 0);
        EXPECT_EQ(c.Dialog->STEP, c.Step);
        EXPECT_EQ(c.Dialog->REF, c.Ref);
        EXPECT_EQ(c.Dialog->RAD, c.Rad);
    }

    const std::string before = [&] {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }();
    for (UINT id : {ID_MESHADDREGION, ID_MESHADDHOLE, ID_MESHADDTREE, ID_MESHADDINTERNALPOINTS}) {
        const CString name = id == ID_MESHADDREGION ? "CMeshEditRegionDlg"
                             : id == ID_MESHADDHOLE ? "CMeshEditHoleDlg"
                             : id == ID_MESHADDTREE ? "CMeshEditTreeDlg"
                                                    : "CMeshEditInternalPointsDlg";
        Host.ExpectOk(name);
        Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
    }
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_FALSE(Doc.IsModified());
    std::ostringstream after;
    Doc.WriteModelFile(after);
    EXPECT_EQ(after.str(), before);
}
