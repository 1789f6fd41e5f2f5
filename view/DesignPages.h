#pragma once
// Helpers of the printed interaction diagram pages: the sketch geometry of a column section,
// its bar database and bar count. The chart and its control points are libs/zelShared's.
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

// A unit's name by the model's unit slot.
std::string ModelUnitName(const CpqStruct& model, int slot);
