#include "libs/zelFEM/solver/FeStaticSolver.h"
#include "libs/zelFEM/solver/FeFormat.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iterator>
#include <map>
#include <malloc.h>
#include <optional>
#include <ostream>
#include <span>
#include <utility>
#include <vector>

#include "libs/zelFEM/solver/FeDofMap.h"
#include "libs/zelFEM/solver/FeElement.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeFrameMember.h"
#include "libs/zelFEM/solver/FeIterativeSolver.h"
#include "libs/zelFEM/solver/FeNodalSpring.h"
#include "libs/zelFEM/solver/FeRigidBodyCheck.h"
#include "libs/zelFEM/solver/FeSparseCholesky.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelFEM/solver/brick_fe_element.h"

namespace fe {
namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

std::string Num(double v) {
    return FeFormat("%.6g", v);
}

// The loads of one load set, grouped per element.
struct LoadSet {
    const LoadCase* lc = nullptr;
    LoadCase merged;  // for combinations
    std::vector<std::vector<ElementLoad>> perElement;
};

// The loads of a combination as one load set, each term's loads times its factor.
void MergeCombinationLoads(const Model& model, const Combination& comb, LoadCase& m) {
    m.name = comb.name;
    for (const CombinationTerm& t : comb.terms) {
        const LoadCase& lc = model.loadCases[t.loadCase];
        const double f = t.factor;
        for (NodalValue v : lc.nodalLoads) {
            v.value *= f;
            m.nodalLoads.push_back(v);
        }
        for (NodalValue v : lc.displacements) {
            v.value *= f;
            m.displacements.push_back(v);
        }
        for (const auto* src : {&lc.memberLoads, &lc.elementLoads}) {
            auto& dst = src == &lc.memberLoads ? m.memberLoads : m.elementLoads;
            for (ElementLoad l : *src) {
                l.v1 *= f;
                l.v2 *= f;
                for (double& x : l.g) x *= f;
                dst.push_back(l);
            }
        }
        for (int k = 0; k < 3; ++k) m.selfWeight[k] += f * lc.selfWeight[k];
    }
}

// The values from `from` on, ascending and each once.
void SortUnique(std::vector<int>& v, size_t from)
{
    std::sort(v.begin() + static_cast<long>(from), v.end());
    v.erase(std::unique(v.begin() + static_cast<long>(from), v.end()), v.end());
}

// Lists for items [0, n) laid end to end in item order, item i's from start[i] to start[i + 1]:
// fill(i, out) appends item i's list to out. Blocks of items are filled on the threads, each
// into a piece of its own, and the pieces then copied in their order.
template <class Fill>
void GatherLists(long n, int threads, std::vector<int>& all, std::vector<long>& start, Fill fill)
{
    const long blocks = std::max(1L, std::min(n, threads > 1 ? 8L * threads : 1L));
    std::vector<std::vector<int>> pieces(blocks);
    std::vector<std::vector<long>> ends(blocks);
    ParallelFor(blocks, threads, [&](long b) {
        for (long i = n * b / blocks; i < n * (b + 1) / blocks; ++i) {
            fill(i, pieces[b]);
            ends[b].push_back(static_cast<long>(pieces[b].size()));
        }
    });
    start.assign(n + 1, 0);
    std::vector<long> offset(blocks + 1, 0);
    for (long b = 0; b < blocks; ++b) {
        const long first = n * b / blocks;
        for (size_t k = 0; k < ends[b].size(); ++k)
            start[first + static_cast<long>(k) + 1] = offset[b] + ends[b][k];
        offset[b + 1] = offset[b] + static_cast<long>(pieces[b].size());
    }
    all.resize(offset[blocks]);
    ParallelFor(blocks, threads,
                [&](long b) { std::copy(pieces[b].begin(), pieces[b].end(), all.begin() + offset[b]); });
}

// A structure that stands with every element active and becomes a mechanism once its
// tension/compression-only elements that went slack are out: a load case may be so on its own
// and stand in its combinations. reason says so without naming the load set.
class SlackMechanism : public Error {
public:
    SlackMechanism(const std::string& reason, const std::string& name, int nodeId, int dof)
        : Error(reason + " (" + name + ")", nodeId, dof), reason_(reason)
    { }
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// sum += f * add, element by element; false when the two do not have the same shape.
bool AddScaled(std::vector<double>& sum, const std::vector<double>& add, double f) {
    if (sum.size() != add.size()) return false;
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += f * add[i];
    return true;
}

bool AddScaled(ElementResult& sum, const ElementResult& add, double f) {
    if (!AddScaled(sum.nodalForces, add.nodalForces, f) || !AddScaled(sum.endForces, add.endForces, f) ||
        !AddScaled(sum.values, add.values, f) || sum.stations.size() != add.stations.size())
        return false;
    for (size_t k = 0; k < sum.stations.size(); ++k) {
        Station& s = sum.stations[k];
        const Station& a = add.stations[k];
        if (s.x != a.x) return false;
        for (size_t c = 0; c < s.force.size(); ++c) s.force[c] += f * a.force[c];
        for (size_t c = 0; c < s.disp.size(); ++c) s.disp[c] += f * a.disp[c];
    }
    return true;
}

// An element result of the same shape with every value zero.
ElementResult ZeroLike(const ElementResult& r) {
    ElementResult z;
    z.nodalForces.assign(r.nodalForces.size(), 0.0);
    z.endForces.assign(r.endForces.size(), 0.0);
    z.values.assign(r.values.size(), 0.0);
    z.stations = r.stations;
    for (Station& s : z.stations) {
        s.force.fill(0.0);
        s.disp.fill(0.0);
    }
    return z;
}

}  // namespace

struct StaticSolver::Impl {
    const Model& model;
    StaticSolver& owner;
    std::vector<FrameMember> members;
    std::vector<NodalSpringElement> springs;
    std::vector<const Element*> all;
    int memberBase = 0, springBase = 0, otherBase = 0;
    std::vector<std::vector<int>> elemDofs;  // full DOF indices per element
    DofMap dofs;
    SparseCholesky chol;
    IterativeSolver iter;
    bool iterative = false;  // the equations go to iter, not to chol
    bool mayIterate = false;  // the choice waits for the direct solver's ordering
    // The iterative solver's answers given ahead (SolveLoadCasesTogether), each with the
    // right-hand side it answers.
    struct Presolved {
        std::vector<double> rhs, answer;
        IterativeSolver::Outcome outcome;
    };
    std::vector<Presolved> presolved;
    // The last load cases were solved together and nothing later solves: the iterative solver's
    // memory is freed before their results are recovered.
    bool iterDone = false;
    bool quiet = false;  // the log is not written (loads formed ahead of their case)
    bool havePattern = false;
    std::vector<unsigned> factoredStates;
    bool factoredWithGeometric = false;
    bool factored = false;
    int loopThreads = 1;  // for the loops over the elements
    bool releaseAfterSolve = false;  // no later solve needs the factor

    Impl(const Model& m, StaticSolver& o) : model(m), owner(o) {}

    void Log(const std::string& line) {
        if (owner.log_ && !quiet) *owner.log_ << line << '\n';
    }
    // Three forces then three moments in the log's units, each triple with its unit named:
    // "(10, 0, -930 kN; 0, 1860, 0 kN-m)".
    std::string Moments(const std::array<double, 6>& v) const
    {
        const StaticSolver::LogUnits& u = owner.logUnits_;
        return Num(v[3] * u.moment) + ", " + Num(v[4] * u.moment) + ", " + Num(v[5] * u.moment)
               + (u.momentUnit.empty() ? "" : " " + u.momentUnit);
    }
    std::string SumText(const std::array<double, 6>& v) const
    {
        const StaticSolver::LogUnits& u = owner.logUnits_;
        return "(" + Num(v[0] * u.force) + ", " + Num(v[1] * u.force) + ", " + Num(v[2] * u.force)
               + (u.forceUnit.empty() ? "" : " " + u.forceUnit) + "; " + Moments(v) + ")";
    }
    void Progress(const std::string& line) {
        if (owner.progress_) owner.progress_(line);
    }
    int NodeId(int fullDof) const { return model.nodes[fullDof / 6].id; }

    [[noreturn]] void Unstable(int fullDof) const {
        int id = NodeId(fullDof);
        throw Error("The structure is unstable at node " + std::to_string(id) + ", DOF " +
                        DofName(fullDof % 6),
                    id, fullDof % 6);
    }

