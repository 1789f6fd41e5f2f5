#pragma once
// What the report benches share: the clock, and the settings of a report with every section
// of a solved model.

#include <chrono>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/CReportGenerator.h"

namespace reportbench {

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Every section and every case and combination flagged for the report, as the batch report
// asks, with or without the contents.
inline ReportSettings FullReport(CpqStruct& m, const std::string& out, const char* fileName, bool contents)
{
    for (pqLoadCase& c : m.LoadCases) c.Flag = 1;
    for (pqLoadComb& c : m.LoadCombinations) c.Option = 1;
    ReportSettings s;
    s.titleLine = "Trelvo v26.07";
    s.subtitle = "A Structural Analysis and Design Program";
    s.fileName = fileName;
    s.outputPath = out.c_str();
    s.options.Words = pqDefaultReportWords();
    for (int w = 0; w <= 48; ++w) s.options.Words[w] = 1;
    s.options.Words[REPORT_SELECTED_ONLY] = 0;
    s.options.Words[REPORT_TABLE_OF_CONTENTS] = contents ? 1 : 0;
    s.model = &m;
    return s;
}

}  // namespace reportbench
