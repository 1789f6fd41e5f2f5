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

// Every selected record of the list gets the value and loses its selection, frozen or not.
template <class T, class Write>
void WriteSelected(std::vector<T>& list, Write write)
{
    for (T& r : list)
        if (IsRecordSelected(r)) {
            write(r);
            r.Flags &= ~RECORD_SELECTED;
        }
}

template <class Dialog>
void RunKindsCommand(CMainDoc& document, int32_t pqBm::*memberField, int32_t pqShell4::*shellField,
                     int32_t pqBrick::*brickField)
{
    RunDialogCommand<Dialog>(
        document, [](Dialog&) {},
        [&](Dialog& d) {
            const int32_t value = d.Value;
            if (d.Members)
                WriteSelected(document.Beams, [&](pqBm& b) { b.*memberField = value; });
            if (d.Shell4s)
                WriteSelected(document.Shell4s, [&](pqShell4& s) { s.*shellField = value; });
            if (d.Bricks)
                WriteSelected(document.Bricks, [&](pqBrick& b) { b.*brickField = value; });
        },
        ModelChange::Model, -1);
}

bool SameSuppressedDofs(const bool a[6], const bool b[6])
{
    return std::equal(a, a + 6, b);
}

}  // namespace

void OnElementLocalAngles(CMainDoc& document)
{
    RunDialogCommand<CLocalAngleDlg>(
        document, [](CLocalAngleDlg&) {},
        [&](CLocalAngleDlg& d) {
            const double radians = d.Angle * RadiansPerDegree;
            if (d.Members)
                WriteSelected(document.Beams, [&](pqBm& b) { b.Beta = radians; });
            if (d.Shells) {
                WriteSelected(document.Shell3s, [&](pqShell3& s) { s.Angle = radians; });
                WriteSelected(document.Shell4s, [&](pqShell4& s) { s.Angle = radians; });
            }
        },
        ModelChange::Model, -1);
}

void OnTensionCompressionOnly(CMainDoc& document)
{
    RunDialogCommand<CTensionCompressionOnlyDlg>(
        document, [](CTensionCompressionOnlyDlg&) {},
        [&](CTensionCompressionOnlyDlg& d) {
            WriteSelected(document.Beams, [&](pqBm& b) { b.Nonlinear = d.NonlinearType; });
        },
        ModelChange::Model, TensionCompressionHint);
}

void OnCrackingFactors(CMainDoc& document)
{
    RunDialogCommand<CElementCrackingFactorDlg>(
        document, [](CElementCrackingFactorDlg&) {},
        [&](CElementCrackingFactorDlg& d) {
            if (d.Members)
                WriteSelected(document.Beams, [&](pqBm& b) { b.CrackingFactor = d.Factor; });
            if (d.Shells)
                WriteSelected(document.Shell4s, [&](pqShell4& s) { s.CrackingFactor = d.Factor; });
        },
        ModelChange::Model, -1);
}

void OnSelfWeightExclusion(CMainDoc& document)
{
    RunKindsCommand<CElementSelfWeightDlg>(document, &pqBm::SelfWeightExcluded, &pqShell4::SelfWeightExcluded,
                                           &pqBrick::SelfWeightExcluded);
}

void OnElementActivation(CMainDoc& document)
{
    RunKindsCommand<CElementActivationDlg>(document, &pqBm::Inactive, &pqShell4::Inactive, &pqBrick::Inactive);
}

void OnAddComment(CMainDoc& document)
{
    CCommentDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    pqComment comment;
    comment.Text = dialog.Text.str().substr(0, CCommentDlg::MaxTextLength);
    comment.x = dialog.X;
    comment.y = dialog.Y;
    comment.z = dialog.Z;
    comment.Alignment = dialog.Alignment == 0   ? CommentStartsAtPoint
                        : dialog.Alignment == 1 ? CommentEndsAtPoint
                                                : CommentCentred;
    document.CommentList.push_back(comment);
    NotifyQuietly(document, CommentHint);
}

void OnVerticalAxis(CMainDoc& document)
{
    CVerticalAxisDlg dialog;
    dialog.Axis = document.VerticalAxis != 0 ? 1 : 0;
    if (dialog.DoModal() != IDOK)
        return;
    const int32_t axis = dialog.Axis == 1 ? 1 : 0;
    if (dialog.SaveAsDefault)
        ModelRegistry().WriteInt("Preferences", "bUseZAsVertical", axis);
    if (axis == document.VerticalAxis)
        return;
    bool before[6];
    std::copy(document.SuppressedDofs, document.SuppressedDofs + 6, before);
    const int32_t old = document.VerticalAxis;
    document.VerticalAxis = axis;
    document.FindSuppressedDofs();
    if (SameSuppressedDofs(before, document.SuppressedDofs)) {
        NotifyQuietly(document, -1);
        return;
    }
    if (document.ModelLocked) {
        document.VerticalAxis = old;
        document.FindSuppressedDofs();
        AfxMessageBox("The model is locked: changing the vertical axis would change the degrees of freedom of this "
                      "plane model and clear its results.\nUnlock the model first.",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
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
