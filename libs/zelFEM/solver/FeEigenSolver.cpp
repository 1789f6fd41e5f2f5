#include "libs/zelFEM/solver/FeEigenSolver.h"
#include "libs/zelFEM/solver/FeFormat.h"

#include <Eigen/Dense>
#include <Eigen/Sparse>
#include <Spectra/SymEigsSolver.h>
#include <cholmod.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numbers>
#include <optional>
#include <ostream>

#include "libs/zelFEM/solver/FeCholmodMemory.h"
#include "libs/zelFEM/solver/FeDofMap.h"
#include "libs/zelFEM/solver/FeElement.h"
#include "libs/zelFEM/solver/FeError.h"
#include "libs/zelFEM/solver/FeFrameMember.h"
#include "libs/zelFEM/solver/FeNodalSpring.h"
#include "libs/zelFEM/solver/FeSturmCount.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelFEM/solver/brick_fe_element.h"
#include "libs/zelFEM/solver/shell_fe_element.h"

namespace fe {
namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t)
{
    return std::chrono::duration<double>(Clock::now() - t).count();
}

using SparseUpper = Eigen::SparseMatrix<double, Eigen::ColMajor, long>;

std::string Fmt(const char* format, double a, double b = 0, double c = 0)
{
    return FeFormat(format, a, b, c);
}

bool SelfWeightExcluded(const Model& model, const Element* e)
{
    if (auto* m = dynamic_cast<const FrameMember*>(e))
        return model.members[m->MemberIndex()].selfWeightExcluded;
    if (auto* s = dynamic_cast<const ShellElement*>(e))
        return s->Data().selfWeightExcluded;
    if (auto* b = dynamic_cast<const BrickElement*>(e))
        return b->Data().selfWeightExcluded;
    return false;
}

// L L' = P (K - sigma M) P' by CHOLMOD (supernodal); the operator of the standard problem
// C y = mu y with C = L^-1 P M P' L^-T, whose largest mu are the lowest lambda = sigma + 1/mu.
class ShiftInvert {
public:
    using Scalar = double;

    ShiftInvert(const SparseUpper& A, const SparseUpper& M) : M_(M), n_(A.rows())
    {
        UsePrefaultingCholmodAllocator();
        cholmod_l_start(&c_);
        c_.supernodal = CHOLMOD_SUPERNODAL;
        c_.final_ll = 1;  // L L', so that L and L' can be applied apart
        c_.print = 0;
        c_.error_handler = nullptr;
        view_.nrow = view_.ncol = static_cast<size_t>(n_);
        view_.nzmax = static_cast<size_t>(A.nonZeros());
        view_.p = const_cast<long*>(A.outerIndexPtr());
        view_.i = const_cast<long*>(A.innerIndexPtr());
        view_.nz = nullptr;
        view_.x = const_cast<double*>(A.valuePtr());
        view_.z = nullptr;
        view_.stype = 1;
        view_.itype = CHOLMOD_LONG;
        view_.xtype = CHOLMOD_REAL;
        view_.dtype = CHOLMOD_DOUBLE;
        view_.sorted = 1;
        view_.packed = 1;
    }
    ~ShiftInvert()
    {
        if (L_)
            cholmod_l_free_factor(&L_, &c_);
        cholmod_l_finish(&c_);
    }
    ShiftInvert(const ShiftInvert&) = delete;
    ShiftInvert& operator=(const ShiftInvert&) = delete;

    // -1, or the equation whose pivot vanished (below tolerance times its diagonal).
    long Factorize(const SparseUpper& A, double pivotTolerance)
    {
        ApplySolverThreads(n_, 0);
        L_ = cholmod_l_analyze(&view_, &c_);
        if (!L_)
            throw Error("Not enough memory to order the stiffness matrix");
        cholmod_l_factorize(&view_, L_, &c_);
        if (c_.status == CHOLMOD_OUT_OF_MEMORY)
            throw Error("Not enough memory to factorise the stiffness matrix");
        const long* perm = static_cast<const long*>(L_->Perm);
        if (c_.status == CHOLMOD_NOT_POSDEF) {
            long k = static_cast<long>(L_->minor);
            return k < n_ ? perm[k] : 0;
        }
        if (!L_->is_super)
            return -1;
        const long* super = static_cast<const long*>(L_->super);
        const long* pi = static_cast<const long*>(L_->pi);
        const long* px = static_cast<const long*>(L_->px);
        const double* x = static_cast<const double*>(L_->x);
        long worst = -1;
        double worstRatio = pivotTolerance;
        for (size_t s = 0; s < L_->nsuper; ++s) {
            const long k1 = super[s], k2 = super[s + 1], nsrow = pi[s + 1] - pi[s];
            for (long j = 0; j < k2 - k1; ++j) {
                const double l = x[px[s] + j * nsrow + j];
                const long orig = perm[k1 + j];
                const double d = A.coeff(orig, orig);
                const double ratio = d > 0 ? l * l / d : 0;
                if (!(ratio >= worstRatio)) {
                    worstRatio = ratio;
                    worst = orig;
                }
            }
        }
        return worst;
    }

