#include "libs/zelFEM/solver/shell_averaging.h"

#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelFEM/solver/shell_element.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace fe {
namespace {

// Slot of each corner's node among the distinct nodes, in order of first appearance; a table
// by id when the ids are the usual small indices, else a hash map.
std::vector<int> cornerSlots(const std::vector<StressCorners>& elems, int& slots) {
    std::vector<int> slot;
    int32_t low = std::numeric_limits<int32_t>::max(), high = std::numeric_limits<int32_t>::min();
    size_t corners = 0;
    for (const StressCorners& e : elems)
        for (int c = 0; c < e.count; ++c, ++corners) {
            low = std::min(low, e.nodes[c]);
            high = std::max(high, e.nodes[c]);
        }
    slot.reserve(corners);
    slots = 0;
    if (corners && static_cast<double>(high) - low < 16.0 * static_cast<double>(corners) + 1024) {
        std::vector<int> byId(static_cast<size_t>(high - low) + 1, -1);
        for (const StressCorners& e : elems)
            for (int c = 0; c < e.count; ++c) {
                int& s = byId[e.nodes[c] - low];
                if (s < 0) s = slots++;
                slot.push_back(s);
            }
    } else {
        std::unordered_map<int32_t, int> byId;
        byId.reserve(corners);
        for (const StressCorners& e : elems)
            for (int c = 0; c < e.count; ++c) {
                auto [it, added] = byId.try_emplace(e.nodes[c], slots);
                if (added) ++slots;
                slot.push_back(it->second);
            }
    }
    return slot;
}

// Where the corners of each node are: corner k (in element order) is at node slot[k]; the
// corners of node s are cornersOf[nodeStart[s] .. nodeStart[s + 1]), in element order.
struct NodeCorners {
    int slots = 0;
    std::vector<int> slot;
    std::vector<size_t> firstCorner;  // of each element, and the total at the end
    std::vector<size_t> nodeStart;
    std::vector<std::pair<int, int>> cornersOf;  // (element, corner)

