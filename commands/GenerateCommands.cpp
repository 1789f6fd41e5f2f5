/*
 * Generates frames, arcs and shell grids from dialog input, and divides members into segments of
 * varying depth. A generator command parses its span lists, has SizeRefusal check the expected
 * counts, and fills a GeneratedStructure that carries its own numbering. PlaceGeneratedStructure
 * then turns, shifts and renumbers that structure behind the model's records. The non-prismatic
 * command takes another path: it computes its sections before touching the model and passes them
 * to the document in RunModelStep.
 */
#include "commands/GenerateCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "commands/CommandEntries.h"
#include "commands/EditCommandFrame.h"
#include "document/CommandIds.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/Generators.h"
#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTrelvoDlgs/CGenerateFrameDlg.h"
#include "libs/zelTrelvoDlgs/GenerateDialogs.h"

namespace {

constexpr int FrameHint = 0x44FEE3;
constexpr int ShellHint = 0x4EF2D;
// The degree factor of the placement, as the drawing grid uses it.
constexpr double DegreeFactor = 0.017453293;
// Held in 64 bits so that the sum of a last id and a count can be compared with it without
// overflowing.
constexpr int64_t LargestId = std::numeric_limits<int32_t>::max();

std::vector<double> Parse(const CString& text)
{
    std::vector<double> values;
    ParseList(values, text.str());
    return values;
}

template <class Record>
int32_t LastId(const IdSortedRecordVector<Record>& list)
{
    // Relies on the list being in id order. An empty list gives 0, so the first generated record
    // keeps its own number.
    return list.empty() ? 0 : list.back().Id;
}

// Why a structure of these counts cannot be generated into the model (empty: it can).
std::string SizeRefusal(const CpqStruct& model, int64_t nodes, int64_t elements, bool shells)
{
    char text[256];
    // Tested before the id range, so that the additions below work with counts already known to be
    // moderate.
    if (nodes > MaxGeneratedCount || elements > MaxGeneratedCount) {
        std::snprintf(text, sizeof text,
                      "The structure would have %lld nodes and %lld elements; at most %lld of each can be "
                      "generated at once. Check the span lists.",
                      static_cast<long long>(nodes), static_cast<long long>(elements),
                      static_cast<long long>(MaxGeneratedCount));
        return text;
    }
    const int64_t lastElement = shells ? LastId(model.Shell4s) : LastId(model.Beams);
    // The counts are 64-bit, so the sums are too. A last node id of 2147483000 plus 1000 new nodes
    // gives 2147484000, which is above 2147483647 and refused.
    if (LastId(model.Nodes) + nodes > LargestId || lastElement + elements > LargestId)
        return "The generated structure would need ids above 2147483647. Renumber the model first.";
    return {};
}

bool Refused(const std::string& reason)
{
    // An empty reason means there is nothing to refuse and no box is shown. A true result tells
    // the command to return at once.
    if (reason.empty())
        return false;
    AfxMessageBox(reason.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return true;
}

GeneratedPlacement PlacementOf(const double origin[3], double angle, int axis, int supportOption)
{
    GeneratedPlacement p;
    std::copy(origin, origin + 3, p.Origin);
    p.Angle = angle;
    p.Axis = axis;
    p.SupportOption = supportOption;
    return p;
}

// Generation runs in the engine frame, so that a failure (memory) leaves no half structure.
void GenerateAndPlace(CMainDoc& document, const GeneratedPlacement& placement, int hint,
                      const std::function<void(GeneratedStructure&)>& generate)
{
    RunModelEngine(
        document,
        [&] {
            // The structure is built apart from the document, so the model changes only once
            // generation has finished.
            GeneratedStructure generated;
            generate(generated);
            PlaceGeneratedStructure(document, generated, placement);
        },
        ModelChange::Model, hint);
}

int64_t GridPoints(const std::vector<double>& spans)
{
    // Spans lie between grid lines, so spans 3, 3, 4 give 4 lines. An empty list gives 1, which
    // leaves the structure flat in that direction.
    return static_cast<int64_t>(spans.size()) + 1;
}

}  // namespace

void PlaceGeneratedStructure(CpqStruct& model, GeneratedStructure& g, const GeneratedPlacement& p)
{
    // All three offsets are read before anything is appended; read later, they would include the
    // records just added.
    const int32_t nodeOffset = LastId(model.Nodes);
    const int32_t memberOffset = LastId(model.Beams);
    const int32_t shellOffset = LastId(model.Shell4s);

    // The turn comes before the shift, so the structure rotates in its own coordinates and the
    // origin entered by the user is where its zero point ends up.
    rotate(g.Nodes.data(), static_cast<int>(g.Nodes.size()), p.Angle * DegreeFactor, p.Axis);
    model.Nodes.reserve(model.Nodes.size() + g.Nodes.size());
    for (pqNd n : g.Nodes) {
        // Generated node 1 becomes 41 when the model's last node is 40.
        n.Id += nodeOffset;
        n.x += p.Origin[0];
        n.y += p.Origin[1];
        n.z += p.Origin[2];
        model.Nodes.push_back(n);
    }

    // A pattern for all placed supports. Its id is always replaced below, and an option other than
    // 1 or 2 leaves the restraint as the record's default.
    pqSupt support;
    support.Id = -1;
    if (p.SupportOption == 1)
        std::snprintf(support.Restraint, sizeof support.Restraint, "111000");
    else if (p.SupportOption == 2)
        std::snprintf(support.Restraint, sizeof support.Restraint, "111111");
    for (const pqSupt& s : g.Supports) {
        // Only the node number is taken from the generated support; the restraint comes from the
        // option chosen in the dialog.
        pqSupt placed = support;
        placed.Id = s.Id + nodeOffset;
        model.Supports.push_back(placed);
    }
    // Supports are keyed by node: a generated node may lie on an old supported id only when the
    // old list held ids past the last node, so keep the list in order.
    std::stable_sort(model.Supports.begin(), model.Supports.end(),
                     [](const pqSupt& a, const pqSupt& b) { return a.Id < b.Id; });

    model.Beams.reserve(model.Beams.size() + g.Members.size());
    for (pqBm b : g.Members) {
        // A member's own id and its end nodes move by different offsets. With 60 members and last
        // node 40, generated member 2 from node 1 to node 5 becomes member 62 from 41 to 45,
        // provided the last member id is 60.
        b.Id += memberOffset;
        b.Nodes[0] += nodeOffset;
        b.Nodes[1] += nodeOffset;
        model.Beams.push_back(b);
    }
    model.Shell4s.reserve(model.Shell4s.size() + g.Shell4s.size());
    for (pqShell4 s : g.Shell4s) {
        s.Id += shellOffset;
        // The corners refer to nodes, so they take the node offset and not the shell offset.
        for (int32_t& n : s.Nodes)
            n += nodeOffset;
        model.Shell4s.push_back(s);
    }
}

std::vector<pqSect> NonPrismaticSections(const std::vector<double>& lengths, const NonPrismaticShape& s,
                                         int32_t lastSectionId)
{
    // Writing !(x > 0) also refuses NaN, for which x <= 0 would be false. Infinity passes the
    // comparison and needs isfinite. D must be above 0 because k1 and k2 divide by it.
    if (!(s.C > 0) || !(s.D > 0) || !(s.E > 0) || !(s.W > 0) || !std::isfinite(s.C) || !std::isfinite(s.D)
        || !std::isfinite(s.E) || !std::isfinite(s.W))
        throw pqException("The depths c, d, e and the width w must be finite and above 0.");
    // Keeping the sum at or below 1 means the two haunches cannot overlap. An infinite fraction
    // fails this sum test as well.
    if (!(s.Rs >= 0) || !(s.Re >= 0) || s.Rs + s.Re > 1)
        throw pqException("The haunch fractions rs and re must not be negative and together must not exceed 1.");
    if (lengths.empty())
        throw pqException("There are no segment lengths.");
    double total = 0;
    for (double l : lengths) {
        if (!(l > 0) || !std::isfinite(l))
            throw pqException("Every segment length must be above 0.");
        total += l;
    }
    // The relative change of depth from the middle to each end. C 600 and D 400 give k1 = 0.5, and
    // a value below 0 means the end is shallower than the middle.
    const double k1 = (s.C - s.D) / s.D;
    const double k2 = (s.E - s.D) / s.D;
    std::vector<pqSect> sections;
    double x0 = 0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        const double x1 = x0 + lengths[i];
        // Each segment gets one constant depth, the one found at its midpoint, so more segments
        // follow the haunch more closely.
        const double m = (x0 + x1) * 0.5;
        x0 = x1;
        double t = s.D;
        // With Rs = 0 this is false for every midpoint, which also keeps the division by Rs *
        // total from being reached.
        if (m < s.Rs * total) {
            // q falls from 1 at the start to 0 where the haunch ends. Four segments of length 1
            // with Rs 0.5, C 600 and D 400 put the first midpoint at 0.5, so q = 1 - 0.5 / 2 =
            // 0.75. Shape 0 then gives 400 * (1 + 0.5 * 0.75) = 550, shape 1 with q squared 512.5,
            // and shape 2 the full 600.
            const double q = 1 - m / (s.Rs * total);
            t = s.Shape == 0 ? s.D * (1 + k1 * q) : s.Shape == 1 ? s.D * (1 + k1 * q * q) : s.Shape == 2 ? s.C : s.D;
        } else if (m > (1 - s.Re) * total) {
            // The mirror image: q rises from 0 where the end haunch begins to 1 at the far end.
            // With total 4 and Re 0.25, the midpoint 3.5 gives q = 1 - 0.5 / 1 = 0.5.
            const double q = 1 - (total - m) / (s.Re * total);
            t = s.Shape == 0 ? s.D * (1 + k2 * q) : s.Shape == 1 ? s.D * (1 + k2 * q * q) : s.Shape == 2 ? s.E : s.D;
        }
        pqSect section;
        // Ids run on from the last section without gaps, in the order of the segments.
        section.Id = lastSectionId + static_cast<int32_t>(i) + 1;
        char label[64];
        std::snprintf(label, sizeof label, "NonPrismatic%d", section.Id);
        section.Label = label;
        const double w = s.W;
        section.A = t * w;
        // Dividing by 1.2 gives the shear area of a solid rectangle, 5/6 of its full area. A depth
        // of 0.6 and a width of 0.3 give A = 0.18 and a shear area of 0.15.
        section.Ax = section.Ay = t * w / 1.2;
        section.Ix = w * t * t * t / 12;
        section.Iy = t * w * w * w / 12;
        // The torsion formula cubes the shorter side, whichever of depth and width that is, so a
        // segment wider than deep needs no case of its own.
        const double small = std::min(t, w), large = std::max(t, w);
        section.J = small * small * small * large / 3;
        section.Width = w;
        section.Depth = t;
        sections.push_back(section);
    }
    return sections;
}

