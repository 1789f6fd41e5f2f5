/*
 * Turns the flat structural model into the finite element core's model, and turns the solved
 * result of one load combination back into the model's own result records. BuildStaticModel checks
 * the input first, then runs a fixed series of steps that share one Build and record in
 * StaticModelMap where each beam, shell, brick and distributed spring ended up.
 * StoreCombinationResult reads results back through those maps, or by plain position for nodes,
 * supports, nodal springs and constraints. Neither the source records nor the built lists may
 * therefore be reordered between the two calls. Bad input and non-finite results are reported by
 * throwing pqException.
 */
#include "libs/zelFEM/StaticAnalysisAdapter.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "libs/zelFEM/pqUnit.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelFEM/solver/FeDistributedSpring.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelFEM/solver/brick_fe_element.h"
#include "libs/zelFEM/solver/shell_fe_element.h"
#include "libs/zelTools/pqException.h"

namespace {

constexpr double kGravity = 386.0885827;  // in/s2: masses from weights in the working units

// Looks up a node's position from its Id. The same position is valid in CpqStruct::Nodes and in
// fe::Model::nodes, because AddNodesAndProperties appends the nodes in list order. The index is
// taken once, at construction, so nodes added later are not found.
class NodeIndex {
public:
    explicit NodeIndex(const CpqStruct& m) : m_(m) {
        index_.reserve(m.Nodes.size());
        // With a repeated Id the later node replaces the earlier one, which is the opposite of
        // IndexById below.
        for (size_t i = 0; i < m.Nodes.size(); ++i) index_[m.Nodes[i].Id] = static_cast<int>(i);
    }
    // For references that must exist: a missing node ends the build with a message that opens with
    // the text in what. Callers that tolerate a missing node ask Has first.
    int Find(int id, const char* what) const {
        auto it = index_.find(id);
        if (it == index_.end())
            throw pqException::Format("%s refers to node %d, which does not exist", what, id);
        return it->second;
    }
    bool Has(int id) const { return index_.count(id) != 0; }

private:
    const CpqStruct& m_;
    std::unordered_map<int, int> index_;
};

// Maps record Ids to list positions. emplace leaves an existing entry alone, so when two records
// share an Id the first one in the list wins.
template <class List>
std::unordered_map<int, int> IndexById(const List& list) {
    std::unordered_map<int, int> m;
    m.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) m.emplace(list[i].Id, static_cast<int>(i));
    return m;
}

// Any code other than the two one-sided ones comes out linear. Unknown characters do not get this
// far in a build, since CheckAttributes has refused them by then.
fe::Behaviour SpringBehaviour(char c) {
    if (c == SPRING_COMPRESSION_ONLY) return fe::Behaviour::CompressionOnly;
    if (c == SPRING_TENSION_ONLY) return fe::Behaviour::TensionOnly;
    return fe::Behaviour::Linear;
}

fe::LoadAxes Axes(int coord) {
    if (coord == COORD_LOCAL) return fe::LoadAxes::Local;
    if (coord == COORD_PROJECTED) return fe::LoadAxes::Projected;
    return fe::LoadAxes::Global;
}

}  // namespace

// Returns true for each DOF the solver is to leave out. Indices 0 to 2 are the translations and 3
// to 5 the rotations about x, y and z. A 2D frame with z vertical has up = 2 and side = 1, so it
// keeps 0, 2 and 4 (x, z and the rotation about y) and suppresses 1, 3 and 5.
std::array<bool, 6> FindSuppressedDofs(int modelType, bool zVertical) {
    // Kept DOFs per model type; plane models lie in the vertical plane through x (2D frames
    // and trusses) or in the horizontal plane (grillages, plates), plane stress in XY.
    const int up = zVertical ? 2 : 1;          // vertical axis
    const int side = zVertical ? 1 : 2;        // the horizontal axis across the plane
    std::array<bool, 6> keep{};
    switch (modelType) {
    case MODEL_2D_FRAME:
        keep[0] = keep[up] = true;
        keep[3 + side] = true;
        break;
    case MODEL_3D_TRUSS:
    case MODEL_BRICK:
        keep[0] = keep[1] = keep[2] = true;
        break;
    case MODEL_2D_TRUSS:
        keep[0] = keep[up] = true;
        break;
    // The plate case is fixed to z as its normal and ignores zVertical. The grillage case below
    // follows the vertical axis: it keeps 2, 3 and 4 when z is vertical, but 1, 3 and 5 when y is.
    case MODEL_PLATE_BENDING:
        keep[2] = keep[3] = keep[4] = true;
        break;
    case MODEL_PLANE_STRESS:
        keep[0] = keep[1] = true;
        break;
    case MODEL_GRILLAGE:
        keep[up] = true;
        keep[3] = true;
        keep[3 + side] = true;
        break;
    // A model type not listed above is treated as fully three-dimensional, with nothing
    // suppressed.
    default:
        keep.fill(true);
        break;
    }
    std::array<bool, 6> out{};
    for (int d = 0; d < 6; ++d) out[d] = !keep[d];
    return out;
}

// Finds the nodes a diaphragm ties together. A generic diaphragm takes its own listed nodes and
// returns axis -1; a planar one takes the model nodes that lie in its plane within the extent of
// its corners, and returns the axis normal to that plane. When none of its listed nodes exist,
// nodes stays empty and reference stays -1.
void GetDiaphragmNodeIndices(const CpqStruct& model, const pqDiaphragm& d,
                             std::vector<int>& nodes, int& reference, int& axis) {
    nodes.clear();
    reference = -1;
    axis = 2;
    NodeIndex idx(model);
    std::vector<int> corners;
    // Listed nodes that do not exist are passed over here rather than refused;
    // WarnOfDanglingReferences tells the user about them.
    for (int id : d.Nodes)
        if (idx.Has(id)) corners.push_back(idx.Find(id, "A diaphragm"));
    if (corners.empty()) return;
    // The first node that exists sets the level of a planar diaphragm, and
    // AddDiaphragmsAndConstraints makes it the master.
    reference = corners.front();
    if (d.Type == DIAPHRAGM_GENERIC) {
        // Repeats are dropped but the listed order is kept, because the normal is later computed
        // by walking these nodes as the corners of a polygon.
        for (int c : corners)
            if (std::find(nodes.begin(), nodes.end(), c) == nodes.end()) nodes.push_back(c);
        axis = -1;
        return;
    }
    axis = d.Type == DIAPHRAGM_YZ ? 0 : d.Type == DIAPHRAGM_XZ ? 1 : 2;
    auto coord = [&](int n, int k) {
        const pqNd& p = model.Nodes[n];
        return k == 0 ? p.x : k == 1 ? p.y : p.z;
    };
    // A negative tolerance would turn away even the reference node, whose distance from the level
    // is zero, so it is raised to zero.
    const double tol = std::max(model.DataOptions.ModelTolerance, 0.0);
    // The two in-plane axes follow the normal in cyclic order: normal 2 gives 0 and 1, normal 0
    // gives 1 and 2, normal 1 gives 2 and 0.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    for (int c : corners) {
        lo[0] = std::min(lo[0], coord(c, a));
        hi[0] = std::max(hi[0], coord(c, a));
        lo[1] = std::min(lo[1], coord(c, b));
        hi[1] = std::max(hi[1], coord(c, b));
    }
    const double level = coord(reference, axis);
    // The extent is the box around the corners, not the polygon through them. Corners at (0,0),
    // (10,0) and (0,10) also take in a node at (9,9). A corner that is off the reference level by
    // more than the tolerance is itself left out.
    for (size_t n = 0; n < model.Nodes.size(); ++n) {
        int i = static_cast<int>(n);
        if (std::abs(coord(i, axis) - level) > tol) continue;
        if (coord(i, a) < lo[0] - tol || coord(i, a) > hi[0] + tol) continue;
        if (coord(i, b) < lo[1] - tol || coord(i, b) > hi[1] + tol) continue;
        nodes.push_back(i);
    }
}

