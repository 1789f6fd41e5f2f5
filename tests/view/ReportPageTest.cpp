// The concrete member report and envelope report: the commands with their empty cases, the
// beam, shear and column pages with their rows and charts, the column's diagram at a Pu
// outside it, failed designs marked "Error", a page failure shown once, and the envelope page.
#include "libs/zelFEM/pqUnit.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTrelvoDlgs/CEnvelopeReportDlg.h"
#include "tests/support/TurkishLocale.h"
#include "tests/view/PrintPagesFixture.h"
#include "view/DesignPages.h"
#include "view/ReportPages.h"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace printtest;

class ReportPages : public PrintPagesFixture {
protected:
    // Member 1 a beam (nodes 1-2, 2 long), member 2 a column (nodes 1-3, 1.1 long), with
    // a failed beam flexure design, a shear design and a column above its diagram.
    LoggingView* Designed(const std::string& folder)
    {
        LoggingView* view = Framed(folder);
        CMainDoc* doc = view->GetDocument();
        StructBuilder b(*doc);
        b.Node(3, -1, 1.0, 0);
        b.Beam(2, 1, 3).Sect = 1;
        doc->Beams[1].RcDesignType = 'C';
        pqMat mat;
        mat.Id = 1;
        mat.Label = "Concrete4";
        doc->Materials = {mat};
        pqBmRcCrit bc;
        bc.Id = 1;
        bc.BottomCover = 2.0;
        bc.TopCover = 2.5;
        doc->BeamRcCriteria = {bc};
        pqColRcCrit cc;
        cc.Id = 1;
        cc.StirrupLegs = 3;
        cc.StirrupBarIndex = 1;  // #4
        cc.K[0] = 2.0;
        doc->ColumnRcCriteria = {cc};
        pqLoadComb comb;
        comb.Label = "DL+LL";
        doc->LoadCombinations = {comb};

        pqBmRcResult flexure;
        flexure.Id = 1;
        flexure.Status = 0x4;
        flexure.Values[0] = 0.5;
        flexure.Values[1] = 0.25;
        for (double x : {0.0, 0.5, 1.0})
            flexure.Stations.push_back({{x, -100 * x, 200 * (1 - x), 0.5, 0.75}});
        doc->BeamRcResults = {flexure};
        pqRcShearResult shear;
        shear.Id = 1;
        for (double x : {0.0, 1.0})
            shear.Stations.push_back({{x, 0.1, 50, -50, 30, 6, 0, 0}});
        doc->RcShearResults = {shear};

        AddSection(doc, "C16-8#9");
        pqColRcResult column;
        column.Id = 2;
        column.Pu = 1500;  // the diagram ends at 1000
        column.Mux = 50;
        column.Muy = 20;
        pqSetFixedText(column.SectionName, "C16-8#9");
        double* sd = column.SectionData;
        sd[RC_COL_SHAPE] = RC_SECTION_RECTANGLE;
        sd[RC_COL_CC_COVER] = 2.5;
        sd[RC_COL_BAR_INDEX] = 6;
        sd[RC_COL_WIDTH_BARS] = 4;
        sd[RC_COL_DEPTH_BARS] = 3;
        sd[RC_COL_AG] = 256;
        sd[RC_COL_AS] = 6;
        column.UnityCheck = 1.2;
        doc->ColumnRcResults = {column};
        return view;
    }
    // Static results of two combinations (the second with larger forces) and member stations
    // at 0, 0.5 and 1 holding component c as (c + 1) x factor x (1 + x).
    static void Solve(CMainDoc* doc)
    {
        pqLoadComb second;
        second.Label = "Wind";
        doc->LoadCombinations.resize(1);
        doc->LoadCombinations.push_back(second);
        doc->CombinationResults.assign(2, pqCombResult {});
        for (int ci = 0; ci < 2; ++ci) {
            pqCombResult& r = doc->CombinationResults[ci];
            r.NodalDisplacements.resize(doc->Nodes.size());
            for (size_t m = 0; m < doc->Beams.size(); ++m) {
                pqBmVMD forces;
                forces.Id = doc->Beams[m].Id;
                for (double x : {0.0, 0.5, 1.0}) {
                    pqVMD s;
                    s.Values[0] = x;
                    for (int c = 0; c < 6; ++c)
                        s.Values[1 + c] = (c + 1) * (ci == 0 ? 1.0 : -3.0) * (1 + x);
                    forces.Stations.push_back(s);
                }
                r.MemberForces.push_back(forces);
            }
        }
    }
    std::string Unit(CMainDoc* doc, int slot) const { return ModelUnitName(*doc, slot); }
};

