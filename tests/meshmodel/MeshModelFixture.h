/*
 * Gives every test a document with a small frame, a host that answers dialogs from a script, and
 * helpers that run commands by id. A test scripts the answers on Host, picks members and nodes
 * with Select, calls Run, and then looks at Doc or at the texts from Boxes. The answers must be
 * scripted before Run, and the records pile up until they are cleared.
 */
#pragma once
// The model of examples/slab_outline.trv without its mesh model, with scripted dialogs and boxes:
// nodes 1-12 and members 1-10 in the plane z = 0 (see SlabOutlineMesh.h).
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "tests/meshmodel/SlabOutlineMesh.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace trelvo::test {

class MeshModelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests with several cases call SetUp again, so it clears the script, the records and the
        // document before building.
        RegisterDocumentCommands();
        Host.ClearScript();
        Host.ClearRecords();
        Doc.DeleteContents();
        StructBuilder b(Doc);
        const double xy[12][2] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}, {2, 1.5}, {3, 1.5},
                                  {3, 2.5}, {2, 2.5}, {4, 1}, {4, 2}, {4, 3}, {1, 3}};
        for (int i = 0; i < 12; ++i)
            b.Node(i + 1, xy[i][0], xy[i][1], 0);
        const int ends[10][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 6}, {6, 7}, {7, 8}, {8, 5}, {9, 10}, {10, 11}};
        for (int i = 0; i < 10; ++i)
            b.Beam(i + 1, ends[i][0], ends[i][1]);
        Doc.NotifyModelChanged(-1);
    }

    void Select(std::vector<int> members, std::vector<int> nodes = {})
    {
        trelvo::test::SelectOnly(Doc, members, nodes);
    }
    // The assertion leaves only Run itself, so the calling test goes on after an unhandled
    // command.
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(&Doc, true);
        return ui.m_enabled;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(std::string(r.name));
        return texts;
    }
    void BuildExampleMesh() { trelvo::test::BuildSlabOutlineMesh(Doc, Host); }

    // The model file's text.
    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }

    trelvo::test::Sandbox Box{"meshmodel", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    // Declared after Host, which it refers to, and before Doc, so Doc is destroyed while Host is
    // still in use.
    ScopedDialogHost Use{Host};
    CMainDoc Doc;
};

}  // namespace trelvo::test