    void Validate() {
        const int nn = static_cast<int>(model.nodes.size());
        if (nn == 0) throw Error("The model has no nodes");
        for (const Element* e : all) e->Check(model);
        auto checkNode = [&](int n, const std::string& what) {
            if (n < 0 || n >= nn) throw Error(what + " refers to a node that does not exist");
        };
        for (const NodalSpring& s : model.springs) checkNode(s.node, "A spring");
        for (const LoadCase& lc : model.loadCases) {
            for (const NodalValue& v : lc.nodalLoads) {
                checkNode(v.node, "A nodal load of load case " + lc.name);
                if (v.dof < 0 || v.dof > 5)
                    throw Error("A nodal load of load case " + lc.name + " has no direction");
            }
            for (const ElementLoad& l : lc.memberLoads)
                if (l.element < 0 || l.element >= static_cast<int>(model.members.size()))
                    throw Error("A member load of load case " + lc.name +
                                " refers to a member that does not exist");
            for (const ElementLoad& l : lc.elementLoads)
                if (l.element < 0 || l.element >= static_cast<int>(model.elements.size()))
                    throw Error("An element load of load case " + lc.name +
                                " refers to an element that does not exist");
        }
        for (const Combination& c : model.combinations)
            for (const CombinationTerm& t : c.terms)
                if (t.loadCase < 0 || t.loadCase >= static_cast<int>(model.loadCases.size()))
                    throw Error("Load combination " + c.name + " refers to a load case that does not exist");
    }

    void Setup() {
        members.reserve(model.members.size());
        for (size_t i = 0; i < model.members.size(); ++i) {
            const Member& m = model.members[i];
            const int nn = static_cast<int>(model.nodes.size());
            if (m.node1 < 0 || m.node1 >= nn || m.node2 < 0 || m.node2 >= nn)
                throw Error("Member " + std::to_string(m.id) + " refers to a node that does not exist");
            members.emplace_back(static_cast<int>(i), model);
        }
        for (size_t i = 0; i < model.springs.size(); ++i) {
            if (model.springs[i].node < 0 || model.springs[i].node >= static_cast<int>(model.nodes.size()))
                throw Error("A spring refers to a node that does not exist");
            springs.emplace_back(static_cast<int>(i), model);
        }
        memberBase = 0;
        for (auto& m : members) all.push_back(&m);
        springBase = static_cast<int>(all.size());
        for (auto& s : springs) all.push_back(&s);
        otherBase = static_cast<int>(all.size());
        for (auto& e : model.elements) all.push_back(e.get());
        Validate();
        elemDofs.resize(all.size());
        for (size_t e = 0; e < all.size(); ++e) {
            unsigned mask = all[e]->DofMask();
            elemDofs[e].reserve(all[e]->Nodes().size() * static_cast<size_t>(std::popcount(mask & 63u)));
            for (int n : all[e]->Nodes())
                for (int d = 0; d < 6; ++d)
                    if (mask & (1u << d)) elemDofs[e].push_back(6 * n + d);
        }
        dofs.Build(model, all);
        for (const std::string& n : dofs.Notes()) Log(n);
    }

    // Pattern of the reduced matrix (upper triangle), from the equations each element
    // touches; built once, so that repeated assembly only adds values.
    void BuildPattern() {
        const int neq = dofs.EquationCount();
        const long ne = static_cast<long>(all.size());
        // The equations of each element, ascending.
        std::vector<long> eqStart;
        std::vector<int> eqs;
        GatherLists(ne, loopThreads, eqs, eqStart, [&](long e, std::vector<int>& out) {
            const size_t from = out.size();
            for (int fd : elemDofs[e])
                for (const DofTerm& t : dofs.Expansion(fd))
                    out.push_back(t.eq);
            SortUnique(out, from);
        });
        // Elements per equation.
        std::vector<long> incStart(neq + 1, 0);
        for (int q : eqs) incStart[q + 1]++;
        for (int q = 0; q < neq; ++q) incStart[q + 1] += incStart[q];
        std::vector<int> inc(eqs.size());
        std::vector<long> fill(incStart.begin(), incStart.end() - 1);
        for (long e = 0; e < ne; ++e)
            for (long k = eqStart[e]; k < eqStart[e + 1]; ++k)
                inc[fill[eqs[k]]++] = static_cast<int>(e);
        // Equations of one node share their elements, and so their columns up to the diagonal:
        // the union of a run of such equations is formed once (and the ordering is told the
        // runs). Counted first and then written straight into the matrix: a pattern of tens of
        // millions of entries is neither grown nor copied.
        auto sameElements = [&](int p, int q) {
            return std::equal(inc.begin() + incStart[p], inc.begin() + incStart[p + 1], inc.begin() + incStart[q],
                              inc.begin() + incStart[q + 1]);
        };
        std::vector<int> runFirst, unionOf;  // run r: equations [runFirst[r], runFirst[r + 1])
        std::vector<long> unionStart;
        for (int c = 0; c < neq; ++c)
            if (c == 0 || incStart[c + 1] == incStart[c] || !sameElements(c - 1, c))
                runFirst.push_back(c);
        GatherLists(static_cast<long>(runFirst.size()), loopThreads, unionOf, unionStart,
                    [&](long r, std::vector<int>& out) {
                        const size_t from = out.size();
                        const int c = runFirst[r];
                        for (long k = incStart[c]; k < incStart[c + 1]; ++k)
                            out.insert(out.end(), eqs.begin() + eqStart[inc[k]], eqs.begin() + eqStart[inc[k] + 1]);
                        SortUnique(out, from);
                    });
        runFirst.push_back(neq);
        // Column c: the run's union up to c, and a diagonal for every equation.
        auto column = [&](size_t r, int c) {
            const int* first = unionOf.data() + unionStart[r];
            const int* end = std::upper_bound(first, static_cast<const int*>(unionOf.data() + unionStart[r + 1]), c);
            const bool diagonal = end > first && end[-1] == c;
            return std::make_pair(std::span<const int>(first, end), diagonal);
        };
        std::vector<long> colStart(neq + 1, 0);
        for (size_t r = 0; r + 1 < runFirst.size(); ++r)
            for (int c = runFirst[r]; c < runFirst[r + 1]; ++c) {
                const auto [col, diagonal] = column(r, c);
                colStart[c + 1] = colStart[c] + static_cast<long>(col.size()) + (diagonal ? 0 : 1);
            }
        long* rows = chol.SetPatternColumns(neq, colStart);
        // The ordering needs the graph of the runs only: it runs while the rows are written and
        // the element matrices are added.
        if (!iterative) chol.StartOrdering(RunGraph(runFirst, unionOf, unionStart));
        // Each run writes its own columns.
        ParallelFor(static_cast<long>(runFirst.size()) - 1, loopThreads, [&](long r) {
            for (int c = runFirst[r]; c < runFirst[r + 1]; ++c) {
                const auto [col, diagonal] = column(r, c);
                long* out = std::copy(col.begin(), col.end(), rows + colStart[c]);
                if (!diagonal)
                    *out = c;
            }
        });
    }

    // The runs of equations as groups, and their graph: the runs that a run's union meets up to
    // its own last equation (as the pattern's column of that equation would tell).
    static EquationGroups RunGraph(const std::vector<int>& runFirst, const std::vector<int>& unionOf,
                                   const std::vector<long>& unionStart) {
        EquationGroups g;
        g.start.assign(runFirst.begin(), runFirst.end());
        const long runs = static_cast<long>(runFirst.size()) - 1;
        std::vector<long> runOf(runFirst.back());
        for (long r = 0; r < runs; ++r) std::fill(runOf.begin() + runFirst[r], runOf.begin() + runFirst[r + 1], r);
        g.colStart.reserve(runs + 1);
        g.colStart.push_back(0);
        g.rows.reserve(unionOf.size() / 2);
        for (long r = 0; r < runs; ++r) {
            long last = -1;
            for (long k = unionStart[r]; k < unionStart[r + 1] && unionOf[k] < runFirst[r + 1]; ++k)
                if (const long h = runOf[unionOf[k]]; h != last) g.rows.push_back(last = h);
            if (last != r) g.rows.push_back(r);  // a run that no element touches
            g.colStart.push_back(static_cast<long>(g.rows.size()));
        }
        return g;
    }

