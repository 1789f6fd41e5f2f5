// The Shell4 result tables of one load combination, at the centre and the nodes as the
// model's element output location asks.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqNumerics.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportResultRows.h"
#include "reportgen/ReportTableBuilder.h"

#include <cmath>
#include <functional>

namespace {

using Values = std::function<std::vector<std::string>(const pqShellStress&, int location)>;

struct ColumnSpec {
    const char* header;
    int slot;  // -1: an angle in degrees
};

ReportTable ShellTable(const CReportGenerator& g, const std::vector<ColumnSpec>& columns)
{
    ReportTable t;
    AddColumn(t, "Shell");
    AddColumn(t, "Location");
    for (const ColumnSpec& c : columns) AddColumn(t, c.header, c.slot < 0 ? "deg" : g.Unit(c.slot));
    return t;
}

// One row per reported location of every reported shell: the id on the shell's first row, then
// "Center" or "Node <id>", then the values.
void WalkLocations(const CReportGenerator& g, int combination, ReportTable& t, const Values& values)
{
    const CpqStruct& m = g.Model();
    const int mode = m.AnalysisOptions.ElementOutputLocation;
    const int first = mode == OUTPUT_NODES ? 1 : 0;
    const int last = mode == OUTPUT_CENTER ? 0 : pqShellStress::PointCount - 1;
    const bool known = mode == OUTPUT_CENTER || mode == OUTPUT_NODES || mode == OUTPUT_CENTER_AND_NODES;
    for (const pqShellStress& r : m.CombinationResults[static_cast<std::size_t>(combination)].Shell4Stresses) {
        pqShell4 shell;
        if (!IsReportedElement(g, m.Shell4s, r.Id, shell)) continue;
        for (int l = first; l <= last; ++l) {
            std::vector<std::string> row{known && l == first ? PrintfText("%d", r.Id) : "",
                                         l == 0 ? "Center" : PrintfText("Node %d", shell.Nodes[l - 1])};
            for (std::string& v : values(r, l)) row.push_back(std::move(v));
            AddRow(t, row);
        }
    }
}

std::string Angle(double degrees)
{
    return format_fixed(degrees, 3);
}

double VonMises(double s1, double s2)
{
    const double s3 = 0;
    return std::sqrt(0.5 * ((s1 - s2) * (s1 - s2) + (s2 - s3) * (s2 - s3) + (s1 - s3) * (s1 - s3)));
}

}  // namespace

ReportTable CReportGenerator::BuildShellBendingTable(int combination) const
{
    ReportTable t = ShellTable(*this, {{"Mxx", UNIT_LINEAR_MOMENT},
                                       {"Myy", UNIT_LINEAR_MOMENT},
                                       {"Mxy", UNIT_LINEAR_MOMENT},
                                       {"Vxx", UNIT_LINEAR_FORCE},
                                       {"Vyy", UNIT_LINEAR_FORCE}});
    WalkLocations(*this, combination, t, [this](const pqShellStress& r, int l) {
        std::vector<std::string> v;
        for (int c = 0; c < 5; ++c)
            v.push_back(Number(r.Values[pqShellStress::Bending(l, c)], c < 3 ? UNIT_LINEAR_MOMENT : UNIT_LINEAR_FORCE));
        return v;
    });
    return t;
}

ReportTable CReportGenerator::BuildShellBendingPrincipalTable(int combination) const
{
    ReportTable t = ShellTable(*this, {{"Mmax", UNIT_LINEAR_MOMENT},
                                       {"Mmin", UNIT_LINEAR_MOMENT},
                                       {"Angle-M", -1},
                                       {"Vmax", UNIT_LINEAR_FORCE},
                                       {"Angle-V", -1}});
    WalkLocations(*this, combination, t, [this](const pqShellStress& r, int l) {
        const double* b = &r.Values[pqShellStress::Bending(l, 0)];
        double mmax, mmin, angleM, vmax, angleV;
        Calc_Principal_Stress_2D(mmax, mmin, angleM, b[0], b[1], b[2]);
        Calc_Result_Stress_2D(vmax, angleV, b[3], b[4]);
        return std::vector<std::string>{Number(mmax, UNIT_LINEAR_MOMENT), Number(mmin, UNIT_LINEAR_MOMENT), Angle(angleM),
                                        Number(vmax, UNIT_LINEAR_FORCE), Angle(angleV)};
    });
    return t;
}

