/*
 * Shows a model's records and results as read-only tables, in one of two ways. When a layout
 * exists for the table number, MakeRows gathers row keys and the form's column callbacks ask Cell
 * and CellRed for each text and colour on demand. Otherwise BuildTables fills Tables with finished
 * texts for a single entity, and the columns read from those. The callbacks hold pointers to the
 * dialog or into Tables, so both must stay in place while the form is in use. Copying works from
 * the row keys and writes the whole text into one buffer.
 */
#include "libs/zelTrelvoDlgs/CResultsDlg.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>

#include "framework/core/Clipboard.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqUnitTables.h"

namespace {

constexpr double DegreesPerRadianValue = 57.29577951;

// Fresh memory is faulted in page by page, which costs as much as writing a whole table's text:
// large pages take a copied table's tens of megabytes in a dozen faults instead of thousands.
void AdviseLargePages(void* data, size_t size)
{
    // Start is rounded up and end down to 2 MiB, so only large pages lying wholly inside the
    // buffer are advised. Data at 0x300000 with size 0x600000 gives 0x400000 to 0x800000, two
    // pages.
    constexpr uintptr_t large = uintptr_t(2) << 20;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + large - 1) & ~(large - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~(large - 1);
    // A small buffer may hold no whole large page, and then end is not above begin. The call is
    // only a hint, so its result is ignored: if it fails, the memory works as before.
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Six significant digits: 1234567 shows as 1.23457e+06, and trailing zeros are dropped.
CString Number(double v)
{
    CString s;
    s.Format("%.6g", v);
    return s;
}

CString Integer(long v)
{
    CString s;
    s.Format("%ld", v);
    return s;
}

// An id outside the name table yields an empty name, so the heading then ends in empty brackets.
CString UnitName(const CpqStruct& model, int slot)
{
    const int id = model.Units.UnitIds[slot];
    return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "";
}

CString Heading(const CpqStruct& model, const char* name, int slot)
{
    return CString(name) + " (" + UnitName(model, slot) + ")";
}

// Searches from the front and returns the first match, or null when the id is absent. The pointer
// leads into the list itself and holds only until the list is changed.
template <class Record>
const Record* FindById(const std::vector<Record>& list, int32_t id)
{
    const auto it = std::find_if(list.begin(), list.end(), [id](const Record& r) { return r.Id == id; });
    return it == list.end() ? nullptr : &*it;
}

ResultsTable RecordTable(const char* name, std::vector<CString> headings)
{
    ResultsTable t;
    t.Name = name;
    t.Label = name;
    t.Headings = std::move(headings);
    return t;
}

// Puts the combination column in front of the given headings, so each row added to such a table
// must start with CombinationName.
ResultsTable ResultTable(const CpqStruct& model, const char* name, const char* label, std::vector<CString> headings)
{
    ResultsTable t;
    t.Name = name;
    t.Label = label;
    t.Headings.push_back("Load Combination");
    for (CString& h : headings)
        t.Headings.push_back(std::move(h));
    (void)model;
    return t;
}

// k counts from 0. When there are more result sets than combinations, the extra ones are named by
// their number from 1: k = 4 gives "5".
CString CombinationName(const CpqStruct& model, size_t k)
{
    return k < model.LoadCombinations.size() ? CString(model.LoadCombinations[k].Label.c_str()) : Integer(long(k + 1));
}

// Both tables are added even when the node is not found, so the form still shows their headings.
void NodeTables(const CpqStruct& m, int32_t id, std::vector<ResultsTable>& out)
{
    ResultsTable node = RecordTable("Node", {"Node", Heading(m, "X", 0), Heading(m, "Y", 0), Heading(m, "Z", 0)});
    if (const pqNd* n = FindById(m.Nodes, id))
        node.Rows.push_back({Integer(n->Id), Number(n->x), Number(n->y), Number(n->z)});
    out.push_back(std::move(node));

    ResultsTable d = ResultTable(m, "Displacements", "Nodal Displacements",
                                 {Heading(m, "Dx", 7), Heading(m, "Dy", 7), Heading(m, "Dz", 7), Heading(m, "Ox", 8),
                                  Heading(m, "Oy", 8), Heading(m, "Oz", 8)});
    // A combination without a record for this node adds no row, so row numbers need not match
    // combination numbers.
    for (size_t k = 0; k < m.CombinationResults.size(); ++k)
        if (const pqResult6Val* r = FindById(m.CombinationResults[k].NodalDisplacements, id)) {
            std::vector<CString> row {CombinationName(m, k)};
            for (double v : r->Values)
                row.push_back(Number(v));
            d.Rows.push_back(std::move(row));
        }
    out.push_back(std::move(d));
}

// Adds the member's record, then two end-force rows for each combination that has stations for it.
void MemberTables(const CpqStruct& m, int32_t id, std::vector<ResultsTable>& out)
{
    ResultsTable member = RecordTable("Member", {"Member", "Node 1", "Node 2", "Material", "Section", "Angle (deg)"});
    const pqBm* b = FindById(m.Beams, id);
    if (b)
        member.Rows.push_back({Integer(b->Id), Integer(b->Nodes[0]), Integer(b->Nodes[1]), Integer(b->Mat),
                               Integer(b->Sect), Number(b->Beta * DegreesPerRadianValue)});
    out.push_back(std::move(member));

    ResultsTable f = ResultTable(m, "EndForces", "Member End Forces",
                                 {"Node", Heading(m, "N", 2), Heading(m, "Vy", 2), Heading(m, "Vz", 2),
                                  Heading(m, "T", 4), Heading(m, "My", 4), Heading(m, "Mz", 4)});
    // The rows name the member's end nodes, so without the member record the loop does not run at
    // all.
    for (size_t k = 0; b && k < m.CombinationResults.size(); ++k) {
        const pqBmVMD* r = FindById(m.CombinationResults[k].MemberForces, id);
        // Must come before front() and back(), which are undefined on an empty list.
        if (!r || r->Stations.empty())
            continue;
        for (int end = 0; end < 2; ++end) {
            // The first station is paired with the member's first node and the last station with
            // its second. With a single station both rows show the same values.
            const pqVMD& s = end == 0 ? r->Stations.front() : r->Stations.back();
            std::vector<CString> row {CombinationName(m, k), Integer(b->Nodes[end])};
            // Values 1 to 6 fill the columns N to Mz in order; entry 0 is not shown.
            for (int c = 1; c <= 6; ++c)
                row.push_back(Number(s.Values[c]));
            f.Rows.push_back(std::move(row));
        }
    }
    out.push_back(std::move(f));
}

void Shell4Tables(const CpqStruct& m, int32_t id, std::vector<ResultsTable>& out)
{
    ResultsTable shell = RecordTable(
        "Shell4", {"Shell4", "Node 1", "Node 2", "Node 3", "Node 4", "Thickness", "Material", "Angle (deg)"});
    if (const pqShell4* s = FindById(m.Shell4s, id))
        shell.Rows.push_back({Integer(s->Id), Integer(s->Nodes[0]), Integer(s->Nodes[1]), Integer(s->Nodes[2]),
                              Integer(s->Nodes[3]), Integer(s->Thick), Integer(s->Mat),
                              Number(s->Angle * DegreesPerRadianValue)});
    out.push_back(std::move(shell));

    // The heading order is tied to the two loops below: three membrane values first, then five
    // bending values. With the combination name that makes nine cells a row.
    ResultsTable t =
        ResultTable(m, "Stresses", "Shell Forces and Moments at the Centre",
                    {Heading(m, "Fxx", 3), Heading(m, "Fyy", 3), Heading(m, "Fxy", 3), Heading(m, "Mxx", 5),
                     Heading(m, "Myy", 5), Heading(m, "Mxy", 5), Heading(m, "Vxx", 3), Heading(m, "Vyy", 3)});
    for (size_t k = 0; k < m.CombinationResults.size(); ++k)
        if (const pqShellStress* r = FindById(m.CombinationResults[k].Shell4Stresses, id)) {
            std::vector<CString> row {CombinationName(m, k)};
            // The first argument, 0, picks the centre in both index functions, and the second
            // picks the component.
            for (int c = 0; c < 3; ++c)
                row.push_back(Number(r->Values[pqShellStress::Membrane(0, c)]));
            for (int c = 0; c < 5; ++c)
                row.push_back(Number(r->Values[pqShellStress::Bending(0, c)]));
            t.Rows.push_back(std::move(row));
        }
    out.push_back(std::move(t));
}

void BrickTables(const CpqStruct& m, int32_t id, std::vector<ResultsTable>& out)
{
    std::vector<CString> headings {"Brick"};
    // Makes "Node 1" to "Node 8"; the row below must supply one cell for each, ahead of the
    // material.
    for (int i = 1; i <= 8; ++i)
        headings.push_back(CString("Node ") + Integer(i));
    headings.push_back("Material");
    ResultsTable brick = RecordTable("Brick", headings);
    if (const pqBrick* b = FindById(m.Bricks, id)) {
        std::vector<CString> row {Integer(b->Id)};
        for (int32_t n : b->Nodes)
            row.push_back(Integer(n));
        row.push_back(Integer(b->Mat));
        brick.Rows.push_back(std::move(row));
    }
    out.push_back(std::move(brick));

    ResultsTable t = ResultTable(m, "Stresses", "Brick Stresses at the Centre",
                                 {Heading(m, "Sxx", 13), Heading(m, "Syy", 13), Heading(m, "Szz", 13),
                                  Heading(m, "Sxy", 13), Heading(m, "Syz", 13), Heading(m, "Sxz", 13)});
    for (size_t k = 0; k < m.CombinationResults.size(); ++k)
        if (const pqBrickStress* r = FindById(m.CombinationResults[k].BrickStresses, id)) {
            std::vector<CString> row {CombinationName(m, k)};
            for (int c = 0; c < 6; ++c)
                row.push_back(Number(r->Values[pqBrickStress::Stress(0, c)]));
            t.Rows.push_back(std::move(row));
        }
    out.push_back(std::move(t));
}

}  // namespace

// Clearing Tables invalidates pointers that a form's columns hold into it, so this must not run
// while such a form is open. Without a model, or for a number outside 31 to 34, Tables stays
// empty.
void CResultsDlg::BuildTables()
{
    Tables.clear();
    if (!Model)
        return;
    switch (ResultTableNumber) {
    case 31:
        NodeTables(*Model, EntityId, Tables);
        break;
    case 32:
        MemberTables(*Model, EntityId, Tables);
        break;
    case 33:
        Shell4Tables(*Model, EntityId, Tables);
        break;
    case 34:
        BrickTables(*Model, EntityId, Tables);
        break;
    default:
        break;
    }
}

CString CResultsDlg::GetDialogTitle() const
{
    if (const ResultTableLayout* layout = FindResultTableLayout(ResultTableNumber))
        return layout->Title;
    switch (ResultTableNumber) {
    case 31:
        return "Node Query";
    case 32:
        return "Member Query";
    case 33:
        return "Shell4 Query";
    case 34:
        return "Brick Query";
    default:
        return "Results";
    }
}

void CResultsDlg::MakeRows()
{
    // Set even when no rows can be made, because the other methods test this pointer before they
    // use the rows.
    m_layout = FindResultTableLayout(ResultTableNumber);
    m_rows.clear();
    m_noResults = false;
    if (!m_layout || !Model)
        return;
    ResultRowChoice choice;
    // The choice list has "All" at 0, so choice 3 becomes combination index 2 and "All" becomes
    // -1.
    choice.Combination = CombinationChoice - 1;
    choice.SelectedOnly = Model->DataOptions.SpreadsheetSelectedOnly != 0;
    m_rows = MakeResultRows(*Model, *m_layout, choice);
    // Rows the choices hide are not missing results.
    if (m_rows.empty() && *m_layout->FilledBy)
        m_noResults = (choice.Combination < 0 && !choice.SelectedOnly) || MakeResultRows(*Model, *m_layout, {}).empty();
}

std::vector<CString> CResultsDlg::Headings() const
{
    std::vector<CString> out;
    if (m_layout && Model)
        for (const ResultColumn& c : m_layout->Columns)
            out.push_back(ResultHeading(Model->Units, c).c_str());
    return out;
}

// The notice that replaces missing results counts as one row, although m_rows is empty then.
size_t CResultsDlg::RowCount() const
{
    return m_noResults ? 1 : m_rows.size();
}

// Outside the table the text is empty. The notice must be handled before the row check, which
// would reject its row 0.
CString CResultsDlg::Cell(size_t row, size_t column) const
{
    if (!m_layout || !Model || column >= m_layout->Columns.size())
        return "";
    if (m_noResults)
        return column == 0 ? CString(m_layout->FilledBy) : CString();
    if (row >= m_rows.size())
        return "";
    return ResultCellText(*Model, *m_layout, m_rows[row], column).c_str();
}

CString CResultsDlg::CopyText(const std::vector<size_t>& rows) const
{
    std::string text;
    const std::vector<CString> headings = Headings();
    for (size_t c = 0; c < headings.size(); ++c) {
        if (c)
            text += '\t';
        text += headings[c].str();
    }
    text += "\r\n";
    // The flag is set only after MakeRows has found a layout, so m_layout can be used here ahead
    // of the check below.
    if (m_noResults) {
        // The notice is row 0, so it is copied when all rows or row 0 are asked for. Tabs pad it
        // to full width: four headings give three tabs. The size test keeps the unsigned
        // subtraction from wrapping.
        if (rows.empty() || std::find(rows.begin(), rows.end(), size_t(0)) != rows.end())
            text += std::string(m_layout->FilledBy) + std::string(headings.size() > 1 ? headings.size() - 1 : 0, '\t') +
                    "\r\n";
        return CString(std::move(text));
    }
    if (!m_layout || !Model)
        return CString(std::move(text));
    // One buffer for the whole table: about a dozen characters a cell.
    const size_t count = rows.empty() ? m_rows.size() : rows.size();
    // For 1000 rows of 8 columns this adds 1000 * (96 + 2) = 98000 bytes. It is an estimate;
    // longer text only makes the string grow.
    text.reserve(text.size() + count * (headings.size() * 12 + 2));
    // Belongs between reserve and the first appended row, since the advice helps only for pages
    // not yet written.
    AdviseLargePages(text.data(), text.capacity());
    std::vector<double> scratch;
    if (rows.empty())
        for (const ResultRowKey& key : m_rows)
            AppendResultRow(text, *Model, *m_layout, key, scratch);
    else
        for (size_t r : rows)
            if (r < m_rows.size())
                AppendResultRow(text, *Model, *m_layout, m_rows[r], scratch);
    return CString(std::move(text));
}

// The notice row is never red, as there is no row key behind it to test.
bool CResultsDlg::CellRed(size_t row, size_t column) const
{
    if (!m_layout || !Model || m_noResults || row >= m_rows.size())
        return false;
    return ResultCellExtreme(*Model, *m_layout, m_rows[row], column);
}

bool CResultsDlg::CopyRows(const std::vector<size_t>& rows) const
{
    return SetClipboardText(CopyText(rows));
}

void CResultsDlg::DescribeResultTable(DialogForm& form)
{
    // A null layout means the rows were not made yet. Later calls keep the present rows; the two
    // onChange handlers below remake them.
    if (!m_layout)
        MakeRows();
    form.SetButtons(DialogForm::Buttons::Close);
    if (!m_layout || !Model)
        return;
    // The choice is offered only for tables that go by combination and are not modal ones; its
    // index is what MakeRows shifts by one.
    if (ResultTableByCombination(*m_layout) && !m_layout->ModalCombination) {
        std::vector<CString> choices {"All"};
        for (const pqLoadComb& c : Model->LoadCombinations)
            choices.push_back(c.Label.c_str());
        form.AddChoice("Combination", "Load Combination", CombinationChoice, choices).onChange = [this] { MakeRows(); };
    }
    form.AddCheck("SpreadsheetSelectedOnly", "Show only selected entities in spreadsheet",
                  Model->DataOptions.SpreadsheetSelectedOnly)
        .onChange = [this] { MakeRows(); };

    // The rows live in the dialog; the form's record list is only its handle.
    struct NoRecord { };
    // Static because the table is given this list and needs it beyond this call. It stays empty;
    // rowCount below supplies the real count.
    static std::vector<NoRecord> none;
    form.AddTable("Results", "", none, false);
    DialogTable& table = *form.Find("Results")->table;
    // Asked through the dialog each time, so the table follows m_rows after MakeRows without being
    // described again.
    table.rowCount = [this] { return RowCount(); };
    table.alternateRows = true;
    table.alternateBackground = AlternateRowColor;
    table.copy = [this](const std::vector<size_t>& rows) { CopyRows(rows); };
    m_headings = Headings();
    for (size_t c = 0; c < m_headings.size(); ++c) {
        DialogTable::Column column;
        column.name = "c" + std::to_string(c);
        column.label = m_headings[c];
        column.kind = DialogField::Kind::Text;
        column.readOnly = true;
        // c is captured by value, since the loop variable is gone when the form calls back; this
        // must outlive the form.
        column.get = [this, c](size_t r) { return Cell(r, c); };
        // The wider signed type keeps -1, for a cell that is not an extreme, apart from every
        // 32-bit colour.
        column.foreground = [this, c](size_t r) { return CellRed(r, c) ? int64_t(ExtremeColor) : int64_t(-1); };
        // Refuses an edit even if one arrives despite readOnly; error may be null.
        column.set = [](size_t, const CString&, CString* error) {
            if (error)
                *error = "the table is read-only";
            return false;
        };
        table.columns.push_back(std::move(column));
    }
}

void CResultsDlg::DescribeFields(DialogForm& form)
{
    if (FindResultTableLayout(ResultTableNumber)) {
        DescribeResultTable(form);
        return;
    }
    // Built once only: a rebuild on a second call would leave earlier columns pointing at freed
    // rows.
    if (Tables.empty())
        BuildTables();
    form.SetButtons(DialogForm::Buttons::Close);
    for (ResultsTable& t : Tables) {
        form.AddTable(t.Name, t.Label, t.Rows, false);
        DialogTable& table = *form.Find(t.Name)->table;
        for (size_t c = 0; c < t.Headings.size(); ++c) {
            DialogTable::Column column;
            column.name = "c" + std::to_string(c);
            column.label = t.Headings[c];
            column.kind = DialogField::Kind::Text;
            column.readOnly = true;
            // Points into the element of Tables, so Tables must neither grow nor be cleared while
            // the columns are in use.
            std::vector<std::vector<CString>>* rows = &t.Rows;
            // A row shorter than the headings shows empty cells; r itself is not checked and must
            // be below the row count.
            column.get = [rows, c](size_t r) { return c < (*rows)[r].size() ? (*rows)[r][c] : CString(); };
            column.set = [](size_t, const CString&, CString* error) {
                if (error)
                    *error = "the table is read-only";
                return false;
            };
            table.columns.push_back(std::move(column));
        }
    }
}