namespace {

// --- input checks ------------------------------------------------------------------------------

// Names one record in a message: "Line load 3 of load case Dead".
class RecordName {
public:
    // The name is put together only for a message: every record of a big model is checked.
    RecordName(const char* kind, size_t index, const std::string& loadCase = std::string())
        : kind_(kind), index_(index), loadCase_(loadCase)
    { }
    // The message counts records from one, so index 0 reads as "Node 1". The number is the
    // position in the list, not the record's Id. The load case part is dropped when no label was
    // given.
    [[noreturn]] void Fail(const std::string& what) const
    {
        std::string text = std::string(kind_) + " " + std::to_string(index_ + 1);
        if (!loadCase_.empty())
            text += " of load case " + loadCase_;
        throw pqException(text + ": " + what);
    }

    // Both ends of the range are allowed. The test relies on the valid codes being consecutive
    // integers between lowest and highest.
    void Code(const char* what, int value, int lowest, int highest) const {
        if (value < lowest || value > highest)
            Fail(std::string(what) + " " + std::to_string(value) + " is not one of " + std::to_string(lowest) +
                 " to " + std::to_string(highest));
    }
    void Finite(const char* what, double value) const {
        if (!std::isfinite(value)) Fail(std::string(what) + " is not a finite number");
    }
    // Overload for fixed arrays such as stiffnesses and prescribed displacements. It lets one
    // piece of calling code serve both single values and arrays.
    template <size_t N>
    void Finite(const char* what, const double (&values)[N]) const {
        for (double v : values) Finite(what, v);
    }
    // Six characters, one per DOF, each one of `allowed`.
    void DofCode(const char* what, const pqDofCode& code, const char* allowed) const {
        // strchr also matches the terminating zero of the allowed set, so a code that ends early
        // needs its own test. strnlen keeps the message within the six characters, since the code
        // may carry no terminator.
        for (int d = 0; d < 6; ++d)
            if (code[d] == '\0' || std::strchr(allowed, code[d]) == nullptr)
                Fail(std::string(what) + " \"" + std::string(code, strnlen(code, 6)) +
                     "\" is not six characters of \"" + allowed + "\"");
    }

private:
    // Only the pointer is held, so the text must outlive this object. The load case label is
    // copied instead.
    const char* kind_;
    size_t index_;
    std::string loadCase_;
};

constexpr int kLastDirection = 5;  // x, y, z, then the rotations about x, y, z

// Throws at the first non-finite coordinate or material value, or member nonlinear type out of
// range. A NaN let through here would spread through the stiffness matrix and surface only after
// the solve, without a record to blame.
void CheckStructure(const CpqStruct& m) {
    for (size_t i = 0; i < m.Nodes.size(); ++i) {
        const pqNd& n = m.Nodes[i];
        RecordName("Node", i).Finite("a coordinate", n.x);
        RecordName("Node", i).Finite("a coordinate", n.y);
        RecordName("Node", i).Finite("a coordinate", n.z);
    }
    for (size_t i = 0; i < m.Materials.size(); ++i) {
        const pqMat& mt = m.Materials[i];
        const RecordName who("Material", i);
        who.Finite("E", mt.E);
        who.Finite("Poisson's ratio", mt.Poisson);
        who.Finite("the density", mt.Density);
        who.Finite("Alpha", mt.Alpha);
    }
    for (size_t i = 0; i < m.Beams.size(); ++i)
        RecordName("Member", i).Code("the nonlinear type", m.Beams[i].Nonlinear, NONLINEAR_NONE,
                                     NONLINEAR_COMPRESSION_ONLY);
}

void CheckAttributes(const CpqStruct& m) {
    const char release[] = "01";
    // The frequency run marks restrained DOFs '2' on its working copy before the model is built.
    const char restraint[] = "012";
    // The trailing zero makes this array a C string, which DofCode needs for strchr and for its
    // message.
    const char springCodes[] = {SPRING_LINEAR, SPRING_COMPRESSION_ONLY, SPRING_TENSION_ONLY, '\0'};
    for (size_t i = 0; i < m.Supports.size(); ++i) {
        const RecordName who("Support", i);
        who.DofCode("the restraint code", m.Supports[i].Restraint, restraint);
        who.Finite("a prescribed displacement", m.Supports[i].Displacement);
    }
    for (size_t i = 0; i < m.Releases.size(); ++i) {
        const RecordName who("Release", i);
        who.DofCode("the start release code", m.Releases[i].StartRelease, release);
        who.DofCode("the end release code", m.Releases[i].EndRelease, release);
    }
    // The four spring lists share one record type, so one check serves them all. The nonlinear
    // code must be valid in all six places, although line and shell springs use only the first
    // three.
    auto springs = [&](const IdSortedRecordVector<pqSpring>& list, const char* kind) {
        for (size_t i = 0; i < list.size(); ++i) {
            RecordName(kind, i).DofCode("the nonlinear code", list[i].Nonlinear, springCodes);
            RecordName(kind, i).Finite("a stiffness", list[i].K);
        }
    };
    springs(m.NodalSprings, "Nodal spring");
    springs(m.LineSprings, "Line spring");
    springs(m.Shell3Springs, "Shell3 spring");
    springs(m.Shell4Springs, "Shell4 spring");
    for (size_t i = 0; i < m.CoupledSprings.size(); ++i)
        RecordName("Coupled spring", i).Finite("a stiffness", m.CoupledSprings[i].K);
    for (size_t i = 0; i < m.Diaphragms.size(); ++i)
        RecordName("Diaphragm", i).Code("the type", m.Diaphragms[i].Type, DIAPHRAGM_GENERIC, DIAPHRAGM_XY);
}

void CheckCaseLoads(const pqCaseLoad& cl, const std::string& lc) {
    for (size_t i = 0; i < cl.NodalLoads.size(); ++i) {
        const RecordName who("Nodal load", i, lc);
        who.Code("direction", cl.NodalLoads[i].Direction, 0, kLastDirection);
        who.Finite("the value", cl.NodalLoads[i].Value);
    }
    // Point loads hold one distance and one value, line loads hold arrays of them. The overloads
    // of Finite let the same body check both.
    auto memberLoad = [&](const auto& l, const RecordName& who) {
        who.Code("direction", l.Direction, 0, kLastDirection);
        who.Code("coordinate system", l.CoordSystem, COORD_LOCAL, COORD_PROJECTED);
        // Every distance type is valid: 0 a fraction, any other a length.
        who.Finite("a distance", l.Distance);
        who.Finite("a value", l.Value);
    };
    for (size_t i = 0; i < cl.PointLoads.size(); ++i) memberLoad(cl.PointLoads[i], RecordName("Point load", i, lc));
    for (size_t i = 0; i < cl.LineLoads.size(); ++i) memberLoad(cl.LineLoads[i], RecordName("Line load", i, lc));
    // Surface loads are held to local or global axes, whereas member loads may also be projected.
    // AddElementLoads relies on this: it treats anything that is not local as global.
    auto surface = [&](const IdSortedRecordVector<pqShellLoad>& list, const char* kind) {
        for (size_t i = 0; i < list.size(); ++i) {
            const RecordName who(kind, i, lc);
            who.Code("direction", list[i].Direction, 0, kLastDirection);
            who.Code("coordinate system", list[i].CoordSystem, COORD_LOCAL, COORD_GLOBAL);
            who.Finite("the value", list[i].Value);
        }
    };
    surface(cl.Shell3Loads, "Shell3 load");
    surface(cl.Shell4Loads, "Shell4 load");
    // A model with area loads is refused later by CheckStaticInput, but a malformed record among
    // them is reported first, by its own number and load case.
    for (size_t i = 0; i < cl.AreaLoads.size(); ++i) {
        const RecordName who("Area load", i, lc);
        const pqAreaload& l = cl.AreaLoads[i];
        who.Code("direction", l.Direction, 0, kLastDirection);
        who.Code("coordinate system", l.CoordSystem, COORD_LOCAL, COORD_GLOBAL);
        who.Code("distribution", l.Distribution, AREA_TWO_WAY, AREA_CIRCUMFERENCE);
        who.Finite("the value", l.Value);
    }
    auto thermal = [&](const IdSortedRecordVector<pqThermalLoad>& list, const char* kind) {
        for (size_t i = 0; i < list.size(); ++i) RecordName(kind, i, lc).Finite("the temperature", list[i].Temperature);
    };
    thermal(cl.MemberThermalLoads, "Member thermal load");
    thermal(cl.Shell4ThermalLoads, "Shell4 thermal load");
    thermal(cl.BrickThermalLoads, "Brick thermal load");
}

// Checks every set of case loads, including sets beyond the end of the load case list; those have
// no label and are named by their number.
void CheckLoads(const CpqStruct& m) {
    for (size_t c = 0; c < m.CaseLoads.size(); ++c)
        CheckCaseLoads(m.CaseLoads[c], c < m.LoadCases.size() ? m.LoadCases[c].Label : std::to_string(c + 1));
    for (size_t i = 0; i < m.LoadCombinations.size(); ++i) {
        const pqLoadComb& comb = m.LoadCombinations[i];
        // An infinite or NaN factor would spoil the results of the whole combination. Whether the
        // named load case exists is tested later, in AddCombinations.
        for (const pqLoadCombTerm& t : comb.Terms)
            if (!std::isfinite(t.Factor))
                throw pqException("Load combination " + comb.Label + ": the factor of load case " + t.Name +
                                  " is not a finite number");
    }
    const pqGravitySettings& gs = m.GravitySettings;
    // A multiplier of zero switches self weight off, so its direction is not looked at. NaN
    // compares unequal to zero and so still reaches the finite check.
    if (gs.Multiplier != 0) {
        const RecordName who("Self weight setting", 0);
        who.Finite("the multiplier", gs.Multiplier);
        who.Code("direction", gs.Direction, 0, kLastDirection);
    }
}

// --- building the core's model -------------------------------------------------------------------

// What the steps share: the model, the core's model being built and the maps between them.
struct Build {
    // The references tie a Build to the call of BuildStaticModel that made it; it must not outlive
    // the model, the core's model or the map.
    const CpqStruct& m;
    fe::Model& fm;
    StaticModelMap& map;
    NodeIndex nodes;
    fe::LoadCase settlement;  // support displacements, one extra load set
};

void SetOptions(Build& b) {
    const pqAnalysisOptions& ao = b.m.AnalysisOptions;
    const bool zUp = b.m.VerticalAxis != 0;
    auto& o = b.fm.options;
    o.shearDeformation = ao.ConsiderBeamShearDeformation != 0;
    // Zero output segments becomes one, and large requests are cut to kMaxMemberOutputSegments.
    // The clamp is done on the unsigned value, before the cast to int.
    o.segments = static_cast<int>(std::clamp(ao.NumberOfSegmentsForBeamOutput, 1u, kMaxMemberOutputSegments));
    // Zero iterations does not leave the solver without a limit: 30 is passed instead, and
    // AddCombinations turns P-Delta off for each combination in that case.
    o.maxIterations = ao.MaximumPDeltaIterations > 0 ? static_cast<int>(ao.MaximumPDeltaIterations) : 30;
    // The tolerance is handed over in percent, without dividing by 100, and so is the fallback of
    // 0.1.
    o.pDeltaTolerance = ao.PDeltaToleranceInPercentage > 0 ? ao.PDeltaToleranceInPercentage : 0.1;
    o.applyModifiers = ao.ApplyStiffnessFactors != 0;
    o.verticalAxis = zUp ? 2 : 1;
    b.fm.suppressedDofs = FindSuppressedDofs(ao.ModelType, zUp);
}

void AddNodesAndProperties(Build& b) {
    b.fm.nodes.reserve(b.m.Nodes.size());
    // Node i of the core's model must be node i of the source model. NodeIndex and the 6 * n + d
    // layout of displacements and reactions both depend on it.
    for (const pqNd& n : b.m.Nodes) b.fm.nodes.push_back({n.Id, {n.x, n.y, n.z}});
    for (const pqMat& mt : b.m.Materials) {
        fe::Material f;
        f.id = mt.Id;
        f.E = mt.E;
        f.nu = mt.Poisson;
        f.weightDensity = mt.Density;
        // The source density is a weight density, so mass follows by dividing by gravity: 0.29
        // gives 0.29 / 386.0885827, about 0.00075. This holds only with the model already in the
        // working units.
        f.massDensity = mt.Density / kGravity;
        f.alpha = mt.Alpha;
        b.fm.materials.push_back(f);
    }
    // Section x is the major axis: it bends about member local z, its shear runs along y.
    for (const pqSect& s : b.m.Sections) b.fm.sections.push_back({s.Id, s.A, s.Ay, s.Ax, s.Iy, s.Ix, s.J});
}

// Adds the active members. Their positions in the core's list drift from the beam positions once
// an inactive beam is passed over: active, inactive, active gives memberOfBeam 0, -1, 1.
void AddMembers(Build& b) {
    const CpqStruct& m = b.m;
    // Being a truss is a property of the whole model here, so it is set alike on all its members.
    const bool truss =
        m.AnalysisOptions.ModelType == MODEL_3D_TRUSS || m.AnalysisOptions.ModelType == MODEL_2D_TRUSS;
    // A release carries the Id of its member, so the index is searched by beam Id below. If a
    // member has two release records, the first one counts.
    auto releases = IndexById(m.Releases);
    b.map.memberOfBeam.assign(m.Beams.size(), -1);
    for (size_t i = 0; i < m.Beams.size(); ++i) {
        const pqBm& bm = m.Beams[i];
        if (bm.Inactive) continue;
        fe::Member f;
        f.id = bm.Id;
        std::string who = "Member " + std::to_string(bm.Id);
        f.node1 = b.nodes.Find(bm.Nodes[0], who.c_str());
        f.node2 = b.nodes.Find(bm.Nodes[1], who.c_str());
        // Mat and Sect are positions counted from one, not Ids. Material 2 of 3 becomes index 1; 0
        // or 4 falls outside the list and becomes -1.
        f.material = (bm.Mat >= 1 && bm.Mat <= static_cast<int>(m.Materials.size())) ? bm.Mat - 1 : -1;
        f.section = (bm.Sect >= 1 && bm.Sect <= static_cast<int>(m.Sections.size())) ? bm.Sect - 1 : -1;
        f.angle = bm.Beta;
        f.truss = truss;
        f.behaviour = bm.Nonlinear == NONLINEAR_TENSION_ONLY       ? fe::Behaviour::TensionOnly
                      : bm.Nonlinear == NONLINEAR_COMPRESSION_ONLY ? fe::Behaviour::CompressionOnly
                                                                   : fe::Behaviour::Linear;
        // The factors are picked by name because the core expects them in this order: A, AY, AZ,
        // J, IY, IZ.
        const double* sf = bm.StiffnessFactors;
        f.modifiers = {sf[BM_F_A], sf[BM_F_AY], sf[BM_F_AZ], sf[BM_F_J], sf[BM_F_IY], sf[BM_F_IZ]};
        f.crackingFactor = bm.CrackingFactor;
        f.selfWeightExcluded = bm.SelfWeightExcluded != 0;
        auto r = releases.find(bm.Id);
        if (r != releases.end()) {
            const pqRels& rl = m.Releases[r->second];
            for (int d = 0; d < 6; ++d) {
                f.release1[d] = rl.StartRelease[d] == '1';
                f.release2[d] = rl.EndRelease[d] == '1';
            }
        }
        // The size before the push is the index the member is about to get, so this line must stay
        // ahead of push_back.
        b.map.memberOfBeam[i] = static_cast<int>(b.fm.members.size());
        b.fm.members.push_back(f);
    }
}

void AddShellsAndBricks(Build& b) {
    const CpqStruct& m = b.m;
    const pqAnalysisOptions& ao = m.AnalysisOptions;
    fe::ShellOptions shellOptions;
    shellOptions.thinPlate = ao.UseThinPlate != 0;
    shellOptions.incompatibleModes = ao.UseCompatibleModes != 0;
    shellOptions.ozFactor = m.DataOptions.FictitiousOzFactor;
    // Shells and bricks refer to materials and thicknesses by position counted from one, as
    // members do; -1 stands for a position outside the list.
    auto property = [](int pos, size_t count) {
        return pos >= 1 && pos <= static_cast<int>(count) ? pos - 1 : -1;
    };
    // Serves three-node and four-node shells alike, taking the node count from the record. An
    // inactive shell keeps the -1 already in the map, so its load, spring and result steps skip
    // it.
    auto addShell = [&](const auto& e, std::vector<int>& mapOut, size_t i) {
        if (e.Inactive) return;
        fe::ShellData d;
        d.id = e.Id;
        std::string who = "Shell " + std::to_string(e.Id);
        for (int n : e.Nodes) d.nodes.push_back(b.nodes.Find(n, who.c_str()));
        d.material = property(e.Mat, m.Materials.size());
        int th = property(e.Thick, m.Thicknesses.size());
        // A missing thickness stops the build here, while a material outside the list is passed on
        // as -1.
        if (th < 0)
            throw pqException::Format("Shell %d has no thickness", e.Id);
        d.thickness = m.Thicknesses[th].fThick;
        d.angle = e.Angle;
        for (int k = 0; k < 8; ++k) d.modifiers[k] = e.StiffnessFactors[k];
        d.crackingFactor = e.CrackingFactor;
        d.options = shellOptions;
        d.selfWeightExcluded = e.SelfWeightExcluded != 0;
        mapOut[i] = static_cast<int>(b.fm.elements.size());
        b.fm.elements.push_back(std::make_unique<fe::ShellElement>(std::move(d)));
    };
    // Shells, bricks and, later, distributed springs all go into one element list. An index from
    // any of these maps is therefore an index into fm.elements, not into a list of its own kind.
    b.map.elementOfShell3.assign(m.Shell3s.size(), -1);
    for (size_t i = 0; i < m.Shell3s.size(); ++i) addShell(m.Shell3s[i], b.map.elementOfShell3, i);
    b.map.elementOfShell4.assign(m.Shell4s.size(), -1);
    for (size_t i = 0; i < m.Shell4s.size(); ++i) addShell(m.Shell4s[i], b.map.elementOfShell4, i);
    b.map.elementOfBrick.assign(m.Bricks.size(), -1);
    for (size_t i = 0; i < m.Bricks.size(); ++i) {
        const pqBrick& br = m.Bricks[i];
        if (br.Inactive) continue;
        fe::BrickData d;
        d.id = br.Id;
        std::string who = "Brick " + std::to_string(br.Id);
        for (int k = 0; k < 8; ++k) d.nodes[k] = b.nodes.Find(br.Nodes[k], who.c_str());
        d.material = property(br.Mat, m.Materials.size());
        d.selfWeightExcluded = br.SelfWeightExcluded != 0;
        b.map.elementOfBrick[i] = static_cast<int>(b.fm.elements.size());
        b.fm.elements.push_back(std::make_unique<fe::BrickElement>(d));
    }
    b.map.averageStresses = ao.AverageStressMode != 0;
}

// Springs along members and over shells.
void AddDistributedSprings(Build& b) {
    // A distributed spring carries the Id of the member or shell it lies on. ownerElement is used
    // only for its sign, to tell whether the owner is active: for line springs it indexes
    // fm.members, for shell springs fm.elements.
    auto addSprings = [&](const IdSortedRecordVector<pqSpring>& springs, const auto& owners,
                          const std::vector<int>& ownerElement, bool line, std::vector<int>& mapOut) {
        auto ids = IndexById(owners);
        // Springs that are skipped below keep -1, which StoreCombinationResult reads as having no
        // element to take a reaction from.
        mapOut.assign(springs.size(), -1);
        for (size_t i = 0; i < springs.size(); ++i) {
            const pqSpring& sp = springs[i];
            auto it = ids.find(sp.Id);
            if (it == ids.end() || ownerElement[it->second] < 0) continue;  // gone or inactive
            fe::DistributedSpringData d;
            d.id = sp.Id;
            const auto& owner = owners[it->second];
            for (int nid : owner.Nodes) d.nodes.push_back(b.nodes.Find(nid, "A spring"));
            for (int c = 0; c < 3; ++c) {
                d.k[c] = sp.K[c];
                d.behaviour[c] = SpringBehaviour(sp.Nonlinear[c]);
            }
            mapOut[i] = static_cast<int>(b.fm.elements.size());
            if (line) {
                b.fm.elements.push_back(
                    std::make_unique<fe::LineSpringElement>(d.id, d.nodes[0], d.nodes[1], d.k, d.behaviour));
            } else {
                // The shares are worked out from the node positions in fm, so the nodes must be in
                // place already. Their sum later serves as the area when the mean reaction is
                // formed.
                d.share = fe::SurfaceShares(b.fm, d.nodes);
                b.fm.elements.push_back(std::make_unique<fe::DistributedSpringElement>(std::move(d)));
            }
        }
    };
    const CpqStruct& m = b.m;
    StaticModelMap& map = b.map;
    // The owner maps must be filled by now, which is why this step follows AddMembers and
    // AddShellsAndBricks.
    addSprings(m.LineSprings, m.Beams, map.memberOfBeam, true, map.elementOfLineSpring);
    addSprings(m.Shell3Springs, m.Shell3s, map.elementOfShell3, false, map.elementOfShell3Spring);
    addSprings(m.Shell4Springs, m.Shell4s, map.elementOfShell4, false, map.elementOfShell4Spring);
}

// Supports; their prescribed displacements form one extra load set added to every
// combination once.
void AddSupportsAndNodalSprings(Build& b) {
    b.settlement.name = "support displacements";
    // One core support is added for each record, in order, even when it fixes nothing, because
    // StoreCombinationResult pairs fm.supports[i] with m.Supports[i].
    for (const pqSupt& s : b.m.Supports) {
        fe::Support f;
        f.node = b.nodes.Find(s.Id, "A support");
        for (int d = 0; d < 6; ++d) {
            // Only '1' fixes a DOF. A '2' passes the input check but leaves the DOF unfixed here,
            // and any displacement prescribed on it is then not applied.
            f.fixed[d] = s.Restraint[d] == '1';
            if (f.fixed[d] && s.Displacement[d] != 0)
                b.settlement.displacements.push_back({f.node, d, s.Displacement[d]});
        }
        b.fm.supports.push_back(f);
    }
    // Nodal springs go in before coupled springs, one entry per record. StoreCombinationResult
    // finds the coupled ones by adding the number of nodal springs, so neither the order nor the
    // count may change.
    for (const pqSpring& s : b.m.NodalSprings) {
        fe::NodalSpring f;
        f.node = b.nodes.Find(s.Id, "A nodal spring");
        for (int d = 0; d < 6; ++d) {
            // k is a 6 by 6 matrix stored by rows, and 7 * d is its diagonal: for d = 2, 7 * 2 =
            // 14 = 6 * 2 + 2.
            f.k[7 * d] = s.K[d];
            f.behaviour[d] = SpringBehaviour(s.Nonlinear[d]);
        }
        b.fm.springs.push_back(f);
    }
    for (const pqCoupledSpring& s : b.m.CoupledSprings) {
        fe::NodalSpring f;
        f.node = b.nodes.Find(s.Id, "A coupled spring");
        // K holds the upper triangle by rows, 21 values in all. Values 0 to 5 fill row 0, value 6
        // is entry (1,1) and value 20 is entry (5,5). Each is written to both halves, so the
        // matrix is symmetric.
        int t = 0;
        for (int r = 0; r < 6; ++r)
            for (int c = r; c < 6; ++c, ++t) f.k[6 * r + c] = f.k[6 * c + r] = s.K[t];
        b.fm.springs.push_back(f);
    }
}

void AddDiaphragmsAndConstraints(Build& b) {
    const CpqStruct& m = b.m;
    if (m.AnalysisOptions.ConsiderRigidDiaphragms) {
        for (const pqDiaphragm& d : m.Diaphragms) {
            fe::Diaphragm f;
            f.id = d.Id;
            int ref, axis;
            GetDiaphragmNodeIndices(m, d, f.nodes, ref, axis);
            // A diaphragm with fewer than two nodes ties nothing together and is dropped without
            // an error.
            if (f.nodes.size() < 2) continue;
            f.master = ref;
            if (axis >= 0) {
                f.normal = {0, 0, 0};
                f.normal[axis] = 1;
            } else {
                // Newell normal of the polygon through the nodes.
                fe::Vec3 nrm{0, 0, 0};
                // Each edge from p to q adds its part, and the modulo closes the polygon from the
                // last node to the first. The unit square (0,0), (1,0), (1,1), (0,1) at z = 0
                // gives (0, 0, 2): the direction of the normal, with twice the area as its length.
                for (size_t i = 0; i < f.nodes.size(); ++i) {
                    const fe::Vec3& p = b.fm.nodes[f.nodes[i]].x;
                    const fe::Vec3& q = b.fm.nodes[f.nodes[(i + 1) % f.nodes.size()]].x;
                    nrm[0] += (p[1] - q[1]) * (p[2] + q[2]);
                    nrm[1] += (p[2] - q[2]) * (p[0] + q[0]);
                    nrm[2] += (p[0] - q[0]) * (p[1] + q[1]);
                }
                // Two nodes cancel exactly, since the edge back undoes the edge out, so a generic
                // diaphragm needs at least three nodes that are not on one line.
                if (std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]) == 0)
                    throw pqException::Format("Diaphragm %d does not span a plane", d.Id);
                // The normal is passed on at its computed length, unlike the planar case above,
                // which gives a unit vector.
                f.normal = nrm;
            }
            b.fm.diaphragms.push_back(std::move(f));
        }
    }
    for (const pqMultiDofConstraint& c : m.MultiDofConstraints) {
        fe::Constraint f;
        f.id = c.Id;
        // The DOF numbers are used as indices from 0 to 5, so both are checked before the terms
        // are built.
        for (int k = 0; k < 2; ++k) {
            if (c.Dofs[k] < 0 || c.Dofs[k] > 5)
                throw pqException::Format("Multi-DOF constraint %d names no DOF", c.Id);
        }
        // coefficient 1 times the first DOF equals coefficient 2 times the second
        f.terms.push_back({b.nodes.Find(c.Nodes[0], "A multi-DOF constraint"), c.Dofs[0], c.Values[0]});
        // The minus sign moves the second side across, so that the terms add up to zero. Values 1
        // and 2 give 1 * u1 - 2 * u2, which means u1 is twice u2.
        f.terms.push_back({b.nodes.Find(c.Nodes[1], "A multi-DOF constraint"), c.Dofs[1], -c.Values[1]});
        // Each constraint gets one entry, in order, so that multiplier i of the solution belongs
        // to record i.
        b.fm.constraints.push_back(std::move(f));
    }
}

