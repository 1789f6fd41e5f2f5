// The Loads menu on the selection, View > Load Diagram, Edit > Delete and Delete All Selected.
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqException.h"
#include "view/AssignToolLoads.h"
#include "view/DeleteSelection.h"
#include "view/MainView.h"

namespace {

// Dialog on the stack with the units and load cases, DoModal; on OK and a valid load case the
// case becomes current, `append` adds the records and gives the number of entities loaded (-1:
// the command ends there), one notification. With nothing loaded `nothing` is said.
template <class Dialog, class Append>
void RunLoadCommand(CMainView& view, Append append, ModelChange change, int hint, const char* nothing)
{
    CMainDoc* doc = view.GetDocument();
    if (!doc)
        return;
    Dialog dialog;
    // The dialog works on pointers into the document instead of copies, so the document's units
    // and load cases must outlive it. Being modal and on the stack, it is gone when this function
    // returns.
    dialog.UnitIds = doc->Units.UnitIds;
    dialog.LoadCases = &doc->LoadCases;
    dialog.LoadCase = doc->CurrentLoadCase;
    // The load case has to pass this check before it is used as an index into CaseLoads below.
    if (dialog.DoModal() != IDOK || !CheckLoadCase(*doc, dialog.LoadCase))
        return;
    // Set before the loads are added, so the chosen case stays current even if nothing was
    // selected or the append step gave up.
    doc->CurrentLoadCase = dialog.LoadCase;
    const int loaded = append(*doc, doc->CaseLoads[dialog.LoadCase], dialog);
    if (loaded < 0)
        return;
    if (loaded == 0) {
        // The model and its results stay; the views show the chosen load case.
        SayNothingSelected(*doc, nothing);
        // A plain view update instead of NotifyChange, because no load was added and the results
        // still match the model.
        doc->UpdateAllViews(nullptr, hint);
        return;
    }
    NotifyChange(*doc, change, hint);
}

}  // namespace

void CMainView::OnNodalLoads()
{
    // The lambda runs once for each selected node with its id and the target list. The count that
    // comes back tells RunLoadCommand whether anything was selected.
    RunLoadCommand<CNodalLoadDlg>(
        *this,
        [](CMainDoc& doc, pqCaseLoad& loads, const CNodalLoadDlg& d) {
            return AppendLoadsToSelected(doc.Nodes, loads.NodalLoads, [&](int32_t id, auto& list) {
                list.push_back(pqNdLoad {id, 0, d.Direction, d.Value});
            });
        },
        ModelChange::Model, 0x21, "No nodes are selected: no nodal loads were added.");
}

// Masses belong to the document and not to a load case, so this command does not use
// RunLoadCommand. It repeats the same steps without choosing a case.
void CMainView::OnAdditionalMasses()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    CNodalMassDlg dialog;
    dialog.UnitIds = doc->Units.UnitIds;
    dialog.Masses = &doc->Masses;
    if (dialog.DoModal() != IDOK)
        return;
    const int loaded = AppendLoadsToSelected(doc->Nodes, doc->Masses, [&](int32_t id, auto& list) {
        AppendMasses(list, id, dialog.Directions, dialog.TranslationalMass, dialog.RotationalMass);
    });
    if (loaded == 0) {
        SayNothingSelected(*doc, "No nodes are selected: no masses were added.");
        return;
    }
    // Reports a change of the frequency input rather than a model change with ModelChange::Model,
    // as the load commands do.
    doc->NotifyFrequencyInputChanged(0x21);
}

void CMainView::OnPointLoads()
{
    RunLoadCommand<CPtLoadDlg>(
        *this,
        [](CMainDoc& doc, pqCaseLoad& loads, const CPtLoadDlg& d) {
            return AppendLoadsToSelected(doc.Beams, loads.PointLoads, [&](int32_t id, auto& list) {
                // One record for each distance on each selected member: 3 members and 2 distances
                // add 6 point loads, all with the same value and direction.
                for (const PointLoadDistance& at : d.Distances)
                    list.push_back(pqPtLoad {id, 0, d.CoordSystem, d.DistanceType, d.Direction, at.Distance, d.Value});
            });
        },
        ModelChange::Model, 0x42, "No members are selected: no point loads were added.");
}