    // The element matrices are formed on several threads a block at a time and added in
    // element order, so that the sums come out as from one thread. With threads, one more
    // thread adds a block while the next is formed, into the other of two sets of matrices.
    void AddElements(const std::vector<unsigned>& states, const std::vector<ElementResult>* geometric) {
        chol.ClearValues();
        const long ne = static_cast<long>(all.size());
        if (ne == 0) return;
        const bool overlap = loopThreads > 1;
        const long block = std::min<long>(ne, overlap ? 1024 : 1);
        std::vector<Eigen::MatrixXd> ks[2] = {std::vector<Eigen::MatrixXd>(block),
                                              std::vector<Eigen::MatrixXd>(overlap ? block : 0)};
        std::vector<Eigen::MatrixXd> kgs(block);
        auto form = [&](long first, long count, std::vector<Eigen::MatrixXd>& k) {
            ParallelFor(count, loopThreads, [&](long i) {
                const long e = first + i;
                all[e]->Stiffness(model, states[e], k[i]);
                if (geometric && all[e]->GeometricStiffness(model, (*geometric)[e], kgs[i])) k[i] += kgs[i];
            });
        };
        auto add = [this](long first, long count, const std::vector<Eigen::MatrixXd>& k) {
            for (long i = 0; i < count; ++i) Scatter(elemDofs[first + i], k[i]);
        };
        if (!overlap) {
            for (long first = 0; first < ne; first += block) {
                const long count = std::min(block, ne - first);
                form(first, count, ks[0]);
                add(first, count, ks[0]);
            }
            return;
        }
        std::future<void> adding;  // waits for its block when it goes, also when forming throws
        for (long first = 0, b = 0; first < ne; first += block, ++b) {
            const long count = std::min(block, ne - first);
            std::vector<Eigen::MatrixXd>& k = ks[b % 2];
            form(first, count, k);
            if (adding.valid()) adding.get();
            adding = RunAside([&add, &k, first, count] { add(first, count, k); });
        }
        adding.get();
    }

    void Scatter(const std::vector<int>& ed, const Eigen::MatrixXd& k) {
        const int nd = static_cast<int>(ed.size());
        if (ScatterSorted(ed, k)) return;
        for (int a = 0; a < nd; ++a) {
            auto ea = dofs.Expansion(ed[a]);
            if (ea.empty()) continue;
            for (int b = 0; b < nd; ++b) {
                const double kab = k(a, b);
                if (kab == 0) continue;
                auto eb = dofs.Expansion(ed[b]);
                for (const DofTerm& ta : ea)
                    for (const DofTerm& tb : eb)
                        if (ta.eq <= tb.eq) chol.Add(ta.eq, tb.eq, ta.coef * tb.coef * kab);
            }
        }
    }

    // The usual element: each DOF one equation of its own or none, so that the matrix goes in
    // column by column; the sums are as the entry-by-entry scatter gives them (one term each).
    bool ScatterSorted(const std::vector<int>& ed, const Eigen::MatrixXd& k) {
        constexpr int kMax = 64;
        const int nd = static_cast<int>(ed.size());
        if (nd > kMax) return false;
        std::array<std::pair<int, int>, kMax> order;
        int n = 0;
        for (int a = 0; a < nd; ++a) {
            auto ea = dofs.Expansion(ed[a]);
            if (ea.empty()) continue;
            if (ea.size() != 1 || ea[0].coef != 1.0) return false;
            order[n++] = {ea[0].eq, a};
        }
        std::sort(order.begin(), order.begin() + n);
        std::array<int, kMax> eq, local;
        for (int i = 0; i < n; ++i) {
            if (i > 0 && order[i].first == order[i - 1].first) return false;
            eq[i] = order[i].first;
            local[i] = order[i].second;
        }
        chol.AddSorted(eq.data(), local.data(), n, k.data(), static_cast<int>(k.rows()));
        return true;
    }

    // Assembles K (and the geometric stiffness of the previous results when given) and
    // factorises it.
    void AssembleAndFactor(const std::vector<unsigned>& states,
                           const std::vector<ElementResult>* geometric) {
        factored = false;  // until this factorisation stands: a failed one leaves nothing to solve with
        auto t0 = Clock::now();
        if (!havePattern) {
            BuildPattern();
            AddElements(states, geometric);
            // DOFs that no element stiffens are held at zero.
            const int neq = dofs.EquationCount();
            std::vector<char> drop(neq, 0);
            int nDrop = 0;
            std::string first;
            for (int q = 0; q < neq; ++q)
                if (chol.Diagonal(q) == 0) {
                    drop[q] = 1;
                    if (!nDrop++) {
                        int fd = dofs.EquationDof(q);
                        first = "node " + std::to_string(NodeId(fd)) + " DOF " + DofName(fd % 6);
                    }
                }
            if (nDrop) {
                Log(std::to_string(nDrop) + " DOF(s) without stiffness held fixed (first: " + first + ")");
                dofs.DropEquations(drop);
                BuildPattern();
                AddElements(states, geometric);
            }
            havePattern = true;
        } else {
            AddElements(states, geometric);
        }
        owner.stats_.assemblySeconds += Since(t0);
        auto t1 = Clock::now();
        const int n = dofs.EquationCount();
        owner.stats_.matrixEntries = chol.MatrixEntries();
        if (mayIterate) {
            mayIterate = false;
            iterative = IterativeFillsLess() && HeldForIterativeSolver();
        }
        if (iterative) {
            HandToIterativeSolver();
            owner.stats_.factorSeconds += Since(t1);
            owner.stats_.equations = n;
            owner.stats_.factorEntries = 0;
            owner.stats_.threads = 1;
            factoredStates = states;
            factoredWithGeometric = false;
            factored = true;
            return;
        }
        int bad = -1;
        if (n > 0) {
            chol.SetThreadRequest(model.options.solverThreads);
            bad = chol.Factorize(model.options.pivotTolerance);
        }
        owner.stats_.factorSeconds += Since(t1);
        owner.stats_.factorizations++;
        owner.stats_.equations = n;
        owner.stats_.factorEntries = chol.FactorEntries();
        owner.stats_.threads = chol.Threads();
        if (bad >= 0) Unstable(dofs.EquationDof(bad));
        factoredStates = states;
        factoredWithGeometric = geometric != nullptr;
        factored = true;
    }

    // Large linear models of solids; the options may ask for one solver (the iterative one
    // cannot follow the nonlinear iterations, which refactorise). Left to the automatic choice, a
    // model of the right kind is assembled for the direct solver, whose ordering then tells
    // whether its factor would outgrow the iteration (IterativeFillsLess).
    bool ChooseIterative()
    {
        using S = AnalysisOptions::Solver;
        const S asked = AskedSolver();
        if (asked == S::Direct || AnyNonlinear() || AnyCombinationSolved())
            return false;
        if (asked == S::Iterative)
            return HeldForIterativeSolver();
        // Everything but the fill, which the ordering will tell.
        IterativeSolverCase c = IterativeCase();
        c.factorEntries = static_cast<std::size_t>(std::ceil(IterativeFillBound(c)));
        c.matrixEntries = 1;
        mayIterate = IterativeSolverSuits(c);
        return false;
    }

    bool IterativeFillsLess()
    {
        IterativeSolverCase c = IterativeCase();
        c.factorEntries = chol.OrderedFactorEntries();
        c.matrixEntries = chol.MatrixEntries();
        if (!IterativeSolverSuits(c))
            return false;
        Log("The direct solver's factor would hold " + Num(static_cast<double>(c.factorEntries) / c.matrixEntries)
            + " times the matrix's entries: the iterative solver is chosen");
        return true;
    }

    IterativeSolverCase IterativeCase() const
    {
        IterativeSolverCase c;
        c.equations = dofs.EquationCount();
        c.elements = static_cast<long>(all.size());
        std::vector<Vec3> middles;  // of the bricks
        for (const Element* e : all) {
            const auto* brick = dynamic_cast<const BrickElement*>(e);
            if (!brick)
                continue;
            ++c.bricks;
            const BrickData& d = brick->Data();
            Vec3 middle {};
            for (int node : d.nodes)
                for (int k = 0; k < 3; ++k)
                    middle[k] += model.nodes[node].x[k] / 8;
            middles.push_back(middle);
            if (d.material >= 0 && d.material < static_cast<int>(model.materials.size()))
                c.largestPoisson = std::max(c.largestPoisson, model.materials[d.material].nu);
            // The twelve edges: the four of each face ring and the four between them.
            double shortest = HUGE_VAL, longest = 0;
            auto edge = [&](int a, int b) {
                const Vec3& p = model.nodes[d.nodes[a]].x;
                const Vec3& q = model.nodes[d.nodes[b]].x;
                const double l = std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
                shortest = std::min(shortest, l);
                longest = std::max(longest, l);
            };
            for (int k = 0; k < 4; ++k) {
                edge(k, (k + 1) % 4);
                edge(4 + k, 4 + (k + 1) % 4);
                edge(k, 4 + k);
            }
            c.worstAspect = std::max(c.worstAspect, shortest > 0 ? longest / shortest : HUGE_VAL);
        }
        c.slenderness = Slenderness(middles);
        return c;
    }

