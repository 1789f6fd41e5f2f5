#pragma once
// The steel member report's design data made from the steel design's own calculation of one
// member (steel::SteelTrace), for the program's Member Report button and the sample report. A
// static library beside libScrivane: the library itself only lays out what it is handed.
#include <filesystem>
#include <string>
#include <vector>

#include "libs/zelFEM/design/steel/SteelTrace.h"
#include "reportgen/ReportGenerator.h"

// What the report says of the design beside its calculation.
struct SteelTraceDesign {
    CString designCode;
    CString sectionName;
    bool directAnalysis = false;
    bool applyB1 = false;
    double totalLimit = 240, liveLimit = 360;  // L / limit; their rows only where the check ran
    double allowedRatio = 1.0;
    // The design's verdict over every check, station and combination, closing the interaction;
    // an empty check leaves it out.
    CString governingCheck;
    double governingRatio = 0;
    // Where the equation pictures were drawn; a picture not found there shows its equation as text.
    std::filesystem::path pictureFolder;
};

// One loading per trace, in order.
SteelDesignData SteelDesignDataOf(const std::vector<steel::SteelTrace>& loadings, const SteelTraceDesign& design);
