#pragma once
// Library-wide state of the mesh library: limits, message sink, failure signal, run paths.
// All of it is global: the library runs one job at a time on the caller's thread.

#include <string>
#include <vector>

namespace tessaline {

// Fixed limits, printed at the start of every run.
constexpr int MAX_CONTROL_POINTS = 13000;
constexpr int MAX_POINTS_PER_CURVE = 1000;
constexpr int MAX_CURVES_PER_EDGE = 500;
constexpr int MAX_CURVES = 5000;
constexpr int MAX_NEW_POINTS = 30000;
constexpr int MAX_EDGES_PER_SUBREGION = 4;
constexpr int MAX_TREES_PER_SUBREGION = 70;
constexpr int MAX_HOLES_PER_SUBREGION = 30;
constexpr int MAX_CURVES_PER_HOLE = 208;
constexpr int MAX_CURVES_PER_SUBREGION = 2000;
constexpr int MAX_BOUNDARY_POINTS = 30007;

// Run-time limits: set by SetMeshParameters, kept between runs, read at the start of a run.
extern int MAX_SUBREGIONS;
extern int MAX_CURVES_PER_TREE;
extern int MAX_POINTS_PER_TREE;
extern int MAX_NODEL_3D;

constexpr int PATH_CAPACITY = 512;
extern char infile[PATH_CAPACITY];
extern char log_path[PATH_CAPACITY];

// The largest side of the box around the input's points, set once a run has read them (1 until
// then, and in stages run on their own): round-off in coordinates is judged against it, so that
// one model meshes alike in metres, millimetres and kilometres.
extern double model_extent;
inline double model_length(double fraction) { return fraction * model_extent; }
// The largest distance of the input's points from the origin along any axis (0 until a run has
// read them). Round-off in a value reckoned from coordinates grows with it: a model at a national
// grid's eastings (1e5 to 1e6) carries about a million times the round-off it carries at the
// origin, and is judged by it, so that it meshes as it does there.
extern double model_reach;
// How many times the round-off of the model's own size its place adds: 1 for a model about the
// origin.
inline double place_factor() { return model_reach > model_extent ? model_reach / model_extent : 1.0; }
// A length of round-off at the model's place: `fraction` of its size, or of its distance from
// the origin where that is larger.
inline double place_length(double fraction) { return fraction * model_extent * place_factor(); }

// 1 at the start of the pipeline; cleared when singular elements remain unrepaired.
extern int singular_elements_repaired;

// Set when the mesh outgrows MAX_NODEL_3D (cleared at the start of a run): the failure is the
// limit, not memory or the steps, and the run's closing message says so.
extern int node_limit_reached;
// What the input should change, said once at the end of a failed run (after the chain of
// "Unsuccessful return" lines); empty when nothing is known.
void set_failure_advice(const char* text);
const char* failure_advice();

// How the holes of PLANE subregions are joined to their outline in this run; the driver's
// retry of a failed run changes the choice, the hole removal and the meshing report what bears
// on a retry.
struct HoleCutChoice {
    int rank = 0;            // 0: the best ranked pair of connectors; k: the k-th after it
    int piece_steps = 4;     // straight sides of a holed subregion cut every so many steps
    bool alternatives = false;  // a hole had a pair ranked after the one it took
    // The subregions (as the user named them) whose holes were cut in this run.
    std::vector<std::string> holed;
    // The run failed in the hole removal or in a subregion whose holes were cut: another cut
    // may help. A failure elsewhere is the same along every cut.
    bool failed_at_holes = false;
    bool is_holed(const std::string& subregion) const;
};
extern HoleCutChoice hole_cut;

// The subregion (as the user named it) where the last run failed, for the driver's last retry:
// that subregion's sides meshed at the finest step of its long sides. Empty when unknown.
extern std::string failed_subregion;

using MessageCallback = void (*)(const char*);
extern MessageCallback message_callback;

// The one sink of every message: the callback when installed, else the log beside the input
// (opened and closed per message) and standard output.
void print_message(const char* text);
// While `into` is set, messages are kept there, one entry each, instead of sent; null sends
// them again.
void hold_messages(std::vector<std::string>* into);
// printf-style convenience over print_message.
void print_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Lines that never reach the log (the banner, the path checks before there is one, the few
// diagnostics): through the sink when a callback is installed, never past it; else on standard
// output alone.
void print_unlogged(const char* text);
void print_unlogged_formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Ends the run at once; GenerateQuads turns the signal into the result 1.
[[noreturn]] void abort_meshing();

// The failure signal is an int holding 1.
constexpr int MESHING_ABORTED = 1;

}  // namespace tessaline
