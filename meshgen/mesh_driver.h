#pragma once
// The driver of one meshing run: argument checks, log, limits, arrays, reader, pipeline,
// coincidence check, result file and clean-up.

#include "meshgen/mesh_records.h"

namespace tessaline {

// Returns normally on success (the result file was written); raises the failure signal
// (abort_meshing) on every failure.
void mesher_main(int argc, char** argv);

// Warnings about mesh nodes that coincide; never fails the run. The full pairwise check is
// the fallback when the work arrays of the sorted check cannot be had (or when asked for).
// Given the elements, a pair is reported only where no element holds both (one that does was
// judged by its shape) and the two lie closer than the mesh check's fraction of the finer local
// step: a fine part beside a large one is no error.
void check_node_coincidence(int num_nodes, const Point* nodes3D, bool full_check = false, int num_elements = 0,
                            const Quad4Element* elements = nullptr);

// The log path for an accepted input path: its last three characters replaced by "LOG".
void make_log_path(const char* input_path, char* out);

}  // namespace tessaline
