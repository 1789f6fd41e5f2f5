#pragma once

#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "reportgen/ReportDocumentLayer.h"
#include "reportgen/ReportGenerator.h"
#include "reportgen/ReportTypes.h"

#include <memory>

class CReportGenerator : public IReportGenerator {
public:
    CReportGenerator();
    virtual ~CReportGenerator();

    void SetReportData(const ReportSettings& settings) override;
    bool Generate() override;

    // For tests: the document being written.
    const dw::Document& GetDocument() const { return *document_; }

private:
    bool ConfirmOutputFile();
    void WriteContents(CReportDocumentLayer& layer);
    void WriteBody(CReportDocumentLayer& layer);
    void WritePageNumbers();
    bool Save();

    std::unique_ptr<dw::Document> document_;
    std::unique_ptr<dw::DocumentBuilder> builder_;
    ReportSettings settings_;
    bool hasData_ = false;
    ReportFontSizes sizes_;
};