void CMainView::OnLineLoads()
{
    RunLoadCommand<CLnLoadDlg>(
        *this,
        [](CMainDoc& doc, pqCaseLoad& loads, const CLnLoadDlg& d) {
            return AppendLoadsToSelected(doc.Beams, loads.LineLoads, [&](int32_t id, auto& list) {
                // One record describes the whole load: Distance1 goes with Value1 and Distance2
                // with Value2, so the order inside the two pairs must agree.
                list.push_back(pqLnLoad {id,
                                         0,
                                         d.CoordSystem,
                                         d.DistanceType,
                                         d.Direction,
                                         {d.Distance1, d.Distance2},
                                         {d.Value1, d.Value2}});
            });
        },
        ModelChange::Model, 0x82, "No members are selected: no line loads were added.");
}

void CMainView::OnThermalLoads()
{
    RunLoadCommand<CThermalLoadDlg>(
        *this,
        [](CMainDoc& doc, pqCaseLoad& loads, const CThermalLoadDlg& d) {
            // The list parameter is generic so that this one lambda can fill the separate lists
            // for members, shells and bricks.
            auto thermal = [&](int32_t id, auto& list) { list.push_back(pqThermalLoad {id, 0, d.Temperature}); };
            int loaded = 0;
            if (d.ToMembers)
                loaded += AppendLoadsToSelected(doc.Beams, loads.MemberThermalLoads, thermal);
            if (d.ToShell4s)
                loaded += AppendLoadsToSelected(doc.Shell4s, loads.Shell4ThermalLoads, thermal);
            if (d.ToBricks)
                loaded += AppendLoadsToSelected(doc.Bricks, loads.BrickThermalLoads, thermal);
            // The sum over the ticked kinds: 4 selected members and no selected shells give 4, and
            // the command counts as done. The message about nothing selected appears only if every
            // ticked kind came up empty, or none was ticked.
            return loaded;
        },
        ModelChange::Model, 0x41A, "No elements of the chosen kinds are selected: no thermal loads were added.");
}

void CMainView::OnSurfaceLoads()
{
    RunLoadCommand<CSurfaceLoadDlg>(
        *this,
        [](CMainDoc& doc, pqCaseLoad& loads, const CSurfaceLoadDlg& d) {
            return AppendLoadsToSelected(doc.Shell4s, loads.Shell4Loads, [&](int32_t id, auto& list) {
                list.push_back(pqShellLoad {id, 0, d.CoordSystem, d.Direction, d.Value});
            });
        },
        ModelChange::Model, 0x108, "No Shell4s are selected: no surface loads were added.");
}

// Stores fluid pressure as ordinary shell loads in the same list as OnSurfaceLoads, so once added
// they are no longer told apart from surface loads.
void CMainView::OnFluidLoads()
{
    RunLoadCommand<CFluidLoadDlg>(
        *this,
        [](CMainDoc& doc, pqCaseLoad& loads, const CFluidLoadDlg& d) {
            // Every pressure first: a shell with a missing node stops the command before any change.
            std::vector<double> pressures;
            try {
                pressures = FluidPressures(doc, d);
            } catch (const pqException& e) {
                AfxMessageBox(e.GetText().c_str(), MB_OK);
                // Ends the command without the message about an empty selection, since the user
                // has just seen the real reason.
                return -1;
            }
            std::size_t next = 0;
            return AppendLoadsToSelected(doc.Shell4s, loads.Shell4Loads, [&](int32_t id, auto& list) {
                // Pressures are taken purely by position. FluidPressures must therefore return
                // exactly one value for each selected shell, in the order in which
                // AppendLoadsToSelected visits them; a different order would put pressures on the
                // wrong shells.
                list.push_back(pqShellLoad {id, 0, COORD_LOCAL, DIR_Z, pressures[next++]});
            });
        },
        ModelChange::Model, 0x108, "No Shell4s are selected: no fluid loads were added.");
}

// Shared by Apply and OK, so both take over the same fields. A new option has to be added here and
// also in OnLoadDiagram, which fills the dialog from the settings.
void CMainView::StoreLoadDiagram(const CLoadDiagramDlg& d)
{
    // Flags are matched to load cases by position, and the dialog's list was filled in the
    // document's order.
    Settings.LoadCaseShown.resize(d.Cases.size());
    for (std::size_t i = 0; i < d.Cases.size(); ++i)
        Settings.LoadCaseShown[i] = d.Cases[i].Shown;
    Settings.ShowLoadUnits = d.ShowLoadUnits;
    Settings.ShowLoadValues = d.ShowLoadValues;
    Settings.LineLoadStyle = d.LineLoadStyle;
    Settings.LoadTransparency = d.LoadTransparency;
    Settings.AreaLoadTransparency = d.AreaLoadTransparency;
    Settings.LoadSizeSlider = d.LoadSizeSlider;
    // The dialog shows a percentage and the settings keep a ratio: 200 becomes 2, and
    // OnLoadDiagram multiplies by 100 on the way back.
    Settings.AreaLoadRatio = d.LoadScalePercent / 100;
    for (int k = 0; k < LoadKindCount; ++k)
        Settings.LoadKindShown[k] = d.KindShown[k];
}

