// The printed interaction diagram pages: layout by page orientation, the section sketch with
// shared corner bars drawn once, the property lines, the chart's control points and the table.
#include "tests/view/PrintPagesFixture.h"
#include "libs/zelFEM/pqUnit.h"
#include "view/DesignPages.h"

namespace {

using namespace printtest;

// A class of its own gives these tests their own suite name while the shared fixture supplies the
// printer and the host.
class DesignPages : public PrintPagesFixture {};

TEST_F(DesignPages, NoSolvedSectionSaysSoAndPrintsNothing)
{
    LoggingView* view = Framed("nosections");
    Command(view, ID_INTERACTIONDIAGRAM);
    // An assertion that stops the test, because the next line reads the last host record and needs
    // one to exist.
    ASSERT_EQ(MessageBoxes(), 1);
    EXPECT_EQ(Host.Records().back().name, "No concrete column sections have been solved");
    EXPECT_TRUE(Printer.m_jobs.empty());
}

// Three sections must give one preview job with three pages, one per section in the order added.
// The first page is checked in full, the other two only where they differ.
TEST_F(DesignPages, PortraitPagesShowSketchPropertiesChartAndBothTables)
{
    LoggingView* view = Framed("portrait");
    CMainDoc* doc = view->GetDocument();
    AddSection(doc, "C16-8#9");
    AddSection(doc, "R16", RC_SECTION_ROUND);
    AddSection(doc, "C3");
    Command(view, ID_INTERACTIONDIAGRAM);
    ASSERT_EQ(Printer.m_jobs.size(), 1u);
    EXPECT_TRUE(LastJob().preview);
    // Stops the test on a wrong page count, since pages 0 to 2 are indexed below.
    ASSERT_EQ(LastJob().pages.size(), 3u);
    EXPECT_EQ(view->PrintJobKind, PRINT_INTERACTION_DIAGRAMS);

    const Ops& ops = LastJob().pages[0]->m_ops;
    // The unit name is read from the model, so the expected texts follow its unit setting.
    const std::string dim = ModelUnitName(*doc, UNIT_DIMENSION);
    EXPECT_EQ(Count(ops, "'Page 1'"), 1u);
    EXPECT_EQ(Count(ops, "'1: C16-8#9'"), 1u);
    // Twelve bars on four lines, the four corners shared: eight circles.
    EXPECT_EQ(Count(ops, "'Bars: 8-#9'"), 1u);
    EXPECT_EQ(CountStarting(ops, "ellipse "), 8u);
    EXPECT_EQ(Count(ops, "'Roh: 2.34%'"), 1u);
    EXPECT_EQ(Count(ops, "'Size: 16 x 16 " + dim + "'"), 1u);
    EXPECT_EQ(Count(ops, "'Cover(c.c): 2.5 " + dim + "'"), 1u);
    // For a 16 x 16 square, 16^4 / 12 = 5461.33, the same about both axes.
    EXPECT_EQ(Count(ops, "'Ix: 5461.33 " + dim + "^4'"), 1u);
    EXPECT_EQ(Count(ops, "'Iy: 5461.33 " + dim + "^4'"), 1u);
    // The cover is measured to the bar centers, so the corner bars are 16 - 2 x 2.5 = 11 apart.
    // Three bars per side give 5.5 between centers, less the 1.128 diameter of a #9 bar: 4.37.
    EXPECT_EQ(Count(ops, "'Clear spacing: 4.37 " + dim + "'"), 1u);
    EXPECT_EQ(Count(ops, "'Pu-Mux and Pu-Muy Interaction Diagram'"), 1u);
    EXPECT_EQ(Count(ops, "'Code: ACI 318-19'"), 1u);

    // The table: P0 to P5 are fixed points 7, 3, 1, 0, 5, 6 of the Mux curve, then of the Muy
    // curve with its My.
    const int order[6] = {7, 3, 1, 0, 5, 6};
    // Each fixed point has its own values, so a wrong index shows up. P0 is point 7: 800, 80 and
    // 0.008 on the Mux curve, and -8 as the moment on the Muy curve.
    for (int k = 0; k < 6; ++k) {
        const int i = order[k];
        const std::string label = "P" + std::to_string(k);
        EXPECT_EQ(Count(ops, "'" + Row(label.c_str(), 100.0 * (i + 1), 10.0 * (i + 1), 0.001 * (i + 1)) + "'"), 1u)
            << label;
        EXPECT_EQ(Count(ops, "'" + Row(label.c_str(), 100.0 * (i + 1), -(i + 1.0), 0.001 * (i + 1)) + "'"), 1u)
            << label;
    }
    EXPECT_EQ(Count(ops, "Mux(+)"), 1u);
    EXPECT_EQ(Count(ops, "Muy(-)"), 1u);
    // The meanings of P1 to P4 sit on the Mux lines, in red; the Muy labels are blue and
    // right-aligned.
    for (const char* meaning : {"'es=0'", "'es=0.5ey'", "'es=ey'", "'tension ctrl'"})
        EXPECT_EQ(Count(ops, std::string("color=0000ff ") + meaning), 1u) << meaning;
    EXPECT_EQ(Count(ops, "align=10 font=Arial/83/400/0 color=ff0000 'P1'"), 1u);
    // Two channels: the red pair at steps 0 and 2, the blue pair at steps 1 and 3.
    size_t red = 0, blue = 0;
    // Colors are logged as blue, green, red, so 0000ff is red and ff0000 is blue. Each comparison
    // adds 0 or 1, and exactly one polyline per pen is expected.
    for (const auto& op : Matching(ops, "polyline ")) {
        red += op.find("pen=0/10/0000ff") != std::string::npos;
        blue += op.find("pen=0/5/ff0000") != std::string::npos;
    }
    EXPECT_EQ(red, 1u);
    EXPECT_EQ(blue, 1u);

    EXPECT_EQ(Count(LastJob().pages[1]->m_ops, "'Diameter: 16 " + dim + "'"), 1u);
    EXPECT_EQ(Count(LastJob().pages[1]->m_ops, "'Bars: 6-#9'"), 1u);
    // Bars on a circle share no corners, so there is one ellipse per bar, and the round outline
    // must not add another.
    EXPECT_EQ(CountStarting(LastJob().pages[1]->m_ops, "ellipse "), 6u);
    EXPECT_EQ(Count(LastJob().pages[2]->m_ops, "'3: C3'"), 1u);
}

TEST_F(DesignPages, LandscapePagesStopAtRohAndShowOnlyTheMuxTable)
{
    // 6600 x 4800 dots at 600 per inch is 11 x 8 inches, wider than tall, which selects the
    // landscape layout.
    HeadlessPrintBackend landscape(6600, 4800, 600);
    SetPrintBackend(&landscape);
    LoggingView* view = Framed("landscape");
    AddSection(view->GetDocument(), "C16-8#9");
    Command(view, ID_INTERACTIONDIAGRAM);
    ASSERT_EQ(landscape.m_jobs.size(), 1u);
    const Ops& ops = landscape.m_jobs[0].pages.at(0)->m_ops;
    EXPECT_EQ(Count(ops, "'Roh: 2.34%'"), 1u);
    EXPECT_EQ(Count(ops, "'Ix:"), 0u);
    EXPECT_EQ(Count(ops, "'Clear spacing"), 0u);
    EXPECT_EQ(Count(ops, "Mux(+)"), 1u);
    EXPECT_EQ(Count(ops, "Muy(-)"), 0u);
    EXPECT_EQ(CountStarting(ops, "ellipse "), 8u);
    // The landscape backend is local to this test, so the fixture's printer is put back before it
    // goes out of scope.
    SetPrintBackend(&Printer);
}

// Bars on a rectangle count twice the width bars plus twice the depth bars, less the four shared
// corners: 5 and 5 give 16. A round section takes its count from the width bars alone, and its
// outline is a polygon of 72 points.
TEST_F(DesignPages, SectionGeometryByShapeAndCounts)
{
    const struct {
        int shape;
        double width;
        int widthBars, depthBars;
        size_t outline, bars;
    } cases[] = {
        {RC_SECTION_RECTANGLE, 16, 3, 3, 4, 8},
        {RC_SECTION_RECTANGLE, 16, 2, 4, 4, 8},
        {RC_SECTION_RECTANGLE, 16, 4, 2, 4, 8},
        {RC_SECTION_RECTANGLE, 16, 5, 5, 4, 16},
        {RC_SECTION_ROUND, 16, 8, 0, 72, 8},
        {RC_SECTION_RECTANGLE, 0, 3, 3, 0, 0},  // zero width: no sketch
        {7, 16, 3, 3, 0, 0},                    // unknown shape
    };
    for (const auto& c : cases) {
        pqConcreteSection s;
        s.Shape = c.shape;
        s.Dimensions[RC_SECT_B] = c.width;
        s.Dimensions[RC_SECT_H] = 16;
        s.Dimensions[RC_SECT_CC_COVER] = 2.5;
        s.Ints[RC_SECT_WIDTH_BARS] = c.widthBars;
        s.Ints[RC_SECT_DEPTH_BARS] = c.depthBars;
        // New lists for each case, so an input that yields no sketch must leave both of them
        // empty.
        std::vector<aci::Point2> outline, bars;
        BuildSectionGeometry(s, outline, bars, 0.1875);
        EXPECT_EQ(outline.size(), c.outline) << c.shape << " " << c.widthBars << "x" << c.depthBars;
        EXPECT_EQ(bars.size(), c.bars) << c.shape << " " << c.widthBars << "x" << c.depthBars;
        // The separate bar count must agree with the drawn bars, but it is compared only where a
        // sketch is expected.
        if (c.bars) {
            EXPECT_EQ(SectionBarCount(s), static_cast<int>(c.bars));
        }
    }
}

}  // namespace
