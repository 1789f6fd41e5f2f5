#pragma once
// Geometry commands without a model engine of their own: nodes from the drawing grid; members,
// Shell4s and bricks repeated by node increments; nodes at member crossings; story-drift
// marks; rigid links and rigid offsets; a new origin; member orientation by a third point; the
// stiffness modification factors.
#include <cstdint>
#include <vector>

#include "document/IdSortedRecordVector.h"
#include "framework/core/CmdTarget.h"

class CMainDoc;

// Repeats each selected element (in list order) `repeat` times, the k-th time on its node ids
// plus k times the increments (one per node position). A repetition whose nodes do not all
// exist makes nothing; the next one still uses its own totals. New elements take ids after
// the last element, lose their selection mark and keep every other field. False when no
// element is selected.
template <class Element>
bool GenerateByNodeIncrements(std::vector<Element>& out, const IdSortedRecordVector<Element>& elements,
                              const IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& increments,
                              int repeat);
bool GenerateMembersByNodeIncrements(std::vector<pqBm>& out, const IdSortedRecordVector<pqBm>& elements,
                                     const IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& increments,
                                     int repeat);
bool GenerateShell4sByNodeIncrements(std::vector<pqShell4>& out, const IdSortedRecordVector<pqShell4>& elements,
                                     const IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& increments,
                                     int repeat);
bool GenerateBricksByNodeIncrements(std::vector<pqBrick>& out, const IdSortedRecordVector<pqBrick>& elements,
                                    const IdSortedRecordVector<pqNd>& nodes, const std::vector<int32_t>& increments,
                                    int repeat);

void OnNodesFromGrid(CMainDoc& document);
void OnGenerateMembersByNodes(CMainDoc& document);
void OnGenerateShell4sByNodes(CMainDoc& document);
void OnGenerateBricksByNodes(CMainDoc& document);
void OnInsertNodesAtIntersections(CMainDoc& document);
void OnMarkDriftNodes(CMainDoc& document);
void OnConvertToRigidLinks(CMainDoc& document);
void OnRigidOffset(CMainDoc& document);
// Moves nodes, mesh points, the mesh regions' internal points, comments and the reference
// points of the resultant groups by minus the new origin; the drawing grid and cameras stay.
void OnNewOrigin(CMainDoc& document);
// Turns each selected, unfrozen member about its axis so that its local y lies in the plane of
// its nodes and a third point (typed or picked); members on that point's line stay as they are.
void OnThreePointOrientation(CMainDoc& document);
void OnMemberStiffnessModification(CMainDoc& document);
void OnShellStiffnessModification(CMainDoc& document);

std::vector<CommandMap::Entry> GeometryCommandEntries();