    std::size_t FactorEntries() const { return L_ ? (L_->is_super ? L_->xsize : L_->nzmax) : 0; }
    // The fill-reducing order of the factor, for a second factorisation of the same pattern.
    const long* Order() const { return L_ ? static_cast<const long*>(L_->Perm) : nullptr; }
    long rows() const { return n_; }
    long cols() const { return n_; }

    void perform_op(const double* in, double* out) const
    {
        ++operations_;
        Apply(CHOLMOD_Lt, in, work_);
        Apply(CHOLMOD_Pt, work_.data(), work_);
        Eigen::Map<const Eigen::VectorXd> t(work_.data(), n_);
        Eigen::VectorXd mt = M_.selfadjointView<Eigen::Upper>() * t;
        Apply(CHOLMOD_P, mt.data(), work_);
        std::vector<double> y;
        Apply(CHOLMOD_L, work_.data(), y);
        std::memcpy(out, y.data(), sizeof(double) * n_);
    }

    // phi = P' L^-T y
    Eigen::VectorXd Recover(const double* y) const
    {
        std::vector<double> t;
        Apply(CHOLMOD_Lt, y, t);
        Apply(CHOLMOD_Pt, t.data(), t);
        return Eigen::Map<Eigen::VectorXd>(t.data(), n_);
    }

    long Operations() const { return operations_; }

private:
    void Apply(int system, const double* in, std::vector<double>& out) const
    {
        cholmod_dense B;
        B.nrow = static_cast<size_t>(n_);
        B.ncol = 1;
        B.nzmax = static_cast<size_t>(n_);
        B.d = static_cast<size_t>(n_);
        B.x = const_cast<double*>(in);
        B.z = nullptr;
        B.xtype = CHOLMOD_REAL;
        B.dtype = CHOLMOD_DOUBLE;
        cholmod_dense* X = cholmod_l_solve(system, L_, &B, &c_);
        if (!X)
            throw Error("Not enough memory for the frequency analysis");
        out.assign(static_cast<const double*>(X->x), static_cast<const double*>(X->x) + n_);
        cholmod_l_free_dense(&X, &c_);
    }

    const SparseUpper& M_;
    long n_;
    mutable cholmod_common c_;
    cholmod_sparse view_ {};
    cholmod_factor* L_ = nullptr;
    mutable std::vector<double> work_;
    mutable long operations_ = 0;
};

// K - sigma M and its factor, kept together: the factor reads the matrix in place.
struct Shifted {
    double sigma;
    SparseUpper A;
    ShiftInvert op;
    long bad = -1;  // the equation whose pivot vanished, or -1

    Shifted(const SparseUpper& K, const SparseUpper& M, double shift)
        : sigma(shift), A(Difference(K, M, shift)), op(A, M)
    { }
    static std::unique_ptr<Shifted> Factorise(const SparseUpper& K, const SparseUpper& M, double shift,
                                              double pivotTolerance)
    {
        auto out = std::make_unique<Shifted>(K, M, shift);
        out->bad = out->op.Factorize(out->A, pivotTolerance);
        return out;
    }
    // Rigid-body modes come out within a tolerance times |sigma| of zero; elastic modes lie far
    // above this once sigma is a small part of the lowest of them.
    static double ZeroLevel(double sigma) { return 1e-3 * std::abs(sigma); }

private:
    static SparseUpper Difference(const SparseUpper& K, const SparseUpper& M, double shift)
    {
        SparseUpper a = K - shift * M;
        a.makeCompressed();
        return a;
    }
};

// The largest translation (else rotation) becomes +1, so that participation factors read as
// they do for the stored shapes.
void NormaliseShape(std::vector<double>& u)
{
    auto peak = [&](int first) {
        double v = 0;
        for (size_t i = 0; i < u.size(); i += 6)
            for (int d = first; d < first + 3; ++d)
                if (std::abs(u[i + d]) > std::abs(v))
                    v = u[i + d];
        return v;
    };
    double p = peak(0);
    if (p == 0)
        p = peak(3);
    if (p != 0)
        for (double& v : u)
            v /= p;
}

// The shift-inverted operator with the modes already found taken out: (I - Y Y') C (I - Y Y'),
// Y orthonormal eigenvectors of C, whose eigenvalues become zero while the rest stay.
class Deflated {
public:
    using Scalar = double;

    Deflated(const ShiftInvert& op, const Eigen::MatrixXd& found) : op_(op), Y_(found) { }
    long rows() const { return op_.rows(); }
    long cols() const { return op_.cols(); }

    void perform_op(const double* in, double* out) const
    {
        Eigen::Map<const Eigen::VectorXd> x(in, rows());
        Eigen::VectorXd p = x - Y_ * (Y_.transpose() * x);
        op_.perform_op(p.data(), out);
        Eigen::Map<Eigen::VectorXd> y(out, rows());
        y -= Y_ * (Y_.transpose() * y);
    }

private:
    const ShiftInvert& op_;
    const Eigen::MatrixXd& Y_;
};