ReportTable CReportGenerator::BuildShellMembraneTable(int combination) const
{
    ReportTable t = ShellTable(*this, {{"Fxx", UNIT_LINEAR_FORCE},
                                       {"Fyy", UNIT_LINEAR_FORCE},
                                       {"Fxy", UNIT_LINEAR_FORCE},
                                       {"Fmax", UNIT_LINEAR_FORCE},
                                       {"Fmin", UNIT_LINEAR_FORCE},
                                       {"Angle", -1}});
    WalkLocations(*this, combination, t, [this](const pqShellStress& r, int l) {
        const double* f = &r.Values[pqShellStress::Membrane(l, 0)];
        double fmax, fmin, angle;
        Calc_Principal_Stress_2D(fmax, fmin, angle, f[0], f[1], f[2]);
        return std::vector<std::string>{Number(f[0], UNIT_LINEAR_FORCE), Number(f[1], UNIT_LINEAR_FORCE),
                                        Number(f[2], UNIT_LINEAR_FORCE), Number(fmax, UNIT_LINEAR_FORCE),
                                        Number(fmin, UNIT_LINEAR_FORCE), Angle(angle)};
    });
    return t;
}

ReportTable CReportGenerator::BuildShellStressesTable(int combination, int surface) const
{
    ReportTable t = ShellTable(*this, {{"Sxx", UNIT_STRESS},
                                       {"Syy", UNIT_STRESS},
                                       {"Szz", UNIT_STRESS},
                                       {"Sxy", UNIT_STRESS},
                                       {"Syz", UNIT_STRESS},
                                       {"Sxz", UNIT_STRESS}});
    WalkLocations(*this, combination, t, [this, surface](const pqShellStress& r, int l) {
        std::vector<std::string> v;
        for (int c = 0; c < 6; ++c) v.push_back(Number(r.Values[pqShellStress::Stress(surface, l, c)], UNIT_STRESS));
        return v;
    });
    return t;
}

ReportTable CReportGenerator::BuildShellPrincipalStressesTable(int combination) const
{
    ReportTable t = ShellTable(*this, {{"Top - S1", UNIT_STRESS},
                                       {"Top-S2", UNIT_STRESS},
                                       {"Top-Von Mises", UNIT_STRESS},
                                       {"Bot-S1", UNIT_STRESS},
                                       {"Bot-S2", UNIT_STRESS},
                                       {"Bot-Von Mises", UNIT_STRESS}});
    WalkLocations(*this, combination, t, [this](const pqShellStress& r, int l) {
        std::vector<std::string> v;
        for (int surface = 0; surface < 2; ++surface) {
            const double* s = &r.Values[pqShellStress::Stress(surface, l, 0)];
            double s1, s2, angle;
            Calc_Principal_Stress_2D(s1, s2, angle, s[0], s[1], s[3]);
            v.push_back(Number(s1, UNIT_STRESS));
            v.push_back(Number(s2, UNIT_STRESS));
            v.push_back(Number(VonMises(s1, s2), UNIT_STRESS));
        }
        return v;
    });
    return t;
}

ReportTable CReportGenerator::BuildShellNodalResultantsTable(int combination) const
{
    ReportTable t = ShellTable(*this, {{"Fx", UNIT_FORCE}, {"Fy", UNIT_FORCE}, {"Fz", UNIT_FORCE}, {"Mx", UNIT_MOMENT}, {"My", UNIT_MOMENT}});
    const CpqStruct& m = Model();
    for (const pqShellStress& r : m.CombinationResults[static_cast<std::size_t>(combination)].Shell4Stresses) {
        pqShell4 shell;
        if (!IsReportedElement(*this, m.Shell4s, r.Id, shell)) continue;
        for (int k = 0; k < 4; ++k) {
            AddRow(t, {k == 0 ? PrintfText("%d", r.Id) : "", PrintfText("Node %d", shell.Nodes[k]),
                       Number(r.Values[pqShellStress::MembraneResultant(k, 0)], UNIT_FORCE),
                       Number(r.Values[pqShellStress::MembraneResultant(k, 1)], UNIT_FORCE),
                       Number(r.Values[pqShellStress::BendingResultant(k, 0)], UNIT_FORCE),
                       Number(r.Values[pqShellStress::BendingResultant(k, 1)], UNIT_MOMENT),
                       Number(r.Values[pqShellStress::BendingResultant(k, 2)], UNIT_MOMENT)});
        }
    }
    return t;
}
