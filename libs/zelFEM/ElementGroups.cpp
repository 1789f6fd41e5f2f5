/*
 * Turns end nodes and corners into local axes by calling the solver's axis functions and copying
 * the result out row by row; geometry without axes gets the global ones and a false return.
 * GetBeamEx builds on this, gathering a member's end nodes, length, axes and release into one
 * record. It finds nodes and releases by binary search, so both lists of the model must be in
 * ascending Id order.
 */
#include "libs/zelFEM/ElementGroups.h"

#include <algorithm>
#include <cmath>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"

#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeFrameMember.h"
#include "libs/zelFEM/solver/shell_element.h"

namespace {

void SetGlobal(pqLocalAxes axes)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            axes[r][c] = r == c ? 1.0 : 0.0;
}

} // namespace

bool CpqBmGroup::GetLocalAxis(pqLocalAxes axes, const pqNd& node1, const pqNd& node2,
                              double beta, bool zUp)
{
    if (node1.x == node2.x && node1.y == node2.y && node1.z == node2.z) {
        SetGlobal(axes);
        return false;
    }
    // The same vertical-axis code the analysis hands the solver.
    const auto a = fe::MemberAxes({node1.x, node1.y, node1.z}, {node2.x, node2.y, node2.z}, beta,
                                  zUp ? 2 : 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            axes[r][c] = a[r][c];
    return true;
}

bool CpqShell4Group::GetLocalAxis(pqLocalAxes axes, const pqNd& c1, const pqNd& c2,
                                  const pqNd& c3, const pqNd& c4, double angle)
{
    const Eigen::Vector3d pts[4] = {{c1.x, c1.y, c1.z}, {c2.x, c2.y, c2.z}, {c3.x, c3.y, c3.z},
                                    {c4.x, c4.y, c4.z}};
    Eigen::Matrix3d R;
    // The solver reports corners that span no plane by throwing fe::Error; only that type becomes
    // a false return, and other exceptions pass through.
    try {
        R = fe::shellLocalAxes(pts, 4, angle);
    } catch (const fe::Error&) {
        SetGlobal(axes);
        return false;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            axes[r][c] = R(r, c);
    return true;
}

bool CpqBmGroup::GetBeamEx(pqBmEx& ex, const pqBm& member, const CpqStruct& model, int mustExist)
{
    ex = pqBmEx {};
    ex.Member = member;
    for (int k = 0; k < 2; ++k) {
        const int32_t id = member.Nodes[k];
        // The search yields the first Id not below the key: among 1, 3, 5 the key 4 lands on 5,
        // hence the equality test that follows.
        auto it = std::lower_bound(model.Nodes.begin(), model.Nodes.end(), id,
                                   [](const pqNd& n, int32_t key) { return n.Id < key; });
        if (it == model.Nodes.end() || it->Id != id) {
            if (mustExist)
                throw pqException::Format("error finding %s %ld", "node", static_cast<long>(id));
            return false;
        }
        ex.Nodes[k] = *it;
    }
    const pqNd& a = ex.Nodes[0];
    const pqNd& b = ex.Nodes[1];
    ex.Length = std::hypot(b.x - a.x, b.y - a.y, b.z - a.z);
    // The result is dropped on purpose: coincident end nodes give length 0 with global axes, and
    // the member still counts as found.
    GetLocalAxis(ex.Axes, a, b, member.Beta, model.VerticalAxis != 0);
    auto rel = std::lower_bound(model.Releases.begin(), model.Releases.end(), member.Id,
                                [](const pqRels& r, int32_t key) { return r.Id < key; });
    if (rel != model.Releases.end() && rel->Id == member.Id) {
        ex.HasRelease = true;
        ex.Release = *rel;
    }
    return true;
}
