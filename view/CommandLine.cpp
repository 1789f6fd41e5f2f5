#include "view/CommandLine.h"

#include <cmath>

#include "document/CMainDoc.h"
#include "document/ICommandBar.h"

void SetCommandPrompt(CMainDoc& doc, const CString& prompt)
{
    if (ICommandBar* bar = FindCommandBar()) {
        bar->SetPrompt(prompt);
        return;
    }
    doc.CommandState.Prompt = prompt;
    if (prompt.CompareNoCase(PROMPT_COMMAND) == 0)
        doc.CommandState.PickedNodes.clear();
}

void AddCommandHistoryLine(CMainDoc& doc, const CString& line)
{
    if (ICommandBar* bar = FindCommandBar())
        bar->AddHistoryLine(line);
    else
        doc.CommandState.History.push_back(line);
}

void SetLastPoint(CMainDoc& doc, const pqNd& node)
{
    doc.CommandState.LastPickedPoint[0] = node.x;
    doc.CommandState.LastPickedPoint[1] = node.y;
    doc.CommandState.LastPickedPoint[2] = node.z;
}

NodeDistance MeasureDistance(const pqNd& a, const pqNd& b)
{
    NodeDistance d;
    d.dx = b.x - a.x;
    d.dy = b.y - a.y;
    d.dz = b.z - a.z;
    const double inPlane = std::sqrt(d.dx * d.dx + d.dy * d.dy);
    d.Length = std::sqrt(d.dx * d.dx + d.dy * d.dy + d.dz * d.dz);
    d.AngleInXY = std::atan2(d.dy, d.dx) * 180 / 3.141592654;
    d.AngleFromXY = std::atan2(d.dz, inPlane) * 180 / 3.141592654;
    return d;
}
