/*
 * Compares, along each straight line that an active and an inactive region share, the nodes of the
 * Shell4s that stay with the nodes of a new mesh, and reports the lines where the two sets differ.
 * FindOpenMeshJoints turns both sets into sorted positions from 0 to 1 along the line, so that
 * they can be matched without node ids. A joint whose kept nodes are evenly spaced carries a step,
 * which WithMatchingSteps writes into a copy of the mesh model. DescribeMeshJoints puts the
 * outcome into words.
 */
#include "analysis/MeshJoints.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_set>

#include "libs/zelFEM/CpqStruct.h"

namespace {

struct Line {
    double A[3], B[3];
    // LineOf sets this and refuses a line where it is zero, which keeps the division in Along
    // defined.
    double Length = 0;
};

// Where a point lies along the line, 0 at A and 1 at B; false when it lies off the line.
bool Along(const Line& line, double x, double y, double z, double& t)
{
    const double d[3] = {line.B[0] - line.A[0], line.B[1] - line.A[1], line.B[2] - line.A[2]};
    const double p[3] = {x - line.A[0], y - line.A[1], z - line.A[2]};
    const double squared = line.Length * line.Length;
    // The projection on AB as a share of its length: for A at x = 0, B at x = 10 and a point at x
    // = 2.5, t = 25 / 100 = 0.25.
    t = (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / squared;
    const double tolerance = 1e-6;
    if (t < -tolerance || t > 1 + tolerance)
        return false;
    const double off[3] = {p[0] - t * d[0], p[1] - t * d[1], p[2] - t * d[2]};
    return std::sqrt(off[0] * off[0] + off[1] * off[1] + off[2] * off[2]) <= tolerance * line.Length;
}

// Sorted, with places closer than the tolerance taken once.
std::vector<double> Distinct(std::vector<double> places)
{
    std::sort(places.begin(), places.end());
    std::vector<double> out;
    // Each place is measured against the last one taken, not against its predecessor in the list.
    for (double t : places)
        if (out.empty() || t - out.back() > 1e-6)
            out.push_back(t);
    return out;
}

bool Holds(const std::vector<double>& sorted, double t)
{
    // The first place not below t - 1e-6 is the only one to look at: if it is too far above t, so
    // are those after it.
    const auto at = std::lower_bound(sorted.begin(), sorted.end(), t - 1e-6);
    return at != sorted.end() && std::abs(*at - t) <= 1e-6;
}

bool LineOf(const pqMesh& meshModel, const pqMeshCurve& curve, Line& line)
{
    if (curve.Type != MESH_CURVE_LINE || curve.PointIds.size() != 2)
        return false;
    const auto a = meshModel.PointMap.find("P" + std::to_string(curve.PointIds[0]));
    const auto b = meshModel.PointMap.find("P" + std::to_string(curve.PointIds[1]));
    if (a == meshModel.PointMap.end() || b == meshModel.PointMap.end())
        return false;
    line = {{a->second.x, a->second.y, a->second.z}, {b->second.x, b->second.y, b->second.z}, 0};
    line.Length = std::hypot(line.B[0] - line.A[0], line.B[1] - line.A[1], line.B[2] - line.A[2]);
    return line.Length > 0;
}

// The curves that bound a region: its outline and its holes.
std::set<std::string> OutlineCurves(const pqMeshRegion& region)
{
    // A set, so that a curve used twice by one region does not add that region's name twice to a
    // neighbour text.
    std::set<std::string> names(region.BoundaryCurves.begin(), region.BoundaryCurves.end());
    for (const auto& [id, hole] : region.Holes)
        names.insert(hole.CurveNames.begin(), hole.CurveNames.end());
    return names;
}

}  // namespace

std::vector<MeshJoint> FindOpenMeshJoints(const CpqStruct& model, const pqMesh& meshModel, const M3dMesh& mesh,
                                          const std::vector<int32_t>& replaced)
{
    // The lines an active region shares with an inactive one, with the inactive ones' names.
    std::set<std::string> active;
    std::map<std::string, std::string> neighbours;
    // The active outlines are gathered in full first, because an inactive region may come before
    // its active neighbour in the map.
    for (const auto& [id, region] : meshModel.RegionMap)
        if (!region.MeshInactive) {
            const std::set<std::string> names = OutlineCurves(region);
            active.insert(names.begin(), names.end());
        }
    for (const auto& [id, region] : meshModel.RegionMap)
        if (region.MeshInactive)
            for (const std::string& name : OutlineCurves(region))
                if (active.count(name)) {
                    std::string& named = neighbours[name];
                    named += (named.empty() ? "" : " and ") + region.Name;
                }
    std::vector<MeshJoint> joints;
    if (neighbours.empty())
        return joints;

    // A sorted copy, since binary_search needs the order and the caller's list must stay as it is.
    std::vector<int32_t> gone = replaced;
    std::sort(gone.begin(), gone.end());
    std::unordered_set<int32_t> keptNodes;
    for (const pqShell4& s : model.Shell4s)
        if (!std::binary_search(gone.begin(), gone.end(), s.Id))
            keptNodes.insert(std::begin(s.Nodes), std::end(s.Nodes));

    for (const auto& [name, neighbour] : neighbours) {
        const auto curve = meshModel.CurveMap.find(name);
        Line line;
        if (curve == meshModel.CurveMap.end() || !LineOf(meshModel, curve->second, line))
            continue;
        std::vector<double> kept, made;
        double t = 0;
        for (const pqNd& n : model.Nodes)
            if (keptNodes.count(n.Id) && Along(line, n.x, n.y, n.z, t))
                kept.push_back(t);
        for (const M3dNode& n : mesh.Nodes)
            if (Along(line, n.x, n.y, n.z, t))
                made.push_back(t);
        kept = Distinct(kept);
        made = Distinct(made);
        // No kept mesh along the line: nothing to meet.
        if (kept.size() < 2)
            continue;
        MeshJoint joint;
        joint.Curve = name;
        joint.Neighbour = neighbour;
        joint.KeptNodes = static_cast<int>(kept.size());
        joint.SharedNodes = static_cast<int>(std::count_if(kept.begin(), kept.end(), [&](double k) { return Holds(made, k); }));
        // Both tests are needed: kept places 0, 0.5, 1 are all found among made places 0, 0.25,
        // 0.5, 0.75, 1, yet the new mesh has two nodes there that the kept one lacks, so the joint
        // is open.
        if (joint.SharedNodes == joint.KeptNodes && made.size() == kept.size())
            continue;
        const int parts = joint.KeptNodes - 1;
        bool even = parts % 2 == 0;
        for (int i = 0; i < joint.KeptNodes && even; ++i)
            even = std::abs(kept[i] - static_cast<double>(i) / parts) <= 1e-6;
        if (even)
            joint.MatchingStep = line.Length / parts;
        joints.push_back(joint);
    }
    return joints;
}

pqMesh WithMatchingSteps(const pqMesh& meshModel, const std::vector<MeshJoint>& joints, bool& changed)
{
    pqMesh out = meshModel;
    changed = false;
    for (const MeshJoint& joint : joints)
        if (joint.MatchingStep > 0) {
            // The joints must come from this same mesh model: at() throws for a line it does not
            // hold.
            out.CurveMap.at(joint.Curve).STEP = joint.MatchingStep;
            changed = true;
        }
    return out;
}

std::string DescribeMeshJoints(const std::vector<MeshJoint>& matched, const std::vector<MeshJoint>& open)
{
    std::string text;
    for (const MeshJoint& j : matched)
        text += "The line " + j.Curve + ", shared with region " + j.Neighbour
                + " (not meshed again), is divided as its mesh is (" + std::to_string(j.KeptNodes - 1)
                + " parts), so that the two meshes join there.\n";
    for (const MeshJoint& j : open)
        text += "The joint with region " + j.Neighbour + " along the line " + j.Curve + " is OPEN: of the "
                + std::to_string(j.KeptNodes) + " nodes of its mesh there, the new mesh shares only "
                + std::to_string(j.SharedNodes) + ". To close it, activate region " + j.Neighbour
                + " too (Activate Regions) and generate again.\n";
    return text.empty() ? text : text + "\n";
}
