#pragma once
// The model document: the model itself (CpqStruct) with what the program keeps around it:
// base path, display settings for the views, colours, the command-line state, the solver
// window thread's handles, undo snapshots and the change notifications that every editing
// command ends with.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/CommandState.h"
#include "document/ViewSetting.h"
#include "framework/core/Document.h"
#include "framework/core/Threads.h"
#include "framework/core/WinTypes.h"
#include "libs/zelFEM/CpqReport.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelShared/CUndo.h"
#include "libs/zelTrelvoDlgs/CColorDataDlg.h"
#include "libs/zelTrelvoDlgs/ToolDialogs.h"

class CWnd;
class CMainDoc;
struct ProgressWindowState;

// What the document needs of the application, which sits above it. The application sets
// these at start-up; without them a document uses the fallbacks noted.
// The model's path without its extension, from which every companion file is named: the path
// up to the last "." of its file name, or the whole path when the file name has no "." or
// begins with its only one.
CString ModelBasePathOf(const CString& path);
// Where a never-saved model keeps its companion files ("_Unnamed1.log" ...): the user's data
// folder ($TRELVO_DATA_DIR, else $XDG_DATA_HOME/Trelvo, else ~/.local/share/Trelvo), with a
// trailing separator.
CString UnnamedModelFolder();

struct MainDocServices {
    // The product-version text of the running program (fallback: "Trelvo").
    std::function<CString()> GetVersionString;
    // Raises the program's count of new documents and returns it (fallback: a count of the
    // document module's own, also one per program run).
    std::function<int()> NextUnnamedDocumentNumber;
    // A closing document lets the command bar choose the document it shows again.
    std::function<void(CMainDoc&)> DocumentClosing;
    // The program's data folder, where a never-saved model is first proposed (fallback: a
    // folder of the document module's own, empty at start).
    std::function<CString()> GetDataFolder;
    std::function<void(const CString&)> SetDataFolder;
    // Closes the report windows showing this HTML file (the path compared without case).
    std::function<void(const CString&)> CloseReportWindows;
};
MainDocServices& GetMainDocServices();

// The drawing grid: origin, rotation about a coded axis, and the three span lists.
struct DrawingGridSettings {
    double Origin[3] = {0, 0, 0};
    int Axis = 2;                        // axis code of rotate(): 0 x, 1 y, 2 z
    double Angle = 0.0;                  // degrees
    CString SpanX;                       // span lists, e.g. "20@5"
    CString SpanY;
    CString SpanZ;
};

// More grid points than this are not built: a typing slip such as "100000@1" on every axis
// would otherwise exhaust memory.
constexpr std::size_t MaxDrawingGridPoints = 1000000;

class CMainDoc : public CDocument, public CpqStruct, public CpqReport, public CUndo {
public:
    CMainDoc();
    ~CMainDoc() override;

    static std::unique_ptr<CDocument> CreateObject() { return std::make_unique<CMainDoc>(); }

    // --- framework -------------------------------------------------------------------------
    BOOL OnNewDocument() override;
    // Shows the flag in the title: the file name (or the base path of an unsaved model)
    // without its folder, followed by " *" while modified.
    void SetModifiedFlag(BOOL modified = TRUE) override;
    // Empties the model into the model a user starts from (also the undo library's reset).
    void DeleteContents() override;
    // Closes the window of the model's text report (ModelBasePath + ".htm") first.
    void OnCloseDocument() override;
    // ModelBasePath; a model that was never opened, saved or made new is given the name a new
    // model takes in the data folder first, so its companion files never land in the current
    // folder.
    const std::string& CompanionBasePath();

    // --- model hooks -----------------------------------------------------------------------
    void OnLoadCasesChanged() override;
    void OnLoadCombinationsChanged() override;

    // --- change notifications: modified mark, undo checkpoint, the results that no longer
    //     stand cleared (the hint widened to -1 when any were), views updated. The three are
    //     one: which results stand is decided from their stamps, not by the kind of change
    //     the caller names. -------------------------------------------------------------
    void NotifyModelChanged(int hint);
    void NotifyFrequencyInputChanged(int hint);
    void NotifyConcreteInputChanged(int hint);
    // The one rule of which results stand (CpqStruct::ClearStaleResults), run after every
    // change notification, every command (the main frame) and every run: the families cleared
    // rebuild every display list. Returns the families cleared.
    unsigned SettleResults();

    // Turns every selected Shell4 but the source whose local z is more than 90 degrees from
    // the source's (node order reversed), deselecting them when asked; one notification when any
    // turned. A selected shell without its nodes or without a plane throws pqException naming
    // it, before anything changed (CMainDocShellAxes.cpp).
    void MatchShellLocalZAxes(const pqShell4& source, bool deselect);

    // The model file (CMainDocFile.cpp). Writing throws pqException when the stream fails;
    // reading takes the file over only when all of it was read, and otherwise throws
    // pqException naming the line and leaves the document as it was.
    bool WriteModelFile(std::ostream& out);
    bool ReadModelFile(std::istream& in);
    // The result files the last read left out as another state's of the model or as nobody's
    // known, a line each (LeftOutResultsText); empty when it read all there were.
    std::string LeftOutResults;

