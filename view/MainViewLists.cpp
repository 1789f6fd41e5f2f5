// The rebuild of display lists by family, the node positions every builder draws from, and the
// two lists built here (drawing grid, comments).
#include <GL/gl.h>

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "document/CMainDoc.h"
#include "framework/core/WinApp.h"
#include "libs/zelShared/pqFont.h"
#include "libs/zelShared/pqGL.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqUnitTables.h"
#include "view/GraphicScaleFit.h"
#include "view/MainView.h"
#include "view/MainViewHost.h"

namespace {

// Returns 0 for an empty list because std::clamp must not be called with an upper bound of -1.
// Callers therefore have to test for emptiness before they index with the result. Index 7 in a
// list of 3 becomes 2.
int ClampIndex(int index, std::size_t count)
{
    if (count == 0)
        return 0;
    return std::clamp(index, 0, static_cast<int>(count) - 1);
}

// An id outside the table counts as factor 1, so the quantity is used unconverted.
double UnitFactor(int32_t id)
{
    return id >= 0 && id < UNIT_COUNT ? UnitConversionFactors[id] : 1.0;
}

}  // namespace

// Passes ViewCommand as the cause, so a failure while compiling is reported but never undoes an
// edit of the document.
void CMainView::BuildDisplayLists(int mask)
{
    RebuildLists(mask, RebuildCause::ViewCommand);
}

// Flags of existing load cases keep their place by index, and cases added at the end start hidden.
void CMainView::ResizeLoadCaseFlags()
{
    if (CMainDoc* doc = GetDocument(); doc && Settings.LoadCaseShown.size() != doc->LoadCases.size())
        Settings.LoadCaseShown.resize(doc->LoadCases.size(), 0);
}

// Works in a fixed order: load case flags, graphic scales, node positions, then the lists, since
// the builders read all three. The model is undone only for a pqException under
// RebuildCause::ModelChange.
void CMainView::RebuildLists(int mask, RebuildCause cause)
{
    CMainDoc* doc = GetDocument();
    if (!doc)
        return;
    // Runs before the mask test, so a call with mask 0 still brings the flags in line with the
    // document's load cases.
    ResizeLoadCaseFlags();
    if (mask == 0)
        return;
    // Scales that follow the model redraw everything drawn with them when they move.
    if (FitScalesToModel && FitGraphicScales(*doc, Settings.GraphicScales))
        mask |= FamiliesDrawnWithScales();
    // A model without load combinations is drawn all the same: its result lists stay empty.
    try {
        // Done before the context is looked at, so the node positions are current even when no
        // list can be compiled yet.
        RefreshDeformedNodes();
    } catch (const pqException& e) {
        ReportOnce(e.GetText());
        // The refresh may have moved some nodes before it threw. Copying all of them again
        // prevents a picture that is half deformed.
        DeformedNodes.assign(doc->Nodes.begin(), doc->Nodes.end());
    }

    fwgl::GLViewPeer* peer = GetGLPeer();
    // Without a context nothing can be compiled; the first paint builds every list.
    if (peer && HasContext() && peer->MakeCurrent()) {
        // Clears an error flag left by earlier GL calls, so that it is not taken for one raised by
        // this rebuild.
        glGetError();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        try {
            // Check comes before the builders because BuildList asks Kept which slots may stay.
            // Commit is reached only if no builder threw, so a rebuild that broke off is not
            // recorded as complete.
            Kept.Check(*doc, Settings, DeformedNodes, IsDeformed(), FontGeneration);
            RebuildFamilies(mask);
            Kept.Commit(*doc, Settings, IsDeformed(), FontGeneration);
        } catch (const pqException& e) {
            AfxMessageBox(e.GetText().c_str(), MB_OK);
            // Undoing is right only when the rebuild follows the change that broke the model;
            // a view command's rebuild must not take back an unrelated edit.
            if (cause == RebuildCause::ModelChange && doc->CanUndo())
                doc->Undo();
            // Both steps run whether or not the change was undone, so a view command that fails
            // here also marks the document as modified.
            doc->SetModifiedFlag(TRUE);
            doc->RepaireData();
        } catch (const std::exception&) {
            AfxMessageBox("Error occured in creating display lists.\nIn order to avoid losing data, you should undo "
                          "the last operation, save the document and exit!",
                          MB_OK);
        }
        // The selector is refilled after a failed rebuild too, since the handlers above fall
        // through to here. An Undo may have changed the list of combinations.
        RefillSelectorIfActive();
        peer->DoneCurrent();
        return;
    }
    RefillSelectorIfActive();
}

