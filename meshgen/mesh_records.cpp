#include "meshgen/mesh_records.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace tessaline {

namespace {

// The tree lists of a whole patch array come from one zero-filled block; a tree built
// elsewhere allocates its own.
struct TreeArena {
    unsigned char* next = nullptr;
    size_t left = 0;
};
TreeArena active_arena;

// Every patch array carries its count and its tree block just before its first record.
struct alignas(64) PatchArrayHeader {
    size_t count = 0;
    unsigned char* arena = nullptr;
};

size_t round_up8(size_t n) { return (n + 7) & ~size_t(7); }

// Slots from a limit: limit + 1 entries (1-based), at least one; nonsense limits are caught by
// the size checks below as an allocation failure.
bool slots_from_limit(int limit, int* slots)
{
    if (limit < 0) {
        *slots = 1;
        return true;
    }
    if (limit > (1 << 26))
        return false;
    *slots = limit + 1;
    return true;
}

// Every zero-filled block starts with this header. Blocks from the heap would be cleared by
// calloc once the heap has been used (the allocator then keeps large blocks too), so large ones
// are always mapped: their pages stay untouched until a run writes them.
struct alignas(64) BlockHeader {
    size_t mapped_bytes = 0;  // 0: from the heap
};
constexpr size_t MAPPED_BLOCK_MIN = 256 * 1024;

void* zeroed_block(size_t count, size_t size)
{
    if (count == 0)
        count = 1;
    if (size != 0 && count > (SIZE_MAX - sizeof(BlockHeader)) / size)
        return nullptr;
    const size_t bytes = sizeof(BlockHeader) + count * size;
    void* raw = nullptr;
    size_t mapped = 0;
    // Under AddressSanitizer every block comes from its allocator, which guards the ends.
#if defined(__SANITIZE_ADDRESS__)
    const bool map = false;
#else
    const bool map = bytes >= MAPPED_BLOCK_MIN;
#endif
    if (map) {
        raw = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            return nullptr;
        mapped = bytes;
    } else {
        raw = std::calloc(1, bytes);
        if (raw == nullptr)
            return nullptr;
    }
    auto* header = new (raw) BlockHeader;
    header->mapped_bytes = mapped;
    return static_cast<unsigned char*>(raw) + sizeof(BlockHeader);
}

void release_block(void* block)
{
    if (block == nullptr)
        return;
    auto* raw = static_cast<unsigned char*>(block) - sizeof(BlockHeader);
    const size_t mapped = reinterpret_cast<BlockHeader*>(raw)->mapped_bytes;
    if (mapped != 0)
        ::munmap(raw, mapped);
    else
        std::free(raw);
}

// A curve table keeps, before its first record, how far its curves may hold node lists.
struct alignas(64) CurveTableHeader {
    int node_list_slots = 0;  // slots 0 .. node_list_slots - 1
};
CurveTableHeader* curve_table_header(Curve* curves)
{
    return reinterpret_cast<CurveTableHeader*>(reinterpret_cast<unsigned char*>(curves) - sizeof(CurveTableHeader));
}

}  // namespace

size_t Tree::block_size(int curve_slots, int point_slots)
{
    size_t c = static_cast<size_t>(curve_slots);
    size_t p = static_cast<size_t>(point_slots);
    return round_up8(c * 9) + round_up8(c * sizeof(int32_t)) + 2 * round_up8(c * sizeof(TreeCurveEnd)) +
           2 * round_up8(p * sizeof(int32_t));
}

void Tree::bind_lists(unsigned char* block)
{
    size_t c = static_cast<size_t>(curve_slots_);
    size_t p = static_cast<size_t>(point_slots_);
    block_ = block;
    unsigned char* at = block;
    curves_name = reinterpret_cast<char(*)[9]>(at);
    at += round_up8(c * 9);
    id_curves_in_tree = reinterpret_cast<int32_t*>(at);
    at += round_up8(c * sizeof(int32_t));
    curve_start_data = reinterpret_cast<TreeCurveEnd*>(at);
    at += round_up8(c * sizeof(TreeCurveEnd));
    curve_end_data = reinterpret_cast<TreeCurveEnd*>(at);
    at += round_up8(c * sizeof(TreeCurveEnd));
    points_id_a = reinterpret_cast<int32_t*>(at);
    at += round_up8(p * sizeof(int32_t));
    points_id_b = reinterpret_cast<int32_t*>(at);
}

Tree::Tree()
{
    if (!slots_from_limit(MAX_CURVES_PER_TREE, &curve_slots_) || !slots_from_limit(MAX_POINTS_PER_TREE, &point_slots_))
        throw std::bad_alloc();
    size_t size = block_size(curve_slots_, point_slots_);
    if (active_arena.next != nullptr && active_arena.left >= size) {
        unsigned char* block = active_arena.next;
        active_arena.next += size;
        active_arena.left -= size;
        owns_block_ = false;
        bind_lists(block);
        return;
    }
    void* block = zeroed_block(size, 1);
    if (block == nullptr)
        throw std::bad_alloc();
    owns_block_ = true;
    bind_lists(static_cast<unsigned char*>(block));
}

