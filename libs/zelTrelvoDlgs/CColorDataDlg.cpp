#include "libs/zelTrelvoDlgs/CColorDataDlg.h"

#include <algorithm>
#include <cstdio>

namespace {

// One row per colour item, in the order of the colour item table.
const COLORREF GeneralDefaults[ColorItemCount] = {
    RGB(0, 0, 0),        // Background
    RGB(96, 96, 96),     // Grid
    RGB(255, 255, 0),    // Node
    RGB(255, 0, 0),      // Selected-Node
    RGB(0, 255, 255),    // Member
    RGB(255, 0, 0),      // Selected-Member
    RGB(0, 192, 0),      // Shell
    RGB(255, 0, 0),      // Selected-Shell
    RGB(160, 160, 255),  // Brick
    RGB(255, 0, 0),      // Selected-Brick
    RGB(255, 128, 0),    // Spring
    RGB(0, 255, 0),      // Support
    RGB(255, 0, 255),    // Release
    RGB(255, 255, 255),  // Node-Annotation
    RGB(255, 255, 255),  // Member-Annotation
    RGB(255, 255, 255),  // Shell-Annotation
    RGB(255, 255, 255),  // Brick-Annotation
    RGB(255, 255, 128),  // Nodal-Resultant-Annotation
    RGB(0, 255, 0),      // Shear-Diagram
    RGB(255, 0, 255),    // Moment-Diagram
    RGB(255, 255, 0),    // Deflection-Diagram
    RGB(64, 64, 64),     // Shadow
    RGB(255, 255, 255),  // Rubber-Band
    RGB(0, 160, 160),    // Member Render Face-1
    RGB(0, 200, 200),    // Member Render Face-2
    RGB(0, 240, 240),    // Member Render Face-3
    RGB(160, 0, 0),      // Selected-Member Render Face-1
    RGB(200, 0, 0),      // Selected-Member Render Face-2
    RGB(240, 0, 0),      // Selected-Member Render Face-3
    RGB(0, 128, 0),      // Shell Render Face-1
    RGB(0, 160, 0),      // Shell Render Face-2
    RGB(0, 192, 0),      // Shell Render Face-3
    RGB(160, 0, 0),      // Selected-Shell Render Face-1
    RGB(200, 0, 0),      // Selected-Shell Render Face-2
    RGB(240, 0, 0),      // Selected-Shell Render Face-3
    RGB(112, 112, 192),  // Brick Render Face-1
    RGB(136, 136, 224),  // Brick Render Face-2
    RGB(160, 160, 255),  // Brick Render Face-3
    RGB(160, 0, 0),      // Selected-Brick Render Face-1
    RGB(200, 0, 0),      // Selected-Brick Render Face-2
    RGB(240, 0, 0),      // Selected-Brick Render Face-3
    RGB(0, 128, 0),      // Support Render Face-1
    RGB(0, 192, 0),      // Support Render Face-2
    RGB(0, 255, 0),      // Support Render Face-3
    RGB(255, 128, 255),  // Mass
    RGB(0, 128, 255),    // Member Envelope Minimum
    RGB(255, 64, 64),    // Member Envelope Maximum
    RGB(255, 255, 255),  // Legend
    RGB(224, 240, 255),  // Spreadsheet Alternate Background
    RGB(255, 255, 255),  // Comments
    RGB(128, 128, 255),  // Diaphragm
    RGB(255, 160, 0),    // Multi DOF Constraint
    RGB(0, 224, 128),    // Mesh
    RGB(96, 96, 96),     // Inactive Mesh
};

// Load case colours, repeated for cases past the last.
const COLORREF CaseDefaults[] = {
    RGB(255, 0, 0),   RGB(0, 255, 0),     RGB(0, 128, 255),  RGB(255, 255, 0), RGB(255, 0, 255),
    RGB(0, 255, 255), RGB(255, 128, 0),   RGB(128, 255, 128), RGB(255, 128, 192), RGB(192, 192, 192),
};

}  // namespace

