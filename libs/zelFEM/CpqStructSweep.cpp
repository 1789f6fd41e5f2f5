// Sweeps: nodes into members, members into Shell4s (Shell3s at an axis) and Shell4s into bricks,
// along a straight line in steps (extrude) or about a global axis in segments (revolve).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <unordered_map>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"

namespace {

// Held in 64 bits so that id sums can be compared with the limit before they are narrowed to
// int32_t.
constexpr long long LargestId = std::numeric_limits<int32_t>::max();

// Where the layers of a sweep put the source nodes.
struct Layers {
    int Count = 0;          // m: the last layer
    bool Closes = false;    // a full turn: layer m is layer 0
    // Sets coordinates only; id, flags and renumber target are left to SweepNodes::Append. Layers
    // count from 1 here, as layer 0 is the source itself.
    std::function<void(const pqNd& source, int layer, pqNd& out)> Place;
    // Tells which nodes stay where they are in every layer. By default none does; a revolve
    // replaces this for nodes on its axis.
    std::function<bool(const pqNd& source)> OwnImage = [](const pqNd&) { return false; };
};

// The node numbering of one sweep.
class SweepNodes {
public:
    // Indexes the nodes by id, rejects duplicates and finds the id range. Both the node list and
    // the layers are kept by reference, so they must outlive this object.
    SweepNodes(const std::vector<pqNd>& nodes, const Layers& layers, int32_t nodeOffset)
        : m_nodes(nodes), m_layers(layers), m_offset(nodeOffset)
    {
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!m_index.emplace(nodes[i].Id, i).second)
                throw pqException::Format("Node %d is listed twice for the sweep.", nodes[i].Id);
            m_smallest = std::min<long long>(m_smallest, nodes[i].Id);
            m_largest = std::max<long long>(m_largest, nodes[i].Id);
            m_ownImage.push_back(layers.OwnImage(nodes[i]));
        }
        // The width of the id range, gaps included: ids 3, 5 and 9 give 7. Image uses it as the
        // distance between layers.
        m_span = nodes.empty() ? 0 : m_largest - m_smallest + 1;
    }

    // Layers that get copies of the nodes.
    int CopyLayers() const { return m_layers.Closes ? m_layers.Count - 1 : m_layers.Count; }
    bool OwnImage(int32_t id) const { return m_ownImage[Index(id)]; }

    // Nodes that are their own image get no copies, and neither does the closing layer of a full
    // turn.
    long long NewNodeCount() const
    {
        const long long moving = std::count(m_ownImage.begin(), m_ownImage.end(), false);
        return moving * CopyLayers();
    }

    // The image of node `id` at layer k (0: the node itself).
    int32_t Image(int32_t id, int k) const
    {
        // The last case is what closes a full turn: elements of the last segment connect back to
        // the source nodes.
        if (k == 0 || OwnImage(id) || (m_layers.Closes && k == m_layers.Count))
            return id;
        // With ids 3, 5, 9 and an offset of 100, layer 1 becomes 103, 105, 109 and layer 2 becomes
        // 110, 112, 116. Shifting by the span keeps layers from overlapping, and the gaps of the
        // source numbering are kept. The narrowing relies on CheckIds having passed.
        return static_cast<int32_t>(id + static_cast<long long>(m_offset) + (k - 1) * m_span);
    }

    // Throws when a copy would take an existing id or one past the largest.
    void CheckIds(int32_t lastExisting) const
    {
        if (NewNodeCount() == 0)
            return;
        // The bounds come from the smallest and largest source ids, even if those nodes are not
        // copied themselves. In the example of Image with two layers they are 103 and 9 + 100 + 7
        // = 116.
        const long long first = m_smallest + m_offset;
        const long long last = m_largest + m_offset + (CopyLayers() - 1LL) * m_span;
        if (first <= lastExisting)
            throw pqException::Format("The new nodes would start at id %lld, not above the last node %d.", first,
                                      lastExisting);
        if (last > LargestId)
            throw pqException::Format("The new nodes would need ids up to %lld, past %lld.", last, LargestId);
    }

    // Call this for each element's nodes before OwnImage or Image, whose lookup would otherwise
    // throw a bare out_of_range without naming the element.
    void CheckHas(int32_t id, const char* kind, int32_t element) const
    {
        if (!m_index.count(id))
            throw pqException::Format("Node %d of %s %d is not among the swept nodes.", id, kind, element);
    }

    // The copies, in id order.
    void Append(IdSortedRecordVector<pqNd>& target) const
    {
        // Sorts indices instead of nodes, since the source is const and m_ownImage runs parallel
        // to it. Going layer by layer in id order yields rising ids, so appending keeps the target
        // sorted once CheckIds has passed.
        std::vector<std::size_t> order(m_nodes.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return m_nodes[a].Id < m_nodes[b].Id; });
        target.reserve(target.size() + NewNodeCount());
        for (int k = 1; k <= CopyLayers(); ++k)
            for (std::size_t i : order) {
                if (m_ownImage[i])
                    continue;
                pqNd n;
                m_layers.Place(m_nodes[i], k, n);
                n.Id = Image(m_nodes[i].Id, k);
                n.RenumberTarget = -1;
                n.Flags = 0;
                target.push_back(n);
            }
    }

    // The number of element layers, the closing one included. A full turn in 4 segments has 4 here
    // but only 3 in CopyLayers.
    int Layer() const { return m_layers.Count; }