void OnGenerateFrame(CMainDoc& document)
{
    CGenerateFrameDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    const std::vector<double> x = Parse(dialog.SpansX), y = Parse(dialog.SpansY), z = Parse(dialog.SpansZ);
    const int64_t nx = GridPoints(x), ny = GridPoints(y), nz = GridPoints(z);
    // One term per direction: the spans along it times the grid lines across it. Two x spans, one
    // y span and one z span give nx 3, ny 2, nz 2, so 12 nodes and 8 + 6 + 6 = 20 members.
    const int64_t members = (nx - 1) * ny * nz + nx * (ny - 1) * nz + nx * ny * (nz - 1);
    if (Refused(SizeRefusal(document, nx * ny * nz, members, false)))
        return;
    // The generator takes the vertical as an axis index, where 1 is y and 2 is z.
    const int vertical = document.VerticalAxis != 0 ? 2 : 1;
    // The generator learns only whether supports are wanted; which restraint they get is decided
    // later from the same option in PlaceGeneratedStructure.
    const bool supports = dialog.Supports != 0;
    GenerateAndPlace(document, PlacementOf(dialog.Origin, dialog.Angle, dialog.Axis, dialog.Supports), FrameHint,
                     [&](GeneratedStructure& g) {
                         GenerateFrame(g.Nodes, g.Supports, g.Members, x, y, z, true, supports, vertical);
                     });
}

