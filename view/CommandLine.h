#pragma once
// The prompts of the command line and the steps the view's interpreter and drawing commands
// share. Each prompt is a state of the interpreter: the text typed after it is read
// according to it.
#include <vector>

#include "framework/core/CString.h"
#include "libs/zelTools/pqGeometryRecords.h"
#include "libs/zelTools/pqRecord.h"

class CMainDoc;

inline constexpr const char* PROMPT_COMMAND = "Command: ";
inline constexpr const char* PROMPT_COORDINATES = "Enter nodal coordinates: ";
inline constexpr const char* PROMPT_NODE_OR_COORDINATES = "Enter node ID or nodal coordinates: ";
inline constexpr const char* PROMPT_2_NODES = "Enter 2 node IDs: ";
inline constexpr const char* PROMPT_4_NODES = "Enter 4 node IDs: ";
inline constexpr const char* PROMPT_8_NODES = "Enter 8 node IDs: ";
inline constexpr const char* PROMPT_DISTANCE_NODES = "Enter 2 distance node IDs to measure: ";

// The prompt in the command bar and in the document it shows ("Command: " also empties its
// picked nodes); without a bar (no main frame) in `doc` itself.
void SetCommandPrompt(CMainDoc& doc, const CString& prompt);
// A line in the command bar's history, or in `doc`'s without a bar.
void AddCommandHistoryLine(CMainDoc& doc, const CString& line);

// LastPoint, the base of relative input, becomes the node's position.
void SetLastPoint(CMainDoc& doc, const pqNd& node);

// From `a` to `b`: the differences, the length, and the angles in and from the XY plane in
// degrees (with the system's own value of pi).
struct NodeDistance {
    double dx = 0, dy = 0, dz = 0;
    double Length = 0;
    double AngleInXY = 0;
    double AngleFromXY = 0;
};
NodeDistance MeasureDistance(const pqNd& a, const pqNd& b);

// A new element after the last of `list` over the first NodeCount of `nodes`.
template <class Element>
Element NewElementOver(const IdSortedRecordVector<Element>& list, const std::vector<pqNd>& nodes, int32_t material)
{
    Element element;
    element.Id = list.empty() ? 1 : list.back().Id + 1;
    element.Mat = material;
    for (int i = 0; i < Element::NodeCount; ++i)
        element.Nodes[i] = nodes[i].Id;
    return element;
}
