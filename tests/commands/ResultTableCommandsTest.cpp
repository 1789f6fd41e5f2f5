// The result tables, their commands, the envelope tables and Base Shears: on examples/frame3d.trv
// after a static run and on hand-made eigen, response-spectrum and concrete records.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "analysis/SolverWindow.h"
#include "commands/DocumentCommands.h"
#include "commands/ResultTableCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/CommandTable.h"
#include "framework/core/Clipboard.h"
#include "framework/core/Dialog.h"
#include "framework/core/DialogHost.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/ResultTableSource.h"
#include "libs/zelTools/pqNumerics.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTrelvoDlgs/CResultsDlg.h"
#include "tests/support/Sandbox.h"

namespace {

using Record = HeadlessDialogHost::Record;

// Runs the tables on a real document: SetUp opens a copy of the example model and Solve fills the
// static results through the routed run command. The tests then either send command ids through
// Run and read the dialogs and boxes that Host recorded, or build a table with Table and read its
// cells without showing it.
class ResultTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The commands have to be registered before Run can route an id to them. The model is
        // opened from a copy in the sandbox, so whatever a run writes beside it stays out of the
        // examples folder.
        RegisterDocumentCommands();
        const auto path = Box.Root() / "frame3d.trv";
        std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", path);
        ASSERT_TRUE(Doc.OnOpenDocument(path.string().c_str()));
    }
    void TearDown() override { StopSolverWindow(&Doc); }

    // Clearing the records matters: dialogs and boxes of the run itself would otherwise be counted
    // by Shown. A failed ASSERT leaves just this helper, and the calling test goes on.
    void Solve()
    {
        ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
        ASSERT_TRUE(Doc.HasStaticSolution());
        Host.ClearRecords();
    }
    // Response-spectrum results: the modal combination holds displacements.
    void PutSpectrumResults()
    {
        // Needs Solve first, as at(0) throws without combination results. The three shears give
        // the message text a large, a tiny and an ordinary number to print.
        Doc.ResponseSpectrumCombinedResult = Doc.CombinationResults.at(0);
        Doc.ResponseSpectrumBaseShear[0] = 1234567.0;
        Doc.ResponseSpectrumBaseShear[1] = 0.000012345;
        Doc.ResponseSpectrumBaseShear[2] = 42.5;
    }
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    std::vector<Record> Shown(Record::Kind kind) const
    {
        std::vector<Record> out;
        for (const Record& r : Host.Records())
            if (r.kind == kind)
                out.push_back(r);
        return out;
    }
    // Builds the dialog without running it. MakeRows works from the fields set above it, so it
    // comes last. Combination 0 gives the rows of every combination, 1 those of the first.
    std::unique_ptr<CResultsDlg> Table(int number, int combination = 0)
    {
        auto d = std::make_unique<CResultsDlg>();
        d->Model = &Doc;
        d->ResultTableNumber = number;
        d->CombinationChoice = combination;
        d->MakeRows();
        return d;
    }
    std::string Unit(int slot) const { return UnitNameTable[Doc.Units.UnitIds[slot]]; }
    // States the expected text apart from the table code. The precision is a code that indexes
    // ResultPrecisionDigits, and codes above 5 mean scientific notation: code 2 prints 0 as 0.000,
    // code 8 as 0.000e+00. It fits ordinary values; the tables give tiny and huge ones another
    // form.
    std::string Number(double v, int slot) const
    {
        char text[64];
        const int precision = Doc.Units.UnitPrecisions[slot];
        std::snprintf(text, sizeof text, precision > 5 ? "%.*e" : "%.*f", ResultPrecisionDigits[precision], v);
        return text;
    }

    // The order of declaration matters: members are destroyed in reverse, so Doc goes first while
    // the dialog host is still in place, and the sandbox goes last.
    trelvo::test::Sandbox Box {"result-tables", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use {Host};
    CMainDoc Doc;
};

}  // namespace

// Each command shows the dialog with its own table (the dialog's title is the table's).
TEST_F(ResultTables, EveryCommandOpensItsNumberedTable)
{
    // Static results, spectrum results and one chosen combination are put in place first, so that
    // no command stops at a message instead of its table.
    Solve();
    PutSpectrumResults();
    Doc.EnvelopeReportSettings.Texts = {Doc.LoadCombinations[0].Label};
    std::set<int> numbers;
    for (const ResultTableCommand& c : ResultTableCommands()) {
        SCOPED_TRACE(c.id);
        Host.ClearRecords();
        // These commands ask for the combinations before the table opens, so that dialog is
        // scripted and the table is the last one recorded.
        if (c.gate == ResultTableCommand::Envelope)
            Host.ExpectOk("CEnvelopeDlg");
        Run(c.id);
        const std::vector<Record> dialogs = Shown(Record::Kind::Dialog);
        ASSERT_EQ(dialogs.back().name, CString("CResultsDlg"));
        const ResultTableLayout* layout = FindResultTableLayout(c.table);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(dialogs.back().caption, CString(layout->Title));
        numbers.insert(c.table);
    }
    EXPECT_EQ(numbers.size(), 52u);
    // Codes that a swap would hide: the inertia forces' ids run Y, X, Z.
    const std::pair<UINT, int> codes[] = {{33375, 40}, {33374, 41}, {33376, 42}, {32942, 4},  {32943, 5},
                                          {32944, 7},  {32945, 6},  {33573, 8},  {33468, 56}, {33469, 55},
                                          {33389, 48}, {33543, 60}, {33078, 30}, {33284, 35}};
    for (auto [id, number] : codes) {
        // The init capture is needed because C++17 does not let a lambda capture a structured
        // binding by its plain name.
        const auto it = std::find_if(ResultTableCommands().begin(), ResultTableCommands().end(),
                                     [id = id](const ResultTableCommand& c) { return c.id == id; });
        ASSERT_NE(it, ResultTableCommands().end()) << id;
        EXPECT_EQ(it->table, number) << id;
    }
}

