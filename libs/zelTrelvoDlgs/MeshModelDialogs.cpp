/*
 * Lets the user add, edit, delete and activate parts of a mesh definition, with the checks that
 * decide whether the input is accepted. Regions are chosen by their position in the region list,
 * which RegionAt turns back into the region itself. The edit dialog reloads its values whenever
 * another region or item is chosen, while the delete and activate dialogs keep a table of rows
 * with ticks and return the ids of the ticked ones. The mesh is not changed here; the caller
 * applies the accepted values.
 */
#include "libs/zelTrelvoDlgs/MeshModelDialogs.h"

#include <cmath>
#include <string>

namespace {

constexpr double MaxREF = 0.35;

// The position is the value stored in AfterBoundaryOption: 0 leaves, 1 deactivates and 2 deletes
// the members. The region and outline dialogs share the list, so a new order would change the
// meaning in both.
const std::vector<CString> AfterBoundaryChoices = {"Leave the members", "Deactivate the members",
                                                   "Delete the members"};

bool Refuse(CString* reason, const char* text)
{
    if (reason)
        *reason = text;
    return false;
}

bool CheckStep(double step, CString* reason)
{
    return std::isfinite(step) && step > 0.0 ? true : Refuse(reason, "STEP must be greater than 0.");
}

// Both ends are allowed, so 0 and 0.35 pass. The limit is also written out in the message and in
// the field labels, which must change with MaxREF.
bool CheckRef(double ref, CString* reason)
{
    return std::isfinite(ref) && ref >= 0.0 && ref <= MaxREF ? true : Refuse(reason, "REF must be from 0 to 0.35.");
}

bool CheckRad(double rad, CString* reason)
{
    return std::isfinite(rad) && rad >= 0.0 ? true : Refuse(reason, "RAD must not be negative.");
}

// With a size of 0 no index is in range, not even 0, so an empty list is refused without a test of
// its own.
bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) < size; }

bool CheckRegionIndex(int index, std::size_t size, CString* reason)
{
    return InRange(index, size) ? true : Refuse(reason, "Choose a region.");
}

// An empty name and one made only of spaces and tabs are refused. The name itself is not trimmed.
bool CheckName(const CString& name, CString* reason)
{
    return std::string(name.c_str()).find_first_not_of(" \t") != std::string::npos ? true
                                                                                     : Refuse(reason, "Enter a name.");
}

// Lists the regions in the order of RegionMap, the order RegionAt counts in, so the two must stay
// alike. A region with id 7 named Slab shows as "7: Slab", whatever its position.
std::vector<CString> RegionChoices(const pqMesh& mesh)
{
    std::vector<CString> names;
    for (const auto& [id, region] : mesh.RegionMap)
        names.push_back(CString(std::to_string(id) + ": " + region.Name));
    return names;
}

// The index is a position, not a region id: with ids 3 and 7, index 1 gives region 7. The result
// is null when out of range, and otherwise points into the mesh, so it is valid only while that
// region stays in the map.
const pqMeshRegion* RegionAt(const pqMesh& mesh, int index)
{
    if (!InRange(index, mesh.RegionMap.size()))
        return nullptr;
    return &std::next(mesh.RegionMap.begin(), index)->second;
}

}  // namespace

void CMeshAddRegionDlg::DescribeFields(DialogForm& form)
{
    form.AddText("Name", "Region name", Name);
    form.AddReal("STEP", "Element size along the boundary (STEP)", STEP);
    form.AddReal("REF", "Refinement coefficient (REF, 0 to 0.35)", REF);
    form.AddChoice("AfterBoundaryOption", "Boundary members afterwards", AfterBoundaryOption, AfterBoundaryChoices);
}

bool CMeshAddRegionDlg::OnAccept(CString* reason)
{
    // The checks run from left to right and stop at the first failure, so the reason is about the
    // first wrong field.
    return CheckName(Name, reason) && CheckStep(STEP, reason) && CheckRef(REF, reason);
}

void CMeshAddOutlineDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("RegionIndex", "Region", RegionIndex, RegionNames);
    form.AddText("Name", "Name", Name);
    form.AddReal("STEP", "Element size along the outline (STEP)", STEP);
    form.AddChoice("AfterBoundaryOption", "Members afterwards", AfterBoundaryOption, AfterBoundaryChoices);
}

bool CMeshAddOutlineDlg::OnAccept(CString* reason)
{
    // RegionNames is filled by the caller here, so RegionIndex is a position in that list and is
    // checked against its size.
    return CheckRegionIndex(RegionIndex, RegionNames.size(), reason) && CheckName(Name, reason)
           && CheckStep(STEP, reason);
}

void CMeshAddInternalPointsDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("RegionIndex", "Region", RegionIndex, RegionNames);
    form.AddReal("STEP", "Element size around the points (STEP)", STEP);
    form.AddReal("RAD", "Radius of influence (RAD)", RAD);
}

