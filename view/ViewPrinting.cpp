// Printing of the model view: the print commands, the page count and dispatch, the image pages
// and the page frame with its title block.
#include "view/ViewPrinting.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/Printing.h"
#include "framework/core/WinApp.h"
#include "libs/zelShared/pqImage.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqRecord.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/CEnvelopeReportDlg.h"
#include "libs/zelTrelvoDlgs/CRcReportDlg.h"
#include "view/MainView.h"
#include "view/ViewCapture.h"

// Derives the page layout in device pixels from the page size and resolution, so the same
// proportions hold on a preview and on a printer. A page of 4960 x 7016 gets margins of 148 and a
// frame 4664 wide.
PageFrameMetrics ComputePageFrameMetrics(CDC& dc, CFont& titleFont)
{
    PageFrameMetrics m;
    m.PageWidth = dc.GetDeviceCaps(HORZRES);
    m.PageHeight = dc.GetDeviceCaps(VERTRES);
    m.MarginX = m.MarginY = static_cast<int>(0.03 * std::min(m.PageWidth, m.PageHeight));
    m.FrameWidth = m.PageWidth - 2 * m.MarginX;
    m.FrameHeight = m.PageHeight - 2 * m.MarginY;
    m.LeftCellWidth = static_cast<int>(0.65 * m.FrameWidth);
    // The right cell takes the remainder instead of its own 35 percent, so truncation cannot leave
    // a gap: 3031 + 1633 is again 4664.
    m.RightCellWidth = m.PageWidth - m.LeftCellWidth - 2 * m.MarginX;
    // Three times the pixel height of 13 points: at 600 dpi MulDiv gives 108, so the title block
    // is 324 high.
    m.TitleHeight = std::abs(3 * MulDiv(13, dc.GetDeviceCaps(LOGPIXELSY), 72));
    // Text metrics belong to the selected font, so the title font is selected for the measurement
    // and the former one put back. The caller must have created the font already.
    CFont* old = dc.SelectObject(&titleFont);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    m.LineHeight = tm.tmHeight + tm.tmExternalLeading;
    dc.SelectObject(old);
    return m;
}

// The title wins; without one the file name after the last separator is used, extension included.
// Both texts empty give an empty name.
std::string ProjectJobName(const std::string& projectTitle, const std::string& pathName)
{
    if (!projectTitle.empty())
        return projectTitle;
    // Names written on other systems may carry backslashes.
    const auto cut = pathName.find_last_of("/\\");
    return cut == std::string::npos ? pathName : pathName.substr(cut + 1);
}

std::string LocalDateTimeText(std::time_t when)
{
    std::tm local {};
    localtime_r(&when, &local);
    std::ostringstream out;
    try {
        out.imbue(std::locale(""));
    } catch (const std::exception&) {
        // An unknown locale in the environment: the classic format still says the time.
    }
    out << std::put_time(&local, "%x %X");
    return out.str();
}