// The loads of one load case on members (point, line, thermal).
void AddMemberLoads(Build& b, const pqCaseLoad& cl, fe::LoadCase& lc,
                    const std::unordered_map<int, int>& beamIndex) {
    // Separates two cases: a load on a member that does not exist stops the build, while a load on
    // an inactive member returns -1 and is skipped by the caller. This is stricter than for
    // releases and line springs, whose missing member only brings a warning.
    auto memberOf = [&](int id, const char* what) {
        auto it = beamIndex.find(id);
        if (it == beamIndex.end())
            throw pqException::Format("A %s of load case %s refers to member %d, which does not exist",
                                      what, lc.name.c_str(), id);
        return b.map.memberOfBeam[it->second];
    };
    for (const pqPtLoad& l : cl.PointLoads) {
        int mem = memberOf(l.Id, "point load");
        if (mem < 0) continue;  // on an inactive member
        fe::ElementLoad e;
        e.element = mem;
        e.kind = fe::LoadKind::Point;
        e.axes = Axes(l.CoordSystem);
        e.direction = l.Direction;
        // Decides how the distance is read: as a fraction of the member when relative, as a length
        // otherwise.
        e.relative = l.DistanceType == DISTANCE_RELATIVE;
        e.a = l.Distance;
        e.v1 = l.Value;
        lc.memberLoads.push_back(e);
    }
    for (const pqLnLoad& l : cl.LineLoads) {
        int mem = memberOf(l.Id, "line load");
        if (mem < 0) continue;
        fe::ElementLoad e;
        e.element = mem;
        e.kind = fe::LoadKind::Line;
        e.axes = Axes(l.CoordSystem);
        e.direction = l.Direction;
        e.relative = l.DistanceType == DISTANCE_RELATIVE;
        // The first distance goes with the first value and the second with the second, so the
        // pairs must be kept together for a load that varies along the member.
        e.a = l.Distance[0];
        e.b = l.Distance[1];
        e.v1 = l.Value[0];
        e.v2 = l.Value[1];
        lc.memberLoads.push_back(e);
    }
    for (const pqThermalLoad& l : cl.MemberThermalLoads) {
        int mem = memberOf(l.Id, "thermal load");
        if (mem < 0) continue;
        fe::ElementLoad e;
        e.element = mem;
        e.kind = fe::LoadKind::Thermal;
        e.v1 = l.Temperature;
        lc.memberLoads.push_back(e);
    }
}

