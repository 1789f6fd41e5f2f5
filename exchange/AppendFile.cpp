/*
 * Appends the model of another file to the open document. The file is read into a scratch
 * document, converted to the open model's units and selected whole; AppendModel then shifts ids,
 * copies the records into temporary lists, turns their property references into the open model's
 * ids and adds the lists to the open model. The maps from file ids and load case indexes to those
 * of the open model link these steps, so matching has to come before mapping, and mapping before
 * the lists are added. RunAppend runs this inside the model engine and shows the messages
 * afterwards.
 */
#include "exchange/AppendFile.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelEngineFrame.h"
#include "document/RecordAssignCopy.h"
#include "exchange/RecordMatching.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/AppendFileDialogs.h"

namespace {

constexpr int AllHint = -1;

// The seven property kinds in the order of their matching and of the clash message.
enum PropertyKind {
    Materials,
    Sections,
    Thicknesses,
    BeamCriteria,
    ColumnCriteria,
    PlateCriteria,
    SteelCriteria,
    // Sizes the header and match arrays, so it has to stay last.
    PropertyKindCount
};

// Indexed by PropertyKind: a new kind needs its header at the same position.
const char* const ClashHeaders[PropertyKindCount] = {
    "The following materials in the input file have the same labels but different properties than those in the "
    "current model:\n",
    "The following sections in the input file have the same labels but different properties than those in the "
    "current model:\n",
    "The following thicknesses in the input file have the same labels but different properties than those in the "
    "current model:\n",
    "The following concrete beam design criteria in the input file have the same labels but different properties "
    "than those in the current model:\n",
    "The following concrete column design criteria in the input file have the same labels but different "
    "properties than those in the current model:\n",
    "The following concrete plate design criteria in the input file have the same labels but different properties "
    "than those in the current model:\n",
    "The following steel design criteria in the input file have the same labels but different properties than "
    "those in the current model:\n",
};

// The result of matching one property kind. Map leads from a file id to the open model's id, and
// Differing holds file ids; Clashes is filled later, by MapReference, so it names just the
// differing records that an appended element refers to.
struct PropertyMatch {
    IdMap Map;
    std::set<int32_t> Differing;
    std::map<int32_t, std::string> Clashes;  // old id -> label, ascending
};

// A linear search; an id that is not in the list gives an empty label.
template <class Record>
std::string LabelOf(const IdSortedRecordVector<Record>& list, int32_t id)
{
    for (const Record& r : list)
        if (r.Id == id)
            return r.Label;
    return std::string();
}

// The file's reference becomes the open model's id; a differing record is listed first.
template <class Record>
void MapReference(int32_t& reference, PropertyMatch& match, const IdSortedRecordVector<Record>& fileList)
{
    // This test has to come before the reference is overwritten, because Differing and the file's
    // list are keyed by the file's id.
    if (match.Differing.count(reference))
        match.Clashes[reference] = LabelOf(fileList, reference);
    auto it = match.Map.find(reference);
    // With a map of 3 to 7, reference 3 becomes 7, while a reference 5 without an entry becomes 0.
    reference = it == match.Map.end() ? 0 : it->second;
}

// Adds the records at the end as they are, with no sorting and no check for equal ids. For the
// target to stay ascending, the source has to ascend and start above the target's last id.
template <class Record>
void AppendAll(IdSortedRecordVector<Record>& target, IdSortedRecordVector<Record>& source)
{
    target.insert(target.end(), source.begin(), source.end());
}

// Frozen elements stay frozen in the open model, but they are appended too.
void SelectEverything(CpqStruct& model)
{
    model.SelectAll(1, 0);
    auto mark = [](auto& list) {
        // The flag is set on the records directly, so those that SelectAll passes over are still
        // taken by the copying steps, which go by selection.
        for (auto& r : list)
            r.Flags |= RECORD_SELECTED;
    };
    mark(model.Nodes);
    mark(model.Beams);
    mark(model.Shell3s);
    mark(model.Shell4s);
    mark(model.Bricks);
}

// Copies that already have shifted ids but may still hold the file's property ids. They wait here
// until MapReferences has run, so the open model's lists do not receive unmapped references. Nodes
// are missing because AppendModel adds them directly.
struct TemporaryLists {
    IdSortedRecordVector<pqBm> Beams;
    IdSortedRecordVector<pqShell3> Shell3s;
    IdSortedRecordVector<pqShell4> Shell4s;
    IdSortedRecordVector<pqBrick> Bricks;
    IdSortedRecordVector<pqSupt> Supports;
    IdSortedRecordVector<pqDiaphragm> Diaphragms;
    IdSortedRecordVector<pqMultiDofConstraint> Constraints;
    IdSortedRecordVector<pqSpring> NodalSprings;
    IdSortedRecordVector<pqCoupledSpring> CoupledSprings;
    IdSortedRecordVector<pqSpring> LineSprings;
    IdSortedRecordVector<pqRels> Releases;
    IdSortedRecordVector<pqSpring> Shell3Springs;
    IdSortedRecordVector<pqSpring> Shell4Springs;
    // Indexed by the file's load cases, not by those of the open model.
    std::vector<pqCaseLoad> CaseLoads;
    IdSortedRecordVector<pqNdLoad> Masses;
};

// What is added to a file id to get the id in the open model. It can be negative: a start id of 1
// for a file whose smallest id is 100 gives -99.
struct Offsets {
    int32_t Node = 0, Beam = 0, Shell3 = 0, Shell4 = 0, Brick = 0;
};

// The smallest and the largest selected id of a list; none when nothing is selected.
template <class Record>
std::optional<std::pair<int32_t, int32_t>> SelectedIdRange(const IdSortedRecordVector<Record>& list)
{
    // The whole list is scanned, so the result does not depend on its order.
    std::optional<std::pair<int32_t, int32_t>> range;
    for (const Record& r : list) {
        if (!IsRecordSelected(r))
            continue;
        if (!range)
            range = std::make_pair(r.Id, r.Id);
        range->first = std::min(range->first, r.Id);
        range->second = std::max(range->second, r.Id);
    }
    return range;
}

// Largest minus smallest id, not a count: ids 10 to 14 give 4 and a single record gives 0, so -1
// is free to mean that nothing is selected. The subtraction is done in 64 bits because the
// difference of two 32-bit ids can overflow 32 bits.
long long IdSpan(const std::optional<std::pair<int32_t, int32_t>>& range)
{
    return range ? static_cast<long long>(range->second) - range->first : -1;
}

// The appended records take the ids from the start id over the span of the file's ids: past the
// largest id they would wrap round, and the lists would no longer ascend.
template <class Record>
void RefuseIdsPastTheLargest(const IdSortedRecordVector<Record>& file, long long start, const char* kinds)
{
    constexpr long long largest = std::numeric_limits<int32_t>::max();
    const long long span = IdSpan(SelectedIdRange(file));
    // A start of 2147483640 with a span of 10 would reach 2147483650, past 2147483647, and the
    // message then names 2147483637 as the highest possible start. A negative span means there is
    // nothing to append, so any start passes.
    if (span < 0 || start + span <= largest)
        return;
    throw pqException("The appended " + std::string(kinds) + " would take ids up to " + std::to_string(start + span)
                      + ", and no id can pass " + std::to_string(largest) + ": the first of them must be "
                      + std::to_string(largest - span) + " or less.");
}

// Each record is shifted by the offset of what it refers to: supports and nodal springs by the
// node offset, line springs and releases by the beam offset. Elements take two offsets, one for
// their own id and one for their nodes. A wrong offset here would attach a record to another
// element without any error.
void CopyWithOffsets(const CpqStruct& file, const Offsets& o, bool loads, TemporaryLists& t)
{
    CopySelectedSupportsWithOffset(t.Supports, file.Supports, o.Node);
    CopySelectedDiaphragmsWithOffset(t.Diaphragms, file.Diaphragms, o.Node);
    CopySelectedConstraintsWithOffset(t.Constraints, file.MultiDofConstraints, o.Node);
    CopySelectedSpringsWithOffset(t.NodalSprings, file.NodalSprings, o.Node);
    CopySelectedCoupledSpringsWithOffset(t.CoupledSprings, file.CoupledSprings, o.Node);
    CopySelectedBeamsWithOffset(t.Beams, file.Beams, o.Beam, o.Node);
    CopySelectedSpringsWithOffset(t.LineSprings, file.LineSprings, o.Beam);
    CopySelectedReleasesWithOffset(t.Releases, file.Releases, o.Beam);
    CopySelectedShell3sWithOffset(t.Shell3s, file.Shell3s, o.Shell3, o.Node);
    CopySelectedSpringsWithOffset(t.Shell3Springs, file.Shell3Springs, o.Shell3);
    CopySelectedShell4sWithOffset(t.Shell4s, file.Shell4s, o.Shell4, o.Node);
    CopySelectedSpringsWithOffset(t.Shell4Springs, file.Shell4Springs, o.Shell4);
    CopySelectedBricksWithOffset(t.Bricks, file.Bricks, o.Brick, o.Node);
    if (!loads)
        return;
    t.CaseLoads.resize(file.CaseLoads.size());
    for (std::size_t i = 0; i < file.CaseLoads.size(); ++i) {
        const pqCaseLoad& from = file.CaseLoads[i];
        pqCaseLoad& to = t.CaseLoads[i];
        CopySelectedNodalLoadsWithOffset(to.NodalLoads, from.NodalLoads, o.Node);
        CopySelectedPointLoadsWithOffset(to.PointLoads, from.PointLoads, o.Beam);
        CopySelectedLineLoadsWithOffset(to.LineLoads, from.LineLoads, o.Beam);
        CopySelectedThermalLoadsWithOffset(to.MemberThermalLoads, from.MemberThermalLoads, o.Beam);
        // Shell loads are held in the same record type as nodal loads, so the nodal copy serves
        // them, but with the shell offset.
        CopySelectedNodalLoadsWithOffset(to.Shell3Loads, from.Shell3Loads, o.Shell3);
        CopySelectedNodalLoadsWithOffset(to.Shell4Loads, from.Shell4Loads, o.Shell4);
        CopySelectedThermalLoadsWithOffset(to.Shell4ThermalLoads, from.Shell4ThermalLoads, o.Shell4);
        CopySelectedThermalLoadsWithOffset(to.BrickThermalLoads, from.BrickThermalLoads, o.Brick);
        CopySelectedAreaLoadsWithOffset(to.AreaLoads, from.AreaLoads, o.Node);
    }
    // Masses come after the early return above, so they are copied together with the loads or not
    // at all.
    CopySelectedNodalLoadsWithOffset(t.Masses, file.Masses, o.Node);
}

// Fills Map and Differing for each kind. It has to run before MapReferences, since with empty maps
// every reference would turn into 0.
void MatchProperties(const CpqStruct& file, CpqStruct& open, PropertyMatch (&m)[PropertyKindCount])
{
    m[Materials].Differing = MatchMaterialsByLabel(file.Materials, open.Materials, m[Materials].Map);
    m[Sections].Differing = MatchSectionsByLabel(file.Sections, open.Sections, m[Sections].Map);
    m[Thicknesses].Differing = MatchThicknessesByLabel(file.Thicknesses, open.Thicknesses, m[Thicknesses].Map);
    m[BeamCriteria].Differing = MatchBeamRcCritsByLabel(file.BeamRcCriteria, open.BeamRcCriteria, m[BeamCriteria].Map);
    m[ColumnCriteria].Differing =
        MatchColumnRcCritsByLabel(file.ColumnRcCriteria, open.ColumnRcCriteria, m[ColumnCriteria].Map);
    m[PlateCriteria].Differing =
        MatchPlateRcCritsByLabel(file.PlateRcCriteria, open.PlateRcCriteria, m[PlateCriteria].Map);
    m[SteelCriteria].Differing = MatchSteelCritsByLabel(file.SteelCriteria, open.SteelCriteria, m[SteelCriteria].Map);
}

// Rewrites the property ids in the temporary lists and collects the clashes on the way. It may run
// only once per set of lists: a second pass would look up ids of the open model as if they were
// the file's, and so map 7, the result for 3, once more.
void MapReferences(const CpqStruct& file, TemporaryLists& t, PropertyMatch (&m)[PropertyKindCount])
{
    for (pqBm& b : t.Beams) {
        MapReference(b.Mat, m[Materials], file.Materials);
        MapReference(b.Sect, m[Sections], file.Sections);
        // The model library's own reading of the member's design type: 'B' beam, else column.
        if (pqAsciiUpper(b.RcDesignType) == 'B')
            MapReference(b.RcCrit, m[BeamCriteria], file.BeamRcCriteria);
        else
            MapReference(b.RcCrit, m[ColumnCriteria], file.ColumnRcCriteria);
        // Mapped for every beam, whatever its concrete design type.
        MapReference(b.SteelCrit, m[SteelCriteria], file.SteelCriteria);
    }
    for (pqShell4& s : t.Shell4s) {
        MapReference(s.Mat, m[Materials], file.Materials);
        MapReference(s.Thick, m[Thicknesses], file.Thicknesses);
        MapReference(s.PlateRcCrit, m[PlateCriteria], file.PlateRcCriteria);
    }
    for (pqBrick& b : t.Bricks)
        MapReference(b.Mat, m[Materials], file.Materials);
    for (pqShell3& s : t.Shell3s) {
        MapReference(s.Mat, m[Materials], file.Materials);
        MapReference(s.Thick, m[Thicknesses], file.Thicknesses);
    }
}

// Kinds without a clash add no header, so an empty result means there is nothing to report. Within
// a kind the labels follow the order of the file's ids.
std::string ClashText(const PropertyMatch (&m)[PropertyKindCount])
{
    std::string text;
    for (int k = 0; k < PropertyKindCount; ++k) {
        if (m[k].Clashes.empty())
            continue;
        text += ClashHeaders[k];
        for (const auto& [id, label] : m[k].Clashes)
            text += "   " + label + "\n";
        text += "\n";
    }
    return text;
}

// The load cases are matched ignoring letter case: an item takes the label of the open
// model's load case its file case went to, or the combination would name a case that is not.
pqLoadComb CombinationInOpenCases(pqLoadComb c, const CpqStruct& file, const CpqStruct& open,
                                  const std::map<std::size_t, std::size_t>& caseMap)
{
    // The combination was passed by value, so renaming its terms leaves the file's model
    // unchanged.
    for (pqLoadCombTerm& term : c.Terms) {
        for (std::size_t i = 0; i < file.LoadCases.size(); ++i) {
            // Terms are compared exactly with the file's own labels; the tolerance for letter case
            // lies in the load case matching. If the file's "Dead" went to the open model's
            // "DEAD", the term becomes "DEAD".
            if (file.LoadCases[i].Label != term.Name)
                continue;
            auto to = caseMap.find(i);
            if (to != caseMap.end() && to->second < open.LoadCases.size())
                term.Name = open.LoadCases[to->second].Label;
            // The first case with this label decides. Going on would compare the new name with the
            // remaining file cases and could rename the term again.
            break;
        }
    }
    return c;
}

std::string AppendCombinations(const CpqStruct& file, CpqStruct& open, const std::map<std::size_t, std::size_t>& caseMap,
                               bool& added)
{
    std::string existing;
    for (const pqLoadComb& c : file.LoadCombinations) {
        // The search covers combinations added earlier in this loop, so the second of two equal
        // labels within the file is reported as existing rather than added.
        const bool found = std::any_of(open.LoadCombinations.begin(), open.LoadCombinations.end(),
                                       [&](const pqLoadComb& o) { return SameLabel(o.Label, c.Label); });
        if (found) {
            existing += "   " + c.Label + "\n";
        } else {
            open.LoadCombinations.push_back(CombinationInOpenCases(c, file, open, caseMap));
            // Lets the caller send its change notice only when the list has really grown.
            added = true;
        }
    }
    return existing.empty() ? existing
                            : "The following load combinations already exist in the current model:\n" + existing;
}

}  // namespace

