#pragma once
// The report library's public side: the analysis report and the steel member report, the
// records a caller hands over and the factories that create the generators.

#include "framework/core/CString.h"
#include "libs/zelTools/pqModelRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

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

// One quantity of the section properties or the design input.
struct DesignQuantity {
    CString label;
    double value = 0;
    CString unit;
};

// One step of a capacity calculation or deflection check.
struct CalculationStep {
    CString stepText;
    CString equation;  // text, or a picture's path when equationIsImage
    double value = 0;
    CString unit;
    bool equationIsImage = false;
    CString note;
    int32_t statusColour = 0;  // 1 dark green, 2 orange, 3 red, anything else black
    bool hideValue = false;
};

using StepsPerLoading = std::vector<std::vector<CalculationStep>>;

// The checked member as the steel design program hands it over; the library computes nothing.
// Every per-loading list holds one entry per loading (the section-property list counts them);
// momentTransformation holds one flag per loading whose moment steps are not empty.
struct SteelDesignData {
    int32_t equationImageTable = 0;  // 0, 1, 2: the picture scale table; else every scale 1
    CString designCode;
    CString sectionName;
    CString directAnalysisMethod;
    CString multiplierB1;
    CString totalLoadDeflectionLimit;  // empty: row left out
    CString liveLoadDeflectionLimit;   // empty: row left out
    std::vector<std::vector<DesignQuantity>> sectionProperties;  // only the first is printed
    std::vector<std::vector<DesignQuantity>> designInputs;
    StepsPerLoading axialSteps;
    StepsPerLoading momentSteps;
    StepsPerLoading majorFlexureSteps;
    StepsPerLoading minorFlexureSteps;
    StepsPerLoading interactionSteps;
    StepsPerLoading majorShearSteps;
    StepsPerLoading minorShearSteps;
    StepsPerLoading totalLoadDeflectionSteps;
    StepsPerLoading liveLoadDeflectionSteps;
    StepsPerLoading principalWFlexureSteps;
    StepsPerLoading principalZFlexureSteps;
    std::vector<bool> momentTransformation;  // true: "Moment Transformation", else "Moment Magnification"
    bool interactionNoteFlag = false;
    CString interactionNote;
    // Per loading, what it is (the load combination and station checked), written under its
    // design input; a loading without an entry, or with an empty one, gets no line.
    std::vector<CString> loadingNotes;
};

struct SteelReportSettings {
    CString titleLine;
    CString subtitle;
    CString fileName;
    CString outputPath;  // ".docx" writes Word, ".pdf" writes PDF
    CString memberId;    // empty: the "Member Id" row is left out
    int32_t outputFormat = 2;  // the caller's own; not read here
    int32_t tableOfContents = 1;
    int32_t landscape = 0;
    int32_t marginOption = 2;
    int32_t fontSizeOption = 2;
    const SteelDesignData* designData = nullptr;  // not owned; valid and unchanged until Generate returns
};

class ISteelReportGenerator {
public:
    virtual void SetReportData(const SteelReportSettings& settings) = 0;
    // Writes and saves the report; false when the design data is missing or incomplete (a
    // message has been shown), when the user declined an output file that cannot be written,
    // or when saving failed.
    virtual bool Generate() = 0;

    static std::shared_ptr<ISteelReportGenerator> CreateSteelReportGenerator();

protected:
    ~ISteelReportGenerator() = default;
};
