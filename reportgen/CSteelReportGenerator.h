#pragma once
// The calculation report of one steel member check: the caller's SteelDesignData laid out as
// General Info, the section properties, and per loading the design input and the step tables.

#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "reportgen/ReportDocumentLayer.h"
#include "reportgen/ReportGenerator.h"
#include "reportgen/ReportTypes.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>

class CSteelReportGenerator : public ISteelReportGenerator {
public:
    CSteelReportGenerator();
    virtual ~CSteelReportGenerator();

    void SetReportData(const SteelReportSettings& settings) override;
    bool Generate() override;

    // For tests: the document being written, and the clock of the "Date & Time" row.
    const dw::Document& GetDocument() const { return *document_; }
    void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }
    const ReportFontSizes& Sizes() const { return sizes_; }

    ReportKeyValueTable BuildSteelGeneralInfoRows() const;
    ReportTable BuildSectionPropertyTable(std::size_t loading) const;
    ReportTable BuildDesignInputTable(std::size_t loading) const;
    static ReportTable BuildCalculationTable(const StepsPerLoading& steps, std::size_t loading);
    double GetEquationImageScale(const CString& path) const;

    // The first broken rule of the data's per-loading lists, as the user is told it; empty when
    // the data is complete.
    std::string IncompleteDataText() const;

    // The base scale of every equation picture.
    const double equationImageFactor = 0.55;

private:
    void WriteBody(CReportDocumentLayer& layer);
    void WriteLoading(CReportDocumentLayer& layer, std::size_t loading, std::size_t count);
    void WriteCalculationSection(CReportDocumentLayer& layer, const std::string& heading, const ReportTable& table);
    void WritePageNumbers();
    bool Save();

    std::unique_ptr<dw::Document> document_;
    std::unique_ptr<dw::DocumentBuilder> builder_;
    SteelReportSettings settings_;
    const SteelDesignData* data_ = nullptr;
    ReportFontSizes sizes_;
    std::function<std::time_t()> clock_;
};
