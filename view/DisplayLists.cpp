#include "view/DisplayLists.h"

// clang-format off
const ListFamilyRow ListFamilyTable[ListFamilyCount] = {
    {LF_DRAWING_GRID,                  ListRule::Plain,              {SLOT_DRAWING_GRID}, 1},
    {LF_NODES,                         ListRule::Plain,              {SLOT_NODES}, 1},
    {LF_MEMBERS,                       ListRule::Pair,               {SLOT_MEMBER_LINES, SLOT_MEMBERS_RENDERED}, 2},
    {LF_DRAWING_TRACE,                 ListRule::Plain,              {SLOT_DRAWING_TRACE}, 1},
    {LF_SHELLS,                        ListRule::Pair,               {SLOT_SHELLS, SLOT_SHELLS_RENDERED}, 2},
    {LF_BRICKS,                        ListRule::Pair,               {SLOT_BRICKS, SLOT_BRICKS_RENDERED}, 2},
    {LF_MEMBER_DIAGRAMS,               ListRule::WithoutEnvelopes,   {SLOT_MEMBER_DIAGRAMS}, 1},
    {LF_DEFLECTIONS,                   ListRule::Plain,              {SLOT_DEFLECTIONS}, 1},
    {LF_RC_ENVELOPES,                  ListRule::WithEnvelopes,      {SLOT_RC_ENVELOPES}, 1},
    {LF_CONTOURS,                      ListRule::WithoutPlateDesign, {SLOT_CONTOURS}, 1},
    {LF_RC_PLATE_CONTOURS,             ListRule::WithPlateDesign,    {SLOT_RC_PLATE_CONTOURS}, 1},
    {LF_NODAL_LOADS,                   ListRule::Plain,              {SLOT_NODAL_LOADS}, 1},
    {LF_POINT_LOADS | LF_LINE_LOADS,   ListRule::Plain,              {SLOT_MEMBER_LOADS}, 1},
    {LF_RELEASES,                      ListRule::Plain,              {SLOT_RELEASES}, 1},
    {LF_SURFACE_LOADS,                 ListRule::Plain,              {SLOT_SURFACE_LOADS}, 1},
    {LF_THERMAL_LOADS,                 ListRule::Plain,              {SLOT_THERMAL_LOADS}, 1},
    {LF_AREA_LOADS,                    ListRule::Plain,              {SLOT_AREA_LOADS}, 1},
    {LF_DIAPHRAGMS,                    ListRule::Plain,              {SLOT_DIAPHRAGMS}, 1},
    {LF_MESH_REGIONS,                  ListRule::Plain,              {SLOT_MESH_REGIONS}, 1},
    {LF_LABELS,                        ListRule::Plain,              {SLOT_NODE_LABELS, SLOT_MEMBER_LABELS, SLOT_SHELL_LABELS,
                                                                      SLOT_BRICK_LABELS, SLOT_MEMBRANE_RESULTANTS,
                                                                      SLOT_BENDING_RESULTANTS, SLOT_REACTION_LABELS,
                                                                      SLOT_COMMENTS, SLOT_MESH_LABELS}, 9},
    {LF_SUPPORTS,                      ListRule::Plain,              {SLOT_SUPPORTS}, 1},
    {LF_CONSTRAINTS,                   ListRule::Plain,              {SLOT_CONSTRAINTS}, 1},
    {LF_SPRINGS,                       ListRule::Plain,              {SLOT_SPRINGS}, 1},
    {LF_UNITY_CHECK,                   ListRule::Plain,              {SLOT_UNITY_CHECK}, 1},
    {LF_CONCRETE_RESULTS,              ListRule::Plain,              {SLOT_CONCRETE_RESULTS}, 1},
};
// clang-format on
