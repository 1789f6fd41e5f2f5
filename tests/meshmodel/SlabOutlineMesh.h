#pragma once
// The mesh model of examples/slab_outline.trv: a 6 x 4 m outline (members 1-4), a 1 x 1 m
// opening (members 5-8), a beam line of two members (9, 10) and an internal point at node 12.
// Its .SUR text after the title line, and the command steps that build it on that model.
#include <set>
#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"

namespace trelvo::test {

inline const char* const SlabOutlineSurBody =
    "POINTS\n"
    "P1 0 0 0\n"
    "P10 4 2 0\n"
    "P11 4 3 0\n"
    "P2 6 0 0\n"
    "P3 6 4 0\n"
    "P4 0 4 0\n"
    "P5 2 1.5 0\n"
    "P6 3 1.5 0\n"
    "P7 3 2.5 0\n"
    "P8 2 2.5 0\n"
    "P9 4 1 0\n"
    "*** internal points in region REGION 1\n"
    "PINT12 1 3 0 R1 STEP 0.5 RAD 0.25\n"
    "CURVES\n"
    "QL1 P1 P2 STEP 0.5\n"
    "QL10 P10 P11 STEP 0.25\n"
    "QL2 P2 P3 STEP 0.5\n"
    "QL3 P3 P4 STEP 0.5\n"
    "QL4 P4 P1 STEP 0.5\n"
    "QL5 P5 P6 STEP 0.25\n"
    "QL6 P6 P7 STEP 0.25\n"
    "QL7 P7 P8 STEP 0.25\n"
    "QL8 P8 P5 STEP 0.25\n"
    "QL9 P9 P10 STEP 0.25\n"
    "SUBREGIONS\n"
    "*** region: REGION 1\n"
    "R1 PLANE QL1 QL2 QL3 QL4  REF 0.1\n"
    "*** hole: OPENING\n"
    "H1 QL5 QL6 QL7 QL8 \n"
    "*** tree: BEAM\n"
    "T1 QL9 QL10 \n"
    "END\n";

// Only these members or nodes selected afterwards.
inline void SelectOnly(CMainDoc& doc, const std::vector<int>& members, const std::vector<int>& nodes = {})
{
    doc.SelectAll(0, 0);
    const std::set<int> memberIds(members.begin(), members.end()), nodeIds(nodes.begin(), nodes.end());
    for (pqBm& m : doc.Beams)
        if (memberIds.count(m.Id))
            m.Flags |= RECORD_SELECTED;
    for (pqNd& n : doc.Nodes)
        if (nodeIds.count(n.Id))
            n.Flags |= RECORD_SELECTED;
}

// The region, opening, beam line and internal point through the four add commands.
inline void BuildSlabOutlineMesh(CMainDoc& doc, HeadlessDialogHost& host)
{
    auto run = [&](UINT id) { doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); };
    SelectOnly(doc, {1, 2, 3, 4});
    host.ExpectOk("CMeshAddRegionDlg", {{"STEP", "0.5"}, {"REF", "0.1"}});
    run(ID_MESHEDITREGION);
    SelectOnly(doc, {5, 6, 7, 8});
    host.ExpectOk("CMeshAddHoleDlg", {{"Name", "OPENING"}, {"STEP", "0.25"}});
    run(ID_MESHEDITHOLE);
    SelectOnly(doc, {9, 10});
    host.ExpectOk("CMeshAddTreeDlg", {{"Name", "BEAM"}, {"STEP", "0.25"}});
    run(ID_MESHEDITTREE);
    SelectOnly(doc, {}, {12});
    host.ExpectOk("CMeshAddInternalPointsDlg", {{"STEP", "0.5"}, {"RAD", "0.25"}});
    run(ID_MESHEDITINTERNALPOINTS);
}

}  // namespace trelvo::test
