// The tables of the frequency and response-spectrum analyses.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqNumerics.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportLookups.h"
#include "reportgen/ReportTableBuilder.h"

#include <cmath>
#include <limits>

namespace {

constexpr double TwoPi = 6.283185308;

// A root of a negative eigenvalue prints as "nan", not as the sign bit's "-nan".
double CircularFrequency(double eigenvalue)
{
    return eigenvalue < 0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(eigenvalue);
}

std::string Number4(double value)
{
    return std::isnan(value) ? "nan" : format_number(value, 4);
}

ReportTable NodalTable(const CReportGenerator& g, const std::vector<pqResult6Val>& list, const char* const (&headers)[7],
                       int a, int b)
{
    const CpqStruct& m = g.Model();
    ReportTable t;
    AddColumn(t, headers[0]);
    for (int k = 0; k < 6; ++k) AddColumn(t, headers[k + 1], g.Unit(k < 3 ? a : b));
    const double rounding = m.DataOptions.RoundOffValue;
    for (const pqResult6Val& r : list) {
        pqNd node;
        FindReportRecord(node, m.Nodes, r.Id);
        if (g.SelectedOnly() && !IsRecordSelected(node)) continue;
        std::vector<std::string> row{format_int(r.Id)};
        for (int k = 0; k < 6; ++k) row.push_back(g.Number(round_off(r.Values[k], rounding), k < 3 ? a : b));
        AddRow(t, row);
    }
    return t;
}

const char* const DisplacementHeaders[7] = {"Node", "Dx", "Dy", "Dz", "Dox", "Doy", "Doz"};
const char* const ForceHeaders[7] = {"Node", "Fx", "Fy", "Fz", "Mx", "My", "Mz"};

}  // namespace

double ModePeriod(double eigenvalue)
{
    return TwoPi / CircularFrequency(eigenvalue);
}

ReportTable CReportGenerator::BuildEigenvaluesTable() const
{
    ReportTable t;
    AddColumn(t, "Mode");
    AddColumn(t, "Period", "sec");
    AddColumn(t, "Frequency", "cycle/sec");
    AddColumn(t, "Circular Freq", "rad/sec");
    AddColumn(t, "Eigenvalue", "(rad/sec)^2");
    AddColumn(t, "Error Measure");
    int mode = 0;
    for (const pqEigenResult& e : Model().EigenResults) {
        const double omega = CircularFrequency(e.Eigenvalue);
        AddRow(t, {format_int(++mode), Number4(TwoPi / omega), Number4(omega / TwoPi), Number4(omega),
                   Number4(e.Eigenvalue), Number4(e.Error)});
    }
    return t;
}

ReportTable CReportGenerator::BuildModeShapeTable(int mode) const
{
    return NodalTable(*this, Model().EigenResults[static_cast<std::size_t>(mode)].ModeShape, DisplacementHeaders,
                      UNIT_TRANSLATION, UNIT_ROTATION);
}

ReportTable CReportGenerator::BuildModeParticipationTable() const
{
    ReportTable t;
    AddColumn(t, "Mode");
    AddColumn(t, "Period", "sec");
    for (const char* h : {"SX-Participation", "SY-Participation", "SZ-Participation"}) AddColumn(t, h);
    int mode = 0;
    for (const pqResponseSpectrumResult& r : Model().ResponseSpectrumResults)
        AddRow(t, {format_int(++mode), Number4(ModePeriod(r.Eigenvalue)), Number4(r.Participation[0]),
                   Number4(r.Participation[1]), Number4(r.Participation[2])});
    return t;
}

ReportTable CReportGenerator::BuildModalDisplacementsTable(int mode, int direction) const
{
    const pqResponseSpectrumResult& r = Model().ResponseSpectrumResults[static_cast<std::size_t>(mode)];
    return NodalTable(*this, r.Lists[pqResponseSpectrumResult::ModalDisplacements + direction], DisplacementHeaders,
                      UNIT_TRANSLATION, UNIT_ROTATION);
}

ReportTable CReportGenerator::BuildModalInertialForcesTable(int mode, int direction) const
{
    const pqResponseSpectrumResult& r = Model().ResponseSpectrumResults[static_cast<std::size_t>(mode)];
    return NodalTable(*this, r.Lists[pqResponseSpectrumResult::InertiaForces + direction], ForceHeaders, UNIT_FORCE,
                      UNIT_MOMENT);
}
