// File > Text Report and the batch text report on a solved frame, with scripted dialogs and
// recorded shell actions.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/BatchText.h"
#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "exchange/ReportCommands.h"
#include "framework/core/DialogHost.h"
#include "framework/core/Shell.h"
#include "framework/core/WinApp.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

// Half a unit of the last digit shown ("1.234e-03": 5e-7; "0.25": 5e-3), with room for the
// binary value's rounding.
double ShownPrecision(const std::string& text)
{
    // The exponent is cut off first so that its digits are not counted as decimals. Without an
    // "e", find_first_of gives npos and substr takes the whole text.
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    const std::size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    const int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    // A whole number such as "12" has no decimals and no exponent, so half a unit is 0.5. The
    // factor 1 + 1e-9 widens the bound slightly, because a value lying exactly on the rounding
    // edge may land just outside it in binary.
    return 0.5 * std::pow(10.0, exponent - decimals) * (1 + 1e-9) + 1e-300;
}

// Runs the parser script on a page and returns what it prints, one entry a line. The tests rely on
// two kinds of line: "H1 title" or "H2 title" for a heading, and "R a|b|c" for a table row. The
// script's exit status is not looked at, so a failed run shows as missing lines.
std::vector<std::string> ReadWithPython(const fs::path& page)
{
    // The single quotes keep a path with spaces in it as one shell argument.
    std::string command = "python3 '" + std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/read_report.py' '" +
                          page.string() + "'";
    // With pclose as the deleter the child process is waited for on every way out; unique_ptr does
    // not call it on a null pointer, so the early return below is covered too.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> lines;
    if (!pipe) return lines;
    std::array<char, 4096> buf{};
    std::string line;
    while (fgets(buf.data(), buf.size(), pipe.get())) {
        // fgets hands over at most 4095 characters at a time, so a long table row arrives in
        // pieces. They are joined here until the newline comes, and only then is the line stored;
        // text after the last newline is not returned.
        line += buf.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

// Gives each test its own sandbox holding an opened and analysed frame, and puts recorders in
// place of the report window and the shell. A test scripts the dialogs through Host, sends the
// command to Doc, then reads Windows, Shell and Messages().
class TextReportCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        // SetUp runs before every test, but the handler table belongs to the whole program. The
        // static's initializer runs once, so the report entries are added a single time.
        static const bool registered = [] {
            AddMainDocCommandHandlers(ReportCommandEntries());
            return true;
        }();
        (void)registered;
        GetReportCommandServices().OpenReportWindow = [this](const CString& p) { Windows.push_back(p.str()); };
        // Only the last argument, the path to open, is kept. It is recorded before ShellWorks is
        // returned, so an attempt that is made to fail still appears in Shell.
        SetShellLauncher([this](const std::vector<std::string>& argv) {
            Shell.push_back(argv.back());
            return ShellWorks;
        });
        ASSERT_TRUE(Open(Doc, "frame3d.trv"));
        ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
        ASSERT_TRUE(Doc.HasStaticSolution());
        // The flag and the dialog records are cleared after opening and analysing, so what a test
        // finds there comes from its own command.
        Doc.SetModifiedFlag(FALSE);
        Host.ClearRecords();
    }
    void TearDown() override
    {
        // Both hooks hold this fixture's address and live outside it, so they must be cleared
        // before it is destroyed.
        SetShellLauncher(nullptr);
        GetReportCommandServices().OpenReportWindow = nullptr;
    }
    // Copies the same example under the given name, unless that file is already there, and opens
    // the copy. Two names thus give two separate models of one frame, each with reports named
    // after it, and the example itself is not written to.
    bool Open(CMainDoc& doc, const std::string& name)
    {
        const fs::path path = Box.Root() / name;
        if (!fs::exists(path)) fs::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/frame3d.trv", path);
        return doc.OnOpenDocument(path.string().c_str());
    }
    std::vector<CString> Messages() const
    {
        std::vector<CString> out;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox) out.push_back(r.name);
        return out;
    }
    int Dialogs() const
    {
        int n = 0;
        // The comparison is a bool and adds 1 for a dialog and 0 for any other record.
        for (const auto& r : Host.Records()) n += r.kind == HeadlessDialogHost::Record::Kind::Dialog;
        return n;
    }
    // The model's path without its extension; the tests append .htm, .docx, .pdf or .txt to get
    // the output beside the model.
    fs::path Base() const { return Box.Root() / "frame3d"; }
    // The model as its file would hold it, so comparing two of these texts catches a change in
    // anything that is saved.
    std::string ModelText()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }

    // The order of these members matters: they are built from the top down and destroyed in
    // reverse. The sandbox therefore stands before the application and the document exist and
    // outlasts them, and Use comes after the Host it refers to.
    trelvo::test::Sandbox Box{"exchange", trelvo::test::Sandbox::SettingsAndData};
    CWinApp App{"Trelvo"};
    HeadlessDialogHost Host;
    ScopedDialogHost Use{Host};
    CMainDoc Doc;
    std::vector<std::string> Windows, Shell;
    bool ShellWorks = true;
};

}  // namespace

