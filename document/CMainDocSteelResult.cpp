// Steel Design > Design Result: the results shown, the designed sections added to the pool and
// the chosen sections taken from the steel section table into the model.
#include <fstream>
#include <map>

#include "document/CMainDoc.h"
#include "document/RecordLookups.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqSteelTable.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTrelvoDlgs/CSteelDesignResultDlg.h"

namespace {

CString SteelTablePathOf(const CMainDoc& doc)
{
    if (!doc.SteelSectionTablePath.empty())
        return doc.SteelSectionTablePath;
    return CWinApp::GetExecutableFolder() + "aisc16.tbl";
}

}  // namespace

void CMainDoc::OnDesignResult()
{
    if (SteelResults.empty()) {
        AfxMessageBox("There are no steel design results. Please perform steel design first.", MB_OK);
        return;
    }
    CSteelDesignResultDlg dlg;
    dlg.ModelPath = ModelBasePath;
    dlg.Model = this;
    dlg.ReportOptions = ReportOptions;
    dlg.ReportFontSize = ReportFontSize;
    dlg.AlternateRowColor = ColorTable[48];  // "Spreadsheet Alternate Background"
    if (dlg.DoModal() != IDOK)
        return;

    if (dlg.PoolFlag) {
        pqBm member;
        for (const pqSteelResult& r : SteelResults) {
            FindBeamById(member, Beams, r.Id, true);
            for (const pqSteelSectionResult& s : r.Sections) {
                const std::string name = pqGetFixedText(s.Section);
                SteelSectionPool[name] = name;
            }
        }
    }
    if (dlg.SectionChoices.empty()) {
        NotifyModelChanged(-1);
        return;
    }

    // Each name once, spelt as chosen for the member of the smallest id.
    std::map<std::string, int32_t, pqLessNoCase> newIds;
    for (const auto& [id, name] : dlg.SectionChoices)
        newIds.emplace(name.c_str(), 0);

    const CString path = SteelTablePathOf(*this);
    std::ifstream table(path.c_str(), std::ios::binary);
    if (!table) {
        AfxMessageBox("Error opening file " + path, MB_OK);
        return;
    }
    const double dimension = UnitConversionFactors[Units.UnitIds[1]];
    int32_t next = static_cast<int32_t>(Sections.size()) + 1;
    for (auto& [name, id] : newIds) {
        pqSect sect;
        sect.Id = next;
        pqSect_AISC aisc;
        table.clear();
        table.seekg(0);
        get_aisc_section(aisc, table, name);
        convert_aisc_units(aisc, 1.0 / dimension);
        transform_aisc_to_trelvo_section(sect, aisc);
        Sections.push_back(sect);
        id = next++;
    }
    for (pqBm& b : Beams)
        if (const auto choice = dlg.SectionChoices.find(b.Id); choice != dlg.SectionChoices.end())
            b.Sect = newIds.at(choice->second.c_str());
    NotifyModelChanged(-1);
}
