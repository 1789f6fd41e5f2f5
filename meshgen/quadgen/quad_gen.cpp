/*
 * Runs the whole quadrilateral mesh generation and turns its result codes into messages. Quad_Gen
 * is the outer call; quad_gen_main checks the input, places boundary nodes, has the subregions'
 * loops worked on, joined and divided into elements, then cleans up and smooths the mesh. The
 * steps depend on their order, since each one reads tables filled by those before it. Work tables
 * belong to one run and are freed on every return, while nodes and elements are handed to the
 * caller. The other functions here rotate loops and manage the memory of boundaries and loop
 * records. Tables are numbered from 1.
 */
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <unordered_map>

#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"
#include "meshgen/quadgen/qg_util.h"

namespace tessaline {

// Shared by the whole process and put back to MAX_NODES at the start of each run.
int max_nodes_declared = MAX_NODES;

void quad_gen_reset_state()
{
    max_nodes_declared = MAX_NODES;
    glueloop_reset_state();
}

namespace {

// Indexed directly by the return code. Codes 0 and 1 have no text and the last entry is 17, so
// Quad_Gen checks the range before it looks here; a new code needs its text at the matching place.
const char* const kCodeMessages[] = {
    nullptr,
    nullptr,
    " Quad_Gen error: Not enough memory.\n",
    " Quad_Gen internal error (QG_ODD_LOOP)\n The steps of neighbouring sides do not suit this outline.\n",
    " Quad_Gen internal error (46)\n The steps of neighbouring sides do not suit this outline.\n",
    " Quad_Gen internal error (3_ANGLES_PI)\n The steps of neighbouring sides do not suit this outline.\n",
    " Quad_Gen error: an entity contains\n references to one and the same point twice or more.\n Please check "
    "input data.\n",
    " Quad_Gen error: coordinates for \n M-type point of an entity are such that \n all three points for that arc "
    "entity lie\n on a straight line.\n",
    " Quad_Gen error: an entity is\n identified as belonging to more than two\n subregions.\n Please check input "
    "data.\n",
    " Quad_Gen error: it was found that a point is a start/end \n point for  more than two entities in a "
    "subregion's boundary.\n Please check input data.\n",
    " Quad_Gen error: an unclosed sequence of entities is defined\n for a  subregion.\n Please check input data.\n",
    " Quad_Gen internal error (1)\n The steps of neighbouring sides do not suit this outline.\n",
    " Quad_Gen: increase SIZE_COORDS_ARRAY in 'quad_gen' and run the program again .\n",
    " Input data error: QUAD-GEN completion unsuccessful:\n   step size too large.\n",
    " Quad_Gen: internal error (SHIFT)\n The steps of neighbouring sides do not suit this outline.\n",
    " Quad_Gen: for a particular entity, \n its starting point was not found in POINTS structure.\n Check input "
    "data for  consistency.\n",
    " Quad_Gen: for a particular entity, \n its end point was not found in POINTS structure.\n Check input data "
    "for  consistency.\n",
    " Quad_Gen: for a particular arc entity, \n its third/center point was not found in POINTS structure.\n Check "
    "input data for  consistency.\n",
};

// The work tables of one run, released on every way out.
struct WorkTables {
    // The counts tell the destructor how many records to walk, so they must be set before the
    // tables are allocated.
    int num_entities = 0;
    int num_subregions = 0;
    QuadGenPointWork* points = nullptr;
    QuadGenEntityWork* entities = nullptr;
    QuadGenSubregionWork* subregions = nullptr;
    int* layer_flags = nullptr;