    // Opening and saving (CMainDocOpenSave.cpp). Saving writes the model file and each result
    // file through a temporary file, so a failed save leaves the files as they were, and tells
    // the user what failed.
    BOOL OnOpenDocument(const char* path) override;
    // A save that fails leaves ModelBasePath as it was.
    BOOL OnSaveDocument(const char* path) override;
    // The batch load: reads the model into this windowless document; 1 read, 0 failed (the
    // reason shown in a message box).
    int LoadModelForBatch(const char* path);
    const CommandMap& GetCommandMap() const override;
    // The command echo first, then the document's own table, the handlers that commands/ adds
    // (ModelCommands.h) and the framework's routing.
    BOOL OnCmdMsg(UINT id, int code, void* extra, CmdHandlerInfo* info) override;
    // Update-UI of the editing commands (ModelCommandKeywords): disabled while the model is
    // locked; otherwise routing goes on, so a command is enabled when some handler takes it.
    void OnUpdateModelCommand(CCmdUI* ui);
    void OnFileSave();
    void OnFileSaveAs();
    // Steel Design > Design Result (exchange/DesignResultCommand.cpp, which registers it). The
    // steel section table is the model's SteelSectionTablePath, else aisc16.tbl beside the program.
    void OnDesignResult();

    // The node at a typed point: the last node (largest id) of those nearest to it within
    // ModelTolerance, else a new node appended with the next id, x, y, z and the other fields
    // of `node`. `node` receives the node to use and `created` whether it was appended. False
    // only when the node found is the one picked last by the running drawing command. Sends no
    // notification.
    bool SnapOrCreateNode(pqNd& node, bool& created, double x, double y, double z);

    void BuildDrawingGrid();
    // After the length unit changed from `before`: a drawing grid that is still a new model's
    // grid in that unit becomes a new model's grid in the model's unit now, and is built again;
    // true when it did.
    bool DefaultGridFollowsLengthUnit(int before);
    // Colour of one load case as red, green, blue, alpha in 0..1; an index past the case
    // colours leaves rgba untouched.
    void GetLoadCaseColor(double* rgba, int index);
    // ModelExtents := the box of the model rotated by the view's angles (degrees).
    void GetRotatedModelExtents(double a1, double a2, double a3);

    // --- the document's own members --------------------------------------------------------
    int BatchMode = 0;
    CWnd* SolverWindow = nullptr;
    DWORD SolverThreadId = 0;
    CThreadHandle SolverThreadHandle;
    CEvent SolverReadyEvent;             // not valid until a solver window thread starts
    // The progress window thread of solver 2 (its id and handle): the run drivers end it
    // after every run.
    std::shared_ptr<ProgressWindowState> ProgressWindow;
    ::ViewSetting ViewSetting;
    double ModelExtents[6] = {0, 0, 0, 0, 0, 0};

    CComputeKDlg ComputeKDlg;
    CComputeRectAsDlg ComputeRectAsDlg;
    CComputeTeeAsDlg ComputeTeeAsDlg;
    CAreaLoadDlg AreaLoadDlg;
    CSteelBeamColumnCheckDlg SteelBeamColumnCheckDlg;
    CSteelBeamColumnDesignDlg SteelBeamColumnDesignDlg;
    CRotateDlg RotateDlg;

    int PrintBackground = 0;
    int UseMaterialColorCue = 0;
    COLORREF ColorTable[ColorItemCount] = {};
    std::vector<COLORREF> CaseColorList;
    std::vector<pqComment> CommentList;
    std::vector<std::pair<CString, CString>> ViewImageList;   // name suffix, caption
    // The concrete member report's choices, kept for the session: no model file section
    // holds them.
    struct RcReportChoices {
        bool BeamFlexure = true;
        bool Columns = true;
        bool BeamShear = true;
        bool SelectedOnly = false;
    } RcReportOptions;
    ::CommandState CommandState;
    CString ProductVersionText;
    double UnityCheckRange[2] = {0.0, 1.0};
    CString MeshSelectionName;

    ::DrawingGridSettings DrawingGridSettings;
    std::vector<pqNd> DrawingGridNodes;

    // A frozen copy of the model's input now. Lists unchanged since the latest snapshot (the
    // undo's or the editing frame's) are shared with it, not copied.
    std::shared_ptr<const CpqInputSnapshot> TakeInputSnapshot();
    // The snapshot that the model's input was last stored to or loaded from (it may have
    // changed since); null before the first.
    std::shared_ptr<const CpqInputSnapshot> LatestInputSnapshot() const { return m_latestSnapshot; }
    // Puts a snapshot's input back, keeping the results (their stamps tell whether they stand).
    void RestoreInputSnapshot(const std::shared_ptr<const CpqInputSnapshot>& snapshot);

protected:
    int LoadSnapshot(const std::shared_ptr<const CpqInputSnapshot>& snapshot) override;
    std::shared_ptr<const CpqInputSnapshot> StoreSnapshot() override;

private:
    // The steps that every change notification shares; `hadResults` and `clear` are the
    // member's own.
    void NotifyChanged(int hint);
    void ReadUnitsFromRegistry();
    BOOL SaveTo(const char* path);

    // The snapshot that the model's input was last stored to or loaded from: the base that
    // the next snapshot shares unchanged lists with.
    std::shared_ptr<const CpqInputSnapshot> m_latestSnapshot;
};
