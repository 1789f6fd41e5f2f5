/*
 * Turns the loads of a combination into weights at the nodes. Each term's load case is walked
 * through one gatherer, which projects every load on the gravity direction, multiplies it by the
 * term's factor and splits the result over the nodes it rests on. Contributions add up in one
 * result that is handed over at the end. Loads are judged one by one, so an uplift is counted as
 * ignored and does not reduce the weight that other loads have left at the same node.
 */
#include "libs/zelFEM/solver/FeLoadMass.h"

#include <algorithm>
#include <cmath>

#include "libs/zelFEM/solver/FeDistributedSpring.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeFrameMember.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

namespace fe {
namespace {

double Dot(const Vec3& a, const Vec3& b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Plus(const Vec3& a, const Vec3& b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
double Distance(const Vec3& a, const Vec3& b)
{
    const Vec3 d {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    return std::sqrt(Dot(d, d));
}

// Holds the model by reference, so the model must outlive it; the weights start at zero, one for
// each node.
class Gatherer {
public:
    Gatherer(const Model& model, const Vec3& gravity)
        : model_(model), g_(gravity), out_ {std::vector<double>(model.nodes.size(), 0.0), 0}
    { }

    // A force f (along gravity) at a node, when it is weight.
    void AddAt(int node, double f)
    {
        if (f > 0)
            out_.weight[node] += f;
        else
            ++out_.ignored;
    }

    void Nodal(const NodalValue& v, double factor)
    {
        // A moment has no component along gravity. The node index is checked here because the
        // weights are then indexed unchecked.
        if (v.dof >= 3 || v.node < 0 || v.node >= static_cast<int>(model_.nodes.size())) {
            ++out_.ignored;
            return;
        }
        AddAt(v.node, factor * v.value * g_[v.dof]);
    }

    void MemberLoad(const ElementLoad& l, double factor)
    {
        if (l.kind != LoadKind::Point && l.kind != LoadKind::Line)
            return;
        if (l.direction >= 3) {
            ++out_.ignored;
            return;
        }
        const Member& m = model_.members.at(l.element);
        const Vec3 x1 = Plus(model_.nodes[m.node1].x, m.offset1);
        const Vec3 x2 = Plus(model_.nodes[m.node2].x, m.offset2);
        const double L = Distance(x1, x2);
        // Keeps the division by L in the reactions below from meeting zero; such a load is not
        // counted as ignored.
        if (L <= 0)
            return;
        const auto axes =
            MemberAxes(model_.nodes[m.node1].x, model_.nodes[m.node2].x, m.angle, model_.options.verticalAxis);
        Vec3 e {};
        double intensity = 1;
        if (l.axes == LoadAxes::Local) {
            e = axes[l.direction];
        } else {
            e[l.direction] = 1;
            if (l.axes == LoadAxes::Projected) {
                // c is the cosine between member and load direction, so the root is the sine: c =
                // 0.6 gives 0.8 of the load per length, a member parallel to the load none.
                // Round-off can take c * c just above 1, hence the max.
                const double c = Dot(axes[0], e);
                intensity = std::sqrt(std::max(0.0, 1 - c * c));
            }
        }
        // Signed: with gravity (0, 0, -1), a global z load of -5 and factor 1.5, this is -1.5 and
        // the force 7.5, which is weight.
        const double along = factor * Dot(e, g_);
        auto point = [&](double a, double f) {  // simple-beam reactions of a force at a
            a = std::clamp(a, 0.0, L);
            // Moments about the first end: f = 10 at a = 1 on L = 4 gives 2.5 at the second node
            // and 7.5 at the first.
            const double r2 = f * a / L;
            AddPair(m.node1, f - r2, m.node2, r2, f);
        };
        if (l.kind == LoadKind::Point) {
            point(l.relative ? l.a * L : l.a, along * l.v1);
            return;
        }
        double a = l.relative ? l.a * L : l.a, b = l.relative ? l.b * L : l.b;
        double v1 = l.v1 * intensity, v2 = l.v2 * intensity;
        // The end values must move with their positions, or the load would be mirrored.
        if (b < a) {
            std::swap(a, b);
            std::swap(v1, v2);
        }
        a = std::clamp(a, 0.0, L);
        b = std::clamp(b, 0.0, L);
        const double span = b - a;
        if (span <= 0)
            return;
        // Two triangles: v1 falling to 0 and 0 rising to v2.
        point(a + span / 3, along * v1 * span / 2);
        // Each triangle acts at its centroid, a third of the span from its tall end. With v1 = 2,
        // v2 = 4 over a span of 6 from 0: 6 at 2 and 12 at 4, together 18.
        point(a + 2 * span / 3, along * v2 * span / 2);
    }

    void SurfaceLoad(const ElementLoad& l, double factor)
    {
        if (l.kind != LoadKind::Surface)
            return;
        const auto* shell = dynamic_cast<const ShellElement*>(model_.elements.at(l.element).get());
        if (!shell || l.direction >= 3) {
            ++out_.ignored;
            return;
        }
        Vec3 e {};
        if (l.axes == LoadAxes::Local) {
            const ShellGeometry geometry = shell->Geometry(model_);
            for (int c = 0; c < 3; ++c)
                e[c] = geometry.R(l.direction, c);  // local axis in global
        } else {
            e[l.direction] = 1;
        }
        const std::vector<int> nodes(shell->Nodes().begin(), shell->Nodes().end());
        const std::vector<double> share = SurfaceShares(model_, nodes);
        const double f = factor * l.v1 * Dot(e, g_);
        if (f <= 0) {
            ++out_.ignored;
            return;
        }
        for (size_t k = 0; k < nodes.size(); ++k)
            out_.weight[nodes[k]] += f * share[k];
    }

    // Empties the gatherer, so it comes after the last load.
    GravityLoadAtNodes Take() { return std::move(out_); }

private:
    // Two end reactions of one load: weight when the load is.
    void AddPair(int n1, double r1, int n2, double r2, double total)
    {
        // Decided on the whole load, so that its two reactions are taken or ignored together and
        // it counts once.
        if (total > 0) {
            out_.weight[n1] += r1;
            out_.weight[n2] += r2;
        } else if (total != 0) {
            ++out_.ignored;
        }
    }

    const Model& model_;
    Vec3 g_;
    GravityLoadAtNodes out_;
};

}  // namespace

GravityLoadAtNodes GatherGravityLoads(const Model& model, const Combination& combination, const Vec3& gravity)
{
    Gatherer g(model, gravity);
    for (const CombinationTerm& t : combination.terms) {
        if (t.loadCase < 0 || t.loadCase >= static_cast<int>(model.loadCases.size()))
            throw Error("Load combination " + combination.name + " refers to a load case that does not exist");
        const LoadCase& lc = model.loadCases[t.loadCase];
        for (const NodalValue& v : lc.nodalLoads)
            g.Nodal(v, t.factor);
        for (const ElementLoad& l : lc.memberLoads)
            g.MemberLoad(l, t.factor);
        for (const ElementLoad& l : lc.elementLoads)
            g.SurfaceLoad(l, t.factor);
    }
    return g.Take();
}

}  // namespace fe
