#pragma once
// Geometry > Generate: rectangular and cylindrical frames, arc members, rectangular Shell4
// fields and non-prismatic members. The generators of the model library build the structure
// from 1; one placement routine numbers it above the model's ids, turns it, moves it to the
// origin and appends it.
//
// Refused with a message before anything is allocated: a structure of more than
// MaxGeneratedCount nodes or elements, or one whose ids would pass 2^31 - 1.
#include <cstdint>
#include <string>
#include <vector>

#include "document/CMainDoc.h"
#include "framework/core/CmdTarget.h"
#include "libs/zelTools/pqRecords.h"

inline constexpr int64_t MaxGeneratedCount = 2000000;

// What a generator returned, numbered from 1.
struct GeneratedStructure {
    std::vector<pqNd> Nodes;
    std::vector<pqSupt> Supports;
    std::vector<pqBm> Members;
    std::vector<pqShell4> Shell4s;
};

// Rotation (degrees, about axis 0 X, 1 Y, 2 Z) and origin of the placement; a support option
// of 1 gives the generated supports "111000", 2 gives "111111".
struct GeneratedPlacement {
    double Origin[3] = {0, 0, 0};
    double Angle = 0.0;
    int Axis = 2;
    int SupportOption = 0;
};

void PlaceGeneratedStructure(CpqStruct& model, GeneratedStructure& generated, const GeneratedPlacement& placement);

// The new sections of Non-Prismatic Members, one per segment, numbered after `lastSectionId`.
// Throws pqException for a length not above 0 and for depths, width or haunches out of range.
struct NonPrismaticShape {
    int Shape = 0;                         // 0 linear, 1 parabolic, 2 straight
    double C = 0, D = 0, E = 0;            // start, middle, end depth
    double Rs = 0, Re = 0;                 // haunch fractions
    double W = 0;                          // width
};
std::vector<pqSect> NonPrismaticSections(const std::vector<double>& lengths, const NonPrismaticShape& shape,
                                         int32_t lastSectionId);

void OnGenerateFrame(CMainDoc& document);
void OnGenerateCylindricalFrame(CMainDoc& document);
void OnGenerateArcMembers(CMainDoc& document);
void OnGenerateRectangularShells(CMainDoc& document);
void OnGenerateNonPrismatic(CMainDoc& document);

std::vector<CommandMap::Entry> GenerateCommandEntries();
