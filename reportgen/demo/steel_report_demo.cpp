// steel_report_demo OUT.docx|OUT.pdf: a sample steel member report. Its numbers are the
// program's own steel check (AISC 360-16, LRFD) of a simply supported W14X132 beam-column of
// 30 ft under a uniform load and an axial force, in two loadings, with the deflections of that
// load; the report says that it is a sample.
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqSteelTable.h"
#include "reportgen/ReportGenerator.h"
#include "reportgen/steeltrace/SteelTraceReport.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return fs::current_path();
    self[n] = '\0';
    return fs::path(self).parent_path();
}

constexpr double Span = 360.0;  // in
constexpr double Allowed = 1.0;

// One loading of the member: a uniform load w (kip/in) and an axial compression P (kip),
// checked at midspan, where the moment is largest and the shear is zero.
struct Loading {
    const char* combination;
    double w, P, Mry;
};

// The moments along the unbraced length (the span), for Cb.
std::vector<double> MomentsAlong(double w)
{
    std::vector<double> m;
    for (int i = 0; i <= 4; ++i) {
        const double x = Span * i / 4.0;
        m.push_back(w * x * (Span - x) / 2.0);
    }
    return m;
}

steel::SteelTrace Check(const pqSect_AISC& section, const Loading& l, steel::SteelCheckResult& result)
{
    steel::SteelCheckInput in;
    in.section = &section;
    in.sectionName = section.Name;
    in.Fy = 50.0;
    in.Fu = 65.0;
    in.E = 29000.0;
    in.G = 11200.0;
    in.method = steel::METHOD_LRFD;
    in.Lcx = in.Lcy = in.Lcz = in.Lb = Span;
    in.momentsAlongLb = MomentsAlong(l.w);  // Cb by F1-1
    in.Cmx = in.Cmy = 1.0;                  // transverse load between the supports
    in.applyB1 = true;
    in.directAnalysis = true;
    in.Pr = l.P;
    in.Mrx = l.w * Span * Span / 8.0;
    in.Mry = l.Mry;
    in.allowedRatio = Allowed;
    steel::SteelTrace trace;
    result = steel::CheckSteelMember(in, &trace);
    trace.loading = pqFormat("Sample loading: load combination %s at 180 in from node 1 (midspan)", l.combination);
    return trace;
}

// 5 w L^4 / (384 E I) at midspan against L / limit, as the design checks a deflection.
std::vector<steel::CalculationStep> Deflection(const pqSect_AISC& section, double w, double limit, const char* what,
                                               const char* whatFirst, const char* combination, double& ratio)
{
    const double delta = 5.0 * w * Span * Span * Span * Span / (384.0 * 29000.0 * section.Ix);
    const double allowed = Span / limit;
    ratio = delta / allowed;
    const std::string limitText = pqFormat("L / %g", limit);
    return {{"Span length", "L", "", Span, "in", "deflection from the line through the supports", steel::STEP_INFO},
            {"Allowed deflection", limitText, "", allowed, "in", "", steel::STEP_INFO},
            {pqFormat("Largest %s deflection", what), "Δ = 5 w L⁴ / (384 E Ix)", "", delta, "in",
             pqFormat("%s at 180 in from node 1", combination), steel::STEP_INFO},
            {pqFormat("%s deflection ratio", whatFirst), "Δ / (" + limitText + ")", "", ratio, "",
             steel::RatioVerdict(ratio, Allowed), steel::RatioStatus(ratio, Allowed)}};
}

SteelDesignData Sample()
{
    pqSect_AISC section;
    if (!pqSteelSectionTable::Open(ProgramFolder() / "aisc16.tbl")->Find("W14X132", section))
        throw pqException("W14X132 is not in the steel section table.");
    // The service loads, kip/ft: dead D and live L; the wind gives the minor-axis moment. The
    // factored loads follow from them, as the deflections below do.
    constexpr double D = 0.6, L = 0.8;
    const Loading loadings[] = {{"1.2D+1.6L", (1.2 * D + 1.6 * L) / 12.0, 450.0, 0.0},
                                {"1.2D+1.0W+L", (1.2 * D + 1.0 * L) / 12.0, 150.0, 600.0}};
    std::vector<steel::SteelTrace> traces;
    double governing = 0.0;
    std::string governingCheck;
    for (const Loading& l : loadings) {
        steel::SteelCheckResult r;
        traces.push_back(Check(section, l, r));
        if (r.maxRatio > governing) {
            governing = r.maxRatio;
            governingCheck = r.governing;
        }
    }
    // The deflections of the first loading at service: D + L in all, L of it live.
    double total = 0.0, live = 0.0;
    traces.front().totalDeflection =
        Deflection(section, (D + L) / 12.0, 240.0, "total-load", "Total-load", "1.0D+1.0L", total);
    traces.front().liveDeflection = Deflection(section, L / 12.0, 360.0, "live-load", "Live-load", "1.0L", live);
    for (auto [ratio, name] : {std::pair {total, "total-load deflection"}, std::pair {live, "live-load deflection"}})
        if (ratio > governing) {
            governing = ratio;
            governingCheck = name;
        }

    SteelTraceDesign design;
    design.designCode = "AISC 360-16 LRFD";
    design.sectionName = section.Name.c_str();
    design.directAnalysis = true;
    design.applyB1 = true;
    design.allowedRatio = Allowed;
    design.governingCheck = governingCheck.c_str();
    design.governingRatio = governing;
    design.pictureFolder = ProgramFolder() / "equations";
    SteelDesignData d = SteelDesignDataOf(traces, design);
    d.interactionNoteFlag = true;
    d.interactionNote = "* This is a sample report: a made-up member and loads, checked by the program's own steel "
                        "design.\n"
                        + d.interactionNote;
    return d;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: steel_report_demo OUT.docx|OUT.pdf\n";
        return 2;
    }
    // Boxes are answered as in batch mode.
    DialogHost::UseBatchHost();
    try {
        const SteelDesignData data = Sample();
        SteelReportSettings s;
        s.titleLine = "Trelvo v26.07";
        s.subtitle = "Steel Member Design (sample report)";
        s.fileName = "none: a sample member";
        s.outputPath = argv[1];
        s.memberId = "1 (sample)";
        s.designData = &data;
        auto generator = ISteelReportGenerator::CreateSteelReportGenerator();
        generator->SetReportData(s);
        return generator->Generate() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "steel_report_demo: " << e.what() << "\n";
        return 1;
    }
}
