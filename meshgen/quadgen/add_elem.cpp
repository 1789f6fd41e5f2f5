#include <cstring>

#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"
#include "meshgen/quadgen/qg_util.h"

namespace tessaline {

int add_elem(int* num_elements, int* num_elements_allocated, QuadGenElement** elements, int n1, int n2, int n3,
             int n4, const char* name, int subregion)
{
    ++*num_elements;
    if (*num_elements > *num_elements_allocated && !qg_grow_elements(*num_elements, num_elements_allocated, elements)) {
        --*num_elements;
        print_message(" Not enough memory for elements (can't reallocate).\n");
        return 0;
    }
    QuadGenElement& e = (*elements)[*num_elements];
    e.nodes[0] = n1;
    e.nodes[1] = n2;
    e.nodes[2] = n3;
    e.nodes[3] = n4;
    qg_set_name(e.name, name);
    e.subregion = subregion;
    if (*num_elements % 5000 == 0)
        print_formatted("In add_elem: num_elements=%6i\n", *num_elements);
    if (*num_elements > static_cast<int>(MAX_NODEL_3D * 0.9)) {
        node_limit_reached = 1;
        print_formatted("Increase MAX_NODEL_3D (currently=%i)\n", MAX_NODEL_3D);
        return 0;
    }
    return 1;
}

}  // namespace tessaline
