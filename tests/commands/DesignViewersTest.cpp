// The concrete design output viewers: the typed commands open them without touching the model,
// the interaction diagram puts each kind's curve and control points where they belong, the
// P-Mx-My contour at a chosen axial force, and the section sketch draws each bar once.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "document/CommandIds.h"
#include "framework/core/Gdi.h"
#include "libs/zelTrelvoDlgs/CRcSectionsDlg.h"
#include "tests/support/DesignedColumn.h"
#include "tests/support/DocumentCommandFixture.h"

namespace {

using trelvo::test::DocumentCommandFixture;

class DesignViewers : public DocumentCommandFixture {
protected:
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        Settle();  // a change notification clears design results: the column comes after it
        trelvo::test::AddDesignedColumn(Doc, "C16x16");
        Before = ModelText();
    }
};

std::size_t CountOps(const RecordingDC& dc, const std::string& start)
{
    return static_cast<std::size_t>(std::count_if(dc.m_ops.begin(), dc.m_ops.end(),
                                                  [&](const std::string& op) { return op.rfind(start, 0) == 0; }));
}

TEST_F(DesignViewers, TypedKeywordsOpenTheViewersAndChangeNothing)
{
    struct Case {
        const char* typed;
        UINT id;
        const char* dialog;
        const char* title;
    };
    const Case cases[] = {
        {"rcsection", ID_RCSECTION, "CRcSectionsDlg", "Column Sections"},
        {"pmx+", ID_PMX_PLUS, "CRcColumnResultDataDlg", "P-Mx (+) Interaction"},
        {"pmx-", ID_PMX_MINUS, "CRcColumnResultDataDlg", "P-Mx (-) Interaction"},
        {"pmy+", ID_PMY_PLUS, "CRcColumnResultDataDlg", "P-My (+) Interaction"},
        {"pmy-", ID_PMY_MINUS, "CRcColumnResultDataDlg", "P-My (-) Interaction"},
        {"pmxmy", ID_PMXMY, "CRcColumnResultDataDlg", "P-Mx-My Interaction"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Typed(c.typed), c.id) << c.typed;
        Host.ClearRecords();
        Host.ExpectOk(c.dialog);
        Run(c.id);
        ASSERT_TRUE(Host.ScriptDone()) << c.typed;
        EXPECT_EQ(Host.Records().back().caption.str(), c.title) << c.typed;
    }
    ExpectNoEdit();
}

// The fixed points hold P = 100 (k + 1): P0 (point 7) is highest, then P5 (6), P4 (5), P1 (3),
// P2 (1), P3 (0). Mx is positive on every curve, My negative: the Mx kinds put the points right
// of the axis, the My kinds left of it.
TEST_F(DesignViewers, ControlPointsLieWhereTheirValuesMap)
{
    for (int kind = RC_DIAGRAM_PMX_PLUS; kind <= RC_DIAGRAM_PMY_MINUS; ++kind) {
        CRcColumnResultDataDlg dialog;
        dialog.Model = &Doc;
        dialog.Kind = kind;
        RecordingDC dc(800, 600, 96, false);
        const std::vector<CPoint> marks = dialog.DrawDiagram(dc, CRect {0, 0, 800, 600});
        ASSERT_EQ(marks.size(), 6u) << kind;
        const int order[6] = {0, 5, 4, 1, 2, 3};  // highest P first
        for (int i = 1; i < 6; ++i)
            EXPECT_LT(marks[order[i - 1]].y, marks[order[i]].y) << kind << " " << i;
        EXPECT_EQ(std::count_if(dc.m_ops.begin(), dc.m_ops.end(),
                                [](const std::string& op) { return op.find("'es=0.5ey'") != std::string::npos; }),
                  1);
        for (int i = 0; i < 6; ++i) {
            const std::string label = "text " + std::to_string(marks[i].x + 3) + "," + std::to_string(marks[i].y);
            EXPECT_EQ(CountOps(dc, label), 1u) << kind << " " << label;
        }
        const bool aboutY = CRcColumnResultDataDlg::AboutY(kind);
        EXPECT_EQ(aboutY, kind == RC_DIAGRAM_PMY_PLUS || kind == RC_DIAGRAM_PMY_MINUS);
        // P0 holds Mx 80 or My -8: right of P3 (Mx 10) for the Mx kinds, left of it for My.
        EXPECT_EQ(marks[0].x > marks[3].x, !aboutY) << kind;
    }
    EXPECT_EQ(CRcColumnResultDataDlg::CurveIndex(RC_DIAGRAM_PMX_PLUS, 8), 0u);
    EXPECT_EQ(CRcColumnResultDataDlg::CurveIndex(RC_DIAGRAM_PMX_MINUS, 8), 4u);
    EXPECT_EQ(CRcColumnResultDataDlg::CurveIndex(RC_DIAGRAM_PMY_PLUS, 8), 2u);
    EXPECT_EQ(CRcColumnResultDataDlg::CurveIndex(RC_DIAGRAM_PMY_MINUS, 8), 6u);
}

TEST_F(DesignViewers, ContourAtTheChosenAxialForce)
{
    CRcColumnResultDataDlg dialog;
    dialog.Model = &Doc;
    dialog.Kind = RC_DIAGRAM_PMXMY;
    dialog.AxialForce = 600;  // the moment there: 400 - 200 / 2 = 300 towards each step
    DialogForm form;
    dialog.DescribeFields(form);
    const DialogField* table = form.Find("Contour");
    ASSERT_TRUE(table && table->table);
    const DialogTable& t = *table->table;
    ASSERT_EQ(t.rowCount(), 4u);
    const char* mx[4] = {"300.00", "0.00", "-300.00", "0.00"};
    const char* my[4] = {"0.00", "300.00", "0.00", "-300.00"};
    for (std::size_t r = 0; r < 4; ++r) {
        EXPECT_EQ(t.FindColumn("Mx")->get(r).str(), mx[r]) << r;
        EXPECT_EQ(t.FindColumn("My")->get(r).str(), my[r]) << r;
    }
    dialog.AxialForce = 2000;  // beyond the diagram: no moment
    EXPECT_EQ(t.FindColumn("Mx")->get(0).str(), "-");
}

TEST_F(DesignViewers, SectionSketchDrawsEachBarOnce)
{
    RecordingDC dc(300, 300, 96, false);
    DrawRcSectionSketch(dc, CRect {0, 0, 300, 300}, Doc.ConcreteSections[0]);
    EXPECT_EQ(CountOps(dc, "ellipse"), 8u);  // 3 a face, the corners shared
    EXPECT_EQ(CountOps(dc, "polyline"), 1u);

    CRcSectionsDlg dialog;
    dialog.Sections = &Doc.ConcreteSections;
    DialogForm form;
    dialog.DescribeFields(form);
    const DialogField* table = form.Find("Sections");
    ASSERT_TRUE(table && table->table);
    EXPECT_EQ(table->table->FindColumn("Roh")->get(0).str(), "3.12");  // 8 / 256 = 3.125, printed to two places
    ASSERT_TRUE(form.Find("Sketch"));
}

}  // namespace
