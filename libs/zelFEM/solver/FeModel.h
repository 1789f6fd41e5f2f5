#pragma once
// Input of the finite-element core. Everything is in one consistent unit system chosen by the
// caller; nodes, members, materials and sections are referred to by their index in this model,
// ids are kept only for messages and results.

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace fe {

class Element;

// Degrees of freedom of a node, in global axes.
enum Dof : int { UX = 0, UY = 1, UZ = 2, RX = 3, RY = 4, RZ = 5 };
const char* DofName(int dof);  // "X", "Y", "Z", "OX", "OY", "OZ"

using Vec3 = std::array<double, 3>;

struct Node {
    int id = 0;
    Vec3 x{};
};

struct Material {
    int id = 0;
    double E = 0;              // modulus of elasticity
    double G = 0;              // shear modulus; 0: E / (2 (1 + nu))
    double nu = 0;             // Poisson's ratio
    double weightDensity = 0;  // weight per volume, for self weight
    double massDensity = 0;    // mass per volume, for frequency work
    double alpha = 0;          // coefficient of thermal expansion
    double ShearModulus() const { return G > 0 ? G : E / (2 * (1 + nu)); }
};

struct Section {
    int id = 0;
    double A = 0;
    double Ay = 0, Az = 0;  // shear areas along local y and z; 0: no shear deformation
    double Iy = 0, Iz = 0;  // moments of inertia about local y and z
    double J = 0;           // torsional constant
};

// Member behaviour under the tension/compression-only iteration.
enum class Behaviour : int { Linear = 0, TensionOnly = 1, CompressionOnly = 2 };

// A 3D frame member. Local x runs from node 1 to node 2; local y lies in the plane of x and the
// model's vertical axis and points up (for a vertical member: along global X), z = x × y; the
// local angle turns y and z about x.
struct Member {
    int id = 0;
    int node1 = 0, node2 = 0;  // node indices
    int material = 0, section = 0;  // indices
    double angle = 0;                // radians
    bool truss = false;              // axial force only
    Behaviour behaviour = Behaviour::Linear;
    std::array<bool, 6> release1{}, release2{};  // local DOFs released at each end
    Vec3 offset1{}, offset2{};  // rigid offsets, global vectors from the node to the member end
    // Stiffness multipliers: A, Ay, Az, J, Iy, Iz. The cracking factor multiplies Iy and Iz.
    std::array<double, 6> modifiers{1, 1, 1, 1, 1, 1};
    double crackingFactor = 1;
    bool selfWeightExcluded = false;  // gravity loads pass the member by
};

// Supports: restrained components, in global axes or, when inclined, in the support's axes.
struct Support {
    int node = 0;
    std::array<bool, 6> fixed{};
    bool inclined = false;
    std::array<Vec3, 3> axes{Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};  // local x, y, z
};

// A spring from a node to the ground. k is the symmetric 6x6 stiffness, row-major, in global
// axes. A component marked compression-only acts while the node moves in the negative sense of
// that axis; tension-only while it moves in the positive sense (the spring's other end is
// thought of as lying on the negative side of the node).
struct NodalSpring {
    int node = 0;
    std::array<double, 36> k{};
    std::array<Behaviour, 6> behaviour{};
};

// Rigid diaphragm: every node keeps its in-plane distance to the master node. The plane is
// given by its normal; the nodes' out-of-plane motion stays free.
struct Diaphragm {
    int id = 0;
    Vec3 normal{0, 0, 1};
    int master = -1;         // node index; -1: the first node
    std::vector<int> nodes;  // node indices (the master may be among them)
};

// Linear constraint sum(coef * u) = 0 between node DOFs.
struct ConstraintTerm {
    int node = 0;
    int dof = 0;
    double coef = 0;
};
struct Constraint {
    int id = 0;
    std::vector<ConstraintTerm> terms;
};

struct NodalValue {
    int node = 0;
    int dof = 0;  // 0..5
    double value = 0;
};

enum class LoadKind : int {
    Point = 0,    // force or moment at distance a
    Line = 1,     // linearly varying from v1 at a to v2 at b, per unit length
    Thermal = 2,  // uniform temperature increase v1
    Surface = 3,  // pressure on a shell face
    Gravity = 4,  // self weight: g holds the multiples of the weight along global x, y, z
};
enum class LoadAxes : int { Local = 0, Global = 1, Projected = 2 };

// A load on a member or element. Its meaning is the element's; the frame member reads
// Point/Line/Thermal/Gravity, distances measured from the member's start along the flexible
// length (between the rigid offsets).
struct ElementLoad {
    int element = 0;  // index into Model::members or Model::elements, by the list holding it
    LoadKind kind = LoadKind::Point;
    LoadAxes axes = LoadAxes::Global;
    int direction = 0;      // 0..2 forces along x, y, z; 3..5 moments about x, y, z
    bool relative = false;  // a and b are fractions of the length
    double a = 0, b = 0;
    double v1 = 0, v2 = 0;
    Vec3 g{};
};

struct LoadCase {
    std::string name;
    std::vector<NodalValue> nodalLoads;
    std::vector<ElementLoad> memberLoads;   // element = member index
    std::vector<ElementLoad> elementLoads;  // element = index into Model::elements
    Vec3 selfWeight{};  // multiples of the weight along global x, y, z (0: none)
    // Prescribed displacements of restrained DOFs (support axes for inclined supports).
    std::vector<NodalValue> displacements;
    // Solved with every element active and no iteration (modal loads).
    bool linear = false;
};

struct CombinationTerm {
    int loadCase = 0;
    double factor = 0;
};
struct Combination {
    std::string name;
    std::vector<CombinationTerm> terms;
    bool pDelta = false;
};

struct AnalysisOptions {
    bool shearDeformation = false;
    int segments = 10;             // member stations = segments + 1
    int maxIterations = 30;        // tension/compression-only and P-Delta iterations
    double pDeltaTolerance = 0.1;  // percent change of displacements
    bool applyModifiers = true;    // stiffness modifiers and cracking factors
    int verticalAxis = 2;          // 2: z up, 1: y up
    // A pivot below this fraction of its diagonal marks the DOF as unstable.
    double pivotTolerance = 1e-12;
    int solverThreads = 0;  // threads of the factorisation, 0 automatic (FeThreadPolicy.h)
    // Which solver takes the equations of a static run (FeStaticSolver.h); the iterative one
    // stops at this residual relative to the loads, or after this many iterations, and then
    // hands the equations to the direct one. At 1e-9 the displacements of the solids the
    // automatic choice takes agree with the direct solver's to 5e-11 of the largest
    // (bench/solids); 1e-10 took a fifth more steps for about the same agreement.
    enum class Solver : int { Automatic = 0, Direct = 1, Iterative = 2 };
    Solver solver = Solver::Automatic;
    double iterativeTolerance = 1e-9;
    int iterativeMaxIterations = 500;
};

struct Model {
    Model();
    ~Model();
    Model(Model&&) noexcept;
    Model& operator=(Model&&) noexcept;

    std::vector<Node> nodes;
    std::vector<Material> materials;
    std::vector<Section> sections;
    std::vector<Member> members;
    std::vector<std::unique_ptr<Element>> elements;  // shells, bricks and other elements
    std::vector<Support> supports;
    std::vector<NodalSpring> springs;
    std::vector<Diaphragm> diaphragms;
    std::vector<Constraint> constraints;
    std::vector<LoadCase> loadCases;
    std::vector<Combination> combinations;
    // DOFs that the model type removes at every node (a 2D frame keeps X, Z and OY, ...):
    // held at zero, never reported as reactions.
    std::array<bool, 6> suppressedDofs{};
    AnalysisOptions options;
};

}  // namespace fe
