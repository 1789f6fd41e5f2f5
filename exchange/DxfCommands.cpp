/*
 * Runs the two DXF commands around the text code of DxfFile: asking for the path, showing errors,
 * and telling the user what was written or added. An export builds the whole text first and opens
 * the output only afterwards. An import reads the drawing, asks for unit and offset, checks the
 * range, and only then changes the model, where the new elements are added and merged in one
 * engine run. Counts gathered along the way become one line in the command history.
 */
#include "exchange/DxfCommands.h"

#include <algorithm>
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "document/ModelFilePath.h"
#include "exchange/DxfFile.h"
#include "exchange/OutputNotice.h"
#include "framework/core/Dialog.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqSafeFile.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTrelvoDlgs/DxfDialogs.h"

namespace {

constexpr int AllHint = -1;
// The import dialog's choice of a unit the drawing's header names beyond in, ft, mm, cm, m.
constexpr int OtherUnitChoice = 5;
const char* const DxfFilter = "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*||";

// False when the user cancels or no path comes back; both commands then end without a message.
bool ChooseDxfPath(bool open, const char* title, CString& path)
{
    CFileDialog chooser(open ? TRUE : FALSE, "dxf", "*.dxf", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, DxfFilter);
    chooser.m_title = title;
    chooser.SetDialogTitle(title);
    if (chooser.DoModal() != IDOK)
        return false;
    path = chooser.GetPathName();
    return !path.IsEmpty();
}

// The import has no reason to give and leaves it out; the export passes the one from the output
// file.
void ShowOpenError(const CString& path, const std::string& reason = std::string())
{
    CString text;
    text.Format("Error opening file %s.", path.c_str());
    if (!reason.empty())
        text += "\n" + reason;
    AfxMessageBox(text, MB_OK);
}

void ShowReadError(const CString& path, const pqException& e)
{
    CString message;
    message.Format("Error reading file %s, %s Nothing was imported.", path.c_str(), e.what());
    AfxMessageBox(message, MB_OK);
}

// The elements left out are named as well, so that a drawing with fewer elements than the model is
// explained.
CString ExportSummary(const DxfExportCounts& n)
{
    CString line;
    line.Format("DXF export: %d members and %d Shell4s written; left out: %d frozen members, %d frozen Shell4s, "
                "%d Shell3s, %d bricks.",
                static_cast<int>(n.Members), static_cast<int>(n.Shell4s), static_cast<int>(n.FrozenMembers),
                static_cast<int>(n.FrozenShell4s), static_cast<int>(n.Shell3s), static_cast<int>(n.Bricks));
    return line;
}

// The unit the drawing was read in, and what its header said of its own.
struct DrawingUnitChoice {
    int InsUnits = -1;
    CString Named;   // the header's unit, empty when it names none or one DXF does not define
    CString ReadAs;  // the unit chosen in the dialog
};

// What the merge after the import removed: members whose ends became one node (no longer than
// the model tolerance), members that lay on others, and shells.
struct MergeRemovals {
    std::size_t ShortMembers = 0, DoubledMembers = 0, Shell4s = 0, Shell3s = 0;
};

// Tells short members from doubled ones by their end nodes. beamsBefore must be a copy taken
// before the merge, since the removed members are no longer in the model, and the merged pairs
// must be sorted by node for the search.
MergeRemovals CountRemovals(const IdSortedRecordVector<pqBm>& beamsBefore, const pqMergedInfo& merged)
{
    MergeRemovals n;
    // The node a given one became, or itself when it was not merged. INT32_MIN makes the search
    // stop at the first pair with that node. Only one lookup is made, so a pair has to name the
    // final node.
    auto after = [&](int32_t node) {
        auto it = std::lower_bound(merged.MergedNodes.begin(), merged.MergedNodes.end(), std::make_pair(node, INT32_MIN));
        return it != merged.MergedNodes.end() && it->first == node ? it->second : node;
    };
    for (int32_t id : merged.RemovedBeams) {
        auto it = std::lower_bound(beamsBefore.begin(), beamsBefore.end(), id,
                                   [](const pqBm& b, int32_t k) { return b.Id < k; });
        // With nodes 7 and 8 and the merged pair (8, 7), both ends give 7 and the member counts as
        // short. Ends that stay apart mean it lay on another member.
        const bool collapsed = it != beamsBefore.end() && it->Id == id && after(it->Nodes[0]) == after(it->Nodes[1]);
        ++(collapsed ? n.ShortMembers : n.DoubledMembers);
    }
    n.Shell4s = merged.RemovedShell4s.size();
    n.Shell3s = merged.RemovedShell3s.size();
    return n;
}

// Three cases: a code with a known unit gives its name and number, a positive code without one
// gives "drawing unit code 99 ($INSUNITS) unknown", and zero or a negative code counts as no unit
// named. Each ends with the unit really used.
std::string UnitClause(const DrawingUnitChoice& unit)
{
    if (!unit.Named.IsEmpty())
        return "drawing unit " + unit.Named.str() + " ($INSUNITS " + std::to_string(unit.InsUnits) + "), read as "
               + unit.ReadAs.str();
    if (unit.InsUnits > 0)
        return "drawing unit code " + std::to_string(unit.InsUnits) + " ($INSUNITS) unknown, read as "
               + unit.ReadAs.str();
    return "no drawing unit named, read as " + unit.ReadAs.str();
}

// Empty when nothing was removed, which makes the summary drop the clause together with its
// separator.
std::string MergeClause(const MergeRemovals& r)
{
    auto members = [](std::size_t n, const char* one, const char* more) {
        return std::to_string(n) + (n == 1 ? " member " + std::string(one) : " members " + std::string(more));
    };
    std::vector<std::string> parts;
    if (r.ShortMembers)
        parts.push_back(members(r.ShortMembers, "no longer than the model tolerance",
                                "no longer than the model tolerance"));
    if (r.DoubledMembers)
        parts.push_back(members(r.DoubledMembers, "lying on another", "lying on others"));
    if (r.Shell4s)
        parts.push_back(std::to_string(r.Shell4s) + " Shell4s");
    if (r.Shell3s)
        parts.push_back(std::to_string(r.Shell3s) + " Shell3s");
    if (parts.empty())
        return {};
    std::string text = "the merge removed ";
    // Joins the parts as in "a, b and c": nothing before the first, "and" before the last, a comma
    // before the others.
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

// The numbers read come from the file and the numbers added from the model after the merge, so the
// two can differ; the merge clause between them explains the gap.
CString ImportSummary(const DxfImport& file, const DxfImportCounts& n, const DrawingUnitChoice& unit,
                      const MergeRemovals& removed, const std::size_t (&added)[3])
{
    std::size_t lines = 0;
    // Entities holds lines and faces only, so the faces are the rest of the count.
    for (const ImportedEntity& e : file.Entities)
        lines += e.EntityType == ImportedEntity::Line ? 1 : 0;
    CString line;
    line.Format("DXF import: %d LINEs and %d 3DFACEs read (%d Shell4s, %d Shell3s", static_cast<int>(lines),
                static_cast<int>(file.Entities.size() - lines), static_cast<int>(n.Shell4s),
                static_cast<int>(n.Shell3s));
    std::string text = line.str();
    // These faces are already part of the 3DFACEs read: 10 read may be 6 Shell4s, 3 Shell3s and 1
    // passed over.
    if (n.Degenerate)
        text += ", " + std::to_string(n.Degenerate) + " 3DFACEs without three corners passed over";
    text += ")";
    if (file.PaperSpace)
        text += "; " + std::to_string(file.PaperSpace) + " paper-space entities left out";
    if (!file.PassedOver.empty()) {
        text += "; entities passed over:";
        const char* separator = " ";
        for (const auto& [type, count] : file.PassedOver) {
            text += separator + type + " " + std::to_string(count);
            separator = ", ";
        }
    }
    text += "; " + UnitClause(unit);
    if (const std::string merge = MergeClause(removed); !merge.empty())
        text += "; " + merge;
    text += "; " + std::to_string(added[0]) + " members, " + std::to_string(added[1]) + " Shell4s and "
            + std::to_string(added[2]) + " Shell3s added.";
    return CString(text.c_str());
}

}  // namespace

// Each way out before the end has shown its own message, except a cancelled file dialog.
void ExportDxf(CMainDoc& document)
{
    CString path;
    if (!ChooseDxfPath(false, "Export to DXF", path))
        return;
    DxfExportCounts counts;
    std::string text;
    try {
        // Done before the output is opened, so a member or shell that refers to a missing node
        // stops the export while an existing file at that path is still untouched.
        text = WriteDxfText(document, &counts);
    } catch (const pqException& e) {
        AfxMessageBox(e.what(), MB_OK);
        return;
    }
    pqSafeFile file;
    if (!file.Open(path.str(), true, ModelFilePath(document))) {
        ShowOpenError(path, file.Error());
        return;
    }
    file.Stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    // The history line and the notice wait for the commit, so a failed export is not announced as
    // written.
    if (!file.Commit()) {
        CString message;
        message.Format("Error writing file %s: %s", path.c_str(), file.Error().c_str());
        AfxMessageBox(message, MB_OK);
        return;
    }
    AddHistoryLine(document, ExportSummary(counts));
    TellOutputWritten(document, "DXF file", path);
}

// Whatever can be refused, such as an unreadable file, an empty drawing or points out of range, is
// refused before the engine run starts.
void ImportDxf(CMainDoc& document)
{
    CString path;
    if (!ChooseDxfPath(true, "Import from DXF", path))
        return;
    pqInputFile in(path.str());
    if (!in.IsOpen()) {
        ShowOpenError(path);
        return;
    }
    // The file is read first: its header may name the drawing's unit, which the dialog offers.
    DxfImport file;
    try {
        file = ReadDxfEntities(in.Stream());
    } catch (const pqException& e) {
        ShowReadError(path, e);
        return;
    }
    // A drawing holding only paper-space or unsupported entities ends here too, before the dialog.
    if (file.Entities.empty()) {
        AfxMessageBox("The dxf contains nothing that can be imported.", MB_OK);
        return;
    }
    CImportDXFDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.DrawingUnit = LengthUnitOfDxfCode(file.InsUnits);
    const DxfLengthUnit named = DxfLengthUnitOfCode(file.InsUnits);
    // Code 14, decimetres, is none of the five model units but has a name, so the dialog offers it
    // as choice 5.
    if (dialog.DrawingUnit < 0 && named.Name) {
        dialog.OtherUnitName = named.Name;
        dialog.DrawingUnit = OtherUnitChoice;
    }
    if (dialog.DoModal() != IDOK)
        return;
    const int modelUnit = document.Units.UnitIds[0];
    const int fileUnit = dialog.FileUnit;
    DrawingUnitChoice unit;
    unit.InsUnits = file.InsUnits;
    unit.Named = named.Name ? named.Name : "";
    // Stays 0 when the dialog gives no usable unit; the scale is then 1 and the drawing is read as
    // if in the model's unit.
    double fileInches = 0.0;
    if (fileUnit >= 0 && fileUnit < OtherUnitChoice) {
        fileInches = UnitConversionFactors[fileUnit];
        unit.ReadAs = UnitNameTable[fileUnit];
    } else if (fileUnit == OtherUnitChoice && !dialog.OtherUnitName.IsEmpty()) {
        fileInches = named.Inches;
        unit.ReadAs = dialog.OtherUnitName;
    }
    // Inches per drawing unit over inches per model unit: a drawing in yards for a model in feet
    // gives 36 / 12 = 3.
    const double scale = (fileInches > 0 && modelUnit >= 0 && modelUnit < OtherUnitChoice)
                             ? fileInches / UnitConversionFactors[modelUnit]
                             : 1.0;
    if (unit.ReadAs.IsEmpty())
        unit.ReadAs = modelUnit >= 0 && modelUnit < OtherUnitChoice ? UnitNameTable[modelUnit] : "the model's unit";
    // Added after scaling, so these distances are in the model's unit.
    const double offset[3] = {dialog.Dx, dialog.Dy, dialog.Dz};
    // Checked here, outside the engine run, so that a bad point is reported like a read error with
    // its line.
    try {
        CheckDxfImportRange(file.Entities, scale, offset);
    } catch (const pqException& e) {
        ShowReadError(path, e);
        return;
    }
    // Filled inside the engine run by reference and read after it for the summary.
    DxfImportCounts counts;
    MergeRemovals removed;
    std::size_t added[3] = {};
    const bool done = RunModelEngine(
        document,
        [&] {
            const std::size_t before[3] = {document.Beams.size(), document.Shell4s.size(), document.Shell3s.size()};
            counts = ImportDxfEntities(document, file.Entities, scale, offset);
            // The copy lies between import and merge on purpose: taken earlier it would lack the
            // imported members, taken later the removed ones.
            const IdSortedRecordVector<pqBm> beams = document.Beams;
            removed = CountRemovals(beams, document.Merge(1));
            const std::size_t after[3] = {document.Beams.size(), document.Shell4s.size(), document.Shell3s.size()};
            // With 10 members before, 15 imported and 3 merged away, 12 are shown as added. The
            // sizes are unsigned, so a drop below the old count would wrap to a huge number
            // without the test.
            for (int i = 0; i < 3; ++i)
                added[i] = after[i] > before[i] ? after[i] - before[i] : 0;
        },
        ModelChange::Model, AllHint);
    if (done)
        AddHistoryLine(document, ImportSummary(file, counts, unit, removed, added));
}

// Both rows share one wrapper, which returns false for a target that is not a CMainDoc. The
// handler is captured by value because the row outlives the call that makes it.
std::vector<CommandMap::Entry> DxfCommandEntries()
{
    auto entry = [](UINT id, void (*handler)(CMainDoc&)) {
        return CommandMap::Entry {id, id, CommandMap::Kind::Command, [handler](CCmdTarget& target, UINT, CCmdUI*) {
                                      auto* document = dynamic_cast<CMainDoc*>(&target);
                                      if (!document)
                                          return false;
                                      handler(*document);
                                      return true;
                                  }};
    };
    return {entry(ID_EXPORTDXF, &ExportDxf), entry(ID_IMPORTDXF, &ImportDxf)};
}