void CMainView::RefillSelectorIfActive()
{
    CMainDoc* doc = GetDocument();
    // Each view has its own combination index, so an inactive view must not put its choice into
    // the host's selector.
    if (!doc || !IsActiveView())
        return;
    if (IMainViewHost* host = GetMainViewHost())
        host->FillLoadCombinationCombo(doc->LoadCombinations, Settings.ResultCombinationIndex);
}

// Walks the whole table without stopping at the first match, so one mask can rebuild several rows.
// The row's rule then decides which of its slots are compiled under the current settings.
void CMainView::RebuildFamilies(int mask)
{
    for (const ListFamilyRow& row : ListFamilyTable) {
        if ((mask & row.Mask) == 0)
            continue;
        switch (row.Rule) {
        case ListRule::Plain:
            for (int i = 0; i < row.SlotCount; ++i)
                BuildList(row.Slots[i], ListName(row.Slots[i]));
            break;
        // Slot 0 is the line form and slot 1 the rendered form of the same elements. The chosen
        // one is built and the other emptied, so the two are never drawn over each other. Forget
        // is needed because the emptied list no longer holds what Kept remembers: without it,
        // switching back could skip the build and leave the elements invisible.
        case ListRule::Pair: {
            // The last branch serves every Pair row that is neither members nor shells, so a new
            // Pair family would silently take the brick ratio.
            const double value = row.Mask == LF_MEMBERS  ? Settings.MemberRenderRatio
                                 : row.Mask == LF_SHELLS ? Settings.ShellRenderRatio
                                                         : Settings.BrickRenderRatio;
            const bool rendered = IsRenderedForm(Settings.RenderOn, value);
            const int chosen = row.Slots[rendered ? 1 : 0];
            const int other = row.Slots[rendered ? 0 : 1];
            BuildList(chosen, ListName(chosen));
            CompileEmpty(ListName(other));
            Kept.Forget(other);
            break;
        }
        // For this rule and the three below, a condition that does not hold leaves the list as it
        // is: it is neither rebuilt nor emptied.
        case ListRule::WithoutEnvelopes:
            if (!Settings.ShowConcreteEnvelopes)
                BuildList(row.Slots[0], ListName(row.Slots[0]));
            break;
        case ListRule::WithEnvelopes:
            if (Settings.ShowConcreteEnvelopes)
                BuildList(row.Slots[0], ListName(row.Slots[0]));
            break;
        case ListRule::WithoutPlateDesign:
            if (!Settings.ShowPlateDesignContours)
                BuildList(row.Slots[0], ListName(row.Slots[0]));
            break;
        case ListRule::WithPlateDesign:
            if (Settings.ShowPlateDesignContours)
                BuildList(row.Slots[0], ListName(row.Slots[0]));
            break;
        }
    }
}

namespace {

// Families with a label for each node, element or load; their labels are gathered.
bool GathersLabels(int slot)
{
    switch (slot) {
    case SLOT_NODE_LABELS:
    case SLOT_MEMBER_LABELS:
    case SLOT_SHELL_LABELS:
    case SLOT_BRICK_LABELS:
    case SLOT_SURFACE_LOADS:
        return true;
    default:
        return false;
    }
}

}  // namespace

void CMainView::BuildList(int slot, GLuint name)
{
    // Must come before Clear: a kept list still needs the labels gathered when it was compiled,
    // and they would be lost here without being gathered again.
    if (Kept.IsKept(slot))
        return;
    pqFontLabelBatch& labels = LabelBatches[slot];
    labels.Clear();
    // Restores the previous batch on leaving the function, also when a builder throws. Otherwise
    // text drawn later, such as the legends, would end up in this slot's batch. Slots that do not
    // gather set a null batch for the duration of their build.
    struct Gathering {
        pqFontLabelBatch* Previous;
        ~Gathering() { SetFontLabelBatch(Previous); }
    } gathering {SetFontLabelBatch(GathersLabels(slot) ? &labels : nullptr)};
    BuildListContent(slot, name);
    // Not reached when the builder throws, so a list that was left incomplete is not marked as
    // compiled.
    Kept.Compiled(slot);
}

