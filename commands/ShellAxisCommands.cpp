/*
 * Turns the local axes of the selected Shell4s to agree with a source shell or with a reference
 * point. Apart from z matching, which the document does itself, a command first collects the axes
 * of the selected shells, then changes angles or node order and clears the selection mark of each
 * shell it has dealt with. The collected entries refer to shells by list position, so the list
 * must not be reordered or resized in between. Views are notified once, after the loop. The point
 * commands are split in two: a handler that runs the dialog and a function that does the work for
 * a given point.
 */
#include "commands/ShellAxisCommands.h"

#include <cmath>
#include <vector>

#include "commands/CommandEntries.h"
#include "commands/PickPoint.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ShellLocalAxes.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqVectorMath.h"
#include "libs/zelTrelvoDlgs/ShellAxisDialogs.h"

namespace {

constexpr double QuarterPi = 0.7853981635;
constexpr double HalfPi = 1.570796327;
constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;
// Below this, a unit direction lies along the shell's z and gives no direction in its plane.
constexpr double AlongZ = 1e-9;

constexpr const char* SourceNotFound = "Source shell is not found.  No change is made.";

bool IsSelected(const pqShell4& s)
{
    return (s.Flags & RECORD_SELECTED) != 0;
}

// The angle that turns x (the axis at angle 0) onto `target` about z.
double AngleOnto(const double x[3], const double target[3], const double z[3])
{
    // Parallel or opposed directions have a zero cross product, which could not be compared with
    // z, so they are settled first as no turn or half a turn.
    if (is_parallel_two_ways(x, target))
        return is_parallel(x, target) ? 0 : Pi;
    const double a = calc_angle(x, target);
    double w[3];
    cross(w, x, target);
    // The angle between two vectors has no sign, so the side comes from the cross product. With x
    // along X and z along Z, a target along +Y gives a quarter turn; one along -Y has its cross
    // product against z and gives three quarters.
    return calc_angle(w, z) < QuarterPi ? a : TwoPi - a;
}

// The axes at angle 0 of every selected shell (the source left out), worked out before any
// change so that a shell without axes stops the command with the model as it was.
std::vector<std::pair<size_t, ShellAxesAt>> SelectedShellAxes(const CMainDoc& document, int32_t skipId)
{
    std::vector<std::pair<size_t, ShellAxesAt>> out;
    for (size_t i = 0; i < document.Shell4s.size(); ++i) {
        const pqShell4& s = document.Shell4s[i];
        // Angle 0 is the base from which AngleOnto measures, so its result replaces a shell's
        // angle and is not added to it.
        if (IsSelected(s) && s.Id != skipId)
            out.emplace_back(i, ShellLocalAxesOf(document, s, 0));
    }
    return out;
}

// Fills source with a copy of the shell named in the dialog. False means cancelled or not found,
// and the user has already been told of the latter.
template <class Dialog>
bool FindSource(CMainDoc& document, pqShell4& source)
{
    Dialog dialog;
    if (dialog.DoModal() != IDOK)
        return false;
    if (!FindShell4ById(source, document.Shell4s, dialog.SourceId, false)) {
        AfxMessageBox(SourceNotFound);
        return false;
    }
    return true;
}

}  // namespace

void OnMatchLocalZAxes(CMainDoc& document)
{
    pqShell4 source;
    if (FindSource<CMatchLocalZAxesForShells>(document, source))
        document.MatchShellLocalZAxes(source, true);
}

void OnMatchLocalXAxes(CMainDoc& document)
{
    pqShell4 source;
    if (!FindSource<CMatchLocalXAxesForShells>(document, source))
        return;
    // The source is taken at its own angle, because the others are to match the x axis it really
    // has.
    const ShellAxesAt s = ShellLocalAxesOf(document, source, source.Angle);
    const auto shells = SelectedShellAxes(document, source.Id);
    for (const auto& [i, axes] : shells) {
        pqShell4& shell = document.Shell4s[i];
        shell.Angle = AngleOnto(axes.X, s.X, s.Z);
        shell.Flags &= ~RECORD_SELECTED;
    }
    if (!shells.empty())
        document.NotifyModelChanged(-1);
}