// The largest eigenvalues mu of the operator (descending) and their vectors.
struct Eigenpairs {
    Eigen::VectorXd mu;
    Eigen::MatrixXd Y;
};

// All of the operator, column by column: for problems small enough to solve densely.
template <class Op>
Eigenpairs DenseLargest(const Op& op, long n, int nev)
{
    Eigen::MatrixXd C(n, n);
    Eigen::VectorXd e = Eigen::VectorXd::Zero(n);
    for (long j = 0; j < n; ++j) {
        e(j) = 1;
        op.perform_op(e.data(), C.col(j).data());
        e(j) = 0;
    }
    C = 0.5 * (C + C.transpose()).eval();
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> es(C);
    nev = static_cast<int>(std::min<long>(nev, n));
    Eigenpairs out;
    out.mu.resize(nev);
    out.Y.resize(n, nev);
    for (int i = 0; i < nev; ++i) {  // ascending mu: take from the end
        out.mu(i) = es.eigenvalues()(n - 1 - i);
        out.Y.col(i) = es.eigenvectors().col(n - 1 - i);
    }
    return out;
}

// A start vector of its own for each search, the same on every run.
Eigen::VectorXd StartVector(long n, unsigned seed)
{
    Eigen::VectorXd v(n);
    std::uint64_t x = 0x9E3779B97F4A7C15ull * (seed + 1);
    for (long i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        v(i) = static_cast<double>(x >> 11) / 9007199254740992.0 - 0.5;
    }
    return v;
}

// The lowest eigenvalue of the pairs above the round-off of the rigid-body modes, or 0. Theirs
// is some 1e-10 of the shift of the search (the error the tolerance leaves in 1/mu) and no less
// than the stiffness's own round-off, floor.
double LowestElastic(const Eigenpairs& found, double sigma, double floor)
{
    const double roundOff = std::max(1e-8 * std::abs(sigma), floor);
    double lowest = 0;
    for (Eigen::Index i = 0; i < found.mu.size(); ++i) {
        const double lambda = sigma + 1 / found.mu(i);
        if (found.mu(i) > 0 && lambda > roundOff && (lowest == 0 || lambda < lowest))
            lowest = lambda;
    }
    return lowest;
}

}  // namespace

struct EigenSolver::Impl {
    const Model& model;
    EigenSolver& owner;
    std::vector<FrameMember> members;
    std::vector<NodalSpringElement> springs;
    std::vector<const Element*> all;
    std::vector<std::vector<int>> elemDofs;
    std::vector<double> massFull;  // lumped mass per full DOF
    DofMap dofs;
    SparseUpper K, M;

    Impl(const Model& m, EigenSolver& o) : model(m), owner(o) { }

    void Log(const std::string& line)
    {
        if (owner.log_)
            *owner.log_ << line << '\n';
    }
    void Progress(int percent, const std::string& line)
    {
        if (owner.progress_)
            owner.progress_(percent, line);
    }

    [[noreturn]] void Unstable(int fullDof) const
    {
        const int id = model.nodes[fullDof / 6].id;
        throw Error("The structure is unstable at node " + std::to_string(id) + ", DOF " + DofName(fullDof % 6), id,
                    fullDof % 6);
    }

    void Setup()
    {
        const int nn = static_cast<int>(model.nodes.size());
        if (nn == 0)
            throw Error("The model has no nodes");
        members.reserve(model.members.size());
        for (size_t i = 0; i < model.members.size(); ++i) {
            const Member& m = model.members[i];
            if (m.node1 < 0 || m.node1 >= nn || m.node2 < 0 || m.node2 >= nn)
                throw Error("Member " + std::to_string(m.id) + " refers to a node that does not exist");
            members.emplace_back(static_cast<int>(i), model);
        }
        for (size_t i = 0; i < model.springs.size(); ++i) {
            if (model.springs[i].node < 0 || model.springs[i].node >= nn)
                throw Error("A spring refers to a node that does not exist");
            springs.emplace_back(static_cast<int>(i), model);
        }
        for (auto& m : members)
            all.push_back(&m);
        for (auto& s : springs)
            all.push_back(&s);
        for (auto& e : model.elements)
            all.push_back(e.get());
        for (const Element* e : all)
            e->Check(model);
        elemDofs.resize(all.size());
        for (size_t e = 0; e < all.size(); ++e) {
            const unsigned mask = all[e]->DofMask();
            for (int n : all[e]->Nodes())
                for (int d = 0; d < 6; ++d)
                    if (mask & (1u << d))
                        elemDofs[e].push_back(6 * n + d);
        }
        dofs.Build(model, all);
        for (const std::string& n : dofs.Notes())
            Log(n);
    }

