/*
 * Holds two commands and their table rows: one replaces the model with the content of an .s2k
 * file, the other passes a dialog's choices to the solver source generator. The import fills a
 * separate document and copies it over the open one only after Process has succeeded, so Cancel or
 * a failed read leaves the open model's data as it was.
 */
#include "exchange/Sap2000Commands.h"

#include <memory>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "exchange/SolverCodeGenerator.h"
#include "framework/core/Dialog.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/CSap2000Importer.h"
#include "libs/zelTrelvoDlgs/SolverSourceDialogs.h"

namespace {

constexpr UINT SystemModal = 0x00001000;

// The model is replaced only after a complete read, in the document's units: the user need not
// set units first.
const char* const ImportQuestion =
    "This command offers limited support to import SAP2000 V15 or later .s2k file.  The current Trelvo model "
    "will be cleared.\n\nDo you want to continue?";

// With the handler as a template argument the lambda captures nothing, and each handler gets its
// own instantiation. The result is false, with nothing run, when the target is not a CMainDoc.
template <void (*Handler)(CMainDoc&)>
CommandMap::Entry Command(UINT id)
{
    return {id, id, CommandMap::Kind::Command, [](CCmdTarget& target, UINT, CCmdUI*) {
                auto* document = dynamic_cast<CMainDoc*>(&target);
                if (!document)
                    return false;
                Handler(*document);
                return true;
            }};
}

}  // namespace

void OnImportSap2000(CMainDoc& document)
{
    if (AfxMessageBox(ImportQuestion, MB_YESNO | MB_ICONQUESTION | SystemModal) != IDYES)
        return;
    CFileDialog dialog(TRUE, "s2k", "*.s2k", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       "SAP2000 Files (*.s2k)|*.s2k|All Files (*.*)|*.*||");
    dialog.m_title = "Import SAP2000 s2k File";
    if (dialog.DoModal() != IDOK)
        return;

    // A new model in the document's units takes the file.
    auto fresh = std::make_unique<CMainDoc>();
    fresh->BatchMode = 1;
    fresh->ModelBasePath = document.ModelBasePath;
    fresh->Units = document.Units;
    fresh->DeleteContents();
    CSap2000Importer importer(dialog.GetPathName().str(), *fresh);
    // On failure the unique_ptr frees the partly filled document on return, and the open one has
    // not been touched yet.
    if (!importer.Process()) {
        AfxMessageBox(importer.Error().c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The notes go to the open document's history, because the temporary document ends with this
    // function.
    for (const std::string& note : importer.Notes())
        AddHistoryLine(document, note.c_str());
    // The order matters: the grid is rebuilt from the copied model, and the notice comes last so
    // that whatever reacts to it finds both up to date.
    document.copy_input(*fresh);
    document.BuildDrawingGrid();
    document.NotifyModelChanged(-1);
}

void OnGenerateSolverVornSourceCode(CMainDoc& document)
{
    CGenerateSolverVornSourceCodeDlg dialog;
    // The proposals are filled in before the dialog opens and read back after OK, so the generator
    // gets the names as the user left them.
    dialog.ClassName = ProposedSolverClassName(document.ModelBasePath);
    dialog.Namespace = "zelSolverVornTestCSharp";
    if (dialog.DoModal() != IDOK)
        return;
    CSolverCodeGenerator generator;
    generator.Document = &document;
    generator.StaticFlag = dialog.StaticAnalysis;
    generator.FrequencyFlag = dialog.FrequencyAnalysis;
    generator.ResponseSpectrumFlag = dialog.ResponseSpectrumAnalysis;
    generator.ReportFlag = dialog.Report;
    generator.Namespace = dialog.Namespace;
    generator.ClassName = dialog.ClassName;
    generator.GenerateSolverVornSourceCode();
}

std::vector<CommandMap::Entry> Sap2000CommandEntries()
{
    // The import has two rows under one id, one to run it and one in which the document's
    // OnUpdateModelCommand sets the state of its menu item; the generator has only the first kind.
    return {
        Command<&OnImportSap2000>(ID_IMPORTS2K),
        {ID_IMPORTS2K, ID_IMPORTS2K, CommandMap::Kind::UpdateUI,
         [](CCmdTarget& target, UINT, CCmdUI* ui) {
             auto* document = dynamic_cast<CMainDoc*>(&target);
             if (!document || !ui)
                 return false;
             document->OnUpdateModelCommand(ui);
             return true;
         }},
        Command<&OnGenerateSolverVornSourceCode>(ID_GENERATESOLVERVORNSOURCECODE),
    };
}