Tree::~Tree()
{
    if (owns_block_)
        release_block(block_);
}

Tree& Tree::operator=(const Tree& other)
{
    if (this == &other)
        return *this;
    num_curves = other.num_curves;
    std::memcpy(name, other.name, sizeof name);
    index = other.index;
    work_state = other.work_state;
    num_points = other.num_points;
    // Capacities agree within a run; copy what both hold if they ever differ.
    size_t c = static_cast<size_t>(curve_slots_ < other.curve_slots_ ? curve_slots_ : other.curve_slots_);
    size_t p = static_cast<size_t>(point_slots_ < other.point_slots_ ? point_slots_ : other.point_slots_);
    std::memcpy(curves_name, other.curves_name, c * 9);
    std::memcpy(id_curves_in_tree, other.id_curves_in_tree, c * sizeof(int32_t));
    std::memcpy(curve_start_data, other.curve_start_data, c * sizeof(TreeCurveEnd));
    std::memcpy(curve_end_data, other.curve_end_data, c * sizeof(TreeCurveEnd));
    std::memcpy(points_id_a, other.points_id_a, p * sizeof(int32_t));
    std::memcpy(points_id_b, other.points_id_b, p * sizeof(int32_t));
    return *this;
}

Patch::Patch(ZeroedStorage) {}

Patch::Patch()
{
    std::memset(name, 0, sizeof name);
    type = 0;
    num_edges = 0;
    std::memset(curves_per_edge, 0, sizeof curves_per_edge);
    num_curves = 0;
    std::memset(curves_name, 0, sizeof curves_name);
    ref = 0;
    std::memset(axis_cos, 0, sizeof axis_cos);
    std::memset(centre, 0, sizeof centre);
    num_trees = 0;
    std::memset(name_original, 0, sizeof name_original);
    num_edges_original = 0;
    index = 0;
    std::memset(corners, 0, sizeof corners);
    std::memset(curves_id, 0, sizeof curves_id);
    num_points = 0;
    std::memset(points_id, 0, sizeof points_id);
    std::memset(plane, 0, sizeof plane);
    preprocessed_mark = 0;
    num_holes = 0;
    num_holes_saved = 0;
    std::memset(holes, 0, sizeof holes);
}

Patch& Patch::operator=(const Patch& other)
{
    if (this == &other)
        return *this;
    std::memcpy(name, other.name, sizeof name);
    type = other.type;
    num_edges = other.num_edges;
    std::memcpy(curves_per_edge, other.curves_per_edge, sizeof curves_per_edge);
    num_curves = other.num_curves;
    std::memcpy(curves_name, other.curves_name, sizeof curves_name);
    ref = other.ref;
    std::memcpy(axis_cos, other.axis_cos, sizeof axis_cos);
    std::memcpy(centre, other.centre, sizeof centre);
    for (int t = 0; t <= MAX_TREES_PER_SUBREGION; ++t)
        trees[t] = other.trees[t];
    num_trees = other.num_trees;
    std::memcpy(name_original, other.name_original, sizeof name_original);
    num_edges_original = other.num_edges_original;
    index = other.index;
    std::memcpy(corners, other.corners, sizeof corners);
    std::memcpy(curves_id, other.curves_id, sizeof curves_id);
    num_points = other.num_points;
    std::memcpy(points_id, other.points_id, sizeof points_id);
    std::memcpy(plane, other.plane, sizeof plane);
    preprocessed_mark = other.preprocessed_mark;
    num_holes = other.num_holes;
    num_holes_saved = other.num_holes_saved;
    std::memcpy(holes, other.holes, sizeof holes);
    return *this;
}

