/*
 * Maintains the model's named groups and the resultant records that go with them. A resultant
 * group consists of two entries, a named selection and a record with a reference point, which
 * share their name and are added together. The handlers pass the document's lists to a dialog or,
 * for slab strips, compute the groups from the selected shells and nodes. Successful edits end in
 * GroupsChanged, which decides by the model lock how the change is announced.
 */
#include "commands/GroupCommands.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "commands/CommandEntries.h"
#include "commands/SelectionEngines.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqGroupGeometry.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/GroupDialogs.h"

namespace {

constexpr int HintGroups = 0x3F80000;
constexpr int HintEverything = -1;
// The colour item of the spreadsheets' alternate rows.
constexpr int SpreadsheetAlternateBackground = 48;

// Results survive a group edit while the model is locked.
void GroupsChanged(CMainDoc& document, int hint)
{
    // An unlocked model takes the normal notification. A locked one skips it, so the modified
    // flag, the checkpoint and the view update have to be done one by one here.
    if (document.ModelLocked == 0) {
        document.NotifyModelChanged(hint);
        return;
    }
    document.SetModifiedFlag(TRUE);
    document.CheckPoint();
    document.UpdateAllViews(nullptr, hint);
}

// A resultant record's id follows the last one, so an id is never used twice after a deletion.
int32_t LastResultantId(const CMainDoc& document)
{
    return document.ResultantGroupList.empty() ? 0 : document.ResultantGroupList.back().Id;
}

// Axis 0 is x and 1 is y; any other value gives z.
double Coordinate(const pqNd& n, int axis)
{
    return axis == 0 ? n.x : axis == 1 ? n.y : n.z;
}

// Normal axis and strip axis of a plane and direction choice.
void StripAxes(int plane, int direction, int& normal, int& strip)
{
    // Plane 0 has z as its normal, plane 1 y and plane 2 x; the direction then picks one of the
    // two remaining axes. Plane 0 with direction 0 gives normal 2 and strip 0, so lines are told
    // apart by their x.
    switch (plane) {
    case 0: normal = 2, strip = direction == 0 ? 0 : 1; break;
    case 1: normal = 1, strip = direction == 0 ? 0 : 2; break;
    case 2: normal = 0, strip = direction == 0 ? 1 : 2; break;
    default: normal = 2, strip = 1; break;
    }
}

// Compares without regard to case, both with the model's groups and with the names made earlier in
// the same run, which are not in the model yet. The set must hold lower-case names for this to
// work.
bool NameTaken(const std::vector<pqNamedSelection>& groups, const std::set<std::string>& generated,
               const std::string& name)
{
    const CString n(name);
    for (const pqNamedSelection& g : groups)
        if (n.CompareNoCase(g.Name.c_str()) == 0)
            return true;
    return generated.count(pqAsciiLower(name)) != 0;
}

// Any value but Done means that the group lists were left as they were.
enum class StripOutcome { Done, PrefixTaken, NoShells, NotInPlane };

// Everything is worked out before the model changes; only a missing node (a lookup error)
// stops it half way, and the frame puts the model back then.
StripOutcome GenerateStrips(CMainDoc& document, const std::string& prefix, int plane, int direction, int& count)
{
    count = 0;
    // The prefix is refused if it occurs anywhere in an existing name, not just at its start. An
    // empty prefix occurs in every name, so it passes only while the model has no groups.
    for (const pqNamedSelection& g : document.GroupList)
        if (g.Name.find(prefix) != std::string::npos)
            return StripOutcome::PrefixTaken;
    int N = 2, D = 1;
    StripAxes(plane, direction, N, D);

    std::vector<pqShell4> shells;
    // Collects the distinct normal coordinates of all shell corners. The comparison is exact:
    // corners at 3.0 and 3.0000001 count as two planes and end the command.
    std::set<double> planes;
    for (const pqShell4& s : document.Shell4s) {
        if (!IsRecordSelected(s))
            continue;
        shells.push_back(s);
        pqNd c[4];
        FindShell4Nodes(c, document.Nodes, s);
        for (const pqNd& n : c)
            planes.insert(Coordinate(n, N));
    }
    if (shells.empty())
        return StripOutcome::NoShells;
    if (planes.size() > 1)
        return StripOutcome::NotInPlane;
    // At least one shell got this far, so the set holds exactly one value.
    const double P = *planes.begin();

    // Each Shell4's extent along the strip axis, fetched once.
    std::vector<std::pair<double, double>> extents;
    extents.reserve(shells.size());
    for (const pqShell4& s : shells)
        extents.emplace_back(get_min_coordinate(document.Nodes, s, D), get_max_coordinate(document.Nodes, s, D));

    // Selected nodes in the plane, gathered into lines of equal strip coordinate. The map keeps
    // the lines in ascending order, which gives them their numbers below.
    std::map<double, std::vector<int32_t>> lines;
    for (const pqNd& n : document.Nodes)
        if (IsRecordSelected(n) && Coordinate(n, N) == P)
            lines[Coordinate(n, D)].push_back(n.Id);

    std::vector<pqNamedSelection> groups;
    std::vector<pqResultantGroup> resultants;
    std::set<std::string> generated;
    int32_t nextId = LastResultantId(document);
    int k = 0;
    for (const auto& [c, nodeIds] : lines) {
        // Counts every line, including one that yields no group, so numbers in the names can have
        // gaps.
        ++k;
        for (int side = 1; side <= 2; ++side) {
            pqNamedSelection g;
            // Side 1 takes the shells that begin at the line, side 2 those that end there. With
            // shells from 0 to 1 and from 1 to 2, the line at 1 puts the second shell in side 1
            // and the first in side 2, while the line at 0 has only a side 1.
            for (size_t i = 0; i < shells.size(); ++i)
                if ((side == 1 ? extents[i].first : extents[i].second) == c)
                    g.Shell4s.push_back(shells[i].Id);
            if (g.Shell4s.empty())
                continue;
            CString name;
            name.Format("%s%05d_%d", prefix.c_str(), k, side);
            g.Name = name.Left(static_cast<int>(GroupNameMaxLength)).str();
            if (NameTaken(document.GroupList, generated, g.Name))
                return StripOutcome::PrefixTaken;
            generated.insert(pqAsciiLower(g.Name));
            g.Nodes = nodeIds;
            pqResultantGroup r;
            r.Id = ++nextId;
            r.Name = g.Name;
            r.RefPointOption = 0;
            double centroid[3];
            // The reference point is the group's centroid, so the group must have its shells and
            // nodes by now. The group is moved away only after its name and centroid have been
            // read.
            calculate_group_centroid(g, document.Nodes, document.Shell4s, centroid);
            r.x = centroid[0], r.y = centroid[1], r.z = centroid[2];
            groups.push_back(std::move(g));
            resultants.push_back(r);
        }
    }
    // Both lists grow only here, after every name has passed, so a refused name leaves no partial
    // set of strips.
    document.GroupList.insert(document.GroupList.end(), groups.begin(), groups.end());
    document.ResultantGroupList.insert(document.ResultantGroupList.end(), resultants.begin(), resultants.end());
    count = static_cast<int>(groups.size());
    return StripOutcome::Done;
}

}  // namespace