    // TRELVO_SOLVER=direct or iterative stands for the automatic choice (for comparisons and
    // tests of whole runs).
    AnalysisOptions::Solver AskedSolver() const
    {
        using S = AnalysisOptions::Solver;
        if (model.options.solver != S::Automatic)
            return model.options.solver;
        const char* asked = std::getenv("TRELVO_SOLVER");
        const std::string name = asked ? asked : "";
        return name == "direct" ? S::Direct : name == "iterative" ? S::Iterative : S::Automatic;
    }

    // The iteration cannot tell a part that moves freely: the factorisation does, and says
    // where.
    bool HeldForIterativeSolver()
    {
        const RigidBodyCheck check = CheckRigidBodies(model, all, dofs);
        if (check.outcome == RigidBodyCheck::Held)
            return true;
        const std::string node = std::to_string(model.nodes[check.node].id);
        Log(check.outcome == RigidBodyCheck::Free
                ? "The part of the model with node " + node
                      + " is not held against moving as a rigid body: the direct solver takes over"
                : "Node " + node + " is tied to others (a constraint, diaphragm or inclined support), which the"
                      + " iterative solver cannot check for stability: the direct solver takes over");
        return false;
    }

    // The assembled matrix moves to the iterative solver, and the assembly's copy is freed.
    void HandToIterativeSolver()
    {
        chol.ForgetOrdering();  // the automatic choice's: gone before the copy is made
        malloc_trim(0);         // its pages too: it ran on a thread of its own, whose freed blocks stay
        const SparseCholesky::UpperTriangle a = chol.Upper();
        std::vector<IterativeSolver::Equation> equations(a.n);
        for (long q = 0; q < a.n; ++q) {
            const int dof = dofs.EquationDof(static_cast<int>(q));
            equations[q] = {dof / 6, dof % 6, model.nodes[dof / 6].x};
        }
        iter.SetLimits(model.options.iterativeTolerance, model.options.iterativeMaxIterations,
                       ElementLoopThreads(a.n, model.options.solverThreads));
        iter.SetMatrix(a.n, a.colStart, a.rows, a.values, equations, [&] {
            chol.Release();
            havePattern = false;
            malloc_trim(0);  // the assembly's passing blocks, or the multigrid's levels stand on them
        });
        owner.stats_.iterative = true;
    }

    // Solves K x = rhs in place; an iteration that does not converge gives the equations to
    // the direct solver.
    void SolveEquations(std::vector<double>& rhs, const std::vector<unsigned>& states, const std::string& name)
    {
        if (dofs.EquationCount() == 0)
            return;
        if (!iterative) {
            chol.Solve(rhs);
            return;
        }
        std::vector<double> b = rhs;
        IterativeSolver::Outcome o;
        if (!TakePresolved(rhs, o)) {
            if (iterDone) {
                // Its loads came out otherwise than when formed ahead; the iteration is gone.
                HandToDirectSolver(states);
                chol.Solve(rhs);
                return;
            }
            o = iter.Solve(rhs);
        }
        owner.stats_.iterations += o.iterations;
        if (o.converged) {
            Log(name + ": " + std::to_string(o.iterations) + " iterations, relative residual "
                + Num(o.relativeResidual));
            return;
        }
        Log("The iterative solver did not converge for " + name + " in " + std::to_string(o.iterations)
            + " iterations (relative residual " + Num(o.relativeResidual) + "): the direct solver takes over");
        HandToDirectSolver(states);
        rhs = std::move(b);
        chol.Solve(rhs);
    }

    // The iterative solver reads the matrix once for several right-hand sides: the load cases
    // from `first` on, as many as it takes at once (so that the answers held ahead stay few),
    // are formed and solved together before they run, each case then taking its answer
    // (TakePresolved). Their loads are formed again with their case, which logs what they say;
    // a case whose loads cannot be formed leaves the group to be solved one by one, as before.
    void SolveLoadCasesTogether(std::size_t first)
    {
        presolved.clear();
        const std::size_t last = std::min(model.loadCases.size(), first + IterativeSolver::kTogether);
        if (!iterative || last < first + 2)
            return;
        Progress("Solving load cases together");
        Iterate s;
        s.states.assign(all.size(), 0);
        std::vector<std::vector<double>> rhs;
        {
            struct Mute {  // also when forming throws
                bool& quiet;
                explicit Mute(bool& q) : quiet(q) { quiet = true; }
                ~Mute() { quiet = false; }
            } mute(quiet);
            try {
                for (std::size_t c = first; c < last; ++c) {
                    const LoadCase& lc = model.loadCases[c];
                    LoadSet ls;
                    ls.lc = &lc;
                    GroupLoads(ls);
                    rhs.push_back(RightHandSide(FormLoads(ls, lc.name), s, false));
                }
            } catch (const Error&) {
                return;
            }
        }
        auto t0 = Clock::now();
        std::vector<std::vector<double>> answers = rhs;
        const std::vector<IterativeSolver::Outcome> outcomes = iter.SolveAll(answers);
        owner.stats_.solveSeconds += Since(t0);
        for (std::size_t c = 0; c < rhs.size(); ++c)
            presolved.push_back({std::move(rhs[c]), std::move(answers[c]), outcomes[c]});
        if (last == model.loadCases.size() && !AnyCombinationSolved()) {
            iter.Release();
            malloc_trim(0);
            iterDone = true;
        }
    }

    // The answer given ahead for this right-hand side, if there is one: its outcome, and in
    // rhs's place the answer where it converged.
    bool TakePresolved(std::vector<double>& rhs, IterativeSolver::Outcome& outcome)
    {
        const auto found = std::find_if(presolved.begin(), presolved.end(),
                                        [&](const Presolved& p) { return p.rhs == rhs; });
        if (found == presolved.end())
            return false;
        outcome = found->outcome;
        if (outcome.converged)
            rhs = std::move(found->answer);
        presolved.erase(found);
        return true;
    }

    void HandToDirectSolver(const std::vector<unsigned>& states)
    {
        presolved.clear();
        iterDone = false;
        iter.Release();
        iterative = false;
        owner.stats_.iterative = false;
        factored = false;
        havePattern = false;
        AssembleAndFactor(states, nullptr);
        LogSolver();
    }

    void LogSolver()
    {
        if (iterative)
            Log("Solver: iterative (conjugate gradients, algebraic multigrid preconditioner); equations: "
                + std::to_string(owner.stats_.equations)
                + ", entries of the matrix: " + std::to_string(iter.MatrixEntries())
                + ", threads: " + std::to_string(iter.Threads()));
        else
            Log("Solver: direct (sparse Cholesky); equations: " + std::to_string(owner.stats_.equations)
                + ", entries of the factor: " + std::to_string(owner.stats_.factorEntries)
                + ", threads: " + std::to_string(owner.stats_.threads));
    }

    // A later solve (there should be none) assembles and factorises again.
    void ReleaseFactor() {
        iter.Release();
        chol.Release();
        havePattern = false;
        factored = false;
    }

    // Whether a combination will be solved rather than summed from its cases.
    bool AnyCombinationSolved() const {
        for (const Combination& comb : model.combinations)
            if (comb.pDelta || comb.terms.empty() || AnyNonlinear()) return true;
        return false;
    }

    void GroupLoads(LoadSet& ls) {
        const LoadCase& lc = *ls.lc;
        ls.perElement.assign(all.size(), {});
        for (const ElementLoad& l : lc.memberLoads) ls.perElement[memberBase + l.element].push_back(l);
        for (const ElementLoad& l : lc.elementLoads) ls.perElement[otherBase + l.element].push_back(l);
        if (lc.selfWeight[0] != 0 || lc.selfWeight[1] != 0 || lc.selfWeight[2] != 0) {
            ElementLoad g;
            g.kind = LoadKind::Gravity;
            g.g = lc.selfWeight;
            for (size_t e = 0; e < all.size(); ++e) {
                if (all[e]->Grounded()) continue;
                g.element = static_cast<int>(e);
                ls.perElement[e].push_back(g);
            }
        }
    }