private:
    std::size_t Index(int32_t id) const { return m_index.at(id); }

    const std::vector<pqNd>& m_nodes;
    const Layers& m_layers;
    int32_t m_offset;
    std::unordered_map<int32_t, std::size_t> m_index;
    // One flag per node, in the order of m_nodes, evaluated once in the constructor.
    std::vector<char> m_ownImage;
    long long m_smallest = LargestId, m_largest = 0, m_span = 0;
};

void CheckSteps(const std::vector<double>& steps)
{
    if (steps.empty())
        throw pqException("No extrusion steps were given.");
    // The negated comparison together with isfinite rejects zero, negative, infinite and NaN
    // steps, so the layers always advance.
    for (double s : steps)
        if (!std::isfinite(s) || !(s > 0))
            throw pqException::Format("An extrusion step of %g is not a positive length.", s);
}

// Has to run before ExtrudeLayers, which divides by this length. Testing the length rather than
// the components also catches a sum of squares that overflows.
void CheckDirection(const double d[3])
{
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (!std::isfinite(length) || !(length > 0))
        throw pqException("The extrusion direction has no length.");
}

// Adds the steps up to distances from the source: steps 2 and 3 give 0, 2 and 5. The direction is
// reduced to a unit vector, so its own length has no influence on the step sizes.
Layers ExtrudeLayers(const std::vector<double>& steps, const double direction[3])
{
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    std::vector<double> at(steps.size() + 1, 0.0);
    for (std::size_t k = 0; k < steps.size(); ++k)
        at[k + 1] = at[k] + steps[k];
    Layers layers;
    layers.Count = static_cast<int>(steps.size());
    const double u[3] = {direction[0] / length, direction[1] / length, direction[2] / length};
    // The distances move into the function object, which therefore stays valid after this function
    // returns.
    layers.Place = [at = std::move(at), u0 = u[0], u1 = u[1], u2 = u[2]](const pqNd& n, int k, pqNd& out) {
        out.x = n.x + at[k] * u0;
        out.y = n.y + at[k] * u1;
        out.z = n.z + at[k] * u2;
    };
    return layers;
}

// The distance from the axis is the hypotenuse of the two other coordinates. The default branch
// serves axis 2; RevolveLayers has already refused anything outside 0 to 2.
double AxisDistance(const pqNd& n, int axis)
{
    switch (axis) {
    case 0:
        return std::hypot(n.y, n.z);
    case 1:
        return std::hypot(n.x, n.z);
    default:
        return std::hypot(n.x, n.y);
    }
}

