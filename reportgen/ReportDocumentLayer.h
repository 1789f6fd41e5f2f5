#pragma once
// The layer between a report's content and the document: page set-up, title page, rules,
// contents, headings, the data table, the key/value table and the tables per load
// combination, and the number rule of every report table. Both report generators write
// through it; each operation leaves the builder's formatting as the next one expects.

#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "libs/zelFEM/pqUnit.h"
#include "libs/zelTools/pqModelRecords.h"
#include "reportgen/ReportTypes.h"

#include <functional>
#include <string>

class CpqStruct;

class CReportDocumentLayer {
public:
    // The header shade of every table.
    static const dw::Color HeaderShade;

    CReportDocumentLayer(dw::Document& doc, dw::DocumentBuilder& builder, const pqReport& options,
                         const ReportFontSizes& sizes, const CpqStruct* model);

    void SetupPage();
    // The title page; notice and disclaimer are the report's own texts.
    void WriteTitlePage(const std::string& title, const std::string& subtitle);
    void InsertHorizontalRule(bool light);
    void WriteTableOfContents();
    void WriteHeading1(const std::string& text);
    void WriteHeading2(const std::string& text);
    void WriteTable(const ReportTable& table);
    // The steel report's step table: dotted rules, body cells padded 5 pt, a row without an
    // equation merged across the table, a row without a step name giving that room to the
    // equation, and pictures in place of the cells marked as images, drawn at their size times
    // imageFactor times imageScale(path).
    void WriteCalculationTable(const ReportTable& table, const std::function<double(const std::string&)>& imageScale,
                               double imageFactor);
    // The steel report sets its data tables' header cells to this top and bottom padding; the
    // analysis report leaves the padding as it stands (negative).
    void SetHeaderCellPadding(double points) { headerPadding_ = points; }
    void WriteKeyValueTable(const ReportKeyValueTable& table);
    // A heading 1, then for each load combination whose report flag is set a heading 2
    // "Load Combination %d: %s" and the table fill makes for its index, then note.
    void WriteLoadCombinationTables(const std::string& title, const std::function<ReportTable(int)>& fill,
                                    const std::function<void()>& note);
    // A number of unit slot `slot` in the model's display precision of that slot.
    std::string FormatReportNumber(double value, int slot) const;
    // The same with the units and precisions given; "?" for a slot or precision outside the tables.
    static std::string FormatReportNumber(const pqUnit& units, double value, int slot);
    // The unit name the units choose for the slot; "?" outside the tables.
    static std::string UnitName(const pqUnit& units, int slot);

    static const char* const CopyrightNotice;
    static const char* const Disclaimer;

private:
    struct TableStyle {
        dw::LineStyle borderStyle = dw::LineStyle::None;
        double headerPadding = -1;
        bool calculation = false;
        const std::function<double(const std::string&)>* imageScale = nullptr;
        double imageFactor = 1;
    };
    void WriteStyledTable(const ReportTable& table, const TableStyle& style);
    void WriteHeading(int style, int size, const std::string& text);

    dw::Document& doc_;
    dw::DocumentBuilder& b_;
    const pqReport& options_;
    const ReportFontSizes& sizes_;
    const CpqStruct* model_;
    double headerPadding_ = -1;
};