bool CMeshAddInternalPointsDlg::OnAccept(CString* reason)
{
    return CheckRegionIndex(RegionIndex, RegionNames.size(), reason) && CheckStep(STEP, reason)
           && CheckRad(RAD, reason);
}

// Counts the items that ItemIndex can point to in the chosen region. It is 0 when no region is
// chosen, and also when regions themselves are edited, as they have no item field.
std::size_t CMeshEditDlg::ItemCount() const
{
    const pqMeshRegion* region = RegionAt(Mesh, RegionIndex);
    if (!region)
        return 0;
    switch (m_part) {
    case Part::Region:
        return 0;
    case Part::Hole:
        return region->Holes.size();
    case Part::Tree:
        return region->Trees.size();
    case Part::InternalPoint:
        return region->InternalPoints.size();
    }
    return 0;
}

// Copies the stored values of the chosen region or item into the members behind the fields,
// replacing what was typed there. When the choice is not valid, or an outline has no curve to
// read, the members keep their values.
void CMeshEditDlg::ShowChosenValues()
{
    const pqMeshRegion* region = RegionAt(Mesh, RegionIndex);
    if (!region)
        return;
    // The STEP of an outline is that of its first curve.
    auto stepOf = [&](const std::vector<std::string>& curves) {
        // Curves are held by name, so the first name is looked up in CurveMap; a name that is not
        // there leaves STEP alone.
        if (!curves.empty())
            if (const auto c = Mesh.CurveMap.find(curves.front()); c != Mesh.CurveMap.end())
                STEP = c->second.STEP;
    };
    // Tested before the branches below step into the lists, since ItemIndex is typed freely and
    // could lie past the end.
    const bool item = InRange(ItemIndex, ItemCount());
    switch (m_part) {
    case Part::Region:
        REF = region->REF;
        stepOf(region->BoundaryCurves);
        break;
    case Part::Hole:
        if (item)
            stepOf(std::next(region->Holes.begin(), ItemIndex)->second.CurveNames);
        break;
    case Part::Tree:
        if (item)
            stepOf(std::next(region->Trees.begin(), ItemIndex)->second.CurveNames);
        break;
    case Part::InternalPoint:
        if (item) {
            STEP = region->InternalPoints[ItemIndex].STEP;
            RAD = region->InternalPoints[ItemIndex].RAD;
        }
        break;
    }
    // Keeps the STEP as loaded. The STEP field changes only STEP, so a difference between the two
    // shows that another size was entered.
    ShownSTEP = STEP;
}

BOOL CMeshEditDlg::OnInitDialog()
{
    // An index that does not fit moves to the first item, before the values are loaded for it.
    // With no items it is left as it is.
    if (!InRange(ItemIndex, ItemCount()) && ItemCount() > 0)
        ItemIndex = 0;
    ShowChosenValues();
    return TRUE;
}

void CMeshEditDlg::DescribeFields(DialogForm& form)
{
    // The old item index belonged to the previous region's list, so it restarts at 0, or at -1
    // when the new region has no items, which InRange refuses. Values are loaded after that, as
    // they depend on both indexes.
    form.AddChoice("RegionIndex", "Region", RegionIndex, RegionChoices(Mesh)).onChange = [this] {
        ItemIndex = ItemCount() > 0 ? 0 : -1;
        ShowChosenValues();
    };
    // Typing another position loads that item's values at once, so edits not yet accepted for the
    // previous item are replaced.
    auto itemField = [&](CString label) -> DialogField& {
        DialogField& field = form.AddInteger("ItemIndex", label, ItemIndex);
        field.onChange = [this] { ShowChosenValues(); };
        return field;
    };
    switch (m_part) {
    case Part::Region:
        form.AddReal("REF", "Refinement coefficient (REF, 0 to 0.35)", REF);
        break;
    case Part::Hole:
        itemField("Hole (position in the region's list, from 0)");
        break;
    case Part::Tree:
        itemField("Tree (position in the region's list, from 0)");
        form.AddCheck("All", "All trees of the region", All);
        break;
    case Part::InternalPoint:
        itemField("Internal point (position in the region's list, from 0)");
        form.AddCheck("All", "All internal points of the region", All);
        form.AddReal("RAD", "Radius of influence (RAD)", RAD);
        break;
    }
    form.AddReal("STEP", "Element size (STEP)", STEP);
}