// The loads of one load case on shells and bricks (surface, thermal).
void AddElementLoads(Build& b, const pqCaseLoad& cl, fe::LoadCase& lc) {
    // Shared by the shell and brick loads. records and elementOf must be parallel lists: the
    // load's Id gives a position in records, and that position gives the element. fill sets only
    // what differs between kinds of load.
    auto elementLoads = [&](const auto& list, const std::vector<int>& elementOf, const auto& records,
                            const char* what, auto fill) {
        auto ids = IndexById(records);
        for (const auto& l : list) {
            auto it = ids.find(l.Id);
            if (it == ids.end())
                throw pqException::Format("A %s of load case %s refers to element %d, which does not exist",
                                          what, lc.name.c_str(), l.Id);
            int el = elementOf[it->second];
            if (el < 0) continue;
            fe::ElementLoad e;
            e.element = el;
            fill(l, e);
            lc.elementLoads.push_back(e);
        }
    };
    auto surface = [](const pqShellLoad& l, fe::ElementLoad& e) {
        e.kind = fe::LoadKind::Surface;
        e.axes = l.CoordSystem == COORD_LOCAL ? fe::LoadAxes::Local : fe::LoadAxes::Global;
        e.direction = l.Direction;
        e.v1 = l.Value;
    };
    auto thermal = [](const pqThermalLoad& l, fe::ElementLoad& e) {
        e.kind = fe::LoadKind::Thermal;
        e.v1 = l.Temperature;
    };
    const CpqStruct& m = b.m;
    elementLoads(cl.Shell3Loads, b.map.elementOfShell3, m.Shell3s, "Shell3 load", surface);
    elementLoads(cl.Shell4Loads, b.map.elementOfShell4, m.Shell4s, "Shell4 load", surface);
    elementLoads(cl.Shell4ThermalLoads, b.map.elementOfShell4, m.Shell4s, "Shell4 thermal load", thermal);
    elementLoads(cl.BrickThermalLoads, b.map.elementOfBrick, m.Bricks, "brick thermal load", thermal);
}

