#include "meshgen/tessaline_api.h"

#include "meshgen/c_numbers.h"
#include "meshgen/library_state.h"
#include "meshgen/mesh_driver.h"

#define TESSALINE_EXPORT __attribute__((visibility("default")))

extern "C" {

TESSALINE_EXPORT void SetMeshParameters(char, int max_subregions, int max_curves_per_tree, int max_points_per_tree,
                                        int max_nodes_and_elements)
{
    tessaline::MAX_SUBREGIONS = max_subregions;
    tessaline::MAX_CURVES_PER_TREE = max_curves_per_tree;
    tessaline::MAX_POINTS_PER_TREE = max_points_per_tree;
    tessaline::MAX_NODEL_3D = max_nodes_and_elements;
}

TESSALINE_EXPORT void SetMessageCallback(MessageCallback callback)
{
    tessaline::message_callback = callback;
}

TESSALINE_EXPORT int GenerateQuads(int argc, char** argv)
{
    const tessaline::ScopedCNumbers cNumbers;
    try {
        tessaline::mesher_main(argc, argv);
        return 0;
    } catch (...) {
    }
    try {
        tessaline::print_message("Fatal error occurred");
    } catch (...) {
    }
    return 1;
}

}  // extern "C"
