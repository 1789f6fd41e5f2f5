/*
 * Builds the map from the six DOFs of every node to the equations that are solved, and adds the
 * constant parts that prescribed displacements bring. Variables share one numbering: DOF 6 * node
 * + component first, then six slots per support, then one slot per multi-DOF constraint. Build
 * gathers linear equations that sum to zero, reduces each by the eliminations made before it,
 * solves it for one DOF and substitutes that into the earlier expressions. NumberEquations then
 * numbers the free DOFs still needed and splits each expression into equation terms, support slots
 * and constraint slots. AddPrescribed and DropEquations work on those stored results, so Build
 * must come first.
 */
#include "libs/zelFEM/solver/FeDofMap.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "libs/zelFEM/solver/FeElement.h"
#include "libs/zelFEM/solver/FeError.h"

namespace fe {
namespace {

using Sparse = std::vector<std::pair<int, double>>;  // (variable, coefficient), sorted

// Adds a * x to y by merging the two lists, so both must be sorted by variable with no variable
// twice; the result is sorted the same way.
void Axpy(Sparse& y, double a, const Sparse& x, double drop) {
    Sparse r;
    r.reserve(y.size() + x.size());
    size_t i = 0, j = 0;
    while (i < y.size() || j < x.size()) {
        if (j == x.size() || (i < y.size() && y[i].first < x[j].first)) {
            r.push_back(y[i++]);
        } else if (i == y.size() || x[j].first < y[i].first) {
            r.emplace_back(x[j].first, a * x[j].second);
            ++j;
        } else {
            double v = y[i].second + a * x[j].second;
            // The drop test applies only where both lists have the variable, since a cancellation
            // is what leaves round-off behind. With drop 0 only an exact zero goes.
            if (std::abs(v) > drop) r.emplace_back(y[i].first, v);
            ++i;
            ++j;
        }
    }
    y.swap(r);
}

double CoefOf(const Sparse& v, int var) {
    // Pairs compare by variable and then by coefficient, so pairing var with minus infinity lands
    // on the entry of var whatever its coefficient. The list must be sorted.
    auto it = std::lower_bound(v.begin(), v.end(), std::make_pair(var, -HUGE_VAL));
    return it != v.end() && it->first == var ? it->second : 0.0;
}

// A linear equation whose terms sum to zero. The terms may be unsorted and repeat a variable until
// Reduce merges them; kind becomes the kind of the DOF that the equation eliminates.
struct Equation {
    Sparse terms;
    int preferred;  // variable to eliminate when it can be
    DofMap::Kind kind;
};

void CheckNode(int node, int nodeCount, const std::string& what) {
    if (node < 0 || node >= nodeCount) throw Error(what + " refers to a node that does not exist");
}

// The DOFs some element stiffens.
std::vector<char> UsedDofs(const Model& model, std::span<const Element* const> elements) {
    const int nn = static_cast<int>(model.nodes.size());
    std::vector<char> used(6 * nn, 0);
    for (const Element* e : elements) {
        unsigned mask = e->DofMask();
        for (int n : e->Nodes()) {
            // The check comes before the write below, which would otherwise index outside the
            // array.
            CheckNode(n, nn, e->KindName());
            for (int d = 0; d < 6; ++d)
                if (mask & (1u << d)) used[6 * n + d] = 1;
        }
    }
    return used;
}

void AddSuppressionEquations(const Model& model, std::vector<Equation>& eqs) {
    const int nn = static_cast<int>(model.nodes.size());
    for (int n = 0; n < nn; ++n)
        for (int d = 0; d < 6; ++d)
            if (model.suppressedDofs[d]) eqs.push_back({{{6 * n + d, 1.0}}, 6 * n + d, DofMap::Suppressed});
}

// One equation per fixed component; its prescribed-displacement slot (a variable past the
// DOFs) carries the support's displacement of a load case.
void AddSupportEquations(const Model& model, std::vector<int>& supportOfNode, std::vector<Equation>& eqs) {
    const int nn = static_cast<int>(model.nodes.size());
    const int nFull = 6 * nn;
    for (size_t si = 0; si < model.supports.size(); ++si) {
        const Support& s = model.supports[si];
        CheckNode(s.node, nn, "A support");
        // Build fills supportOfNode with -1 beforehand, so an index of 0 or more means that an
        // earlier support took this node.
        if (supportOfNode[s.node] >= 0)
            throw Error("Node " + std::to_string(model.nodes[s.node].id) + " has two supports",
                        model.nodes[s.node].id);
        supportOfNode[s.node] = static_cast<int>(si);
        for (int c = 0; c < 6; ++c) {
            if (!s.fixed[c]) continue;
            Equation e{{}, 6 * s.node + c, DofMap::Restrained};
            if (!s.inclined) {
                e.terms.emplace_back(6 * s.node + c, 1.0);
            } else {
                // The same three axes serve the translations (c 0 to 2) and the rotations (c 3 to
                // 5); base below picks the matching half of the node's DOFs.
                const Vec3& ax = s.axes[c % 3];
                double len = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
                // Written as a negated test so that a NaN length is refused as well. Only the axes
                // of fixed components are checked.
                if (!(len > 0))
                    throw Error("The inclined support at node " +
                                    std::to_string(model.nodes[s.node].id) + " has no axes",
                                model.nodes[s.node].id);
                int base = 6 * s.node + (c < 3 ? 0 : 3);
                int best = 0;
                for (int k = 0; k < 3; ++k) {
                    // The global DOF with the largest share of the axis is the one to eliminate,
                    // as solving for it divides by the largest coefficient. On a tie the first
                    // stays.
                    if (std::abs(ax[k]) > std::abs(ax[best])) best = k;
                    if (ax[k] != 0) e.terms.emplace_back(base + k, ax[k] / len);
                }
                e.preferred = base + best;
            }
            // With 4 nodes, component 2 of the second support has slot variable 24 + 6 * 1 + 2 =
            // 32. The coefficient -1 makes the equation read: displacement along the axis minus
            // slot = 0.
            e.terms.emplace_back(nFull + 6 * static_cast<int>(si) + c, -1.0);
            eqs.push_back(std::move(e));
        }
    }
}

// Each node of a diaphragm follows the master in the plane: two in-plane translations and
// the rotation about the normal.
void AddDiaphragmEquations(const Model& model, std::vector<Equation>& eqs) {
    const int nn = static_cast<int>(model.nodes.size());
    for (const Diaphragm& dg : model.diaphragms) {
        // This must precede the choice of master, because front() of an empty list is undefined.
        if (dg.nodes.empty()) continue;
        int m = dg.master >= 0 ? dg.master : dg.nodes.front();
        CheckNode(m, nn, "A diaphragm");
        Eigen::Vector3d nrm(dg.normal[0], dg.normal[1], dg.normal[2]);
        if (!(nrm.norm() > 0)) throw Error("Diaphragm " + std::to_string(dg.id) + " has no plane");
        nrm.normalize();
        // In-plane axes: the two global axes closest to the plane, made orthogonal.
        int k = 0;
        // k is the largest component of the normal. The axis after it therefore cannot be parallel
        // to the normal, and its projection below keeps a length that can be normalised.
        for (int i = 1; i < 3; ++i)
            if (std::abs(nrm(i)) > std::abs(nrm(k))) k = i;
        Eigen::Vector3d ea = Eigen::Vector3d::Unit((k + 1) % 3), eb;
        ea = (ea - ea.dot(nrm) * nrm).normalized();
        eb = nrm.cross(ea);
        const Eigen::Vector3d xm(model.nodes[m].x[0], model.nodes[m].x[1], model.nodes[m].x[2]);
        for (int s : dg.nodes) {
            CheckNode(s, nn, "A diaphragm");
            // The master may be in its own node list; an equation tying it to itself would say
            // nothing.
            if (s == m) continue;
            Eigen::Vector3d r = Eigen::Vector3d(model.nodes[s].x[0], model.nodes[s].x[1],
                                                model.nodes[s].x[2]) - xm;
            // The in-plane motion of s for a unit rotation about the normal. For normal (0, 0, 1)
            // and r = (2, 3, 0) it is (-3, 2, 0), so the equation along X gets c = 3 on the
            // master's rotation: ux_s = ux_m - 3 * rz_m.
            Eigen::Vector3d nxr = nrm.cross(r);
            for (const Eigen::Vector3d& e : {ea, eb}) {
                // e.u_s - e.u_m - (e . (n x r)) (n . theta_m) = 0
                Equation q{{}, 0, DofMap::Constrained};
                int best = 0;
                for (int i = 0; i < 3; ++i) {
                    if (std::abs(e(i)) > std::abs(e(best))) best = i;
                    if (e(i) != 0) {
                        q.terms.emplace_back(6 * s + i, e(i));
                        q.terms.emplace_back(6 * m + i, -e(i));
                    }
                    double c = -e.dot(nxr) * nrm(i);
                    if (c != 0) q.terms.emplace_back(6 * m + 3 + i, c);
                }
                q.preferred = 6 * s + best;
                eqs.push_back(std::move(q));
            }
            // Only the rotation about the normal is tied; translation out of the plane and the
            // other two rotations of s stay free. The normal's largest component k gives the DOF
            // to eliminate.
            Equation q{{}, 6 * s + 3 + k, DofMap::Constrained};
            for (int i = 0; i < 3; ++i)
                if (nrm(i) != 0) {
                    q.terms.emplace_back(6 * s + 3 + i, nrm(i));
                    q.terms.emplace_back(6 * m + 3 + i, -nrm(i));
                }
            eqs.push_back(std::move(q));
        }
    }
}

// Each with a slot of its own past the supports' (firstSlot on): sum(coef * u) = best * slot,
// best the largest coefficient, so that the slot weighs in the equation's scale as a support's
// does in its own. scale[c] = 1 / best turns the slot into the constraint's own sum.
void AddConstraintEquations(const Model& model, int firstSlot, std::vector<Equation>& eqs,
                            std::vector<double>& scale) {
    const int nn = static_cast<int>(model.nodes.size());
    scale.assign(model.constraints.size(), 0.0);
    for (size_t ci = 0; ci < model.constraints.size(); ++ci) {
        const Constraint& c = model.constraints[ci];
        Equation q{{}, -1, DofMap::Constrained};
        double best = 0;
        for (const ConstraintTerm& t : c.terms) {
            CheckNode(t.node, nn, "A multi-DOF constraint");
            if (t.dof < 0 || t.dof > 5)
                throw Error("Multi-DOF constraint " + std::to_string(c.id) + " names no DOF");
            // Zero coefficients are left out, so a constraint with nothing else adds no equation
            // and its scale stays 0. Slots go by the constraint's index, so those of later
            // constraints don't shift.
            if (t.coef == 0) continue;
            q.terms.emplace_back(6 * t.node + t.dof, t.coef);
            if (std::abs(t.coef) > best) {
                best = std::abs(t.coef);
                q.preferred = 6 * t.node + t.dof;
            }
        }
        if (q.terms.empty()) continue;
        // For 2 * ua - 4 * ub = 0, best is 4 and the equation becomes 2 * ua - 4 * ub - 4 * slot =
        // 0, with ub preferred and scale 1/4.
        q.terms.emplace_back(firstSlot + static_cast<int>(ci), -best);
        scale[ci] = 1 / best;
        eqs.push_back(std::move(q));
    }
}

// expr[v] holds the expression of an eliminated DOF in the remaining DOFs and the
// prescribed-displacement slots; users[v] the eliminated DOFs whose expression uses v.
struct Elimination {
    // Build keeps these expressions free of eliminated DOFs, so replacing a DOF by its expression
    // once is enough.
    std::vector<Sparse> expr;
    std::vector<char> isSlave;
    // A list may repeat a DOF or name one whose expression has since lost v; EliminateDof passes
    // over such entries.
    std::vector<std::vector<int>> users;
};

// The equation's terms merged and written in the DOFs still free; scale is its largest
// coefficient.
Sparse Reduce(Equation& q, const Elimination& el, int nFull, double& scale) {
    // Sorting brings repeated variables together for the merge. The equation's own terms are not
    // substituted, which lets Build still find its own slot in them afterwards.
    std::sort(q.terms.begin(), q.terms.end());
    Sparse merged;
    for (auto& t : q.terms) {
        if (!merged.empty() && merged.back().first == t.first)
            merged.back().second += t.second;
        else
            merged.push_back(t);
    }
    // Taken before the substitution, so that Build can compare what is left of the equation with
    // its original size.
    scale = 0;
    for (auto& t : merged) scale = std::max(scale, std::abs(t.second));
    const double drop = 1e-13 * scale;
    Sparse v;
    for (auto& t : merged) {
        if (t.first < nFull && el.isSlave[t.first])
            Axpy(v, t.second, el.expr[t.first], drop);
        else
            Axpy(v, t.second, Sparse{{t.first, 1.0}}, drop);
    }
    return v;
}

// The preferred DOF when its coefficient is not too small, else the largest.
int ChooseSlave(const Equation& q, const Sparse& v, const Elimination& el, int nFull, double big) {
    // Accepting the preferred DOF only from a tenth of the largest coefficient up limits the other
    // DOFs' coefficients in its expression to 10. With big = 1 a coefficient of 0.05 is refused,
    // as it would give factors up to 20.
    if (q.preferred >= 0 && q.preferred < nFull && !el.isSlave[q.preferred] &&
        std::abs(CoefOf(v, q.preferred)) >= 0.1 * big)
        return q.preferred;
    // The exact comparison works because big must be the size of one of these same coefficients,
    // as Build takes it from v.
    for (auto& t : v)
        if (t.first < nFull && std::abs(t.second) == big) return t.first;
    return -1;
}

// Makes slave an expression e of the others and substitutes it where it is used.
void EliminateDof(int slave, Sparse e, Elimination& el, int nFull) {
    for (int s : el.users[slave]) {
        double c = CoefOf(el.expr[s], slave);
        // A zero means that this entry is out of date or was handled already by an earlier copy in
        // the list.
        if (c == 0) continue;
        Axpy(el.expr[s], -c, Sparse{{slave, 1.0}}, 0);
        el.expr[s].erase(std::remove_if(el.expr[s].begin(), el.expr[s].end(),
                                        [&](auto& t) { return t.first == slave; }),
                         el.expr[s].end());
        // An expression c * slave + rest becomes c * e + rest; the slave's own term had to go
        // first.
        Axpy(el.expr[s], c, e, 1e-13 * std::abs(c));
        // e must not contain slave: these insertions would then grow the list that the outer loop
        // is walking.
        for (auto& t : e)
            if (t.first < nFull) el.users[t.first].push_back(s);
    }
    el.users[slave].clear();
    for (auto& t : e)
        if (t.first < nFull) el.users[t.first].push_back(slave);
    // e is moved only now, since the loops above still read it.
    el.expr[slave] = std::move(e);
    el.isSlave[slave] = 1;
}

// Free DOFs that something uses: used DOFs themselves and those the used slaves depend on.
std::vector<char> NeededDofs(const std::vector<char>& used, const Elimination& el, int nFull) {
    std::vector<char> needed(nFull, 0);
    for (int i = 0; i < nFull; ++i) {
        if (!used[i]) continue;
        if (el.isSlave[i]) {
            // A free DOF that no element touches still needs an equation if a used DOF follows it,
            // as with a diaphragm master that has no elements. One level is enough, since
            // expressions hold no eliminated DOFs.
            for (auto& t : el.expr[i])
                if (t.first < nFull) needed[t.first] = 1;
        } else {
            needed[i] = 1;
        }
    }
    return needed;
}

}  // namespace

void DofMap::Build(const Model& model, std::span<const Element* const> elements) {
    const int nn = static_cast<int>(model.nodes.size());
    const int nFull = 6 * nn;
    kind_.assign(nFull, Unused);
    notes_.clear();
    redundantSlots_.assign(6 * model.supports.size(), 0);
    supportOfNode_.assign(nn, -1);

    const std::vector<char> used = UsedDofs(model, elements);

    // Equations in the order that decides which DOF is eliminated: fixed DOFs first.
    std::vector<Equation> eqs;
    AddSuppressionEquations(model, eqs);
    AddSupportEquations(model, supportOfNode_, eqs);
    AddDiaphragmEquations(model, eqs);
    // Set before the constraint equations are made, as their slots start here; NumberEquations
    // uses the same boundary to tell the two sorts of slot apart.
    supportSlots_ = 6 * static_cast<int>(model.supports.size());
    std::vector<double> constraintScale;
    AddConstraintEquations(model, nFull + supportSlots_, eqs, constraintScale);

    Elimination el{std::vector<Sparse>(nFull), std::vector<char>(nFull, 0),
                   std::vector<std::vector<int>>(nFull)};
    // Each equation sees the eliminations of those before it, so on a conflict the earlier one
    // holds and the later one loses its DOFs.
    for (Equation& q : eqs) {
        double scale = 0;
        const Sparse v = Reduce(q, el, nFull, scale);
        double big = 0;
        for (auto& t : v)
            if (t.first < nFull && std::abs(t.second) > big) big = std::abs(t.second);
        // Only DOFs count here, not slots. A support on a suppressed DOF reduces to -1 * slot: big
        // is 0 against a scale of 1, so there is no DOF left to solve for.
        if (big <= 1e-9 * scale) {
            // Redundant: the DOF is held already (suppressed, or fixed through constraints).
            if (q.kind == Restrained)
                for (auto& t : q.terms)
                    if (t.first >= nFull) redundantSlots_[t.first - nFull] = 1;
            continue;
        }
        const int slave = ChooseSlave(q, v, el, nFull, big);
        const double cs = CoefOf(v, slave);
        Sparse e;
        // Solves for the slave. An inclined axis (3, 4, 0) gives 0.6 * ux + 0.8 * uy - slot = 0,
        // hence uy = -0.75 * ux + 1.25 * slot. The order of v is kept, so e is sorted as Axpy and
        // CoefOf need.
        for (auto& t : v)
            if (t.first != slave) e.emplace_back(t.first, -t.second / cs);
        EliminateDof(slave, std::move(e), el, nFull);
        kind_[slave] = q.kind;
    }
    NumberEquations(NeededDofs(used, el, nFull), el.isSlave, el.expr, constraintScale);
}

void DofMap::NumberEquations(const std::vector<char>& needed, const std::vector<char>& isSlave,
                             const std::vector<std::vector<std::pair<int, double>>>& expr,
                             const std::vector<double>& constraintScale) {
    const int nFull = static_cast<int>(needed.size());
    // All equations are numbered before any expansion is written, because an eliminated DOF may
    // follow a free DOF with a higher index.
    std::vector<int> eqOf(nFull, -1);
    eqDof_.clear();
    for (int i = 0; i < nFull; ++i)
        if (needed[i] && !isSlave[i]) {
            eqOf[i] = static_cast<int>(eqDof_.size());
            eqDof_.push_back(i);
            kind_[i] = Free;
        }
    // One entry more than there are DOFs: the terms of DOF i run from termStart_[i] to
    // termStart_[i + 1], the last DOF included. A DOF without terms gets an empty range.
    termStart_.assign(nFull + 1, 0);
    terms_.clear();
    slotTerms_.clear();
    constraintTerms_.clear();
    for (int i = 0; i < nFull; ++i) {
        termStart_[i] = static_cast<int>(terms_.size());
        if (isSlave[i]) {
            for (auto& t : expr[i]) {
                const int slot = t.first - nFull;
                if (t.first < nFull) {
                    // A free DOF lacks an equation here only when the eliminated DOF is itself
                    // unused; its term is then left out.
                    if (eqOf[t.first] >= 0) terms_.push_back({eqOf[t.first], t.second});
                } else if (slot < supportSlots_) {
                    slotTerms_.push_back({i, slot, t.second});
                } else {
                    const int c = slot - supportSlots_;
                    // In the example 2 * ua - 4 * ub = 4 * slot, ub has slot coefficient -1,
                    // stored as -1 * 1/4 = -0.25. Moving ub by -0.25 with ua held makes the sum
                    // exactly 1.
                    constraintTerms_.push_back({i, c, t.second * constraintScale[c]});
                }
            }
        } else if (eqOf[i] >= 0) {
            terms_.push_back({eqOf[i], 1.0});
        }
    }
    termStart_[nFull] = static_cast<int>(terms_.size());
}

// The model must be the one given to Build, since the stored support indices and slots refer to
// its supports.
std::vector<NodalValue> DofMap::AddPrescribed(const Model& model, const LoadCase& lc, double factor,
                                              std::vector<double>& g) const {
    std::vector<NodalValue> ignored;
    if (lc.displacements.empty()) return ignored;
    std::map<int, double> slotValue;
    for (const NodalValue& v : lc.displacements) {
        int n = v.node;
        int sup = (n >= 0 && n < static_cast<int>(supportOfNode_.size())) ? supportOfNode_[n] : -1;
        // The order of the tests matters: the support index and the DOF are checked before they
        // index the model's arrays.
        if (sup < 0 || v.dof < 0 || v.dof > 5 || !model.supports[sup].fixed[v.dof])
            throw Error("Load case " + lc.name + " prescribes a displacement at node " +
                            std::to_string(n >= 0 && n < (int)model.nodes.size() ? model.nodes[n].id : n) +
                            ", DOF " + DofName(v.dof) + ", which is not restrained",
                        n >= 0 && n < (int)model.nodes.size() ? model.nodes[n].id : 0, v.dof);
        // v.dof counts the support's own components, so at an inclined support the value acts
        // along the inclined axis, not along the global one.
        const int slot = 6 * sup + v.dof;
        if (redundantSlots_[slot]) {
            if (v.value != 0) ignored.push_back(v);
            continue;
        }
        // Several displacements on the same component add up: 3 and 2 give 5.
        slotValue[slot] += v.value;
    }
    for (const SlotTerm& t : slotTerms_) {
        auto it = slotValue.find(t.slot);
        // Every eliminated DOF that depends on the slot gets its share. With factor 1.5,
        // coefficient 1.25 and value 0.01, g grows by 0.01875; what g held before is kept.
        if (it != slotValue.end()) g[t.dof] += factor * t.coef * it->second;
    }
    return ignored;
}

// drop needs one entry per current equation. The kept equations close up in their old order: drop
// {0, 1, 0} gives the new numbers {0, -1, 1}, so matrices assembled with the old numbers no longer
// fit.
void DofMap::DropEquations(const std::vector<char>& drop) {
    std::vector<int> newEq(eqDof_.size(), -1);
    std::vector<int> kept;
    for (size_t e = 0; e < eqDof_.size(); ++e) {
        if (drop[e]) {
            kind_[eqDof_[e]] = Unused;
        } else {
            newEq[e] = static_cast<int>(kept.size());
            kept.push_back(eqDof_[e]);
        }
    }
    eqDof_ = std::move(kept);
    std::vector<DofTerm> t2;
    std::vector<int> s2(termStart_.size(), 0);
    // Rebuilds each DOF's range without the dropped equations, which amounts to holding their DOFs
    // at zero. The support and constraint slot terms go by full DOF and need no renumbering.
    for (size_t i = 0; i + 1 < termStart_.size(); ++i) {
        s2[i] = static_cast<int>(t2.size());
        for (int k = termStart_[i]; k < termStart_[i + 1]; ++k)
            if (newEq[terms_[k].eq] >= 0) t2.push_back({newEq[terms_[k].eq], terms_[k].coef});
    }
    s2.back() = static_cast<int>(t2.size());
    terms_ = std::move(t2);
    termStart_ = std::move(s2);
}

}  // namespace fe
