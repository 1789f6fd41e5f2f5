// Opening and saving a model: the framework's open and save steps and the File Save handlers.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "document/ModelFilePath.h"
#include "document/ModelView.h"
#include "document/ResultFiles.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqSafeFile.h"

namespace fs = std::filesystem;

namespace {

CString& FallbackDataFolder()
{
    static CString folder;
    return folder;
}

CString DataFolder()
{
    const MainDocServices& s = GetMainDocServices();
    return s.GetDataFolder ? s.GetDataFolder() : FallbackDataFolder();
}

void SetDataFolder(const CString& folder)
{
    const MainDocServices& s = GetMainDocServices();
    if (s.SetDataFolder)
        s.SetDataFolder(folder);
    else
        FallbackDataFolder() = folder;
}

void ErrorOpening(const CString& path)
{
    CString text;
    text.Format("Error opening file %s", path.c_str());
    AfxMessageBox(text.c_str());
}

// The folder of a path: everything before its last separator.
CString FolderOf(const CString& path)
{
    int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash < 0 ? CString() : path.Left(slash);
}

void ChangeDirectory(const CString& folder)
{
    std::error_code ignored;
    if (!folder.IsEmpty())
        fs::current_path(folder.str(), ignored);
}

// Empties the four result files beside a model, so that none of them is read with another
// model: an empty file is refused by its reader. Each is replaced by a new empty file with its
// owner, group and mode, never emptied in place: another hard link to it (a snapshot of the
// project folder) keeps its content. One that cannot be replaced so is removed instead.
// Anything there that is not a file is no result file (the readers pass it over), nor is the
// model itself (a model named m.rst). A link another user planted in a shared folder is not
// followed: the save is refused naming it. False with the reasons when one stays as it was.
bool EmptyResultFiles(const std::string& base, const std::string& model, std::string& error)
{
    for (const char* extension : {".rst", ".dyn", ".rcd", ".rsd"}) {
        const std::string path = base + extension;
        struct stat st { };
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || pqIsSameFile(path, model))
            continue;
        std::string resolved, refused;
        if (!pqResolveWriteTarget(path, &resolved, &refused)) {
            error += (error.empty() ? "" : "\n") + refused;
            continue;
        }
        pqSafeFile empty;
        if (empty.Open(resolved, true, model) && empty.Commit())
            continue;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            error += (error.empty() ? "" : "\n") + ("the outdated result file " + path + " cannot be removed: ")
                     + std::strerror(errno);
    }
    return error.empty();
}

// Copies a companion file to the new name, no more readable than the model saved there; an
// existing target (or a link there) is never overwritten and a missing source is no error.
void CopyCompanion(const std::string& from, const std::string& to, const std::string& model)
{
    struct stat st { };
    if (::lstat(to.c_str(), &st) == 0)
        return;
    pqInputFile in(from);
    pqSafeFile file;
    if (!in.IsOpen() || !file.Open(to, true, model))
        return;
    file.Stream() << in.Stream().rdbuf();
    file.Commit();
}

// The files a model's saves and runs write beside it through temporaries: the model, its auto-save
// copy, results, log and batch texts.
std::vector<std::string> ModelCompanionFiles(const std::string& base, const std::string& model)
{
    std::vector<std::string> files = {model, model + ".txt", model + ".con.txt", base + ".trv.trv", base + ".log"};
    for (const char* extension : {".rst", ".dyn", ".rcd", ".rsd"})
        files.push_back(base + extension);
    return files;
}

}  // namespace

CString UnnamedModelFolder()
{
    // The program's own folder is often not writable; the user's data folder is.
    std::error_code ec;
    fs::path folder;
    if (const char* own = std::getenv("TRELVO_DATA_DIR"); own && *own)
        folder = own;
    else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        folder = fs::path(xdg) / "Trelvo";
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = fs::path(home) / ".local" / "share" / "Trelvo";
    else
        folder = fs::temp_directory_path(ec) / "Trelvo";
    fs::create_directories(folder, ec);
    return CString(folder.string() + "/");
}

CString ModelBasePathOf(const CString& path)
{
    const std::string& p = path.str();
    std::size_t name = p.find_last_of("/\\");
    name = (name == std::string::npos) ? 0 : name + 1;
    std::size_t dot = p.rfind('.');
    if (dot == std::string::npos || dot <= name)
        return path;
    return CString(p.substr(0, dot));
}

int CMainDoc::LoadModelForBatch(const char* path)
{
    ModelBasePath = ModelBasePathOf(path).str();
    RememberLoadedModelFile(*this, path);
    // A save or run that was killed left its temporary files beside the model; opening it is
    // the moment to clear them (a live process's stay).
    pqRemoveStaleTempFiles(ModelCompanionFiles(ModelBasePath, path));
    pqInputFile in(path);
    if (!in.IsOpen()) {
        ErrorOpening(CString(std::string(path) + ": " + in.Error()));
        return 0;
    }
    try {
        ReadModelFile(in.Stream());
    } catch (const pqException& e) {
        AfxMessageBox(e.GetText().c_str());
        return 0;
    } catch (const std::bad_alloc&) {
        AfxMessageBox((std::string(path) + ": Not enough memory to read the model.").c_str());
        return 0;
    }
    return 1;
}