    // The right-hand side of one load set on the full DOFs.
    struct LoadVectors {
        std::vector<double> g;  // prescribed displacements
        bool anyG = false;
        std::vector<double> nodal;
        std::vector<double> equiv;  // element loads as equivalent nodal loads
        std::vector<double> equivBase;  // equiv with every element on
    };

    // Where the iteration of one load set stands.
    struct Iterate {
        std::vector<unsigned> states;
        std::vector<ElementResult> results;
        std::vector<double> u, uPrev;
        std::array<double, 6> pdMoment{};  // moment of the P-Delta forces
        int it = 0;
        // Under P-Delta: the elements that formed a geometric stiffness, and by kind those that
        // could not (slack and grounded elements aside).
        int geometric = 0;
        std::map<std::string, int> withoutGeometric;
    };

    bool AnyNonlinear() const {
        bool nonlinear = false;
        for (const Element* e : all) nonlinear |= e->Nonlinear();
        return nonlinear;
    }

    // Prescribed displacements and loads; a load on a DOF that nothing holds is an instability.
    LoadVectors FormLoads(const LoadSet& ls, const std::string& name) {
        const LoadCase& lc = *ls.lc;
        const int nFull = dofs.FullCount();
        LoadVectors f;
        f.g.assign(nFull, 0.0);
        for (const NodalValue& v : dofs.AddPrescribed(model, lc, 1.0, f.g))
            Log(name + ": the prescribed displacement at node " + std::to_string(model.nodes[v.node].id) +
                ", DOF " + DofName(v.dof) + " is not applied: the DOF is held otherwise");
        f.anyG = std::any_of(f.g.begin(), f.g.end(), [](double v) { return v != 0; });
        f.nodal.assign(nFull, 0.0);
        f.equiv.assign(nFull, 0.0);
        for (const NodalValue& v : lc.nodalLoads) f.nodal[6 * v.node + v.dof] += v.value;
        // Formed on the loop threads, added in element order.
        const long ne = static_cast<long>(all.size());
        constexpr long kBlock = 4096;
        std::vector<Eigen::VectorXd> fe(std::min(ne, kBlock));
        for (long first = 0; first < ne; first += kBlock) {
            const long count = std::min(kBlock, ne - first);
            ParallelFor(count, loopThreads, [&](long i) {
                if (!ls.perElement[first + i].empty()) all[first + i]->LoadVector(model, ls.perElement[first + i], fe[i]);
            });
            for (long i = 0; i < count; ++i) {
                const long e = first + i;
                if (ls.perElement[e].empty()) continue;
                for (size_t a = 0; a < elemDofs[e].size(); ++a) f.equiv[elemDofs[e][a]] += fe[i](a);
            }
        }
        for (int i = 0; i < nFull; ++i) {
            double v = f.nodal[i] + f.equiv[i];
            if (v != 0 && dofs.KindOf(i) == DofMap::Unused && std::abs(v) > 0) Unstable(i);
        }
        return f;
    }

    // Refactorises when the element states changed or the geometric stiffness takes part.
    void FactorForIteration(const Iterate& s, bool useKg, const std::string& name) {
        if (factored && factoredStates == s.states && !useKg && !factoredWithGeometric) return;
        try {
            AssembleAndFactor(s.states, useKg ? &s.results : nullptr);
        } catch (const Error& e) {
            if (s.it == 1) throw;
            // Say what made a stable structure unstable.
            if (!useKg)
                throw SlackMechanism(std::string(e.what())
                                         + " once the tension/compression-only elements that went slack are out",
                                     name, e.NodeId(), e.Dof());
            throw Error(std::string(e.what()) + " under P-Delta: the axial forces reach a buckling load (" + name + ")",
                        e.NodeId(), e.Dof());
        }
    }

    // Elements switched off bring their loads differently (no self-strain).
    void ApplyStateLoads(const LoadSet& ls, const Iterate& s, LoadVectors& f) {
        if (f.equivBase.empty()) f.equivBase = f.equiv;
        f.equiv = f.equivBase;
        Eigen::VectorXd f0, f1;
        for (int e = 0; e < static_cast<int>(all.size()); ++e) {
            if (!s.states[e] || ls.perElement[e].empty()) continue;
            all[e]->LoadVector(model, ls.perElement[e], f0);
            all[e]->StateLoadVector(model, s.states[e], ls.perElement[e], f1);
            for (size_t a = 0; a < elemDofs[e].size(); ++a) f.equiv[elemDofs[e][a]] += f1(a) - f0(a);
        }
    }

    // Loads on the equations, less the forces of the prescribed displacements.
    std::vector<double> RightHandSide(const LoadVectors& f, const Iterate& s, bool useKg) {
        const int nFull = dofs.FullCount();
        std::vector<double> rhs(dofs.EquationCount(), 0.0);
        for (int i = 0; i < nFull; ++i) {
            double v = f.nodal[i] + f.equiv[i];
            if (v == 0) continue;
            for (const DofTerm& t : dofs.Expansion(i)) rhs[t.eq] += t.coef * v;
        }
        if (!f.anyG) return rhs;
        Eigen::MatrixXd k, kg;
        for (int e = 0; e < static_cast<int>(all.size()); ++e) {
            const auto& ed = elemDofs[e];
            Eigen::VectorXd ge(ed.size());
            bool nz = false;
            for (size_t a = 0; a < ed.size(); ++a) nz |= (ge(a) = f.g[ed[a]]) != 0;
            if (!nz) continue;
            all[e]->Stiffness(model, s.states[e], k);
            if (useKg && all[e]->GeometricStiffness(model, s.results[e], kg)) k += kg;
            Eigen::VectorXd kgv = k * ge;
            for (size_t a = 0; a < ed.size(); ++a)
                for (const DofTerm& t : dofs.Expansion(ed[a])) rhs[t.eq] -= t.coef * kgv(a);
        }
        return rhs;
    }

    // Under P-Delta a member's loads bring other fixed-end forces than without: their change
    // (self-balanced) on the equations. Formed on the loop threads, added in element order.
    void AddGeometricLoads(const LoadSet& ls, const Iterate& s, std::vector<double>& rhs) {
        const long ne = static_cast<long>(all.size());
        std::vector<Eigen::VectorXd> fe(ne);
        std::vector<char> has(ne, 0);
        ParallelFor(ne, loopThreads, [&](long e) {
            if (!ls.perElement[e].empty() && !s.states[e])
                has[e] = all[e]->GeometricLoadVector(model, s.results[e], ls.perElement[e], fe[e]);
        });
        for (long e = 0; e < ne; ++e) {
            if (!has[e]) continue;
            const auto& ed = elemDofs[e];
            for (size_t a = 0; a < ed.size(); ++a)
                for (const DofTerm& t : dofs.Expansion(ed[a])) rhs[t.eq] += t.coef * fe[e](a);
        }
    }

    // Solves the equations and expands them to every DOF.
    void SolveDisplacements(std::vector<double>& rhs, const LoadVectors& f, Iterate& s, const std::string& name)
    {
        const int nFull = dofs.FullCount();
        SolveEquations(rhs, s.states, name);
        s.uPrev.swap(s.u);
        s.u.assign(nFull, 0.0);
        for (int i = 0; i < nFull; ++i) {
            double v = f.g[i];
            for (const DofTerm& t : dofs.Expansion(i)) v += t.coef * rhs[t.eq];
            s.u[i] = v;
        }
    }

    // Moment of the P-Delta forces of one element: they balance the moment of the loads about
    // the displaced structure.
    bool AddPDeltaMoment(int e, const Eigen::VectorXd& ue, const ElementResult& previous,
                         std::array<double, 6>& pdMoment) {
        Eigen::MatrixXd kg;
        if (!all[e]->GeometricStiffness(model, previous, kg)) return false;
        const auto& ed = elemDofs[e];
        Eigen::VectorXd f = kg * ue;
        for (size_t a = 0; a < ed.size(); ++a) {
            int n = ed[a] / 6, d = ed[a] % 6;
            const Vec3& x = model.nodes[n].x;
            if (d >= 3) {
                pdMoment[d] += f(a);
            } else {
                Eigen::Vector3d fv = Eigen::Vector3d::Zero();
                fv(d) = f(a);
                Eigen::Vector3d m = Eigen::Vector3d(x[0], x[1], x[2]).cross(fv);
                for (int c = 0; c < 3; ++c) pdMoment[3 + c] += m(c);
            }
        }
        return true;
    }

