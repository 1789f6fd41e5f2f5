/*
 * Runs the dialogs that write one value into the selected elements, and beside them the placing of
 * a comment and the switch of the vertical axis. An assignment command gives RunAssignCommand a
 * lambda that writes through WriteSelected, counts what it met in a Tally and returns the outcome.
 * Since writing also deselects, a second run finds nothing unless the user selects again. The
 * comment and axis commands open their dialogs themselves and change the document only after OK.
 */
#include "commands/ElementFlagCommands.h"

#include <algorithm>
#include <string>

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "commands/QuietNotification.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelRegistry.h"
#include "framework/core/WinApp.h"
#include "libs/zelTrelvoDlgs/ElementFlagDialogs.h"

namespace {

// Degrees to radians as the stored angles were always converted (not pi / 180).
constexpr double RadiansPerDegree = 0.017453293;

constexpr int TensionCompressionHint = 0x2;
constexpr int CommentHint = 0x40000;  // the labels

// Placement codes of a comment: the text starts at, ends at, or is centred on its point.
constexpr int32_t CommentStartsAtPoint = 1;
constexpr int32_t CommentEndsAtPoint = 4;
constexpr int32_t CommentCentred = 2;

// What an assignment met: selected records, and how many of them took a new value.
struct Tally {
    // One Tally spans all the lists a command writes, so a selection in just one of them is enough
    // for the command to count as having met something.
    int Selected = 0;
    int Changed = 0;
    AssignOutcome Outcome() const
    {
        // Three selected records that already hold the value give Selected 3 and Changed 0, hence
        // Unchanged. A kind left unticked in the dialog is not counted: with only shells selected
        // and only members ticked, the outcome is NothingSelected.
        return Selected == 0 ? AssignOutcome::NothingSelected
                             : Changed == 0 ? AssignOutcome::Unchanged : AssignOutcome::Changed;
    }
};

// Every selected record of the list gets the value and loses its selection, frozen or not.
template <class T, class Field>
void WriteSelected(std::vector<T>& list, Field T::*field, Field value, Tally& tally)
{
    for (T& r : list)
        if (IsRecordSelected(r)) {
            ++tally.Selected;
            // The comparison is exact, for doubles too, so Changed counts only records whose
            // stored value really differs.
            if (!(r.*field == value)) {
                r.*field = value;
                ++tally.Changed;
            }
            // Clears just the selection bit and keeps the other flags. It runs for records that
            // already held the value as well.
            r.Flags &= ~RECORD_SELECTED;
        }
}

template <class Dialog>
void RunKindsCommand(CMainDoc& document, int32_t pqBm::*memberField, int32_t pqShell4::*shellField,
                     int32_t pqBrick::*brickField, const CString& nothing)
{
    // The member pointers let one body write the same kind of setting into three record types. The
    // dialog type must offer Value, Members, Shell4s and Bricks. Every pointer is to an int32_t
    // field, matching the type of value, because WriteSelected deduces its field type from both.
    RunAssignCommand<Dialog>(
        document, [](Dialog&) {},
        [&](Dialog& d) {
            const int32_t value = d.Value;
            Tally tally;
            if (d.Members)
                WriteSelected(document.Beams, memberField, value, tally);
            if (d.Shell4s)
                WriteSelected(document.Shell4s, shellField, value, tally);
            if (d.Bricks)
                WriteSelected(document.Bricks, brickField, value, tally);
            return tally.Outcome();
        },
        ModelChange::Model, -1, nothing);
}

}  // namespace

void OnElementLocalAngles(CMainDoc& document)
{
    RunAssignCommand<CLocalAngleDlg>(
        document, [](CLocalAngleDlg&) {},
        [&](CLocalAngleDlg& d) {
            // The dialog works in degrees and the records in radians: 90 is stored as 1.57079637.
            // Converting once, before the writes, gives all the records an identical number.
            const double radians = d.Angle * RadiansPerDegree;
            Tally tally;
            if (d.Members)
                WriteSelected(document.Beams, &pqBm::Beta, radians, tally);
            if (d.Shells) {
                // One dialog choice covers both shell lists here, and both writes add to the same
                // tally.
                WriteSelected(document.Shell3s, &pqShell3::Angle, radians, tally);
                WriteSelected(document.Shell4s, &pqShell4::Angle, radians, tally);
            }
            return tally.Outcome();
        },
        ModelChange::Model, -1, "No members or shells are selected: no local angles were assigned.");
}

