/*
 * Moves the report's choices between the option block and a form's check boxes, lists and tables.
 * OnInitDialog copies the option words, font size and flags into private working fields,
 * DescribeFields shows those fields, and OnAccept writes them back, so closing without OK leaves
 * the block and the model's lists as they were. The section table drives the check boxes in all
 * three steps. SelectAllForBatchProcess bypasses the working fields and sets the block directly.
 */
#include "libs/zelTrelvoDlgs/CReportDlg.h"

namespace {

// One yes/no word of the option block: its index there, its field name and its label. The index
// also addresses words_, so it must stay below REPORT_WORD_COUNT.
struct WordItem {
    int word;
    const char* name;
    const char* label;
};

// The section words in the order the report writes them; word 32 chooses nothing.
const WordItem kSectionWords[] = {
    {0, "GeneralInfo", "General Info"},
    {1, "Units", "Units"},
    {2, "Materials", "Materials"},
    {3, "Sections", "Sections"},
    {4, "ShellThicknesses", "Shell Thicknesses"},
    {5, "LoadCases", "Load Cases"},
    {6, "LoadCombinations", "Load Combinations"},
    {7, "Miscellaneous", "Miscellaneous (Model Settings)"},
    {8, "Nodes", "Nodes"},
    {9, "Members", "Members"},
    {10, "Shells", "Shells"},
    {11, "Bricks", "Bricks"},
    {12, "Supports", "Supports"},
    {13, "NodalSprings", "Nodal Springs"},
    {14, "LineSprings", "Line Springs"},
    {15, "SurfaceSprings", "Surface Springs"},
    {16, "MomentReleases", "Moment Releases"},
    {17, "Diaphragms", "Diaphragms"},
    {18, "MultiDofConstraints", "Multi-DOF Constraints"},
    {19, "NodalCoupledSprings", "Nodal Coupled Springs"},
    {20, "NodalLoads", "Nodal Loads"},
    {21, "PointLoads", "Point Loads"},
    {22, "LineLoads", "Line Loads"},
    {23, "SurfaceLoads", "Surface Loads"},
    {24, "AdditionalNodalMasses", "Additional Nodal Masses"},
    {25, "AreaLoads", "Area Loads"},
    {26, "ThermalLoads", "Member Thermal Loads"},
    {27, "NodalDisplacements", "Nodal Displacements"},
    {28, "SupportReactions", "Support Reactions"},
    {29, "NodalSpringReactions", "Nodal Spring Reactions"},
    {30, "MemberEndForces", "Member End Forces and Moments"},
    {31, "MemberSegmentalForces", "Member Segmental Forces and Moments"},
    {33, "MemberSegmentalDeflections", "Member Segmental Deflections"},
    {34, "LineSpringReactions", "Line Spring Reactions"},
    {35, "ShellBendingForces", "Shell Bending Forces and Moments"},
    {36, "ShellBendingPrincipal", "Shell Bending Principal Forces and Moments"},
    {37, "ShellMembraneForces", "Shell Membrane Forces"},
    {38, "ShellStresses", "Shell Stresses - Top"},
    {39, "ShellPrincipalStresses", "Shell Principal Stresses"},
    {40, "SurfaceSpringReactions", "Surface Spring Reactions"},
    {41, "BrickStresses", "Brick Stresses"},
    {42, "BrickPrincipalStresses", "Brick Principal Stresses"},
    {43, "Eigenvalues", "Eigenvalues"},
    {44, "ModeShapes", "Mode shapes"},
    {45, "ModeParticipation", "Mode Participation Factors"},
    {46, "MultiDofForces", "Multi-DOF Constraint Force/Moment Values"},
    {47, "NodalCoupledSpringReactions", "Nodal Coupled Spring Reactions"},
    {48, "NodalResultants", "Shell Nodal Resultants"},
    {REPORT_SELECTED_ONLY, "SelectedOnly", "Selected nodes and elements only"},
    {REPORT_TABLE_OF_CONTENTS, "TableOfContents", "Table of contents"},
    {REPORT_LANDSCAPE, "Landscape", "Landscape pages"},
};

// The choice lists' entries map to these values of word 56 and of the margin word.
const int kFormats[] = {CReportDlg::FormatHtml, CReportDlg::FormatWord, CReportDlg::FormatPdf};

// The inverse of kFormats: word 3 gives index 2, and kFormats[2] gives 3 again. A value that is
// neither Word nor PDF falls back to index 0, HTML.
int FormatIndex(int format)
{
    return format == CReportDlg::FormatWord ? 1 : format == CReportDlg::FormatPdf ? 2 : 0;
}

}  // namespace