void OnGenerateCylindricalFrame(CMainDoc& document)
{
    CGenerateCylindricalFrameDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    const std::vector<double> radii = Parse(dialog.Radii), levels = Parse(dialog.LevelSpans);
    std::vector<double> angles = Parse(dialog.Angles);
    // The first ray is put at angle 0 if the list does not start there: 30, 60, 90 becomes 0, 30,
    // 60, 90. An empty list stays empty, which makes the node count below 0.
    if (!angles.empty() && angles.front() != 0)
        angles.insert(angles.begin(), 0.0);
    // Radii and angles are positions and count as they are, whereas the levels are spans and need
    // one more.
    const int64_t nodes = static_cast<int64_t>(radii.size()) * static_cast<int64_t>(angles.size()) * GridPoints(levels);
    // Three members per node is an upper estimate, one for each direction of the grid, so the
    // message may quote more members than would be built.
    if (Refused(SizeRefusal(document, nodes, 3 * nodes, false)))
        return;
    const bool supports = dialog.Supports != 0;
    const bool closed = dialog.Closed == 1;
    const GeneratePlacementFields& f = dialog.Placement;
    GenerateAndPlace(document, PlacementOf(f.Origin, f.Angle, f.Axis, dialog.Supports), FrameHint,
                     [&](GeneratedStructure& g) {
                         GenerateCircularFrame(g.Nodes, g.Supports, g.Members, radii, angles, levels, closed,
                                               supports);
                     });
}