void OnGroups(CMainDoc& document)
{
    // The dialog edits the document's own list through a pointer, so this copy is what brings the
    // old groups back on Cancel.
    const std::vector<pqNamedSelection> kept = document.GroupList;
    CNamedSelectionDlg dialog;
    dialog.Nodes = &document.Nodes;
    dialog.Beams = &document.Beams;
    dialog.Shell4s = &document.Shell4s;
    dialog.Bricks = &document.Bricks;
    dialog.GroupList = &document.GroupList;
    if (dialog.DoModal() != IDOK) {
        document.GroupList = kept;
        return;
    }
    GroupsChanged(document, HintGroups);
}

void OnNewResultantGroup(CMainDoc& document)
{
    CShellNodalResultantGroup dialog;
    dialog.UnitIds = document.Units.UnitIds;
    dialog.Nodes = &document.Nodes;
    dialog.Shell4s = &document.Shell4s;
    dialog.GroupList = &document.GroupList;
    if (dialog.DoModal() != IDOK)
        return;
    if (dialog.NodeIds.empty() || dialog.Shell4Ids.empty()) {
        AfxMessageBox("Select the Shell4s and the nodes of the group first.");
        return;
    }
    pqNamedSelection group;
    group.Name = dialog.Name.str();
    group.Nodes = dialog.NodeIds;
    group.Shell4s = dialog.Shell4Ids;
    document.GroupList.push_back(group);

    pqResultantGroup record;
    record.Id = LastResultantId(document) + 1;
    record.Name = group.Name;
    record.RefPointOption = dialog.Option;
    record.x = dialog.X, record.y = dialog.Y, record.z = dialog.Z;
    document.ResultantGroupList.push_back(record);

    // The old selection is cleared first, so that exactly the new group's nodes and shells end up
    // selected.
    document.SelectAll(0, 0);
    SelectNodesByIdList(document.Nodes, group.Nodes, SELECT_OPERATION_SELECT);
    SelectShell4sByIdList(document.Shell4s, group.Shell4s, SELECT_OPERATION_SELECT);
    GroupsChanged(document, HintEverything);
}

