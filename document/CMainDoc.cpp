/*
 * Keeps the document's state around the model: units, graphic scales, names, input snapshots, load
 * case colours and extents. The constructor reads the stored units before it converts the model to
 * them; the destructor stops a solver thread that is still registered, except in batch mode. Edits
 * are reported through NotifyChanged, which marks the document, takes a checkpoint, clears stale
 * results and then updates the views. Snapshots pass through m_latestSnapshot, so that the next
 * one is stored with the previous one at hand. Hooks shared by the whole program sit in one
 * MainDocServices record, and those used here may be unset.
 */
#include "document/CMainDoc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "document/ModelFilePath.h"
#include "document/ModelRegistry.h"
#include "document/ModelView.h"
#include "document/SharedTables.h"
#include "framework/core/View.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqInputSnapshot.h"
#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTools/pqRecordText.h"

namespace {

// The factor the program has always used to turn degrees into radians.
constexpr double DegreesToRadians = 0.017453293;

// Unit ids when "Units" holds some values but not this one.
const int DefaultUnitIdBySlot[UNIT_SLOT_COUNT] = {0, 0, 15, 37, 21, 53, 69, 0, 101, 103, 69, 85, 5, 69, 37, 105, 69, 85};

// A stored unit id is used only when it names a unit of the slot's own block, so that a
// damaged settings file cannot send the unit tables past their ends.
bool UnitFitsSlot(int id, int slot)
{
    const UnitBlockRow& block = UnitBlockTable[QuantityNameTable[slot].Block];
    // This slot takes two runs of ids: a block with First 10 and Count 4 would allow 10 to 17,
    // where another slot would stop at 13.
    if (slot == UNIT_NODAL_ROTATIONAL_SPRING)  // per radian or per degree
        return id >= block.First && id < block.First + 2 * block.Count;
    return id >= block.First && id < block.First + block.Count;
}

// The base a new model takes in the data folder, numbered by the program's count.
std::string NextUnnamedBasePath()
{
    static int ownCount = 0;
    const MainDocServices& services = GetMainDocServices();
    // The own count moves on only when no hook is set, and its first number is 1.
    const int number = services.NextUnnamedDocumentNumber ? services.NextUnnamedDocumentNumber() : ++ownCount;
    CString base;
    base.Format("%s_Unnamed%d", UnnamedModelFolder().c_str(), number);
    return base.str();
}

}  // namespace

MainDocServices& GetMainDocServices()
{
    // Built on the first call, so it can be used during start-up too. All callers get the same
    // record and may fill in its hooks.
    static MainDocServices services;
    return services;
}

CMainDoc::CMainDoc() : CUndo(DataOptions.UndoLevels, 0x8000)
{
    SolverReadyEvent.Close();

    ReadUnitsFromRegistry();
    // A new model stands the way the user prefers models to stand.
    VerticalAxis = ReadProfileInt("Preferences", "bUseZAsVertical", 0) != 0 ? 1 : 0;
    // The model's settings were made in the English units of a default unit record; from
    // here on every value is kept in the document's units.
    ConvertUnits(pqUnit(), Units);

    for (int i = 0; i < GraphicScaleCount; ++i) {
        const CString text = ReadProfileString("Scales", std::to_string(i).c_str(), "");
        const double value = pqLeadingDouble(text.str());
        // A zero or non-finite value leaves the scale that the view setting already has.
        if (value != 0.0 && std::isfinite(value))
            ViewSetting.GraphicScales[i] = value;
    }

    const MainDocServices& services = GetMainDocServices();
    ProductVersionText = services.GetVersionString ? services.GetVersionString() : CString("Trelvo");
}

void CMainDoc::ReadUnitsFromRegistry()
{
    // Unit0 stands for the whole section: when it is absent, the other slots are not read and
    // English units apply.
    if (ReadProfileInt("Units", "Unit0", -100) == -100) {
        Units.SetEnglish();
        return;
    }
    for (int i = 0; i < UnitSlotCount; ++i) {
        CString name;
        name.Format("Unit%d", i);
        const int id = ReadProfileInt("Units", name.c_str(), DefaultUnitIdBySlot[i]);
        Units.UnitIds[i] = UnitFitsSlot(id, i) ? id : DefaultUnitIdBySlot[i];
        name.Format("Prec%d", i);
        const int precision = ReadProfileInt("Units", name.c_str(), DefaultUnitPrecision);
        // The precision is kept only inside the range of number formats; a value outside it falls
        // back to the default.
        Units.UnitPrecisions[i] =
            precision >= 0 && precision < NUMBER_FORMAT_COUNT ? precision : DefaultUnitPrecision;
    }
}

