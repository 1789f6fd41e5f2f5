// Printed pages of the model view on recording pages of 4800 x 6600 device units at 600 dpi:
// the frame and title block, Print Current View, File Print, and the captured images.
#include "tests/view/PrintFixture.h"

namespace {

using namespace printtest;
using viewtest::LoggingView;
namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so Printer starts with no jobs and the job
// counts below begin at zero.
class Printing : public PrintFixture {};

TEST_F(Printing, FrameMetricsFontsAndTitleBlockOnA4800By6600Page)
{
    // The expected metrics hang together: 4800 - 2 x 144 leaves 4512 of width, 6600 - 2 x 144
    // leaves 6312 of height, and the two title cells, 2932 and 1580, add up to the frame width
    // again.
    RecordingDC dc(4800, 6600, 600);
    CFont bold;
    bold.CreateFont(MulDiv(13, 600, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FF_MODERN, "Arial");
    const PageFrameMetrics m = ComputePageFrameMetrics(dc, bold);
    EXPECT_EQ(m.MarginX, 144);
    EXPECT_EQ(m.MarginY, 144);
    EXPECT_EQ(m.FrameWidth, 4512);
    EXPECT_EQ(m.FrameHeight, 6312);
    EXPECT_EQ(m.LeftCellWidth, 2932);
    EXPECT_EQ(m.RightCellWidth, 1580);
    EXPECT_EQ(m.TitleHeight, 324);  // 3 x 108, the 13-point height at 600 dpi
    EXPECT_EQ(m.LineHeight, 108);

    LoggingView* view = Framed("frame");
    // The index counts from zero and the printed number from one, so index 2 must print as 'Page
    // 3' below.
    view->PrintPageIndex = 2;
    PageDrawingTools tools;
    PageFrameMetrics filled;
    view->DrawPageFrame(&dc, tools, filled);
    EXPECT_EQ(filled.LeftCellWidth, 2932);
    const Ops& ops = dc.m_ops;
    // The frame with the thick pen (line height / 10), the title lines with the thin one (/ 20).
    EXPECT_EQ(Matching(ops, "rect 144,144 4656,6456 pen=0/10/000000").size(), 1u);
    // The title lines follow from the metrics: 306 is the top margin plus half the title height
    // (144 + 162), 468 its full height (144 + 324), 1610 the middle of the left cell (144 + 1466)
    // and 3076 its right edge (144 + 2932).
    EXPECT_EQ(Matching(ops, "line 144,306 3076,306 pen=0/5/").size(), 1u);
    EXPECT_EQ(Matching(ops, "line 1610,306 1610,468 pen=0/5/").size(), 1u);
    EXPECT_EQ(Matching(ops, "line 144,468 4656,468 pen=0/5/").size(), 1u);
    EXPECT_EQ(Matching(ops, "line 3076,144 3076,468 pen=0/5/").size(), 1u);
    // Texts: bottom-aligned cells in the 10-point font, the product line centred in the right
    // cell in the 13-point bold font, the page number above the frame at the right.
    EXPECT_EQ(Matching(ops, "text 165,285 align=8 font=Arial/83/400/0 color=000000 'Project/Job: ").size(), 1u);
    EXPECT_EQ(Matching(ops, "text 165,447 align=8 font=Arial/83/400/0 color=000000 'Engineer: '").size(), 1u);
    EXPECT_EQ(Matching(ops, "text 1631,447 align=8 font=Arial/83/400/0 color=000000 'Date/Time: ").size(), 1u);
    // The right cell's centre is 3076 + 1580 / 2 = 3866. Both texts are anchored at the middle
    // line y = 306: align=14 is TA_CENTER with TA_BOTTOM, so the product line stands above it, and
    // align=6 is TA_CENTER with the default top alignment, so the second text hangs below.
    EXPECT_EQ(
        Matching(ops, "text 3866,306 align=14 font=Arial/108/700/0 color=000000 'Trelvo V26.07 (2026.07)'").size(), 1u);
    EXPECT_EQ(Matching(ops, "text 3866,306 align=6 font=Arial/83/400/0").size(), 1u);
    EXPECT_EQ(Matching(ops, "text 4656,28 align=2 font=Arial/83/400/0 color=000000 'Page 3'").size(), 1u);
    // The caller's fonts and pens: 8-point mono, upright-running axis font, the coloured pens.
    EXPECT_EQ(tools.Fonts[PageDrawingTools::MonoFont].m_faceName, "courier new");
    // 8 points at 600 dpi are 66.67 units, rounded to 67.
    EXPECT_EQ(tools.Fonts[PageDrawingTools::MonoFont].m_height, 67);
    // Escapement is in tenths of a degree, so 900 turns the text by 90 degrees.
    EXPECT_EQ(tools.Fonts[PageDrawingTools::VerticalTextFont].m_escapement, 900);
    const int styles[8] = {PS_SOLID, PS_SOLID, PS_DOT, PS_DASH, PS_SOLID, PS_SOLID, PS_SOLID, PS_SOLID};
    const int widths[8] = {10, 5, 1, 1, 10, 5, 5, 5};
    // A COLORREF keeps red in its lowest byte: 0x0000FF is red and 0xFF0000 is blue.
    const COLORREF colours[8] = {0, 0, 0, 0, 0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tools.Pens[i].m_style, styles[i]) << i;
        EXPECT_EQ(tools.Pens[i].m_width, widths[i]) << i;
        EXPECT_EQ(tools.Pens[i].m_color, colours[i]) << i;
    }
    // A negative page index prints no page number.
    RecordingDC unnumbered(4800, 6600, 600);
    view->PrintPageIndex = -1;
    view->DrawPageFrame(&unnumbered, tools, filled);
    EXPECT_TRUE(Matching(unnumbered.m_ops, "'Page ").empty());
}

TEST_F(Printing, ProjectJobNameIsTheTitleOrTheFileNameWithoutItsFolder)
{
    // Both '/' and '\\' end a folder, whatever the platform, and the extension stays in the name.
    // A title that is not empty wins over the path.
    const struct {
        const char* title;
        const char* path;
        const char* shown;
    } cases[] = {
        {"", "/home/eng/jobs/frame3d.trv", "frame3d.trv"},
        {"", "C:\\jobs\\tower.trv", "tower.trv"},
        {"", "bare.trv", "bare.trv"},
        {"Tower 7", "/home/eng/jobs/frame3d.trv", "Tower 7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectJobName(c.title, c.path), c.shown) << c.path;

    LoggingView* view = Framed("title");
    CMainDoc* doc = view->GetDocument();
    doc->SetPathName((Folder / "frame3d.trv").c_str(), FALSE);
    doc->GeneralInfoTexts[INFO_ENGINEER] = "R. Osei";
    Command(view, ID_PRINTVIEW);
    // This has to be an ASSERT: LastJob() calls back() on the job list, which is undefined when
    // the list is empty.
    ASSERT_EQ(Printer.m_jobs.size(), 1u);
    const Ops& ops = LastJob().pages.at(0)->m_ops;
    EXPECT_EQ(Matching(ops, "'Project/Job: frame3d.trv'").size(), 1u);
    EXPECT_EQ(Matching(ops, "'Engineer: R. Osei'").size(), 1u);
}

TEST_F(Printing, PrintCurrentViewPreviewsOneFramedPageWithTheViewCentred)
{
    LoggingView* view = Framed("current");
    Command(view, ID_PRINTVIEW);
    EXPECT_EQ(view->PrintJobKind, PRINT_CURRENT_VIEW);
    ASSERT_EQ(Printer.m_jobs.size(), 1u);
    EXPECT_TRUE(LastJob().preview);
    ASSERT_EQ(LastJob().pages.size(), 1u);
    const Ops& ops = LastJob().pages[0]->m_ops;
    EXPECT_EQ(Matching(ops, "'Page 1'").size(), 1u);
    // The band is as high as the title block: 6456 - 324 = 6132. With both taken off the frame,
    // 6312 - 2 x 324 = 5664 units of height are left for the picture.
    EXPECT_EQ(Matching(ops, "line 144,6132 4656,6132").size(), 1u);  // the footer band
    EXPECT_EQ(Matching(ops, "text 165,6153 align=0 font=Arial/83/400/0 color=000000 'Note: '").size(), 1u);

    // 200 x 150 scaled by 0.95 x min(4512 / 200, 5664 / 150) into the area under the title.
    ASSERT_EQ(view->CurrentViewImage.GetWidth(), 200);
    const auto images = Matching(ops, "image ");
    ASSERT_EQ(images.size(), 1u);
    // The width sets the scale, since 4512 / 200 = 22.56 is less than 5664 / 150 = 37.76. The
    // casts cut 4286.4 x 3214.8 down to 4286 x 3214, which puts the corner at x = 144 + 113 = 257
    // and y = 468 + 1225 = 1693.
    const int w = static_cast<int>(200 * 0.95 * 4512 / 200.0), h = static_cast<int>(150 * 0.95 * 4512 / 200.0);
    const int x = 144 + (4512 - w) / 2, y = 144 + 324 + (5664 - h) / 2;
    EXPECT_EQ(images[0], "image " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(x + w) + ","
                             + std::to_string(y + h) + " 200x150");
    EXPECT_EQ(MessageBoxes(), 0);

    // The kind stays: File Print prints the same page again, without preview.
    Command(view, ID_FILE_PRINT);
    ASSERT_EQ(Printer.m_jobs.size(), 2u);
    EXPECT_FALSE(LastJob().preview);
    ASSERT_EQ(LastJob().pages.size(), 1u);
    EXPECT_EQ(Matching(LastJob().pages[0]->m_ops, "image ").size(), 1u);
}

// An empty frame is no print: File Print before any picture of the view says how to take one.
TEST_F(Printing, FilePrintOnANewViewSaysHowToTakeAPictureAndPrintsNothing)
{
    LoggingView* view = Framed("new");
    Command(view, ID_FILE_PRINT);
    EXPECT_TRUE(Printer.m_jobs.empty());
    ASSERT_EQ(MessageBoxes(), 1);
    const std::string said = Host.Records().back().name.str();
    // rfind with position 0 can match only at the start, so the message must begin with this
    // sentence, while the menu path may stand anywhere in it.
    EXPECT_EQ(said.rfind("There is no picture of this view to print yet.", 0), 0u) << said;
    EXPECT_NE(said.find("File > Print Current View"), std::string::npos) << said;
}

TEST_F(Printing, CapturedImagesOnePageEachAndAMissingFileGivesABlankPage)
{
    LoggingView* view = Framed("captures");
    CMainDoc* doc = view->GetDocument();
    Command(view, ID_PRINTCAPTURE);
    ASSERT_EQ(MessageBoxes(), 1);
    EXPECT_EQ(Host.Records().back().name, "No images are captured for printing");
    EXPECT_TRUE(Printer.m_jobs.empty());
    // The refused command must leave the job kind alone, or a later File Print would go for
    // captured images that do not exist.
    EXPECT_EQ(view->PrintJobKind, PRINT_CURRENT_VIEW);

    // All four are captured before a file is removed, because Capture takes the first free number
    // and would fill the gap. Numbers start at 0 here, so frame3d_1.jpg is the second page and
    // frame3d_3.jpg the fourth.
    Capture(doc, 40, 30);
    Capture(doc, 30, 60);
    Capture(doc, 50, 10);
    Capture(doc, 20, 20);
    fs::remove(Folder / "frame3d_1.jpg");
    // The temporary stream closes at the end of this statement, so the bad contents are on disk
    // before the command reads them.
    std::ofstream(Folder / "frame3d_3.jpg") << "not a picture";
    Command(view, ID_PRINTCAPTURE);
    EXPECT_EQ(view->PrintJobKind, PRINT_CAPTURED_IMAGES);
    ASSERT_EQ(Printer.m_jobs.size(), 1u);
    ASSERT_EQ(LastJob().pages.size(), 4u);
    const char* sizes[4] = {"40x30", nullptr, "50x10", nullptr};
    for (int i = 0; i < 4; ++i) {
        const Ops& ops = LastJob().pages[i]->m_ops;
        if (!sizes[i]) {
            // A page without a readable picture stays wholly blank, without even the frame, but
            // keeps its place: the third picture is still 'Page 3'.
            EXPECT_TRUE(ops.empty()) << "page " << i + 1;
            continue;
        }
        EXPECT_EQ(Matching(ops, "'Page " + std::to_string(i + 1) + "'").size(), 1u);
        const auto images = Matching(ops, "image ");
        ASSERT_EQ(images.size(), 1u);
        EXPECT_NE(images[0].find(sizes[i]), std::string::npos) << images[0];
    }
    // The one box is from the empty case above; the missing and the unreadable file add none.
    EXPECT_EQ(MessageBoxes(), 1);
}

TEST_F(Printing, ConcreteReportPagesFollowMemberOrderOptionsAndSelection)
{
    LoggingView* view = Framed("reports");
    CMainDoc* doc = view->GetDocument();
    StructBuilder b(*doc);
    b.Node(3, 0, 1, 0);
    b.Node(4, 0, 2, 0);
    b.Beam(2, 1, 3);
    b.Beam(3, 3, 4).Inactive = 1;
    doc->Beams[0].Flags |= RECORD_SELECTED;  // member 1
    // Member 1 has all three results, member 2 a column result only, inactive 3 a beam one.
    for (int id : {1, 3}) {
        pqBmRcResult beam;
        beam.Id = id;
        doc->BeamRcResults.push_back(beam);
    }
    for (int id : {1, 2}) {
        pqColRcResult column;
        column.Id = id;
        doc->ColumnRcResults.push_back(column);
    }
    pqRcShearResult shear;
    shear.Id = 1;
    doc->RcShearResults.push_back(shear);

    using E = ReportPageEntry;
    // Pages run member by member, not by kind of result. Shear pages carry "C" like column pages,
    // so only the last field, 2 against 1, tells them apart. Member 3 has a beam result but is
    // inactive, so no case lists it.
    const struct {
        bool beams, columns, shear, selectedOnly;
        std::vector<E> pages;
    } cases[] = {
        {true, true, true, false, {{"B", 1, 0}, {"C", 1, 1}, {"C", 1, 2}, {"C", 2, 1}}},
        {true, true, true, true, {{"B", 1, 0}, {"C", 1, 1}, {"C", 1, 2}}},
        {false, true, false, false, {{"C", 1, 1}, {"C", 2, 1}}},
        {false, false, true, false, {{"C", 1, 2}}},
        {true, false, false, false, {{"B", 1, 0}}},
        {false, false, false, false, {}},
    };
    for (const auto& c : cases) {
        const ReportPageList pages = ConcreteReportPages(*doc, c.beams, c.columns, c.shear, c.selectedOnly);
        ASSERT_EQ(pages.size(), c.pages.size());
        int index = 0;
        for (const auto& [page, entry] : pages) {
            // Keys must run from 0 without gaps, as they are the page indexes of the print job.
            EXPECT_EQ(page, index);
            EXPECT_EQ(entry, c.pages[index]) << "page " << index;
            ++index;
        }
    }

    // Envelope pages need no kind letter. Inactive member 3 is left out again, which leaves
    // members 1 and 2, and only member 1 is selected.
    const ReportPageList all = EnvelopeReportPages(*doc, false);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all.at(1), (E {"", 2, REPORT_ENVELOPE}));
    EXPECT_EQ(EnvelopeReportPages(*doc, true).size(), 1u);

    // A report job has one page per entry; an empty map still prints one page.
    view->ReportPageMap = ConcreteReportPages(*doc, true, true, true, false);
    view->PrintJobKind = PRINT_MEMBER_REPORT;
    CPrintInfo info;
    info.m_bPreview = TRUE;
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    EXPECT_EQ(info.GetMaxPage(), 4u);
    view->ReportPageMap.clear();
    view->PrintJobKind = PRINT_ENVELOPE_REPORT;
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    // The same info object still held 4 from the report before, so this also shows that the page
    // count is set anew for each job.
    EXPECT_EQ(info.GetMaxPage(), 1u);
}

}  // namespace
