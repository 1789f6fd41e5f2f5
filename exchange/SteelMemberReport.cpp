/*
 * Turns a member report request from the design dialog into a generated report. The steel check is
 * traced again from the model for the requested member and section, combined with the model's
 * design options into report data, and handed with the dialog's page settings to the report
 * generator, whose result is returned.
 */
#include "exchange/SteelMemberReport.h"

#include <filesystem>
#include <memory>
#include <string>

#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/SteelDesignRun.h"
#include "reportgen/ReportGenerator.h"
#include "reportgen/steeltrace/SteelTraceReport.h"

namespace {

// The governing check and ratio come from the caller and are not recomputed from the trace, so
// they must belong to the same member and section.
SteelDesignData DesignData(const CpqStruct& model, const steel::SteelTrace& t, const CString& section,
                           const CString& check, double ratio)
{
    const pqSteelDesignOptions& o = model.SteelDesignOptions;
    SteelTraceDesign design;
    design.designCode = pqSteelDesignOptions::CodeName(o.DesignCode);
    design.sectionName = section;
    design.directAnalysis = o.DirectAnalysis();
    design.applyB1 = o.ApplyB1();
    design.totalLimit = o.TotalDeflectionLimit();
    design.liveLimit = o.LiveDeflectionLimit();
    design.allowedRatio = o.AllowedRatio();
    design.governingCheck = check;
    design.governingRatio = ratio;
    design.pictureFolder = std::filesystem::path(CWinApp::GetExecutableFolder().str()) / "equations";
    return SteelDesignDataOf({t}, design);
}

}  // namespace

bool WriteSteelMemberReport(const CSteelDesignResultDlg& dlg, const CSteelDesignResultDlg::MemberReportRequest& r)
{
    // Without a model there is nothing to trace, and the lines below dereference it.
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
    // Only a pointer is stored, so data has to stay alive until Generate returns; as a local of
    // this function it does.
    settings.designData = &data;
    std::shared_ptr<ISteelReportGenerator> generator = ISteelReportGenerator::CreateSteelReportGenerator();
    generator->SetReportData(settings);
    return generator->Generate();
}