TEST_F(TextReportCommand, CancelLeavesTheModelAndWritesNothing)
{
    const pqReport before = Doc.ReportOptions;
    Host.ExpectCancel("CReportDlg");
    ASSERT_TRUE(Doc.OnCmdMsg(ID_REPORT, CN_COMMAND, nullptr, nullptr));
    EXPECT_FALSE(fs::exists(Base().string() + ".htm"));
    EXPECT_TRUE(Doc.ReportOptions.Words == before.Words);
    // SetUp cleared the flag, so a cancelled dialog must not have set it; an accepted one does, as
    // the next test expects.
    EXPECT_FALSE(Doc.IsModified());
    EXPECT_TRUE(Windows.empty());
}

// The page read by an independent parser: the sections in the report's order, every node in
// the node table, and the document's choice of format kept in word 56.
TEST_F(TextReportCommand, HtmlReportIsShownInTheReportWindow)
{
    Host.ExpectOk("CReportDlg", {{"Format", "0"}});
    ASSERT_TRUE(Doc.OnCmdMsg(ID_REPORT, CN_COMMAND, nullptr, nullptr));
    const fs::path page = Base().string() + ".htm";
    ASSERT_TRUE(fs::exists(page));
    ASSERT_EQ(Windows.size(), 1u);
    EXPECT_EQ(fs::path(Windows[0]), page);
    EXPECT_TRUE(Shell.empty());
    EXPECT_TRUE(Doc.IsModified());
    EXPECT_EQ(Doc.ReportOptions.Words[REPORT_OUTPUT_FORMAT], 0);
    EXPECT_TRUE(Messages().empty());

    const std::vector<std::string> lines = ReadWithPython(page);
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> order;
    for (const char* h : {"Nodes", "Members", "Nodal Displacements"})
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].size() > 3 && lines[i][0] == 'H' && lines[i].substr(3) == h) {
                order.push_back(h);
                break;
            }
    EXPECT_EQ(order, (std::vector<std::string>{"Nodes", "Members", "Nodal Displacements"}));
    // The node table runs two nodes a row (id, x, y, z twice): every node is there once, with
    // its coordinates as shown.
    std::size_t nodesAt = 0;
    // The last matching heading wins. Zero stands for "not found", which the assertion below
    // relies on.
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "H1 Nodes" || lines[i] == "H2 Nodes") nodesAt = i;
    ASSERT_GT(nodesAt, 0u);
    std::map<std::string, std::vector<std::string>> shown;
    // Two lines are stepped over, the heading and the one after it, and the table ends at the
    // first line that is not a row. An empty line ends it too, since index 0 of an empty string
    // reads as a null character.
    for (std::size_t i = nodesAt + 2; i < lines.size() && lines[i][0] == 'R'; ++i) {
        std::vector<std::string> cells;
        std::stringstream row(lines[i].substr(2));
        for (std::string c; std::getline(row, c, '|');) cells.push_back(c);
        // A full row of eight cells gives k = 0 and k = 4; a row of four cells gives only k = 0,
        // because 4 + 3 is past its end.
        for (std::size_t k = 0; k + 3 < cells.size(); k += 4)
            shown[cells[k]] = {cells[k + 1], cells[k + 2], cells[k + 3]};
    }
    // The equal count rules out extra ids on the page, and the lookups below rule out missing
    // ones.
    EXPECT_EQ(shown.size(), Doc.Nodes.size());
    for (const pqNd& n : Doc.Nodes) {
        char x[32], z[32];
        // frame3d shows its lengths in metres to the millimetre.
        std::snprintf(x, sizeof x, "%.3f", n.x);
        std::snprintf(z, sizeof z, "%.3f", n.z);
        const auto it = shown.find(std::to_string(n.Id));
        ASSERT_NE(it, shown.end()) << "node " << n.Id;
        EXPECT_EQ(it->second[0], x) << "node " << n.Id;
        EXPECT_EQ(it->second[2], z) << "node " << n.Id;
    }
}