namespace {

// Inactive members are left out even when they are selected; the selection flag counts only when
// selectedOnly is set.
bool Reported(const pqBm& member, bool selectedOnly)
{
    return member.Inactive == 0 && (!selectedOnly || (member.Flags & RECORD_SELECTED));
}

// A linear search by member id, run for each member and requested result kind while the page list
// is built.
template <typename List>
bool HasResult(const List& results, int32_t id)
{
    return std::any_of(results.begin(), results.end(), [id](const auto& r) { return r.Id == id; });
}

// Uses the current size as key, so pages are numbered from 0 without gaps. OnDraw looks a page up
// by PrintPageIndex, which relies on this numbering.
void AddPage(ReportPageList& pages, const char* letter, int32_t id, int kind)
{
    const int index = static_cast<int>(pages.size());
    pages[index] = ReportPageEntry {letter, id, kind};
}

// Converts points to device pixels: 10 points at 600 dpi become 83. The escapement is in tenths of
// a degree, so the 900 passed for the vertical font means a quarter turn.
void MakeFont(CFont& font, CDC& dc, int points, int weight, int escapement, const char* face)
{
    font.CreateFont(MulDiv(points, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, escapement, escapement, weight, 0, 0, 0,
                    ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_MODERN, face);
}

// A COLORREF keeps red in the lowest byte and blue in the third, the reverse of the usual RGB
// notation.
constexpr COLORREF Black = 0x000000, Red = 0x0000FF, Blue = 0xFF0000;

}  // namespace

// Pages are grouped by member in model order, not by report kind: a member with flexure and shear
// results gets two successive pages. A kind that is switched off or has no result for the member
// adds nothing, so the list may come back empty.
ReportPageList ConcreteReportPages(const CpqStruct& model, bool beams, bool columns, bool shear, bool selectedOnly)
{
    ReportPageList pages;
    for (const pqBm& member : model.Beams) {
        if (!Reported(member, selectedOnly))
            continue;
        if (beams && HasResult(model.BeamRcResults, member.Id))
            AddPage(pages, "B", member.Id, REPORT_BEAM_FLEXURE);
        if (columns && HasResult(model.ColumnRcResults, member.Id))
            AddPage(pages, "C", member.Id, REPORT_COLUMN);
        if (shear && HasResult(model.RcShearResults, member.Id))
            AddPage(pages, "C", member.Id, REPORT_SHEAR);
    }
    return pages;
}

// Returns one flag per load combination, at the same index as in the list. Labels are compared
// without regard to case, a name that matches no label is ignored, and combinations sharing a
// label are chosen together.
std::vector<bool> ChosenCombinations(const std::vector<pqLoadComb>& combinations, const std::vector<std::string>& names)
{
    std::vector<bool> chosen(combinations.size(), false);
    for (size_t i = 0; i < combinations.size(); ++i) {
        const std::string& label = combinations[i].Label;
        chosen[i] = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return pqCompareNoCase(n, label) == 0;
        });
    }
    return chosen;
}

// Unlike the concrete report, this one does not look for results: each active member that passes
// the selection filter gets one page.
ReportPageList EnvelopeReportPages(const CpqStruct& model, bool selectedOnly)
{
    ReportPageList pages;
    for (const pqBm& member : model.Beams)
        if (Reported(member, selectedOnly))
            AddPage(pages, "", member.Id, REPORT_ENVELOPE);
    return pages;
}