void CMainView::BuildListContent(int slot, GLuint name)
{
    switch (slot) {
    case SLOT_DRAWING_GRID:
        BuildGridList(name);
        break;
    case SLOT_COMMENTS:
        BuildCommentList(name);
        break;
    case SLOT_NODES:
        DrawNodes(name);
        break;
    case SLOT_MEMBER_LINES:
        DrawMemberLines(name);
        break;
    case SLOT_DRAWING_TRACE:
        DrawRubberBand(name);
        break;
    case SLOT_SHELLS:
        DrawShellLines(name);
        break;
    case SLOT_BRICKS:
        DrawBrickLines(name);
        break;
    case SLOT_CONSTRAINTS:
        DrawMultiDofConstraints(name);
        break;
    case SLOT_MEMBERS_RENDERED:
        DrawMembersRendered(name);
        break;
    case SLOT_SHELLS_RENDERED:
        DrawShellsRendered(name);
        break;
    case SLOT_BRICKS_RENDERED:
        DrawBricksRendered(name);
        break;
    case SLOT_SUPPORTS:
        DrawSupports(name);
        break;
    case SLOT_SPRINGS:
        DrawSprings(name);
        break;
    case SLOT_NODAL_LOADS: DrawNodalLoads(name); break;
    case SLOT_MEMBER_LOADS: DrawMemberLoads(name); break;
    case SLOT_SURFACE_LOADS: DrawShellSurfaceLoads(name); break;
    case SLOT_THERMAL_LOADS: DrawThermalLoads(name); break;
    case SLOT_AREA_LOADS: DrawAreaLoads(name); break;
    case SLOT_RELEASES: DrawReleases(name); break;
    case SLOT_DIAPHRAGMS: DrawDiaphragms(name); break;
    case SLOT_MESH_REGIONS: DrawMeshModel(name); break;
    case SLOT_NODE_LABELS: DrawNodeLabels(name); break;
    case SLOT_MEMBER_LABELS: DrawMemberLabels(name); break;
    case SLOT_SHELL_LABELS: DrawShellLabels(name); break;
    case SLOT_BRICK_LABELS: DrawBrickLabels(name); break;
    case SLOT_MEMBRANE_RESULTANTS: DrawMembraneResultantLabels(name); break;
    case SLOT_BENDING_RESULTANTS: DrawBendingResultantLabels(name); break;
    case SLOT_REACTION_LABELS: DrawReactionLabels(name); break;
    case SLOT_MESH_LABELS: DrawMeshLabels(name); break;
    case SLOT_MEMBER_DIAGRAMS:
        DrawShearMomentDiagrams(name);
        break;
    case SLOT_DEFLECTIONS:
        DrawDeflectionDiagram(name);
        break;
    case SLOT_RC_ENVELOPES:
        DrawConcreteEnvelopeDiagrams(name);
        break;
    case SLOT_UNITY_CHECK:
        DrawUnityCheckColours(name);
        break;
    case SLOT_CONTOURS: DrawPlateContours(name); break;
    case SLOT_RC_PLATE_CONTOURS: DrawPlateDesignContours(name); break;
    case SLOT_CONCRETE_RESULTS:
        DrawConcreteCheckColours(name);
        break;
    // A slot without a builder still gets a valid, empty list, so calling its name draws nothing.
    default:
        CompileEmpty(name);
        break;
    }
}

void CMainView::CompileEmpty(GLuint name)
{
    // The scope opens and closes the list with nothing in between, which replaces any earlier
    // content under this name.
    pqglListScope list(name);
}

