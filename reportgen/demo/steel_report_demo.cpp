// steel_report_demo OUT.docx|OUT.pdf: the calculation report of a made-up W-shape beam-column
// with two loadings, every section of the report, each status colour, a hidden value, a step
// without a name, a note row and equation pictures of chapters B, E, F, G and H.
#include "framework/core/DialogHost.h"
#include "reportgen/ReportGenerator.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

std::string PictureFolder()
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "equations/";
    self[n] = '\0';
    return (std::filesystem::path(self).parent_path() / "equations").string() + "/";
}

CalculationStep Step(const char* text, const std::string& equation, double value, const char* unit, int status = 0,
                     bool image = false, const char* note = "", bool hide = false)
{
    CalculationStep s;
    s.stepText = text;
    s.equation = equation.c_str();
    s.value = value;
    s.unit = unit;
    s.statusColour = status;
    s.equationIsImage = image;
    s.note = note;
    s.hideValue = hide;
    return s;
}

// The ratio's colour and, for a reader in black and white, its verdict in words.
int Status(double ratio)
{
    return ratio > 1 ? 3 : ratio > 0.9 ? 2 : 1;
}

const char* Verdict(double ratio)
{
    return ratio > 1 ? "Not OK" : ratio > 0.9 ? "OK, near the limit" : "OK";
}

std::vector<CalculationStep> Axial(const std::string& eq, double pu)
{
    return {Step("Slenderness", "Lcy/ry", 58.4, ""),
            Step("Elastic buckling stress", eq + "Eq.E4-3.png", 83.9, "ksi", 0, true),
            Step("Critical stress", "Fcr = 0.658^(Fy/Fe) Fy", 38.6, "ksi"),
            Step("Available strength", "φPn = 0.9 Fcr Ag", 1351.0, "kip", 1),
            Step("Required strength", "Pu", pu, "kip"),
            Step("Ratio", "Pu/φPn", pu / 1351.0, "", Status(pu / 1351.0), false, Verdict(pu / 1351.0))};
}

SteelDesignData Demo()
{
    const std::string eq = PictureFolder();
    SteelDesignData d;
    d.equationImageTable = 1;  // the table the pictures are drawn for
    d.designCode = "AISC 360-16 LRFD";
    d.sectionName = "W14X132";
    d.directAnalysisMethod = "Yes";
    d.multiplierB1 = "Yes";
    d.totalLoadDeflectionLimit = "L/240";
    d.liveLoadDeflectionLimit = "L/360";
    auto q = [](const char* l, double v, const char* u) { return DesignQuantity{l, v, u}; };
    d.sectionProperties = {{q("A", 38.8, "in^2"), q("d", 14.7, "in"), q("bf", 14.7, "in"), q("tf", 1.03, "in"),
                            q("tw", 0.645, "in"), q("Ix", 1530, "in^4"), q("Iy", 548, "in^4"), q("Zx", 234, "in^3"),
                            q("J", 12.3, "in^4"), q("Cw", 25500, "in^6")},
                           {}};
    d.designInputs = {{q("Fy", 50, "ksi"), q("E", 29000, "ksi"), q("Lx", 360, "in"), q("Ly", 360, "in"),
                       q("Kx", 1, ""), q("Ky", 1, ""), q("Lb", 360, "in"), q("Cb", 1.14, "")},
                      {q("Fy", 50, "ksi"), q("E", 29000, "ksi"), q("Lx", 360, "in"), q("Ly", 180, "in")}};
    d.axialSteps = {Axial(eq, 840), Axial(eq, 200)};
    d.momentSteps = {{Step("Amplifier", "B1 = Cm/(1 − αPr/Pe1) ≥ 1", 1.08, ""),
                      Step("Magnified moment", "Mr = B1 Mnt", 255.0, "kip-ft")},
                     {Step("Transformed moment", "Mu", 120.0, "kip-ft")}};
    d.momentTransformation = {false, true};
    auto flexure = [&](double ratio) {
        return std::vector<CalculationStep>{
            Step("Compact section", eq + "Mp_equal_FyZx_less_than_1.6FySxc.png", 975.0, "kip-ft", 0, true),
            Step("Web slenderness limit", eq + "TblB4.1b.16pw.png", 90.6, "", 0, true, "chapter B"),
            Step("Lateral-torsional buckling", eq + "Eq.F2-2.png", 871.0, "kip-ft", 0, true),
            Step("", eq + "Eq.F2-6_clean.png", 0, "", 0, true, "Lr for F2-2", true),
            Step("Ratio", "Mu/φMn", ratio, "", Status(ratio), false, Verdict(ratio))};
    };
    d.majorFlexureSteps = {flexure(1.02), flexure(0.4)};
    d.minorFlexureSteps = {{Step("Yielding", "Mn = FyZy ≤ 1.6FySy", 470.0, "kip-ft")}, {}};
    d.principalWFlexureSteps = {{}, {}};
    d.principalZFlexureSteps = {{}, {}};
    d.interactionSteps = {{Step("Interaction", eq + "Eq.H1-1a.png", 0.97, "", Status(0.97), true, Verdict(0.97)),
                           Step("Governing combination 1.2D + 1.6L; interaction by H1-1a", "", 0, "")},
                          {Step("Interaction", eq + "Eq.H1-1b_clean.png", 0.47, "", Status(0.47), true, Verdict(0.47))}};
    d.majorShearSteps = {{Step("Web shear coefficient", eq + "Eq.G2-6-with-notes.png", 1.0, "", 0, true),
                          Step("Available strength", "φVn = 0.6 Fy Aw Cv1", 284.0, "kip", 1)},
                         {}};
    d.minorShearSteps = {{}, {}};
    d.totalLoadDeflectionSteps = {{Step("Deflection", "δ = 5wL⁴/384EI", 0.9, "in"),
                                   Step("Ratio", "δ/(L/240)", 0.6, "", Status(0.6), false, Verdict(0.6))},
                                  {}};
    d.liveLoadDeflectionSteps = {{Step("Deflection", "δL", 0.5, "in"), Step("Ratio", "δL/(L/360)", 0.5, "", 4, false, "OK")},
                                 {}};
    d.interactionNoteFlag = true;
    // Pr/Pc is 840/1351 in loading 1 and 200/1351 in loading 2.
    d.interactionNote = "* Eq. H1-1a governs loading 1 (Pr/Pc ≥ 0.2), Eq. H1-1b loading 2 (Pr/Pc < 0.2).";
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
    const SteelDesignData data = Demo();
    SteelReportSettings s;
    s.titleLine = "Trelvo v26.07";
    s.subtitle = "Steel Member Design";
    s.fileName = "demo.trv";
    s.outputPath = argv[1];
    s.memberId = "12";
    s.designData = &data;
    auto generator = ISteelReportGenerator::CreateSteelReportGenerator();
    generator->SetReportData(s);
    try {
        return generator->Generate() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "steel_report_demo: " << e.what() << "\n";
        return 1;
    }
}
