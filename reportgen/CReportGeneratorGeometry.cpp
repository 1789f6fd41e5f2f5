// The tables of the model's geometry and boundary conditions.
#include "reportgen/CReportGenerator.h"

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/ResultTableSource.h"
#include "libs/zelFEM/solver/shell_element.h"
#include "reportgen/ReportHelpers.h"
#include "reportgen/ReportLookups.h"
#include "reportgen/ReportNameTables.h"
#include "reportgen/ReportTableBuilder.h"

#include <algorithm>
#include <cmath>

namespace {

// The argument is the stored inactive flag, so the answer is reversed: 0 prints "Yes" under the
// "Active" heading.
const char* ActiveText(int32_t inactive)
{
    return inactive != 0 ? "No" : "Yes";
}

// Reversed in the same way: the model stores an exclusion flag, and 0 means the self weight is
// included.
const char* SelfWeightText(int32_t excluded)
{
    return excluded != 0 ? "Exclude" : "Include";
}

// Angles are held in radians and shown in degrees, so pi/2 is printed as 90 degrees with three
// decimals.
std::string Degrees(double radians)
{
    return FixedNumberText(radians * DegreesPerRadian, 3);
}

// The stored flag text up to its terminator.
std::string FlagText(const pqDofCode& code)
{
    // The length is bounded by the array size because a code may fill the whole array and leave no
    // room for a terminator. Taking the array by reference keeps its type tied to that size.
    return std::string(code, strnlen(code, sizeof(pqDofCode)));
}

std::string Char(char c)
{
    return std::string(1, c);
}

// The plane area of a Shell4 in its local axes, whatever the node order's sense.
double Shell4Area(const pqNd* nodes, double angle)
{
    Eigen::Vector3d p[4];
    for (int k = 0; k < 4; ++k) p[k] = Eigen::Vector3d(nodes[k].x, nodes[k].y, nodes[k].z);
    Eigen::Matrix3d axes;
    try {
        // Multiplying by this matrix turns global coordinates into local ones, so x and y below
        // lie in the shell's plane.
        axes = fe::shellLocalAxes(p, 4, angle);
    } catch (const std::exception&) {
        // A collapsed shell has no local axes; the report shows the area it has, not an error.
        Eigen::Vector3d sum = Eigen::Vector3d::Zero();
        // The summed cross products of consecutive corners give twice the polygon's area as a
        // vector, which needs no local axes. Corners that all lie on one line add up to zero, so
        // such a shell is listed with area 0.
        for (int k = 0; k < 4; ++k) sum += p[k].cross(p[(k + 1) % 4]);
        return sum.norm() / 2;
    }
    double twice = 0;
    // Shoelace sum over the four edges; the modulo joins the last corner to the first. A 2 by 3
    // rectangle from (0,0) over (2,0) and (2,3) to (0,3) adds 0 + 6 + 6 + 0 = 12, hence area 6.
    // The local z is ignored, so a warped shell gets the area of its projection.
    for (int k = 0; k < 4; ++k) {
        Eigen::Vector3d a = axes * p[k], b = axes * p[(k + 1) % 4];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    // Corners running the other way round give -12 in the same example; the absolute value makes
    // both orders agree.
    return std::fabs(twice) / 2;
}

}  // namespace

// The coupled spring's 21 stiffness terms, upper triangle row by row.
std::string CoupledSpringText(const pqCoupledSpring& spring)
{
    std::string text;
    int k = 0;
    for (int i = 1; i <= 6; ++i)
        for (int j = i; j <= 6; ++j) {
            // The counter k advances once per term through the packed array, so the order of the
            // two loops must match the storage: K11 is K[0], K16 is K[5], K22 is K[6] and K66 is
            // K[20].
            if (!text.empty()) text += ' ';
            text += PrintfText("K%d%d=%g", i, j, spring.K[k++]);
        }
    return text;
}

ReportTable CReportGenerator::BuildNodesTable() const
{
    ReportTable t;
    t.groupWidth = 4;
    std::string length = Unit(UNIT_LENGTH);
    ReportTable group;
    AddColumn(group, "ID");
    for (const char* h : {"X", "Y", "Z"}) AddColumn(group, h, length);
    // The four node columns are added twice, so two nodes stand side by side in one table row of 8
    // cells.
    AddColumnGroup(t, group.columns, 2);
    GroupedRowWriter rows(t, 8);
    for (const pqNd& n : Model().Nodes) {
        if (SelectedOnly() && !IsRecordSelected(n)) continue;
        rows.Add({format_int(n.Id), Number(n.x, UNIT_LENGTH), Number(n.y, UNIT_LENGTH), Number(n.z, UNIT_LENGTH)});
    }
    // Has to follow the last Add: an odd number of nodes leaves the final row half filled.
    rows.Finish();
    return t;
}

ReportTable CReportGenerator::BuildMembersTable() const
{
    const CpqStruct& m = Model();
    ReportTable t;
    for (const char* h : {"ID", "Node 1", "Node 2", "Section", "Material"}) AddColumn(t, h);
    AddColumn(t, "Angle", "deg");
    AddColumn(t, "Crack'n");
    AddColumn(t, "Length", Unit(UNIT_LENGTH));
    AddColumn(t, "Release");
    AddColumn(t, "Nonlinear", "", 120);
    AddColumn(t, "Active");
    AddColumn(t, "Self Wt.");
    for (const pqBm& b : m.Beams) {
        if (SelectedOnly() && !IsRecordSelected(b)) continue;
        // Beams hold only node ids, so the end coordinates are looked up first and the length is
        // the straight distance between them. Offsets of 3, 4 and 12 give 13.
        pqNd ends[2];
        FindReportElementNodes(ends, m.Nodes, b);
        double length = std::hypot(ends[1].x - ends[0].x, ends[1].y - ends[0].y, ends[1].z - ends[0].z);
        // A member without a release record keeps this default-built one, whose codes are then
        // printed in the Release column.
        pqRels rel;
        rel.Id = -1;
        // The binary search relies on Releases being sorted by Id. It returns the first record
        // whose Id is not below the key, so the equality test after it is essential: with releases
        // for members 3 and 8, member 5 lands on 8 and must not take its codes.
        auto it = std::lower_bound(m.Releases.begin(), m.Releases.end(), b.Id,
                                   [](const pqRels& r, int32_t key) { return r.Id < key; });
        if (it != m.Releases.end() && it->Id == b.Id) rel = *it;
        // Codes run x, y, z, ox, oy, oz; the report shows oz, oy, ox, each start then end.
        std::string release = PrintfText("%c%c%c%c%c%c", rel.StartRelease[5], rel.EndRelease[5], rel.StartRelease[4],
                                         rel.EndRelease[4], rel.StartRelease[3], rel.EndRelease[3]);
        // Cells are matched to headings by position only, so a column added above needs its cell
        // at the same place here.
        AddRow(t,
               {format_int(b.Id), format_int(b.Nodes[0]), format_int(b.Nodes[1]), format_int(b.Sect), format_int(b.Mat),
                Degrees(b.Beta), FixedNumberText(b.CrackingFactor, 3), Number(length, UNIT_LENGTH), release,
                PrintfText("%d", b.Nonlinear), ActiveText(b.Inactive), SelfWeightText(b.SelfWeightExcluded)});
    }
    return t;
}

ReportTable BuildShellsTable(const CReportGenerator& generator)
{
    const CpqStruct& m = generator.Model();
    ReportTable t;
    for (const char* h : {"ID", "Node 1", "Node 2", "Node 3", "Node 4", "Material", "Thick"}) AddColumn(t, h);
    AddColumn(t, "Angle", "deg");
    AddColumn(t, "Crack'n");
    AddColumn(t, "Area", generator.Unit(UNIT_LENGTH) + "^2");
    AddColumn(t, "Active");
    AddColumn(t, "Self Wt.");
    for (const pqShell4& s : m.Shell4s) {
        if (generator.SelectedOnly() && !IsRecordSelected(s)) continue;
        // The corner coordinates are fetched only for the area, which is computed from geometry
        // and not read from the shell record.
        pqNd nodes[4];
        FindReportElementNodes(nodes, m.Nodes, s);
        AddRow(t, {format_int(s.Id), format_int(s.Nodes[0]), format_int(s.Nodes[1]), format_int(s.Nodes[2]),
                   format_int(s.Nodes[3]), format_int(s.Mat), format_int(s.Thick), Degrees(s.Angle),
                   FixedNumberText(s.CrackingFactor, 3), generator.Number(Shell4Area(nodes, s.Angle), UNIT_LENGTH),
                   ActiveText(s.Inactive), SelfWeightText(s.SelfWeightExcluded)});
    }
    return t;
}

ReportTable CReportGenerator::BuildBricksTable() const
{
    ReportTable t;
    AddColumn(t, "ID");
    for (int k = 1; k <= 8; ++k) AddColumn(t, PrintfText("Node %d", k));
    for (const char* h : {"Material", "Active", "Self Wt."}) AddColumn(t, h);
    for (const pqBrick& b : Model().Bricks) {
        if (SelectedOnly() && !IsRecordSelected(b)) continue;
        std::vector<std::string> cells{format_int(b.Id)};
        // One cell is added per stored node, which has to agree with the eight "Node" headings
        // above; otherwise the material and flag cells would slide under the wrong columns.
        for (int32_t n : b.Nodes) cells.push_back(format_int(n));
        cells.insert(cells.end(), {format_int(b.Mat), ActiveText(b.Inactive), SelfWeightText(b.SelfWeightExcluded)});
        AddRow(t, cells);
    }
    return t;
}

ReportTable CReportGenerator::BuildSupportsTable() const
{
    const CpqStruct& m = Model();
    ReportTable t;
    AddColumn(t, "Node");
    AddColumn(t, "Flag");
    for (const char* h : {"Dx", "Dy", "Dz"}) AddColumn(t, h, Unit(UNIT_TRANSLATION));
    for (const char* h : {"Dox", "Doy", "Doz"}) AddColumn(t, h, Unit(UNIT_ROTATION));
    for (const pqSupt& s : m.Supports) {
        // A support is keyed by its node's id and the selection is taken from that node, so the
        // node is looked up before filtering.
        pqNd node;
        FindReportRecord(node, m.Nodes, s.Id);
        if (SelectedOnly() && !IsRecordSelected(node)) continue;
        std::vector<std::string> cells{format_int(s.Id), FlagText(s.Restraint)};
        // The first three components are translations and the last three rotations. The split at 3
        // must agree with the units in the two groups of headings.
        for (int k = 0; k < 6; ++k) cells.push_back(Number(s.Displacement[k], k < 3 ? UNIT_TRANSLATION : UNIT_ROTATION));
        AddRow(t, cells);
    }
    return t;
}

ReportTable CReportGenerator::BuildNodalSpringsTable() const
{
    const CpqStruct& m = Model();
    ReportTable t;
    AddColumn(t, "Node");
    AddColumn(t, "Flag");
    for (const char* h : {"Kx", "Ky", "Kz"}) AddColumn(t, h, Unit(UNIT_NODAL_SPRING));
    for (const char* h : {"Kox", "Koy", "Koz"}) AddColumn(t, h, Unit(UNIT_NODAL_ROTATIONAL_SPRING));
    for (const pqSpring& s : m.NodalSprings) {
        // As with supports, the spring's Id is a node id and the node's selection decides.
        pqNd node;
        FindReportRecord(node, m.Nodes, s.Id);
        if (SelectedOnly() && !IsRecordSelected(node)) continue;
        std::vector<std::string> cells{format_int(s.Id), FlagText(s.Nonlinear)};
        for (int k = 0; k < 6; ++k) cells.push_back(Number(s.K[k], k < 3 ? UNIT_NODAL_SPRING : UNIT_NODAL_ROTATIONAL_SPRING));
        AddRow(t, cells);
    }
    return t;
}

ReportTable CReportGenerator::BuildCoupledSpringsTable() const
{
    const CpqStruct& m = Model();
    ReportTable t;
    AddColumn(t, "Node");
    AddColumn(t, "Value", "", 300);
    // All 21 terms go into one wide text cell. The last column has no heading and zero width, yet
    // each row still has to supply an empty cell for it.
    AddColumn(t, "", "", 0);
    for (const pqCoupledSpring& s : m.CoupledSprings) {
        pqNd node;
        FindReportRecord(node, m.Nodes, s.Id);
        if (SelectedOnly() && !IsRecordSelected(node)) continue;
        AddRow(t, {format_int(s.Id), CoupledSpringText(s), ""});
    }
    return t;
}

namespace {

// Line and surface springs: the element's id, flag and three translational stiffnesses.
template <class Element>
ReportTable ElementSpringsTable(const CReportGenerator& g, const char* idHeader,
                                const IdSortedRecordVector<pqSpring>& springs,
                                const IdSortedRecordVector<Element>& elements, int slot)
{
    // Here a spring's Id is the id of the member or shell it acts on, so selection is read from
    // that element. The slot supplies both the heading unit and the number format. The records are
    // of the same type as nodal springs, but only K[0] to K[2] are shown.
    ReportTable t;
    AddColumn(t, idHeader);
    AddColumn(t, "Flag");
    for (const char* h : {"Kx", "Ky", "Kz"}) AddColumn(t, h, g.Unit(slot));
    for (const pqSpring& s : springs) {
        Element e;
        FindReportRecord(e, elements, s.Id);
        if (g.SelectedOnly() && !IsRecordSelected(e)) continue;
        AddRow(t, {format_int(s.Id), FlagText(s.Nonlinear), g.Number(s.K[0], slot), g.Number(s.K[1], slot),
                   g.Number(s.K[2], slot)});
    }
    return t;
}

}  // namespace

ReportTable CReportGenerator::BuildLineSpringsTable() const
{
    return ElementSpringsTable(*this, "Member", Model().LineSprings, Model().Beams, UNIT_LINE_SPRING);
}

ReportTable CReportGenerator::BuildSurfaceSpringsTable() const
{
    return ElementSpringsTable(*this, "Shell", Model().Shell4Springs, Model().Shell4s, UNIT_SURFACE_SPRING);
}

// Lists only members that have a release record, whereas the Members table shows codes for each
// member. Both read positions 5, 4 and 3 as oz, oy and ox, start before end, so a change of order
// must be made in both.
ReportTable CReportGenerator::BuildMomentReleasesTable() const
{
    const CpqStruct& m = Model();
    ReportTable t;
    for (const char* h : {"Member", "Begin oz", "End oz", "Begin oy", "End oy", "Begin ox", "End ox"}) AddColumn(t, h);
    for (const pqRels& r : m.Releases) {
        pqBm member;
        FindReportRecord(member, m.Beams, r.Id);
        if (SelectedOnly() && !IsRecordSelected(member)) continue;
        AddRow(t, {format_int(r.Id), Char(r.StartRelease[5]), Char(r.EndRelease[5]), Char(r.StartRelease[4]),
                   Char(r.EndRelease[4]), Char(r.StartRelease[3]), Char(r.EndRelease[3])});
    }
    return t;
}

// The selection is not consulted here: all diaphragms are listed even in a report limited to
// selected items.
ReportTable CReportGenerator::BuildDiaphragmsTable() const
{
    ReportTable t;
    for (const char* h : {"Type", "Node 1", "Node 2", "Node 3", "Node 4"}) AddColumn(t, h);
    for (const pqDiaphragm& d : Model().Diaphragms)
        AddRow(t, {NameAt(DiaphragmTypeTable, d.Type), PrintfText("%d", d.Nodes[0]), PrintfText("%d", d.Nodes[1]),
                   PrintfText("%d", d.Nodes[2]), PrintfText("%d", d.Nodes[3])});
    return t;
}

ReportTable CReportGenerator::BuildMultiDofConstraintsTable() const
{
    const CpqStruct& m = Model();
    ReportTable t;
    for (const char* h : {"ID", "Node 1", "DOF 1", "Factor 1", "Node 2", "DOF 2", "Factor 2"}) AddColumn(t, h);
    for (const pqMultiDofConstraint& c : m.MultiDofConstraints) {
        pqNd n1, n2;
        FindReportRecord(n1, m.Nodes, c.Nodes[0]);
        FindReportRecord(n2, m.Nodes, c.Nodes[1]);
        // A constraint joins two nodes and is dropped only when neither is selected; one selected
        // node is enough to keep the row.
        if (SelectedOnly() && !IsRecordSelected(n1) && !IsRecordSelected(n2)) continue;
        // Factors are shown with four significant digits, so 0.123456 appears as 0.1235. The
        // stored DOF numbers are turned into names through the direction table.
        AddRow(t, {format_int(c.Id), PrintfText("%d", c.Nodes[0]), NameAt(DirectionNameTable, c.Dofs[0]),
                   PrintfText("%.4g", c.Values[0]), PrintfText("%d", c.Nodes[1]), NameAt(DirectionNameTable, c.Dofs[1]),
                   PrintfText("%.4g", c.Values[1])});
    }
    return t;
}