// Load case c of the core is load case c of the source. AddSelfWeight and AddCombinations use the
// source position directly, so no case may be skipped.
void AddLoadCases(Build& b) {
    auto beamIndex = IndexById(b.m.Beams);
    const size_t nCases = b.m.LoadCases.size();
    for (size_t c = 0; c < nCases; ++c) {
        fe::LoadCase lc;
        lc.name = b.m.LoadCases[c].Label;
        // There may be fewer sets of loads than load cases. Such a case is still added, empty, to
        // keep the positions in step.
        if (c < b.m.CaseLoads.size()) {
            const pqCaseLoad& cl = b.m.CaseLoads[c];
            for (const pqNdLoad& l : cl.NodalLoads)
                lc.nodalLoads.push_back({b.nodes.Find(l.Id, "A nodal load"), l.Direction, l.Value});
            AddMemberLoads(b, cl, lc, beamIndex);
            AddElementLoads(b, cl, lc);
        }
        b.fm.loadCases.push_back(std::move(lc));
    }
}

// Self weight: members and elements whose weight is not excluded.
void AddSelfWeight(Build& b) {
    const pqGravitySettings& gs = b.m.GravitySettings;
    const int nCases = static_cast<int>(b.m.LoadCases.size());
    // Self weight applies to translations only, so directions 3 to 5 add nothing, and neither does
    // a load case outside the list.
    if (gs.Multiplier == 0 || gs.LoadCase < 0 || gs.LoadCase >= nCases || gs.Direction < 0 || gs.Direction >= 3)
        return;
    // The weight joins the other loads of an existing case instead of forming a case of its own,
    // so AddLoadCases must have run.
    fe::LoadCase& lc = b.fm.loadCases[gs.LoadCase];
    for (size_t i = 0; i < b.m.Beams.size(); ++i) {
        int mem = b.map.memberOfBeam[i];
        if (mem < 0 || b.m.Beams[i].SelfWeightExcluded) continue;
        fe::ElementLoad e;
        e.element = mem;
        e.kind = fe::LoadKind::Gravity;
        // The multiplier carries the sign: direction 2 with multiplier -1 sets g[2] to -1, a pull
        // towards negative z.
        e.g[gs.Direction] = gs.Multiplier;
        lc.memberLoads.push_back(e);
    }
    // The shell and brick counterpart of the loop above. Records without an element, or with their
    // weight excluded, add nothing.
    auto gravity = [&](const auto& records, const std::vector<int>& elementOf) {
        for (size_t i = 0; i < records.size(); ++i) {
            int el = elementOf[i];
            if (el < 0 || records[i].SelfWeightExcluded) continue;
            fe::ElementLoad e;
            e.element = el;
            e.kind = fe::LoadKind::Gravity;
            e.g[gs.Direction] = gs.Multiplier;
            lc.elementLoads.push_back(e);
        }
    };
    gravity(b.m.Shell3s, b.map.elementOfShell3);
    gravity(b.m.Shell4s, b.map.elementOfShell4);
    gravity(b.m.Bricks, b.map.elementOfBrick);
}