// Does the append proper. It expects a file model that is already in the open model's units and
// has its records selected, as ReadAppendedModel leaves it. StepDone, when set, is called with the
// numbers 7 to 17 in ascending order as the stages finish.
AppendMessages AppendModel(CMainDoc& open, CpqStruct& file, const AppendOptions& options)
{
    auto done = [&](int step) {
        if (options.StepDone)
            options.StepDone(step);
    };
    // The options have no start id for Shell3s, so these continue after the largest one present.
    // The sum is 64 bits wide so that a largest id of 2147483647 does not overflow before the
    // check.
    const long long shell3Start = static_cast<long long>(LargestShell3Id(open.Shell3s)) + 1;
    // The five checks stand before the first change, so a refusal leaves the open model's lists as
    // they were.
    RefuseIdsPastTheLargest(file.Nodes, options.StartIds[0], "nodes");
    RefuseIdsPastTheLargest(file.Beams, options.StartIds[1], "members");
    RefuseIdsPastTheLargest(file.Shell3s, shell3Start, "Shell3s");
    RefuseIdsPastTheLargest(file.Shell4s, options.StartIds[2], "Shell4s");
    RefuseIdsPastTheLargest(file.Bricks, options.StartIds[3], "bricks");
    Offsets o;
    // Moves the smallest file id onto the start id and keeps the gaps: with start 101 and smallest
    // id 5 the offset is 96, so node 5 becomes 101 and node 8 becomes 104.
    o.Node = options.StartIds[0] - SmallestSelectedNodeId(file.Nodes);
    o.Beam = options.StartIds[1] - SmallestSelectedBeamId(file.Beams);
    o.Shell3 = static_cast<int32_t>(shell3Start - SmallestSelectedShell3Id(file.Shell3s));
    o.Shell4 = options.StartIds[2] - SmallestSelectedShell4Id(file.Shell4s);
    o.Brick = options.StartIds[3] - SmallestSelectedBrickId(file.Bricks);
    done(7);

    open.Nodes.reserve(open.Nodes.size() + file.Nodes.size());
    for (const pqNd& n : file.Nodes) {
        if (!IsRecordSelected(n))
            continue;
        pqNd moved = n;
        moved.Id += o.Node;
        moved.x += options.Offset[0];
        moved.y += options.Offset[1];
        moved.z += options.Offset[2];
        open.Nodes.push_back(moved);
    }
    done(8);

    // Leads from the index of a file load case to the index in the open model; it stays empty when
    // loads are not wanted.
    std::map<std::size_t, std::size_t> caseMap;
    if (options.Loads) {
        const std::size_t cases = open.LoadCases.size();
        MatchLoadCasesByLabel(file.LoadCases, open.LoadCases, caseMap);
        // The load lists run parallel to the load cases, and matching may have added cases.
        // Without the resize, the lookup by case index further down would fail for the new ones.
        open.CaseLoads.resize(open.LoadCases.size());
        // The document's and the views' per-case lists follow the new count.
        if (open.LoadCases.size() != cases)
            open.OnLoadCasesChanged();
    }
    done(9);

    TemporaryLists t;
    CopyWithOffsets(file, o, options.Loads, t);
    done(10);

    PropertyMatch m[PropertyKindCount];
    MatchProperties(file, open, m);
    done(11);
    MapReferences(file, t, m);
    done(12);
    AppendMessages messages;
    // The clashes are collected while references are mapped, so the text cannot be built earlier.
    // A clash is only reported: the append goes on, with the mapped ids.
    messages.Clashes = ClashText(m);
    done(13);

    AppendAll(open.Beams, t.Beams);
    AppendAll(open.Shell3s, t.Shell3s);
    AppendAll(open.Shell4s, t.Shell4s);
    AppendAll(open.Bricks, t.Bricks);
    AppendAll(open.Supports, t.Supports);
    AppendAll(open.Diaphragms, t.Diaphragms);
    AppendAll(open.MultiDofConstraints, t.Constraints);
    AppendAll(open.NodalSprings, t.NodalSprings);
    AppendAll(open.CoupledSprings, t.CoupledSprings);
    AppendAll(open.LineSprings, t.LineSprings);
    AppendAll(open.Releases, t.Releases);
    AppendAll(open.Shell3Springs, t.Shell3Springs);
    AppendAll(open.Shell4Springs, t.Shell4Springs);
    done(14);

    if (options.Loads) {
        for (std::size_t i = 0; i < t.CaseLoads.size(); ++i) {
            pqCaseLoad& from = t.CaseLoads[i];
            // Both lookups throw when a load list of the file has no partner, instead of writing
            // loads to a wrong place.
            pqCaseLoad& to = open.CaseLoads.at(caseMap.at(i));
            AppendAll(to.NodalLoads, from.NodalLoads);
            AppendAll(to.PointLoads, from.PointLoads);
            AppendAll(to.LineLoads, from.LineLoads);
            AppendAll(to.MemberThermalLoads, from.MemberThermalLoads);
            AppendAll(to.Shell4ThermalLoads, from.Shell4ThermalLoads);
            AppendAll(to.BrickThermalLoads, from.BrickThermalLoads);
            AppendAll(to.Shell3Loads, from.Shell3Loads);
            AppendAll(to.Shell4Loads, from.Shell4Loads);
            AppendAll(to.AreaLoads, from.AreaLoads);
        }
        AppendAll(open.Masses, t.Masses);
    }
    done(15);

    if (options.Loads) {
        bool added = false;
        messages.ExistingCombinations = AppendCombinations(file, open, caseMap, added);
        if (added)
            open.OnLoadCombinationsChanged();
    }
    done(16);

    // The appended nodes were copied with their selected flag still set, so the selection is reset
    // before the optional merge.
    open.SelectAll(0, 0);
    if (options.Merge)
        open.Merge(0);
    done(17);
    return messages;
}

