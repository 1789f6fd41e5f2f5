// The Member Report button: the calculation of the member's governing station, rerun from the
// model and written by the report library's steel member report.
#include <exception>
#include <filesystem>
#include <string>

#include "framework/core/Shell.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/SteelDesignRun.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/CSteelDesignResultDlg.h"
#include "reportgen/ReportGenerator.h"

namespace {

// Converts the design run's quantities to the report library's type of the same name, in the same
// order.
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
    // The pictures are looked up in the "equations" folder beside the executable, not in the
    // current directory.
    const std::filesystem::path pictures = std::filesystem::path(CWinApp::GetExecutableFolder().str()) / "equations";
    std::vector<CalculationStep> out;
    for (const steel::CalculationStep& s : from) {
        CalculationStep step;
        step.stepText = s.text.c_str();
        step.equation = s.equation.c_str();
        std::error_code ec;
        // An empty name is ruled out first, because joining it to the path would name the folder
        // itself, which can exist. The error_code overload makes a failed lookup count as no
        // picture instead of throwing.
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

// Fills the report's record from the design options and the traced calculation. The section, check
// and ratio come from the caller, because the closing interaction step states the stored design
// result and not a value of the trace.
SteelDesignData DesignData(const CpqStruct& model, const steel::SteelTrace& t, const CString& section,
                           const CString& check, double ratio)
{
    const pqSteelDesignOptions& o = model.SteelDesignOptions;
    SteelDesignData d;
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
    // Only a ratio above the allowed one fails: with 1.0 allowed, 1.0 is still OK and 1.001 fails.
    governing.statusColour = ratio > model.SteelDesignOptions.AllowedRatio() ? steel::STEP_FAILS : steel::STEP_OK;
    interaction.push_back(governing);
    d.interactionSteps = {interaction};
    d.majorShearSteps = {Steps(t.majorShear)};
    d.minorShearSteps = {Steps(t.minorShear)};
    d.totalLoadDeflectionSteps = {{}};
    d.liveLoadDeflectionSteps = {{}};
    if (!t.notes.empty()) {
        d.interactionNoteFlag = true;
        // Each note gets its own starred line, and only the later ones are preceded by a line
        // break: notes "a" and "b" give "* a", then "* b".
        for (const std::string& n : t.notes)
            d.interactionNote += CString(d.interactionNote.IsEmpty() ? "* " : "\n* ") + n.c_str();
    }
    return d;
}

}  // namespace

// Reruns the check of one member with the section picked in its row and passes the trace through
// DesignData to the report generator. The folder and the file are opened only after the generator
// has succeeded.
bool CSteelDesignResultDlg::WriteMemberReport(size_t row)
{
    if (!Model || row >= m_rows.size())
        return false;
    const Row& r = m_rows[row];
    // The section chosen for the member, else its own.
    CString section = r.Section;
    // A NewSection of 0 keeps the member's own section; the upper bound guards the index into the
    // list.
    if (r.NewSection > 0 && static_cast<size_t>(r.NewSection) < m_choices.size())
        section = m_choices[r.NewSection];
    double ratio = r.Ratio;
    CString check = r.Check;
    // The row's ratio and check belong to the member's own result, so they are replaced by those
    // stored for the section being reported. When no stored name matches, the row's values stay.
    for (const pqSteelResult& s : Model->SteelResults)
        if (s.Id == r.Member)
            for (const pqSteelSectionResult& sr : s.Sections)
                if (section.CompareNoCase(pqGetFixedText(sr.Section).c_str()) == 0) {
                    ratio = sr.UnityRatio;
                    check = CheckNameOf(sr.Values[SV_CHECK]);
                }

    CString path;
    // ModelPath serves as a stem: "frame" and member 7 give "frame_M7.pdf", or ".docx" when the
    // output format is 2.
    path.Format("%s_M%d%s", ModelPath.c_str(), r.Member, ReportOptions.Words[REPORT_OUTPUT_FORMAT] == 2 ? ".docx" : ".pdf");
    CString memberId;
    memberId.Format("%d", r.Member);
    try {
        // The trace runs inside the try block, so a std::exception from the calculation reaches
        // the user as a message, just like one from the writing.
        const SteelDesignData data = DesignData(*Model, TraceSteelCheck(*Model, r.Member, section.str()), section, check, ratio);
        SteelReportSettings settings;
        settings.titleLine = "Trelvo v26.07";
        settings.subtitle = "Steel Member Design";
        settings.fileName = ModelPath + ".trv";
        settings.outputPath = path;
        settings.memberId = memberId;
        settings.outputFormat = ReportOptions.Words[REPORT_OUTPUT_FORMAT];
        settings.tableOfContents = ReportOptions.Words[REPORT_TABLE_OF_CONTENTS];
        settings.landscape = ReportOptions.Words[REPORT_LANDSCAPE];
        settings.marginOption = ReportOptions.Words[REPORT_MARGIN];
        settings.fontSizeOption = ReportFontSize;
        // The settings hold only a pointer, so data has to live until Generate has returned; both
        // stay in this block for that reason.
        settings.designData = &data;
        std::shared_ptr<ISteelReportGenerator> generator = ISteelReportGenerator::CreateSteelReportGenerator();
        generator->SetReportData(settings);
        if (!generator->Generate())
            return false;
    } catch (const std::exception& e) {
        AfxMessageBox(CString("The member report could not be written: ") + e.what());
        return false;
    }
    ShellShowInFolder(path);
    // A file that cannot be opened has still been written, so the user gets a message and the
    // result stays true.
    if (!ShellOpenPath(path))
        AfxMessageBox("Error opening the file " + path + ".");
    return true;
}