TEST_F(ReportPages, ConcreteReportPrintsBeamShearAndColumnPagesInMemberOrder)
{
    LoggingView* view = Designed("concrete");
    CMainDoc* doc = view->GetDocument();
    Host.ExpectOk("CRcReportDlg");
    Command(view, ID_RCREPORT);
    ASSERT_TRUE(Host.ScriptDone());
    ASSERT_EQ(Printer.m_jobs.size(), 1u);
    ASSERT_EQ(LastJob().pages.size(), 3u);
    EXPECT_EQ(view->PrintJobKind, PRINT_MEMBER_REPORT);
    EXPECT_EQ(view->ReportPageMap.at(1), (ReportPageEntry {"C", 1, REPORT_SHEAR}));
    EXPECT_EQ(MessageBoxes(), 0);
    const std::string len = Unit(doc, UNIT_LENGTH), dim = Unit(doc, UNIT_DIMENSION);

    // The beam page: covers, support faces and stirrups; "Error" in red over both charts.
    const Ops& beam = LastJob().pages[0]->m_ops;
    EXPECT_EQ(Count(beam, "'Member: 1 "), 1u);
    EXPECT_EQ(Count(beam, "Bottom Cover: 2.00 (" + dim + ")"), 1u);
    EXPECT_EQ(Count(beam, "Top Cover: 2.50 (" + dim + ")"), 1u);
    EXPECT_EQ(Count(beam, "'Length: 2.000 (" + len + ")"), 1u);
    EXPECT_EQ(Count(beam, "Supt Face-1: 0.500 (" + len + ")"), 1u);
    EXPECT_EQ(Count(beam, "Supt Face-2: 0.250 (" + len + ")"), 1u);
    EXPECT_EQ(Count(beam, "'Stirrup legs: 2 "), 1u);
    EXPECT_EQ(Count(beam, "'Section Type: Rectangular "), 1u);
    EXPECT_EQ(Count(beam, "'Concrete Design Moment Envelope'"), 1u);
    EXPECT_EQ(Count(beam, "'Required Flexural Reinforcement'"), 1u);
    EXPECT_EQ(Count(beam, "'Distance (" + len + ")'"), 2u);  // "%L" is the length unit
    EXPECT_EQ(Count(beam, "color=0000ff 'Error'"), 2u);
    EXPECT_EQ(Count(beam, "KLx"), 0u);
    EXPECT_EQ(Count(beam, "'Pu: "), 0u);

    const Ops& shear = LastJob().pages[1]->m_ops;
    EXPECT_EQ(Count(shear, "'Concrete Design Shear Envelope'"), 1u);
    EXPECT_EQ(Count(shear, "'Required Stirrup Spacing'"), 1u);
    EXPECT_EQ(Count(shear, "'Error'"), 0u);

    // The column page: tie data, effective lengths, rows 8 to 15 and the diagram at the top
    // of the section's diagram, since Pu lies above it.
    const Ops& column = LastJob().pages[2]->m_ops;
    EXPECT_EQ(Count(column, "'Member: 2 "), 1u);
    EXPECT_EQ(Count(column, "Cover to tie: 1.50 (" + dim + ")"), 1u);
    EXPECT_EQ(Count(column, "c.c. Cover: 2.50 (" + dim + ")"), 1u);
    EXPECT_EQ(Count(column, "KLx: 2.200 (" + len + ")"), 1u);
    EXPECT_EQ(Count(column, "KLy: 1.100 (" + len + ")"), 1u);
    EXPECT_EQ(Count(column, "'Tie legs: 3 "), 1u);
    EXPECT_EQ(Count(column, "Tie size: #4 "), 1u);
    EXPECT_EQ(Count(column, "Confinement: Tied'"), 1u);
    EXPECT_EQ(Count(column, "'Pu: 1500.000 ("), 1u);
    EXPECT_EQ(Count(column, "'Cmx: "), 1u);
    EXPECT_EQ(Count(column, "'Mux magnification: "), 1u);
    EXPECT_EQ(Count(column, "'Neutral axis steps: 30 "), 1u);
    EXPECT_EQ(Count(column, "'RC Design Section: C16-8#9 "), 1u);
    EXPECT_EQ(Count(column, "'Total Bars: 10-#9 "), 1u);
    EXPECT_EQ(Count(column, "Bars on width side: 4-#9 "), 1u);
    EXPECT_EQ(Count(column, "Bars on depth side: 3-#9'"), 1u);
    EXPECT_EQ(Count(column, "Roh: 2.34%'"), 1u);
    EXPECT_EQ(Count(column, "'Load Comb: DL+LL "), 1u);
    EXPECT_EQ(Count(column, "Unit Check: 1.200'"), 1u);
    EXPECT_EQ(Count(column, "'Concrete Column Mux-Muy Interaction Diagram (Invalid Pu, use Pu = 1000 " +
                                Unit(doc, UNIT_FORCE) + ")'"),
              1u);
    EXPECT_EQ(Count(column, "color=0000ff 'Error'"), 1u);
    EXPECT_EQ(CountStarting(column, "ellipse "), 1u);  // the (Mux, Muy) mark
    EXPECT_EQ(Count(column, "'Stirrup"), 0u);

    // Inside the diagram the title gives Pu; a section without data says so.
    doc->ColumnRcResults[0].Pu = 600;
    doc->ColumnRcResults[0].UnityCheck = 0.5;
    Host.ExpectOk("CRcReportDlg", {{"BeamFlexure", "0"}, {"BeamShear", "0"}});
    Command(view, ID_RCREPORT);
    ASSERT_EQ(LastJob().pages.size(), 1u);
    EXPECT_EQ(Count(LastJob().pages[0]->m_ops,
                    "'Concrete Column Mux-Muy Interaction Diagram (Pu = 600 " + Unit(doc, UNIT_FORCE) + ")'"),
              1u);
    EXPECT_EQ(Count(LastJob().pages[0]->m_ops, "'Error'"), 0u);
    EXPECT_FALSE(doc->RcReportOptions.BeamFlexure);
    pqSetFixedText(doc->ColumnRcResults[0].SectionName, "Gone");
    Host.ExpectOk("CRcReportDlg");
    Command(view, ID_RCREPORT);
    EXPECT_EQ(Count(LastJob().pages[0]->m_ops, "'Concrete Column Mux-Muy Interaction Diagram (NOT AVAILABLE)'"), 1u);

    // Spiral confinement prints for a round design section only: by a name beginning with
    // "Round", or by its shape, since our round sections are named by their diameter.
    doc->ColumnRcCriteria[0].Confinement = CONFINEMENT_SPIRAL;
    const struct {
        const char* name;
        int shape;
        const char* confinement;
    } cases[] = {{"C16-8#9", RC_SECTION_RECTANGLE, "Confinement: Tied'"},
                 {"round 16", RC_SECTION_RECTANGLE, "Confinement: Spiral'"},
                 {"D16-6#9", RC_SECTION_ROUND, "Confinement: Spiral'"}};
    for (const auto& c : cases) {
        pqSetFixedText(doc->ColumnRcResults[0].SectionName, c.name);
        doc->ColumnRcResults[0].SectionData[RC_COL_SHAPE] = c.shape;
        Host.ExpectOk("CRcReportDlg");
        Command(view, ID_RCREPORT);
        EXPECT_EQ(Count(LastJob().pages[0]->m_ops, c.confinement), 1u) << c.name;
    }
    EXPECT_EQ(Count(LastJob().pages[0]->m_ops, "'Total Bars: 4-#9 "), 1u);  // round: the total
}

