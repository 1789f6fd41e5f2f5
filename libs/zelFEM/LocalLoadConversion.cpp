#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include <Eigen/Dense>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/solver/FeFrameMember.h"
#include "libs/zelFEM/solver/shell_element.h"
#include "libs/zelTools/pqException.h"

namespace {

using Axes = std::array<std::array<double, 3>, 3>;  // rows: local x, y, z in global components

std::unordered_map<int32_t, const pqNd*> NodesById(const CpqStruct& model)
{
    std::unordered_map<int32_t, const pqNd*> nodes;
    nodes.reserve(model.Nodes.size());
    for (const pqNd& n : model.Nodes)
        nodes[n.Id] = &n;
    return nodes;
}

const pqNd& NodeOf(const std::unordered_map<int32_t, const pqNd*>& nodes, int32_t id, const char* kind, int32_t element)
{
    auto it = nodes.find(id);
    if (it == nodes.end())
        throw pqException::Format("%s %d refers to node %d, which does not exist.", kind, element, id);
    return *it->second;
}

// The local axes of the loaded elements, found on first use (an unloaded element with no
// defined axes is no reason to refuse) and exactly as the analysis builds them.
class AxesLookup {
public:
    AxesLookup(const CpqStruct& model, const char* kind) : m_model(model), m_kind(kind) {}

    const Axes& Of(int32_t id)
    {
        auto it = m_axes.find(id);
        if (it != m_axes.end())
            return it->second;
        if (m_nodes.empty())
            m_nodes = NodesById(m_model);
        return m_axes[id] = Compute(id);
    }

private:
    template <class Element>
    const Element& Find(const std::vector<Element>& list, int32_t id) const
    {
        auto it = std::lower_bound(list.begin(), list.end(), id, [](const Element& e, int32_t v) { return e.Id < v; });
        if (it == list.end() || it->Id != id)
            throw pqException::Format("A local %s load refers to %s %d, which does not exist.", m_kind, m_kind, id);
        return *it;
    }

    Axes Compute(int32_t id) const
    {
        const std::string kind = m_kind;
        if (kind == "member")
            return MemberAxes(Find(m_model.Beams, id));
        if (kind == "Shell3")
            return ShellAxes(Find(m_model.Shell3s, id));
        return ShellAxes(Find(m_model.Shell4s, id));
    }

    Axes MemberAxes(const pqBm& b) const
    {
        const pqNd& a = NodeOf(m_nodes, b.Nodes[0], "Member", b.Id);
        const pqNd& c = NodeOf(m_nodes, b.Nodes[1], "Member", b.Id);
        if (a.x == c.x && a.y == c.y && a.z == c.z)
            throw pqException::Format("Member %d has no length; its local axes are undefined.", b.Id);
        const auto r = fe::MemberAxes({a.x, a.y, a.z}, {c.x, c.y, c.z}, b.Beta, m_model.VerticalAxis != 0 ? 2 : 1);
        return {r[0], r[1], r[2]};
    }

    template <class Shell>
    Axes ShellAxes(const Shell& s) const
    {
        Eigen::Vector3d x[Shell::NodeCount];
        for (int k = 0; k < Shell::NodeCount; ++k) {
            const pqNd& n = NodeOf(m_nodes, s.Nodes[k], "Shell", s.Id);
            x[k] = Eigen::Vector3d(n.x, n.y, n.z);
        }
        Eigen::Matrix3d r;
        try {
            r = fe::shellLocalAxes(x, Shell::NodeCount, s.Angle);
        } catch (const std::exception& e) {
            throw pqException::Format("Shell %d: %s", s.Id, e.what());
        }
        Axes a;
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c)
                a[i][c] = r(i, c);
        return a;
    }

    const CpqStruct& m_model;
    const char* m_kind;
    std::unordered_map<int32_t, const pqNd*> m_nodes;
    std::unordered_map<int32_t, Axes> m_axes;
};

// The global component c (0..2) of a unit local direction d (forces 0..2, moments 3..5).
double Component(const Axes& axes, int32_t direction, int c)
{
    return axes[direction % 3][c];
}

void CheckDirection(int32_t direction)
{
    if (direction < 0 || direction > 5)
        throw pqException::Format("A local load has the invalid direction code %d.", direction);
}

// Rebuilds one load list: each local load becomes its non-zero global components, in place, so
// the list stays in id order. `scale` sets the magnitude fields of a copy to `factor` times the
// original's.
template <class Load, class Scale>
std::vector<Load> Globalized(const std::vector<Load>& list, AxesLookup& axes, Scale scale)
{
    std::vector<Load> out;
    out.reserve(list.size());
    for (const Load& l : list) {
        if (l.CoordSystem != COORD_LOCAL) {
            out.push_back(l);
            continue;
        }
        CheckDirection(l.Direction);
        const Axes& a = axes.Of(l.Id);
        for (int c = 0; c < 3; ++c) {
            const double f = Component(a, l.Direction, c);
            if (std::abs(f) < 1e-12)  // round-off of an axis aligned with a global one
                continue;
            Load g = l;
            g.CoordSystem = COORD_GLOBAL;
            g.Direction = (l.Direction < 3 ? 0 : 3) + c;
            scale(g, f);
            out.push_back(g);
        }
    }
    return out;
}

}  // namespace

void CpqStruct::ConvertAllLocalLoadsToGlobalLoads()
{
    AxesLookup members(*this, "member");
    AxesLookup shell3s(*this, "Shell3");
    AxesLookup shell4s(*this, "Shell4");

    auto scalePoint = [](pqPtLoad& l, double f) { l.Value *= f; };
    auto scaleLine = [](pqLnLoad& l, double f) {
        l.Value[0] *= f;
        l.Value[1] *= f;
    };
    auto scaleShell = [](pqShellLoad& l, double f) { l.Value *= f; };

    // All cases first, then the swap: a failure leaves every case as it was.
    std::vector<pqCaseLoad> converted(CaseLoads.size());
    for (std::size_t i = 0; i < CaseLoads.size(); ++i) {
        converted[i] = CaseLoads[i];
        converted[i].PointLoads = Globalized(CaseLoads[i].PointLoads, members, scalePoint);
        converted[i].LineLoads = Globalized(CaseLoads[i].LineLoads, members, scaleLine);
        converted[i].Shell3Loads = Globalized(CaseLoads[i].Shell3Loads, shell3s, scaleShell);
        converted[i].Shell4Loads = Globalized(CaseLoads[i].Shell4Loads, shell4s, scaleShell);
    }
    CaseLoads = std::move(converted);
}
