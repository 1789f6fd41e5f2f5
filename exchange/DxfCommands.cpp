#include "exchange/DxfCommands.h"

#include <fstream>
#include <string>

#include "document/CMainDoc.h"
#include "document/ModelFilePath.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "exchange/DxfFile.h"
#include "exchange/OutputNotice.h"
#include "framework/core/Dialog.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSafeFile.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTrelvoDlgs/DxfDialogs.h"

namespace {

constexpr int AllHint = -1;
const char* const DxfFilter = "DXF Files (*.dxf)|*.dxf|All Files (*.*)|*.*||";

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

void ShowOpenError(const CString& path)
{
    CString text;
    text.Format("Error opening file %s.", path.c_str());
    AfxMessageBox(text, MB_OK);
}

void ShowReadError(const CString& path, const pqException& e)
{
    CString message;
    message.Format("Error reading file %s, %s Nothing was imported.", path.c_str(), e.what());
    AfxMessageBox(message, MB_OK);
}

CString ExportSummary(const DxfExportCounts& n)
{
    CString line;
    line.Format("DXF export: %d members and %d Shell4s written; left out: %d frozen members, %d frozen Shell4s, "
                "%d Shell3s, %d bricks.",
                static_cast<int>(n.Members), static_cast<int>(n.Shell4s), static_cast<int>(n.FrozenMembers),
                static_cast<int>(n.FrozenShell4s), static_cast<int>(n.Shell3s), static_cast<int>(n.Bricks));
    return line;
}

CString ImportSummary(const DxfImport& file, const DxfImportCounts& n)
{
    std::size_t lines = 0;
    for (const ImportedEntity& e : file.Entities)
        lines += e.EntityType == ImportedEntity::Line ? 1 : 0;
    CString line;
    line.Format("DXF import: %d LINEs and %d 3DFACEs read (%d Shell4s, %d Shell3s", static_cast<int>(lines),
                static_cast<int>(file.Entities.size() - lines), static_cast<int>(n.Shell4s),
                static_cast<int>(n.Shell3s));
    std::string text = line.str();
    if (n.Degenerate)
        text += ", " + std::to_string(n.Degenerate) + " 3DFACEs without three corners passed over";
    text += ")";
    if (!file.PassedOver.empty()) {
        text += "; entities passed over:";
        const char* separator = " ";
        for (const auto& [type, count] : file.PassedOver) {
            text += separator + type + " " + std::to_string(count);
            separator = ", ";
        }
    }
    text += ".";
    return CString(text.c_str());
}

}  // namespace

void ExportDxf(CMainDoc& document)
{
    CString path;
    if (!ChooseDxfPath(false, "Export to DXF", path))
        return;
    DxfExportCounts counts;
    std::string text;
    try {
        text = WriteDxfText(document, &counts);
    } catch (const pqException& e) {
        AfxMessageBox(e.what(), MB_OK);
        return;
    }
    pqSafeFile file;
    if (!file.Open(path.str(), true, ModelFilePath(document))) {
        ShowOpenError(path);
        return;
    }
    file.Stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!file.Commit()) {
        CString message;
        message.Format("Error writing file %s: %s", path.c_str(), file.Error().c_str());
        AfxMessageBox(message, MB_OK);
        return;
    }
    AddHistoryLine(document, ExportSummary(counts));
    TellOutputWritten(document, "DXF file", path);
}

void ImportDxf(CMainDoc& document)
{
    CString path;
    if (!ChooseDxfPath(true, "Import from DXF", path))
        return;
    std::string reason;
    std::ifstream in;
    if (pqIsReadableFile(path.str(), &reason))
        in.open(path.str(), std::ios::binary);
    if (!in.is_open()) {
        ShowOpenError(path);
        return;
    }
    // The file is read first: its header may name the drawing's unit, which the dialog offers.
    DxfImport file;
    try {
        file = ReadDxfEntities(in);
    } catch (const pqException& e) {
        ShowReadError(path, e);
        return;
    }
    if (file.Entities.empty()) {
        AfxMessageBox("The dxf contains nothing that can be imported.", MB_OK);
        return;
    }
    CImportDXFDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.DrawingUnit = LengthUnitOfDxfCode(file.InsUnits);
    if (dialog.DoModal() != IDOK)
        return;
    const int modelUnit = document.Units.UnitIds[0];
    const int fileUnit = dialog.FileUnit;
    const double scale = (fileUnit >= 0 && fileUnit < 5 && modelUnit >= 0 && modelUnit < 5)
                             ? UnitConversionFactors[fileUnit] / UnitConversionFactors[modelUnit]
                             : 1.0;
    const double offset[3] = {dialog.Dx, dialog.Dy, dialog.Dz};
    try {
        CheckDxfImportRange(file.Entities, scale, offset);
    } catch (const pqException& e) {
        ShowReadError(path, e);
        return;
    }
    DxfImportCounts counts;
    const bool done = RunModelEngine(
        document,
        [&] {
            counts = ImportDxfEntities(document, file.Entities, scale, offset);
            document.Merge(1);
        },
        ModelChange::Model, AllHint);
    if (done)
        AddHistoryLine(document, ImportSummary(file, counts));
}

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