TEST_F(ReportPages, APageFailureIsShownOnceAndTheJobGoesOn)
{
    LoggingView* view = Designed("failure");
    CMainDoc* doc = view->GetDocument();
    doc->BeamRcCriteria.clear();  // member 1's pages cannot find their criteria
    Host.ExpectOk("CRcReportDlg");
    Command(view, ID_RCREPORT);
    ASSERT_EQ(LastJob().pages.size(), 3u);
    ASSERT_EQ(MessageBoxes(), 2);
    EXPECT_EQ(Host.Records()[1].name, "error finding beam concrete criteria 1");
    EXPECT_EQ(Count(LastJob().pages[2]->m_ops, "'Member: 2 "), 1u);

    // A preview drawing the same page again says nothing more.
    RecordingDC again(4800, 6600);
    view->PrintPageIndex = 0;
    view->OnDraw(&again);
    EXPECT_EQ(MessageBoxes(), 2);
}

TEST_F(ReportPages, EmptyCasesSayWhyAndCancelChangesNothing)
{
    LoggingView* view = Designed("empty");
    CMainDoc* doc = view->GetDocument();
    const auto results = doc->BeamRcResults;
    const auto columns = doc->ColumnRcResults;
    doc->BeamRcResults.clear();
    doc->ColumnRcResults.clear();
    Command(view, ID_RCREPORT);
    EXPECT_EQ(Host.Records().back().name, "No concrete design results for beams and columns");
    doc->BeamRcResults = results;
    doc->ColumnRcResults = columns;

    Host.ExpectOk("CRcReportDlg", {{"BeamFlexure", "0"}, {"Columns", "0"}, {"BeamShear", "0"}});
    Command(view, ID_RCREPORT);
    EXPECT_EQ(Host.Records().back().name, "No concrete beams and columns for report");
    Host.ExpectOk("CRcReportDlg", {{"BeamFlexure", "1"}, {"Columns", "1"}, {"BeamShear", "1"}, {"SelectedOnly", "1"}});
    Command(view, ID_RCREPORT);
    EXPECT_EQ(Host.Records().back().name, "No concrete beams and columns selected for report");
    Host.ExpectCancel("CRcReportDlg");
    Command(view, ID_RCREPORT);
    EXPECT_TRUE(doc->RcReportOptions.SelectedOnly);
    EXPECT_TRUE(Printer.m_jobs.empty());

    Command(view, ID_ENVELOPEREPORT);
    EXPECT_EQ(Host.Records().back().name, "No static analysis results");
    Solve(doc);
    Host.ExpectOk("CEnvelopeReportDlg", {{"Combinations[0].Chosen", "1"}, {"SelectedOnly", "1"}});
    Command(view, ID_ENVELOPEREPORT);
    EXPECT_EQ(Host.Records().back().name, "No beams or/and columns selected for envelope report");
    EXPECT_EQ(doc->EnvelopeReportSettings.Texts, std::vector<std::string> {"DL+LL"});
    EXPECT_EQ(doc->EnvelopeReportSettings.Settings[ENVELOPE_SELECTED_ONLY], 1);
    doc->Beams.clear();
    Command(view, ID_ENVELOPEREPORT);
    EXPECT_EQ(Host.Records().back().name, "No beam or column for envelope report");
    EXPECT_TRUE(Printer.m_jobs.empty());
}

