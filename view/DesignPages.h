#pragma once
// Helpers of the printed interaction diagram pages: the sketch geometry of a column section
// and the six control points the pages show.
#include <string>
#include <vector>

#include "libs/zelRC/ColumnSection.h"
#include "libs/zelTools/pqResultRecords.h"

class CpqStruct;
struct pqBarDatabase;

// The outline of a rectangular or round section and its bar positions, in the section's own
// units with y upwards; nothing for another shape or a zero dimension.
void BuildSectionGeometry(const pqConcreteSection& section, std::vector<aci::Point2>& outline,
                          std::vector<aci::Point2>& bars, double tolerance);

// The bar database a section was designed with (the model's when the section names none
// that exists); null when the model has none.
const pqBarDatabase* SectionBarDatabase(const CpqStruct& model, const pqConcreteSection& section);

// Bar count of a section as printed: round the total, rectangular 2 x width side + 2 x depth
// side - 4 (the corner bars shared).
int SectionBarCount(const pqConcreteSection& section);

// The control points of a curve, in print order P0 to P5.
struct ControlPointLabel {
    const char* label;
    int index;          // into P_M_Int::Fixed
    const char* meaning;
};
inline constexpr ControlPointLabel ControlPoints[6] = {
    {"P0", 7, "Max Phi-Pn"}, {"P1", 3, "es=0"},         {"P2", 1, "es=0.5ey"},
    {"P3", 0, "es=ey"},      {"P4", 5, "tension ctrl"}, {"P5", 6, "Pn=0"},
};

// A unit's name by the model's unit slot.
std::string ModelUnitName(const CpqStruct& model, int slot);