    // Element forces from the displacements; returns the states the elements ask for next.
    std::vector<unsigned> RecoverElements(const LoadSet& ls, bool useKg, Iterate& s) {
        const int ne = static_cast<int>(all.size());
        std::vector<unsigned> next(ne, 0);
        s.pdMoment = {};
        auto elementDisplacements = [&](int e, Eigen::VectorXd& ue) {
            const auto& ed = elemDofs[e];
            ue.resize(ed.size());
            for (size_t a = 0; a < ed.size(); ++a) ue(a) = s.u[ed[a]];
        };
        if (useKg) {
            // One thread: the P-Delta moment is summed in element order.
            std::vector<ElementResult> previous = s.results;
            Eigen::VectorXd ue;
            s.geometric = 0;
            s.withoutGeometric.clear();
            for (int e = 0; e < ne; ++e) {
                elementDisplacements(e, ue);
                all[e]->RecoverGeometric(model, s.states[e], ue, ls.perElement[e], previous[e], s.results[e]);
                if (AddPDeltaMoment(e, ue, previous[e], s.pdMoment))
                    ++s.geometric;
                else if (!all[e]->Grounded() && !s.states[e] && !previous[e].state)
                    ++s.withoutGeometric[all[e]->KindName()];
                if (all[e]->Nonlinear()) next[e] = all[e]->NextState(model, ue, ls.perElement[e]);
            }
            return next;
        }
        ParallelFor(ne, loopThreads, [&](long e) {
            Eigen::VectorXd ue;
            elementDisplacements(static_cast<int>(e), ue);
            all[e]->Recover(model, s.states[e], ue, ls.perElement[e], s.results[e]);
            if (all[e]->Nonlinear()) next[e] = all[e]->NextState(model, ue, ls.perElement[e]);
        });
        return next;
    }

    // The largest change of a displacement within the tolerance of the largest displacement.
    bool PDeltaConverged(const Iterate& s) const {
        if (s.it == 1) return false;
        double du = 0, um = 0;
        for (size_t i = 0; i < s.u.size(); ++i) {
            du = std::max(du, std::abs(s.u[i] - s.uPrev[i]));
            um = std::max(um, std::abs(s.u[i]));
        }
        return du <= model.options.pDeltaTolerance / 100 * um;
    }

    // Solves, recovers and repeats until the element states and the P-Delta displacements
    // settle; returns whether they did.
    bool IterateToEquilibrium(const LoadSet& ls, const std::string& name, bool pDelta, bool nonlinear,
                              LoadVectors& f, Iterate& s) {
        const int ne = static_cast<int>(all.size());
        const int maxIt = std::max(1, model.options.maxIterations);
        for (;;) {
            ++s.it;
            const bool useKg = pDelta && s.it > 1;
            FactorForIteration(s, useKg, name);
            auto t0 = Clock::now();
            if (nonlinear) ApplyStateLoads(ls, s, f);
            std::vector<double> rhs = RightHandSide(f, s, useKg);
            if (useKg) AddGeometricLoads(ls, s, rhs);
            SolveDisplacements(rhs, f, s, name);
            if (releaseAfterSolve && !nonlinear && !pDelta) ReleaseFactor();
            std::vector<unsigned> next = RecoverElements(ls, useKg, s);
            owner.stats_.solveSeconds += Since(t0);
            if (!nonlinear && !pDelta) return true;
            const bool statesSame = next == s.states;
            const bool pdConverged = !pDelta || PDeltaConverged(s);
            if (statesSame && pdConverged) return true;
            if (s.it >= maxIt) return false;
            if (!statesSame) {
                next = SettleStates(s, std::move(next), name);
                int changed = 0;
                for (int e = 0; e < ne; ++e) changed += next[e] != s.states[e];
                Progress(name + ": iteration " + std::to_string(s.it) + ", " + std::to_string(changed) +
                         " element(s) change state");
            }
            s.states = next;
        }
    }

    // How hard an element that goes slack pulls against its state: the largest force it gave
    // its nodes along the axes while it was in action.
    double SlackDemand(int e, const Iterate& s) const {
        const std::vector<double>& f = s.results[e].nodalForces;
        double demand = 0;
        for (size_t a = 0; a < f.size() && a < elemDofs[e].size(); ++a)
            if (elemDofs[e][a] % 6 < 3) demand = std::max(demand, std::abs(f[a]));
        return demand;
    }

    // The states of the next iteration. Elements coming back into action always do. When taking
    // every slack element out at once leaves a mechanism, fewer go out at a time, those that
    // pull hardest first; a state reached so is iterated on like any other. Refused when no
    // slack element can go out (those pulling hardest tried alone): the structure then has no
    // state in which the slack elements are out of action and the rest stands.
    std::vector<unsigned> SettleStates(const Iterate& s, std::vector<unsigned> next, const std::string& name) {
        std::vector<int> leaving;
        for (int e = 0; e < static_cast<int>(next.size()); ++e)
            if (next[e] & ~s.states[e]) leaving.push_back(e);
        if (leaving.empty()) return next;
        std::optional<Error> whole;
        auto stands = [&](const std::vector<unsigned>& trial) {
            try {
                AssembleAndFactor(trial, nullptr);
                return true;
            } catch (const Error& e) {
                if (!whole) whole.emplace(e.what(), e.NodeId(), e.Dof());
                return false;
            }
        };
        if (stands(next)) return next;
        std::vector<double> demand(leaving.size());
        for (size_t i = 0; i < leaving.size(); ++i) demand[i] = SlackDemand(leaving[i], s);
        std::vector<size_t> order(leaving.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return demand[a] > demand[b]; });
        // next with only the listed slack elements taken out (those held back keep what returns).
        auto only = [&](const std::vector<size_t>& out) {
            std::vector<unsigned> trial = next;
            for (int e : leaving) trial[e] = next[e] & s.states[e];
            for (size_t i : out) trial[leaving[i]] = next[leaving[i]];
            return trial;
        };
        for (size_t k = order.size() / 2; k >= 1; k /= 2) {
            std::vector<unsigned> trial = only(std::vector<size_t>(order.begin(), order.begin() + k));
            if (stands(trial)) return trial;
        }
        // Then the next few alone: each try is a factorisation, and a refusal should not cost
        // one per slack element of a large model.
        constexpr size_t kAloneTries = 8;
        for (size_t i = 1; i < std::min(order.size(), kAloneTries); ++i) {
            std::vector<unsigned> trial = only({order[i]});
            if (stands(trial)) return trial;
        }
        throw SlackMechanism(std::string(whole->what())
                                 + " once the tension/compression-only elements that went slack are out",
                             name, whole->NodeId(), whole->Dof());
    }

    // Nodal forces of the elements less the nodal loads: reactions where the structure is
    // held.
    std::vector<double> ResidualForces(const LoadVectors& f, const Iterate& s) const {
        const int nFull = dofs.FullCount();
        std::vector<double> r(nFull, 0.0);
        for (int i = 0; i < nFull; ++i) r[i] = -f.nodal[i];
        for (size_t e = 0; e < all.size(); ++e) {
            if (all[e]->Grounded()) continue;
            const auto& ed = elemDofs[e];
            const auto& nf = s.results[e].nodalForces;
            for (size_t a = 0; a < ed.size() && a < nf.size(); ++a) r[ed[a]] += nf[a];
        }
        return r;
    }

    // Forces of the grounded elements (springs) on the nodes, 6 per node.
    std::vector<double> SpringForces(const Iterate& s) const {
        std::vector<double> g(dofs.FullCount(), 0.0);
        for (size_t e = 0; e < all.size(); ++e) {
            if (!all[e]->Grounded()) continue;
            const auto& ed = elemDofs[e];
            const auto& nf = s.results[e].nodalForces;
            for (size_t a = 0; a < ed.size() && a < nf.size(); ++a) g[ed[a]] -= nf[a];
        }
        return g;
    }