void OnTensionCompressionOnly(CMainDoc& document)
{
    RunAssignCommand<CTensionCompressionOnlyDlg>(
        document, [](CTensionCompressionOnlyDlg&) {},
        [&](CTensionCompressionOnlyDlg& d) {
            Tally tally;
            // The cast gives the value the same type as the record's field, which the template
            // deduction in WriteSelected requires.
            WriteSelected(document.Beams, &pqBm::Nonlinear, static_cast<int32_t>(d.NonlinearType), tally);
            return tally.Outcome();
        },
        ModelChange::Model, TensionCompressionHint,
        "No members are selected: no tension or compression-only members were assigned.");
}

void OnCrackingFactors(CMainDoc& document)
{
    RunAssignCommand<CElementCrackingFactorDlg>(
        document, [](CElementCrackingFactorDlg&) {},
        [&](CElementCrackingFactorDlg& d) {
            Tally tally;
            // The factor is widened to double because the record fields are doubles; the exact
            // comparison in WriteSelected then works on the widened value.
            if (d.Members)
                WriteSelected(document.Beams, &pqBm::CrackingFactor, static_cast<double>(d.Factor), tally);
            // Only the Shell4 list is written, so selected Shell3s keep both their values and
            // their selection.
            if (d.Shells)
                WriteSelected(document.Shell4s, &pqShell4::CrackingFactor, static_cast<double>(d.Factor), tally);
            return tally.Outcome();
        },
        ModelChange::Model, -1, "No members or Shell4s are selected: no cracking factors were assigned.");
}

void OnSelfWeightExclusion(CMainDoc& document)
{
    RunKindsCommand<CElementSelfWeightDlg>(document, &pqBm::SelfWeightExcluded, &pqShell4::SelfWeightExcluded,
                                           &pqBrick::SelfWeightExcluded,
                                           "No elements are selected: no self-weight exclusions were assigned.");
}

void OnElementActivation(CMainDoc& document)
{
    RunKindsCommand<CElementActivationDlg>(document, &pqBm::Inactive, &pqShell4::Inactive, &pqBrick::Inactive,
                                           "No elements are selected: no element was activated or deactivated.");
}

void OnAddComment(CMainDoc& document)
{
    CCommentDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    pqComment comment;
    // Text beyond the limit is cut off without a message. An empty text is valid input for substr
    // at position 0.
    comment.Text = dialog.Text.str().substr(0, CCommentDlg::MaxTextLength);
    comment.x = dialog.X;
    comment.y = dialog.Y;
    comment.z = dialog.Z;
    // The dialog's choice numbers are not the stored codes: 0 becomes 1, 1 becomes 4, and anything
    // else becomes 2.
    comment.Alignment = dialog.Alignment == 0   ? CommentStartsAtPoint
                        : dialog.Alignment == 1 ? CommentEndsAtPoint
                                                : CommentCentred;
    document.CommentList.push_back(comment);
    // Comes after the push so that the checkpoint taken for this change contains the new comment.
    NotifyQuietly(document, CommentHint);
}

void OnVerticalAxis(CMainDoc& document)
{
    CVerticalAxisDlg dialog;
    // Any nonzero stored axis is shown as choice 1.
    dialog.Axis = document.VerticalAxis != 0 ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return;
    const int32_t axis = dialog.Axis == 1 ? 1 : 0;
    // The default is stored ahead of the two early returns below, so it is saved even if this
    // document's axis stays as it is or its model is locked.
    if (dialog.SaveAsDefault)
        ModelRegistry().WriteInt("Preferences", "bUseZAsVertical", axis);
    if (axis == document.VerticalAxis)
        return;
    // The vertical axis orients the members' and shells' local axes (and, in a plane model,
    // picks the degrees of freedom): every result goes with it.
    if (document.ModelLocked) {
        AfxMessageBox("The model is locked: changing the vertical axis would change the local axes of its elements "
                      "and clear its results.\nUnlock the model first.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The new axis must be in place before the suppressed degrees of freedom are worked out from
    // it, and the notification comes last, when both agree.
    document.VerticalAxis = axis;
    document.FindSuppressedDofs();
    document.NotifyModelChanged(-1);
}

std::vector<CommandMap::Entry> ElementFlagCommandEntries()
{
    return {
        DocumentCommandEntry<&OnElementLocalAngles>(ID_ELEMENTANGLE),
        DocumentCommandEntry<&OnTensionCompressionOnly>(ID_TENSIONCOMPRESSIONONLY),
        DocumentCommandEntry<&OnCrackingFactors>(ID_CRACKINGFACTOR),
        DocumentCommandEntry<&OnSelfWeightExclusion>(ID_SELFWEIGHTEXCLUDE),
        DocumentCommandEntry<&OnElementActivation>(ID_ELEMENTACTIVATE),
        DocumentCommandEntry<&OnAddComment>(ID_COMMENT),
        DocumentCommandEntry<&OnVerticalAxis>(ID_VERTICALAXIS),
    };
}