    void LumpMasses()
    {
        massFull.assign(6 * model.nodes.size(), 0.0);
        for (size_t i = 0; i < owner.nodalMass_.size() && i < massFull.size(); ++i)
            massFull[i] += owner.nodalMass_[i];
        Eigen::MatrixXd m;
        for (size_t e = 0; e < all.size(); ++e) {
            if (all[e]->Grounded() || SelfWeightExcluded(model, all[e]))
                continue;
            all[e]->Mass(model, m);
            for (size_t a = 0; a < elemDofs[e].size(); ++a)
                massFull[elemDofs[e][a]] += m(a, a);
        }
    }

    // Upper triangles of the reduced K and M (M = T' diag(massFull) T).
    void Assemble()
    {
        const long neq = dofs.EquationCount();
        std::vector<Eigen::Triplet<double, long>> t;
        size_t estimate = static_cast<size_t>(neq);
        for (const auto& ed : elemDofs)
            estimate += ed.size() * (ed.size() + 1) / 2;
        t.reserve(estimate);
        Eigen::MatrixXd k;
        for (size_t e = 0; e < all.size(); ++e) {
            all[e]->Stiffness(model, 0, k);
            const auto& ed = elemDofs[e];
            const int nd = static_cast<int>(ed.size());
            for (int a = 0; a < nd; ++a) {
                auto ea = dofs.Expansion(ed[a]);
                if (ea.empty())
                    continue;
                for (int b = 0; b < nd; ++b) {
                    const double kab = k(a, b);
                    if (kab == 0)
                        continue;
                    for (const DofTerm& ta : ea)
                        for (const DofTerm& tb : dofs.Expansion(ed[b]))
                            if (ta.eq <= tb.eq)
                                t.emplace_back(ta.eq, tb.eq, ta.coef * tb.coef * kab);
                }
            }
        }
        for (long q = 0; q < neq; ++q)
            t.emplace_back(q, q, 0.0);  // every diagonal present
        K.resize(neq, neq);
        K.setFromTriplets(t.begin(), t.end());
        t.clear();
        for (size_t i = 0; i < massFull.size(); ++i) {
            if (massFull[i] == 0)
                continue;
            auto ex = dofs.Expansion(static_cast<int>(i));
            for (const DofTerm& ta : ex)
                for (const DofTerm& tb : ex)
                    if (ta.eq <= tb.eq)
                        t.emplace_back(ta.eq, tb.eq, ta.coef * tb.coef * massFull[i]);
        }
        M.resize(neq, neq);
        M.setFromTriplets(t.begin(), t.end());
    }

    // DOFs with neither stiffness nor mass are held at zero, as the static run holds those
    // without stiffness.
    void DropEmptyEquations()
    {
        const long neq = dofs.EquationCount();
        std::vector<char> drop(neq, 0);
        int count = 0;
        std::string first;
        for (long q = 0; q < neq; ++q)
            if (K.coeff(q, q) == 0 && M.coeff(q, q) == 0) {
                drop[q] = 1;
                if (!count++) {
                    const int fd = dofs.EquationDof(static_cast<int>(q));
                    first = "node " + std::to_string(model.nodes[fd / 6].id) + " DOF " + DofName(fd % 6);
                }
            }
        if (!count)
            return;
        Log(std::to_string(count) + " DOF(s) without stiffness or mass held fixed (first: " + first + ")");
        dofs.DropEquations(drop);
        Assemble();
    }

    // The k largest mu of the operator: densely on small problems, else by Lanczos. A search
    // that may be repeated at a better shift keeps the pairs that converged; else too few of
    // them is an error.
    Eigenpairs Search(Shifted& at, int k, int ncv, bool dense, const EigenOptions& options, EigenStatistics& stats,
                      bool partialAllowed, bool& complete)
    {
        complete = true;
        if (dense)
            return DenseLargest(at.op, K.rows(), k);
        Spectra::SymEigsSolver<ShiftInvert> eigs(at.op, k, ncv);
        eigs.init();
        const int maxRestarts = options.maxRestarts > 0 ? options.maxRestarts : 1000;
        const long converged = eigs.compute(Spectra::SortRule::LargestAlge, maxRestarts, options.tolerance,
                                            Spectra::SortRule::LargestAlge);
        stats.restarts += static_cast<int>(eigs.num_iterations());
        if (eigs.info() != Spectra::CompInfo::Successful || converged < k) {
            complete = false;
            if (!partialAllowed)
                throw Error(NotConvergedMessage(converged, k, maxRestarts));
        }
        Eigenpairs found;
        found.mu = eigs.eigenvalues();
        found.Y = eigs.eigenvectors();
        return found;
    }

    static std::string NotConvergedMessage(long converged, int k, int maxRestarts)
    {
        char buf[256];
        std::snprintf(buf, sizeof buf,
                      "Frequency analysis: only %ld of %d modes converged within %d iterations; raise the "
                      "iteration limit or the number of iteration vectors.",
                      converged, k, maxRestarts);
        return buf;
    }