void AddCombinations(Build& b) {
    const CpqStruct& m = b.m;
    const int nCases = static_cast<int>(m.LoadCases.size());
    // This must be read before the settlement case is moved away on the way into the model.
    b.map.hasSupportDisplacements = !b.settlement.displacements.empty();
    // The source cases fill positions 0 to nCases - 1, so the extra case lands at nCases: with
    // three load cases it is number 3.
    const int settlementCase = nCases;
    if (b.map.hasSupportDisplacements) b.fm.loadCases.push_back(std::move(b.settlement));
    // Every broken term is named at once, so that one look at the message mends them all.
    std::string missing;
    for (const pqLoadComb& comb : m.LoadCombinations) {
        fe::Combination f;
        f.name = comb.Label;
        // P-Delta needs both the combination's own flag and an iteration limit above zero.
        f.pDelta = comb.PDelta != 0 && m.AnalysisOptions.MaximumPDeltaIterations > 0;
        for (const pqLoadCombTerm& t : comb.Terms) {
            int c = -1;
            // Terms name their load case by label. If two cases share a label, the first one is
            // used.
            for (int k = 0; k < nCases; ++k)
                if (m.LoadCases[k].Label == t.Name) {
                    c = k;
                    break;
                }
            if (c < 0) {
                missing += (missing.empty() ? "" : "\n") + std::string("Load combination ") + comb.Label
                           + " refers to load case " + t.Name + ", which does not exist";
                continue;
            }
            f.terms.push_back({c, t.Factor});
        }
        // The settlement enters with factor 1 whatever the load factors are, so prescribed
        // displacements are never scaled by a combination.
        if (b.map.hasSupportDisplacements) f.terms.push_back({settlementCase, 1.0});
        b.fm.combinations.push_back(std::move(f));
    }
    if (!missing.empty())
        throw pqException(missing);
}