// Word and PDF: the file, its folder shown before the file is opened, a failing opener's
// message, a declined overwrite (nothing opened, still marked modified), and a report that
// throws while it is built (selected only, a nodal load on a node that is not there): its
// message, the model text unchanged.
TEST_F(TextReportCommand, WordAndPdfReports)
{
    struct Case {
        const char* what;
        int format;  // word 56
        bool opens;
        // A folder is put where the report should go, so the name is already taken and the
        // overwrite question comes up. As it is no regular file, the check for a written report
        // stays false after the refusal.
        bool outputIsFolder;
        bool throws;
        bool written;
        std::string message;  // "" none; "*" the opener's
    };
    const Case cases[] = {
        {"word", 2, true, false, false, true, ""},
        {"pdf, the opener fails", 3, false, false, false, true, "*"},
        {"word, overwrite declined", 2, true, true, false, false, ""},
        {"pdf, the report throws", 3, true, false, true, false, "The report could not be written: error finding node 9999"},
    };
    for (pqLoadCase& c : Doc.LoadCases) c.Flag = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = Base().string() + (c.format == 2 ? ".docx" : ".pdf");
        // The cases share file names: the first leaves a .docx file where the third needs a
        // folder, and the second leaves a .pdf that would make the fourth look written. remove_all
        // clears either kind.
        fs::remove_all(file);
        if (c.outputIsFolder) fs::create_directory(file);
        // The options are set on the document itself, and the dialog is then accepted with no
        // values scripted.
        Doc.ReportOptions.Words[REPORT_OUTPUT_FORMAT] = c.format;
        Doc.ReportOptions.Words[REPORT_TABLE_OF_CONTENTS] = 0;
        Doc.ReportOptions.Words[REPORT_SELECTED_ONLY] = c.throws ? 1 : 0;
        Doc.ReportOptions.Words[20] = 1;
        pqNdLoad ghost;
        ghost.Id = 9999;
        if (c.throws) Doc.CaseLoads[0].NodalLoads.push_back(ghost);
        // Taken after the options and the extra load are in place, so a difference found later can
        // only come from the command.
        const std::string before = ModelText();
        // Cleared in each pass, so the modified mark expected below is set by this command, even
        // when the overwrite is declined or the report throws.
        Doc.SetModifiedFlag(FALSE);
        ShellWorks = c.opens;
        Shell.clear();
        Host.ClearRecords();
        Host.ExpectOk("CReportDlg");
        // Only this case scripts an answer to a question; ScriptDone() below then shows that the
        // question was really asked.
        if (c.outputIsFolder) Host.ExpectMessageBox(IDNO);
        ASSERT_TRUE(Doc.OnCmdMsg(ID_REPORT, CN_COMMAND, nullptr, nullptr));
        EXPECT_TRUE(Host.ScriptDone());
        EXPECT_EQ(fs::is_regular_file(file), c.written);
        if (c.written) {
            // Two entries are expected even when the opener fails: a failed attempt to show the
            // folder does not keep the command from trying the file, and just one message results.
            ASSERT_EQ(Shell.size(), 2u);
            EXPECT_EQ(fs::path(Shell[0]), Box.Root());
            EXPECT_EQ(fs::path(Shell[1]), file);
        } else {
            EXPECT_TRUE(Shell.empty());
        }
        std::vector<CString> messages = Messages();
        if (c.outputIsFolder && !messages.empty()) messages.erase(messages.begin());  // the overwrite question
        // The opener's message contains the sandbox path, which is not known when the table of
        // cases is written, so "*" is replaced here.
        const std::string expected = c.message == "*" ? "Error opening the file " + file.string() + "." : c.message;
        // The text streamed after EXPECT_TRUE is evaluated only when the check fails, so
        // messages[0] is not read from an empty list.
        if (expected.empty())
            EXPECT_TRUE(messages.empty()) << messages[0].str();
        else
            EXPECT_EQ(messages, std::vector<CString>{expected.c_str()});
        EXPECT_TRUE(Doc.IsModified());
        EXPECT_EQ(ModelText(), before);
        EXPECT_TRUE(Windows.empty());
        // The extra load is taken off again so that the model ends the case as it began.
        if (c.throws) Doc.CaseLoads[0].NodalLoads.pop_back();
    }
}