// Creates the fonts and pens in tools and fills m for the caller, who goes on drawing the page
// with both. The tools must be freshly constructed and outlive that drawing. The device context
// gets its former pen, font and brush back, while text colour and alignment stay changed.
void CMainView::DrawPageFrame(CDC* dc, PageDrawingTools& tools, PageFrameMetrics& m)
{
    dc->SetMapMode(MM_TEXT);
    MakeFont(tools.Fonts[PageDrawingTools::TitleFont], *dc, 13, FW_BOLD, 0, "Arial");
    MakeFont(tools.Fonts[PageDrawingTools::TextFont], *dc, 10, FW_NORMAL, 0, "Arial");
    MakeFont(tools.Fonts[PageDrawingTools::VerticalTextFont], *dc, 10, FW_NORMAL, 900, "Arial");
    MakeFont(tools.Fonts[PageDrawingTools::MonoFont], *dc, 8, FW_NORMAL, 0, "courier new");
    // The fonts must exist by now, because the line height is measured from the title font, and
    // the pen widths below are fractions of that height.
    m = ComputePageFrameMetrics(*dc, tools.Fonts[PageDrawingTools::TitleFont]);

    const int thick = m.LineHeight / 10, thin = m.LineHeight / 20;
    tools.Pens[0].CreatePen(PS_SOLID, thick, Black);
    tools.Pens[1].CreatePen(PS_SOLID, thin, Black);
    tools.Pens[2].CreatePen(PS_DOT, 1, Black);
    tools.Pens[3].CreatePen(PS_DASH, 1, Black);
    tools.Pens[4].CreatePen(PS_SOLID, thick, Red);
    tools.Pens[5].CreatePen(PS_SOLID, thin, Blue);
    tools.Pens[6].CreatePen(PS_SOLID, thin, Red);
    tools.Pens[7].CreatePen(PS_SOLID, thin, Blue);

    CPen* oldPen = dc->SelectObject(&tools.Pens[0]);
    CFont* oldFont = dc->SelectObject(&tools.Fonts[PageDrawingTools::TextFont]);
    // The frame is an outline: whatever the page already holds stays visible.
    CBrush hollow;
    hollow.m_null = true;
    CBrush* oldBrush = dc->SelectObject(&hollow);
    const int left = m.MarginX, top = m.MarginY, right = m.MarginX + m.FrameWidth;
    dc->Rectangle(left, top, right, m.MarginY + m.FrameHeight);
    dc->SetTextColor(Black);

    // The left cell is split at half height, and its lower half again in the middle: project
    // above, engineer and date below. The right cell stays undivided for the product texts.
    const int half = top + m.TitleHeight / 2, band = top + m.TitleHeight;
    const int cellEnd = left + m.LeftCellWidth, middle = left + m.LeftCellWidth / 2;
    dc->SelectObject(&tools.Pens[1]);
    dc->MoveTo(left, half);
    dc->LineTo(cellEnd, half);
    dc->MoveTo(middle, half);
    dc->LineTo(middle, band);
    dc->MoveTo(left, band);
    dc->LineTo(right, band);
    dc->MoveTo(cellEnd, top);
    dc->LineTo(cellEnd, band);

    const int pad = m.LineHeight / 5;
    CMainDoc* doc = GetDocument();
    const std::string project =
        doc ? ProjectJobName(doc->GeneralInfoTexts[INFO_PROJECT], doc->GetPathName().GetString()) : "";
    const std::string engineer = doc ? doc->GeneralInfoTexts[INFO_ENGINEER] : "";
    // With bottom alignment the given y is the lower edge of the text, so subtracting the pad
    // lifts it clear of the rule beneath.
    dc->SetTextAlign(TA_LEFT | TA_BOTTOM);
    dc->TextOut(left + pad, half - pad, CString(("Project/Job: " + project).c_str()));
    dc->TextOut(left + pad, band - pad, CString(("Engineer: " + engineer).c_str()));
    dc->TextOut(middle + pad, band - pad, CString(("Date/Time: " + LocalDateTimeText(std::time(nullptr))).c_str()));

    const int rightCentre = cellEnd + m.RightCellWidth / 2;
    CString product;
    product.Format("Trelvo V%s (%s)", ProductVersion, ProductRelease);
    dc->SelectObject(&tools.Fonts[PageDrawingTools::TitleFont]);
    // Both product texts are anchored at half height, the name bottom-aligned and the notice
    // top-aligned, so they meet there without overlapping.
    dc->SetTextAlign(TA_CENTER | TA_BOTTOM);
    dc->TextOut(rightCentre, half, product);
    dc->SelectObject(&tools.Fonts[PageDrawingTools::TextFont]);
    dc->SetTextAlign(TA_CENTER | TA_TOP);
    dc->TextOut(rightCentre, half, ProductNotice);

    // The index counts from 0 and the printed number from 1. The number stands in the top margin,
    // right-aligned with the frame.
    if (PrintPageIndex >= 0) {
        CString page;
        page.Format("Page %d", PrintPageIndex + 1);
        dc->SetTextAlign(TA_RIGHT | TA_TOP);
        dc->TextOut(m.PageWidth - m.MarginX, m.MarginY / 5, page);
    }
    // The tools belong to the caller and may be destroyed before the device context, so none of
    // them may stay selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

// Draws either the picture held in CurrentViewImage or, for captured images, the file that the
// page index selects. An index outside the list or a file that cannot be read ends the page before
// the frame is drawn.
void CMainView::DrawImagePage(CDC* dc)
{
    CImage loaded;
    const CImage* image = &CurrentViewImage;
    if (PrintJobKind == PRINT_CAPTURED_IMAGES) {
        CMainDoc* doc = GetDocument();
        if (!doc || PrintPageIndex < 0 || static_cast<size_t>(PrintPageIndex) >= doc->ViewImageList.size())
            return;
        const std::string path = doc->ModelBasePath + doc->ViewImageList[PrintPageIndex].first.GetString();
        std::string bytes;
        if (!pqReadWholeFile(path, bytes) || FAILED(loaded.LoadFromMemory(bytes)))
            return;
        image = &loaded;
    }

    PageDrawingTools tools;
    PageFrameMetrics m;
    DrawPageFrame(dc, tools, m);

    // DrawPageFrame has put the old pen and font back, so the ones needed here are selected again.
    CPen* oldPen = dc->SelectObject(&tools.Pens[1]);
    CFont* oldFont = dc->SelectObject(&tools.Fonts[PageDrawingTools::TextFont]);
    const int footer = m.MarginY + m.FrameHeight - m.TitleHeight;
    dc->MoveTo(m.MarginX, footer);
    dc->LineTo(m.MarginX + m.FrameWidth, footer);
    dc->SetTextAlign(TA_LEFT | TA_TOP);
    dc->TextOut(m.MarginX + m.LineHeight / 5, footer + m.LineHeight / 5, "Note: ");

    // A view never captured (File Print on a new view) has no image: the area stays empty.
    const int areaHeight = m.PageHeight - 2 * m.MarginY - 2 * m.TitleHeight;
    if (!image->IsNull() && m.FrameWidth > 0 && areaHeight > 0) {
        const double u = image->GetWidth(), t = image->GetHeight();
        // The smaller ratio makes the picture fit both ways without distortion, and 0.95 keeps it
        // off the frame. In an area of 4664 x 6072, a picture of 1600 x 1000 is limited by its
        // width: 2.915 * 0.95 scales it to 4430 x 2769.
        const double v = 0.95 * std::min(m.FrameWidth / u, areaHeight / t);
        const int w = static_cast<int>(u * v), h = static_cast<int>(t * v);
        if (w > 0 && h > 0) {
            const int x = m.MarginX + (m.FrameWidth - w) / 2;
            const int y = m.MarginY + m.TitleHeight + (areaHeight - h) / 2;
            image->Draw(dc, x, y, w, h);
        }
    }
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
    ++PrintPageIndex;
}

// The page count follows from the kind of job, so the print commands must set PrintJobKind, and
// for reports ReportPageMap, before printing starts. The current view takes the default of one
// page.
BOOL CMainView::OnPreparePrinting(CPrintInfo* info)
{
    const BOOL prepared = DoPreparePrinting(info);
    if (!info)
        return prepared;
    UINT pages = 1;
    if (PrintJobKind == PRINT_CAPTURED_IMAGES) {
        CMainDoc* doc = GetDocument();
        pages = doc ? static_cast<UINT>(doc->ViewImageList.size()) : 0;
    } else if (PrintJobKind == PRINT_INTERACTION_DIAGRAMS) {
        CMainDoc* doc = GetDocument();
        pages = doc ? static_cast<UINT>(doc->ConcreteSections.size()) : 0;
    } else if (PrintJobKind == PRINT_MEMBER_REPORT || PrintJobKind == PRINT_ENVELOPE_REPORT) {
        pages = static_cast<UINT>(ReportPageMap.size());
    }
    // An empty list still gives one page, so the page range never ends before it begins.
    info->SetMaxPage(std::max(pages, 1u));
    info->m_nCurPage = 1;
    PrintPageIndex = 0;
    // A new job may report its failing pages again.
    FailedReportPages.clear();
    return prepared;
}

void CMainView::OnPrint(CDC* dc, CPrintInfo* info)
{
    // Print info counts pages from 1. Taking the index from it on each call lets a preview jump
    // between pages in either order.
    if (info)
        PrintPageIndex = static_cast<int>(info->m_nCurPage) - 1;
    // The base class calls OnDraw, which reads the index set above.
    CView::OnPrint(dc, info);
}

// Serves printing and preview only; on a screen device context it draws nothing.
void CMainView::OnDraw(CDC* dc)
{
    if (!dc || !dc->IsPrinting())
        return;
    switch (PrintJobKind) {
    case PRINT_CURRENT_VIEW:
    case PRINT_CAPTURED_IMAGES:
        DrawImagePage(dc);
        break;
    case PRINT_INTERACTION_DIAGRAMS:
        DrawInteractionDiagramPage(dc);
        break;
    case PRINT_MEMBER_REPORT:
    case PRINT_ENVELOPE_REPORT:
        // A page number without an entry leaves the sheet blank instead of reaching the report
        // code.
        if (ReportPageMap.count(PrintPageIndex))
            DrawReportPageShowingFailure(dc);
        break;
    default:
        break;
    }
}

void CMainView::DrawReportPageShowingFailure(CDC* dc)
{
    // Remembered before drawing starts, because the page code may change PrintPageIndex before it
    // throws.
    const int page = PrintPageIndex;
    try {
        if (PrintJobKind == PRINT_MEMBER_REPORT)
            DrawMemberReportPage(dc);
        else
            DrawEnvelopeReportPage(dc);
    } catch (const pqException& e) {
        // The page stays unfinished and the job goes on; a preview redraws pages, so the
        // message comes once per page of a job.
        PrintPageIndex = page + 1;
        // The set's insert succeeds only for a page not yet in it, which limits the message to the
        // first failure.
        if (FailedReportPages.insert(page).second)
            AfxMessageBox(e.what(), MB_OK);
    }
}

void CMainView::OnPrintCurrentView()
{
    // Repaints first, so that the pixels read back below show the current state of the view.
    OnPaint();
    PrintJobKind = PRINT_CURRENT_VIEW;
    CMainDoc* doc = GetDocument();
    fwgl::GLViewPeer* peer = GetGLPeer();
    if (!doc || !peer)
        return;
    int width = 0, height = 0;
    const auto rgba = ReadRGBAFromScreen(*peer, doc->PrintBackground, doc->ColorTable[0], &width, &height);
    if (!rgba)
        return;
    // The picture goes into a member because DrawImagePage needs it again whenever the preview
    // redraws the page.
    if (!CreateImageFromARGB(CurrentViewImage, rgba.get(), width, height)) {
        AfxMessageBox("Error creating image from RGBA buffer", MB_OK);
        return;
    }
    AFXPrintPreview(this);
}

// Prints again whatever kind of job was chosen last. Just the current-view kind needs a check
// here, because its picture exists only after a capture by OnPrintCurrentView.
void CMainView::OnFilePrintJob()
{
    if (PrintJobKind == PRINT_CURRENT_VIEW && CurrentViewImage.IsNull()) {
        AfxMessageBox("There is no picture of this view to print yet.\n"
                      "Use File > Print Current View to print what the view shows, or capture it with "
                      "Capture Current Image (F2) and use File > Captures > Print Captured Images.",
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    OnFilePrint();
}

void CMainView::OnPrintCapturedImages()
{
    CMainDoc* doc = GetDocument();
    if (!doc || doc->ViewImageList.empty()) {
        AfxMessageBox("No images are captured for printing", MB_OK);
        return;
    }
    // Set after the check, so a refused command leaves the previous kind of job in place.
    PrintJobKind = PRINT_CAPTURED_IMAGES;
    AFXPrintPreview(this);
}

void CMainView::OnPrintInteractionDiagrams()
{
    CMainDoc* doc = GetDocument();
    if (!doc || doc->ConcreteSections.empty()) {
        AfxMessageBox("No concrete column sections have been solved", MB_OK);
        return;
    }
    PrintJobKind = PRINT_INTERACTION_DIAGRAMS;
    AFXPrintPreview(this);
}

void CMainView::OnConcreteMemberReport()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    if (doc->BeamRcResults.empty() && doc->ColumnRcResults.empty()) {
        AfxMessageBox("No concrete design results for beams and columns", MB_OK);
        return;
    }
    CRcReportDlg dlg;
    // A reference into the document: the assignment after the dialog stores the choices there, and
    // they become the defaults next time. Cancelling leaves them untouched.
    auto& options = doc->RcReportOptions;
    dlg.BeamFlexure = options.BeamFlexure;
    dlg.Columns = options.Columns;
    dlg.BeamShear = options.BeamShear;
    dlg.SelectedOnly = options.SelectedOnly;
    if (dlg.DoModal() != IDOK)
        return;
    // The braced values are matched by position, so their order must follow that of the options'
    // fields.
    options = {dlg.BeamFlexure, dlg.Columns, dlg.BeamShear, dlg.SelectedOnly};
    ReportPageMap = ConcreteReportPages(*doc, options.BeamFlexure, options.Columns, options.BeamShear,
                                        options.SelectedOnly);
    if (ReportPageMap.empty()) {
        AfxMessageBox(options.SelectedOnly ? "No concrete beams and columns selected for report"
                                           : "No concrete beams and columns for report",
                      MB_OK);
        return;
    }
    PrintJobKind = PRINT_MEMBER_REPORT;
    AFXPrintPreview(this);
}

// Checks for members and a static solution before the dialog opens, then stores the settings,
// computes the envelopes and builds the page list, in that order.
void CMainView::OnEnvelopeReport()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    if (doc->Beams.empty()) {
        AfxMessageBox("No beam or column for envelope report", MB_OK);
        return;
    }
    if (!doc->HasStaticSolution()) {
        AfxMessageBox("No static analysis results", MB_OK);
        return;
    }
    CEnvelopeReportDlg dlg;
    dlg.Settings = doc->EnvelopeReportSettings;
    // The dialog gets a pointer to the document's own list, which has to stay in place until
    // DoModal returns.
    dlg.LoadCombinations = &doc->LoadCombinations;
    if (dlg.DoModal() != IDOK)
        return;
    doc->EnvelopeReportSettings = dlg.Settings;
    // The envelopes are computed anew for the combinations just chosen; without this step the
    // pages could show values of an earlier choice.
    doc->CalcBeamEnvelopVMD(ChosenCombinations(doc->LoadCombinations, doc->EnvelopeReportSettings.Texts));
    const bool selectedOnly = doc->EnvelopeReportSettings.Settings[ENVELOPE_SELECTED_ONLY] != 0;
    ReportPageMap = EnvelopeReportPages(*doc, selectedOnly);
    if (ReportPageMap.empty()) {
        AfxMessageBox(selectedOnly ? "No beams or/and columns selected for envelope report"
                                   : "No beam or column for envelope report",
                      MB_OK);
        return;
    }
    PrintJobKind = PRINT_ENVELOPE_REPORT;
    AFXPrintPreview(this);
}

const CommandMap& CMainView::PrintCommandMap() const
{
    // Built on the first call and then shared by the views. The entries hold member pointers and
    // no particular view.
    static const CommandMap map(SelectionCommandMap(),
                                {
                                    HandleCommand(ID_FILE_PRINT, &CMainView::OnFilePrintJob),
                                    HandleCommand(ID_PRINTVIEW, &CMainView::OnPrintCurrentView),
                                    HandleCommand(ID_PRINTCAPTURE, &CMainView::OnPrintCapturedImages),
                                    HandleCommand(ID_INTERACTIONDIAGRAM, &CMainView::OnPrintInteractionDiagrams),
                                    HandleCommand(ID_RCREPORT, &CMainView::OnConcreteMemberReport),
                                    HandleCommand(ID_ENVELOPEREPORT, &CMainView::OnEnvelopeReport),
                                });
    return map;
}
