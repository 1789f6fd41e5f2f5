// The label commands: the quick label menus with and without Ctrl, their None and All, the
// mesh-model label toggles, Annotate and Clear Annotations.
#include <set>

#include "document/CommandIds.h"
#include "tests/view/DisplayCommandFixture.h"

namespace viewtest {
namespace {

// The three groups share no index. Flags 11, 28 to 34 and 35 belong to none of them, which lets
// the tests use those as labels a quick menu must leave alone.
const std::set<int> NodeGroup = {0, 1, 14, 15, 16};
const std::set<int> MemberGroup = {2, 3, 4, 5, 6, 17, 20, 21, 22, 25};
const std::set<int> ShellGroup = {7, 8, 9, 10, 18, 23, 26};

class LabelCommands : public DisplayCommandFixture {
protected:
    std::set<int> Shown() const
    {
        std::set<int> on;
        for (int i = 0; i < LabelFlagCount; ++i)
            if (View->Settings.LabelFlags[i])
                on.insert(i);
        return on;
    }
    // Writes all the flags straight into the settings without a command, so the setup itself asks
    // for no rebuild.
    void ShowOnly(const std::set<int>& entries)
    {
        for (int i = 0; i < LabelFlagCount; ++i)
            View->Settings.LabelFlags[i] = entries.count(i) ? 1 : 0;
    }
    void ExpectLabelRebuild()
    {
        // The whole vector is compared, so a second rebuild or another mask fails. A test that
        // sends several commands calls Reset before the one it checks.
        EXPECT_EQ(View->Masks, std::vector<int> {0x40000});
        EXPECT_TRUE(Modified());
    }
};

TEST_F(LabelCommands, APlainChoiceReplacesTheGroupsLabelsAndCtrlAddsToThem)
{
    ShowOnly({3, 4, 8, 11});  // member, shell and brick labels that the node menu must leave
    Command(CommandOf("an2"));
    EXPECT_EQ(Shown(), (std::set<int> {0, 3, 4, 8, 11}));
    ExpectLabelRebuild();

    Reset();
    // Ctrl is held for this one command and released at once, because the choice of "an4" below
    // has to count as a plain one.
    SetKeyStateDown(VK_CONTROL, true);
    Command(CommandOf("an3"));
    SetKeyStateDown(VK_CONTROL, false);
    EXPECT_EQ(Shown(), (std::set<int> {0, 1, 3, 4, 8, 11}));
    ExpectLabelRebuild();
    EXPECT_EQ(CheckOf(ID_AN2), 1);
    EXPECT_EQ(CheckOf(ID_AN3), 1);

    Reset();
    Command(CommandOf("an4"));
    // The plain choice drops both 0 and 1, also the one that Ctrl had added, and leaves 3, 4, 8
    // and 11 of the other menus.
    EXPECT_EQ(Shown(), (std::set<int> {3, 4, 8, 11, 14}));
    ExpectLabelRebuild();
    EXPECT_EQ(CheckOf(ID_AN2), 0);
    EXPECT_EQ(CheckOf(ID_AN4), 1);
}

TEST_F(LabelCommands, EachKeywordShowsItsOwnLabel)
{
    // "am5" is the section and "am4" the material; "as4" the thickness and "as3" the material.
    struct Case {
        const char* Keyword;
        int Entry;
        const std::set<int>* Group;
    };
    const Case cases[] = {
        {"an2", 0, &NodeGroup},    {"an3", 1, &NodeGroup},     {"an4", 14, &NodeGroup},    {"an5", 15, &NodeGroup},
        {"an6", 16, &NodeGroup},   {"am2", 2, &MemberGroup},   {"am3", 3, &MemberGroup},   {"am5", 4, &MemberGroup},
        {"am4", 5, &MemberGroup},  {"am6", 6, &MemberGroup},   {"am7", 17, &MemberGroup},  {"am8", 20, &MemberGroup},
        {"am9", 21, &MemberGroup}, {"am10", 22, &MemberGroup}, {"am11", 25, &MemberGroup}, {"as2", 7, &ShellGroup},
        {"as4", 8, &ShellGroup},   {"as3", 9, &ShellGroup},    {"as5", 10, &ShellGroup},   {"as6", 18, &ShellGroup},
        {"as7", 23, &ShellGroup},  {"as8", 26, &ShellGroup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Keyword);
        std::set<int> all;
        for (int i = 0; i < LabelFlagCount; ++i)
            all.insert(i);
        // Starting with every flag on shows both effects at once: what the command clears inside
        // the group and what it must keep outside it.
        ShowOnly(all);
        const UINT id = CommandOf(c.Keyword);
        EXPECT_EQ(CheckOf(id), 1);
        Command(id);
        // Only this label of its group stays; every other label stays as it was.
        std::set<int> expected;
        // For "am5" (entry 4) this drops 2, 3, 5, 6, 17, 20, 21, 22 and 25, and keeps 4 with all
        // flags outside MemberGroup.
        for (int i : all)
            if (i == c.Entry || !c.Group->count(i))
                expected.insert(i);
        EXPECT_EQ(Shown(), expected);
        // The flag is cleared behind the command's back: the check mark has to follow the setting,
        // not the last menu choice.
        View->Settings.LabelFlags[c.Entry] = 0;
        EXPECT_EQ(CheckOf(id), 0);
    }
}

TEST_F(LabelCommands, NoneAndAllWorkOnTheirGroupOnly)
{
    struct Case {
        UINT None, All;
        const std::set<int>* Group;
    };
    for (const Case& c :
         {Case {ID_AN0, ID_AN1, &NodeGroup}, Case {ID_AM0, ID_AM1, &MemberGroup}, Case {ID_AS0, ID_AS1, &ShellGroup}}) {
        SCOPED_TRACE(c.All);
        ShowOnly({11, 35});
        Reset();
        Command(c.All);
        std::set<int> expected = *c.Group;
        expected.insert({11, 35});
        EXPECT_EQ(Shown(), expected);
        ExpectLabelRebuild();
        // "None" and "All" carry no check mark.
        CCmdUI ui(c.All);
        // m_checkChanged tells "never set" from "set to unchecked", which CheckOf alone would not
        // show.
        ui.DoUpdate(View);
        EXPECT_FALSE(ui.m_checkChanged);

        Reset();
        // Runs on the full group that All has just left, so there is something to clear.
        Command(c.None);
        EXPECT_EQ(Shown(), (std::set<int> {11, 35}));
        ExpectLabelRebuild();
    }
}

TEST_F(LabelCommands, MeshLabelTogglesAndClearAnnotations)
{
    ShowOnly({});
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        // The seven toggles have consecutive ids that run parallel to flags 28 to 34: k = 3 is
        // flag 31.
        const UINT id = ID_ANNOTATEMESHREGION + k;
        Reset();
        Command(id);
        EXPECT_EQ(Shown(), (std::set<int> {28 + k}));
        EXPECT_EQ(CheckOf(id), 1);
        ExpectLabelRebuild();
        // The second press switches the flag off again, so the next round starts from an empty
        // set. The rebuild is checked before it, while Masks holds a single entry.
        Command(id);
        EXPECT_EQ(CheckOf(id), 0);
    }
    for (int i = 0; i < LabelFlagCount; ++i)
        View->Settings.LabelFlags[i] = 1;
    Reset();
    Command(CommandOf("clearannotations"));
    EXPECT_EQ(Shown(), std::set<int> {});
    ExpectLabelRebuild();
}

TEST_F(LabelCommands, AnnotateWritesTheFlagsAndScopeOnOkOnly)
{
    ShowOnly({0});
    Dialogs.ExpectOk("CAnnotateDlg", {{"Label0", "0"}, {"Label11", "1"}, {"Scope", "1"}});
    Command(CommandOf("annotate"));
    // The dialog opened with the flag as ShowOnly left it; the scripted "0" was entered
    // afterwards.
    EXPECT_EQ(Dialogs.Shown.at(0).at("Label0"), "1");
    EXPECT_EQ(Shown(), std::set<int> {11});
    EXPECT_EQ(View->Settings.LabelSelectedOnly, 1);
    ExpectLabelRebuild();

    Reset();
    Dialogs.ExpectCancel("CAnnotateDlg");
    Command(ID_ANNOTATE);
    EXPECT_EQ(Shown(), std::set<int> {11});
    EXPECT_TRUE(View->Masks.empty());
    EXPECT_FALSE(Modified());
}

}  // namespace
}  // namespace viewtest
