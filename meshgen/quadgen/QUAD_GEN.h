#pragma once
// QUAD-GEN: the two-dimensional quadrilateral generator that every subregion mesher uses.
// A mesher describes its boundary in the (u,v) plane as named points, entities (segments and
// arcs) and subregions (closed chains of entities) and receives nodes and four-node elements.
// All arrays are 1-based (slot 0 unused) with their count beside them. The output arrays come
// from std::malloc; the caller releases them with std::free whenever they are not null.

#include <cstdint>

namespace tessaline {

enum QuadGenEntityType : int32_t { QG_STRAIGHT = 0, QG_ARC_CCW = 1, QG_ARC_CW = 2 };
enum QuadGenThirdPointKind : int32_t { QG_CENTRE_POINT = 1, QG_M_POINT = 2 };
enum QuadGenDivision : int32_t { QG_BY_STEP = 0, QG_BY_COUNT = 1 };
enum QuadGenNodeKind : int32_t { QG_NODE_POINT = 1, QG_NODE_ENTITY = 2, QG_NODE_INTERIOR = 3 };

struct QuadGenPoint {
    char name[16];
    double u, v;
};

struct QuadGenEntity {
    char name[12];
    int32_t type;  // QuadGenEntityType
    char start_point[9];
    char end_point[9];
    int32_t third_point_kind;  // arcs only
    char third_point[9];
    int32_t division;  // QuadGenDivision; any other value: no interior nodes
    int32_t num_steps;
    double step;
};

struct QuadGenSubregion {
    char name[12];
    int32_t num_entities;
    const char* const* entities;  // 1-based, entity names; order and orientation free
    double ref;             // refinement coefficient, 0 to 0.35
};

struct QuadGenNode {
    double u, v;
    int32_t kind;  // QuadGenNodeKind
    char name[9];
    char second_name[9];  // left empty here; the PLANE mesher may fill it (its PINT name)
};

// Same fields in the same order as Quad4Element: subregion stands where the patch number is.
struct QuadGenElement {
    int32_t nodes[4];  // counter-clockwise; all -1 once deleted
    char name[12];
    int32_t subregion;
};

using QuadGenReturnCode = int;

// Work tables of one run.
struct QuadGenPointWork {
    int32_t node;
};

struct QuadGenEntityWork {
    int32_t start, end, third;
    double centre_u, centre_v;
    int32_t* nodes;  // interior nodes from start to end
    int32_t num_nodes;
    int16_t num_subregions;
    int32_t nodes_room;  // entries of nodes, slot 0 included
};

struct QuadGenSubregionWork {
    int32_t* entity_index;
    int32_t* sequence;
    int32_t* boundary;
    int32_t num_boundary;
    int32_t* inner;
    int32_t num_inner;
    int32_t inner_room;  // entries of inner, slot 0 included
};

struct BoundLoop {
    int32_t num_nodes;
    int32_t* nodes;
    int32_t subregion;
    char name[12];
    double ref;
    int32_t room;  // entries of nodes, slot 0 included
};

constexpr int MAX_NODES = 20000;
constexpr int MAX_NODES_PER_BOUNDARY = 100000;
constexpr int MAX_NODES_PER_ENTITY = 2100;
constexpr int SIZE_COORDS_ARRAY = 12000;
constexpr int LOOPS_PER_SUBREGION = 25;
constexpr int MAX_NODES_CONNECTED = 16;
constexpr int MAX_NODES_CONNECTED_P = 16;
constexpr int SIZE_GLUE_TABLES = 200100;

// Written on every call; the curved four-edged mesher reads it.
extern int max_nodes_declared;

// Failures: Quad_Gen returns 1 with the mesh, or 0 after the reason went to the library's
// message sink; quad_gen_main returns the code itself (1 done, 2 to 17 the known failures).
int Quad_Gen(const QuadGenPoint* points, int num_points, const QuadGenEntity* entities, int num_entities,
             const QuadGenSubregion* subregions, int num_subregions, QuadGenNode** nodes, int* num_nodes,
             QuadGenElement** elements, int* num_elements);
QuadGenReturnCode quad_gen_main(const QuadGenPoint* points, int num_points, const QuadGenEntity* entities,
                                int num_entities, const QuadGenSubregion* subregions, int num_subregions,
                                QuadGenNode** nodes, int* num_nodes, QuadGenElement** elements, int* num_elements);

// The module state the steps keep between calls; quad_gen_main resets it at its start.
void quad_gen_reset_state();

int add_elem(int* num_elements, int* num_elements_allocated, QuadGenElement** elements, int n1, int n2, int n3,
             int n4, const char* name, int subregion);
int first(int node, int n, int* list, double* values, int* ret_code);
int reallocate_subregions1(QuadGenSubregionWork* subregion_work, int num_subregions);
int allocate_boundloops(int num_subregions, const QuadGenSubregion* subregions,
                        const QuadGenSubregionWork* subregion_work, BoundLoop** boundloops);
void free_boundloops(int num_records, BoundLoop* boundloops);

// Entity checks, sequences and boundary nodes.
int check_entity_points(int num_points, const QuadGenPoint* points, QuadGenPointWork* point_work, int num_entities,
                        const QuadGenEntity* entities, QuadGenEntityWork* entity_work, int* ret_code);
int compute_arc_centres(const QuadGenPoint* points, int num_entities, const QuadGenEntity* entities,
                        QuadGenEntityWork* entity_work, int* ret_code);
int ent_enc(int num_entities, const QuadGenEntity* entities, QuadGenEntityWork* entity_work, int num_subregions,
            const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work, int* ret_code);
int entorder(const QuadGenPoint* points, const QuadGenEntity* entities, QuadGenEntityWork* entity_work,
             int num_subregions, const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work,
             int* ret_code);
double leaving_angle(int end_flag, int type, int entity, const QuadGenEntityWork* entity_work, double pu, double pv,
                     double ou, double ov);
int find_seq(int subregion, int current_point, int first_position, const QuadGenEntityWork* entity_work,
             const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work, int* ret_code);
int bound_no(int num_points, const QuadGenPoint* points, QuadGenPointWork* point_work, int num_entities,
             const QuadGenEntity* entities, QuadGenEntityWork* entity_work, int num_subregions,
             const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work, int* num_nodes,
             int* num_nodes_allocated, QuadGenNode** nodes);

// Four- and six-node loops.
int loop_46(int* num_nodes, int* num_nodes_allocated, QuadGenNode** nodes, int* num_elements,
            int* num_elements_allocated, QuadGenElement** elements, int n, int* loop, const char* name,
            int subregion, int* ret_code);

// Rectangle-like loops.
int is_rectangular(int n, const int* loop, QuadGenNode** nodes, int* num_nodes, int* num_nodes_allocated,
                   QuadGenElement** elements, int* num_elements, int* num_elements_allocated, const char* name,
                   int subregion, int* ret_code);

// Boundary layer.
int loop_elm(double layer_factor, int* num_nodes, int* num_nodes_allocated, QuadGenNode** nodes, int num_subregions,
             const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work, int* num_elements,
             int* num_elements_allocated, QuadGenElement** elements, int* layer_flags, int* ret_code);
int find_start_node(int subregion, QuadGenNode** nodes, QuadGenSubregionWork* subregion_work, int* good_start,
                    double small_angle_degrees);
// One row of elements along the (already rotated) boundary of one subregion; fills its inner list.
int loop_elm_layer(double layer_factor, int good_start, int* num_nodes, int* num_nodes_allocated,
                   QuadGenNode** nodes, int subregion, const char* name, QuadGenSubregionWork* subregion_work,
                   int* num_elements, int* num_elements_allocated, QuadGenElement** elements, int* ret_code);
void bisector_point(double pu, double pv, double qu, double qv, double ru, double rv, double alpha, double f,
                    double* xu, double* xv);

// Small angles and merging of opposite layers.
int smallang(const int* layer_flags, int* num_nodes, QuadGenNode* nodes, int num_elements, QuadGenElement* elements,
             int num_subregions, const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work);
int glueloop(int* num_nodes, QuadGenNode* nodes, int* num_elements, QuadGenElement* elements, int num_subregions,
             int* num_loops, BoundLoop** boundloops, QuadGenSubregionWork* subregion_work);
int smallan1(int* num_nodes, QuadGenNode* nodes, int num_elements, QuadGenElement* elements, int num_loops,
             BoundLoop* boundloops, int num_subregions, QuadGenSubregionWork* subregion_work);

// Division lines and area division.
int divide(int skip_check, int n, int* loop, double* angles, const QuadGenNode* nodes, int start_node, int* end_node,
           double* angle_score, double* length, double* mismatch, int* num_interior, double ref, int* ret_code);
int check_divline(int j, int n, const int* loop, const QuadGenNode* nodes);
int divline(double length, double s1, double s2, int even, int* count, double* coords, double* mismatch, double ref,
            int* ret_code);
int div_area(int* num_nodes, int* num_nodes_allocated, QuadGenNode** nodes, int* num_elements,
             int* num_elements_allocated, QuadGenElement** elements, int num_loops, BoundLoop* boundloops,
             int* ret_code);
int div_loop(int n, int* loop, QuadGenNode** nodes, int* num_nodes, int* num_nodes_allocated, int* count1,
             int* piece1, int* count2, int* piece2, double ref, const char* name, int* ret_code);

// Repair and smoothing.
int bot_pair(int* num_nodes, QuadGenNode* nodes, int* num_elements, QuadGenElement* elements);
int qg_sing(int* num_nodes, QuadGenNode** nodes, int* num_elements, int* num_elements_allocated,
            QuadGenElement** elements);
int laplas(int num_subregions, const QuadGenSubregion* subregions, int num_nodes, QuadGenNode* nodes,
           int num_elements, const QuadGenElement* elements);
int laplas_p(int num_nodes, QuadGenNode* nodes, int num_elements, const QuadGenElement* elements);
// Moves the interior nodes of elements whose scaled Jacobian stays poor after the smoothing
// where the worst element around each is best; nothing else moves. Returns 1.
int repair_poor_elements(int num_nodes, QuadGenNode* nodes, int num_elements, const QuadGenElement* elements);

}  // namespace tessaline