// Looks up typed names in CommandTable. Where the alias equals the keyword, as for texteditor, the
// command has no second name; clearcommandhistory has clearcmdhistory beside it.
TEST_F(ResultTables, KeywordsAndAliasesReachTheirCommands)
{
    const std::tuple<const char*, const char*, UINT> rows[] = {
        {"nodaldisplacement", "disp", ID_NODALDISPLACEMENT},     {"supportreaction", "react", ID_SUPPORTREACTION},
        {"msegmentalforcemoment", "segmental", 32944},           {"msegmentalstress", "memberstress", 33573},
        {"shellforcemoment", "smv", 32947},                      {"rcenvelope", "rcenv", 33121},
        {"statistics", "stat", ID_STATISTICS},                   {"storydrift", "story", 33284},
        {"modalcombbaseshear", "modalcombbaseshear", ID_MODALCOMBBASESHEAR},
        {"inertiaforcesx", "inertiaforcesx", 33375},             {"color", "colour", ID_COLOR},
        {"unitconversion", "unitconvert", ID_UNITCONVERSION},    {"calculator", "calc", ID_CALCULATOR},
        {"texteditor", "texteditor", ID_TEXTEDITOR},             {"clearcommandhistory", "clearcmdhistory", 33225},
        {"openfolder", "openfolder", ID_OPENFOLDER},             {"deletecapture", "delcap", ID_DELETECAPTURE},
    };
    for (auto [keyword, alias, id] : rows) {
        const auto it = std::find_if(std::begin(CommandTable), std::end(CommandTable),
                                     [keyword = keyword](const CommandRecord& r) { return r.Keyword == keyword; });
        ASSERT_NE(it, std::end(CommandTable)) << keyword;
        EXPECT_EQ(it->Alias, CString(alias));
        EXPECT_EQ(it->CommandId, id) << keyword;
        // Result tables and base shears end interactive modes; statistics and the tools do not.
        const bool table = id != ID_STATISTICS && id != ID_COLOR && id != ID_UNITCONVERSION && id != ID_CALCULATOR &&
                           id != ID_TEXTEDITOR && id != 33225 && id != ID_OPENFOLDER && id != ID_DELETECAPTURE;
        // The flag above is found by exclusion, so a new row counts as a table unless its id is
        // added to that condition.
        EXPECT_EQ(it->CancelsInteraction, table ? 1 : 0) << keyword;
    }
    // Table 4 has an id but nothing typed reaches it.
    EXPECT_TRUE(std::none_of(std::begin(CommandTable), std::end(CommandTable),
                             [](const CommandRecord& r) { return r.CommandId == 32942; }));
}

// Rows are records × stations × combinations; cells are the records in the model's units and
// precisions; headings carry the unit names.
TEST_F(ResultTables, RowsAndCellsFollowTheRecords)
{
    Solve();
    const size_t combinations = Doc.CombinationResults.size();
    ASSERT_GE(combinations, 1u);
    const pqCombResult& first = Doc.CombinationResults[0];
    // Members may have different numbers of stations, so the rows are summed and not multiplied.
    // The first combination stands for the others: each is expected to hold the same members and
    // stations.
    size_t stations = 0;
    for (const pqBmVMD& m : first.MemberForces)
        stations += m.Stations.size();
    // Node tables start with combination and node, so values begin at column 2; member tables have
    // a third leading column, the end node or the distance, and begin at 3. Table 6 has two rows
    // per member, one for each end, while 7 and 8 have one per station.
    struct Case {
        int number;
        size_t rows;
        size_t column;  // a value column
        std::string heading;
    };
    const Case cases[] = {
        {0, first.NodalDisplacements.size() * combinations, 2, "Dx (" + Unit(UNIT_TRANSLATION) + ")"},
        {1, first.SupportReactions.size() * combinations, 2, "Rx (" + Unit(UNIT_FORCE) + ")"},
        {6, first.MemberForces.size() * 2 * combinations, 3, "Fx (Axial) (" + Unit(UNIT_FORCE) + ")"},
        {7, stations * combinations, 3, "Fx (Axial) (" + Unit(UNIT_FORCE) + ")"},
        {8, stations * combinations, 3, "N/A (" + Unit(UNIT_STRESS) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto d = Table(c.number);
        EXPECT_EQ(d->RowCount(), c.rows);
        EXPECT_EQ(d->Headings().at(c.column), CString(c.heading));
        EXPECT_EQ(d->Headings().at(0), CString("Load Combination"));
    }

    // Spot cells: the last node of the last combination, the middle station of a member.
    auto disp = Table(0);
    // Combinations are the outer order of the rows, so the last row belongs to the last node of
    // the last combination.
    const pqResult6Val& last = Doc.CombinationResults.back().NodalDisplacements.back();
    const size_t row = disp->RowCount() - 1;
    EXPECT_EQ(disp->Cell(row, 0), CString(Doc.LoadCombinations.back().Label));
    EXPECT_EQ(disp->Cell(row, 1), CString(std::to_string(last.Id)));
    // The table rounds a value to RoundOffValue before printing it, so the expected number goes
    // through round_off too. Components 0 to 2 are translations and 3 to 5 rotations, each group
    // with its own unit and precision.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(disp->Cell(row, 2 + k).str(), Number(round_off(last.Values[k], Doc.DataOptions.RoundOffValue),
                                                       k < 3 ? UNIT_TRANSLATION : UNIT_ROTATION))
            << k;

    auto segmental = Table(7, 1);  // the first combination only
    const pqBmVMD& member = first.MemberForces.front();
    // The first member's stations are the first rows, so station mid is also row mid. Column 10
    // shows Values[8]: after the three leading columns come six forces and moments and two
    // deflections, while Values[0] is the distance.
    const size_t mid = member.Stations.size() / 2;
    EXPECT_EQ(segmental->RowCount(), stations);
    EXPECT_EQ(segmental->Cell(mid, 1), CString(std::to_string(member.Id)));
    EXPECT_EQ(segmental->Cell(mid, 10).str(), Number(member.Stations[mid].Values[8], UNIT_TRANSLATION));

    // Member end forces: the first and the last station, with the member's end nodes.
    auto ends = Table(6, 1);
    const pqBm& beam = *std::find_if(Doc.Beams.begin(), Doc.Beams.end(), [&](const pqBm& b) { return b.Id == member.Id; });
    EXPECT_EQ(ends->Cell(0, 2), CString(std::to_string(beam.Nodes[0])));
    EXPECT_EQ(ends->Cell(1, 2), CString(std::to_string(beam.Nodes[1])));
}

