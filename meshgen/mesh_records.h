#pragma once
// Records and arrays of the mesh model: every stage reads and writes these directly.
// Arrays are 1-based (slot 0 unused); counts travel beside them. Names are NUL-terminated.
// A signed curve number in a list means: negative = used from its last point to its first.
// 1e32 marks a coordinate or centre that is not set.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "meshgen/library_state.h"

namespace tessaline {

constexpr double UNSET_COORDINATE = 1e32;

// Array sizes (capacity plus margin).
constexpr int POINTS_SLOTS = 13100;
constexpr int CURVES_SLOTS = 5100;
constexpr int NEW_POINTS_SLOTS = 30003;
constexpr int NODEL_3D_MARGIN = 11;

constexpr int PREPROCESSED_MARK = 728374;

enum PatchType : int32_t {
    PATCH_GENERAL = 0,
    PATCH_TRIANGULAR = 1,
    PATCH_BILINEAR = 2,
    PATCH_PLANE = 4,
    PATCH_CYLINDER = 5,
    PATCH_REV = 6,
    PATCH_REV2 = 7,
    PATCH_SPHERE = 8,
};

// Control point, internal point, generated point or mesh node.
struct Point {
    char name[16];
    double x, y, z;
    double step;        // wanted mesh step around an internal point with parameters
    double step_input;  // as read
    double PINT_rad;    // radius of influence of an internal point
    double rad_input;   // as read
    char subregion[9];  // subregion an internal point lies in
    char subregion_input[9];
    int32_t index;
    int32_t new_point;  // generated point standing for this control point; 0 when none yet
    char match_name[9]; // name of the internal point a mesh node stands for
    char mesh_name[9];  // saved copy of a node's name
    int32_t curve;      // curve a generated point lies on (-1 sphere transformation, 0 none)
    char name_original[12];
    double u, v;        // parameter-plane coordinates of a mesh node
    int32_t is_PINT;    // 0 ordinary, 1 internal, 2 placed, 3 ignored, 4 pulled, 5 placed by name
    int32_t read_with_step_and_rad;  // an internal point given with STEP and RAD, whatever their values
};

// An arc's centre that reads as unset (1e32) while its storage is still zero-filled, so that a
// curve table needs no pass over all its slots before a run: each value is kept as its bit
// pattern exclusive-ored with that of 1e32.
class ArcCentre {
public:
    double operator[](int k) const
    {
        const uint64_t bits = stored_[k] ^ unset_bits();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void set(int k, double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        stored_[k] = bits ^ unset_bits();
    }
    void set(const double (&values)[3])
    {
        for (int k = 0; k < 3; ++k)
            set(k, values[k]);
    }
    std::array<double, 3> values() const { return {(*this)[0], (*this)[1], (*this)[2]}; }

private:
    static uint64_t unset_bits()
    {
        const double unset = UNSET_COORDINATE;
        uint64_t bits;
        std::memcpy(&bits, &unset, sizeof bits);
        return bits;
    }
    uint64_t stored_[3];
};

struct Curve {
    char name[9];
    ArcCentre centre;           // unset (1e32) until computed
    int32_t* indexes_of_nodes;  // allocated with new[] (set_curve_node_list); free_curves releases what is left
    char points_name[1010][9];
    int32_t num_points;
    double step;
    double bbox[6];  // min x, y, z, max x, y, z
    double length;
    double radius;
    double plane[4];
    double second_point[3];
    char second_point_name[20];
    char name_original[9];
    int32_t index;
    int32_t points_id[1001];
    int32_t num_nodes;       // points placed along it, both ends included
    int32_t nodes_id[1011];  // in new_points, first to last point
};

struct Hole {
    char name[9];
    int32_t index;
    int32_t num_curves;
    int32_t curves_id[MAX_CURVES_PER_HOLE + 1];
    // Working values of the hole processing; not part of the stored patch.
    double normal_angle;
    double boundary_distance;
};

// One end of one tree curve: the neighbour record of the trees code.
constexpr int MAX_NEIGHBOURS_FOR_CURVE_IN_TREE = 15;
struct TreeCurveEnd {
    int32_t nneis;
    int32_t neis[MAX_NEIGHBOURS_FOR_CURVE_IN_TREE + 1];
    int32_t neis_end[MAX_NEIGHBOURS_FOR_CURVE_IN_TREE + 1];
    int32_t boundary_point;
    double connector_length;
};

// An open network of curves inside a patch. The lists are sized by MAX_CURVES_PER_TREE and
// MAX_POINTS_PER_TREE as they stand when the tree is constructed.
struct Tree {
    int32_t num_curves = 0;
    char name[9] = {};
    char (*curves_name)[9] = nullptr;
    int32_t index = 0;
    int32_t work_state = 0;
    int32_t* id_curves_in_tree = nullptr;
    TreeCurveEnd* curve_start_data = nullptr;
    TreeCurveEnd* curve_end_data = nullptr;
    int32_t num_points = 0;
    int32_t* points_id_a = nullptr;
    int32_t* points_id_b = nullptr;

