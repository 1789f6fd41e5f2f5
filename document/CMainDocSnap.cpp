#include "document/CMainDoc.h"
#include "libs/zelTools/pqParse.h"

// A linear scan is enough for typed input: one call per line the user enters.
bool CMainDoc::SnapOrCreateNode(pqNd& node, bool& created, double x, double y, double z)
{
    double best = DataOptions.ModelTolerance;
    const pqNd* candidate = nullptr;
    for (const pqNd& existing : Nodes) {
        const double distance = calc_distance(existing.x, existing.y, existing.z, x, y, z);
        // "<=": a node exactly at the tolerance qualifies, and a later (larger) id wins a tie;
        // NaN never compares.
        if (distance <= best) {
            best = distance;
            candidate = &existing;
        }
    }
    if (candidate) {
        node = *candidate;
        created = false;
        const std::vector<pqNd>& picked = CommandState.PickedNodes;
        return picked.empty() || picked.back().Id != candidate->Id;
    }
    node.Id = Nodes.empty() ? 1 : Nodes.back().Id + 1;
    node.x = x;
    node.y = y;
    node.z = z;
    created = true;
    Nodes.push_back(node);
    return true;
}