TEST_F(ResultTables, ShowOnlySelectedAndNoResults)
{
    // Before any run: headings and one line naming the run.
    auto empty = Table(7);
    // The line that stands for missing results counts as a row and fills the first column, leaving
    // the next one blank. Table 22 shows that the text names the analysis the table depends on.
    ASSERT_EQ(empty->RowCount(), 1u);
    EXPECT_EQ(empty->Cell(0, 0), CString("No results: run Static Analysis to fill this table."));
    EXPECT_EQ(empty->Cell(0, 1), CString());
    auto modes = Table(22);
    EXPECT_EQ(modes->Cell(0, 0), CString("No results: run Frequency Analysis to fill this table."));

    Solve();
    for (pqNd& n : Doc.Nodes)
        n.Flags = 0;
    Doc.Nodes[1].Flags = RECORD_SELECTED;
    Doc.DataOptions.SpreadsheetSelectedOnly = 1;
    auto disp = Table(0, 1);
    ASSERT_EQ(disp->RowCount(), 1u);
    EXPECT_EQ(disp->Cell(0, 1), CString(std::to_string(Doc.Nodes[1].Id)));
    // Nothing selected is not "no results": no rows then.
    Doc.Nodes[1].Flags = 0;
    // Rows are made by MakeRows and not when they are read, so a change of flags needs a second
    // call.
    disp->MakeRows();
    EXPECT_EQ(disp->RowCount(), 0u);
}

TEST_F(ResultTables, CopyPutsTheHeadingAndRowsOnTheClipboard)
{
    Solve();
    auto d = Table(0, 1);
    // The rows are copied in the order asked for, 2 before 0, under the heading line.
    ASSERT_TRUE(d->CopyRows({2, 0}));
    const std::string text = GetClipboardText().str();
    std::vector<std::string> lines;
    size_t start = 0;
    // Just text that ends in CRLF becomes a line here, so three lines prove that the last row is
    // terminated as well.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 3u);
    std::string heading;
    for (const CString& h : d->Headings())
        heading += (heading.empty() ? "" : "\t") + h.str();
    EXPECT_EQ(lines[0], heading);
    std::string row2;
    for (size_t c = 0; c < d->Headings().size(); ++c)
        row2 += (c ? "\t" : "") + d->Cell(2, c).str();
    EXPECT_EQ(lines[1], row2) << "the chosen rows in the order given";

    // An empty list means the whole table, not nothing: one line per row plus the heading.
    ASSERT_TRUE(d->CopyRows({}));
    const std::string all = GetClipboardText().str();
    EXPECT_EQ(std::count(all.begin(), all.end(), '\n'), static_cast<long>(d->RowCount() + 1));
}

// Opening and closing leaves the flag alone; changing "show only selected" marks the document.
TEST_F(ResultTables, OnlyTheSelectedOnlyChangeMarksTheDocument)
{
    Solve();
    Doc.SetModifiedFlag(FALSE);
    Run(ID_NODALDISPLACEMENT);
    EXPECT_FALSE(Doc.IsModified());
    // The scripted value stands for the user's tick. SpreadsheetSelectedOnly lives in the document
    // and not in the dialog, so changing it marks the document as modified.
    Host.ExpectOk("CResultsDlg", {{"SpreadsheetSelectedOnly", "1"}});
    Run(ID_NODALDISPLACEMENT);
    EXPECT_EQ(Doc.DataOptions.SpreadsheetSelectedOnly, 1);
    EXPECT_TRUE(Doc.IsModified());
}

TEST_F(ResultTables, EnvelopeSettingsAndCells)
{
    Solve();
    ASSERT_GE(Doc.LoadCombinations.size(), 2u);
    const pqEnvelopeReport before = Doc.EnvelopeReportSettings;
    Doc.SetModifiedFlag(FALSE);
    Host.ExpectCancel("CEnvelopeDlg");
    Run(ID_NODALDISPLACEMENTENVELOPE);
    EXPECT_EQ(Doc.EnvelopeReportSettings, before);
    EXPECT_EQ(Shown(Record::Kind::Dialog).size(), 1u) << "no table after Cancel";

    // Accepting with every combination chosen opens the table and does not mark the document.
    Host.ClearRecords();
    HeadlessDialogHost::Values values;
    for (size_t k = 0; k < Doc.LoadCombinations.size(); ++k)
        values.push_back({"Combinations[" + std::to_string(k) + "].Chosen", "1"});
    Host.ExpectOk("CEnvelopeDlg", values);
    Run(ID_MSEGMENTALFORCEMOMENTENVELOPE);
    ASSERT_EQ(Shown(Record::Kind::Dialog).size(), 2u);
    EXPECT_EQ(Doc.EnvelopeReportSettings.Texts.size(), Doc.LoadCombinations.size());
    EXPECT_FALSE(Doc.IsModified());

    // Cells: maxima and minima over the chosen combinations, each with its combination.
    for (int number : {57, 58}) {
        SCOPED_TRACE(number);
        auto d = Table(number);
        const auto& list0 = number == 57 ? Doc.CombinationResults[0].NodalDisplacements
                                         : Doc.CombinationResults[0].SupportReactions;
        ASSERT_EQ(d->RowCount(), list0.size() * 6);
        // Each record takes six consecutive rows, one per component. With 30 rows the last record
        // has rows 24 to 29, and row 26 is its component 2.
        const size_t r = d->RowCount() - 4;  // last record, component 2 (z)
        const int32_t id = list0.back().Id;
        // Starting from the infinities lets the first combination set both values; the strict
        // comparisons then keep the earliest combination when several are equal, and the table has
        // to agree.
        double hi = -INFINITY, lo = INFINITY;
        size_t hiAt = 0, loAt = 0;
        for (size_t k = 0; k < Doc.CombinationResults.size(); ++k) {
            const auto& list = number == 57 ? Doc.CombinationResults[k].NodalDisplacements
                                            : Doc.CombinationResults[k].SupportReactions;
            const auto it = std::find_if(list.begin(), list.end(), [id](const pqResult6Val& v) { return v.Id == id; });
            if (it->Values[2] > hi)
                hi = it->Values[2], hiAt = k;
            if (it->Values[2] < lo)
                lo = it->Values[2], loAt = k;
        }
        const int slot = number == 57 ? UNIT_TRANSLATION : UNIT_FORCE;
        const double step = Doc.DataOptions.RoundOffValue;
        EXPECT_EQ(d->Cell(r, 0), CString(std::to_string(id)));
        // Rounded to the step before formatting, as in the plain tables. Results and combinations
        // share their index, so hiAt also picks the label.
        EXPECT_EQ(d->Cell(r, 2).str(), Number(std::round(hi / step) * step, slot));
        EXPECT_EQ(d->Cell(r, 3), CString(Doc.LoadCombinations[hiAt].Label));
        EXPECT_EQ(d->Cell(r, 4).str(), Number(std::round(lo / step) * step, slot));
        EXPECT_EQ(d->Cell(r, 5), CString(Doc.LoadCombinations[loAt].Label));
    }
}