// Fills the scratch document with the file's model in the given units, all of it selected. Failure
// to open the file is reported by an exception, which AppendedFile::Read turns into text.
void ReadAppendedModel(const std::string& path, CMainDoc& scratch, const pqUnit& units)
{
    pqInputFile in(path);
    if (!in.IsOpen())
        throw pqException("Error opening file " + path);
    scratch.BatchMode = 1;
    scratch.DeleteContents();
    // The default hooks read no result file and ask nothing.
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    ::ReadModelFile(in.Stream(), scratch, extras, hooks);
    // The conversion needs the file's own units as its source, so the new units are stored only
    // afterwards; the other way round, source and target would be the same.
    scratch.ConvertUnits(scratch.Units, units);
    scratch.Units = units;
    // Comes last because flags can be set only on records that have been read.
    SelectEverything(scratch);
}

// Returns false when the engine reports that the append did not complete; the messages are then
// dropped. They are declared outside the lambda so that they outlive the engine run and can be
// shown after it.
bool RunAppend(CMainDoc& open, CpqStruct& file, const AppendOptions& options)
{
    AppendMessages messages;
    const bool done = RunModelEngine(
        open, [&] { messages = AppendModel(open, file, options); }, ModelChange::Model, AllHint);
    if (!done) {
        // The load cases and combinations are back as they were: so are the lists beside them.
        open.OnLoadCasesChanged();
        open.OnLoadCombinationsChanged();
        return false;
    }
    if (!messages.Clashes.empty())
        AfxMessageBox(messages.Clashes.c_str(), MB_OK);
    if (!messages.ExistingCombinations.empty())
        AfxMessageBox(messages.ExistingCombinations.c_str(), MB_OK);
    return true;
}