CMainDoc::~CMainDoc()
{
    ForgetLoadedModelFile(*this);
    if (!BatchMode) {
        const MainDocServices& services = GetMainDocServices();
        if (services.DocumentClosing)
            services.DocumentClosing(*this);
        if (SolverThreadId != 0) {
            PostThreadMessage(SolverThreadId, WM_QUIT, 0, 0);
            // The wait holds the destructor until the thread has ended, so the document's members
            // are not destroyed while it still runs.
            SolverThreadHandle.Wait();
            ClearCounterString();
        }
    }
}

BOOL CMainDoc::OnNewDocument()
{
    ModelBasePath = NextUnnamedBasePath();
    if (!CDocument::OnNewDocument())
        return FALSE;
    CheckPoint();
    return TRUE;
}

const std::string& CMainDoc::CompanionBasePath()
{
    // Made on first need and then kept, so that later calls give the same base and use up no
    // further number.
    if (ModelBasePath.empty())
        ModelBasePath = NextUnnamedBasePath();
    return ModelBasePath;
}

void CMainDoc::SetModifiedFlag(BOOL modified)
{
    std::string title = GetPathName().IsEmpty() ? ModelBasePath : GetPathName().str();
    const std::size_t cut = title.find_last_of("/\\");
    // Cuts the folder off: "/data/frame" gives "frame", or "frame *" when modified. A name whose
    // only separator is its first character stays whole.
    if (cut != std::string::npos && cut != 0)
        title = title.substr(cut + 1);
    if (modified)
        title += " *";
    SetTitle(title.c_str());
    UpdateFrameCounts();
    CDocument::SetModifiedFlag(modified);
}

void CMainDoc::NotifyChanged(int hint)
{
    ChangeResetFlag = 0;
    SetModifiedFlag(TRUE);
    CheckPoint();
    // Once results have gone, the caller's hint may be too narrow for what the views show, so -1
    // replaces it.
    if (ClearStaleResults() != 0)
        hint = -1;
    UpdateAllViews(nullptr, static_cast<LPARAM>(hint));
}

// Clears stale results without marking the document modified or taking a checkpoint. Zero means
// that nothing was cleared, and the views are then left alone.
unsigned CMainDoc::SettleResults()
{
    const unsigned cleared = ClearStaleResults();
    if (cleared != 0)
        UpdateAllViews(nullptr, -1);
    return cleared;
}

// The kind of change makes no difference in these three methods; ClearStaleResults settles which
// results go.
void CMainDoc::NotifyModelChanged(int hint)
{
    NotifyChanged(hint);
}

void CMainDoc::NotifyFrequencyInputChanged(int hint)
{
    NotifyChanged(hint);
}

void CMainDoc::NotifyConcreteInputChanged(int hint)
{
    NotifyChanged(hint);
}

int CMainDoc::LoadSnapshot(const std::shared_ptr<const CpqInputSnapshot>& snapshot)
{
    // Results stay where the snapshot gives back the input they were computed from (an undo
    // of a change no run reads, or right after a run); on any other input they go.
    RestoreInputSnapshot(snapshot);
    ClearStaleResults();
    return 1;
}

std::shared_ptr<const CpqInputSnapshot> CMainDoc::StoreSnapshot()
{
    return TakeInputSnapshot();
}

std::shared_ptr<const CpqInputSnapshot> CMainDoc::TakeInputSnapshot()
{
    auto snapshot = std::make_shared<CpqInputSnapshot>();
    // The previous snapshot must be read before it is replaced. If storing throws, that one stays
    // the latest.
    StoreInput(*snapshot, m_latestSnapshot.get());
    m_latestSnapshot = snapshot;
    return snapshot;
}

void CMainDoc::RestoreInputSnapshot(const std::shared_ptr<const CpqInputSnapshot>& snapshot)
{
    LoadInputKeepingResults(*snapshot);
    // The restored snapshot now describes the model's input, so the next one has to be stored
    // against it.
    m_latestSnapshot = snapshot;
}