Layers RevolveLayers(double sweep, double segment, int32_t axis, double tolerance)
{
    if (axis < 0 || axis > 2)
        throw pqException::Format("The axis of revolution must be 0 (X), 1 (Y) or 2 (Z), not %d.", axis);
    Layers layers;
    layers.Count = CpqStruct::RevolveSegments(sweep, segment);
    // An exact comparison: only a sweep of 360 or -360 degrees joins its end to its start.
    layers.Closes = std::fabs(sweep) == 360.0;
    // The step follows from the whole sweep, not from the requested segment, so the last layer
    // lands on the sweep angle. 90 degrees in segments of 40 gives 2 segments of 45. The sign of
    // the sweep carries over.
    const double step = sweep / layers.Count * std::numbers::pi / 180.0;
    layers.Place = [step, axis](const pqNd& n, int k, pqNd& out) {
        double xyz[3] = {n.x, n.y, n.z};
        // Each layer is turned from the source position by its full angle, so rounding does not
        // build up from layer to layer.
        rotate(xyz, 1, k * step, axis);
        out.x = xyz[0];
        out.y = xyz[1];
        out.z = xyz[2];
    };
    layers.OwnImage = [axis, tolerance](const pqNd& n) { return AxisDistance(n, axis) <= tolerance; };
    return layers;
}

// `first` is the id of the first new element and the last is first + count - 1, both in 64 bits.
// With nothing to make, the ids do not matter and are not checked.
void CheckElementIds(long long first, long long count, int32_t lastExisting, const char* kind)
{
    if (count == 0)
        return;
    if (first <= lastExisting)
        throw pqException::Format("The new %ss would start at id %lld, not above the last %s %d.", kind, first, kind,
                                  lastExisting);
    if (first + count - 1 > LargestId)
        throw pqException::Format("The new %ss would need ids up to %lld, past %lld.", kind, first + count - 1,
                                  LargestId);
}

// Called before nodes or elements are added, so an oversized sweep fails with the model unchanged.
void CheckCount(long long nodes, long long elements)
{
    if (nodes + elements > CpqStruct::MaxSweepEntities)
        throw pqException::Format("The sweep would make %lld nodes and %lld elements, more than %lld in all.", nodes,
                                  elements, CpqStruct::MaxSweepEntities);
}

// The signed volume measure of a brick at its centre: positive for a right-handed brick.
double CentreJacobian(const IdSortedRecordVector<pqNd>& nodes, const pqBrick& brick)
{
    pqNd n[8];
    FindBrickNodes(n, nodes, brick);
    // The corner signs of the eight nodes: the first four form the ring at zeta = -1, the others
    // lie in the same order at zeta = +1.
    static const int xi[8] = {-1, 1, 1, -1, -1, 1, 1, -1};
    static const int eta[8] = {-1, -1, 1, 1, -1, -1, 1, 1};
    static const int zeta[8] = {-1, -1, -1, -1, 1, 1, 1, 1};
    // The usual factor of 1/8 is left out, since the caller needs only the sign. A unit cube gives
    // 4 on the diagonal and a determinant of 64.
    double j[3][3] = {};
    for (int i = 0; i < 8; ++i) {
        const double p[3] = {n[i].x, n[i].y, n[i].z};
        for (int c = 0; c < 3; ++c) {
            j[0][c] += xi[i] * p[c];
            j[1][c] += eta[i] * p[c];
            j[2][c] += zeta[i] * p[c];
        }
    }
    return j[0][0] * (j[1][1] * j[2][2] - j[1][2] * j[2][1]) - j[0][1] * (j[1][0] * j[2][2] - j[1][2] * j[2][0])
           + j[0][2] * (j[1][0] * j[2][1] - j[1][1] * j[2][0]);
}