namespace {

// The chosen file read once, when the dialog first needs its ids, and kept for the append.
class AppendedFile {
public:
    explicit AppendedFile(const pqUnit& units) : m_units(units) { }

    // Reads `path` unless it is the one read last. False when it cannot be read; Failure() says why.
    bool Read(const std::string& path)
    {
        // The same path returns the earlier outcome, failure included, without touching the disk.
        // A file changed in the meantime is therefore not read again by this object.
        if (m_read && m_path == path)
            return m_failure.empty();
        // Tells "nothing read yet" apart from an empty path, which would otherwise equal the
        // initial m_path.
        m_read = true;
        m_path = path;
        m_failure.clear();
        // A fresh document for each path keeps the records of an earlier or half-read file out. It
        // also destroys the previous one, so references obtained from Model() end here.
        m_scratch = std::make_unique<CMainDoc>();
        try {
            ReadAppendedModel(path, *m_scratch, m_units);
        } catch (const std::exception& e) {
            m_failure = e.what();
        }
        return m_failure.empty();
    }
    const std::string& Failure() const { return m_failure; }
    // Needs an earlier call of Read, because there is no document before it.
    CMainDoc& Model() { return *m_scratch; }

private:
    pqUnit m_units;
    bool m_read = false;
    std::string m_path;
    // Doubles as the state of the last read: empty means that it succeeded.
    std::string m_failure;
    std::unique_ptr<CMainDoc> m_scratch;
};

}  // namespace