void AlignShellLocalZAxes(CMainDoc& document, const double point[3])
{
    // No source shell is involved here, hence -1 as the id to skip.
    const auto shells = SelectedShellAxes(document, -1);
    bool reversed = false;
    for (const auto& [i, axes] : shells) {
        pqShell4& shell = document.Shell4s[i];
        double v[3];
        calc_vector(v, axes.Centre, point);
        // A point at the centre gives a zero v, angle 0: the shell stays as it is.
        if (calc_angle(axes.Z, v) > HalfPi) {
            ReverseShell4(shell);
            reversed = true;
        }
        shell.Flags &= ~RECORD_SELECTED;
    }
    if (reversed)
        document.NotifyModelChanged(-1);
}

void AlignShellLocalYAxes(CMainDoc& document, const double point[3])
{
    const auto shells = SelectedShellAxes(document, -1);
    bool changed = false;
    for (const auto& [i, axes] : shells) {
        pqShell4& shell = document.Shell4s[i];
        double v[3];
        calc_vector(v, point, axes.Centre);
        // A point at the centre gives no direction, so the shell is left alone and stays selected.
        if (normalize(v) == 0)
            continue;
        // v along z (either way, or nearly) leaves no direction in the shell's plane; the
        // shell stays selected.
        double w[3];
        // v is the wanted y direction, and y cross z is the x that goes with it: (0, 1, 0) and (0,
        // 0, 1) give (1, 0, 0).
        cross(w, v, axes.Z);
        // As v has unit length, the length of w is the sine of its angle to z, so the limit does
        // not depend on how far away the point is.
        if (vector_length(w) < AlongZ)
            continue;
        shell.Angle = AngleOnto(axes.X, w, axes.Z);
        shell.Flags &= ~RECORD_SELECTED;
        changed = true;
    }
    if (changed)
        document.NotifyModelChanged(-1);
}

// The first callback gives the dialog the document's units, the second receives the point. Both
// hold the document by reference, so it must outlive them.
void OnAlignLocalZAxes(CMainDoc& document)
{
    RunPickPointCommand<CAlignShellLocalzWithReferencePointDlg>(
        document, std::make_shared<CAlignShellLocalzWithReferencePointDlg>(),
        {[&document](CAlignShellLocalzWithReferencePointDlg& d) { d.UnitIds = document.Units.UnitIds; },
         [&document](CAlignShellLocalzWithReferencePointDlg&, const double p[3]) { AlignShellLocalZAxes(document, p); }});
}

void OnAlignLocalYAxes(CMainDoc& document)
{
    RunPickPointCommand<CAlignShellLocalyWithReferencePointDlg>(
        document, std::make_shared<CAlignShellLocalyWithReferencePointDlg>(),
        {[&document](CAlignShellLocalyWithReferencePointDlg& d) { d.UnitIds = document.Units.UnitIds; },
         [&document](CAlignShellLocalyWithReferencePointDlg&, const double p[3]) { AlignShellLocalYAxes(document, p); }});
}

std::vector<CommandMap::Entry> ShellAxisCommandEntries()
{
    return {
        DocumentCommandEntry<&OnMatchLocalXAxes>(ID_MATCHX),
        DocumentCommandEntry<&OnMatchLocalZAxes>(ID_MATCHZ),
        DocumentCommandEntry<&OnAlignLocalZAxes>(ID_ALIGNZ),
        DocumentCommandEntry<&OnAlignLocalYAxes>(ID_ALIGNY),
        ModelLockUpdateEntry(ID_MATCHZ),
        ModelLockUpdateEntry(ID_ALIGNZ),
        ModelLockUpdateEntry(ID_ALIGNY),
    };
}