    // The forces the supports exert, 6 per node in global axes. A fixed component's reaction is
    // the work of the residual forces beyond the springs over the motion the structure makes
    // when that component moves: its own DOF's and that of every DOF a diaphragm or constraint
    // ties to it, so that what a tie brings to a held DOF is the support's. Along an inclined
    // support's axis. A component the model suppresses keeps the node's residual there.
    std::vector<double> SupportForces(const std::vector<double>& r, const std::vector<double>& springs) const {
        std::vector<double> slotForce(6 * model.supports.size(), 0.0);
        for (const DofMap::SlotTerm& t : dofs.SlotTerms())
            if (t.slot >= 0 && t.slot < static_cast<int>(slotForce.size()))
                slotForce[t.slot] += t.coef * (r[t.dof] - springs[t.dof]);
        std::vector<double> out(dofs.FullCount(), 0.0);
        for (size_t si = 0; si < model.supports.size(); ++si) {
            const Support& sp = model.supports[si];
            double* f = &out[6 * sp.node];
            for (int c = 0; c < 6; ++c) {
                if (!sp.fixed[c]) continue;
                const double v = slotForce[6 * si + c];
                if (!sp.inclined) {
                    f[c] += v;
                    continue;
                }
                const Vec3& ax = sp.axes[c % 3];
                const double len = std::sqrt(ax[0] * ax[0] + ax[1] * ax[1] + ax[2] * ax[2]);
                if (len > 0)
                    for (int k = 0; k < 3; ++k) f[(c < 3 ? 0 : 3) + k] += v * ax[k] / len;
            }
            for (int d = 0; d < 6; ++d)
                if (model.suppressedDofs[d] && sp.fixed[d] && !sp.inclined) f[d] = r[6 * sp.node + d] - springs[6 * sp.node + d];
        }
        return out;
    }

    // Splits the residual forces into reactions and constraint forces and checks that the
    // reactions balance the loads; logs the sums. A reaction exists only on a held DOF: at a
    // supported node the residual of its free DOFs (beyond its springs) is a constraint force.
    // Each multi-DOF constraint's own multiplier, as a support's reaction is found.
    void ReactionsAndEquilibrium(const std::string& name, bool pDelta, const LoadVectors& f, const Iterate& s,
                                 LoadSetResult& out) {
        const int nFull = dofs.FullCount();
        const std::vector<double> r = ResidualForces(f, s);
        const std::vector<double> springs = SpringForces(s);
        const int nn = static_cast<int>(model.nodes.size());
        std::vector<char> supported(nn, 0), constrained(nn, 0);
        for (const Support& sp : model.supports) supported[sp.node] = 1;
        for (const Element* e : all)
            if (e->Grounded())
                for (int n : e->Nodes()) supported[n] = 1;
        for (const Diaphragm& dg : model.diaphragms) {
            for (int n : dg.nodes) constrained[n] = 1;
            if (dg.master >= 0) constrained[dg.master] = 1;
        }
        for (const Constraint& c : model.constraints)
            for (const ConstraintTerm& t : c.terms) constrained[t.node] = 1;
        out.reactions.assign(nFull, 0.0);
        out.constraintForces.assign(nFull, 0.0);
        std::array<double, 6> sumR{}, sumF{}, absR{}, absF{}, sumC{}, absC{};
        auto addMoment = [&](int n, const double* fv, std::array<double, 6>& sum,
                             std::array<double, 6>& absSum) {
            const Vec3& x = model.nodes[n].x;
            double m[3] = {x[1] * fv[2] - x[2] * fv[1], x[2] * fv[0] - x[0] * fv[2],
                           x[0] * fv[1] - x[1] * fv[0]};
            for (int c = 0; c < 3; ++c) {
                sum[c] += fv[c];
                absSum[c] += std::abs(fv[c]);
                sum[3 + c] += m[c] + fv[3 + c];
                absSum[3 + c] += std::abs(m[c]) + std::abs(fv[3 + c]);
            }
        };
        const std::vector<double> support = SupportForces(r, springs);
        out.constraintMultipliers.assign(model.constraints.size(), 0.0);
        for (const DofMap::SlotTerm& t : dofs.ConstraintTerms())
            out.constraintMultipliers[t.slot] += t.coef * (r[t.dof] - springs[t.dof]);
        for (int n = 0; n < nn; ++n) {
            double fa[6];
            bool any = false;
            for (int d = 0; d < 6; ++d) {
                fa[d] = f.nodal[6 * n + d] + f.equiv[6 * n + d];
                any |= fa[d] != 0;
            }
            if (any) addMoment(n, fa, sumF, absF);
            if (supported[n]) {
                for (int d = 0; d < 6; ++d) {
                    out.reactions[6 * n + d] = springs[6 * n + d] + support[6 * n + d];
                    // Unconstrained, a free DOF's residual is round-off.
                    if (constrained[n] && !model.suppressedDofs[d])
                        out.constraintForces[6 * n + d] = r[6 * n + d] - out.reactions[6 * n + d];
                }
            } else if (constrained[n]) {
                for (int d = 0; d < 6; ++d) out.constraintForces[6 * n + d] = r[6 * n + d];
            }
            // The sums are the table's; suppressed DOFs hold the structure too.
            double rs[6];
            for (int d = 0; d < 6; ++d)
                rs[d] = dofs.KindOf(6 * n + d) == DofMap::Suppressed ? r[6 * n + d] : out.reactions[6 * n + d];
            addMoment(n, rs, sumR, absR);
            addMoment(n, &out.constraintForces[6 * n], sumC, absC);
        }
        // A tie's forces balance among themselves but for the couple of a constraint between
        // DOFs along parallel lines (equal UZ at two nodes apart), which holds the structure too.
        std::array<double, 6> held = sumR;
        for (int c = 0; c < 6; ++c) held[c] += sumC[c];
        for (int c = 3; c < 6; ++c) held[c] -= s.pdMoment[c];
        double err = 0;
        for (int c = 0; c < 6; ++c) {
            int base = c < 3 ? 0 : 3;
            double scale = 0;
            for (int k = base; k < base + 3; ++k) scale = std::max({scale, absF[k], absR[k]});
            if (scale > 0) err = std::max(err, std::abs(sumF[c] + held[c]) / scale);
        }
        out.appliedSum = sumF;
        out.reactionSum = sumR;
        out.equilibriumError = err;
        Log("Equilibrium of " + name + ": loads " + SumText(sumF) + ", reactions " + SumText(sumR)
            + (pDelta ? ", P-Delta moment (" + Moments(s.pdMoment) + ")" : std::string()) + ", relative error "
            + Num(err));
    }

    // A combination of a linear model without P-Delta is the sum of its cases' results times
    // their factors: no solve and no recovery.
    bool Superposable(const Combination& comb, const std::vector<LoadSetResult>& cases) const {
        if (comb.pDelta || comb.terms.empty() || AnyNonlinear()) return false;
        for (const CombinationTerm& t : comb.terms)
            if (t.loadCase < 0 || t.loadCase >= static_cast<int>(cases.size()) || !cases[t.loadCase].unsolved.empty())
                return false;
        return true;
    }

    // Falls back to solving when the cases' results do not line up (they always should).
    LoadSetResult SumCases(const LoadSet& ls, const std::string& name, const Combination& comb,
                           const std::vector<LoadSetResult>& cases) {
        auto t0 = Clock::now();
        const int ne = static_cast<int>(all.size());
        const LoadSetResult& first = cases[comb.terms[0].loadCase];
        Iterate s;
        s.states.assign(ne, 0);
        s.u.assign(dofs.FullCount(), 0.0);
        // Element e of a case's result, in the solver's order of all elements (null past the end).
        auto resultOf = [&](const LoadSetResult& c, int e) -> const ElementResult* {
            for (const auto* part : {&c.members, &c.springs, &c.elements}) {
                if (e < static_cast<int>(part->size())) return &(*part)[e];
                e -= static_cast<int>(part->size());
            }
            return nullptr;
        };
        auto count = [](const LoadSetResult& c) {
            return static_cast<int>(c.members.size() + c.springs.size() + c.elements.size());
        };
        bool ok = count(first) == ne;
        for (const CombinationTerm& t : comb.terms) ok = ok && count(cases[t.loadCase]) == ne;
        if (ok) {
            s.results.resize(ne);
            std::vector<char> fits(ne, 1);
            ParallelFor(ne, loopThreads, [&](long e) {
                const int k = static_cast<int>(e);
                s.results[e] = ZeroLike(*resultOf(first, k));
                for (const CombinationTerm& t : comb.terms)
                    fits[e] = fits[e] && AddScaled(s.results[e], *resultOf(cases[t.loadCase], k), t.factor);
            });
            ok = std::all_of(fits.begin(), fits.end(), [](char f) { return f != 0; });
            for (const CombinationTerm& t : comb.terms) ok = ok && AddScaled(s.u, cases[t.loadCase].displacements, t.factor);
        }
        if (!ok) return Solve(ls, name, false);
        const LoadVectors f = FormLoads(ls, name);
        LoadSetResult out;
        out.name = name;
        out.iterations = 1;
        ReactionsAndEquilibrium(name, false, f, s, out);
        out.displacements = std::move(s.u);
        auto at = [&](int k) { return std::make_move_iterator(s.results.begin() + k); };
        out.members.assign(at(memberBase), at(springBase));
        out.springs.assign(at(springBase), at(otherBase));
        out.elements.assign(at(otherBase), at(ne));
        owner.stats_.solveSeconds += Since(t0);
        return out;
    }

