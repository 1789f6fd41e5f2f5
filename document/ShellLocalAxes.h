#pragma once
// A Shell4's local axes as the solver takes them, for the commands that match and align them.
#include "libs/zelTools/pqGeometryRecords.h"

class CMainDoc;

struct ShellAxesAt {
    double X[3], Y[3], Z[3];
    double Centre[3];  // the mean of the four corners
};

// The axes of `shell` turned by `angle` (radians). A missing node or corners that span no plane
// throw pqException "Shell4 <id>: <reason>".
ShellAxesAt ShellLocalAxesOf(const CMainDoc& document, const pqShell4& shell, double angle);

// N1, N2, N3, N4 become N4, N3, N2, N1: local z turns over.
void ReverseShell4(pqShell4& shell);

// CMainDoc::MatchShellLocalZAxes without its notification, for an edit that ends with its own
// (the mesh import): true when a shell turned.
bool TurnShellLocalZAxes(CMainDoc& document, const pqShell4& source, bool deselect);