void OnGenerateArcMembers(CMainDoc& document)
{
    CGenerateCircularBeamsDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    // Keeps a negative entry from making the counts negative. An arc of n members has n + 1 nodes.
    const int64_t count = std::max(dialog.Count, 0);
    if (Refused(SizeRefusal(document, count + 1, count, false)))
        return;
    const GeneratePlacementFields& f = dialog.Placement;
    GenerateAndPlace(document, PlacementOf(f.Origin, f.Angle, f.Axis, 0), FrameHint, [&](GeneratedStructure& g) {
        GenerateArcBeam(g.Nodes, g.Members, dialog.Radius, dialog.StartAngle, dialog.EndAngle, dialog.Count);
    });
}

void OnGenerateRectangularShells(CMainDoc& document)
{
    CGenerateShellRectangleDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    const std::vector<double> x = Parse(dialog.SpansX), y = Parse(dialog.SpansY);
    const int64_t nx = GridPoints(x), ny = GridPoints(y);
    // A grid of 3 by 2 spans has 4 * 3 = 12 nodes and 3 * 2 = 6 shells. The last argument has the
    // Shell4 ids checked instead of the member ids.
    if (Refused(SizeRefusal(document, nx * ny, (nx - 1) * (ny - 1), true)))
        return;
    const GeneratePlacementFields& f = dialog.Placement;
    GenerateAndPlace(document, PlacementOf(f.Origin, f.Angle, f.Axis, 0), ShellHint, [&](GeneratedStructure& g) {
        // GenerateShell also fills a Shell3 list. It stays local, since a GeneratedStructure is
        // placed without Shell3s.
        std::vector<pqShell3> shell3s;
        GenerateShell(g.Nodes, shell3s, g.Shell4s, x, y, 4);
    });
}

void OnGenerateNonPrismatic(CMainDoc& document)
{
    CGenerateNonPrismaticDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    const std::vector<double> lengths = Parse(dialog.Lengths);
    const NonPrismaticShape shape {dialog.Shape,      dialog.StartDepth, dialog.MiddleDepth, dialog.EndDepth,
                                   dialog.StartHaunch, dialog.EndHaunch,  dialog.Width};
    std::vector<pqSect> sections;
    try {
        // Done before the model step, so bad input ends in a message with the document unchanged.
        sections = NonPrismaticSections(lengths, shape, LastId(document.Sections));
    } catch (const pqException& e) {
        // Called only to show the message; the result is not needed because the command returns in
        // any case.
        Refused(e.GetText());
        return;
    }
    const size_t members = document.Beams.size();
    bool grew = false;
    RunModelStep(document, [&] {
        document.NonPrismaticBeam(lengths, sections);
        // A larger member count is the sign that members were really divided. Without it, no
        // sections are added and no change is announced.
        grew = document.Beams.size() > members;
        if (!grew)
            return;
        // The sections carry ids that follow the last one in the list, so appending them keeps the
        // list in id order.
        document.Sections.insert(document.Sections.end(), sections.begin(), sections.end());
        document.SelectAll(0, 0);
        NotifyChange(document, ModelChange::Model, FrameHint);
    });
}

std::vector<CommandMap::Entry> GenerateCommandEntries()
{
    return {
        DocumentCommandEntry<&OnGenerateFrame>(ID_GENFRAME),
        DocumentCommandEntry<&OnGenerateCylindricalFrame>(ID_GENCFRAME),
        DocumentCommandEntry<&OnGenerateArcMembers>(ID_GENARCMEMBER),
        DocumentCommandEntry<&OnGenerateRectangularShells>(ID_GENRECTSHELL),
        DocumentCommandEntry<&OnGenerateNonPrismatic>(ID_GENNONPRISMATIC),
    };
}