TEST_F(ResultTables, ResponseSpectrumGateAndBaseShears)
{
    Solve();
    // Without results: the message only, for the tables and for Base Shears.
    for (UINT id : {UINT(ID_MODALCOMBODISPLACEMENTS), UINT(ID_MODALCOMBBASESHEAR)}) {
        Host.ClearRecords();
        Run(id);
        ASSERT_EQ(Shown(Record::Kind::MessageBox).size(), 1u);
        EXPECT_EQ(Shown(Record::Kind::MessageBox)[0].name, CString(NoResponseSpectrumResults));
        EXPECT_TRUE(Shown(Record::Kind::Dialog).empty());
    }

    PutSpectrumResults();
    Host.ClearRecords();
    Run(ID_MODALCOMBBASESHEAR);
    ASSERT_EQ(Shown(Record::Kind::MessageBox).size(), 1u);
    // Has to be a copy: Shown returns a temporary vector, and a reference to its element would
    // dangle after the statement.
    const Record box = Shown(Record::Kind::MessageBox)[0];
    const std::string u = Unit(UNIT_FORCE);
    // Six significant digits with trailing zeros dropped: 1234567 becomes 1.23457e+06 and
    // 0.000012345 becomes 1.2345e-05.
    EXPECT_EQ(box.name.str(), "Base Shears - Response Spectrum Modal Combinations\nFx = 1.23457e+06 " + u +
                                  "\nFy = 1.2345e-05 " + u + "\nFz = 42.5 " + u);
    // The mask keeps the icon bits of the message box type and drops the button bits.
    EXPECT_EQ(box.type & 0xF0u, unsigned(MB_ICONINFORMATION));

    // One multi-DOF constraint: only its message; the modal-combination tables still open.
    pqMultiDofConstraint c;
    // A constraint with nothing but an id is enough, since its presence in the list is what
    // counts. The spectrum results are still there, so the refusal that follows is not the one for
    // missing results.
    c.Id = 1;
    Doc.MultiDofConstraints.push_back(c);
    Host.ClearRecords();
    Run(ID_MODALCOMBBASESHEAR);
    ASSERT_EQ(Shown(Record::Kind::MessageBox).size(), 1u);
    EXPECT_EQ(Shown(Record::Kind::MessageBox)[0].name,
              CString("Base shears are not computed in model that contains multi-DOF constraints."));
    Host.ClearRecords();
    Run(ID_MODALCOMBODISPLACEMENTS);
    EXPECT_TRUE(Shown(Record::Kind::MessageBox).empty());
    ASSERT_EQ(Shown(Record::Kind::Dialog).size(), 1u);
    auto d = Table(43);
    EXPECT_EQ(d->RowCount(), Doc.ResponseSpectrumCombinedResult.NodalDisplacements.size());
    EXPECT_EQ(d->Headings().at(0), CString("Node")) << "one combination: no combination column";
}

