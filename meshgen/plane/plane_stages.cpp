// The planar stages this folder provides, handed to the pipeline when the library loads.

#include "meshgen/pipeline/planar_stages.h"
#include "meshgen/plane/PLANE.h"

namespace tessaline {

namespace {

int recognize_with_control_points(int num_points, Point* points, int num_curves, Curve* curves, Patch& patch,
                                  double plane[4], int* is_plane)
{
    return recognize_plane_patch_using_control_points(num_points, points, num_curves, curves, patch, plane, is_plane);
}

struct Registration {
    Registration()
    {
        PlanarStages stages = planar_stages();
        stages.recognize_plane_patch_using_control_points = &recognize_with_control_points;
        stages.preprocess_nonzero_PINTs = &preprocess_nonzero_PINTs;
        stages.activate_entities_subdivisions = &activate_entities_subdivisions;
        stages.recognize_plane_patch = &recognize_plane_patch;
        stages.merge_trees = &merge_trees;
        stages.internal_segments_and_curves_processing = &internal_segments_and_curves_processing;
        stages.MC_planar_processing = &MC_planar_processing;
        register_planar_stages(stages);
    }
};
const Registration registration;

}  // namespace

}  // namespace tessaline