    explicit NodeCorners(const std::vector<StressCorners>& elems) {
        slot = cornerSlots(elems, slots);
        firstCorner.assign(elems.size() + 1, 0);
        for (size_t e = 0; e < elems.size(); ++e)
            firstCorner[e + 1] = firstCorner[e] + static_cast<size_t>(elems[e].count);
        nodeStart.assign(static_cast<size_t>(slots) + 1, 0);
        for (int s : slot)
            ++nodeStart[static_cast<size_t>(s) + 1];
        for (size_t s = 0; s < static_cast<size_t>(slots); ++s)
            nodeStart[s + 1] += nodeStart[s];
        cornersOf.resize(slot.size());
        std::vector<size_t> next(nodeStart.begin(), nodeStart.end() - 1);
        for (size_t e = 0; e < elems.size(); ++e)
            for (int c = 0; c < elems[e].count; ++c)
                cornersOf[next[slot[firstCorner[e] + c]]++] = {static_cast<int>(e), c};
    }
};

// offsets[point - 1] lists the value indices of one corner point that take part. Each node's
// sum is taken over its corners in element order, whichever thread forms it, so the means are
// those of one thread; then every element writes its own corners.
void average(const std::vector<StressCorners>& elems, const std::vector<std::vector<int>>& offsets) {
    const size_t width = offsets.front().size();
    const NodeCorners at(elems);
    std::vector<double> sum(width * static_cast<size_t>(at.slots), 0.0);
    const int threads = ElementLoopThreads(static_cast<long>(elems.size()), 0);
    ParallelFor(at.slots, threads, [&](long s) {
        double* total = sum.data() + width * static_cast<size_t>(s);
        for (size_t j = at.nodeStart[s]; j < at.nodeStart[s + 1]; ++j) {
            const auto [e, c] = at.cornersOf[j];
            for (size_t i = 0; i < width; ++i)
                total[i] += elems[e].values[offsets[c][i]];
        }
    });
    ParallelFor(static_cast<long>(elems.size()), threads, [&](long e) {
        for (int c = 0; c < elems[e].count; ++c) {
            const size_t s = static_cast<size_t>(at.slot[at.firstCorner[e] + c]);
            const double* total = sum.data() + width * s;
            const double count = static_cast<double>(at.nodeStart[s + 1] - at.nodeStart[s]);
            for (size_t i = 0; i < width; ++i)
                elems[e].values[offsets[c][i]] = total[i] / count;
        }
    });
}

// The values of one shell corner: membrane forces, moments and shears, top and bottom stresses.
struct ShellCorner {
    Eigen::Matrix2d F, M;
    Eigen::Vector2d V;
    Eigen::Matrix3d top, bottom;
};

Eigen::Matrix2d PlaneTensor(const double* v) {
    Eigen::Matrix2d t;
    t << v[0], v[2], v[2], v[1];
    return t;
}

// Sxx Syy Szz Sxy Syz Sxz
Eigen::Matrix3d SolidTensor(const double* v) {
    Eigen::Matrix3d t;
    t << v[0], v[3], v[5], v[3], v[1], v[4], v[5], v[4], v[2];
    return t;
}

void StorePlane(const Eigen::Matrix2d& t, double* v) {
    v[0] = t(0, 0);
    v[1] = t(1, 1);
    v[2] = 0.5 * (t(0, 1) + t(1, 0));
}

void StoreSolid(const Eigen::Matrix3d& t, double* v) {
    v[0] = t(0, 0);
    v[1] = t(1, 1);
    v[2] = t(2, 2);
    v[3] = 0.5 * (t(0, 1) + t(1, 0));
    v[4] = 0.5 * (t(1, 2) + t(2, 1));
    v[5] = 0.5 * (t(0, 2) + t(2, 0));
}

ShellCorner ReadCorner(const double* values, int point) {
    using namespace shellstress;
    ShellCorner k;
    k.F = PlaneTensor(values + Membrane + 3 * point);
    const double* b = values + Bending + 5 * point;
    k.M = PlaneTensor(b);
    k.V = Eigen::Vector2d(b[3], b[4]);
    k.top = SolidTensor(values + Top + 6 * point);
    k.bottom = SolidTensor(values + Bottom + 6 * point);
    return k;
}

void WriteCorner(const ShellCorner& k, double* values, int point) {
    using namespace shellstress;
    StorePlane(k.F, values + Membrane + 3 * point);
    double* b = values + Bending + 5 * point;
    StorePlane(k.M, b);
    b[3] = k.V(0);
    b[4] = k.V(1);
    StoreSolid(k.top, values + Top + 6 * point);
    StoreSolid(k.bottom, values + Bottom + 6 * point);
}

// How an element's axes sit in the node's frame: in-plane components turn by T (element to
// node), and s is -1 where the element's normal points the other way. Moments and shears
// change sign with the normal, and the element's top is then the node's bottom.
struct CornerFrame {
    Eigen::Matrix2d T;
    double s = 1;

    ShellCorner ToNode(const ShellCorner& k) const {
        Eigen::Matrix3d Q = Eigen::Matrix3d::Zero();
        Q.topLeftCorner<2, 2>() = T;
        Q(2, 2) = s;
        ShellCorner n;
        n.F = T * k.F * T.transpose();
        n.M = s * (T * k.M * T.transpose());
        n.V = s * (T * k.V);
        const Eigen::Matrix3d top = Q * k.top * Q.transpose(), bottom = Q * k.bottom * Q.transpose();
        n.top = s > 0 ? top : bottom;
        n.bottom = s > 0 ? bottom : top;
        return n;
    }

    ShellCorner FromNode(const ShellCorner& n) const {
        Eigen::Matrix3d Q = Eigen::Matrix3d::Zero();
        Q.topLeftCorner<2, 2>() = T;
        Q(2, 2) = s;
        ShellCorner k;
        k.F = T.transpose() * n.F * T;
        k.M = s * (T.transpose() * n.M * T);
        k.V = s * (T.transpose() * n.V);
        const Eigen::Matrix3d top = Q.transpose() * n.top * Q, bottom = Q.transpose() * n.bottom * Q;
        k.top = s > 0 ? top : bottom;
        k.bottom = s > 0 ? bottom : top;
        return k;
    }
};

Eigen::Matrix3d AxesOf(const StressCorners& e) {
    Eigen::Matrix3d R;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) R(i, j) = e.axes ? e.axes[3 * i + j] : double(i == j);
    return R;
}