// Bricks between consecutive layers of each Shell4, turned to a positive volume. The nodes of
// the layers must already be in the model.
void AppendBricks(CpqStruct& m, const SweepNodes& sweep, const std::vector<pqShell4>& shells, int32_t firstId)
{
    int32_t id = firstId;
    m.Bricks.reserve(m.Bricks.size() + shells.size() * sweep.Layer());
    for (int k = 1; k <= sweep.Layer(); ++k)
        for (const pqShell4& s : shells) {
            pqBrick b;
            b.Id = id++;
            b.RenumberTarget = -1;
            b.Mat = s.Mat;
            // The shell's ring in the lower layer gives the first four nodes, its images in the
            // next layer the last four.
            for (int i = 0; i < 4; ++i) {
                b.Nodes[i] = sweep.Image(s.Nodes[i], k - 1);
                b.Nodes[i + 4] = sweep.Image(s.Nodes[i], k);
            }
            // Swapping nodes 1 and 3 in both rings reverses their sense and so the sign, while
            // each upper node stays above its lower one.
            if (CentreJacobian(m.Nodes, b) < 0) {
                std::swap(b.Nodes[1], b.Nodes[3]);
                std::swap(b.Nodes[5], b.Nodes[7]);
            }
            m.Bricks.push_back(b);
        }
}

// Shell4s (Shell3s where an end is its own image) between consecutive layers of each member.
void AppendShells(CpqStruct& m, const SweepNodes& sweep, const std::vector<pqBm>& beams, int32_t firstId)
{
    // Shell4s are numbered from the id passed in, Shell3s from the one after the model's largest.
    // Both counts run on through the layers.
    int32_t id = firstId;
    int32_t shell3Id = LargestShell3Id(m.Shell3s) + 1;
    const int32_t thickness = m.CurrentThickness + 1;
    for (int k = 1; k <= sweep.Layer(); ++k)
        for (const pqBm& b : beams) {
            // a and b are the member's ends, 0 and 1 the lower and upper layer; the ring goes a0,
            // b0, b1, a1.
            const int32_t a0 = sweep.Image(b.Nodes[0], k - 1), b0 = sweep.Image(b.Nodes[1], k - 1);
            const int32_t b1 = sweep.Image(b.Nodes[1], k), a1 = sweep.Image(b.Nodes[0], k);
            // Equal images mean that the end lies on the axis. A full turn cannot cause this by
            // closing, because RevolveSegments demands at least 3 segments there.
            const bool aFixed = a0 == a1, bFixed = b0 == b1;
            if (aFixed && bFixed)
                continue;
            if (aFixed || bFixed) {
                pqShell3 s;
                s.Id = shell3Id++;
                s.RenumberTarget = -1;
                s.Mat = b.Mat;
                s.Thick = thickness;
                // The Shell4's ring without its repeated corner.
                s.Nodes[0] = a0;
                s.Nodes[1] = b0;
                // The end that moves supplies the third corner: b1 if a is fixed, a1 if b is.
                s.Nodes[2] = aFixed ? b1 : a1;
                m.Shell3s.push_back(s);
                continue;
            }
            pqShell4 s;
            s.Id = id++;
            s.RenumberTarget = -1;
            s.Mat = b.Mat;
            s.Thick = thickness;
            s.Nodes[0] = a0;
            s.Nodes[1] = b0;
            s.Nodes[2] = b1;
            s.Nodes[3] = a1;
            m.Shell4s.push_back(s);
        }
}

// Shells one member makes per layer: 4 a Shell4, 3 a Shell3, 0 nothing.
int ShellKind(const SweepNodes& sweep, const pqBm& b)
{
    // Has to sort members just as AppendShells does, because the id and size checks rely on these
    // counts.
    const bool a = sweep.OwnImage(b.Nodes[0]), c = sweep.OwnImage(b.Nodes[1]);
    return a && c ? 0 : (a || c ? 3 : 4);
}