// Nodes that nothing holds together give a run of zeros that looks like an answer.
void WarnOfUnconnectedModel(const Build& b) {
    // One active member, element or spring is enough to silence the warning; supports, diaphragms
    // and constraints do not count.
    if (b.m.Nodes.empty() || !b.fm.members.empty() || !b.fm.elements.empty() || !b.fm.springs.empty()) return;
    b.map.warnings.push_back("Warning: the model has " + std::to_string(b.m.Nodes.size()) +
                             " nodes but no active member, element or spring: nothing is connected.");
}

}  // namespace

// Runs the checks that need no built model and throws at the first failure. References to nodes
// and members are not resolved here; the build steps do that as they meet them.
void CheckStaticInput(const CpqStruct& m) {
    CheckStructure(m);
    CheckAttributes(m);
    CheckLoads(m);
    for (const pqCaseLoad& cl : m.CaseLoads)
        if (!cl.AreaLoads.empty())
            throw pqException(
                "The model contains area loads. Convert the area loads to line loads before the static analysis.");
}

// Records that hang on a member or node that is gone take no part in the analysis; the user
// is told which, since the model may not be what they meant.
void WarnOfDanglingReferences(const Build& b)
{
    // Inactive members are in this index too, so a release or line spring on one is skipped
    // without a warning.
    const auto beams = IndexById(b.m.Beams);
    for (const pqRels& r : b.m.Releases)
        if (!beams.count(r.Id))
            b.map.warnings.push_back("Warning: the release of member " + std::to_string(r.Id) + " is not used: member "
                                     + std::to_string(r.Id) + " does not exist.");
    for (const pqSpring& s : b.m.LineSprings)
        if (!beams.count(s.Id))
            b.map.warnings.push_back("Warning: the line spring of member " + std::to_string(s.Id)
                                     + " is not used: member " + std::to_string(s.Id) + " does not exist.");
    for (const pqDiaphragm& d : b.m.Diaphragms)
        for (int id : d.Nodes)
            if (id > 0 && !b.nodes.Has(id))  // 0 or less: an unused slot
                b.map.warnings.push_back("Warning: diaphragm " + std::to_string(d.Id) + " refers to node "
                                         + std::to_string(id)
                                         + ", which does not exist: the diaphragm is made of its other nodes.");
}

// Builds the core's model and fills map along the way; both are needed later to read the results.
// The order of the steps matters: nodes come before anything placed on them, owners before their
// springs, elements before their loads, and load cases before self weight and combinations.
// Warnings are appended to map, not cleared first.
fe::Model BuildStaticModel(const CpqStruct& m, StaticModelMap& map) {
    CheckStaticInput(m);
    fe::Model fm;
    Build b{m, fm, map, NodeIndex(m), {}};
    SetOptions(b);
    AddNodesAndProperties(b);
    AddMembers(b);
    AddShellsAndBricks(b);
    AddDistributedSprings(b);
    AddSupportsAndNodalSprings(b);
    AddDiaphragmsAndConstraints(b);
    AddLoadCases(b);
    AddSelfWeight(b);
    AddCombinations(b);
    WarnOfUnconnectedModel(b);
    WarnOfDanglingReferences(b);
    return fm;
}

// Guards the way out: a nearly singular system can solve without an error and still give NaN or
// infinity. One such number anywhere in the set refuses the whole combination.
void RefuseNonFiniteResult(const fe::LoadSetResult& r) {
    auto finite = [](const std::vector<double>& v) {
        return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
    };
    bool ok = finite(r.displacements) && finite(r.reactions) && finite(r.constraintForces)
              && finite(r.constraintMultipliers);
    // The loop below may run on several threads. They only ever store false, so the order of the
    // writes does not matter and relaxed stores are enough.
    std::atomic<bool> elementsOk {true};
    for (const auto* list : {&r.members, &r.elements, &r.springs}) {
        const long n = static_cast<long>(list->size());
        fe::ParallelFor(n, fe::ElementLoopThreads(n, 0), [&](long i) {
            const fe::ElementResult& e = (*list)[i];
            bool good = finite(e.nodalForces) && finite(e.endForces) && finite(e.values);
            for (const fe::Station& s : e.stations)
                for (double v : s.force)
                    good = good && std::isfinite(v);
            if (!good)
                elementsOk.store(false, std::memory_order_relaxed);
        });
    }
    ok = ok && elementsOk.load();
    if (!ok)
        throw pqException("The analysis of load combination " + r.name +
                          " gave results that are not finite numbers: check the model for values out of all "
                          "proportion.");
}

