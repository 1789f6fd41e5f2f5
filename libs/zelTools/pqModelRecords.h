#pragma once

// Groups, Shell4 resultant groups, comments, named views and the envelope report settings
// that a model keeps with its structure.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A named group of entities.
struct pqNamedSelection
{
    std::string Name = "Default";      // at most 127 characters
    std::vector<int32_t> Nodes{};
    std::vector<int32_t> Beams{};
    std::vector<int32_t> Shell3s{};
    std::vector<int32_t> Shell4s{};
    std::vector<int32_t> Bricks{};

    bool operator==(const pqNamedSelection&) const = default;
    static const char* name() { return "group"; }
};

// A group over which Shell4 nodal resultants are summed about a reference point.
struct pqResultantGroup
{
    int32_t Id = -1;
    std::string Name{};                  // the name of its group, at most 127 characters
    int32_t RefPointOption = 0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    bool operator==(const pqResultantGroup&) const = default;
    static const char* name() { return "resultant group"; }
};

// A text placed in the model.
struct pqComment
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int32_t Alignment = 0;
    std::string Text{};                  // at most 255 characters

    bool operator==(const pqComment&) const = default;
    static const char* name() { return "comment"; }
};

// A saved camera: pan in units of HalfSize, rotations in degrees applied x, then y, then z.
struct pqNamedView
{
    std::string Name{};
    double PanX = 0.0;
    double PanY = 0.0;
    double RotX = 0.0;
    double RotY = 0.0;
    double RotZ = 0.0;
    double Scale = 1.0;
    double HalfSize = 1.0;

    bool operator==(const pqNamedView&) const = default;
    static const char* name() { return "named view"; }
};

struct pqEnvelopeReport
{
    std::string Name{};                  // at most 127 characters
    std::vector<std::string> Texts{};
    int32_t Settings[3] = {0, 0, 0};   // carried unchanged

    bool operator==(const pqEnvelopeReport&) const = default;
    static const char* name() { return "envelope report"; }
};

// The report option block: 60 words, copied bytewise into every report. Words 0 to 48 choose
// the report's sections, 49 lists selected records only, 56 is the output format (2 Word,
// 3 PDF), 57 the table of contents, 58 landscape, 59 the margin option.
constexpr int REPORT_WORD_COUNT = 60;
constexpr int REPORT_SELECTED_ONLY = 49;
constexpr int REPORT_OUTPUT_FORMAT = 56;
constexpr int REPORT_TABLE_OF_CONTENTS = 57;
constexpr int REPORT_LANDSCAPE = 58;
constexpr int REPORT_MARGIN = 59;

constexpr std::array<int32_t, REPORT_WORD_COUNT> pqDefaultReportWords()
{
    std::array<int32_t, REPORT_WORD_COUNT> words{};
    for (int i = 0; i < REPORT_SELECTED_ONLY; ++i)
        words[i] = 1; // every section
    words[REPORT_OUTPUT_FORMAT] = 2;
    words[REPORT_TABLE_OF_CONTENTS] = 1;
    return words;
}

struct pqReport
{
    std::array<int32_t, REPORT_WORD_COUNT> Words = pqDefaultReportWords();

    bool operator==(const pqReport&) const = default;
    static const char* name() { return "report options"; }
};

static_assert(sizeof(pqReport) == 240);
