/*
 * Builds the report's tables from the design data and writes them in reading order. WriteBody puts
 * General Info first and then calls WriteLoading once per loading, which builds each table and
 * hands it to the document layer. Step tables go through WriteCalculationSection, which also
 * supplies the scale for equation pictures. The code indexes the per-loading lists directly, so
 * IncompleteDataText must have returned an empty text first.
 */
#include "reportgen/CSteelReportGenerator.h"

#include "reportgen/ReportHelpers.h"
#include "reportgen/SteelEquationScales.h"

namespace {

// A status other than 1, 2 or 3 gives black, which the layer's table writer treats as "leave the
// font colour alone".
dw::Color StatusColour(int status)
{
    switch (status) {
    case 1: return dw::Colors::DarkGreen;
    case 2: return dw::Colors::Orange;
    case 3: return dw::Colors::Red;
    default: return dw::Colors::Black;
    }
}

// Three quantities side by side per row, the last row filled with empty cells.
ReportTable QuantityTable(const std::string& firstHeader, const std::vector<DesignQuantity>& quantities)
{
    ReportTable t;
    // Each label, value and unit form a group of three columns, and the layer draws a separator
    // between groups.
    t.groupWidth = 3;
    for (int k = 0; k < 3; ++k)
        for (const char* header : {firstHeader.c_str(), "Value", "Unit"}) t.columns.push_back({header, "", 100, 2});
    std::vector<ReportCell> pending;
    for (std::size_t q = 0; q < quantities.size(); ++q) {
        pending.push_back({false, to_system_string(quantities[q].label)});
        pending.push_back({false, format_g(quantities[q].value)});
        pending.push_back({false, to_system_string(quantities[q].unit)});
        // A row is closed at nine cells or at the last quantity. Seven quantities give two full
        // rows, then a third with 3 filled cells and 6 empty ones. No quantities give no rows.
        if (pending.size() == 9 || q + 1 == quantities.size()) {
            pending.resize(9);
            t.rows.push_back(std::move(pending));
            // A moved-from vector has no promised content, so it is cleared before the next row is
            // collected.
            pending.clear();
        }
    }
    return t;
}

}  // namespace

ReportKeyValueTable CSteelReportGenerator::BuildSteelGeneralInfoRows() const
{
    const SteelDesignData& d = *data_;
    ReportKeyValueTable t;
    t.keyWidth = 100;
    t.valueWidth = 150;
    t.rows.push_back({"File Name", to_system_string(settings_.fileName)});
    if (!settings_.memberId.IsEmpty()) t.rows.push_back({"Member Id", to_system_string(settings_.memberId)});
    t.rows.push_back({"Design Code", to_system_string(d.designCode)});
    t.rows.push_back({"Using Direct Analysis Method", to_system_string(d.directAnalysisMethod)});
    t.rows.push_back({"Consider Multiplier B1 for P-delta Effect", to_system_string(d.multiplierB1)});
    if (!d.totalLoadDeflectionLimit.IsEmpty())
        t.rows.push_back({"Total Load Deflection Limit", to_system_string(d.totalLoadDeflectionLimit)});
    if (!d.liveLoadDeflectionLimit.IsEmpty())
        t.rows.push_back({"Live Load Deflection Limit", to_system_string(d.liveLoadDeflectionLimit)});
    // A clock given through SetClock fixes the time shown, which lets a test expect an exact text;
    // without one the system time is used.
    t.rows.push_back({"Date & Time", format_report_time(clock_ ? clock_() : std::time(nullptr))});
    return t;
}

// The loading is ignored: the first entry serves the whole report. The list must not be empty,
// which holds in WriteLoading because it runs only when there is a loading.
ReportTable CSteelReportGenerator::BuildSectionPropertyTable(std::size_t) const
{
    return QuantityTable("Property", data_->sectionProperties.front());
}

ReportTable CSteelReportGenerator::BuildDesignInputTable(std::size_t loading) const
{
    return QuantityTable("Input", data_->designInputs[loading]);
}

ReportTable CSteelReportGenerator::BuildCalculationTable(const StepsPerLoading& steps, std::size_t loading)
{
    ReportTable t;
    // Zero switches the group separators off.
    t.groupWidth = 0;
    t.columns = {{"Step", "", 200, 0}, {"Equation", "", 300, 2}, {"Value", "", 100, 2}, {"Note", "", 100, 2}};
    for (const CalculationStep& s : steps[loading]) {
        const dw::Color colour = StatusColour(s.statusColour);
        // The value stays blank for a step without an equation, because the layer merges such a
        // row into one cell holding the step text.
        std::string value;
        if (!s.equation.IsEmpty() && !s.hideValue)
            value = format_significant(s.value, 5) + " " + to_system_string(s.unit);
        // For a picture step the equation cell holds the image's path, which the layer loads
        // instead of printing.
        t.rows.push_back({{false, to_system_string(s.stepText), colour},
                          {s.equationIsImage, to_system_string(s.equation), colour},
                          {false, value, colour},
                          {false, to_system_string(s.note), colour}});
    }
    return t;
}