    // The count of the eigenvalues below the highest mode found, after the search that stands.
    void CheckSearch(Shifted& at, double zeroLevel, int k, int ncv, const EigenOptions& options, Eigenpairs& found,
                     EigenStatistics& stats)
    {
        Progress(60, "Checking that no mode was missed");
        auto tc = Clock::now();
        CheckForMissedModes(at.op, at.sigma, zeroLevel, k, ncv, options, found, stats);
        stats.checkSeconds += Since(tc);
    }

    // Lanczos with a single start vector may skip a copy of a repeated eigenvalue, depending on
    // round-off. The negative pivots of K - shift M, the shift just below the highest mode found,
    // count the eigenvalues below it; modes missing there are searched for in the operator
    // without the modes found, with more vectors after a try that found none, until the count
    // agrees.
    void CheckForMissedModes(const ShiftInvert& op, double sigma, double zeroLevel, int k, int ncv,
                             const EigenOptions& options, Eigenpairs& found, EigenStatistics& stats)
    {
        const long n = K.rows();
        auto lambda = [&](double mu) { return sigma + 1 / mu; };
        std::vector<double> lambdas;
        for (Eigen::Index i = 0; i < found.mu.size(); ++i)
            if (found.mu(i) > 0)
                lambdas.push_back(lambda(found.mu(i)));
        if (lambdas.empty())
            return;
        const std::optional<double> countShift = CountShift(lambdas, sigma, zeroLevel, options.tolerance);
        if (!countShift)
            return;
        const double shift = *countShift;
        SparseUpper B = K - shift * M;
        B.makeCompressed();
        const SturmCount count = CountEigenvaluesBelow(B, op.Order());
        B.resize(0, 0);
        const double shiftHz = std::sqrt(std::max(shift, 0.0)) / (2 * std::numbers::pi);
        const std::string where = Fmt("%.6g Hz", shiftHz);
        if (!count.exact) {
            const std::string warning =
                "Warning: the count of the eigenvalues below " + where + " could not be made; modes may be missing.";
            Log(warning);
            Progress(70, warning);
            return;
        }
        auto foundBelow = [&] {
            long c = 0;
            for (Eigen::Index i = 0; i < found.mu.size(); ++i)
                if (found.mu(i) > 0 && lambda(found.mu(i)) < shift)
                    ++c;
            return c;
        };
        stats.sturmCount = static_cast<int>(count.negative);
        long below = foundBelow();
        const long missedAtFirst = count.negative - below;
        // A search finds at least one copy of each eigenvalue it reaches; more vectors only after a
        // search that found nothing new.
        constexpr int kStalls = 3, kSearches = 64;
        constexpr long kDenseSearch = 2000;  // equations up to which a search may take the whole operator
        for (int search = 0, stalls = 0; search < kSearches && stalls < kStalls && count.negative > below; ++search) {
            const int nev = static_cast<int>(count.negative - below);
            const long rank = n - found.Y.cols();
            if (nev > rank)
                break;
            const long grown = std::min<long>(static_cast<long>(std::max({ncv, 2 * nev + 1, nev + 20})) << stalls, n);
            Eigenpairs more;
            Deflated deflated(op, found.Y);
            if (n <= options.denseLimit || (grown >= rank && n <= kDenseSearch)) {
                more = DenseLargest(deflated, n, nev);
            } else {
                const long vectors = std::min(grown, n - 1);
                if (vectors <= nev)
                    break;
                Spectra::SymEigsSolver<Deflated> eigs(deflated, nev, static_cast<int>(vectors));
                const Eigen::VectorXd start = StartVector(n, static_cast<unsigned>(search));
                eigs.init(start.data());
                const int maxRestarts = options.maxRestarts > 0 ? options.maxRestarts : 1000;
                eigs.compute(Spectra::SortRule::LargestAlge, maxRestarts, options.tolerance,
                             Spectra::SortRule::LargestAlge);
                more.mu = eigs.eigenvalues();
                more.Y = eigs.eigenvectors();
            }
            Merge(found, more);
            const long before = below;
            below = foundBelow();
            stalls = below > before ? 0 : stalls + 1;
        }
        stats.missedModes = static_cast<int>(std::max(0L, missedAtFirst));
        if (count.negative != below) {
            const std::string warning = MissingModesWarning(count.negative, below, shiftHz);
            Log(warning);
            Progress(70, warning);
        } else if (missedAtFirst > 0) {
            Log(std::to_string(missedAtFirst) + " repeated or close mode(s) below " + where
                + " missed by the first search were found by a second one.");
        }
        // The lowest k, descending mu.
        std::vector<Eigen::Index> order(static_cast<size_t>(found.mu.size()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<Eigen::Index>(i);
        std::stable_sort(order.begin(), order.end(),
                         [&](Eigen::Index a, Eigen::Index b) { return found.mu(a) > found.mu(b); });
        const Eigen::Index keep = std::min<Eigen::Index>(k, found.mu.size());
        Eigenpairs out;
        out.mu.resize(keep);
        out.Y.resize(n, keep);
        for (Eigen::Index i = 0; i < keep; ++i) {
            out.mu(i) = found.mu(order[i]);
            out.Y.col(i) = found.Y.col(order[i]);
        }
        found = std::move(out);
    }

    // A little below the highest mode found and the copies of it found with it: copies of the
    // highest mode beyond the modes asked for (the second of a pair of equal modes in a symmetric
    // plan) are not missing, and a shift above them would send every such run on a second search.
    // The band and the gap scale with the eigenvalues themselves; the shift enters only through the
    // error the tolerance leaves in an eigenvalue, tolerance (lambda - sigma), which the choice of
    // sigma keeps small beside the eigenvalues. No count when the highest modes are rigid-body
    // modes: nothing lies below them.
    static std::optional<double> CountShift(std::vector<double> lambdas, double sigma, double zeroLevel,
                                            double tolerance)
    {
        std::sort(lambdas.begin(), lambdas.end());
        const double top = lambdas.back();
        const double error = 10 * std::max(tolerance, 1e-12) * (std::abs(top) + std::abs(sigma));
        const double band = std::max(std::max(1e-6, tolerance) * std::abs(top), error);
        size_t low = lambdas.size() - 1;
        while (low > 0 && lambdas[low - 1] >= lambdas[low] - band)
            --low;
        if (lambdas[low] <= zeroLevel)
            return std::nullopt;
        const double gap = std::min(0.5, std::max(1e-4, 10 * tolerance));
        return lambdas[low] - std::max(gap * std::abs(lambdas[low]), error);
    }

    // Adds the pairs found in the deflated operator; those that are only its null space (the modes
    // taken out) carry no eigenvalue of the problem.
    static void Merge(Eigenpairs& found, const Eigenpairs& more)
    {
        const double floor = 1e-10 * (found.mu.size() ? found.mu.cwiseAbs().maxCoeff() : 0.0);
        std::vector<Eigen::Index> take;
        for (Eigen::Index i = 0; i < more.mu.size(); ++i)
            if (more.mu(i) > floor)
                take.push_back(i);
        if (take.empty())
            return;
        const Eigen::Index old = found.mu.size(), add = static_cast<Eigen::Index>(take.size());
        found.mu.conservativeResize(old + add);
        found.Y.conservativeResize(Eigen::NoChange, old + add);
        for (Eigen::Index j = 0; j < add; ++j) {
            found.mu(old + j) = more.mu(take[j]);
            found.Y.col(old + j) = more.Y.col(take[j]);
        }
    }

    std::vector<double> Expand(const Eigen::VectorXd& phi) const
    {
        std::vector<double> u(dofs.FullCount(), 0.0);
        for (int i = 0; i < dofs.FullCount(); ++i)
            for (const DofTerm& t : dofs.Expansion(i))
                u[i] += t.coef * phi(t.eq);
        return u;
    }
};

EigenSolver::EigenSolver(const Model& model, std::vector<double> nodalMass)
    : model_(model), nodalMass_(std::move(nodalMass))
{ }

std::vector<double> EigenSolver::LumpedMass()
{
    Impl s(model_, *this);
    s.Setup();
    s.LumpMasses();
    for (size_t i = 0; i < s.massFull.size(); ++i)
        if (s.dofs.Expansion(static_cast<int>(i)).empty())
            s.massFull[i] = 0;
    return s.massFull;
}

namespace {

// Masses or stiffnesses out of all proportion overflow into inf or nan: no table of them.
void RefuseNonFinite(const EigenResults& out)
{
    auto finite = [](const auto& values) {
        return std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); });
    };
    bool ok = finite(out.totalMass);
    for (const EigenMode& m : out.modes)
        ok = ok && std::isfinite(m.eigenvalue) && finite(m.participation) && finite(m.massRatio) && finite(m.shape);
    if (!ok)
        throw Error("The frequency analysis gave results that are not finite numbers: check the model for values "
                    "out of all proportion.");
}

}  // namespace