// Shows the dialog's current values in this view only, while the dialog stays open. The document
// is not marked as modified, because Cancel can still take the values back.
int CMainView::ApplyLoadDiagram(const CLoadDiagramDlg& dialog)
{
    StoreLoadDiagram(dialog);
    // The same value that OnLoadDiagram passes as the update hint on OK, so a preview rebuilds the
    // families that the final update names.
    BuildDisplayLists(0x7E0);
    OnPaint();
    return 1;
}

void CMainView::OnLoadDiagram()
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    // A full copy, taken before anything below touches the settings, so that Cancel can go back to
    // exactly this state.
    const ::ViewSetting backup = Settings;
    if (Settings.LoadCaseShown.empty())
        Settings.LoadCaseShown.assign(doc->LoadCases.size(), 0);
    CLoadDiagramDlg dialog;
    dialog.View = this;
    dialog.ApplyCallback = [this](const CLoadDiagramDlg& d) { return ApplyLoadDiagram(d); };
    dialog.LoadCases = &doc->LoadCases;
    dialog.LoadCombinations = &doc->LoadCombinations;
    for (std::size_t i = 0; i < doc->LoadCases.size(); ++i)
        dialog.Cases.push_back(
            {CString(doc->LoadCases[i].Label), i < Settings.LoadCaseShown.size() ? Settings.LoadCaseShown[i] : 0});
    dialog.ShowLoadUnits = Settings.ShowLoadUnits;
    dialog.ShowLoadValues = Settings.ShowLoadValues;
    dialog.LineLoadStyle = Settings.LineLoadStyle;
    dialog.LoadTransparency = Settings.LoadTransparency;
    dialog.AreaLoadTransparency = Settings.AreaLoadTransparency;
    dialog.LoadSizeSlider = Settings.LoadSizeSlider;
    dialog.LoadScalePercent = Settings.AreaLoadRatio * 100;
    for (int k = 0; k < LoadKindCount; ++k)
        dialog.KindShown[k] = Settings.LoadKindShown[k];
    // OK stores the values, marks the document as modified and updates all views. Cancel after an
    // Apply restores the backup and redraws this view. Cancel without an Apply needs nothing, as
    // the dialog worked on its own copies.
    if (dialog.DoModal() == IDOK) {
        StoreLoadDiagram(dialog);
        doc->SetModifiedFlag(TRUE);
        doc->UpdateAllViews(nullptr, 0x7E0);
    } else if (dialog.Applied) {
        // Replaces the settings as a whole, so any other setting changed while the dialog was open
        // is taken back as well.
        Settings = backup;
        BuildDisplayLists(0x7E0);
        OnPaint();
    }
}

void CMainView::OnDelete()
{
    // Both delete commands go through the same routine, and this flag is the only difference
    // between them.
    DeleteSelection(*this, true);
}

void CMainView::OnDeleteAllSelected()
{
    DeleteSelection(*this, false);
}

const CommandMap& CMainView::LoadCommandMap() const
{
    // Built on the first call and then shared by every view. That works because the entries hold
    // member function pointers and no particular object. PrintCommandMap() is evaluated only that
    // once, so the map it returns must stay the same for all views. A new command of this menu
    // needs its own entry here to reach its handler.
    static const CommandMap map(PrintCommandMap(),
                                {
                                    HandleCommand(ID_NODALLOAD, &CMainView::OnNodalLoads),
                                    HandleCommand(ID_MASS, &CMainView::OnAdditionalMasses),
                                    HandleCommand(ID_POINTLOAD, &CMainView::OnPointLoads),
                                    HandleCommand(ID_LINELOAD, &CMainView::OnLineLoads),
                                    HandleCommand(ID_THERMAL, &CMainView::OnThermalLoads),
                                    HandleCommand(ID_SURFACELOAD, &CMainView::OnSurfaceLoads),
                                    HandleCommand(ID_FLUIDLOAD, &CMainView::OnFluidLoads),
                                    HandleCommand(ID_LOADDIAGRAM, &CMainView::OnLoadDiagram),
                                    HandleCommand(ID_DELETE, &CMainView::OnDelete),
                                    HandleCommand(ID_DELETE_ALL_SELECTED, &CMainView::OnDeleteAllSelected),
                                });
    return map;
}