// The element's frame turned about the line where its plane meets the node's (the least turn
// that brings its normal, or the reverse of it, onto the node's normal n), in the node's
// in-plane axes a, b.
CornerFrame FrameAtNode(const Eigen::Matrix3d& R, const Eigen::Vector3d& n, const Eigen::Vector3d& a,
                        const Eigen::Vector3d& b) {
    CornerFrame f;
    Eigen::Vector3d z = R.row(2).transpose();
    f.s = z.dot(n) < 0 ? -1.0 : 1.0;
    z *= f.s;
    const Eigen::Vector3d v = z.cross(n);
    const double c = z.dot(n);
    Eigen::Matrix3d K;
    K << 0, -v(2), v(1), v(2), 0, -v(0), -v(1), v(0), 0;
    const Eigen::Matrix3d turn = Eigen::Matrix3d::Identity() + K + K * K / (1 + c);
    const Eigen::Vector3d x = turn * R.row(0).transpose(), y = turn * R.row(1).transpose();
    f.T << a.dot(x), a.dot(y), b.dot(x), b.dot(y);
    return f;
}

// Where one element lies at a node: its edges from the node to the corners before and after,
// and the line from the node to its centroid.
struct CornerReach {
    bool known = false;
    Eigen::Vector3d toPrevious, toNext, toCentre;
};

CornerReach ReachOf(const StressCorners& e, int corner) {
    CornerReach r;
    if (!e.points) return r;
    auto point = [&](int k) { return Eigen::Vector3d(e.points[3 * k], e.points[3 * k + 1], e.points[3 * k + 2]); };
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (int k = 0; k < e.count; ++k) centre += point(k);
    centre /= e.count;
    const Eigen::Vector3d at = point(corner);
    r.toPrevious = point((corner + e.count - 1) % e.count) - at;
    r.toNext = point((corner + 1) % e.count) - at;
    r.toCentre = centre - at;
    r.known = true;
    return r;
}

// Whether v, laid into the plane of the axes a, b, points strictly between the edges from and
// to (an angle below 180 degrees).
bool Between(const Eigen::Vector3d& v, const Eigen::Vector3d& from, const Eigen::Vector3d& to,
             const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
    auto flat = [&](const Eigen::Vector3d& x) {
        const Eigen::Vector2d f(x.dot(a), x.dot(b));
        const double n = f.norm();
        return n > 0 ? Eigen::Vector2d(f / n) : f;
    };
    const Eigen::Vector2d p = flat(from), q = flat(to), w = flat(v);
    auto cross = [](const Eigen::Vector2d& x, const Eigen::Vector2d& y) { return x(0) * y(1) - x(1) * y(0); };
    const double span = cross(p, q);
    if (std::abs(span) < 1e-9) return false;
    constexpr double margin = 1e-3;  // a shared edge lies on the boundary, not inside
    return cross(w, q) / span > margin && cross(p, w) / span > margin;
}

// Whether two corners laid into the plane of a, b cover some of the same ground: the one then
// lies folded back onto the other rather than beside it. A corner whose centre line is not
// within its edges (a re-entrant corner) is not judged.
bool Overlap(const CornerReach& r, const CornerReach& s, const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
    if (!r.known || !s.known) return false;
    if (!Between(r.toCentre, r.toPrevious, r.toNext, a, b) || !Between(s.toCentre, s.toPrevious, s.toNext, a, b))
        return false;
    auto inside = [&](const CornerReach& x, const CornerReach& y) {
        return Between(y.toCentre, x.toPrevious, x.toNext, a, b) || Between(y.toPrevious, x.toPrevious, x.toNext, a, b) ||
               Between(y.toNext, x.toPrevious, x.toNext, a, b);
    };
    return inside(r, s) || inside(s, r);
}