TEST_F(ReportPages, EnvelopePageForAxialForceAndMajorMoment)
{
    LoggingView* view = Designed("envelope");
    CMainDoc* doc = view->GetDocument();
    Solve(doc);
    doc->EnvelopeReportSettings.Texts = {"wind"};  // names match without regard to case
    Host.ExpectOk("CEnvelopeReportDlg",
                  {{"Name", "Frame A"}, {"Combinations[0].Chosen", "1"}, {"Upper", "0"}, {"Lower", "5"}});
    Command(view, ID_ENVELOPEREPORT);
    ASSERT_TRUE(Host.ScriptDone());
    ASSERT_EQ(Printer.m_jobs.size(), 1u);
    ASSERT_EQ(LastJob().pages.size(), 2u);
    EXPECT_EQ(view->PrintJobKind, PRINT_ENVELOPE_REPORT);

    // Both combinations: the maximum of N at x = 1 is 2 (first), the minimum -6 (second).
    ASSERT_EQ(doc->BeamEnvelopVMD.size(), 2u);
    const pqMaxVMD& end = doc->BeamEnvelopVMD[0].Stations.at(2);
    EXPECT_DOUBLE_EQ(end.Values[0], 1.0);
    EXPECT_DOUBLE_EQ(end.Values[1], 2.0);
    EXPECT_DOUBLE_EQ(end.Values[7], -6.0);
    EXPECT_DOUBLE_EQ(end.Values[6], 12.0);   // Mz max
    EXPECT_DOUBLE_EQ(end.Values[12], -36.0); // Mz min

    const Ops& ops = LastJob().pages[0]->m_ops;
    EXPECT_EQ(Count(ops, "'Member: 1 "), 1u);
    EXPECT_EQ(Count(ops, "'Material: Concrete4 "), 1u);
    EXPECT_EQ(Count(ops, "'Envelope Name: Frame A'"), 1u);
    // The upper chart is the axial force with a force axis, the lower the major moment.
    const auto upper = Matching(ops, "'Axial Force Envelope'");
    const auto lower = Matching(ops, "'Moment (Major) Envelope'");
    ASSERT_EQ(upper.size(), 1u);
    ASSERT_EQ(lower.size(), 1u);
    auto yOf = [](const std::string& op) { return std::stoi(op.substr(op.find(',') + 1)); };
    EXPECT_LT(yOf(upper[0]), yOf(lower[0]));
    const auto force = Matching(ops, "'Force (" + Unit(doc, UNIT_FORCE) + ")'");
    const auto moment = Matching(ops, "'Moment (" + Unit(doc, UNIT_MOMENT) + ")'");
    ASSERT_EQ(force.size(), 1u);
    ASSERT_EQ(moment.size(), 1u);
    EXPECT_LT(yOf(force[0]), yOf(lower[0]));
    EXPECT_GT(yOf(moment[0]), yOf(lower[0]));

    // Only the chosen combinations count; an inactive member gets no stations.
    doc->Beams[1].Inactive = 1;
    doc->CalcBeamEnvelopVMD({false, true});
    EXPECT_DOUBLE_EQ(doc->BeamEnvelopVMD[0].Stations.at(2).Values[1], -6.0);
    EXPECT_DOUBLE_EQ(doc->BeamEnvelopVMD[0].Stations.at(2).Values[7], -6.0);
    EXPECT_TRUE(doc->BeamEnvelopVMD[1].Stations.empty());
    doc->CalcBeamEnvelopVMD({});
    EXPECT_TRUE(doc->BeamEnvelopVMD[0].Stations.empty());

    // One bit per combination, names compared without case.
    EXPECT_EQ(ChosenCombinations(doc->LoadCombinations, {"WIND"}), (std::vector<bool> {false, true}));
    EXPECT_EQ(ChosenCombinations(doc->LoadCombinations, {"dl+ll", "x"}), (std::vector<bool> {true, false}));
    trelvo::test::ScopedTurkishLocale turkish;  // where 'I' and 'i' are no pair
    ASSERT_TRUE(turkish.Ok()) << "the tests' Turkish locale could not be had";
    EXPECT_EQ(ChosenCombinations(doc->LoadCombinations, {"WIND"}), (std::vector<bool> {false, true}));
}

}  // namespace