// Hand-made eigen, response-spectrum and concrete records.
TEST_F(ResultTables, ModalAndDesignTablesReadTheirRecords)
{
    // No run is needed: the records are filled by hand. An eigenvalue is the square of the
    // circular frequency: 4 pi^2 gives 6.283 rad/sec, 1 cycle/sec and a period of 1 sec; 100 pi^2
    // gives 10 pi, 5 cycles/sec and 0.2 sec.
    Doc.EigenResults.resize(2);
    Doc.EigenResults[0].Eigenvalue = 4 * M_PI * M_PI;  // 1 Hz
    Doc.EigenResults[1].Eigenvalue = 100 * M_PI * M_PI;
    for (pqEigenResult& e : Doc.EigenResults)
        for (const pqNd& n : Doc.Nodes)
            e.ModeShape.push_back(pqResult6Val {n.Id, 0, {0.5, 0, 0, 0, 0, 0}});
    auto eigen = Table(22);
    ASSERT_EQ(eigen->RowCount(), 2u);
    EXPECT_EQ(eigen->Cell(0, 0), CString("1"));
    EXPECT_EQ(eigen->Cell(0, 2), CString("1")) << "f in cycle/sec";
    EXPECT_EQ(eigen->Cell(0, 3), CString("6.283")) << "circular frequency";
    EXPECT_EQ(eigen->Cell(1, 1), CString("0.2")) << "T in sec";
    EXPECT_EQ(eigen->Headings().at(1), CString("Period (sec)"));
    EXPECT_EQ(Table(23)->RowCount(), 2 * Doc.Nodes.size());

    pqResponseSpectrumResult rs;
    rs.Eigenvalue = 4 * M_PI * M_PI;
    rs.Participation[1] = 0.75;
    // The inertia lists are held by direction, counted from InertiaForces: + 1 is Y. With just
    // this list filled, table 41 gets a row and table 40, the X direction, gets none.
    rs.Lists[pqResponseSpectrumResult::InertiaForces + 1].push_back(pqResult6Val {Doc.Nodes[0].Id, 0, {0, 9, 0, 0, 0, 0}});
    Doc.ResponseSpectrumResults = {rs};
    auto participation = Table(36);
    EXPECT_EQ(participation->Cell(0, 1), CString("1"));
    EXPECT_EQ(participation->Cell(0, 3), CString("0.75")) << "SY";
    // RowKeys holds the rows backed by records; RowCount can also count the line shown for missing
    // results.
    EXPECT_TRUE(Table(40)->RowKeys().empty()) << "X inertia forces";
    ASSERT_EQ(Table(41)->RowCount(), 1u) << "Y inertia forces";
    EXPECT_EQ(Table(41)->Cell(0, 3).str(), Number(9, UNIT_FORCE));

    pqBmRcResult beam;
    beam.Id = Doc.Beams[0].Id;
    beam.Stations.resize(3);
    beam.Stations[1].Values[0] = 0.5;
    Doc.BeamRcResults = {beam};
    auto rc = Table(26);
    ASSERT_EQ(rc->RowCount(), 3u);
    EXPECT_EQ(rc->Cell(1, 1), CString("50.0"));
}

// Every field of the concrete design records, each a different number, read back under the
// heading that names it and in the heading's unit: the model keeps dimensions in mm and shows
// steel areas in cm^2 (the design's mm^2 / 100), lengths in m.
TEST_F(ResultTables, ConcreteTablesShowEachFieldUnderItsHeadingInItsUnit)
{
    // The areas in the records are in mm^2, so each expected area below is the stored number
    // divided by 100: 210 gives 2.1 and 1500 gives 15.
    Doc.Units.UnitIds[UNIT_LENGTH] = 4;              // m
    Doc.Units.UnitIds[UNIT_DIMENSION] = 2;           // mm
    Doc.Units.UnitIds[UNIT_REINFORCEMENT_AREA] = 8;  // cm^2
    const int32_t id = Doc.Beams[0].Id;
    const int AS = UNIT_REINFORCEMENT_AREA;

    pqBmRcResult beam;  // x, Mu-, Mu+, As top, As bottom (mm^2)
    beam.Id = id;
    beam.Stations.resize(1);
    const double b[5] = {0.5, -110, 180, 210, 1500};
    std::copy(b, b + 5, beam.Stations[0].Values);
    Doc.BeamRcResults = {beam};
    pqRcShearResult shear;  // x, Av/s (mm^2/mm), Vu max, Vu min, phiVc, spacing, Tu, Al (mm^2)
    shear.Id = id;
    shear.Stations.resize(1);
    // Av/s scales like an area, since its length part stays in mm: 0.5 mm^2/mm is 0.005 cm^2/mm.
    const double v[8] = {0.25, 0.5, 31, -32, 33, 150, 34, 600};
    std::copy(v, v + 8, shear.Stations[0].Values);
    Doc.RcShearResults = {shear};
    pqPlateRcResult plate;  // mm^2 per m of width
    plate.Id = 1;
    // The order is bottom X, bottom Y, top X, top Y. The -1 is a mark for no value and not an
    // area, so it must come through undivided and not as -0.01.
    const double p[4] = {100, 200, 300, -1};
    std::copy(p, p + 4, plate.Reinforcement[0]);
    plate.AddedThickness = 7;
    Doc.PlateRcResults = {plate};
    pqWoodArmerMoment wa;
    wa.Id = 1;
    const double w[4] = {41, 42, 43, 44};
    std::copy(w, w + 4, wa.Moments[0]);
    Doc.WoodArmerMoments = {wa};
    pqMaxBmVMD env;
    env.Id = id;
    env.Stations.resize(1);
    // Thirteen values from 100 to 112: index 0 lies ahead of the forces, 1 to 6 are the maxima
    // from Fx to Mz and 7 to 12 the minima, so Fx Min must read 107.
    for (int k = 0; k < 13; ++k)
        env.Stations[0].Values[k] = 100 + k;
    Doc.BeamRcEnvelopes = {env};
    pqColRcResult col;
    col.Id = id;
    col.Pu = 51, col.Mux = 52, col.Muy = 53, col.Cmx = 0.54, col.Cmy = 0.55, col.BetaD = 0.56;
    col.DeltaX = 1.57, col.DeltaY = 1.58, col.UnityCheck = 0.59;
    Doc.ColumnRcResults = {col};

    struct Expect {
        int table;
        std::string heading;  // the heading with its unit
        std::string cell;     // row 0
    };
    const std::string f = Unit(UNIT_FORCE), m = Unit(UNIT_MOMENT);
    const Expect cases[] = {
        {26, "Distance (% L)", "50.0"},  // the stored fraction in percent
        {26, ("Mu- (" + m + ")"), Number(-110, UNIT_MOMENT)},
        {26, ("Mu+ (" + m + ")"), Number(180, UNIT_MOMENT)},
        {26, "As Top (cm^2)", Number(2.1, AS)},
        {26, "As Bottom (cm^2)", Number(15, AS)},
        {28, "Distance (% L)", "25.0"},
        {28, ("Vu Max (" + f + ")"), Number(31, UNIT_FORCE)},
        {28, ("Vu Min (" + f + ")"), Number(-32, UNIT_FORCE)},
        {28, ("phiVc (" + f + ")"), Number(33, UNIT_FORCE)},
        {28, "Av/s (cm^2/mm)", "0.005"},  // too small for the area's one decimal: its own digits
        {28, "Spacing (mm)", Number(150, UNIT_DIMENSION)},
        {28, ("Tu (" + m + ")"), Number(34, UNIT_MOMENT)},
        {28, "Al (cm^2)", Number(6, AS)},
        {29, "As Bottom X (cm^2/m)", Number(1, AS)},
        {29, "As Bottom Y (cm^2/m)", Number(2, AS)},
        {29, "As Top X (cm^2/m)", Number(3, AS)},
        {29, "As Top Y (cm^2/m)", Number(-1, AS)},  // no value: the mark stays
        {29, "Added Thickness (mm)", Number(7, UNIT_DIMENSION)},
        {25, ("Mx Bottom (" + Unit(UNIT_LINEAR_MOMENT) + ")"), Number(41, UNIT_LINEAR_MOMENT)},
        {25, ("My Bottom (" + Unit(UNIT_LINEAR_MOMENT) + ")"), Number(42, UNIT_LINEAR_MOMENT)},
        {25, ("Mx Top (" + Unit(UNIT_LINEAR_MOMENT) + ")"), Number(43, UNIT_LINEAR_MOMENT)},
        {25, ("My Top (" + Unit(UNIT_LINEAR_MOMENT) + ")"), Number(44, UNIT_LINEAR_MOMENT)},
        {24, ("Fx Max (" + f + ")"), Number(101, UNIT_FORCE)},
        {24, ("Mz Max (" + m + ")"), Number(106, UNIT_MOMENT)},
        {24, ("Fx Min (" + f + ")"), Number(107, UNIT_FORCE)},
        {24, ("Mz Min (" + m + ")"), Number(112, UNIT_MOMENT)},
        {27, ("Pu (" + f + ")"), Number(51, UNIT_FORCE)},
        {27, ("Mux (" + m + ")"), Number(52, UNIT_MOMENT)},
        {27, ("Muy (" + m + ")"), Number(53, UNIT_MOMENT)},
        {27, "Cmx", "0.5400"},
        {27, "Delta-y", "1.5800"},
        {27, "Unity Check", "0.5900"},
    };
    for (const Expect& e : cases) {
        auto d = Table(e.table);
        const std::vector<CString> headings = d->Headings();
        // Columns are found by their full heading, unit included, so moving a column does not fail
        // the test while a changed name or unit does.
        const auto at = std::find(headings.begin(), headings.end(), CString(e.heading.c_str()));
        ASSERT_NE(at, headings.end()) << "table " << e.table << " has no heading " << e.heading;
        ASSERT_GE(d->RowCount(), 1u) << e.table;
        EXPECT_EQ(d->Cell(0, static_cast<size_t>(at - headings.begin())).str(), e.cell)
            << "table " << e.table << ", " << e.heading;
    }
    const std::vector<CString> shearHeadings = Table(28)->Headings();
    EXPECT_EQ(std::count_if(shearHeadings.begin(), shearHeadings.end(),
                            [](const CString& h) { return h.str().rfind("phiVs", 0) == 0; }),
              0)
        << "the design keeps no phiVs: no column may claim one";
}