struct PatchArray {
    static Patch* build(size_t count)
    {
        int curve_slots = 0, point_slots = 0;
        if (!slots_from_limit(MAX_CURVES_PER_TREE, &curve_slots) || !slots_from_limit(MAX_POINTS_PER_TREE, &point_slots))
            throw std::bad_alloc();
        size_t per_tree = Tree::block_size(curve_slots, point_slots);
        size_t trees = count * (MAX_TREES_PER_SUBREGION + 1);
        auto* arena = static_cast<unsigned char*>(zeroed_block(trees, per_tree));
        if (arena == nullptr)
            throw std::bad_alloc();
        if (count > (SIZE_MAX - sizeof(PatchArrayHeader)) / sizeof(Patch)) {
            release_block(arena);
            throw std::bad_alloc();
        }
        auto* raw = static_cast<unsigned char*>(zeroed_block(sizeof(PatchArrayHeader) + count * sizeof(Patch), 1));
        if (raw == nullptr) {
            release_block(arena);
            throw std::bad_alloc();
        }
        auto* header = new (raw) PatchArrayHeader{count, arena};
        auto* storage = reinterpret_cast<Patch*>(raw + sizeof(PatchArrayHeader));
        active_arena.next = arena;
        active_arena.left = trees * per_tree;
        size_t built = 0;
        try {
            for (; built < count; ++built)
                new (&storage[built]) Patch(Patch::ZeroedStorage{});
        } catch (...) {
            active_arena = {};
            for (size_t i = 0; i < built; ++i)
                storage[i].~Patch();
            release_block(raw);
            release_block(arena);
            throw;
        }
        active_arena = {};
        (void)header;
        return storage;
    }

    static void destroy(Patch* patches)
    {
        if (patches == nullptr)
            return;
        auto* raw = reinterpret_cast<unsigned char*>(patches) - sizeof(PatchArrayHeader);
        auto* header = reinterpret_cast<PatchArrayHeader*>(raw);
        for (size_t i = 0; i < header->count; ++i)
            patches[i].~Patch();
        release_block(header->arena);
        release_block(raw);
    }
};
Point* allocate_point_array(size_t slots)
{
    return static_cast<Point*>(zeroed_block(slots, sizeof(Point)));
}

Quad4Element* allocate_element_array(size_t slots)
{
    return static_cast<Quad4Element*>(zeroed_block(slots, sizeof(Quad4Element)));
}

void free_point_array(Point* array)
{
    release_block(array);
}
void free_element_array(Quad4Element* array)
{
    release_block(array);
}

int init_curves(int* num_curves, int* capacity, Curve** curves)
{
    *num_curves = 0;
    static_assert(sizeof(CurveTableHeader) % alignof(Curve) == 0);
    auto* raw = static_cast<unsigned char*>(zeroed_block(sizeof(CurveTableHeader) + CURVES_SLOTS * sizeof(Curve), 1));
    if (raw == nullptr) {
        *curves = nullptr;
        return 0;
    }
    new (raw) CurveTableHeader;
    *curves = reinterpret_cast<Curve*>(raw + sizeof(CurveTableHeader));
    // Zero-filled centres read unset: only the slots outside 1..MAX_CURVES are written.
    auto centre_at_origin = [](Curve& c) {
        for (int k = 0; k < 3; ++k)
            c.centre.set(k, 0.0);
    };
    centre_at_origin((*curves)[0]);
    for (int i = MAX_CURVES + 1; i < CURVES_SLOTS; ++i)
        centre_at_origin((*curves)[i]);
    *capacity = MAX_CURVES;
    return 1;
}

void set_curve_node_list(Curve* curves, int c, int32_t* list)
{
    curves[c].indexes_of_nodes = list;
    CurveTableHeader* header = curve_table_header(curves);
    if (c + 1 > header->node_list_slots)
        header->node_list_slots = c + 1;
}

void free_curves(Curve* curves)
{
    if (curves == nullptr)
        return;
    const int slots = curve_table_header(curves)->node_list_slots;
    for (int i = 0; i < slots && i < CURVES_SLOTS; ++i) {
        delete[] curves[i].indexes_of_nodes;
        curves[i].indexes_of_nodes = nullptr;
    }
    release_block(curve_table_header(curves));
}

long long nodes_memory_estimate_mb(int max_nodel_3d)
{
    return (static_cast<long long>(max_nodel_3d) + NODEL_3D_MARGIN) * 192 / 1048576;
}

long long patches_memory_estimate_mb(int max_subregions, int max_curves_per_tree, int max_points_per_tree)
{
    long long per_patch = 25915LL * max_curves_per_tree + 568LL * max_points_per_tree + 27619 + 178536;
    return per_patch * (static_cast<long long>(max_subregions) + 2) / 1048576;
}

int allocate_patches(int* num_patches, int* capacity, Patch** patches)
{
    long long count = static_cast<long long>(MAX_SUBREGIONS) + 2;
    if (count < 2)
        count = 2;
    print_formatted("* Memory required for patches %lld MB\n",
                    patches_memory_estimate_mb(MAX_SUBREGIONS, MAX_CURVES_PER_TREE, MAX_POINTS_PER_TREE));
    print_message((std::string(91, '*') + "\n").c_str());
    if (count > (1 << 24))
        throw std::bad_alloc();
    *patches = PatchArray::build(static_cast<size_t>(count));
    *num_patches = 0;
    *capacity = MAX_SUBREGIONS;
    return 1;
}

void free_patches(Patch* patches)
{
    PatchArray::destroy(patches);
}

}  // namespace tessaline