void SweepBeams(CpqStruct& m, const std::vector<pqNd>& nodes, const std::vector<pqBm>& beams, const Layers& layers,
                int32_t nodeOffset, int32_t firstShell4Id)
{
    // Counts and checks everything first and only then appends, so an exception from a check
    // leaves the model as it was.
    SweepNodes sweep(nodes, layers, nodeOffset);
    long long shell4s = 0, shell3s = 0;
    for (const pqBm& b : beams) {
        sweep.CheckHas(b.Nodes[0], "member", b.Id);
        sweep.CheckHas(b.Nodes[1], "member", b.Id);
        const int kind = ShellKind(sweep, b);
        // Counted with the full number of segments, not with the copied layers: a full turn in 4
        // segments makes 3 layers of nodes but 4 shells per member.
        if (kind == 4)
            shell4s += layers.Count;
        else if (kind == 3)
            shell3s += layers.Count;
    }
    sweep.CheckIds(LargestNodeId(m.Nodes));
    CheckElementIds(firstShell4Id, shell4s, LargestShell4Id(m.Shell4s), "Shell4");
    // The first Shell3 id is past the largest by construction, so only the upper limit can fail
    // here.
    CheckElementIds(LargestShell3Id(m.Shell3s) + 1LL, shell3s, LargestShell3Id(m.Shell3s), "Shell3");
    CheckCount(sweep.NewNodeCount(), shell4s + shell3s);
    sweep.Append(m.Nodes);
    AppendShells(m, sweep, beams, firstShell4Id);
}

void SweepShell4s(CpqStruct& m, const std::vector<pqNd>& nodes, const std::vector<pqShell4>& shells,
                  const Layers& layers, int32_t nodeOffset, int32_t firstBrickId)
{
    SweepNodes sweep(nodes, layers, nodeOffset);
    for (const pqShell4& s : shells)
        for (int32_t n : s.Nodes) {
            sweep.CheckHas(n, "Shell4", s.Id);
            // A node on the axis would give the brick the same node in both layers; unlike
            // SweepBeams, this sweep has no reduced element for that case.
            if (sweep.OwnImage(n))
                throw pqException::Format("Shell4 %d touches the axis of revolution at node %d.", s.Id, n);
        }
    const long long bricks = static_cast<long long>(shells.size()) * layers.Count;
    sweep.CheckIds(LargestNodeId(m.Nodes));
    CheckElementIds(firstBrickId, bricks, LargestBrickId(m.Bricks), "brick");
    CheckCount(sweep.NewNodeCount(), bricks);
    // The nodes come first because AppendBricks looks up their positions to test each brick's
    // volume.
    sweep.Append(m.Nodes);
    AppendBricks(m, sweep, shells, firstBrickId);
}

}  // namespace

int CpqStruct::RevolveSegments(double sweep, double segment)
{
    if (!std::isfinite(sweep) || sweep == 0 || std::fabs(sweep) > 360)
        throw pqException::Format("The sweep angle must be non-zero and at most 360 degrees either way, not %g.", sweep);
    if (!std::isfinite(segment) || !(segment > 0))
        throw pqException::Format("The segment angle must be a positive angle, not %g.", segment);
    // Rounds to the nearest whole number of segments and makes at least one: 90 by 40 gives 2, and
    // 10 by 45 gives 1 instead of 0.
    const double count = std::max(1.0, std::round(std::fabs(sweep) / segment));
    // Tested while still a double, so a tiny segment angle cannot overflow the conversion to int.
    if (count > 3600)
        throw pqException::Format("A sweep of %g degrees in segments of %g degrees makes %.0f segments, more than 3600.",
                                  sweep, segment, count);
    // With two segments of 180 degrees both halves would span the same nodes and lie on each
    // other.
    if (std::fabs(sweep) == 360 && count < 3)
        throw pqException::Format("A full turn needs at least 3 segments; %g degree segments make %.0f.", segment,
                                  count);
    return static_cast<int>(count);
}

