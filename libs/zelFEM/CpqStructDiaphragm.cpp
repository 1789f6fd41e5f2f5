// The diaphragm nodes for the drawing, through the rule the analysis uses.
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"

void CpqStruct::GetRegularDiaphragmNodes(std::vector<pqNd>& nodes, pqNd& reference, int& axis,
                                         const pqDiaphragm& diaphragm) const
{
    std::vector<int> indices;
    int ref = -1;
    GetDiaphragmNodeIndices(*this, diaphragm, indices, ref, axis);
    nodes.clear();
    nodes.reserve(indices.size());
    for (int i : indices)
        nodes.push_back(Nodes[i]);
    if (ref >= 0)
        reference = Nodes[ref];
}