// With "ExternalViewer" set the page goes to the desktop's viewer, not a report window.
TEST_F(TextReportCommand, ExternalViewerOpensThePageWithTheShell)
{
    App.WriteProfileInt("Preferences", "ExternalViewer", 1);
    Host.ExpectOk("CReportDlg", {{"Format", "0"}});
    ASSERT_TRUE(Doc.OnCmdMsg(ID_REPORT, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(Windows.empty());
    // Exactly one shell action: unlike Word and PDF, the page is opened without its folder being
    // shown first.
    EXPECT_EQ(Shell, std::vector<std::string>{Base().string() + ".htm"});
    App.WriteProfileInt("Preferences", "ExternalViewer", 0);
}

// The font-size choice sets the size of the table text: the page's most frequent size.
TEST_F(TextReportCommand, FontSizeOptionSizesTheTableText)
{
    // Indexed by the dialog's FontSize choice, giving points: choice 2 must give 8.
    const int tableText[] = {5, 7, 8, 10};
    for (int option = 0; option < 4; ++option) {
        SCOPED_TRACE(option);
        Host.ExpectOk("CReportDlg", {{"Format", "0"}, {"FontSize", std::to_string(option).c_str()}});
        ASSERT_TRUE(Doc.OnCmdMsg(ID_REPORT, CN_COMMAND, nullptr, nullptr));
        EXPECT_EQ(Doc.ReportFontSize, option);
        std::ifstream in(Base().string() + ".htm");
        const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::map<std::string, int> sizes;
        // "font-size:" is 10 characters long, so the number starts at at + 10 and ends before
        // "pt". For "font-size:7pt" found at 0, "pt" is at 11 and the length is 11 - 0 - 10 = 1,
        // giving "7".
        for (std::size_t at = page.find("font-size:"); at != std::string::npos; at = page.find("font-size:", at + 1))
            ++sizes[page.substr(at + 10, page.find("pt", at) - at - 10)];
        ASSERT_FALSE(sizes.empty());
        const auto most = std::max_element(sizes.begin(), sizes.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_EQ(most->first, std::to_string(tableText[option]));
    }
}

// Every node's displacements on the page equal the batch text results to the precision shown.
TEST_F(TextReportCommand, DisplacementsMatchTheBatchTextResults)
{
    const std::string txt = Base().string() + ".txt";
    ASSERT_TRUE(WriteBatchStaticText(Doc, txt));
    // The batch file: per combination a count line, then "id,v1,...,v6" per node.
    std::map<std::pair<int, int>, std::vector<double>> batch;
    {
        std::ifstream in(txt);
        int combination = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.find("[number of nodes for nodal displacements under load combination") != std::string::npos) {
                // The combinations are numbered from 1 in the order of their count lines, to match
                // the numbers in the page's "Load Combination" headings.
                ++combination;
                // stoi reads the number at the front of the line and stops at the text that
                // follows it.
                const int count = std::stoi(line);
                // The rows are read into the same variable, so the outer loop goes on with the
                // line after the block.
                for (int k = 0; k < count && std::getline(in, line); ++k) {
                    std::stringstream row(line);
                    std::vector<double> v;
                    std::string cell;
                    std::getline(row, cell, ',');
                    const int id = std::stoi(cell);
                    while (std::getline(row, cell, ',')) v.push_back(std::stod(cell));
                    batch[{combination, id}] = v;
                }
            }
        }
    }
    ASSERT_FALSE(batch.empty());

    // Set on every combination, because the count at the end needs each one in the batch file to
    // be on the page as well.
    for (pqLoadComb& c : Doc.LoadCombinations) c.Option = 1;
    Host.ExpectOk("CReportDlg", {{"Format", "0"}, {"NodalDisplacements", "1"}});
    ASSERT_TRUE(Doc.OnCmdMsg(ID_REPORT, CN_COMMAND, nullptr, nullptr));
    const std::vector<std::string> lines = ReadWithPython(Base().string() + ".htm");
    bool inSection = false;
    int combination = 0;
    std::size_t compared = 0;
    for (const std::string& l : lines) {
        // Only an H1 line changes the flag, so the H2 heading of each combination stays inside the
        // section.
        if (l.rfind("H1 ", 0) == 0) inSection = l == "H1 Nodal Displacements";
        if (!inSection) continue;
        // The prefix is 20 characters long, so the combination's number starts there.
        if (l.rfind("H2 Load Combination ", 0) == 0) combination = std::stoi(l.substr(20));
        if (l.rfind("R ", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream row(l.substr(2));
        for (std::string c; std::getline(row, c, '|');) cells.push_back(c);
        // A result row has an id and six values. Column titles and other rows are passed over by
        // their cell count or by a first cell that does not start with a digit.
        if (cells.size() != 7 || cells[0].empty() || !std::isdigit(static_cast<unsigned char>(cells[0][0]))) continue;
        const auto it = batch.find({combination, std::stoi(cells[0])});
        ASSERT_NE(it, batch.end()) << l;
        for (int k = 0; k < 6; ++k)
            EXPECT_LE(std::abs(std::stod(cells[k + 1]) - it->second[k]), ShownPrecision(cells[k + 1]))
                << "combination " << combination << ", node " << cells[0] << ", value " << k;
        ++compared;
    }
    // Without this count, nodes or combinations left off the page would go unnoticed, since the
    // loop checks only the rows it finds.
    EXPECT_EQ(compared, batch.size());
}

// Two models, no dialog, every case reported; the models' options, flags and marks unchanged.
TEST_F(TextReportCommand, BatchReportLeavesTheModelsAsTheyWere)
{
    CMainDoc second;
    ASSERT_TRUE(Open(second, "other.trv"));
    // SetUp cleared the flag for Doc only. This model is opened but, unlike Doc, not analysed.
    second.SetModifiedFlag(FALSE);
    // Word output and an unflagged load case are settings the batch run has to pass over and still
    // leave in place: the page must come out as .htm, and both values are compared afterwards.
    second.ReportOptions.Words[REPORT_OUTPUT_FORMAT] = 2;
    second.ReportOptions.Words[8] = 0;
    ASSERT_FALSE(second.LoadCases.empty());
    second.LoadCases[0].Flag = 0;
    const pqReport options = second.ReportOptions;
    for (CMainDoc* doc : {&Doc, &second}) RunTextReport(doc, false);
    EXPECT_EQ(Dialogs(), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(fs::exists(Base().string() + ".htm"));
    EXPECT_TRUE(fs::exists(Box.Root() / "other.htm"));
    EXPECT_FALSE(fs::exists(Box.Root() / "other.docx"));
    EXPECT_EQ(Windows.size(), 2u);
    EXPECT_FALSE(Doc.IsModified());
    EXPECT_FALSE(second.IsModified());
    EXPECT_TRUE(second.ReportOptions.Words == options.Words);
    EXPECT_EQ(second.LoadCases[0].Flag, 0);
    // The batch report holds every section whatever the options said: the nodes are there.
    bool nodes = false;
    for (const std::string& l : ReadWithPython(Box.Root() / "other.htm")) nodes = nodes || l == "H1 Nodes" || l == "H2 Nodes";
    EXPECT_TRUE(nodes);
}
