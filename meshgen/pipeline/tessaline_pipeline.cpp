#include "meshgen/pipeline/tessaline_pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "meshgen/geometry_helpers.h"
#include "meshgen/input_checks.h"
#include "meshgen/library_state.h"
#include "meshgen/mesher_registry.h"
#include "meshgen/pipeline/bandwidth.h"
#include "meshgen/pipeline/curve_discretisation.h"
#include "meshgen/pipeline/global_assembly.h"
#include "meshgen/pipeline/patch_conversion.h"
#include "meshgen/pipeline/pint_pulling.h"
#include "meshgen/pipeline/planar_stages.h"
#include "meshgen/steps_as_read.h"

namespace tessaline {

namespace {

PlanarStages& stage_slot()
{
    static PlanarStages stages;
    return stages;
}

bool same(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Everything the pipeline allocates for one call, released on every return.
struct PipelineState {
    Point* new_points = nullptr;  // zero-filled pages: only the points placed cost anything
    int num_new_points = 0;
    Point* first_aux = nullptr;
    int first_aux_count = 0;
    Point* second_aux = nullptr;
    int second_aux_count = 0;
    std::vector<Point> pending;  // internal-point nodes not matched yet (1-based)
    int num_pending = 0;
    int* num_curves = nullptr;
    Curve* curves = nullptr;

    ~PipelineState()
    {
        free_point_array(new_points);
        std::free(first_aux);
        std::free(second_aux);
        if (curves != nullptr)
            release_curve_node_lists(*num_curves, curves);
    }
};

// The subregion's name as the user gave it: a piece cut off by a hole or a tree keeps it.
const char* user_name(const Patch& pt)
{
    return pt.name_original[0] != '\0' ? pt.name_original : pt.name;
}

bool any_patch(int num_patches, const Patch* patches, bool (*pred)(const Patch&))
{
    for (int p = 1; p <= num_patches; ++p)
        if (pred(patches[p]))
            return true;
    return false;
}

int run_mesher(SubregionMesher kind, MesherCall& call)
{
    MesherEntry mesher = find_subregion_mesher(kind);
    return mesher != nullptr ? mesher(call) : 0;
}

// Second character '!': names made by the SPHERE cut take their input names back.
int restore_original_names(int num_points, const Point* points, int num_curves, const Curve* curves, int num_patches,
                           const Patch* patches, int num_nodes, Point* nodes3D)
{
    for (int l = 1; l <= num_nodes; ++l) {
        Point& node = nodes3D[l];
        if (node.name[1] != '!')
            continue;
        char first = node.name[0];
        if (first == 'C' || first == 'Q') {
            const Curve* found = nullptr;
            for (int c = 1; c <= num_curves && !found; ++c)
                if (same(curves[c].name, node.name))
                    found = &curves[c];
            if (!found) {
                print_formatted(" Error in postprocessing of node belonging\n    to dividing curve %s: curve not found in "
                                "the global list.\n",
                                node.name);
                return 0;
            }
            copy_name(node.name, found->name_original);
        } else if (first == 'P') {
            const Point* point = nullptr;
            for (int i = 1; i <= num_points && !point; ++i)
                if (same(points[i].name, node.name))
                    point = &points[i];
            if (!point) {
                print_formatted(" Error in postprocessing of node belonging\n    to point %s: no original 'P!...' point "
                                "found.\n",
                                node.name);
                return 0;
            }
            const Curve* found = nullptr;
            for (int c = 1; c <= num_curves && !found; ++c)
                if (same(curves[c].name, point->name_original))
                    found = &curves[c];
            if (!found) {
                print_formatted(" Error in postprocessing of node belonging\n    to point %s: no 'C!...' curve found.\n",
                                node.name);
                return 0;
            }
            copy_name(node.name, found->name_original);
        } else if (first == 'R') {
            const Patch* found = nullptr;
            for (int p = 1; p <= num_patches && !found; ++p)
                if (same(patches[p].name, node.name))
                    found = &patches[p];
            if (!found) {
                print_formatted(" Error in postprocessing of node belonging\n    to subregion %s: no original found.\n",
                                node.name);
                return 0;
            }
            copy_name(node.name, found->name_original);
        } else {
            print_formatted(" Warning: Global node %i named %s\n  has the first letter of the name wrong.\n  (Must be R, "
                            "P, C or Q).\n",
                            l, node.name);
        }
    }
    return 1;
}

}  // namespace

void register_planar_stages(const PlanarStages& stages) { stage_slot() = stages; }
const PlanarStages& planar_stages() { return stage_slot(); }

namespace {

// One call of the pipeline: its arguments and what it allocates, passed from step to step.
struct PipelineRun {
    const char* infile;
    const char* title;
    int num_points;
    Point* points;
    int* num_curves;
    Curve* curves;
    int* num_patches;
    Patch* patches;
    int* num_nodes;
    Point* nodes3D;
    int* num_elements;
    Quad4Element* elements;
    const PlanarStages& planar;
    PipelineState st;
    Point* new_points = nullptr;
    StepsAsRead steps;
};

// Steps 1-2: run state reset, internal points flagged, the big work tables allocated.
bool start_run(PipelineRun& run)
{
    singular_elements_repaired = 1;
    run.st.num_pending = 0;
    for (int i = 1; i <= run.num_points; ++i)
        run.points[i].is_PINT = std::strncmp(run.points[i].name, "PINT", 4) == 0 ? 1 : 0;
    // Room for the copies of the internal points too, so step 14 cannot overflow.
    run.st.new_points = allocate_point_array(static_cast<size_t>(NEW_POINTS_SLOTS + MAX_CONTROL_POINTS));
    try {
        if (run.st.new_points == nullptr)
            throw std::bad_alloc();
        run.st.pending.assign(static_cast<size_t>(PENDING_PINT_CAPACITY) + 1, Point{});
    } catch (const std::bad_alloc&) {
        print_message(" Out of memory for new_points[] in Tessaline().\n");
        return false;
    }
    run.new_points = run.st.new_points;
    return true;
}

// Step 3: integrity of the input.
bool check_integrity(PipelineRun& run)
{
    print_message(" Checking integrity of the input data ...\n");
    if (!check_input_data(run.num_points, run.points, *run.num_curves, run.curves, *run.num_patches, run.patches)) {
        print_message(" Input data inconsistent.\n");
        return false;
    }
    print_message(" ... complete.\n");
    return true;
}

// Step 4: the model's extent.
void report_model_limits(const PipelineRun& run)
{
    double lo[3] = {1e32, 1e32, 1e32}, hi[3] = {-1e32, -1e32, -1e32};
    for (int i = 1; i <= run.num_points; ++i) {
        const double v[3] = {run.points[i].x, run.points[i].y, run.points[i].z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], v[k]);
            hi[k] = std::max(hi[k], v[k]);
        }
    }
    print_formatted(" Model geometrical limits:\n[Xmin,Xmax]=[%10.3lf, %10.3lf]   dX=%10.3lf\n[Ymin,Ymax]=[%10.3lf, "
                    "%10.3lf]   dY=%10.3lf\n[Zmin,Zmax]=[%10.3lf, %10.3lf]   dZ=%10.3lf\n",
                    lo[0], hi[0], hi[0] - lo[0], lo[1], hi[1], hi[1] - lo[1], lo[2], hi[2], hi[2] - lo[2]);
}

bool run_preprocessor(PipelineRun& run, const char* heading)
{
    print_message(heading);
    if (!input_data_preprocessor(run.num_points, run.points, *run.num_patches, run.patches, *run.num_curves,
                                 run.curves)) {
        print_message(" Unsuccessful return from input_data_preprocessor()\n");
        return false;
    }
    print_message(" ... complete.\n");
    return true;
}

// Steps 5-10: curves restored, patches ordered, two- and three-edged patches converted.
bool preprocess_curves_and_patches(PipelineRun& run)
{
    print_message(" Initial preprocessing of the curves data...\n");
    if (!restore_curves(run.num_points, run.points, *run.num_curves, run.curves, *run.num_patches, run.patches)) {
        print_message(" Unsuccessful return from restore_curves().\n");
        return false;
    }
    print_message(" ... complete.\n");
    if (!run_preprocessor(run, "\n First run of the general preprocessor...\n"))
        return false;
    print_message(" Preprocessing 2- and 3-edged patches...\n");
    if (!prepro23(&run.num_points, run.points, run.num_curves, run.curves, *run.num_patches, run.patches)) {
        print_message(" Unsuccessful return from prepro23()\n");
        return false;
    }
    print_message(" ... complete.\n");
    if (!run_preprocessor(run, "\n Second run of the general preprocessor...\n"))
        return false;
    print_message(" Preprocessing of 2-edged SHPERE-type patches...\n");
    if (!transform_2edged_SPHEREs(&run.num_points, run.points, run.num_curves, run.curves, run.num_patches,
                                  run.patches)) {
        print_message(" Unsuccessful return from transform_2edged_SPHEREs()\n");
        return false;
    }
    print_message(" ... complete.\n");
    return run_preprocessor(run, "\n Third run of the general preprocessor ...\n");
}

// Step 11: PLANE subregions recognised from their input points; internal points with a step
// and radius prepared (their squares are visited by the same loop).
bool prepare_plane_subregions(PipelineRun& run)
{
    for (int p = 1; p <= *run.num_patches; ++p) {
        if (run.patches[p].type != PATCH_PLANE)
            continue;
        double plane[4] = {0, 0, 0, 0};
        int is_plane = 0;
        if (run.planar.recognize_plane_patch_using_control_points == nullptr ||
            !run.planar.recognize_plane_patch_using_control_points(run.num_points, run.points, *run.num_curves,
                                                                   run.curves, run.patches[p], plane, &is_plane)) {
            print_message("Unsuccessful return from recognize_plane_patch_using_control_points()\n into TESSALIN\n");
            return false;
        }
        if (!is_plane) {
            print_formatted("Subregion %s isn't planar whereas it is declared PLANE;\n  or a PINT-point doesn't belong "
                            "to it despite declared as such.\n",
                            run.patches[p].name);
            return false;
        }
        if (run.planar.preprocess_nonzero_PINTs == nullptr ||
            !run.planar.preprocess_nonzero_PINTs(&run.num_points, run.points, run.num_curves, run.curves,
                                                 run.num_patches, run.patches, p, plane)) {
            print_message("Unsuccessful return from preprocess_nonzero_PINTs()\n");
            return false;
        }
    }
    return true;
}

// Step 12: long curves of PLANE boundaries, holes and trees cut.
bool subdivide_entities(PipelineRun& run)
{
    auto has_holes_or_trees = [](const Patch& pt) { return pt.num_holes > 0 || pt.num_trees > 0; };
    if (run.planar.activate_entities_subdivisions != nullptr) {
        if (!run.planar.activate_entities_subdivisions(&run.num_points, run.num_curves, run.points, run.curves,
                                                       *run.num_patches, run.patches)) {
            print_message("Unsuccessful return to Tessaline()\n  from activate_entities_subdivisions().\n");
            return false;
        }
    } else if (any_patch(*run.num_patches, run.patches, has_holes_or_trees)) {
        print_message("Unsuccessful return to Tessaline()\n  from activate_entities_subdivisions().\n");
        return false;
    }
    return true;
}

// Steps 13-14: points along the curves, then copies of the internal points.
bool discretise_curves(PipelineRun& run)
{
    print_message(" Generating points along curves ...\n");
    if (!generatePointsAlongCurves(run.num_points, run.points, *run.num_curves, run.curves, MAX_NEW_POINTS,
                                   &run.st.num_new_points, run.new_points, &run.st.first_aux_count, &run.st.first_aux,
                                   *run.num_patches, run.patches)) {
        print_message("Unsuccessful return from generatePointsAlongCurves() to tessalin\n");
        return false;
    }
    print_message(" ... complete.\n");
    for (int i = 1; i <= run.num_points; ++i) {
        if (std::strncmp(run.points[i].name, "PINT", 4) != 0)
            continue;
        int idx = ++run.st.num_new_points;
        run.new_points[idx] = run.points[i];
        run.new_points[idx].index = idx;
    }
    return true;
}

// Steps 15-17: boundary point lists, the saved patches, the first plane recognition.
bool finish_preprocessing(PipelineRun& run)
{
    print_message(" Final preprocessing of the subregions ...\n");
    if (!final_preprocessing_of_patches(run.curves, *run.num_patches, run.patches)) {
        print_message(" Unsuccessful return from final_preprocessing_of_patches()\n");
        return false;
    }
    if (!check_holes_and_trees_inside(run.new_points, *run.num_curves, run.curves, *run.num_patches, run.patches))
        return false;
    print_message(" ... complete.\n");
    print_formatted("nPatches_old=%i\n", *run.num_patches);
    if (!save_original_patches(*run.num_patches, run.patches)) {
        print_message("Unsuccessful return from save_original_patches() to tessalin\n");
        return false;
    }
    if (run.planar.recognize_plane_patch != nullptr) {
        for (int p = 1; p <= *run.num_patches; ++p) {
            print_message("First call of PLANE_P1 from TESSALIN:\n");
            double plane[4] = {0, 0, 0, 0};
            int is_plane = 0;
            if (!run.planar.recognize_plane_patch(run.st.num_new_points, run.new_points, *run.num_curves, run.curves,
                                                  run.patches[p], plane, &is_plane)) {
                print_message("Unsuccessful return from \trecognize_plane_patch() (1)\n into TESSALIN\n");
                return false;
            }
        }
    }
    return true;
}

// Step 18: trees and holes removed, pass after pass, until none is left.
bool remove_trees_and_holes(PipelineRun& run)
{
    const PlanarStages& planar = run.planar;
    int all_trees_processed = 1, all_holes_processed = 1;
    int iteration = 0;
    // A failed merge would leave a tree holding part of another's curves.
    if (planar.merge_trees != nullptr && !planar.merge_trees(run.curves, *run.num_patches, run.patches)) {
        print_message("Unsuccessful return from merge_trees() into TESSALIN\n");
        return false;
    }
    while (true) {
        ++iteration;
        int patches_before = *run.num_patches;
        print_message("Before internal_segments_and_curves_processing()...\n");
        auto has_trees = [](const Patch& pt) { return pt.num_trees > 0; };
        auto has_holes = [](const Patch& pt) { return pt.num_holes > 0; };
        if (planar.internal_segments_and_curves_processing != nullptr) {
            if (!planar.internal_segments_and_curves_processing(&run.st.num_new_points, run.new_points, run.num_curves,
                                                                run.curves, run.num_patches, run.patches,
                                                                &all_trees_processed)) {
                print_message("Unsuccessful return from internal_segments_and_curves_processing() into TESSALIN\n");
                return false;
            }
        } else if (any_patch(*run.num_patches, run.patches, has_trees)) {
            print_message("Unsuccessful return from internal_segments_and_curves_processing() into TESSALIN\n");
            return false;
        }
        print_message("Returned from WALLTREE to TESSALIN\n");
        if (planar.MC_planar_processing != nullptr) {
            if (!planar.MC_planar_processing(&run.st.num_new_points, run.new_points, run.num_curves, run.curves,
                                             run.num_patches, run.patches, &all_holes_processed)) {
                print_message("Unsuccessful return from MC_planar_processing() into TESSALIN\n");
                set_failure_advice("\nThe holes could not be joined to the outline of their subregion with these "
                                   "steps. Make the steps of each hole and of the sides near it closer to one another, "
                                   "or move holes that lie close together apart.\n");
                return false;
            }
        } else if (any_patch(*run.num_patches, run.patches, has_holes)) {
            print_message("Unsuccessful return from MC_planar_processing() into TESSALIN\n");
            return false;
        }
        print_formatted(" all_trees_processed=%i  (TRUE=1, FALSE=0)\n", all_trees_processed);
        print_formatted(" all_holes_processed=%i  (TRUE=1, FALSE=0)\n", all_holes_processed);
        if (all_trees_processed == 1 && all_holes_processed == 1) {
            print_formatted("All trees and holes have been processed in %i iteration(s).\n", iteration);
            return true;
        }
        if (*run.num_patches == patches_before) {
            print_message("The model can't be processed\n   (nPatches didn't decrease over the last\n   WALLTREE-and-"
                          "MULT_CON iteration).\n");
            return false;
        }
    }
}

MesherCall mesher_call(PipelineRun& run, Patch& pt)
{
    MesherCall call;
    call.infile = run.infile;
    call.title = run.title;
    call.num_new_points = run.st.num_new_points;
    call.new_points = run.new_points;
    call.first_aux_count = &run.st.first_aux_count;
    call.first_aux = &run.st.first_aux;
    call.num_curves = *run.num_curves;
    call.curves = run.curves;
    call.num_patches = *run.num_patches;
    call.patch = &pt;
    call.num_nodes = run.num_nodes;
    call.nodes3D = run.nodes3D;
    call.second_aux_count = &run.st.second_aux_count;
    call.second_aux = &run.st.second_aux;
    call.num_elements = run.num_elements;
    call.elements = run.elements;
    call.num_pending_pints = &run.st.num_pending;
    call.pending_pints = run.st.pending.data();
    return call;
}

// Step 20 for one subregion: the mesher of its type, a plane one through the PLANE mesher.
bool mesh_subregion(PipelineRun& run, int p)
{
    Patch& pt = run.patches[p];
    print_formatted("\n ** Meshing subregion %s  (id=%i).\n\n", pt.name, pt.index);
    MesherCall call = mesher_call(run, pt);
    SubregionMesher curved = SubregionMesher::Patch;
    bool try_plane = false;
    if (pt.type == PATCH_REV) {
        print_message(" Subregion type: REV.\n");
        print_formatted("infile=%s\n", run.infile);
        print_formatted("problem_name=%s\n", run.title);
        print_formatted("patches[%i]=%s\n", p, pt.name);
        print_message("Calling process_REV_patch() from TESSALIN\n");
        curved = SubregionMesher::Rev;
    } else if (pt.type == PATCH_REV2) {
        print_message(" Subregion type: REV2.\n");
        curved = SubregionMesher::Rev2;
    } else if (pt.type == PATCH_CYLINDER) {
        print_message(" Subregion type: CYLINDER.\n");
        curved = SubregionMesher::Cylinder;
    } else if (pt.type == PATCH_BILINEAR) {
        if (pt.num_edges != 4) {
            print_formatted(" Input data error: BILINEAR patch %s: \n    must have 4 edges  not %i\n    (after the "
                            "preprocessing ).\n",
                            pt.name, pt.num_edges);
            return false;
        }
        print_message(" Subregion type: BILINEAR .\n");
    } else if (pt.type == PATCH_SPHERE && pt.num_edges == 4) {
        print_message(" Subregion type: SPHERE .\n");
    } else if (pt.num_edges == 4 || ((pt.type == PATCH_TRIANGULAR || pt.type == PATCH_SPHERE) && pt.num_edges == 3) ||
               (pt.type == PATCH_PLANE && pt.num_edges == 1)) {
        if (pt.type == PATCH_TRIANGULAR)
            print_message(" Subregion type: TRIANGULAR.\n");
        else if (pt.type == PATCH_PLANE)
            print_message(" Subregion type: PLANE.\n");
        else if (pt.type == PATCH_SPHERE)
            print_message(" Subregion type: SPHERE.\n");
        try_plane = true;
    } else {
        print_formatted(" Error: patch %s has %i edges;\n    4 edges only are allowed.\n", pt.name, pt.num_edges);
        return false;
    }

    int result = -1;
    if (try_plane) {
        print_message("Second call of PLANE_P1 from TESSALIN:\n");
        int is_plane = 0;
        if (run.planar.recognize_plane_patch != nullptr) {
            if (!run.planar.recognize_plane_patch(run.st.num_new_points, run.new_points, *run.num_curves, run.curves,
                                                  pt, call.plane, &is_plane)) {
                print_message("Unsuccessful return from \trecognize_plane_patch()\n into TESSALIN\n");
                return false;
            }
        } else if (pt.type == PATCH_PLANE) {
            print_formatted(" Subregion %s: processing unsuccessful.\n", user_name(pt));
            return false;
        }
        if (is_plane) {
            print_message(" This subregion is recognized as PLANAR.\n");
            int planar_result = run_mesher(SubregionMesher::Plane, call);
            if (*run.num_nodes < 4 || *run.num_elements < 4) {
                print_formatted(" Subregion %s processing unsuccessful:\n", user_name(pt));
                print_formatted("num_nodes=%i   num_elements=%i\n", *run.num_nodes, *run.num_elements);
                return false;
            }
            if (planar_result != 0)
                result = planar_result;
            else if (pt.type == PATCH_PLANE) {
                print_formatted(" Subregion %s: processing unsuccessful.\n", user_name(pt));
                return false;
            }
        } else if (pt.type == PATCH_PLANE) {
            print_message("In TESSALIN: either insufficent RAM or\n");
            print_message(" input data error:\n");
            print_formatted(" subregion %s: is NOT plane, although declared as such.\n", pt.name);
            return false;
        }
        if (result < 0) {
            if (pt.type == PATCH_TRIANGULAR || (pt.type == PATCH_SPHERE && pt.num_edges == 3)) {
                print_message("Meshing triangular.\n");
                curved = SubregionMesher::Triangular;
            } else {
                curved = SubregionMesher::Patch;
            }
        }
    }
    if (result < 0)
        result = run_mesher(curved, call);
    if (result == 0) {
        print_message(" Unsuccessful return from the  meshing procedure.\n");
        return false;
    }
    print_formatted("\n ** Meshing of subregion %s  successful.\n", pt.name);
    return true;
}

// What to change when a subregion cannot be meshed: its steps as the user gave them. Where
// they are all one step, bringing them closer cannot help; a smaller step may.
void advise_on_steps(const PipelineRun& run, const Patch& pt)
{
    double lo = 1e300, hi = 0;
    auto take = [&](int id) {
        const int c = std::abs(id);
        const double step = c >= 1 && c <= *run.num_curves ? run.steps.of(run.curves[c]) : 0.0;
        if (step > 0) {
            lo = std::min(lo, step);
            hi = std::max(hi, step);
        }
    };
    for (int k = 1; k <= pt.num_curves && k < MAX_CURVES_PER_SUBREGION + 6; ++k)
        take(pt.curves_id[k]);
    for (int h = 1; h <= pt.num_holes && h <= MAX_HOLES_PER_SUBREGION; ++h)
        for (int k = 1; k <= pt.holes[h].num_curves && k <= MAX_CURVES_PER_HOLE; ++k)
            take(pt.holes[h].curves_id[k]);
    const char* name = user_name(pt);
    char text[512];
    if (hi > 0 && lo < hi)
        std::snprintf(text, sizeof text,
                      "\nSubregion %s cannot be meshed with these steps (they run from %.15g to %.15g on its sides). "
                      "Make the steps of neighbouring sides closer to one another, or split the subregion where the "
                      "step changes.\n",
                      name, lo, hi);
    else if (hi > 0)
        std::snprintf(text, sizeof text,
                      "\nSubregion %s cannot be meshed with step %.15g on its sides. Make the step smaller where a side "
                      "is much shorter than it, or split the subregion there.\n",
                      name, hi);
    else
        std::snprintf(text, sizeof text,
                      "\nSubregion %s cannot be meshed with these steps. Make the steps of neighbouring sides closer "
                      "to one another, or split the subregion where the step changes.\n",
                      name);
    set_failure_advice(text);
}

// Steps 19-20: every subregion through the mesher of its type.
bool mesh_subregions(PipelineRun& run)
{
    print_message("RESULT.SUR file created\n");
    print_message("\n ************* Meshing begins. **************\n");
    *run.num_nodes = 0;
    *run.num_elements = 0;
    for (int p = 1; p <= *run.num_patches; ++p)
        if (!mesh_subregion(run, p)) {
            failed_subregion = user_name(run.patches[p]);
            if (hole_cut.is_holed(user_name(run.patches[p])))
                hole_cut.failed_at_holes = true;
            if (!node_limit_reached)
                advise_on_steps(run, run.patches[p]);
            return false;
        }
    return true;
}

// Steps 21-22: input names back on nodes and elements.
bool restore_input_names(PipelineRun& run)
{
    print_formatted("num_nodes=%i  num_elements=%i\n", *run.num_nodes, *run.num_elements);
    print_message("\n Postprocessing begins...");
    if (!restore_original_names(run.num_points, run.points, *run.num_curves, run.curves, *run.num_patches, run.patches,
                                *run.num_nodes, run.nodes3D)) {
        print_message(" Unsuccessful return from restore_original_names()\n");
        return false;
    }
    print_message("\n");
    for (int e = 1; e <= *run.num_elements; ++e) {
        Quad4Element& el = run.elements[e];
        const Patch* found = nullptr;
        for (int p = 1; p <= *run.num_patches && !found; ++p)
            if (same(run.patches[p].name, el.name))
                found = &run.patches[p];
        if (found)
            copy_name(el.name, found->name_original);
        else
            print_formatted(" Warning: For element %i belonging to patch %s:\n no corresponing patch name found.\n", e,
                            el.name);
    }
    print_message(" ... complete.\n");
    return true;
}

// Step 23: internal points named on their nodes, renumbering, refinement corners named,
// coordinates below the noise level set to 0.
bool finish_mesh(PipelineRun& run)
{
    if (!PINT_out(run.num_points, run.points, *run.num_curves, run.curves, *run.num_nodes, run.nodes3D)) {
        print_message("Unsuccessful return from PINT_out into TESSALIN\n");
        return false;
    }
    print_message("\n 3D/QUAD4 bandwidth minimization begins.\n");
    if (!minb_3d(*run.num_nodes, run.nodes3D, *run.num_elements, run.elements)) {
        print_message("Unsuccessful return from minband_3D()\n");
        return false;
    }
    print_message(" 3D/QUAD4 bandwidth minimization complete.\n");
    print_formatted("num_nodes=%i  num_elements=%i   (2)\n", *run.num_nodes, *run.num_elements);
    for (int l = 1; l <= *run.num_nodes; ++l) {
        Point& node = run.nodes3D[l];
        if (node.name[1] == '*' && node.name[2] == '*') {
            for (int i = 1; i <= run.num_points; ++i)
                if (same(run.points[i].name, node.name)) {
                    copy_name(node.name, run.points[i].name_original);
                    break;
                }
        }
        double* v[3] = {&node.x, &node.y, &node.z};
        for (double* c : v)
            if (std::fabs(*c) < model_length(SQRT_EPSILON))
                *c = 0.0;
    }
    return true;
}

}  // namespace

int Tessaline(const char* infile, const char* title, int num_points_in, Point* points, int* num_curves, Curve* curves,
              int* num_patches, Patch* patches, int* num_nodes, Point* nodes3D, int* num_elements,
              Quad4Element* elements, int /*unused*/)
{
    PipelineRun run{infile,    title,    num_points_in, points,       num_curves, curves,          num_patches,
                    patches,   num_nodes, nodes3D,      num_elements, elements,   planar_stages(), {},
                    nullptr,   StepsAsRead(*num_curves, curves)};
    run.st.num_curves = num_curves;
    run.st.curves = curves;
    if (!start_run(run) || !check_integrity(run))
        return 0;
    report_model_limits(run);
    bool ok = preprocess_curves_and_patches(run) && prepare_plane_subregions(run) && subdivide_entities(run) &&
              discretise_curves(run) && finish_preprocessing(run) && remove_trees_and_holes(run) &&
              mesh_subregions(run) && restore_input_names(run) && finish_mesh(run);
    return ok ? 1 : 0;
}

}  // namespace tessaline
