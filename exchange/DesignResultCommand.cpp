/*
 * Lets the user look over the steel design results and carries two choices back into the model:
 * the designed section names into the section pool, and the chosen sections from the steel table
 * onto members. The dialog only gathers the choices; after OK both are applied in one
 * RunModelStep, the pool first. Flags filled inside that step decide afterwards which notification
 * goes out.
 */
#include "exchange/DesignResultCommand.h"

#include <exception>
#include <map>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "document/RecordLookups.h"
#include "exchange/OutputNotice.h"
#include "exchange/SteelMemberReport.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqSteelTable.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTrelvoDlgs/CSteelDesignResultDlg.h"

namespace {

// As Steel Design > Section Pool ends.
constexpr int SteelInputHint = 0x4434C2;

// A path set in the document wins over the table beside the executable. No separator is added
// here, so the folder must end with its own.
CString SteelTablePathOf(const CMainDoc& doc)
{
    if (!doc.SteelSectionTablePath.empty())
        return doc.SteelSectionTablePath;
    return CWinApp::GetExecutableFolder() + "aisc16.tbl";
}

// Every section named in the results, once without regard to case. True when the pool changed.
bool AddDesignedSectionsToPool(CMainDoc& doc)
{
    bool changed = false;
    pqBm member;
    for (const pqSteelResult& r : doc.SteelResults) {
        FindBeamById(member, doc.Beams, r.Id, true);
        for (const pqSteelSectionResult& s : r.Sections) {
            const std::string name = pqGetFixedText(s.Section);
            // A name new to the pool comes back as an empty value, which differs from the name and
            // so counts as a change; a name already stored with this spelling does not.
            std::string& value = doc.SteelSectionPool[name];
            changed = changed || value != name;
            value = name;
        }
    }
    return changed;
}

// The chosen sections appended from the table (each name once, spelt as chosen for the member
// of the smallest id, new ids after the count of sections) and given to their members. A name
// the table lacks is named in a message; its members keep their sections. True when a section
// was appended.
bool AdoptChosenSections(CMainDoc& doc, const std::map<int32_t, CString>& choices)
{
    // Id 0 means not taken from the table. With member 3 on "W12X26" and member 7 on "w12x26",
    // emplace keeps the first, so one section is appended for both.
    std::map<std::string, int32_t, pqLessNoCase> newIds;
    for (const auto& [id, name] : choices)
        newIds.emplace(name.c_str(), 0);

    const CString path = SteelTablePathOf(doc);
    pqInputFile file(path.str());
    std::istream& table = file.Stream();
    if (!file.IsOpen()) {
        AfxMessageBox("Error opening file " + path, MB_OK);
        // This is no failure of the step: names already added to the pool stay added.
        return false;
    }
    const double dimension = UnitConversionFactors[doc.Units.UnitIds[1]];
    // Relies on the existing section ids running from 1 to the count, so that the next number is
    // free.
    int32_t next = static_cast<int32_t>(doc.Sections.size()) + 1;
    for (auto& [name, id] : newIds) {
        pqSect_AISC aisc;
        // The search for the last name may have run to the end of the table, and a failed stream
        // ignores seekg until it is cleared.
        table.clear();
        table.seekg(0);
        if (!get_aisc_section(aisc, table, name)) {
            AfxMessageBox(CString("The section ") + name.c_str() + " is not in the steel section table " + path +
                              "; its members keep their sections.",
                          MB_OK);
            // The id stays 0, which the member loop below takes as "leave the section alone".
            continue;
        }
        pqSect sect;
        sect.Id = next;
        convert_aisc_units(aisc, 1.0 / dimension);
        transform_aisc_to_trelvo_section(sect, aisc);
        doc.Sections.push_back(sect);
        // The number advances only for a section that was found, so missing names leave no gaps in
        // the ids.
        id = next++;
    }
    bool changed = false;
    // Every chosen name was put into newIds above, so at() finds it whatever its case.
    for (pqBm& b : doc.Beams)
        if (const auto choice = choices.find(b.Id); choice != choices.end())
            if (const int32_t id = newIds.at(choice->second.c_str()); id > 0) {
                b.Sect = id;
                changed = true;
            }
    return changed;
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
    // Runs while the dialog is still open; the notice is given only once the report was written.
    dlg.MemberReportWriter = [this](const CSteelDesignResultDlg& d,
                                    const CSteelDesignResultDlg::MemberReportRequest& r) {
        if (!WriteSteelMemberReport(d, r))
            return false;
        TellOutputWritten(*this, "Member report", r.Path);
        return true;
    };
    if (dlg.DoModal() != IDOK)
        return;

    // Nothing changed announces nothing: the results being looked at stay.
    bool poolChanged = false, sectionsChanged = false;
    // The step itself returns only true or false, so the reason is kept here, and the exception
    // goes on so that the step still sees the failure.
    CString failure;
    const bool done = RunModelStep(*this, [&] {
        try {
            if (dlg.PoolFlag)
                poolChanged = AddDesignedSectionsToPool(*this);
            if (!dlg.SectionChoices.empty())
                sectionsChanged = AdoptChosenSections(*this, dlg.SectionChoices);
        } catch (const std::exception& e) {
            failure = e.what();
            throw;
        } catch (...) {
            failure = "unknown error";
            throw;
        }
    });
    if (!done) {
        AfxMessageBox(failure, MB_OK);
        return;
    }
    // A section change outranks a pool change: when both happened, the single -1 notification
    // covers them.
    if (sectionsChanged)
        NotifyModelChanged(-1);
    else if (poolChanged)
        NotifyModelChanged(SteelInputHint);
}

std::vector<CommandMap::Entry> DesignResultCommandEntries()
{
    return {{ID_SRESULT, ID_SRESULT, CommandMap::Kind::Command, [](CCmdTarget& target, UINT, CCmdUI*) {
                 auto* document = dynamic_cast<CMainDoc*>(&target);
                 if (!document) return false;
                 document->OnDesignResult();
                 return true;
             }}};
}