EigenResults EigenSolver::Run(const EigenOptions& options)
{
    if (options.modes < 1)
        throw Error("The number of modes must be at least 1");
    Impl s(model_, *this);
    auto t0 = Clock::now();
    s.Progress(0, "Assembling stiffness and mass");
    s.Setup();
    s.LumpMasses();
    s.Assemble();
    s.DropEmptyEquations();
    stats_.assemblySeconds = Since(t0);

    const long n = s.dofs.EquationCount();
    stats_.equations = static_cast<int>(n);
    long massed = 0;
    double sumK = 0, sumM = 0;
    for (long q = 0; q < n; ++q) {
        const double mq = s.M.coeff(q, q);
        if (mq > 0) {
            ++massed;
            sumM += mq;
            sumK += s.K.coeff(q, q);
        }
    }
    if (massed == 0)
        throw Error("The model has no mass. Add nodal masses, use self weight, or let the frequency analysis "
                    "convert the loads of a load combination to masses.");
    // A shift for structures that K alone does not hold (rigid-body modes, mechanisms with mass).
    double rigidShift = -1e-6 * (sumK / sumM);
    if (!(rigidShift < 0)) {
        double meanK = 0;
        long count = 0;
        for (long q = 0; q < n; ++q)
            if (s.K.coeff(q, q) > 0)
                meanK += s.K.coeff(q, q), ++count;
        rigidShift = count ? -1e-6 * (meanK / count) / (sumM / massed) : -1.0;
    }

    int k = options.modes;
    if (k > massed) {
        s.Log("Only " + std::to_string(massed) + " DOF(s) carry mass: " + std::to_string(massed)
              + " mode(s) computed instead of " + std::to_string(k));
        k = static_cast<int>(massed);
    }

    // Factorise K - sigma M: sigma 0 where K alone is positive definite, so that the spectrum
    // keeps its spread and every eigenvalue is as accurate as its own size allows; else the
    // rigid-body shift, which the search's lowest elastic mode may then shrink.
    auto t1 = Clock::now();
    s.Progress(10, "Factorising the shifted stiffness matrix");
    std::unique_ptr<Shifted> at = Shifted::Factorise(s.K, s.M, 0.0, model_.options.pivotTolerance);
    if (at->bad >= 0) {
        at.reset();
        at = Shifted::Factorise(s.K, s.M, rigidShift, model_.options.pivotTolerance);
    }
    stats_.factorSeconds = Since(t1);
    stats_.factorEntries = at->op.FactorEntries();
    if (at->bad >= 0)
        s.Unstable(s.dofs.EquationDof(static_cast<int>(at->bad)));

    // Lanczos (or, for small problems, the dense operator).
    auto t2 = Clock::now();
    s.Progress(30, "Computing " + std::to_string(k) + " mode(s)");
    int ncv = options.krylovSize;
    if (ncv <= k)
        ncv = static_cast<int>(std::min<long>(n, std::max(2 * k + 1, k + 20)));
    ncv = static_cast<int>(std::min<long>(ncv, n));
    const bool dense = n <= options.denseLimit || ncv >= n;
    // Rigid-body modes lie at 1/|sigma| of the operator, elastic ones at 1/(lambda + |sigma|): a
    // shift as large as the lowest elastic modes crowds them together, and single-vector Lanczos
    // then finds one copy of the rigid-body modes among elastic modes it cannot tell from zero.
    // The shift follows the lowest elastic mode found down to a hundredth of it, unless the factor
    // is then singular; a search so crowded that it did not converge is repeated there too.
    // The stiffness's round-off leaves the rigid-body modes up to some 1e-15 of its mean over the
    // mass (the rigid shift is 1e-6 of it): elastic modes above 2e-14 of it, however far below the
    // shift, are told from them (a thin shell's bending modes lie at 1e-12 of it and below).
    const double roundOff = 2e-8 * std::abs(rigidShift);
    bool complete = true;
    Eigenpairs found = s.Search(*at, k, ncv, dense, options, stats_, at->sigma < 0, complete);
    constexpr int kReshifts = 4;
    for (int round = 0; at->sigma < 0 && round < kReshifts; ++round) {
        const double lowest = LowestElastic(found, at->sigma, roundOff);
        double next = 0;
        if (lowest > 0 && -at->sigma > 1e-2 * lowest)
            next = -1e-2 * lowest;
        else if (!(lowest > 0) && !complete && -1e-3 * at->sigma > 50 * roundOff)
            // So crowded that no elastic mode converged: the shift comes down without a guide.
            next = 1e-3 * at->sigma;
        else
            break;
        // One factor at a time: the last goes before the next is made.
        const double last = at->sigma;
        stats_.operations += at->op.Operations();
        at.reset();
        auto tf = Clock::now();
        at = Shifted::Factorise(s.K, s.M, next, model_.options.pivotTolerance);
        const bool singular = at->bad >= 0;
        if (singular) {
            at.reset();
            at = Shifted::Factorise(s.K, s.M, last, model_.options.pivotTolerance);
        }
        stats_.factorSeconds += Since(tf);
        stats_.factorEntries = at->op.FactorEntries();
        found = s.Search(*at, k, ncv, dense, options, stats_, !singular && round + 1 < kReshifts, complete);
        if (singular)
            break;
    }
    if (!complete)
        throw Error(s.NotConvergedMessage(found.mu.size(), k, options.maxRestarts > 0 ? options.maxRestarts : 1000));
    // Zero is no less than the stiffness's round-off (a shift brought near it leaves the rigid-body
    // modes there) and, where the shift could not come down to a hundredth of the lowest elastic
    // mode, what lies well below that mode.
    double zero = std::max(Shifted::ZeroLevel(at->sigma), roundOff);
    if (const double lowest = LowestElastic(found, at->sigma, roundOff); lowest > 0)
        zero = std::min(zero, 0.1 * lowest);
    if (!dense)
        s.CheckSearch(*at, zero, k, ncv, options, found, stats_);
    const double sigma = at->sigma;
    const ShiftInvert& op = at->op;
    const Eigen::VectorXd& mu = found.mu;
    const Eigen::MatrixXd& Y = found.Y;
    stats_.operations += op.Operations();
    stats_.iterationSeconds = Since(t2);

    // Recovery.
    auto t3 = Clock::now();
    s.Progress(80, "Recovering mode shapes");
    EigenResults out;
    const int nn = static_cast<int>(model_.nodes.size());
    for (int d = 0; d < 3; ++d)
        for (int node = 0; node < nn; ++node)
            if (!s.dofs.Expansion(6 * node + d).empty())
                out.totalMass[d] += s.massFull[6 * node + d];
    for (int i = 0; i < k; ++i) {
        EigenMode mode;
        if (!(mu(i) > 0))
            continue;  // massless directions
        Eigen::VectorXd phi = op.Recover(Y.col(i).data());
        double lambda = sigma + 1 / mu(i);
        if (lambda < zero)
            lambda = 0;  // rigid-body modes
        mode.eigenvalue = lambda;
        Eigen::VectorXd kp = s.K.selfadjointView<Eigen::Upper>() * phi;
        Eigen::VectorXd mp = s.M.selfadjointView<Eigen::Upper>() * phi;
        const double kn = kp.norm();
        const double rn = (kp - lambda * mp).norm();
        mode.error = kn > 0 ? rn / kn : rn;
        mode.shape = s.Expand(phi);
        NormaliseShape(mode.shape);
        double mg = 0;
        std::array<double, 3> l {};
        for (int node = 0; node < nn; ++node)
            for (int d = 0; d < 6; ++d) {
                const double u = mode.shape[6 * node + d];
                const double m = s.massFull[6 * node + d];
                mg += m * u * u;
                if (d < 3)
                    l[d] += m * u;
            }
        for (int d = 0; d < 3; ++d) {
            mode.participation[d] = mg > 0 ? l[d] / mg : 0;
            mode.massRatio[d] = mg > 0 && out.totalMass[d] > 0 ? l[d] * l[d] / mg / out.totalMass[d] : 0;
        }
        out.modes.push_back(std::move(mode));
    }
    std::stable_sort(out.modes.begin(), out.modes.end(),
                     [](const EigenMode& a, const EigenMode& b) { return a.eigenvalue < b.eigenvalue; });
    stats_.recoverySeconds = Since(t3);
    RefuseNonFinite(out);

    // Log: masses, then per mode its period, frequency, participation and the running sums.
    const double mf = options.massFactor;
    s.Log(Fmt("Total mass: X %.6g, Y %.6g, Z %.6g", mf * out.totalMass[0], mf * out.totalMass[1], mf * out.totalMass[2])
          + (options.massUnit.empty() ? "" : " " + options.massUnit));
    s.Log(std::to_string(n) + " equations, shift " + Fmt("%.6g", sigma));
    // Columns right-aligned under their headings, the units named there.
    {
        char head[400];
        std::snprintf(head, sizeof head, "%4s  %22s  %12s  %14s  %11s  %11s  %11s  %6s  %6s  %6s  %6s  %6s  %6s",
                      "Mode", "Eigenvalue (rad/sec)^2", "Period (sec)", "Frequency (Hz)", "GammaX", "GammaY", "GammaZ",
                      "MassX", "MassY", "MassZ", "SumX", "SumY", "SumZ");
        s.Log(head);
    }
    std::array<double, 3> sum {};
    for (size_t i = 0; i < out.modes.size(); ++i) {
        const EigenMode& m = out.modes[i];
        const double w = std::sqrt(m.eigenvalue);
        const double f = w / (2 * std::numbers::pi);
        for (int d = 0; d < 3; ++d)
            sum[d] += m.massRatio[d];
        s.Log(FeFormat("%4zu  %22.6e  %12.6g  %14.6g  %11.4g  %11.4g  %11.4g  %6.4f  %6.4f  %6.4f  %6.4f  %6.4f  %6.4f",
                      i + 1, m.eigenvalue, w > 0 ? 1 / f : 0.0, f, m.participation[0], m.participation[1],
                       m.participation[2], m.massRatio[0], m.massRatio[1], m.massRatio[2], sum[0], sum[1], sum[2]));
    }
    static const char* const axis[] = {"X", "Y", "Z"};
    for (int d = 0; d < 3; ++d)
        if (out.totalMass[d] > 0 && sum[d] < 0.9)
            s.Log(Fmt("Warning: the modes found carry %.2f%% of the mass along ", 100 * sum[d]) + axis[d]
                  + "; more modes are needed to reach 90%.");
    s.Progress(100, std::to_string(out.modes.size()) + " mode(s) found");
    return out;
}

}  // namespace fe