TEST_F(ResultTables, StatisticsCountTheLists)
{
    auto d = Table(30);
    ASSERT_GT(d->RowCount(), 20u);
    EXPECT_EQ(d->Cell(0, 0), CString("Nodes"));
    EXPECT_EQ(d->Cell(0, 1), CString(std::to_string(Doc.Nodes.size())));
    EXPECT_EQ(d->Cell(1, 1), CString(std::to_string(Doc.Beams.size())));
    const size_t weight = d->RowCount() - 1;
    EXPECT_EQ(d->Cell(weight, 0), CString("Total weight"));
    EXPECT_EQ(d->Cell(weight, 2), CString(Unit(UNIT_FORCE)));
    double w = 0;
    // The cell is text, so it is read back as a number; just its sign is checked, as the value
    // depends on the example model.
    ASSERT_EQ(std::sscanf(d->Cell(weight, 1).str().c_str(), "%lf", &w), 1);
    EXPECT_GT(w, 0);
}

// Copy's text is the heading line and every cell the table shows, byte for byte, in every table
// that has rows (the whole-table copy writes its numbers straight into one buffer).
TEST_F(ResultTables, CopyOfAWholeTableIsItsShownCells)
{
    Solve();
    PutSpectrumResults();
    Doc.EnvelopeReportSettings.Texts = {Doc.LoadCombinations.at(0).Label, Doc.LoadCombinations.back().Label};
    pqEigenResult e;
    e.Eigenvalue = -1;
    e.ModeShape = {pqResult6Val {Doc.Nodes[0].Id, 0, {0.5, -0.0, 1e-300, 1e300, NAN, -7}}};
    Doc.EigenResults = {e, e};
    Doc.EigenResults[1].Eigenvalue = 0;
    Doc.Nodes[0].StoryDrift = 1;
    Doc.Nodes[1].StoryDrift = 1;
    int tables = 0;
    for (const ResultTableLayout& layout : ResultTableLayouts()) {
        SCOPED_TRACE(layout.Number);
        auto d = Table(layout.Number);
        std::string expected;
        const std::vector<CString> headings = d->Headings();
        for (size_t c = 0; c < headings.size(); ++c)
            expected += (c ? "\t" : "") + headings[c].str();
        expected += "\r\n";
        for (size_t r = 0; r < d->RowCount(); ++r) {
            for (size_t c = 0; c < headings.size(); ++c)
                expected += (c ? "\t" : "") + d->Cell(r, c).str();
            expected += "\r\n";
        }
        EXPECT_EQ(d->CopyText({}).str(), expected);
        tables += d->RowKeys().empty() ? 0 : 1;
        // Rows 2 and 0 are asked for, so the table needs at least three. The heading line is cut
        // from the whole text with its CRLF, which is the + 2.
        if (d->RowCount() > 2) {
            const std::vector<size_t> chosen {2, 0};
            std::string some = expected.substr(0, expected.find("\r\n") + 2);
            for (size_t r : chosen) {
                for (size_t c = 0; c < headings.size(); ++c)
                    some += (c ? "\t" : "") + d->Cell(r, c).str();
                some += "\r\n";
            }
            EXPECT_EQ(d->CopyText(chosen).str(), some);
        }
    }
    // Guards the loop above: tables that show just the line for missing results would match
    // without any numbers being compared.
    EXPECT_GE(tables, 15) << "tables with rows";
}

