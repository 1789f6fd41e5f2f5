#pragma once
// The concrete design's output: the designed column sections with a sketch of the chosen one,
// and a section's axial force and moment interaction curves with their control points. Both
// only show (a Close button) and change nothing.
#include <cstdint>
#include <vector>

#include "framework/core/Dialog.h"
#include "framework/core/Gdi.h"
#include "libs/zelTools/pqResultRecords.h"

class CpqStruct;
struct pqBarDatabase;

// Sketch of a section in the square `area`: its outline and bars, y upwards.
void DrawRcSectionSketch(CDC& dc, const CRect& area, const pqConcreteSection& section);

class CRcSectionsDlg : public CDialog {
public:
    CRcSectionsDlg() : CDialog(0, nullptr) { SetDialogTitle("Column Sections"); }
    ~CRcSectionsDlg() override;
    const int32_t* UnitIds = nullptr;
    const pqBarDatabase* RebarDatabase = nullptr;  // the database in use (bar names)
    CString DatabaseNote;                          // why another database is used
    const std::vector<pqConcreteSection>* Sections = nullptr;
    int Chosen = 0;
    void DescribeFields(DialogForm& form) override;

private:
    struct Row {
        int32_t Id = 0;
    };
    std::vector<Row> m_rows;
    CString m_sketch;  // where the sketch is drawn
};

// Diagram kinds: 0 P-Mx (+), 1 P-Mx (-), 2 P-My (+), 3 P-My (-), 4 P-Mx-My (the moment
// contour at the axial force Pu).
enum RcDiagramKind { RC_DIAGRAM_PMX_PLUS = 0, RC_DIAGRAM_PMX_MINUS, RC_DIAGRAM_PMY_PLUS, RC_DIAGRAM_PMY_MINUS,
                     RC_DIAGRAM_PMXMY };

class CRcColumnResultDataDlg : public CDialog {
public:
    CRcColumnResultDataDlg() : CDialog(0, nullptr) {}
    ~CRcColumnResultDataDlg() override;
    COLORREF AlternateColor = 0;
    int Kind = RC_DIAGRAM_PMX_PLUS;
    const CpqStruct* Model = nullptr;
    int Chosen = 0;          // the section, by position
    double AxialForce = 0.0; // P-Mx-My: the contour's Pu, model units
    CString GetDialogTitle() const override;
    void DescribeFields(DialogForm& form) override;

    // The curve a kind shows among n angle steps, and whether its moment is My.
    static std::size_t CurveIndex(int kind, std::size_t n);
    static bool AboutY(int kind) { return kind == RC_DIAGRAM_PMY_PLUS || kind == RC_DIAGRAM_PMY_MINUS; }
    // The diagram in `area`: the chosen section's curve (or contour) with its control points.
    // Returns the device points where the control points were put (for checks), in table order.
    std::vector<CPoint> DrawDiagram(CDC& dc, const CRect& area) const;

private:
    struct Row {
        int Index = 0;
    };
    std::vector<Row> m_rows;
    CString m_diagram;  // where the diagram is drawn
};
