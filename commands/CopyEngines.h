#pragma once
// Duplicate, array and mirror of the selection with everything that hangs on it. The engines
// only append: copies take ids above every existing id of their kind, so the lists stay in id
// order. They work on the model alone, so a bare CpqStruct is enough.
//
// Refusals (pqException, thrown before anything changes): a translation or plane coordinate
// that is not finite, and copies whose ids would pass 2^31 - 1.
#include <cstdint>
#include <functional>
#include <string>

#include "libs/zelFEM/CpqStruct.h"

struct CopyParameters {
    double Dx = 0.0, Dy = 0.0, Dz = 0.0;
    int CopyLoads = 0;
};

// Plane choices of the mirror: z = c, x = c, y = c; any other value leaves the coordinates.
enum MirrorPlane { MIRROR_PLANE_Z = 0, MIRROR_PLANE_X = 1, MIRROR_PLANE_Y = 2 };

struct MirrorParameters {
    int Plane = MIRROR_PLANE_X;
    double C = 0.0;
    int CopyLoads = 0;
};

void DuplicateSelection(CpqStruct& model, const CopyParameters& parameters);
// As DuplicateSelection with mirrored nodes. Shell3 and Shell4 copies take their nodes in
// reverse order so that their local z is the mirror image of the source's.
void MirrorSelection(CpqStruct& model, const MirrorParameters& parameters);

// Why `copies` runs of the engine on the current selection would be refused (empty: they would
// not). Reads the model only.
std::string CopyRefusal(const CpqStruct& model, int copyLoads, int64_t copies = 1);

// A test may make the engines and the commands around them fail part-way; the name says where
// ("copy: nodes appended", "merge").
extern std::function<void(const char* where)> EditFailureProbe;
void ProbeEditFailure(const char* where);
