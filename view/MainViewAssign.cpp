// The Assign commands: each opens its assign dialog; on OK the input is applied to the current
// selection at once or kept as the template of the command's assign mode.
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "view/MainView.h"

namespace {

// Brings an index left over from an earlier use of the dialog back into the list it now refers to.
// With 3 entries, an index of 5 or -1 becomes 0 and 2 stays. An empty list also yields 0, so 0
// does not prove that there is an entry to read.
template <class List>
void ResetIndex(int& index, const List& list)
{
    if (index < 0 || index >= static_cast<int>(list.size()))
        index = 0;
}

// DoModal; OK either applies now or waits for picks in `mode`. Cancel leaves the mode alone.
template <class Dialog>
void RunAssignCommand(CMainView& view, Dialog& dialog, int mode, const std::function<void(CMainDoc&)>& apply)
{
    // The caller has to fill the dialog before this point, because the dialog opens within the
    // next test. Without a document the dialog is not opened at all.
    CMainDoc* doc = view.GetDocument();
    if (!doc || dialog.DoModal() != IDOK)
        return;
    // Read only after OK, so it reflects what the user left in the dialog. It picks between
    // changing the selected records now and keeping the input for later picks.
    if (dialog.ApplyToSelection) {
        apply(*doc);
    } else {
        // Nothing is assigned to a record on this path, yet the document is marked modified and
        // the views are told to refresh. The null sender means that no view is left out of the
        // update, this one included.
        doc->SetModifiedFlag(TRUE);
        doc->SelectAll(0, 0);
        doc->UpdateAllViews(nullptr, -1);
    }
    // Reached on both paths, so the view is in the command's mode even after an immediate apply,
    // and further picks can follow. A cancelled dialog has returned above and keeps the former
    // mode.
    view.MouseMode = mode;
}

}  // namespace

void CMainView::OnAssignSupports()
{
    // The unit ids are handed over on each call, since the dialog object lives on in Assign
    // between calls while the document's units may change. With no document this step is skipped
    // and RunAssignCommand then returns without opening anything.
    if (CMainDoc* doc = GetDocument())
        Assign.SupportDlg.UnitIds = doc->Units.UnitIds;
    // The callback captures this and is called, if at all, before RunAssignCommand returns, so it
    // does not outlive the view. The mode numbers run from 16 here to 29 for concrete plates, one
    // for each command.
    RunAssignCommand(*this, Assign.SupportDlg, 16, [this](CMainDoc& d) { Assign.AssignSupports(d); });
}

void CMainView::OnAssignSprings()
{
    if (CMainDoc* doc = GetDocument())
        Assign.SpringDlg.UnitIds = doc->Units.UnitIds;
    RunAssignCommand(*this, Assign.SpringDlg, 17, [this](CMainDoc& d) { Assign.AssignSprings(d); });
}

void CMainView::OnAssignMemberProperties()
{
    if (CMainDoc* doc = GetDocument()) {
        auto& dialog = Assign.MemberPropertiesDlg;
        dialog.UnitIds = doc->Units.UnitIds;
        // The dialog gets the addresses of the document's own lists, not copies. They are set
        // again before each opening so that they refer to the document now attached to the view.
        dialog.Materials = &doc->Materials;
        dialog.Sections = &doc->Sections;
        // Has to come after the lists are known and before the dialog opens: materials or sections
        // may have been removed since the last use. If the dialog remembered entry 4 and 2 remain,
        // it starts at entry 0.
        ResetIndex(dialog.MaterialIndex, doc->Materials);
        ResetIndex(dialog.SectionIndex, doc->Sections);
    }
    RunAssignCommand(*this, Assign.MemberPropertiesDlg, 18, [this](CMainDoc& d) { Assign.AssignMemberProperties(d); });
}

void CMainView::OnAssignShellProperties()
{
    if (CMainDoc* doc = GetDocument()) {
        auto& dialog = Assign.ShellPropertiesDlg;
        dialog.UnitIds = doc->Units.UnitIds;
        dialog.Materials = &doc->Materials;
        dialog.Thicknesses = &doc->Thicknesses;
        // Same repair as for member properties, with thicknesses in place of sections. Each index
        // is checked against its own list, as the two lists differ in length.
        ResetIndex(dialog.MaterialIndex, doc->Materials);
        ResetIndex(dialog.ThicknessIndex, doc->Thicknesses);
    }
    RunAssignCommand(*this, Assign.ShellPropertiesDlg, 19, [this](CMainDoc& d) { Assign.AssignShellProperties(d); });
}

namespace {

// Shared preparation of the four load dialogs. The load case is set to the document's current one
// at each opening, so a different case chosen in the dialog last time is not carried over. Without
// a document the dialog is left as it was, and RunAssignCommand will not open it.
template <class Dialog>
void FillLoadCase(CMainDoc* doc, Dialog& dialog)
{
    if (!doc)
        return;
    dialog.UnitIds = doc->Units.UnitIds;
    dialog.LoadCase = doc->CurrentLoadCase;
    dialog.LoadCases = &doc->LoadCases;
}

}  // namespace

void CMainView::OnAssignNodalLoads()
{
    FillLoadCase(GetDocument(), Assign.NodalLoadDlg);
    RunAssignCommand(*this, Assign.NodalLoadDlg, 20, [this](CMainDoc& d) { Assign.AssignNodalLoads(d); });
}