    Tree();
    ~Tree();
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree& other);

    // Slots of the lists, entry 0 included: usable entries are 1 .. slots - 1.
    int curve_slots() const { return curve_slots_; }
    int point_slots() const { return point_slots_; }

private:
    friend struct PatchArray;
    void bind_lists(unsigned char* block);
    static size_t block_size(int curve_slots, int point_slots);
    int curve_slots_ = 0;
    int point_slots_ = 0;
    bool owns_block_ = false;
    unsigned char* block_ = nullptr;
};

struct Patch {
    char name[9];
    int32_t type;  // PatchType
    int32_t num_edges;
    int32_t curves_per_edge[5];
    int32_t num_curves;
    char curves_name[MAX_CURVES_PER_SUBREGION + 6][9];
    double ref;
    double axis_cos[3];
    double centre[3];
    Tree trees[MAX_TREES_PER_SUBREGION + 1];
    int32_t num_trees;
    char name_original[9];
    int32_t num_edges_original;
    int32_t index;
    int32_t corners[5];
    int32_t curves_id[MAX_CURVES_PER_SUBREGION + 6];
    int32_t num_points;
    int32_t points_id[MAX_BOUNDARY_POINTS + 2];
    double plane[4];
    int32_t preprocessed_mark;
    int32_t num_holes;
    int32_t num_holes_saved;
    Hole holes[MAX_HOLES_PER_SUBREGION + 1];

    Patch();  // every field zero, trees constructed empty
    ~Patch() = default;
    Patch(const Patch&) = delete;
    Patch& operator=(const Patch& other);  // deep: trees through Tree::operator=

private:
    friend struct PatchArray;
    struct ZeroedStorage {};
    explicit Patch(ZeroedStorage);  // storage already zero-filled: touch only the trees
};

struct Quad4Element {
    int32_t nodes[4];
    char name[12];
    int32_t patch;
};

// Zero-filled arrays of plain records. Large blocks are mapped from the system as untouched
// pages (never taken from the heap, which would clear them first), so only the slots a run
// writes cost time and memory.
Point* allocate_point_array(size_t slots);          // nullptr when it cannot be had
Quad4Element* allocate_element_array(size_t slots);  // nullptr when it cannot be had
void free_point_array(Point* array);
void free_element_array(Quad4Element* array);

// curves: count 0, CURVES_SLOTS zero-filled records, centre of 1..MAX_CURVES set unset.
int init_curves(int* num_curves, int* capacity, Curve** curves);
// Releases the table and the node lists its curves still hold.
void free_curves(Curve* curves);
// Gives curve c of a table from init_curves its node list (owned by the table from then on).
void set_curve_node_list(Curve* curves, int c, int32_t* list);

// patches: MAX_SUBREGIONS + 2 constructed records (the memory estimate is reported first).
// Throws std::bad_alloc when the patches or their trees cannot be had.
int allocate_patches(int* num_patches, int* capacity, Patch** patches);
void free_patches(Patch* patches);

// Memory estimates printed before the big allocations (in MB, rounded down).
long long nodes_memory_estimate_mb(int max_nodel_3d);
long long patches_memory_estimate_mb(int max_subregions, int max_curves_per_tree, int max_points_per_tree);

// Bounded copy of a name into a fixed field, always NUL-terminated.
template <size_t N>
inline void copy_name(char (&field)[N], const char* text)
{
    size_t i = 0;
    for (; i + 1 < N && text[i] != '\0'; ++i)
        field[i] = text[i];
    field[i] = '\0';
}

}  // namespace tessaline
