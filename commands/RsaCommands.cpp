/*
 * Edits the user's response spectra library and runs the response spectrum analysis with it. Both
 * commands first reload the library file into CResponseSpectrumManager::Instance(), so they work
 * from what is on disk. The analysis matches the model's three spectra to library entries, offers
 * to add the missing ones, takes settings from a dialog and then runs the frequency step, the
 * inertia force conversion and the static step in that order. Between these stages a spectrum is
 * known by its index in the library list, with -1 for one that is not there.
 */
#include "commands/RsaCommands.h"

#include <exception>
#include <string>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/RsaCurve.h"
#include "libs/zelFEM/RsaCurveLibrary.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTrelvoDlgs/RsaLibraryDlg.h"
#include "libs/zelTrelvoDlgs/RsaAnalysisDlg.h"

namespace {

constexpr UINT SystemModal = 0x00001000;
constexpr int SpectrumColorItem = 48;
// The seven result families.
constexpr int ResultFamiliesHint = 0x3F80000;

// The library's reason follows the path, so that a damaged line can be found.
void ShowLoadError(const std::string& path, const CResponseSpectrumManager& library)
{
    std::string text = "Error loading file " + path;
    std::string reason = library.LastError();
    if (reason.rfind(path + ", ", 0) == 0)
        reason.erase(0, path.size() + 2);
    if (reason.rfind("line ", 0) == 0)
        text += "\n" + reason;
    AfxMessageBox(text.c_str());
}

// The dialog has its own spectrum type, and this function and FromDialog carry name, built-in flag
// and points across. A field added to pqSpectrum has to be carried in both, or editing the library
// would drop it.
CResponseSpectraDlg::Spectrum ToDialog(const pqSpectrum& s)
{
    return {CString(s.Name), s.bBuiltIn, s.Points};
}

pqSpectrum FromDialog(const CResponseSpectraDlg::Spectrum& s)
{
    pqSpectrum out;
    out.Name = s.Name.str();
    out.bBuiltIn = s.BuiltIn;
    out.Points = s.Points;
    return out;
}

// Step "add the model's missing spectra to the library": renames them, writes the library and
// reads it back into `library`. False when the file cannot be read back.
bool AddMissingSpectra(pqResponseSpectrumSettings& rs, int index[3], std::vector<pqSpectrum>& library,
                       const std::string& path, bool& renamed)
{
    CResponseSpectrumManager& manager = CResponseSpectrumManager::Instance();
    // New spectra go into a copy, and the caller's library is replaced only after the file has
    // been read back. The indices, and the names in rs, change along the way even when that
    // reading fails.
    std::vector<pqSpectrum> extended = library;
    // The spectra added so far as the model had them, by the library's rule of equality.
    CResponseSpectrumManager added;
    // addedAt[k] is the position in extended of the k-th spectrum in added. With five library
    // spectra, X and Y sharing one missing spectrum and Z having another, X gets index 5, Y finds
    // same = 0 and takes addedAt[0] = 5 as well, and Z gets 6.
    std::vector<int> addedAt;
    for (int d = 0; d < 3; ++d) {
        if (index[d] != -1)
            continue;
        // This is a reference into the model's settings, so a rename below changes the model
        // itself. A direction that is skipped keeps index -1 and cannot run unless another
        // spectrum is chosen in the dialog.
        pqSpectrum& spectrum = rs.Spectra[d];
        // A spectrum the library could not read back would damage the file.
        if (!SpectrumFault(spectrum).empty())
            continue;
        // X and Y often share one spectrum: it goes into the library once.
        if (const int same = added.CheckSpectrum(spectrum); same >= 0) {
            index[d] = addedAt[static_cast<size_t>(same)];
            const std::string& name = extended[static_cast<size_t>(index[d])].Name;
            renamed = renamed || spectrum.Name != name;
            spectrum.Name = name;
            continue;
        }
        const std::string name = CResponseSpectrumManager::FindUniqueSpectrumName(extended, spectrum.Name);
        if (name.empty())
            continue;
        // The spectrum is stored in added before it takes its new name. A later direction still
        // carries the old name, and a comparison that counts names would miss the match otherwise.
        std::vector<pqSpectrum> originals = added.GetSpectra();
        originals.push_back(spectrum);
        added.SetSpectra(std::move(originals));
        if (spectrum.Name != name)
            renamed = true;
        spectrum.Name = name;
        extended.push_back(spectrum);
        index[d] = static_cast<int>(extended.size()) - 1;
        addedAt.push_back(index[d]);
    }
    // The indices set above stay right only while saving and loading keep the order of extended,
    // because library is refilled from the reloaded file.
    manager.SetSpectra(extended);
    manager.SaveFile(path);
    if (!manager.LoadFile(path)) {
        ShowLoadError(path, manager);
        return false;
    }
    library = manager.GetSpectra();
    return true;
}

void RunResponseSpectrum(CMainDoc& doc, const std::vector<pqSpectrum>& library)
{
    pqResponseSpectrumSettings& rs = doc.ResponseSpectrumSettings;
    const int index[3] = {rs.Setting1, rs.Setting2, rs.Setting3};
    // All three indices are checked before the model's spectra are replaced. A direction still at
    // -1 stops here with the message.
    for (int i : index)
        if (i < 0 || i >= static_cast<int>(library.size())) {
            AfxMessageBox("Invalid spectrum was specified");
            return;
        }
    // The model receives whole copies of the spectra, so later edits to the library do not alter
    // what this run used.
    for (int d = 0; d < 3; ++d)
        rs.Spectra[d] = library[static_cast<size_t>(index[d])];
    rs.ResponseSpectrumRun = 1;
    // The modal responses of a failed frequency run would be those of the modes before.
    if (!RunFrequencyAnalysis(&doc, true, false, true))
        return;
    // Either kind of exception ends the command here, before the static run and the checkpoint.
    try {
        doc.ConvertInertiaForces();
    } catch (const pqException& e) {
        AfxMessageBox(e.GetText().c_str(), MB_OK | SystemModal);
        return;
    } catch (const std::exception& e) {
        AfxMessageBox((std::string("*ERROR*: ") + e.what()).c_str(), MB_OK | SystemModal);
        return;
    }
    RunStaticAnalysis(&doc, false);
    doc.SetModifiedFlag(TRUE);
    doc.CheckPoint();
    doc.UpdateAllViews(nullptr, -1);
}

}  // namespace

