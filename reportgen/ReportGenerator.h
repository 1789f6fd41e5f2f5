#pragma once
// The analysis report: the interface the program calls, the record it hands over and the
// generator that writes the document and saves it.

#include "framework/core/CString.h"
#include "libs/zelTools/pqModelRecords.h"

#include <memory>

class CpqStruct;

struct ReportSettings {
    CString titleLine;
    CString subtitle;
    CString fileName;
    CString outputPath;  // ".docx" writes Word, ".pdf" writes PDF
    pqReport options;
    int fontSizeOption = 2;
    CpqStruct* model = nullptr;  // not owned; valid and unchanged until Generate returns
};

class IReportGenerator {
public:
    virtual void SetReportData(const ReportSettings& settings) = 0;
    // Writes and saves the report; false when the user declined an output file that cannot be
    // written or when saving failed (a message has been shown then).
    virtual bool Generate() = 0;

    static std::shared_ptr<IReportGenerator> CreateReportGenerator();

protected:
    // The generator is destroyed through the shared pointer that knows its type, never through
    // the interface.
    ~IReportGenerator() = default;
};