    // A load case that is a mechanism on its own once its slack elements are out holds no
    // results: its combinations, solved with their loads together, may stand all the same.
    LoadSetResult SolveCase(const LoadSet& ls, const LoadCase& lc)
    {
        const std::string name = "load case " + lc.name;
        try {
            return Solve(ls, name, false);
        } catch (const SlackMechanism& e) {
            std::string reason = e.Reason();
            if (reason.rfind("The ", 0) == 0)
                reason[0] = 't';
            const std::string line = "Load case " + lc.name + " is not solved on its own: " + reason
                                     + ". The load combinations with it are solved with their loads together.";
            Log(line);
            Progress("Warning: " + line);
            LoadSetResult out;
            out.name = name;
            out.unsolved = reason;
            out.iterations = 0;
            return out;
        }
    }

    // Elements whose forces the P-Delta iteration could not take, in the log and the Solver
    // window: a P-Delta result is never shown as complete without them. Returns whether any
    // element took part.
    bool SayWhatPDeltaLeftOut(const std::string& name, const Iterate& s) {
        std::string kinds;
        int count = 0;
        for (const auto& [kind, n] : s.withoutGeometric) {
            kinds += (kinds.empty() ? "" : ", ") + std::to_string(n) + " " + kind + (n > 1 ? "s" : "");
            count += n;
        }
        std::string line;
        if (s.geometric == 0)
            line = "P-Delta is not taken for " + name + ": no element of the model has a geometric stiffness"
                   + (kinds.empty() ? std::string() : " (" + kinds + ")") + "; it is analysed linearly.";
        else if (count > 0)
            line = "P-Delta for " + name + " leaves out " + kinds + " without a geometric stiffness.";
        if (!line.empty()) {
            Log(line);
            Progress("Warning: " + line);
        }
        return s.geometric > 0;
    }

    LoadSetResult Solve(const LoadSet& ls, const std::string& name, bool pDelta) {
        const int nFull = dofs.FullCount();
        const int ne = static_cast<int>(all.size());
        const bool nonlinear = AnyNonlinear() && !ls.lc->linear;
        LoadVectors f = FormLoads(ls, name);
        Iterate s;
        s.states.assign(ne, 0);
        s.results.resize(ne);
        s.u.assign(nFull, 0.0);
        const bool converged = IterateToEquilibrium(ls, name, pDelta, nonlinear, f, s);
        if (!converged) {
            std::string what = pDelta ? "P-Delta" : "Tension/compression-only";
            throw Error(what + " iteration did not converge in " +
                        std::to_string(std::max(1, model.options.maxIterations)) + " iterations for " + name);
        }
        const bool pDeltaTaken = pDelta && SayWhatPDeltaLeftOut(name, s);
        if (nonlinear || pDeltaTaken) Log(name + ": converged in " + std::to_string(s.it) + " iteration(s)");

        LoadSetResult out;
        out.name = name;
        out.iterations = s.it;
        ReactionsAndEquilibrium(name, pDeltaTaken, f, s, out);
        if (iterative && !(out.equilibriumError <= kIterativeEquilibrium)) {
            // The direct path is judged by its factorisation; an iteration by its answer.
            Log("The iterative solver's answer for " + name + " is not in equilibrium (relative error "
                + Num(out.equilibriumError) + "): the direct solver takes over");
            HandToDirectSolver(s.states);
            return Solve(ls, name, pDelta);
        }
        out.displacements = std::move(s.u);
        auto at = [&](int k) { return std::make_move_iterator(s.results.begin() + k); };
        out.members.assign(at(memberBase), at(springBase));
        out.springs.assign(at(springBase), at(otherBase));
        out.elements.assign(at(otherBase), at(ne));
        return out;
    }
};

double IterativeFillBound(const IterativeSolverCase& model)
{
    return model.equations >= kIterativeLargeEquations && model.slenderness <= kIterativeLargeSlenderness
               ? kIterativeLargeFill
               : kIterativeFill;
}

bool IterativeSolverSuits(const IterativeSolverCase& model)
{
    return model.equations >= kIterativeEquations && model.elements > 0 && model.bricks == model.elements
           && model.worstAspect <= kIterativeAspect && model.largestPoisson <= kIterativePoisson
           && static_cast<double>(model.factorEntries)
                  >= IterativeFillBound(model) * static_cast<double>(model.matrixEntries)
           && model.matrixEntries > 0;
}

double Slenderness(const std::vector<Vec3>& points)
{
    if (points.size() < 2)
        return 1;
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const Vec3& p : points)
        mean += Eigen::Vector3d(p[0], p[1], p[2]);
    mean /= static_cast<double>(points.size());
    Eigen::Matrix3d covariance = Eigen::Matrix3d::Zero();
    for (const Vec3& p : points) {
        const Eigen::Vector3d d = Eigen::Vector3d(p[0], p[1], p[2]) - mean;
        covariance += d * d.transpose();
    }
    const Eigen::Vector3d spread = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(covariance).eigenvalues();
    if (!(spread[2] > 0))
        return 1;
    return spread[1] > 1e-12 * spread[2] ? std::sqrt(spread[2] / spread[1]) : HUGE_VAL;
}

StaticSolver::StaticSolver(const Model& model) : model_(model) {}
StaticSolver::~StaticSolver() = default;

StaticResults StaticSolver::Run() {
    stats_ = {};
    Impl impl(model_, *this);
    impl.Progress("Checking the model");
    impl.Setup();
    impl.loopThreads = ElementLoopThreads(static_cast<long>(impl.all.size()), model_.options.solverThreads);
    impl.Log("Nodes: " + std::to_string(model_.nodes.size()) + ", members: " +
             std::to_string(model_.members.size()) + ", other elements: " +
             std::to_string(model_.elements.size()));
    impl.iterative = impl.ChooseIterative();
    impl.Progress(impl.iterative ? "Assembling the stiffness matrix"
                                 : "Assembling and factorising the stiffness matrix");
    impl.AssembleAndFactor(std::vector<unsigned>(impl.all.size(), 0), nullptr);
    impl.LogSolver();

    StaticResults res;
    for (size_t c = 0; c < model_.loadCases.size(); ++c) {
        if (c % IterativeSolver::kTogether == 0)
            impl.SolveLoadCasesTogether(c);
        const LoadCase& lc = model_.loadCases[c];
        impl.Progress("Load case " + lc.name);
        LoadSet ls;
        ls.lc = &lc;
        impl.GroupLoads(ls);
        // The factor is the largest block of memory: the results of the last case need it no more.
        impl.releaseAfterSolve = c + 1 == model_.loadCases.size() && !impl.AnyCombinationSolved();
        res.cases.push_back(impl.SolveCase(ls, lc));
        impl.releaseAfterSolve = false;
    }
    for (const Combination& comb : model_.combinations) {
        impl.Progress("Load combination " + comb.name);
        LoadSet ls;
        MergeCombinationLoads(model_, comb, ls.merged);
        ls.lc = &ls.merged;
        impl.GroupLoads(ls);
        const std::string name = "load combination " + comb.name;
        if (impl.Superposable(comb, res.cases))
            res.combinations.push_back(impl.SumCases(ls, name, comb, res.cases));
        else
            res.combinations.push_back(impl.Solve(ls, name, comb.pDelta));
    }
    impl.Log("Assembly " + Num(stats_.assemblySeconds) + " s, factorisation " +
             Num(stats_.factorSeconds) + " s (" + std::to_string(stats_.factorizations) +
             "), solution and recovery " + Num(stats_.solveSeconds) + " s");
    return res;
}

}  // namespace fe
