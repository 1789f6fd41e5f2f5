#pragma once
// Helpers of the printed interaction diagram pages: a section's bar database and the model's
// unit names. The section sketch, the chart and its control points are libs/zelShared's.
#include <string>
#include <vector>

#include "libs/zelShared/RcSectionSketch.h"
#include "libs/zelTools/pqResultRecords.h"

class CpqStruct;
struct pqBarDatabase;

// The bar database a section was designed with (the model's when the section names none
// that exists); null when the model has none.
const pqBarDatabase* SectionBarDatabase(const CpqStruct& model, const pqConcreteSection& section);

// A unit's name by the model's unit slot.
std::string ModelUnitName(const CpqStruct& model, int slot);
