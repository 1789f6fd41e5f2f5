#include <vector>

#include "document/CMainDoc.h"
#include "document/ShellLocalAxes.h"
#include "libs/zelTools/pqVectorMath.h"

namespace {

// A z axis further than this from the source's is turned over. Beyond 90 degrees, not 45: a
// shell at 50 degrees reversed would end at 130 degrees, further from the source than before.
constexpr double HalfPi = 1.570796327;

}  // namespace

void CMainDoc::MatchShellLocalZAxes(const pqShell4& source, bool deselect)
{
    if (TurnShellLocalZAxes(*this, source, deselect))
        NotifyModelChanged(-1);
}

bool TurnShellLocalZAxes(CMainDoc& document, const pqShell4& source, bool deselect)
{
    auto& shells = document.Shell4s;
    const ShellAxesAt s = ShellLocalAxesOf(document, source, source.Angle);
    // Every axis first, so that a shell that has none stops the command before any change.
    std::vector<bool> reverse(shells.size(), false);
    for (size_t i = 0; i < shells.size(); ++i) {
        const pqShell4& shell = shells[i];
        if ((shell.Flags & RECORD_SELECTED) && shell.Id != source.Id)
            reverse[i] = calc_angle(s.Z, ShellLocalAxesOf(document, shell, 0).Z) > HalfPi;
    }
    bool reversed = false;
    for (size_t i = 0; i < shells.size(); ++i) {
        pqShell4& shell = shells[i];
        if (!(shell.Flags & RECORD_SELECTED) || shell.Id == source.Id)
            continue;
        if (reverse[i]) {
            ReverseShell4(shell);
            reversed = true;
        }
        if (deselect)
            shell.Flags &= ~RECORD_SELECTED;
    }
    return reversed;
}