// Averages the shell corners at one node: the corners are split into groups of elements in one
// plane (within kFoldDegrees of the group's first normal, and none folded back onto another of
// the group), each group averaged in its own frame.
void AverageShellNode(const std::vector<StressCorners>& elems, const NodeCorners& at, size_t node,
                      std::vector<ShellCorner>& out) {
    const size_t first = at.nodeStart[node], count = at.nodeStart[node + 1] - first;
    static const double cosFold = std::cos(kFoldDegrees * 3.14159265358979323846 / 180.0);
    std::vector<Eigen::Matrix3d> axes(count);
    std::vector<CornerReach> reach(count);
    std::vector<int> group(count);
    std::vector<Eigen::Vector3d> firstNormal, normal, planeA, planeB;
    auto foldedBack = [&](size_t j, size_t g) {
        for (size_t k = 0; k < j; ++k)
            if (group[k] == static_cast<int>(g) && Overlap(reach[j], reach[k], planeA[g], planeB[g])) return true;
        return false;
    };
    for (size_t j = 0; j < count; ++j) {
        const auto [e, c] = at.cornersOf[first + j];
        axes[j] = AxesOf(elems[e]);
        reach[j] = ReachOf(elems[e], c);
        const Eigen::Vector3d z = axes[j].row(2).transpose();
        size_t g = 0;
        while (g < firstNormal.size() && (std::abs(z.dot(firstNormal[g])) < cosFold || foldedBack(j, g))) ++g;
        if (g == firstNormal.size()) {
            firstNormal.push_back(z);
            normal.push_back(Eigen::Vector3d::Zero());
            planeA.push_back(axes[j].row(0).transpose());
            planeB.push_back(axes[j].row(1).transpose());
        }
        normal[g] += z.dot(firstNormal[g]) < 0 ? -z : z;
        group[j] = static_cast<int>(g);
    }
    for (size_t g = 0; g < normal.size(); ++g) {
        const Eigen::Vector3d n = normal[g].normalized();
        // The node's in-plane axes: the group's first element's x laid into the node's plane.
        size_t lead = 0;
        while (group[lead] != static_cast<int>(g)) ++lead;
        const Eigen::Vector3d x = axes[lead].row(0).transpose();
        const Eigen::Vector3d a = (x - x.dot(n) * n).normalized(), b = n.cross(a);
        std::vector<CornerFrame> frames;
        std::vector<size_t> members;
        ShellCorner mean{Eigen::Matrix2d::Zero(), Eigen::Matrix2d::Zero(), Eigen::Vector2d::Zero(),
                         Eigen::Matrix3d::Zero(), Eigen::Matrix3d::Zero()};
        for (size_t j = 0; j < count; ++j) {
            if (group[j] != static_cast<int>(g)) continue;
            const auto [e, c] = at.cornersOf[first + j];
            frames.push_back(FrameAtNode(axes[j], n, a, b));
            members.push_back(j);
            const ShellCorner k = frames.back().ToNode(ReadCorner(elems[e].values, c + 1));
            mean.F += k.F;
            mean.M += k.M;
            mean.V += k.V;
            mean.top += k.top;
            mean.bottom += k.bottom;
        }
        const double m = static_cast<double>(members.size());
        mean.F /= m;
        mean.M /= m;
        mean.V /= m;
        mean.top /= m;
        mean.bottom /= m;
        for (size_t i = 0; i < members.size(); ++i) out[first + members[i]] = frames[i].FromNode(mean);
    }
}

}  // namespace

void averageShellStresses(const std::vector<StressCorners>& shells) {
    if (shells.empty()) return;
    const NodeCorners at(shells);
    // The means of each node's corners, in the order of at.cornersOf; then each element
    // writes its own corners.
    std::vector<ShellCorner> mean(at.cornersOf.size());
    std::vector<size_t> place(at.cornersOf.size());
    for (size_t j = 0; j < at.cornersOf.size(); ++j)
        place[at.firstCorner[at.cornersOf[j].first] + at.cornersOf[j].second] = j;
    const int threads = ElementLoopThreads(static_cast<long>(shells.size()), 0);
    ParallelFor(at.slots, threads, [&](long s) { AverageShellNode(shells, at, static_cast<size_t>(s), mean); });
    ParallelFor(static_cast<long>(shells.size()), threads, [&](long e) {
        for (int c = 0; c < shells[e].count; ++c)
            WriteCorner(mean[place[at.firstCorner[e] + c]], shells[e].values, c + 1);
    });
}

void averageBrickStresses(const std::vector<StressCorners>& bricks) {
    static const std::vector<std::vector<int>> offsets = [] {
        std::vector<std::vector<int>> all;
        for (int p = 1; p <= 8; ++p) {
            std::vector<int> idx;
            for (int k = 0; k < 6; ++k) idx.push_back(6 * p + k);
            all.push_back(idx);
        }
        return all;
    }();
    if (!bricks.empty()) average(bricks, offsets);
}

}  // namespace fe