// Every precision keeps a number's digits: ordinary values as printf prints them, a zero
// without a sign, a value that is not zero never as zero, and ten million or more compactly.
TEST_F(ResultTables, NumberTextsHoldTheirDigits)
{
    const double values[] = {0.0, -0.0, 1.0 / 3, -2.5e-7, 123456789.125, 1e300, -1e-300, 0.05, 2.5, -1234.5678};
    for (int precision = 0; precision <= 12; ++precision)
        for (double v : values) {
            pqUnit units = Doc.Units;
            units.UnitPrecisions[UNIT_FORCE] = precision;
            const std::string text = FormatResultNumber(units, v, UNIT_FORCE);
            const double back = std::stod(text);
            // Zero must read back as zero and nothing else may: 1e-300 cannot be cut to 0.000.
            EXPECT_EQ(back == 0.0, v == 0.0) << precision << " " << v << " " << text;
            // For -0.0 the test v >= 0.0 is true, so its text may not begin with a minus.
            EXPECT_NE(text[0] == '-', v >= 0.0) << precision << " " << v << " " << text;
            const int digits = ResultPrecisionDigits[precision];
            const double a = std::fabs(v);
            // Plain printf is expected where it keeps the digits. With three decimals the lower
            // limit is 0.0005, so -0.00041 is left to the compact form; at 1e7 fixed notation ends
            // as well. Codes above 5 are scientific and have no such limits.
            if (v != 0.0 && (precision > 5 || (a >= 0.5 * std::pow(10.0, -digits) && a < 1e7))) {
                char expected[512];
                std::snprintf(expected, sizeof expected, precision > 5 ? "%.*e" : "%.*f", digits, v);
                EXPECT_EQ(text, expected) << precision << " " << v;
            }
        }
    struct Case {
        int slot;
        int precision;  // code of the force slot (0 is one decimal), for a unit slot
        double value;
        const char* text;
    };
    // 9999999.0 stays fixed while 160000000 turns compact. The percent slot multiplies by 100:
    // 0.25 gives 25.0. A ratio has one decimal when ordinary, three significant digits when large
    // (653025.7 gives 653000), 0 when tiny and a dash when infinite.
    const Case cases[] = {
        {UNIT_FORCE, 2, -0.0, "0.000"},          {UNIT_FORCE, 2, -1e-13, "-1e-13"},
        {UNIT_FORCE, 0, 1.2e-5, "1.2e-05"},      {UNIT_FORCE, 2, -0.00041, "-0.00041"},
        {UNIT_FORCE, 0, 160000000.0, "1.6e+08"}, {UNIT_FORCE, 0, 9999999.0, "9999999.0"},
        {UNIT_FORCE, 8, -0.0, "0.000e+00"},      {RESULT_PERCENT_L, 0, 0.25, "25.0"},
        {RESULT_PERCENT_L, 0, 1.0, "100.0"},     {RESULT_PERCENT_L, 0, 1.0 / 3, "33.3"},
        {RESULT_DIRECTION, 0, -1e-17, "-1e-17"}, {RESULT_RATIO, 0, 240.0, "240.0"},
        {RESULT_RATIO, 0, 653025.7, "653000"},   {RESULT_RATIO, 0, 2.1385e-21, "0"},
        {RESULT_RATIO, 0, INFINITY, "-"},        {RESULT_SECONDS, 0, -0.0, "0"},
    };
    for (const Case& c : cases) {
        Doc.Units.UnitPrecisions[UNIT_FORCE] = c.precision;
        EXPECT_EQ(ResultNumberText(Doc, c.value, c.slot, false), c.text) << c.slot << " " << c.value;
    }
}

// In the segmental tables a member's largest and smallest forces and its largest deflections are
// red, as the report prints them; the table hands the colour to the view.
TEST_F(ResultTables, SegmentalExtremesAreRed)
{
    pqBmVMD member;
    member.Id = Doc.Beams.at(0).Id;
    //                  Fx  Fy  Fz  Mx  My  Mz   Dy    Dz
    const double stations[3][8] = {{1, 0, 5, 2, 2, -1, 0.1, -0.9},
                                   {5, 0, 4, 2, 3, -1, -0.4, 0.2},
                                   {-3, 0, 3, 1, 2, 9, 0.2, 0.0}};
    // The stations lie at 0, 50 and 100, and Values[0] holds that distance, so the eight numbers
    // of a row begin at Values[1].
    for (int s = 0; s < 3; ++s) {
        pqVMD st;
        st.Values[0] = 50.0 * s;
        std::copy(stations[s], stations[s] + 8, st.Values + 1);
        member.Stations.push_back(st);
    }
    Doc.CombinationResults.assign(1, pqCombResult {});
    Doc.CombinationResults[0].MemberForces = {member};
    auto d = Table(7);
    ASSERT_EQ(d->RowCount(), 3u);
    ASSERT_EQ(d->Headings().size(), 11u);
    // Columns: combination, member, distance, Fx..Mz, Dy, Dz. Among equal values the first
    // station is the extreme (Fy: station 0 for both; My: 0 the smallest); deflections by size.
    const char* const red[3] = {"00001111101", "00010001010", "00010110100"};
    // One character per column, 1 for red. Fx is 1, 5, -3: station 1 has the largest and station 2
    // the smallest. Dy is 0.1, -0.4, 0.2: just station 1 is red, since -0.4 is the largest in size
    // and a deflection has no smallest.
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 11; ++c)
            EXPECT_EQ(d->CellRed(r, c), red[r][c] == '1') << r << "," << c;

    DialogForm form;
    d->DescribeFields(form);
    // Follows the colour to the view: a column's foreground function answers per row, with -1
    // where no colour is set. 0x0000FF is red in Windows' order of blue, green, red.
    const DialogTable& table = *form.Find("Results")->table;
    EXPECT_EQ(table.columns[3].foreground(1), int64_t(0x0000FF)) << "Fx largest at station 1";
    EXPECT_EQ(table.columns[3].foreground(0), -1);
    EXPECT_FALSE(Table(6)->CellRed(0, 3)) << "the end forces have no extremes";
}

