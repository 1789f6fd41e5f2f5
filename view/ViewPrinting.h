#pragma once
// The printed pages of a model view: what a print job shows (PrintJobKind), the frame with its
// title block and page number that every page carries, and the fonts and pens the page drawers
// share. Everything is in the printer's device units, from the device's own resolution.
//
// Failures: a captured image that cannot be read prints a blank page without a frame; an empty
// current-view image prints the frame around an empty image area.
#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "framework/core/Gdi.h"
#include "libs/zelTools/pqLoadRecords.h"

class CpqStruct;

// PrintJobKind values.
enum PrintJob : int {
    PRINT_CURRENT_VIEW = 0,
    PRINT_CAPTURED_IMAGES = 1,
    PRINT_INTERACTION_DIAGRAMS = 2,
    PRINT_MEMBER_REPORT = 3,
    PRINT_ENVELOPE_REPORT = 4,
};

struct PageFrameMetrics {
    int PageWidth = 0;
    int PageHeight = 0;
    int MarginX = 0;
    int MarginY = 0;
    int FrameWidth = 0;
    int FrameHeight = 0;
    int LeftCellWidth = 0;
    int RightCellWidth = 0;
    int TitleHeight = 0;
    int LineHeight = 0;
};

// The four fonts and eight pens of a page, made by DrawPageFrame and owned by the caller for
// the rest of the page.
struct PageDrawingTools {
    enum { TitleFont, TextFont, VerticalTextFont, MonoFont, FontCount };
    CFont Fonts[FontCount];
    // Thick and thin black, dotted, dashed, thick red, thin blue, thin red, thin blue.
    CPen Pens[8];
};

// The metrics from the device's size and resolution (no font needed: the line height is taken
// from the 13-point bold font selected on 'dc').
PageFrameMetrics ComputePageFrameMetrics(CDC& dc, CFont& titleFont);

// "Project/Job: " shows the project title, or the model's file name without its folder.
std::string ProjectJobName(const std::string& projectTitle, const std::string& pathName);

// The local date and time in the user's locale format ("%x %X" of the environment's locale).
std::string LocalDateTimeText(std::time_t when);

inline constexpr const char* ProductVersion = "26.07";
inline constexpr const char* ProductRelease = "2026.07";
inline constexpr const char* ProductNotice = "Check all results before use.";

// The content of a report page.
enum ReportPageKind : int {
    REPORT_BEAM_FLEXURE = 0,
    REPORT_COLUMN = 1,
    REPORT_SHEAR = 2,
    REPORT_ENVELOPE = 3,
};

struct ReportPageEntry {
    std::string Letter;  // "B", "C" or empty
    int32_t MemberId = 0;
    int Kind = REPORT_BEAM_FLEXURE;
    bool operator==(const ReportPageEntry&) const = default;
};

// Zero-based page index to page, without gaps, in the order the pages were added.
using ReportPageList = std::map<int, ReportPageEntry>;

// The concrete member report's pages: for each active member in member order (selected ones
// only when asked), a beam flexure page ("B"), a column page ("C") and a shear page ("C") for
// each option set whose design result the member has.
ReportPageList ConcreteReportPages(const CpqStruct& model, bool beams, bool columns, bool shear, bool selectedOnly);

// Bit i set when combination i's name equals one of 'names', case ignored.
std::vector<bool> ChosenCombinations(const std::vector<pqLoadComb>& combinations, const std::vector<std::string>& names);

// The envelope report's pages: one per active member in member order (selected ones only when
// asked).
ReportPageList EnvelopeReportPages(const CpqStruct& model, bool selectedOnly);