void OnResponseSpectraLibrary(CMainDoc& document)
{
    const std::string path = GetSpectrumFileName();
    CResponseSpectrumManager& manager = CResponseSpectrumManager::Instance();
    // Stopping on an unreadable file also protects it: the dialog never opens, so its list cannot
    // be saved over a file that was not fully read.
    if (!manager.LoadFile(path)) {
        ShowLoadError(path, manager);
        return;
    }
    RunDialogCommand<CResponseSpectraDlg>(
        document,
        [&](CResponseSpectraDlg& dialog) {
            dialog.UnitIds = document.Units.UnitIds;
            dialog.CurveColor = document.ColorTable[SpectrumColorItem];
            for (const pqSpectrum& s : manager.GetSpectra())
                dialog.Spectra.push_back(ToDialog(s));
            // The dialog gets the same SpectrumFault rule that AddMissingSpectra applies, where an
            // empty text means no fault, so both ways into the library accept the same spectra.
            dialog.CheckSpectrum = [](const CResponseSpectraDlg::Spectrum& s) {
                return CString(SpectrumFault(FromDialog(s)));
            };
        },
        [&](CResponseSpectraDlg& dialog) {
            // The whole list is rebuilt in the dialog's order and replaces the old one, so spectra
            // deleted in the dialog disappear from the file too. When saving fails, the edited
            // list stays in the manager until the next load.
            std::vector<pqSpectrum> edited;
            for (const CResponseSpectraDlg::Spectrum& s : dialog.Spectra)
                edited.push_back(FromDialog(s));
            manager.SetSpectra(std::move(edited));
            if (!manager.SaveFile(path))
                AfxMessageBox(("Error saving file " + path).c_str());
        },
        ModelChange::Model, ResultFamiliesHint);
}