CColorDataDlg::CColorDataDlg(CWnd* parent) : CDialog(0, parent)
{
    SetDialogTitle("Colors");
    GetGeneralDefaults(PrintBackground, UseMaterialColorCue, ColorTable);
}

void CColorDataDlg::GetGeneralDefaults(int& printBackground, int& useMaterialColorCue, COLORREF* colorTable)
{
    printBackground = 0;
    useMaterialColorCue = 0;
    std::copy(std::begin(GeneralDefaults), std::end(GeneralDefaults), colorTable);
}

void CColorDataDlg::GetCaseDefaults(std::vector<COLORREF>& caseColors)
{
    const std::size_t n = std::size(CaseDefaults);
    for (std::size_t i = 0; i < caseColors.size(); ++i)
        caseColors[i] = CaseDefaults[i % n];
}

void CColorDataDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("PrintBackground", "Print background", PrintBackground);
    form.AddCheck("UseMaterialColorCue", "Use material colour cue", UseMaterialColorCue);
    form.AddTable("General", "Colours (red, green, blue)", GeneralRows, false)
        .Column("Name", "Item", &ColorRow::Name)
        .ReadOnly()
        .Column("Color", "Colour", &ColorRow::Color);
    form.AddTable("Cases", "Load case colours (red, green, blue)", CaseRows, false)
        .Column("Name", "Load case", &ColorRow::Name)
        .ReadOnly()
        .Column("Color", "Colour", &ColorRow::Color);
    form.AddCheck("SaveAsDefault", "Save as default", SaveAsDefault);
}

CString CColorDataDlg::ColorText(COLORREF c)
{
    CString s;
    s.Format("%u, %u, %u", unsigned(c & 0xFF), unsigned((c >> 8) & 0xFF), unsigned((c >> 16) & 0xFF));
    return s;
}

bool CColorDataDlg::ParseColor(const CString& text, COLORREF& out)
{
    int r, g, b;
    char extra;
    if (std::sscanf(text.str().c_str(), " %d , %d , %d %c", &r, &g, &b, &extra) != 3)
        return false;
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255)
        return false;
    out = RGB(r, g, b);
    return true;
}

int CColorDataDlg::DoModal()
{
    GeneralRows.clear();
    for (int i = 0; i < ColorItemCount; ++i) {
        CString name = i < static_cast<int>(ColorNames.size()) ? ColorNames[size_t(i)] : CString();
        if (name.IsEmpty())
            name.Format("Colour %d", i + 1);
        GeneralRows.push_back({name, ColorText(ColorTable[i])});
    }
    CaseRows.clear();
    for (size_t i = 0; i < CaseColors.size(); ++i) {
        CString name;
        if (LoadCases && i < LoadCases->size())
            name = (*LoadCases)[i].Label.c_str();
        else
            name.Format("Case %d", int(i + 1));
        CaseRows.push_back({name, ColorText(CaseColors[i])});
    }
    const int result = CDialog::DoModal();
    if (result == IDOK) {
        for (size_t i = 0; i < GeneralRows.size() && i < size_t(ColorItemCount); ++i)
            ParseColor(GeneralRows[i].Color, ColorTable[i]);
        for (size_t i = 0; i < CaseRows.size() && i < CaseColors.size(); ++i)
            ParseColor(CaseRows[i].Color, CaseColors[i]);
    }
    return result;
}

bool CColorDataDlg::OnAccept(CString* reason)
{
    COLORREF c;
    for (const std::vector<ColorRow>* rows : {&GeneralRows, &CaseRows})
        for (const ColorRow& r : *rows)
            if (!ParseColor(r.Color, c)) {
                if (reason)
                    *reason = r.Name + ": a colour is three numbers 0 to 255, \"red, green, blue\".";
                return false;
            }
    return true;
}