namespace {

// Reads the main frame's message pane while a table is shown.
class PaneReadingHost : public HeadlessDialogHost {
public:
    // Must be set before a dialog runs, as RunModal dereferences it.
    CMDIFrameWnd* Frame = nullptr;
    std::vector<CString> Seen;
    int RunModal(CDialog& dialog) override
    {
        // Read before the base class takes over, while the command is still in progress; once the
        // command is done the old text is back.
        Seen.push_back(Frame->GetMessageText());
        return HeadlessDialogHost::RunModal(dialog);
    }
};

}  // namespace

// The table's status-bar prompt shows while it is open; the pane's text comes back after.
TEST_F(ResultTables, PromptShowsInTheStatusBarWhileTheTableIsOpen)
{
    CWinApp app("Trelvo");
    CMDIFrameWnd frame;
    ASSERT_TRUE(frame.LoadFrame("Trelvo"));
    CStatusBar status;
    ASSERT_TRUE(status.Create(&frame));
    status.SetPanes({{220, true, true}, {210}});
    frame.SetMessageText("Ready");
    app.m_pMainWnd = &frame;
    PaneReadingHost host;
    host.Frame = &frame;
    ScopedDialogHost use(host);
    struct Case {
        UINT id;
        const char* shown;
    };
    // Texts are matched character for character, the trailing space of the second one included.
    const Case cases[] = {
        {ID_NODALDISPLACEMENT, "Nodal displacements data sheet"},
        {ID_EIGENVALUE, "Eigenvaule data sheet "},
        {ID_MSEGMENTALSTRESS, "Member segmental stresses"},
        {ID_PARTICIPATIONFACTORS, "Ready"},  // no prompt: the pane keeps its text
    };
    for (const Case& c : cases) {
        // No analysis has been run in this test: the tables open all the same.
        Run(c.id);
        ASSERT_FALSE(host.Seen.empty());
        EXPECT_EQ(host.Seen.back(), CString(c.shown)) << c.id;
        EXPECT_EQ(frame.GetMessageText(), CString("Ready"));
    }
    // The frame is destroyed before app, being declared after it, so the pointer is taken back
    // first.
    app.m_pMainWnd = nullptr;
}

// Table 60 sums each Shell4's nodal resultants, turned from the shell's own axes (its angle
// included), and their moments about the group's reference point.
TEST_F(ResultTables, GroupResultantsSumTheNodalResultantsInTheShellsAxes)
{
    CpqStruct m;
    for (int k = 0; k < 4; ++k) {
        pqNd n;
        n.Id = k + 1;
        // A unit square, counterclockwise from the origin: (0,0), (1,0), (1,1), (0,1).
        n.x = k == 1 || k == 2, n.y = k >= 2;
        m.Nodes.push_back(n);
    }
    pqShell4 shell;
    shell.Id = 1;
    for (int k = 0; k < 4; ++k)
        shell.Nodes[k] = k + 1;
    m.Shell4s = {shell};
    pqNamedSelection group;
    // The resultant group finds its shells through this name, so both carry Slab.
    group.Name = "Slab";
    group.Shell4s = {1};
    m.GroupList = {group};
    pqResultantGroup resultant;
    resultant.Id = 1;
    resultant.Name = "Slab";
    m.ResultantGroupList = {resultant};
    m.LoadCombinations = {pqLoadComb {"C1"}};
    pqShellStress s;
    s.Id = 1;
    for (int k = 0; k < 4; ++k) {
        s.Values[pqShellStress::MembraneResultant(k, 0)] = 1;  // local Fx
        s.Values[pqShellStress::BendingResultant(k, 0)] = 2;   // Fz
        s.Values[pqShellStress::BendingResultant(k, 1)] = 3;   // local Mx
    }
    m.CombinationResults.assign(1, pqCombResult {});
    m.CombinationResults[0].Shell4Stresses = {s};
    struct Case {
        double angle;
        std::array<double, 6> sums;
    };
    // Angle 0: local x is X. A quarter turn: local x is Y.
    const Case cases[] = {{0, {4, 0, 8, 16, -4, -2}}, {M_PI / 2, {0, 4, 8, 4, 8, 2}}};
    // Angle 0: Fx = 4 * 1 and Fz = 4 * 2. Mx is 4 * 3 = 12 plus 2 * 2 = 4 from Fz at the two nodes
    // with y = 1, so 16; My is -4 from Fz at x = 1; Mz is -2 from Fx at y = 1. After the quarter
    // turn the 12 goes to My, giving 12 - 4 = 8, and Mx keeps the 4. The numbers hold for a
    // reference point at the origin.
    const ResultTableLayout& layout = *FindResultTableLayout(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        m.Shell4s[0].Angle = c.angle;
        const std::vector<ResultRowKey> rows = MakeResultRows(m, layout, {});
        ASSERT_EQ(rows.size(), 1u);
        const std::vector<double> v = ResultRowValues(m, layout, rows[0]);
        ASSERT_EQ(v.size(), 6u);
        // The tolerance covers the turned case, where the cosine of M_PI / 2 is not exactly zero.
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(v[size_t(i)], c.sums[size_t(i)], 1e-12) << i;
        EXPECT_EQ(ResultCellText(m, layout, rows[0], 1), "Slab");
    }
}