void AppendModelFile(CMainDoc& document)
{
    // Nodes, members, Shell4s and bricks, in the order that AppendOptions::StartIds is read by
    // AppendModel. The values are 64 bits wide since the id after 2147483647 does not fit an int.
    const long long firstFree[4] = {
        static_cast<long long>(LargestNodeId(document.Nodes)) + 1, static_cast<long long>(LargestBeamId(document.Beams)) + 1,
        static_cast<long long>(LargestShell4Id(document.Shell4s)) + 1,
        static_cast<long long>(LargestBrickId(document.Bricks)) + 1};
    AppendedFile file(document.Units);
    CAppendFileDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    for (int k = 0; k < 4; ++k) {
        dialog.FirstFreeIds[k] = firstFree[k];
        // With 2147483647 already in use, the first free id is 2147483648 and the proposed start
        // is held at 2147483647.
        dialog.StartIds[k] = static_cast<int>(std::min<long long>(firstFree[k], std::numeric_limits<int32_t>::max()));
    }
    dialog.Loads = 1;
    dialog.Merge = 1;
    // The dialog calls back for the id spans of a chosen file. The lambda refers to the local file
    // object, which outlives the modal dialog. On a failed read it returns false and leaves the
    // spans unset.
    dialog.FileIdSpans = [&](const CString& path, long long (&spans)[CAppendFileDlg::KindCount]) {
        if (!file.Read(path.str()))
            return false;
        const CpqStruct& m = file.Model();
        spans[CAppendFileDlg::Node] = IdSpan(SelectedIdRange(m.Nodes));
        spans[CAppendFileDlg::Member] = IdSpan(SelectedIdRange(m.Beams));
        spans[CAppendFileDlg::Shell4] = IdSpan(SelectedIdRange(m.Shell4s));
        spans[CAppendFileDlg::Brick] = IdSpan(SelectedIdRange(m.Bricks));
        return true;
    };
    if (dialog.DoModal() != IDOK)
        return;

    AppendOptions options;
    for (int k = 0; k < 4; ++k)
        options.StartIds[k] = dialog.StartIds[k];
    options.Loads = dialog.Loads != 0;
    options.Merge = dialog.Merge != 0;
    options.Offset[0] = dialog.Dx;
    options.Offset[1] = dialog.Dy;
    options.Offset[2] = dialog.Dz;

    // When this path equals the one the dialog last asked about, the model already read is used;
    // otherwise it is read now. Surrounding blanks are trimmed first.
    if (!file.Read(CString(dialog.FilePath).Trim().str())) {
        AfxMessageBox(file.Failure().c_str(), MB_OK);
        return;
    }
    RunAppend(document, file.Model(), options);
}

// Ties the append command to the document. A target that is not a CMainDoc makes the handler
// return false, and nothing is run.
std::vector<CommandMap::Entry> AppendFileCommandEntries()
{
    return {{ID_APPEND, ID_APPEND, CommandMap::Kind::Command, [](CCmdTarget& target, UINT, CCmdUI*) {
                 auto* document = dynamic_cast<CMainDoc*>(&target);
                 if (!document)
                     return false;
                 AppendModelFile(*document);
                 return true;
             }}};
}