// A modulus in lb/in^2 makes the second row the longest ("Modulus: 3.6e+06 (lb/in^2)" after
// columns of 50 and 35 characters): on a page narrower than the recording device's default
// (its text is narrower than Courier's), every row stays inside the page frame.
TEST_F(ReportPages, TextRowsStayInsideTheFrame)
{
    Printer = HeadlessPrintBackend(4000, 6600, 600);
    LoggingView* view = Designed("frame-edge");
    CMainDoc* doc = view->GetDocument();
    doc->Materials[0].E = 3.6e6;
    doc->Materials[0].Label = "Concrete 4000 psi";
    Host.ExpectOk("CRcReportDlg");
    Command(view, ID_RCREPORT);
    ASSERT_TRUE(Host.ScriptDone());
    ASSERT_EQ(LastJob().pages.size(), 3u);
    for (const auto& page : LastJob().pages) {
        const Ops& ops = page->m_ops;
        int left = 0, top = 0, right = 0, bottom = 0, rows = 0;
        for (const std::string& op : ops) {
            if (right == 0 && std::sscanf(op.c_str(), "rect %d,%d %d,%d", &left, &top, &right, &bottom) == 4) continue;
            int x = 0, y = 0, height = 0;
            char face[64] = {};
            if (std::sscanf(op.c_str(), "text %d,%d align=%*u font=%63[^/]/%d", &x, &y, face, &height) != 4 ||
                std::string(face) != "courier new")
                continue;
            const std::string text = op.substr(op.find('\'') + 1, op.size() - op.find('\'') - 2);
            ++rows;
            // The recording device's text is half its height wide per character.
            EXPECT_LE(x + static_cast<int>(text.size()) * (std::abs(height) / 2), right) << text;
        }
        ASSERT_GT(right, 0);
        EXPECT_GE(rows, 7);
    }
    const Ops& beam = LastJob().pages[0]->m_ops;
    EXPECT_EQ(Count(beam, "Modulus: 3.6e+06 (" + Unit(doc, UNIT_MODULUS) + ")'"), 1u);
    EXPECT_EQ(Count(beam, "Cracking Factor: "), 1u);
}