void OnResponseSpectrumAnalysis(CMainDoc& document)
{
    StopSolverWindow(&document);
    if (!document.EigenSolution()) {
        AfxMessageBox("You must perform Frequency Analysis before running Response Spectrum Analysis");
        return;
    }
    const std::string path = GetSpectrumFileName();
    CResponseSpectrumManager& manager = CResponseSpectrumManager::Instance();
    if (!manager.LoadFile(path)) {
        ShowLoadError(path, manager);
        return;
    }
    std::vector<pqSpectrum> library = manager.GetSpectra();
    // rs refers to the document's own settings, so each assignment below takes effect at once. The
    // copy in before shows at the end whether anything changed.
    pqResponseSpectrumSettings& rs = document.ResponseSpectrumSettings;
    const pqResponseSpectrumSettings before = rs;
    int index[3];
    for (int d = 0; d < 3; ++d)
        index[d] = manager.CheckSpectrum(rs.Spectra[d]);

    // Answering No does not end the command: the missing directions keep -1, and a library
    // spectrum can still be chosen for them in the dialog.
    if ((index[0] == -1 || index[1] == -1 || index[2] == -1) &&
        AfxMessageBox("Some spectra in the current file are not part of your spectra library. It is recommended that "
                      "you add these spectra to your spectra library before running the spectrum analysis.\nDo you "
                      "want to add these spectra to your spectra library?",
                      MB_YESNO | MB_ICONQUESTION | SystemModal) == IDYES) {
        bool renamed = false;
        // Refills index and library together, so that the names listed in the dialog and the
        // numbers chosen there refer to the same list.
        const bool loaded = AddMissingSpectra(rs, index, library, path, renamed);
        // The new names are the model's now; closing must not lose them.
        if (renamed)
            document.SetModifiedFlag(TRUE);
        if (!loaded)
            return;
    }
    // The stored indices are replaced by the ones just matched by content, since the library file
    // may have been reordered or edited after they were saved.
    rs.Setting1 = index[0];
    rs.Setting2 = index[1];
    rs.Setting3 = index[2];

    CResponseSpectrumAnalysisDlg dialog;
    dialog.ModalCombination = rs.ModalCombination;
    dialog.DampingRatio = rs.DampingRatio;
    dialog.FactorX = rs.Setting4;
    dialog.FactorY = rs.Setting5;
    dialog.FactorZ = rs.Setting6;
    dialog.SpectrumX = rs.Setting1;
    dialog.SpectrumY = rs.Setting2;
    dialog.SpectrumZ = rs.Setting3;
    dialog.UseDominantModeForSignage = rs.bUseDominantModeForSignage;
    for (const pqSpectrum& s : library)
        dialog.SpectrumNames.emplace_back(s.Name);
    // There are three outcomes: IDCANCEL drops the dialog's values, IDOK stores them without
    // running, and any other result stores them and starts the analysis.
    const int result = dialog.DoModal();
    if (result == IDCANCEL)
        return;
    rs.ModalCombination = dialog.ModalCombination;
    rs.DampingRatio = dialog.DampingRatio;
    rs.Setting4 = dialog.FactorX;
    rs.Setting5 = dialog.FactorY;
    rs.Setting6 = dialog.FactorZ;
    rs.Setting1 = dialog.SpectrumX;
    rs.Setting2 = dialog.SpectrumY;
    rs.Setting3 = dialog.SpectrumZ;
    rs.bUseDominantModeForSignage = dialog.UseDominantModeForSignage;

    if (result == IDOK) {
        // The spectra chosen come into the model with a run; the results' stamps tell what
        // the other settings take with them.
        document.NotifyModelChanged(0);
        return;
    }
    // The settings stay when the run cannot start; closing must not lose them.
    if (!(rs == before))
        document.SetModifiedFlag(TRUE);
    RunResponseSpectrum(document, library);
}

std::vector<CommandMap::Entry> ResponseSpectrumCommandEntries()
{
    return {
        DocumentCommandEntry<&OnResponseSpectraLibrary>(ID_SPECTRA),
        DocumentCommandEntry<&OnResponseSpectrumAnalysis>(ID_SPECTRUMANALYSIS),
    };
}
