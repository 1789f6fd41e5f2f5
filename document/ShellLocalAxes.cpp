/*
 * Looks up a shell's four corner nodes, has CpqShell4Group work out the local axes from them, and
 * reports a failed step under the shell's number.
 */
#include "document/ShellLocalAxes.h"

#include <algorithm>

#include "document/CMainDoc.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"

namespace {

constexpr double Quarter = 0.25;

}  // namespace

ShellAxesAt ShellLocalAxesOf(const CMainDoc& document, const pqShell4& shell, double angle)
{
    pqNd corners[4];
    try {
        FindShell4Nodes(corners, document.Nodes, shell);
    } catch (const pqException& e) {
        // The lookup's own message becomes the reason. The throw below stands outside this try, so
        // its prefix is not added twice.
        throw pqException::Format("Shell4 %d: %s", shell.Id, e.what());
    }
    pqLocalAxes axes;
    if (!CpqShell4Group::GetLocalAxis(axes, corners[0], corners[1], corners[2], corners[3], angle))
        throw pqException::Format("Shell4 %d: %s", shell.Id, "its corners span no plane");
    ShellAxesAt out;
    for (int i = 0; i < 3; ++i) {
        out.X[i] = axes[0][i];
        out.Y[i] = axes[1][i];
        out.Z[i] = axes[2][i];
    }
    // Corner x values 0, 4, 4 and 0 give 0.25 * 8 = 2.
    out.Centre[0] = Quarter * (corners[0].x + corners[1].x + corners[2].x + corners[3].x);
    out.Centre[1] = Quarter * (corners[0].y + corners[1].y + corners[2].y + corners[3].y);
    out.Centre[2] = Quarter * (corners[0].z + corners[1].z + corners[2].z + corners[3].z);
    return out;
}

void ReverseShell4(pqShell4& shell)
{
    // Swaps N1 with N4 and N2 with N3, so a second call restores the order.
    std::reverse(std::begin(shell.Nodes), std::end(shell.Nodes));
}