// Fills out with one row per source record, in source order. m, fm and map must be the trio of one
// BuildStaticModel call, unchanged since. r is not const because averaging overwrites its element
// stresses in place.
void StoreCombinationResult(const CpqStruct& m, const fe::Model& fm, const StaticModelMap& map,
                            fe::LoadSetResult& r, pqCombResult& out) {
    RefuseNonFiniteResult(r);
    // Clears whatever an earlier combination left, since several values below are added to or
    // compared with what is already there.
    out = pqCombResult{};

    out.NodalDisplacements.resize(m.Nodes.size());
    for (size_t n = 0; n < m.Nodes.size(); ++n) {
        pqResult6Val& v = out.NodalDisplacements[n];
        v.Id = m.Nodes[n].Id;
        for (int d = 0; d < 6; ++d) v.Values[d] = r.displacements[6 * n + d];
    }

    // Spring reactions: the force of each spring on its node.
    std::vector<double> springAtNode(6 * m.Nodes.size(), 0.0);
    auto springReactions = [&](size_t first, size_t count, std::vector<pqResult6Val>& list, auto ids) {
        list.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const fe::ElementResult& s = r.springs[first + i];
            int node = fm.springs[first + i].node;
            list[i].Id = ids(i);
            for (int d = 0; d < 6; ++d) {
                // The sign is turned because the reaction acts against the spring's nodal force. A
                // spring whose result holds fewer than six values gets zeros for the rest.
                double v = d < static_cast<int>(s.nodalForces.size()) ? -s.nodalForces[d] : 0.0;
                springAtNode[6 * node + d] += v;
                list[i].Values[d] = v;
            }
        }
    };
    springReactions(0, m.NodalSprings.size(), out.NodalSpringReactions,
                    [&](size_t i) { return m.NodalSprings[i].Id; });
    springReactions(m.NodalSprings.size(), m.CoupledSprings.size(), out.CoupledSpringReactions,
                    [&](size_t i) { return m.CoupledSprings[i].Id; });

    // Springs along members and over shells: the mean reaction per length or area.
    auto spreadReactions = [&](const IdSortedRecordVector<pqSpring>& springs, const std::vector<int>& elementOf,
                               std::vector<pqResult6Val>& list) {
        list.resize(springs.size());
        for (size_t i = 0; i < springs.size(); ++i) {
            list[i].Id = springs[i].Id;
            // A spring without an element keeps its row and its Id, so rows still match the source
            // records.
            if (elementOf[i] < 0) continue;
            const fe::Element* e = fm.elements[elementOf[i]].get();
            const fe::ElementResult& er = r.elements[elementOf[i]];
            double total = 0;
            // The layout of nodalForces depends on the element: six values per node for a line
            // spring, three for a spring over a shell.
            int per = 3;
            if (auto* ls = dynamic_cast<const fe::LineSpringElement*>(e)) {
                total = ls->Length(fm);
                per = 6;
            } else if (auto* ds = dynamic_cast<const fe::DistributedSpringElement*>(e)) {
                for (double sh : ds->Data().share) total += sh;
            }
            const auto nn = e->Nodes();
            for (size_t k = 0; k < nn.size(); ++k)
                for (int d = 0; d < per; ++d) {
                    size_t at = per * k + d;
                    double v = at < er.nodalForces.size() ? -er.nodalForces[at] : 0.0;
                    springAtNode[6 * nn[k] + d] += v;
                    // Summing over the nodes gives the total force, and dividing by the length or
                    // area gives the mean. A line spring 120 long with 30 at each end reports 60 /
                    // 120 = 0.5. Rotational parts count at the node but are not reported here.
                    if (d < 3 && total > 0) list[i].Values[d] += v / total;
                }
        }
    };
    spreadReactions(m.LineSprings, map.elementOfLineSpring, out.LineSpringReactions);
    spreadReactions(m.Shell3Springs, map.elementOfShell3Spring, out.Shell3SpringReactions);
    spreadReactions(m.Shell4Springs, map.elementOfShell4Spring, out.Shell4SpringReactions);

    out.SupportReactions.resize(m.Supports.size());
    for (size_t i = 0; i < m.Supports.size(); ++i) {
        pqResult6Val& v = out.SupportReactions[i];
        v.Id = m.Supports[i].Id;
        int n = fm.supports[i].node;
        // The solver's reaction at a node includes what the springs there carry, so that part is
        // taken off. A reaction of 100 with 30 in a spring leaves 70 for the support.
        for (int d = 0; d < 6; ++d) v.Values[d] = r.reactions[6 * n + d] - springAtNode[6 * n + d];
    }

    // Each row is its own constraint's force, not the sum of every tie at the node.
    out.ConstraintForces.resize(m.MultiDofConstraints.size());
    for (size_t i = 0; i < m.MultiDofConstraints.size(); ++i) {
        const pqMultiDofConstraint& c = m.MultiDofConstraints[i];
        pqMultiDofConstraintForce& v = out.ConstraintForces[i];
        v.Id = c.Id;
        // Without a multiplier for this row the forces are reported as zero, but its nodes and
        // DOFs are still filled in.
        const bool solved = i < r.constraintMultipliers.size() && i < fm.constraints.size();
        for (int k = 0; k < 2; ++k) {
            v.Nodes[k] = c.Nodes[k];
            v.Dofs[k] = c.Dofs[k];
            // The force at each end is the multiplier times that end's coefficient. A multiplier
            // of 5 with coefficients 1 and -2 gives 5 and -10.
            v.Forces[k] = solved ? r.constraintMultipliers[i] * fm.constraints[i].terms[k].coef : 0.0;
        }
    }

    // Shells and bricks, averaged at the nodes when the options ask for it.
    if (map.averageStresses && !r.elements.empty()) fe::AverageElementStresses(fm, r.elements);
    auto stresses = [&](const auto& records, const std::vector<int>& elementOf, auto& list) {
        list.resize(records.size());
        const long count = static_cast<long>(records.size());
        // Each pass writes only row i of a list that already has its full size, so the threads do
        // not touch each other's data.
        fe::ParallelFor(count, fe::ElementLoopThreads(count, 0), [&](long i) {
            list[i].Id = records[i].Id;
            if (elementOf[i] < 0)
                return;
            const auto& vals = r.elements[elementOf[i]].values;
            // The copy is limited by the shorter side, so an element with more values than the
            // record has room for cannot write past its end.
            const size_t n = std::min(vals.size(), std::size(list[i].Values));
            std::copy(vals.begin(), vals.begin() + n, list[i].Values);
        });
    };
    stresses(m.Shell3s, map.elementOfShell3, out.Shell3Stresses);
    stresses(m.Shell4s, map.elementOfShell4, out.Shell4Stresses);
    stresses(m.Bricks, map.elementOfBrick, out.BrickStresses);

    const size_t nb = m.Beams.size();
    out.MemberEndForces.resize(nb);
    out.MemberEndValues.resize(nb);
    out.MemberForces.resize(nb);
    auto len = [](const fe::Vec3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); };
    for (size_t i = 0; i < nb; ++i) {
        const int id = m.Beams[i].Id;
        out.MemberEndForces[i].Id = id;
        out.MemberEndValues[i].Id = id;
        out.MemberForces[i].Id = id;
        const int mem = map.memberOfBeam[i];
        // An inactive beam keeps its rows, with the Id alone filled in.
        if (mem < 0) continue;
        const fe::ElementResult& er = r.members[mem];
        for (int k = 0; k < 12 && k < static_cast<int>(er.endForces.size()); ++k)
            out.MemberEndForces[i].Values[k] = er.endForces[k];
        if (er.stations.empty()) continue;
        // Position from node 1 to node 2; deflections from the chord between the member ends.
        const fe::Member& fmb = fm.members[mem];
        // Stations are measured along the flexible part, which starts after the first end offset.
        // With offsets of 10 and a flexible length of 100, the station at 50 lies at (10 + 50) /
        // 120 = 0.5 of the whole member.
        const double o1 = len(fmb.offset1);
        const double flex = er.stations.back().x;
        const double total = o1 + flex + len(fmb.offset2);
        const fe::Station& s0 = er.stations.front();
        const fe::Station& s1 = er.stations.back();
        auto& list = out.MemberForces[i].Stations;
        list.resize(er.stations.size());
        double* ev = out.MemberEndValues[i].Values;
        for (size_t k = 0; k < er.stations.size(); ++k) {
            const fe::Station& s = er.stations[k];
            pqVMD& v = list[k];
            // t runs over the flexible part only, as the chord does, while Values[0] runs over the
            // whole member. A zero length gives 0 in both instead of a division by zero.
            const double t = flex > 0 ? s.x / flex : 0;
            v.Values[0] = total > 0 ? (o1 + s.x) / total : 0;
            for (int c = 0; c < 6; ++c) {
                v.Values[1 + c] = s.force[c];
                // Places 12 to 17 hold the force of largest size along the member with its sign
                // kept: of 5 and -8 it keeps -8. On a tie the earlier station stays.
                if (std::abs(s.force[c]) > std::abs(ev[12 + c])) ev[12 + c] = s.force[c];
            }
            // Only the two transverse deflections are stored, in places 7 and 8. The straight line
            // between the ends is taken off: ends at 0.2 and 0.6 with 0.7 at the middle give 0.7 -
            // 0.4 = 0.3.
            for (int c = 1; c < 3; ++c)
                v.Values[6 + c] = s.disp[c] - ((1 - t) * s0.disp[c] + t * s1.disp[c]);
        }
        // Places 0 to 5 take the first station and 6 to 11 the last. They are copied from the
        // finished list, so this must follow the loop above.
        for (int c = 0; c < 6; ++c) {
            ev[c] = list.front().Values[1 + c];
            ev[6 + c] = list.back().Values[1 + c];
        }
    }
}

// Converts one stored combination in place. A result must be converted once only, since a second
// call would scale the converted numbers again.
void ConvertCombinationResult(pqCombResult& r, const pqUnit& from, const pqUnit& to) {
    // The options are changed on a copy, so the caller's target unit stays as it was and its own
    // option settings have no effect on the scale.
    pqUnit all = to;
    for (int& o : all.UnitOptions) o = 1;
    ConvertRecord(r, pqUnitScale(from, all));
}
