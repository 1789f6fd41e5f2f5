#pragma once
// What the element result tables share: which elements they report, and cells with a colour.

#include "reportgen/CReportGenerator.h"
#include "reportgen/ReportLookups.h"

#include <string>
#include <vector>

// Looks the element up (a missing one throws) and tells whether its results are reported:
// active, and selected when the report shows the selection only.
template <class Element>
bool IsReportedElement(const CReportGenerator& g, const IdSortedRecordVector<Element>& elements, int32_t id,
                       Element& element)
{
    FindReportRecord(element, elements, id);
    if (element.Inactive != 0) return false;
    return !g.SelectedOnly() || IsRecordSelected(element);
}

inline ReportCell Cell(std::string text, bool red = false)
{
    return ReportCell{false, std::move(text), red ? dw::Colors::Red : dw::Colors::Black};
}
