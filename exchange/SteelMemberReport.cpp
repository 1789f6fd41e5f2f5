#include "exchange/SteelMemberReport.h"

#include <filesystem>
#include <memory>
#include <string>

#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/SteelDesignRun.h"
#include "reportgen/ReportGenerator.h"
#include "reportgen/SteelEquationScales.h"

namespace {

std::vector<DesignQuantity> Quantities(const std::vector<steel::DesignQuantity>& from)
{
    std::vector<DesignQuantity> out;
    for (const steel::DesignQuantity& q : from)
        out.push_back({q.name.c_str(), q.value, q.unit.c_str()});
    return out;
}

// Pictures that were not drawn beside the program show their equation as text.
std::vector<CalculationStep> Steps(const std::vector<steel::CalculationStep>& from)
{
    const std::filesystem::path pictures = std::filesystem::path(CWinApp::GetExecutableFolder().str()) / "equations";
    std::vector<CalculationStep> out;
    for (const steel::CalculationStep& s : from) {
        CalculationStep step;
        step.stepText = s.text.c_str();
        step.equation = s.equation.c_str();
        std::error_code ec;
        if (!s.image.empty() && std::filesystem::exists(pictures / s.image, ec)) {
            step.equation = (pictures / s.image).string().c_str();
            step.equationIsImage = true;
        }
        step.value = s.value;
        step.unit = s.unit.c_str();
        step.note = s.note.c_str();
        step.statusColour = s.status;
        out.push_back(step);
    }
    return out;
}

SteelDesignData DesignData(const CpqStruct& model, const steel::SteelTrace& t, const CString& section,
                           const CString& check, double ratio)
{
    const pqSteelDesignOptions& o = model.SteelDesignOptions;
    SteelDesignData d;
    d.equationImageTable = EquationPictureTable;  // every picture at one size
    d.designCode = pqSteelDesignOptions::CodeName(o.DesignCode);
    d.sectionName = section;
    d.directAnalysisMethod = o.DirectAnalysis() ? "Yes" : "No";
    d.multiplierB1 = o.ApplyB1() ? "Yes" : "No";
    d.sectionProperties = {Quantities(t.sectionProperties)};
    d.designInputs = {Quantities(t.designInputs)};
    d.axialSteps = {Steps(t.axial)};
    d.momentSteps = {Steps(t.moment)};
    d.momentTransformation = {t.momentTransformation};
    d.majorFlexureSteps = {Steps(t.majorFlexure)};
    d.minorFlexureSteps = {Steps(t.minorFlexure)};
    d.principalWFlexureSteps = {Steps(t.principalW)};
    d.principalZFlexureSteps = {Steps(t.principalZ)};
    std::vector<CalculationStep> interaction = Steps(t.interaction);
    // The design's verdict over every check, station and combination closes the interaction.
    CalculationStep governing;
    governing.stepText = "Governing unity ratio (" + check + ")";
    governing.equation = "max of the ratios";
    governing.value = ratio;
    const bool fails = ratio > model.SteelDesignOptions.AllowedRatio();
    governing.statusColour = fails ? steel::STEP_FAILS : steel::STEP_OK;
    governing.note = fails ? "Not OK" : "OK";
    interaction.push_back(governing);
    d.interactionSteps = {interaction};
    d.majorShearSteps = {Steps(t.majorShear)};
    d.minorShearSteps = {Steps(t.minorShear)};
    d.totalLoadDeflectionSteps = {{}};
    d.liveLoadDeflectionSteps = {{}};
    if (!t.notes.empty()) {
        d.interactionNoteFlag = true;
        for (const std::string& n : t.notes)
            d.interactionNote += CString(d.interactionNote.IsEmpty() ? "* " : "\n* ") + n.c_str();
    }
    return d;
}

}  // namespace

bool WriteSteelMemberReport(const CSteelDesignResultDlg& dlg, const CSteelDesignResultDlg::MemberReportRequest& r)
{
    if (!dlg.Model)
        return false;
    CString memberId;
    memberId.Format("%d", r.Member);
    const SteelDesignData data =
        DesignData(*dlg.Model, TraceSteelCheck(*dlg.Model, r.Member, r.Section.str()), r.Section, r.Check, r.Ratio);
    SteelReportSettings settings;
    settings.titleLine = "Trelvo v26.07";
    settings.subtitle = "Steel Member Design";
    settings.fileName = dlg.ModelPath + ".trv";
    settings.outputPath = r.Path;
    settings.memberId = memberId;
    settings.outputFormat = dlg.ReportOptions.Words[REPORT_OUTPUT_FORMAT];
    settings.tableOfContents = dlg.ReportOptions.Words[REPORT_TABLE_OF_CONTENTS];
    settings.landscape = dlg.ReportOptions.Words[REPORT_LANDSCAPE];
    settings.marginOption = dlg.ReportOptions.Words[REPORT_MARGIN];
    settings.fontSizeOption = dlg.ReportFontSize;
    settings.designData = &data;
    std::shared_ptr<ISteelReportGenerator> generator = ISteelReportGenerator::CreateSteelReportGenerator();
    generator->SetReportData(settings);
    return generator->Generate();
}
