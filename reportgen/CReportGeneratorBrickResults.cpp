// The brick result tables of one load combination: stresses, principal stresses with their
// directions, and nodal resultants.
#include "reportgen/CReportGenerator.h"

#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqNumerics.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportResultRows.h"
#include "reportgen/ReportTableBuilder.h"

#include <cmath>
#include <functional>
#include <memory>

namespace {

using Values = std::function<std::vector<std::string>(const pqBrickStress&, int location)>;

// As the shell tables: the element id on its first reported row, then "Center" or "Node <id>".
void WalkLocations(const CReportGenerator& g, int combination, ReportTable& t, const Values& values)
{
    const CpqStruct& m = g.Model();
    const int mode = m.AnalysisOptions.ElementOutputLocation;
    const int first = mode == OUTPUT_NODES ? 1 : 0;
    const int last = mode == OUTPUT_CENTER ? 0 : pqBrickStress::PointCount - 1;
    const bool known = mode == OUTPUT_CENTER || mode == OUTPUT_NODES || mode == OUTPUT_CENTER_AND_NODES;
    for (const pqBrickStress& r : m.CombinationResults[static_cast<std::size_t>(combination)].BrickStresses) {
        pqBrick brick;
        if (!IsReportedElement(g, m.Bricks, r.Id, brick)) continue;
        for (int l = first; l <= last; ++l) {
            std::vector<std::string> row{known && l == first ? PrintfText("%d", r.Id) : "",
                                         l == 0 ? "Center" : PrintfText("Node %d", brick.Nodes[l - 1])};
            for (std::string& v : values(r, l)) row.push_back(std::move(v));
            AddRow(t, row);
        }
    }
}

struct MatrixDeleter {
    void operator()(double** m) const { free_matrix(m, 1); }
};
using Matrix = std::unique_ptr<double*, MatrixDeleter>;

}  // namespace

void CReportGenerator::ReportJacobiFailure(int brick, int location) const
{
    static const char* const text = "Too many iterations in routine jacobi.";
    if (!jacobiFailureShown_) {
        jacobiFailureShown_ = true;
        AfxMessageBox(text, MB_OK);
    }
    settings_.model->list_msg(PrintfText("%s (brick %d, location %d)", text, brick, location), "");
}

ReportTable CReportGenerator::BuildBrickStressesTable(int combination) const
{
    ReportTable t;
    AddColumn(t, "Brick");
    AddColumn(t, "Location");
    for (const char* h : {"Sxx", "Syy", "Szz", "Sxy", "Syz", "Sxz"}) AddColumn(t, h, Unit(UNIT_STRESS));
    WalkLocations(*this, combination, t, [this](const pqBrickStress& r, int l) {
        std::vector<std::string> v;
        for (int c = 0; c < 6; ++c) v.push_back(Number(r.Values[pqBrickStress::Stress(l, c)], UNIT_STRESS));
        return v;
    });
    return t;
}

ReportTable CReportGenerator::BuildBrickPrincipalStressesTable(int combination) const
{
    ReportTable t;
    AddColumn(t, "Brick");
    AddColumn(t, "Location", "", 150);
    for (const char* h : {"S1", "S3", "Von Mises"}) AddColumn(t, h, Unit(UNIT_STRESS), 150);
    for (const char* h : {"v1x", "v1y", "v1z", "v3x", "v3y", "v3z"}) AddColumn(t, h);
    // Allocated once per table: the walk visits every location of every brick.
    Matrix a(alloc_matrix(3, 3, 1)), v(alloc_matrix(3, 3, 1));
    double d[4];
    WalkLocations(*this, combination, t, [&](const pqBrickStress& r, int l) {
        const double* s = &r.Values[pqBrickStress::Stress(l, 0)];
        bool finite = true;
        for (int c = 0; c < 6; ++c) finite = finite && std::isfinite(s[c]);
        if (!finite) return std::vector<std::string>(9, "nan");
        double** am = a.get();
        double** vm = v.get();
        am[1][1] = s[0], am[2][2] = s[1], am[3][3] = s[2];
        am[1][2] = am[2][1] = s[3];
        am[2][3] = am[3][2] = s[4];
        am[1][3] = am[3][1] = s[5];
        int32_t rotations = 0;
        if (!jacobi(am, 3, d, vm, &rotations)) ReportJacobiFailure(r.Id, l);
        sort_eigen_pairs(d, vm, 3);
        const double vonMises =
            std::sqrt(0.5 * ((d[1] - d[2]) * (d[1] - d[2]) + (d[2] - d[3]) * (d[2] - d[3]) + (d[1] - d[3]) * (d[1] - d[3])));
        return std::vector<std::string>{Number(d[1], UNIT_STRESS), Number(d[3], UNIT_STRESS), Number(vonMises, UNIT_STRESS),
                                        format_fixed(vm[1][1], 3), format_fixed(vm[2][1], 3), format_fixed(vm[3][1], 3),
                                        format_fixed(vm[1][3], 3), format_fixed(vm[2][3], 3), format_fixed(vm[3][3], 3)};
    });
    return t;
}

ReportTable CReportGenerator::BuildBrickNodalResultantsTable(int combination) const
{
    ReportTable t;
    AddColumn(t, "Brick");
    AddColumn(t, "Location");
    for (const char* h : {"Fx", "Fy", "Fz"}) AddColumn(t, h, Unit(UNIT_FORCE));
    const CpqStruct& m = Model();
    for (const pqBrickStress& r : m.CombinationResults[static_cast<std::size_t>(combination)].BrickStresses) {
        pqBrick brick;
        if (!IsReportedElement(*this, m.Bricks, r.Id, brick)) continue;
        for (int k = 0; k < 8; ++k)
            AddRow(t, {k == 0 ? PrintfText("%d", r.Id) : "", PrintfText("Node %d", brick.Nodes[k]),
                       Number(r.Values[pqBrickStress::Resultant(k, 0)], UNIT_FORCE),
                       Number(r.Values[pqBrickStress::Resultant(k, 1)], UNIT_FORCE),
                       Number(r.Values[pqBrickStress::Resultant(k, 2)], UNIT_FORCE)});
    }
    return t;
}