void CMainDoc::OnLoadCasesChanged()
{
    CpqStruct::OnLoadCasesChanged();

    const std::size_t cases = LoadCases.size();
    if (cases > CaseColorList.size()) {
        const std::vector<COLORREF> old = CaseColorList;
        CaseColorList.resize(cases);
        // The defaults fill the whole list, so the old colours are copied back over them. Going
        // from 3 cases to 5, the first three keep theirs and only the last two take defaults.
        CColorDataDlg::GetCaseDefaults(CaseColorList);
        std::copy(old.begin(), old.end(), CaseColorList.begin());
    } else {
        CaseColorList.resize(cases);
    }

    for (CView* view : GetViews()) {
        auto* modelView = dynamic_cast<IModelView*>(view);
        if (!modelView)
            continue;
        std::vector<int>& shown = modelView->GetViewSetting().LoadCaseShown;
        const std::size_t old = shown.size();
        shown.resize(cases);
        // Only added cases are set, so earlier choices stay. A search from position 0 that must
        // match there is a prefix test: cases whose label starts this way begin hidden.
        for (std::size_t i = old; i < cases; ++i)
            shown[i] = LoadCases[i].Label.rfind("INERTIA_LOADCASE_", 0) == 0 ? 0 : 1;
    }
}

void CMainDoc::OnLoadCombinationsChanged()
{
    CpqStruct::OnLoadCombinationsChanged();
}

void CMainDoc::GetLoadCaseColor(double* rgba, int index)
{
    if (CaseColorList.size() != LoadCases.size()) {
        CaseColorList.resize(LoadCases.size());
        CColorDataDlg::GetCaseDefaults(CaseColorList);
    }
    // An index out of range leaves rgba untouched, so the caller has to fill it beforehand.
    if (index < 0 || static_cast<std::size_t>(index) >= CaseColorList.size())
        return;
    COLORREF c = CaseColorList[index];
    // A case colour equal to the first table colour is inverted to tell them apart. This also
    // flips the top byte, which the masks below ignore. Red is in the low byte, so 0x0000FF gives
    // 1, 0, 0.
    if (c == ColorTable[0])
        c = ~c;
    rgba[0] = (c & 255) / 255.0;
    rgba[1] = ((c >> 8) & 255) / 255.0;
    rgba[2] = ((c >> 16) & 255) / 255.0;
    rgba[3] = 1.0;
}

void CMainDoc::GetRotatedModelExtents(double a1, double a2, double a3)
{
    std::fill(std::begin(ModelExtents), std::end(ModelExtents), 0.0);
    a1 *= DegreesToRadians;
    a2 *= DegreesToRadians;
    a3 *= DegreesToRadians;

    bool started = false;
    auto widen = [&](double x, double y, double z) {
        double p[3] = {x, y, z};
        // The order is Z, Y, X, and another order would give another box, because turns about
        // different axes do not commute.
        rotate(p, 1, a3, 2);
        rotate(p, 1, a2, 1);
        rotate(p, 1, a1, 0);
        for (int i = 0; i < 3; ++i) {
            // The first point sets both ends. Without this the initial zeros would pull the origin
            // into the box, and a lone point at 5 would span 0 to 5.
            if (!started || p[i] < ModelExtents[i])
                ModelExtents[i] = p[i];
            if (!started || p[i] > ModelExtents[i + 3])
                ModelExtents[i + 3] = p[i];
        }
        started = true;
    };

    for (const pqNd& n : Nodes)
        widen(n.x, n.y, n.z);
    for (const auto& [name, p] : MeshModel.PointMap)
        widen(p.x, p.y, p.z);

    const bool singlePoint = ModelExtents[0] == ModelExtents[3] && ModelExtents[1] == ModelExtents[4]
                             && ModelExtents[2] == ModelExtents[5];
    if (!started || singlePoint) {
        // Starting again makes the grid replace the empty or single-point box instead of widening
        // it. Without grid nodes the earlier extents stay.
        started = false;
        double saved[6];
        std::copy(std::begin(ModelExtents), std::end(ModelExtents), saved);
        for (const pqNd& g : DrawingGridNodes)
            widen(g.x, g.y, g.z);
        if (!started)
            std::copy(std::begin(saved), std::end(saved), ModelExtents);
    }
}