void CMainView::OnAssignPointLoads()
{
    FillLoadCase(GetDocument(), Assign.PointLoadDlg);
    RunAssignCommand(*this, Assign.PointLoadDlg, 21, [this](CMainDoc& d) { Assign.AssignPointLoads(d); });
}

void CMainView::OnAssignLineLoads()
{
    FillLoadCase(GetDocument(), Assign.LineLoadDlg);
    RunAssignCommand(*this, Assign.LineLoadDlg, 22, [this](CMainDoc& d) { Assign.AssignLineLoads(d); });
}

void CMainView::OnAssignSurfaceLoads()
{
    FillLoadCase(GetDocument(), Assign.SurfaceLoadDlg);
    RunAssignCommand(*this, Assign.SurfaceLoadDlg, 23, [this](CMainDoc& d) { Assign.AssignSurfaceLoads(d); });
}

void CMainView::OnAssignMasses()
{
    if (CMainDoc* doc = GetDocument()) {
        Assign.NodalMassDlg.UnitIds = doc->Units.UnitIds;
        Assign.NodalMassDlg.Masses = &doc->Masses;
    }
    RunAssignCommand(*this, Assign.NodalMassDlg, 24, [this](CMainDoc& d) { Assign.AssignNodalMasses(d); });
}

void CMainView::OnAssignDeletion()
{
    // Needs no units or lists from the document, so there is no preparation step. Unlike the other
    // callbacks, this one also passes the view on.
    RunAssignCommand(*this, Assign.DeleteDlg, 25, [this](CMainDoc& d) { Assign.AssignDeletion(d, *this); });
}

void CMainView::OnAssignSteelDesign()
{
    if (CMainDoc* doc = GetDocument()) {
        Assign.SteelDesignDlg.UnitIds = doc->Units.UnitIds;
        // The criteria list is passed by address like the material lists. The three concrete
        // commands below follow the same pattern, each with the list of its own member kind.
        Assign.SteelDesignDlg.Criteria = &doc->SteelCriteria;
    }
    RunAssignCommand(*this, Assign.SteelDesignDlg, 26, [this](CMainDoc& d) { Assign.AssignSteelDesignProperties(d); });
}

void CMainView::OnAssignConcreteBeamDesign()
{
    if (CMainDoc* doc = GetDocument()) {
        Assign.ConcreteBeamDlg.UnitIds = doc->Units.UnitIds;
        Assign.ConcreteBeamDlg.Criteria = &doc->BeamRcCriteria;
    }
    RunAssignCommand(*this, Assign.ConcreteBeamDlg, 27, [this](CMainDoc& d) { Assign.AssignConcreteBeamDesign(d); });
}

void CMainView::OnAssignConcreteColumnDesign()
{
    if (CMainDoc* doc = GetDocument()) {
        Assign.ConcreteColumnDlg.UnitIds = doc->Units.UnitIds;
        Assign.ConcreteColumnDlg.Criteria = &doc->ColumnRcCriteria;
    }
    RunAssignCommand(*this, Assign.ConcreteColumnDlg, 28,
                     [this](CMainDoc& d) { Assign.AssignConcreteColumnDesign(d); });
}

void CMainView::OnAssignConcretePlateDesign()
{
    if (CMainDoc* doc = GetDocument()) {
        Assign.ConcretePlateDlg.UnitIds = doc->Units.UnitIds;
        Assign.ConcretePlateDlg.Criteria = &doc->PlateRcCriteria;
    }
    RunAssignCommand(*this, Assign.ConcretePlateDlg, 29, [this](CMainDoc& d) { Assign.AssignConcretePlateDesign(d); });
}

const CommandMap& CMainView::AssignCommandMap() const
{
    // A function-local static: built on the first call and shared by all views from then on. That
    // works because the entries name member functions and not a particular view. A new assign
    // command needs its entry here as well as a mode number of its own.
    static const CommandMap map(LoadCommandMap(),
                                {
                                    HandleCommand(ID_ASUPPORT, &CMainView::OnAssignSupports),
                                    HandleCommand(ID_ASPRING, &CMainView::OnAssignSprings),
                                    HandleCommand(ID_AMEMBER, &CMainView::OnAssignMemberProperties),
                                    HandleCommand(ID_ASHELL, &CMainView::OnAssignShellProperties),
                                    HandleCommand(ID_ANODALLOAD, &CMainView::OnAssignNodalLoads),
                                    HandleCommand(ID_APOINTLOAD, &CMainView::OnAssignPointLoads),
                                    HandleCommand(ID_ALINELOAD, &CMainView::OnAssignLineLoads),
                                    HandleCommand(ID_ASURFACELOAD, &CMainView::OnAssignSurfaceLoads),
                                    HandleCommand(ID_AMASS, &CMainView::OnAssignMasses),
                                    HandleCommand(ID_ADELETE, &CMainView::OnAssignDeletion),
                                    HandleCommand(ID_ASMEMBER, &CMainView::OnAssignSteelDesign),
                                    HandleCommand(ID_ACBEAM, &CMainView::OnAssignConcreteBeamDesign),
                                    HandleCommand(ID_ACCOLUMN, &CMainView::OnAssignConcreteColumnDesign),
                                    HandleCommand(ID_ACPLATE, &CMainView::OnAssignConcretePlateDesign),
                                });
    return map;
}