void CMainView::SetTableColor(int entry)
{
    const CMainDoc* doc = GetDocument();
    COLORREF c = doc->ColorTable[entry];
    // A colour equal to entry 0 is inverted so that it stays distinguishable from it. If both are
    // white, 0x00FFFFFF, the inverse is 0xFF000000, and the masks below drop the top byte and
    // leave black. Asking for entry 0 itself therefore always gives its inverse.
    if (c == doc->ColorTable[0])
        c = ~c;
    glColor3d((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    // During a label family the colour is needed twice: in the GL state for geometry and in the
    // batch for the gathered labels.
    if (pqFontLabelBatch* labels = CurrentFontLabelBatch())
        labels->SetColor((c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
}

void CMainView::BuildGridList(GLuint name)
{
    // Opened before the tests on purpose: returning early then leaves an empty list, so a grid
    // that was switched off disappears instead of staying from the last build.
    pqglListScope list(name);
    const CMainDoc* doc = GetDocument();
    if (!Settings.ShowDrawingGrid || doc->DrawingGridNodes.empty())
        return;
    SetTableColor(1);
    glBegin(GL_POINTS);
    for (const pqNd& p : doc->DrawingGridNodes)
        glVertex3d(p.x, p.y, p.z);
    glEnd();
}

void CMainView::BuildCommentList(GLuint name)
{
    pqglListScope list(name);
    const CMainDoc* doc = GetDocument();
    // As with the grid, this return comes after the list is opened, so hiding the comments or
    // deleting the last one clears the old text.
    if (doc->CommentList.empty() || !Settings.LabelFlags[19])
        return;
    SetTableColor(49);
    for (const pqComment& c : doc->CommentList) {
        const double p[3] = {c.x, c.y, c.z};
        Font2dPrintf(TextFont2d, c.Alignment, p, "%s", c.Text.c_str());
    }
}

void CMainView::RefreshDeformedNodes()
{
    CMainDoc* doc = GetDocument();
    // Starts from the document's nodes each time, so displacements from an earlier call never add
    // up. It is also the result when there is nothing to show.
    DeformedNodes.assign(doc->Nodes.begin(), doc->Nodes.end());

    const std::vector<pqResult6Val>* shown = nullptr;
    double f = 0;
    // A NaN scale counts as not 0.
    if (!Settings.ShowModeShape && !(Settings.DeflectionScale == 0) && !doc->CombinationResults.empty()) {
        // The clamped index is written back to the settings, so the legends and the selector name
        // the combination that is actually drawn after some have been removed. The mode index
        // below is treated the same way.
        Settings.ResultCombinationIndex = ClampIndex(Settings.ResultCombinationIndex, doc->CombinationResults.size());
        shown = &doc->CombinationResults[Settings.ResultCombinationIndex].NodalDisplacements;
        f = Settings.DeflectionScale;
    } else if (Settings.ShowModeShape && !(Settings.ModeShapeScale == 0) && !doc->EigenResults.empty()) {
        Settings.ModeIndex = ClampIndex(Settings.ModeIndex, doc->EigenResults.size());
        shown = &doc->EigenResults[Settings.ModeIndex].ModeShape;
        f = Settings.ModeShapeScale;
    }
    // An empty result list means not analysed and leaves the shape undeformed. A list that has
    // entries but lacks a node is an error and throws below.
    if (!shown || shown->empty() || DeformedNodes.empty())
        return;

    const int32_t* units = doc->Units.UnitIds;
    // Converts displacements from unit slot 7 to the coordinates' slot 0, then enlarges them. With
    // factors 0.001 and 1, a scale of 50 and an animation factor of 1, g is 0.05, and a
    // displacement of 4 moves the node by 0.2.
    const double g = UnitFactor(units[7]) / UnitFactor(units[0]) * f * AnimationFactor;
    std::unordered_map<int32_t, const pqResult6Val*> byNode;
    byNode.reserve(shown->size());
    for (const pqResult6Val& r : *shown)
        byNode.emplace(r.Id, &r);
    for (pqNd& n : DeformedNodes) {
        auto it = byNode.find(n.Id);
        if (it == byNode.end())
            throw pqException::Format("error finding %s %ld", "nodal displacement", static_cast<long>(n.Id));
        // Only the first three of the values shift the node; the others are not used for the drawn
        // position.
        n.x += g * it->second->Values[0];
        n.y += g * it->second->Values[1];
        n.z += g * it->second->Values[2];
    }
}