BOOL CMainDoc::OnOpenDocument(const char* path)
{
    if (!LoadModelForBatch(path))
        return FALSE;
    CheckPoint();
    if (!LeftOutResults.empty())
        AfxMessageBox(("The results saved with " + std::string(path) +
                       " were not read, since they are not this model's:\n" + LeftOutResults +
                       "\nRun the analysis again for its results.")
                          .c_str());
    // An untouched new model in the active window gives way to the opened one.
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd())) {
        auto* active = dynamic_cast<CMainDoc*>(frame->GetActiveDocument());
        if (active != nullptr && active != this && !active->IsModified() && active->IsEmptyDocument() &&
            active->GetPathName().IsEmpty())
            active->OnCloseDocument();
    }
    return TRUE;
}

BOOL CMainDoc::OnSaveDocument(const char* path)
{
    // A save that fails leaves the model named as it was: its logs, reports and results go on
    // beside the file it still is.
    const std::string oldBase = ModelBasePath;
    if (SaveTo(path))
        return TRUE;
    ModelBasePath = oldBase;
    return FALSE;
}

BOOL CMainDoc::SaveTo(const char* path)
{
    const CString oldBase = ModelBasePath;
    ModelBasePath = ModelBasePathOf(path).str();
    for (CView* view : GetViews())
        if (auto* modelView = dynamic_cast<IModelView*>(view)) {
            ViewSetting = modelView->GetViewSetting();
            break;
        }

    pqSafeFile file;
    if (!file.Open(path, false)) {
        ErrorOpening(CString(std::string(path) + "\n" + file.Error()));
        return FALSE;
    }
    try {
        WriteModelFile(file.Stream());
    } catch (const pqException& e) {
        AfxMessageBox((std::string(path) + ": " + e.GetText()).c_str());
        return FALSE;
    }
    if (!file.Complete()) {
        AfxMessageBox(("The model " + std::string(path) + " was not saved: " + file.Error()).c_str());
        return FALSE;
    }
    // The result files of the model as it was are emptied before the new model takes its name,
    // so that a save cut short at any moment leaves a model with its own results or with none.
    std::string outdated;
    if (!EmptyResultFiles(ModelBasePath, path, outdated)) {
        file.Discard();
        AfxMessageBox(("The model " + std::string(path) + " was not saved: " + outdated).c_str());
        return FALSE;
    }
    pqSyncFolderOf(path);
    if (!file.Commit()) {
        AfxMessageBox(("The model " + std::string(path) + " was not saved: " + file.Error()).c_str());
        return FALSE;
    }
    pqSyncFolderOf(path);

    bool resultsOk = true;
    const std::string base = ModelBasePath;
    if (DataOptions.SaveResults != 0) {
        using Writer = bool (*)(const CpqStruct&, const std::string&, std::string*, const std::string&);
        // Each family goes with the stamp of the input it was computed from (ResultStamps), which
        // the next opening compares with the model as read.
        const std::pair<const char*, Writer> families[] = {{".rst", WriteStaticResults},
                                                           {".dyn", WriteFrequencyResults},
                                                           {".rcd", WriteConcreteResults},
                                                           {".rsd", WriteSteelResults}};
        std::string errors;
        for (const auto& [extension, write] : families) {
            std::string error;
            if (!write(*this, base + extension, &error, path)) {
                resultsOk = false;
                errors += "\n" + error;
            }
        }
        if (!resultsOk)
            AfxMessageBox(
                ("The model " + std::string(path) + " was saved, but its results were not:" + errors).c_str());
    } else {
        for (const char* extension : {".rst", ".dyn", ".rcd", ".rsd"})
            if (!pqIsSameFile(base + extension, path))
                pqRemoveFileIfPresent(base + extension);
    }

    if (oldBase.CompareNoCase(ModelBasePath.c_str()) != 0 && !oldBase.IsEmpty()) {
        for (const char* suffix : {".htm", ".uni", ".log", "_d.rtf"})
            CopyCompanion(oldBase.str() + suffix, base + suffix, path);
        for (const auto& image : ViewImageList)
            CopyCompanion(oldBase.str() + image.first.str(), base + image.first.str(), path);
    }
    return resultsOk ? TRUE : FALSE;
}

const CommandMap& CMainDoc::GetCommandMap() const
{
    static const CommandMap map(CDocument::GetCommandMap(), [] {
        std::vector<CommandMap::Entry> entries{
            HandleCommand(ID_FILE_SAVE, &CMainDoc::OnFileSave),
            HandleCommand(ID_FILE_SAVE_AS, &CMainDoc::OnFileSaveAs),
        };
        for (UINT id : ModelCommandIds())
            entries.push_back(HandleUpdate(id, &CMainDoc::OnUpdateModelCommand));
        return entries;
    }());
    return map;
}

void CMainDoc::OnFileSave()
{
    const CString pathName = GetPathName();
    const CString title = GetTitle();
    if (pathName.IsEmpty()) {
        if (DataFolder().IsEmpty())
            SetDataFolder(AfxGetApp() ? AfxGetApp()->GetProfileString("Folders", "Data Folder", "") : CString());
        ChangeDirectory(DataFolder());
        if (!title.IsEmpty() && title.Right(1) == "*") {
            CString plain = title.Left(title.GetLength() - 1);
            plain.Trim();
            SetTitle(plain.c_str());
        }
    }
    if (DoFileSave()) {
        if (pathName.IsEmpty())
            SetDataFolder(FolderOf(GetPathName()));
        SetModifiedFlag(FALSE);
    } else {
        SetTitle(title.c_str());
    }
}

void CMainDoc::OnFileSaveAs()
{
    if (!DoSave(nullptr, TRUE))
        return;
    SetDataFolder(FolderOf(GetPathName()));
    ChangeDirectory(DataFolder());
    SetModifiedFlag(FALSE);
}