bool CMeshEditDlg::OnAccept(CString* reason)
{
    const pqMeshRegion* region = RegionAt(Mesh, RegionIndex);
    if (!region)
        return Refuse(reason, "Choose a region.");
    // STEP is checked for each kind of part, before the checks that belong to one kind.
    if (!CheckStep(STEP, reason))
        return false;
    switch (m_part) {
    case Part::Region:
        return CheckRef(REF, reason);
    case Part::Hole:
        return InRange(ItemIndex, region->Holes.size()) ? true : Refuse(reason, "Choose a hole of the region.");
    case Part::Tree:
        // With All set the item index does not matter, so a region without trees is accepted too.
        return All || InRange(ItemIndex, region->Trees.size()) ? true : Refuse(reason, "Choose a tree of the region.");
    case Part::InternalPoint:
        // All lifts only the need for an item; RAD is checked either way.
        if (!All && !InRange(ItemIndex, region->InternalPoints.size()))
            return Refuse(reason, "Choose an internal point of the region.");
        return CheckRad(RAD, reason);
    }
    return true;
}

void CMeshDeleteRegionDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("RegionIndex", "Region", RegionIndex, RegionChoices(Mesh));
}

bool CMeshDeleteRegionDlg::OnAccept(CString* reason)
{
    return CheckRegionIndex(RegionIndex, Mesh.RegionMap.size(), reason);
}

// Rows carry the name of their region, not its id, so the chosen region is matched by name. Ticks
// on rows of other regions are left out, and without a valid region the list is empty.
std::vector<int32_t> CMeshDeletePartsDlg::TickedIds() const
{
    std::vector<int32_t> ids;
    const pqMeshRegion* region = RegionAt(Mesh, RegionIndex);
    if (!region)
        return ids;
    for (const MeshPickRow& row : Rows)
        if (row.Ticked && std::string(row.Region.c_str()) == region->Name)
            ids.push_back(row.Id);
    return ids;
}

void CMeshDeletePartsDlg::DescribeFields(DialogForm& form)
{
    // The rows are built once, with nothing ticked, and cover the parts of all regions. A later
    // call finds them filled and keeps the user's ticks.
    if (Rows.empty())
        for (const auto& [id, region] : Mesh.RegionMap) {
            if (m_part == Part::Hole)
                for (const auto& [hid, hole] : region.Holes)
                    Rows.push_back({CString(region.Name), hid, CString(hole.Name), 0});
            else if (m_part == Part::Tree)
                for (const auto& [tid, tree] : region.Trees)
                    Rows.push_back({CString(region.Name), tid, CString(tree.Name), 0});
            else
                for (const pqMeshInternalPoint& p : region.InternalPoints)
                    Rows.push_back({CString(region.Name), p.Id, CString(p.Name), 0});
        }
    form.AddChoice("RegionIndex", "Region", RegionIndex, RegionChoices(Mesh));
    // Only the tick can be edited: TickedIds relies on the region and id of a row staying as they
    // were filled in.
    form.AddTable("Rows", "Tick the ones to delete", Rows, false)
        .Column("Region", "Region", &MeshPickRow::Region)
        .ReadOnly()
        .Column("Id", "Id", &MeshPickRow::Id)
        .ReadOnly()
        .Column("Name", "Name", &MeshPickRow::Name)
        .ReadOnly()
        .Column("Ticked", "Delete", &MeshPickRow::Ticked, DialogField::Kind::Check);
}

bool CMeshDeletePartsDlg::OnAccept(CString* reason)
{
    const pqMeshRegion* region = RegionAt(Mesh, RegionIndex);
    if (!region)
        return Refuse(reason, "Choose a region.");
    // A tick in another region stops the dialog instead of being dropped without notice by
    // TickedIds. With region A chosen, a ticked row of B is refused. No ticks at all are accepted
    // and give an empty list.
    for (const MeshPickRow& row : Rows)
        if (row.Ticked && std::string(row.Region.c_str()) != region->Name)
            return Refuse(reason, "Tick only rows of the chosen region.");
    return true;
}

// Returns the ids of the regions to be active; a region of the table that is not in the result was
// left unticked.
std::vector<int32_t> CMeshActivateRegionsDlg::ActiveIds() const
{
    std::vector<int32_t> ids;
    for (const MeshPickRow& row : Rows)
        if (row.Ticked)
            ids.push_back(row.Id);
    return ids;
}

void CMeshActivateRegionsDlg::DescribeFields(DialogForm& form)
{
    // The tick is the opposite of the stored flag: MeshInactive false starts as 1, ticked. Filling
    // only an empty table keeps changed ticks when the fields are described again.
    if (Rows.empty())
        for (const auto& [id, region] : Mesh.RegionMap)
            Rows.push_back({CString(region.Name), id, CString(region.Name), region.MeshInactive ? 0 : 1});
    form.AddTable("Rows", "Active regions", Rows, false)
        .Column("Id", "Id", &MeshPickRow::Id)
        .ReadOnly()
        .Column("Name", "Region", &MeshPickRow::Name)
        .ReadOnly()
        .Column("Ticked", "Active", &MeshPickRow::Ticked, DialogField::Kind::Check);
}
