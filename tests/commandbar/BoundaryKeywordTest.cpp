// The boundary commands typed at the command line: each runs its dialog, is echoed and becomes
// the last command; on a locked model the typed word is dropped without an echo.
#include "commands/DocumentCommands.h"
#include "tests/commandbar/commandbar_fixture.h"

namespace echotest {
namespace {

// Takes each table row through two passes on one shared document: unlocked, with the dialog
// scripted to cancel, then locked, where history, last command and dialog count must stay
// unchanged.
class BoundaryKeywordTest : public CommandBarFixture {
protected:
    // Adds one per record of kind Dialog, so records of another kind cannot disturb the
    // before-and-after comparison.
    size_t Dialogs() const
    {
        size_t n = 0;
        for (const auto& r : Host.Records())
            n += r.kind == HeadlessDialogHost::Record::Kind::Dialog;
        return n;
    }
};

TEST_F(BoundaryKeywordTest, TypedWordsRunEchoAndAreDroppedWhileLocked)
{
    RegisterDocumentCommands();
    StandInDoc* doc = OpenModel();
    ASSERT_NE(doc, nullptr);
    const struct {
        const char* typed;
        const char* keyword;
        const char* dialog;
    } cases[] = {
        {"supt", "support", "CSuptDlg"},
        {"rels", "release", "CMomentReleasesDlg"},
        {"cspring", "cspring", "CCoupledSpringDlg"},
        {"inclinedroller", "inclinedroller", "CInclinedSupportDlg"},
        {"alignz", "alignz", "CAlignShellLocalzWithReferencePointDlg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The previous row left the model locked.
        doc->ModelLocked = 0;
        Host.ClearRecords();
        Host.ExpectCancel(c.dialog);
        Type(c.typed);
        EXPECT_TRUE(Host.ScriptDone());
        // Calling back() on an empty history would be undefined, so stop here first.
        ASSERT_FALSE(doc->CommandState.History.empty());
        // An alias is echoed as its full keyword: "supt" gives "support".
        EXPECT_EQ(doc->CommandState.History.back(), c.keyword);
        EXPECT_EQ(doc->CommandState.LastCommand, c.keyword);

        doc->ModelLocked = 1;
        // The unlocked pass left the row's keyword here; a different word exposes a locked command
        // that still gets stored.
        doc->CommandState.LastCommand = "save";
        const size_t lines = doc->CommandState.History.size(), dialogs = Dialogs();
        Type(c.typed);
        EXPECT_EQ(doc->CommandState.History.size(), lines);
        EXPECT_EQ(doc->CommandState.LastCommand, "save");
        EXPECT_EQ(Dialogs(), dialogs);
    }
}

}  // namespace
}  // namespace echotest