    // Copes with a run that stopped halfway: the tables are allocated zero-filled, so buffers not
    // yet made are null and free ignores them. Record 0 is walked as well.
    ~WorkTables()
    {
        std::free(points);
        if (entities != nullptr)
            for (int k = 0; k <= num_entities; ++k)
                std::free(entities[k].nodes);
        std::free(entities);
        if (subregions != nullptr)
            for (int i = 0; i <= num_subregions; ++i) {
                std::free(subregions[i].entity_index);
                std::free(subregions[i].sequence);
                std::free(subregions[i].boundary);
                std::free(subregions[i].inner);
            }
        std::free(subregions);
        std::free(layer_flags);
    }
};

// Clears the caller's pointers and counts too, so nothing is left pointing at freed memory.
void release_outputs(QuadGenNode** nodes, int* num_nodes, QuadGenElement** elements, int* num_elements)
{
    std::free(*nodes);
    std::free(*elements);
    *nodes = nullptr;
    *elements = nullptr;
    *num_nodes = 0;
    *num_elements = 0;
}

}  // namespace

// Returns 1 on success and 0 on failure, after printing the reason. Codes without a text of their
// own, such as 19, are printed as a number.
int Quad_Gen(const QuadGenPoint* points, int num_points, const QuadGenEntity* entities, int num_entities,
             const QuadGenSubregion* subregions, int num_subregions, QuadGenNode** nodes, int* num_nodes,
             QuadGenElement** elements, int* num_elements)
{
    print_message("\n 2D (QUAD-GEN) generation begins. \n\n");
    *num_nodes = 0;
    *num_elements = 0;
    QuadGenReturnCode code = quad_gen_main(points, num_points, entities, num_entities, subregions, num_subregions,
                                           nodes, num_nodes, elements, num_elements);
    if (code == 1)
        return 1;
    if (code == 2 && node_limit_reached)
        return 0;  // the limit was reported where it was reached
    if (code >= 2 && code <= 17)
        print_message(kCodeMessages[code]);
    else
        print_formatted(" From Quad_Gen error : ret_code=%i\n Fail. Stop.\n", code);
    return 0;
}

QuadGenReturnCode quad_gen_main(const QuadGenPoint* points, int num_points, const QuadGenEntity* entities,
                                int num_entities, const QuadGenSubregion* subregions, int num_subregions,
                                QuadGenNode** nodes, int* num_nodes, QuadGenElement** elements, int* num_elements)
{
    // Comes first so that limits and tables kept from an earlier run cannot affect this one.
    quad_gen_reset_state();
    int rc = 1;
    *nodes = nullptr;
    *elements = nullptr;
    // The output pointers are already null here, so an early return hands back no stale addresses.
    if (num_points < 1 || num_entities < 1 || num_subregions < 1)
        return 2;

    WorkTables work;
    work.num_entities = num_entities;
    work.num_subregions = num_subregions;
    work.points = qg_calloc<QuadGenPointWork>(num_points + 101);
    work.entities = qg_calloc<QuadGenEntityWork>(num_entities + 101);
    work.subregions = qg_calloc<QuadGenSubregionWork>(num_subregions + 101);
    if (work.points == nullptr || work.entities == nullptr || work.subregions == nullptr)
        return 2;
    for (int k = 1; k <= num_entities; ++k) {
        // The number of nodes on an entity is not known yet, so each list gets the largest size
        // and is trimmed once bound_no has filled it.
        work.entities[k].nodes = qg_calloc<int32_t>(MAX_NODES_PER_ENTITY + 1);
        if (work.entities[k].nodes == nullptr)
            return 2;
        work.entities[k].nodes_room = MAX_NODES_PER_ENTITY + 1;
    }
    for (int i = 1; i <= num_subregions; ++i) {
        // A negative entity count is treated as zero, which still leaves the 101 spare places.
        int room = (subregions[i].num_entities > 0 ? subregions[i].num_entities : 0) + 101;
        QuadGenSubregionWork& sw = work.subregions[i];
        sw.entity_index = qg_calloc<int32_t>(room);
        sw.sequence = qg_calloc<int32_t>(room);
        sw.boundary = qg_calloc<int32_t>(MAX_NODES_PER_BOUNDARY + 101);
        if (sw.entity_index == nullptr || sw.sequence == nullptr || sw.boundary == nullptr)
            return 2;
    }

    if (!check_entity_points(num_points, points, work.points, num_entities, entities, work.entities, &rc))
        return rc;
    if (!compute_arc_centres(points, num_entities, entities, work.entities, &rc))
        return rc;

    // Entity names to numbers; of equal names the higher number wins.
    try {
        // The keys are views into the caller's entity names, not copies, so the map must stay
        // within this block. strnlen bounds each key to its field in case a name fills it without
        // a terminator.
        std::unordered_map<std::string_view, int> by_name;
        by_name.reserve(static_cast<size_t>(num_entities));
        for (int k = 1; k <= num_entities; ++k)
            by_name[std::string_view(entities[k].name, strnlen(entities[k].name, sizeof entities[k].name))] = k;
        for (int i = 1; i <= num_subregions; ++i)
            for (int m = 1; m <= subregions[i].num_entities; ++m) {
                // A null or unknown name leaves the index at 0, which the next loop reports.
                const char* name = subregions[i].entities[m];
                if (name == nullptr)
                    continue;
                auto it = by_name.find(std::string_view(name));
                if (it != by_name.end())
                    work.subregions[i].entity_index[m] = it->second;
            }
    } catch (const std::bad_alloc&) {
        return 2;
    }
    // An unresolved name would leave entity 0 in the lists.
    for (int i = 1; i <= num_subregions; ++i)
        for (int m = 1; m <= subregions[i].num_entities; ++m)
            if (work.subregions[i].entity_index[m] == 0) {
                print_formatted(" Subregion %s: entity %s is not defined.\n", subregions[i].name,
                                subregions[i].entities[m] != nullptr ? subregions[i].entities[m] : "");
                return 10;
            }

    if (!ent_enc(num_entities, entities, work.entities, num_subregions, subregions, work.subregions, &rc))
        return rc;
    if (!entorder(points, entities, work.entities, num_subregions, subregions, work.subregions, &rc))
        return rc;

    *nodes = qg_calloc<QuadGenNode>(MAX_NODES + 1);
    if (*nodes == nullptr) {
        print_message(" Not enough memory for nodes.\n");
        return 2;
    }
    *elements = qg_calloc<QuadGenElement>(MAX_NODES + 1);
    if (*elements == nullptr) {
        print_message(" Not enough memory for elements.\n");
        release_outputs(nodes, num_nodes, elements, num_elements);
        return 2;
    }
    *num_nodes = 0;
    *num_elements = 0;
    // The arrays were allocated with one record more than this, because record 0 is not counted in
    // the capacity.
    int nodes_allocated = MAX_NODES;
    int elements_allocated = MAX_NODES;

    // The address of the array pointer is passed along with its capacity, since adding nodes may
    // move the array.
    if (!bound_no(num_points, points, work.points, num_entities, entities, work.entities, num_subregions, subregions,
                  work.subregions, num_nodes, &nodes_allocated, nodes)) {
        release_outputs(nodes, num_nodes, elements, num_elements);
        return 2;
    }

    for (int k = 1; k <= num_entities; ++k) {
        QuadGenEntityWork& ew = work.entities[k];
        // Room for index 0, the nodes in use and 100 spare places. The copy takes num_nodes + 1
        // values because the list starts at 1.
        int room = ew.num_nodes + 101;
        int32_t* trimmed = qg_calloc<int32_t>(room);
        if (trimmed == nullptr) {
            release_outputs(nodes, num_nodes, elements, num_elements);
            return 2;
        }
        std::memcpy(trimmed, ew.nodes, (static_cast<size_t>(ew.num_nodes) + 1) * sizeof(int32_t));
        std::free(ew.nodes);
        ew.nodes = trimmed;
        ew.nodes_room = room;
    }

    // Must follow bound_no, since the new sizes come from the boundary counts.
    if (!reallocate_subregions1(work.subregions, num_subregions)) {
        release_outputs(nodes, num_nodes, elements, num_elements);
        return 2;
    }

    work.layer_flags = qg_calloc<int>(num_subregions + 1);
    if (work.layer_flags == nullptr)
        return 2;

    if (!loop_elm(0.5, num_nodes, &nodes_allocated, nodes, num_subregions, subregions, work.subregions, num_elements,
                  &elements_allocated, elements, work.layer_flags, &rc))
        return rc;

    if (!smallang(work.layer_flags, num_nodes, *nodes, *num_elements, *elements, num_subregions, subregions,
                  work.subregions)) {
        print_message("Unsuccessful return from smallang()\n");
        return 19;
    }
    // The flags serve only loop_elm and smallang. The pointer is cleared so that the destructor
    // does not free them again.
    std::free(work.layer_flags);
    work.layer_flags = nullptr;

    BoundLoop* boundloops = nullptr;
    // Takes copies of the inner loops as they stand now, so it has to come after the steps above
    // that work on the subregion tables.
    if (!allocate_boundloops(num_subregions, subregions, work.subregions, &boundloops)) {
        print_message(" In quad_gen : allocate_boundloops() failed - out of memory.\n");
        // A failed allocation may leave some records filled or no array at all; free_boundloops
        // accepts both.
        free_boundloops(num_subregions * LOOPS_PER_SUBREGION, boundloops);
        return 2;
    }
    // The number of records allocated, not of loops in use. num_loops can change on the way, so
    // the array must be freed by this count.
    const int loop_records = num_subregions * LOOPS_PER_SUBREGION;

    // Starts with one loop for each subregion, in records 1 to num_subregions. The records after
    // them are room for more.
    int num_loops = num_subregions;
    if (!glueloop(num_nodes, *nodes, num_elements, *elements, num_subregions, &num_loops, &boundloops,
                  work.subregions)) {
        print_message(" Unsuccessful return from glueloop()\n");
        free_boundloops(loop_records, boundloops);
        return 19;
    }

    int ok = div_area(num_nodes, &nodes_allocated, nodes, num_elements, &elements_allocated, elements, num_loops,
                      boundloops, &rc);
    free_boundloops(loop_records, boundloops);
    if (!ok)
        return rc;

    if (!bot_pair(num_nodes, *nodes, num_elements, *elements))
        return 2;
    print_message("After bot_pair():\n");
    print_formatted("num_nodes=%i  num_elements=%i\n", *num_nodes, *num_elements);

    // A failure here does not end the run: the advice on step sizes is printed, the repair count
    // is set to zero, and smoothing goes on with the mesh as it is.
    if (!qg_sing(num_nodes, nodes, num_elements, &elements_allocated, elements)) {
        print_message("Unsuccessful return from qg_sing()\n");
        print_message("It is recommended to examine step sizes\n");
        print_message("  along segments and/or curves closely placed to each other.\n");
        print_message("Step sizes are too large.\n");
        singular_elements_repaired = 0;
    }

    print_message(" Laplacian refinement starts...\n");
    if (!laplas(num_subregions, subregions, *num_nodes, *nodes, *num_elements, *elements))
        return 19;
    print_message(" ... Laplacian refinement over.\n");
    return rc;
}

// Rotates list in place so that node comes to position 1, keeping the cyclic order, and turns
// values with it when given. With 5 7 9 4 and node 9 the result is 9 4 5 7. If node is missing or
// already first, nothing changes and the result is still 1.
int first(int node, int n, int* list, double* values, int* ret_code)
{
    int i = 0;
    // If the node occurs twice, its first place counts.
    for (int k = 1; k <= n; ++k)
        if (list[k] == node) {
            i = k;
            break;
        }
    if (i <= 1)
        return 1;
    int* list_copy = qg_calloc<int>(n + 1);
    double* values_copy = qg_calloc<double>(n + 1);
    if (list_copy == nullptr || values_copy == nullptr) {
        std::free(list_copy);
        std::free(values_copy);
        print_message(" Out of memory in first().\n");
        *ret_code = 2;
        return 0;
    }
    // Copies are needed because the writes below would overwrite entries not yet moved. Index 0 is
    // copied only to keep the numbering; list[0] itself is never rewritten.
    std::memcpy(list_copy, list, (static_cast<size_t>(n) + 1) * sizeof(int));
    if (values != nullptr)
        std::memcpy(values_copy, values, (static_cast<size_t>(n) + 1) * sizeof(double));
    int to = 1;
    // The part from the node to the end goes to the front, and the part before it follows. The
    // variable to runs on through both loops.
    for (int k = i; k <= n; ++k, ++to) {
        list[to] = list_copy[k];
        if (values != nullptr)
            values[to] = values_copy[k];
    }
    for (int k = 1; k < i; ++k, ++to) {
        list[to] = list_copy[k];
        if (values != nullptr)
            values[to] = values_copy[k];
    }
    std::free(list_copy);
    std::free(values_copy);
    return 1;
}

// Cuts each boundary list to the length in use and gives the subregion an empty inner list. On
// failure the buffers stay in the work tables, whose destructor frees them.
int reallocate_subregions1(QuadGenSubregionWork* subregion_work, int num_subregions)
{
    if (num_subregions < 1)
        return 0;
    for (int i = 1; i <= num_subregions; ++i) {
        QuadGenSubregionWork& sw = subregion_work[i];
        int room = sw.num_boundary + 102;
        int32_t* trimmed = qg_calloc<int32_t>(room);
        if (trimmed == nullptr)
            return 0;
        std::memcpy(trimmed, sw.boundary, (static_cast<size_t>(sw.num_boundary) + 1) * sizeof(int32_t));
        std::free(sw.boundary);
        sw.boundary = trimmed;
        sw.num_inner = 0;
        // Short boundaries get double their length and those of 100 or more get half as much
        // again: 40 gives 80, and 100 gives 150. A further 102 places are added when allocating.
        int k2 = sw.num_boundary > 99 ? sw.num_boundary * 3 / 2 : sw.num_boundary * 2;
        print_formatted("In reallocate_subregions1(): k2=%i\n", k2);
        std::free(sw.inner);
        sw.inner = qg_calloc<int32_t>(k2 + 102);
        if (sw.inner == nullptr)
            return 0;
        sw.inner_room = k2 + 102;
    }
    return 1;
}

// Builds one loop record per subregion from its inner list, plus empty records up to
// LOOPS_PER_SUBREGION for each. The array is handed over before the records are filled, so after a
// failure the caller can and must free what was made.
int allocate_boundloops(int num_subregions, const QuadGenSubregion* subregions,
                        const QuadGenSubregionWork* subregion_work, BoundLoop** boundloops)
{
    const int records = num_subregions * LOOPS_PER_SUBREGION;
    BoundLoop* loops = qg_calloc<BoundLoop>(records + 101);
    if (loops == nullptr)
        return 0;
    *boundloops = loops;
    // Spare records are given room for the longest inner loop of any subregion.
    int largest = 0;
    for (int i = 1; i <= num_subregions; ++i)
        if (subregion_work[i].num_inner > largest)
            largest = subregion_work[i].num_inner;
    for (int i = 1; i <= num_subregions; ++i) {
        const QuadGenSubregionWork& sw = subregion_work[i];
        BoundLoop& loop = loops[i];
        loop.room = sw.num_inner + 102;
        loop.nodes = qg_calloc<int32_t>(loop.room);
        if (loop.nodes == nullptr)
            return 0;
        // The nodes are copied, so later changes to the loop do not reach the subregion's own
        // list.
        std::memcpy(loop.nodes, sw.inner, (static_cast<size_t>(sw.num_inner) + 1) * sizeof(int32_t));
        loop.num_nodes = sw.num_inner;
        loop.subregion = i;
        qg_set_name(loop.name, subregions[i].name);
        loop.ref = subregions[i].ref;
    }
    for (int i = num_subregions + 1; i <= records; ++i) {
        loops[i].room = largest + 102;
        loops[i].nodes = qg_calloc<int32_t>(loops[i].room);
        if (loops[i].nodes == nullptr)
            return 0;
    }
    return 1;
}

// num_records must be the number allocated for, without the 101 extra records, whose node lists
// stay null. Record 0 is included and is null too.
void free_boundloops(int num_records, BoundLoop* boundloops)
{
    if (boundloops == nullptr)
        return;
    for (int i = 0; i <= num_records; ++i)
        std::free(boundloops[i].nodes);
    std::free(boundloops);
}

}  // namespace tessaline