void OnResultantGroups(CMainDoc& document)
{
    CShell4NamedSelectionDataDlg dialog;
    dialog.AlternateColor = document.ColorTable[SpreadsheetAlternateBackground];
    dialog.UnitIds = document.Units.UnitIds;
    dialog.ModelLocked = document.ModelLocked;
    dialog.Nodes = &document.Nodes;
    dialog.Shell4s = &document.Shell4s;
    dialog.GroupList = &document.GroupList;
    dialog.ResultantGroupList = &document.ResultantGroupList;
    if (dialog.DoModal() != IDOK)
        return;
    GroupsChanged(document, HintEverything);
}

void OnGenerateSlabStripGroups(CMainDoc& document)
{
    CGenerateSlabStripGroupsDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    StripOutcome outcome = StripOutcome::Done;
    int count = 0;
    // The outcome and count leave the step through captured variables. A refusal is a normal end
    // of the step and gets its message below; a failed step returns at once.
    if (!RunModelStep(document, [&] {
            outcome = GenerateStrips(document, dialog.Prefix.str(), dialog.Plane, dialog.Direction, count);
        }))
        return;
    switch (outcome) {
    case StripOutcome::PrefixTaken:
        AfxMessageBox("Strip name prefix is not valid because of an existing group name");
        return;
    case StripOutcome::NoShells:
        AfxMessageBox("No shells are selected");
        return;
    case StripOutcome::NotInPlane:
        AfxMessageBox("Some shells are not in the strip plane");
        return;
    case StripOutcome::Done:
        break;
    }
    CString text;
    // The count can be 0, for example when no selected node lies in the shells' plane.
    text.Format("%d shell4 groups are generated.", count);
    AfxMessageBox(text);
    GroupsChanged(document, HintEverything);
}

std::vector<CommandMap::Entry> GroupCommandEntries()
{
    return {
        DocumentCommandEntry<&OnGroups>(ID_NAMEDSELECTION),
        DocumentCommandEntry<&OnNewResultantGroup>(ID_SHELL4NODALRESULTANTGROUP),
        DocumentCommandEntry<&OnResultantGroups>(ID_SHELL4NODALRESULTANTGROUPS),
        DocumentCommandEntry<&OnGenerateSlabStripGroups>(ID_GENERATEDESIGNSTRIPGROUP),
    };
}