void CReportDlg::SelectAllForBatchProcess()
{
    // The bound keeps the page and contents options out of the loop, as they are not sections;
    // they stay as the caller set them.
    for (const WordItem& w : kSectionWords)
        if (w.word < REPORT_SELECTED_ONLY) ReportOptions.Words[w.word] = 1;
    // Must be cleared, because a selection left on would limit the batch report to part of the
    // model.
    ReportOptions.Words[REPORT_SELECTED_ONLY] = 0;
}

BOOL CReportDlg::OnInitDialog()
{
    for (const WordItem& w : kSectionWords) words_[w.word] = ReportOptions.Words[w.word] != 0;
    // Word 56 and the format choice name one format: the block's word wins when they differ.
    OutputFormat = ReportOptions.Words[REPORT_OUTPUT_FORMAT];
    formatIndex_ = FormatIndex(OutputFormat);
    // An out-of-range size becomes the last choice, while an out-of-range margin below becomes
    // index 1, 0.5 in. OnAccept then stores the replacement.
    fontIndex_ = ReportFontSize >= 0 && ReportFontSize <= 3 ? ReportFontSize : 3;
    int margin = ReportOptions.Words[REPORT_MARGIN];
    marginIndex_ = margin >= 0 && margin <= 3 ? margin : 1;
    // Cleared first so that opening the same dialog again does not append a second set of rows.
    caseRows_.clear();
    combRows_.clear();
    // The rows keep the list's order, since OnAccept pairs them by position. Any nonzero flag
    // shows as checked, so a flag of 5 comes back as 1 after OK.
    if (LoadCases)
        for (const pqLoadCase& c : *LoadCases) caseRows_.push_back({c.Label.c_str(), c.Flag != 0 ? 1 : 0});
    if (LoadCombinations)
        for (const pqLoadComb& c : *LoadCombinations) combRows_.push_back({c.Label.c_str(), c.Option != 0 ? 1 : 0});
    return TRUE;
}

void CReportDlg::DescribeFields(DialogForm& form)
{
    for (const WordItem& w : kSectionWords) form.AddCheck(w.name, w.label, words_[w.word]);
    form.AddChoice("Margins", "Margins", marginIndex_, {"0.3 in", "0.5 in", "0.75 in top and bottom", "1 in"});
    form.AddChoice("FontSize", "Font size", fontIndex_, {"Small", "Medium", "Large", "Largest"});
    form.AddChoice("Format", "Output format", formatIndex_, {"HTML", "Word", "PDF"});
    // The tables show the rows OnInitDialog made, so they are empty if it has not run or the list
    // pointer is null.
    form.AddTable("LoadCaseFlags", "Load cases reported", caseRows_, false)
        .Column("Name", "Load case", &FlagRow::Name)
        .ReadOnly()
        .Column("Report", "Report", &FlagRow::Report, DialogField::Kind::Check);
    form.AddTable("LoadCombinationFlags", "Load combinations reported", combRows_, false)
        .Column("Name", "Load combination", &FlagRow::Name)
        .ReadOnly()
        .Column("Report", "Report", &FlagRow::Report, DialogField::Kind::Check);
}

bool CReportDlg::OnAccept(CString*)
{
    // Only words listed in the table are written here; the others, such as word 32, keep their
    // values.
    for (const WordItem& w : kSectionWords) ReportOptions.Words[w.word] = words_[w.word] ? 1 : 0;
    ReportOptions.Words[REPORT_MARGIN] = marginIndex_;
    ReportFontSize = fontIndex_;
    // The index is checked before it is used, so a value outside 0 to 2 yields HTML instead of
    // reading past the array.
    OutputFormat = kFormats[formatIndex_ >= 0 && formatIndex_ <= 2 ? formatIndex_ : 0];
    ReportOptions.Words[REPORT_OUTPUT_FORMAT] = OutputFormat;
    // Row i belongs to load case i. Both sizes bound the loop, so a list whose length has changed
    // since opening is not overrun.
    if (LoadCases)
        for (std::size_t i = 0; i < LoadCases->size() && i < caseRows_.size(); ++i) (*LoadCases)[i].Flag = caseRows_[i].Report;
    if (LoadCombinations)
        for (std::size_t i = 0; i < LoadCombinations->size() && i < combRows_.size(); ++i)
            (*LoadCombinations)[i].Option = combRows_[i].Report;
    return true;
}
