#include "view/AssignToolLoads.h"

#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTrelvoDlgs/LoadDialogs.h"

bool CheckLoadCase(CMainDoc& doc, int index)
{
    if (index >= 0 && index < static_cast<int>(doc.LoadCases.size()) && index < static_cast<int>(doc.CaseLoads.size()))
        return true;
    AddHistoryLine(doc, "No load added: no valid load case is chosen.");
    return false;
}

std::vector<double> FluidPressures(const CMainDoc& doc, const CFluidLoadDlg& dialog)
{
    std::vector<double> pressures;
    const int axis = std::clamp(dialog.Axis, 0, 2);
    for (const pqShell4& shell : doc.Shell4s) {
        if (!IsRecordSelected(shell))
            continue;
        pqNd corners[4];
        try {
            FindShell4Nodes(corners, doc.Nodes, shell);
        } catch (const pqException& e) {
            throw pqException::Format("Fluid loads not added: Shell4 %d refers to a missing node (%s).", shell.Id,
                                      e.what());
        }
        double sum = 0;
        for (const pqNd& n : corners)
            sum += axis == 0 ? n.x : axis == 1 ? n.y : n.z;
        const double c = sum * 0.25;
        pressures.push_back(dialog.Pressure1
                            + (c - dialog.Level1) * (dialog.Pressure2 - dialog.Pressure1)
                                  / (dialog.Level2 - dialog.Level1));
    }
    return pressures;
}

void AppendMasses(std::vector<pqNdLoad>& list, int32_t node, const int directions[6], double translational,
                  double rotational)
{
    for (int d = 0; d < 6; ++d)
        if (directions[d])
            list.push_back(pqNdLoad {node, 0, d, d < 3 ? translational : rotational});
}
