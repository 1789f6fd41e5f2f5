#pragma once
// Whole-model checks after reading, and the edge preprocessing that brings every patch into
// one closed loop of signed curves.

#include <string>

#include "meshgen/mesh_records.h"

namespace tessaline {

// The patch working file is written in the current directory during a run without a name, so
// that a killed run leaves nothing; where the file system makes no nameless files it is made
// under this name and six random characters and unlinked at once.
constexpr const char* PATCH_WORKING_FILE = "PTCH####";
constexpr int MAX_CURVES_IN_EDGE_WORK = 600;
constexpr int MAX_ENCOUNTERED_POINTS = 30000;
constexpr int PATCH_WORKING_RECORD_SIZE = 172792;

// 1 when the model passes; numbers points, curves and patches on the way.
int check_input_data(int num_points, Point* points, int num_curves, Curve* curves, int num_patches, Patch* patches);

// Point names of curves and curve names of boundaries into numbers.
int restore_curves(int num_points, Point* points, int num_curves, Curve* curves, int num_patches, Patch* patches);

// Orders every edge into a chain and the edges into one closed loop. Safe to run again.
int input_data_preprocessor(int num_points, Point* points, int num_patches, Patch* patches, int num_curves,
                            Curve* curves);

// Boundary points of every patch, in traversal order, from the curves' placed points.
int final_preprocessing_of_patches(Curve* curves, int num_patches, Patch* patches);

// Every hole and tree of a plane subregion inside that subregion (or on its boundary), by the
// points placed along their curves; 1 when they are, else 0 after a message naming the first
// that is not. Run after final_preprocessing_of_patches.
int check_holes_and_trees_inside(const Point* new_points, int num_curves, const Curve* curves, int num_patches,
                                 const Patch* patches);

// After a curve was divided (old keeps the first part, *new_curve the second): keeps every
// other patch's boundary, holes and trees consistent. Ends the run on overflow.
void insert_split_curve_into_patches(int old_curve, int* new_curve, Curve* curves, int leave_out, int num_patches,
                                     Patch* patches);

// Writes the patches to a new working file; 1 when every record was written.
int save_original_patches(int num_patches, Patch* patches);
// The open working file of this run, -1 when none was made.
int patch_working_descriptor();
// Closes (and with that deletes) the working file this run made; nothing else.
void remove_patch_working_file();

}  // namespace tessaline