// Tables 0 to 2 have scales of their own, looked up by file name without the folder; any other
// table number leaves the scale at 1. The layer multiplies the result by equationImageFactor.
double CSteelReportGenerator::GetEquationImageScale(const CString& path) const
{
    const int table = data_->equationImageTable;
    if (table < 0 || table > 2) return 1.0;
    return EquationImageScaleOf(table, file_name_of(to_system_string(path)));
}

void CSteelReportGenerator::WriteBody(CReportDocumentLayer& layer)
{
    layer.WriteHeading1("General Info");
    layer.WriteKeyValueTable(BuildSteelGeneralInfoRows());
    const std::size_t loadings = data_->sectionProperties.size();
    for (std::size_t i = 0; i < loadings; ++i) WriteLoading(layer, i, loadings);
}

void CSteelReportGenerator::WriteLoading(CReportDocumentLayer& layer, std::size_t i, std::size_t count)
{
    const SteelDesignData& d = *data_;
    // The section properties are written once, ahead of the first loading.
    if (i == 0) {
        ReportTable properties = BuildSectionPropertyTable(0);
        layer.WriteHeading1("Section Property - " + to_system_string(d.sectionName));
        layer.WriteTable(properties);
    }
    // A single loading needs no heading of its own. With several, the first follows the section
    // properties on the same page and each later one starts a new page.
    if (count > 1) {
        if (i > 0) builder_->InsertPageBreak();
        layer.WriteHeading1("Loading " + format_int(static_cast<int>(i + 1)));
    }
    ReportTable input = BuildDesignInputTable(i);
    layer.WriteHeading1("Design Input");
    layer.WriteTable(input);
    builder_->Writeln("* Lcx = Kx * Lx; Lcy = Ky * Ly; Lcz = Kz * Lz");
    // IncompleteDataText does not check the notes, so a short list is allowed and the index is
    // tested here.
    if (i < d.loadingNotes.size() && !d.loadingNotes[i].IsEmpty())
        builder_->Writeln(to_system_string(d.loadingNotes[i]));

    // Writes the heading and table even when the loading has no steps, unlike withRows below,
    // which drops the whole section.
    auto always = [&](const std::string& heading, const StepsPerLoading& steps) {
        WriteCalculationSection(layer, heading, BuildCalculationTable(steps, i));
    };
    auto withRows = [&](const std::string& heading, const StepsPerLoading& steps) {
        ReportTable t = BuildCalculationTable(steps, i);
        if (!t.rows.empty()) WriteCalculationSection(layer, heading, t);
    };
    always("Axial Capacity Calculation", d.axialSteps);
    // The test for steps must come before the flag is read, since the list of flags may be shorter
    // when later loadings have no moment steps.
    if (!d.momentSteps[i].empty())
        WriteCalculationSection(layer,
                                d.momentTransformation[i] ? "Moment Transformation Calculation"
                                                          : "Moment Magnification Calculation",
                                BuildCalculationTable(d.momentSteps, i));
    withRows("Major Flexure Capacity Calculation", d.majorFlexureSteps);
    withRows("Minor Flexure Capacity Calculation", d.minorFlexureSteps);
    withRows("Principal w-w Axis Flexural Capacity Calculation", d.principalWFlexureSteps);
    withRows("Principal z-z Axis Flexural Capacity Calculation", d.principalZFlexureSteps);
    always("Flexural and Axial Interaction Calculation", d.interactionSteps);
    // The flag and note are not per loading, so the note repeats after the interaction table of
    // each loading.
    if (d.interactionNoteFlag) builder_->Writeln(to_system_string(d.interactionNote));
    always("Major Shear Capacity Calculation", d.majorShearSteps);
    always("Minor Shear Capacity Calculation", d.minorShearSteps);
    withRows("Total Load Deflection Check", d.totalLoadDeflectionSteps);
    withRows("Live Load Deflection Check", d.liveLoadDeflectionSteps);
}

void CSteelReportGenerator::WriteCalculationSection(CReportDocumentLayer& layer, const std::string& heading,
                                                    const ReportTable& table)
{
    layer.WriteHeading1(heading);
    // The layer keeps just a pointer to this function while it writes the table, so the temporary
    // lives long enough.
    layer.WriteCalculationTable(
        table, [this](const std::string& path) { return GetEquationImageScale(to_cstring(path)); },
        equationImageFactor);
}