// Every node draws a chain of members, one per step. Ids go layer by layer in the order of
// `nodes`: 2 nodes and 3 steps give 6 members, the first two of them in step 1.
void CpqStruct::ExtrudeNodes(const std::vector<pqNd>& nodes, const std::vector<double>& steps,
                             const double direction[3], int32_t nodeOffset, int32_t firstBeamId)
{
    CheckSteps(steps);
    CheckDirection(direction);
    // Kept in a named variable because SweepNodes holds a reference to it until the members are
    // made.
    const Layers layers = ExtrudeLayers(steps, direction);
    SweepNodes sweep(nodes, layers, nodeOffset);
    const long long members = static_cast<long long>(nodes.size()) * layers.Count;
    sweep.CheckIds(LargestNodeId(Nodes));
    CheckElementIds(firstBeamId, members, LargestBeamId(Beams), "member");
    CheckCount(sweep.NewNodeCount(), members);

    sweep.Append(Nodes);
    int32_t id = firstBeamId;
    Beams.reserve(Beams.size() + members);
    for (int k = 1; k <= layers.Count; ++k)
        for (const pqNd& n : nodes) {
            pqBm b;
            b.Id = id++;
            b.RenumberTarget = -1;
            b.Flags = 0;
            // The member joins two consecutive images of the node; at k = 1 it starts at the
            // source node itself.
            b.Nodes[0] = sweep.Image(n.Id, k - 1);
            b.Nodes[1] = sweep.Image(n.Id, k);
            b.Mat = CurrentMaterial + 1;
            b.Sect = CurrentSection + 1;
            Beams.push_back(b);
        }
}

void CpqStruct::ExtrudeBeams(const std::vector<pqNd>& nodes, const std::vector<pqBm>& beams,
                             const std::vector<double>& steps, const double direction[3], int32_t nodeOffset,
                             int32_t /*beamOffset*/, int32_t firstShell4Id)
{
    CheckSteps(steps);
    CheckDirection(direction);
    // The temporary layers live until this call returns, which is as long as the SweepNodes inside
    // it refers to them.
    SweepBeams(*this, nodes, beams, ExtrudeLayers(steps, direction), nodeOffset, firstShell4Id);
}

void CpqStruct::ExtrudeShell4s(const std::vector<pqNd>& nodes, const std::vector<pqShell4>& shells,
                               const std::vector<double>& steps, const double direction[3], int32_t nodeOffset,
                               int32_t /*shellOffset*/, int32_t firstBrickId)
{
    CheckSteps(steps);
    CheckDirection(direction);
    // An extrusion leaves OwnImage at its default, so the axis test in SweepShell4s cannot trigger
    // here.
    SweepShell4s(*this, nodes, shells, ExtrudeLayers(steps, direction), nodeOffset, firstBrickId);
}

void CpqStruct::RevolveBeams(const std::vector<pqNd>& nodes, const std::vector<pqBm>& beams, double sweep,
                             double segment, int32_t axis, int32_t nodeOffset, int32_t /*beamOffset*/,
                             int32_t firstShell4Id)
{
    // Nodes within the model tolerance of the axis count as lying on it; members with one such end
    // make Shell3s, and those with both make nothing.
    SweepBeams(*this, nodes, beams, RevolveLayers(sweep, segment, axis, DataOptions.ModelTolerance), nodeOffset,
               firstShell4Id);
}

void CpqStruct::RevolveShell4s(const std::vector<pqNd>& nodes, const std::vector<pqShell4>& shells, double sweep,
                               double segment, int32_t axis, int32_t nodeOffset, int32_t /*shellOffset*/,
                               int32_t firstBrickId)
{
    SweepShell4s(*this, nodes, shells, RevolveLayers(sweep, segment, axis, DataOptions.ModelTolerance), nodeOffset,
                 firstBrickId);
}
