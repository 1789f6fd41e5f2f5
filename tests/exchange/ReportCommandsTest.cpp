// File > Text Report and the batch text report on a solved frame, with scripted dialogs and
// recorded shell actions.
#include <array>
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
#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "exchange/ReportCommands.h"
#include "framework/core/DialogHost.h"
#include "framework/core/Shell.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadWithPython(const fs::path& page)
{
    std::string command = "python3 '" + std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/read_report.py' '" +
                          page.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> lines;
    if (!pipe) return lines;
    std::array<char, 4096> buf{};
    std::string line;
    while (fgets(buf.data(), buf.size(), pipe.get())) {
        line += buf.data();
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    return lines;
}

class TextReportCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        static const bool registered = [] {
            AddMainDocCommandHandlers(ReportCommandEntries());
            return true;
        }();
        (void)registered;
        GetReportCommandServices().OpenReportWindow = [this](const CString& p) { Windows.push_back(p.str()); };
        SetShellLauncher([this](const std::vector<std::string>& argv) {
            Shell.push_back(argv.back());
            return ShellWorks;
        });
        ASSERT_TRUE(Open(Doc, "frame3d.trv"));
        ASSERT_TRUE(Doc.OnCmdMsg(ID_RUN, CN_COMMAND, nullptr, nullptr));
        ASSERT_TRUE(Doc.HasStaticSolution());
        Doc.SetModifiedFlag(FALSE);
        Host.ClearRecords();
    }
    void TearDown() override
    {
        SetShellLauncher(nullptr);
        GetReportCommandServices().OpenReportWindow = nullptr;
    }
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
        for (const auto& r : Host.Records()) n += r.kind == HeadlessDialogHost::Record::Kind::Dialog;
        return n;
    }
    fs::path Base() const { return Box.Root() / "frame3d"; }

    trelvo::test::Sandbox Box{"exchange", trelvo::test::Sandbox::SettingsAndData};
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
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "H1 Nodes" || lines[i] == "H2 Nodes") nodesAt = i;
    ASSERT_GT(nodesAt, 0u);
    std::map<std::string, std::vector<std::string>> shown;
    for (std::size_t i = nodesAt + 2; i < lines.size() && lines[i][0] == 'R'; ++i) {
        std::vector<std::string> cells;
        std::stringstream row(lines[i].substr(2));
        for (std::string c; std::getline(row, c, '|');) cells.push_back(c);
        for (std::size_t k = 0; k + 3 < cells.size(); k += 4)
            shown[cells[k]] = {cells[k + 1], cells[k + 2], cells[k + 3]};
    }
    EXPECT_EQ(shown.size(), Doc.Nodes.size());
    for (const pqNd& n : Doc.Nodes) {
        char x[32], z[32];
        std::snprintf(x, sizeof x, "%.3e", n.x);
        std::snprintf(z, sizeof z, "%.3e", n.z);
        const auto it = shown.find(std::to_string(n.Id));
        ASSERT_NE(it, shown.end()) << "node " << n.Id;
        EXPECT_EQ(it->second[0], x) << "node " << n.Id;
        EXPECT_EQ(it->second[2], z) << "node " << n.Id;
    }
}

TEST_F(TextReportCommand, PdfIsWrittenItsFolderShownThenOpened)
{
    struct Case {
        bool opens;
        std::size_t messages;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        ShellWorks = c.opens;
        Shell.clear();
        Host.ClearRecords();
        Host.ExpectOk("CReportDlg", {{"Format", "2"}, {"TableOfContents", "0"}});
        ASSERT_TRUE(Doc.OnCmdMsg(ID_REPORT, CN_COMMAND, nullptr, nullptr));
        const fs::path pdf = Base().string() + ".pdf";
        EXPECT_TRUE(fs::exists(pdf));
        ASSERT_EQ(Shell.size(), 2u);
        EXPECT_EQ(fs::path(Shell[0]), Box.Root());
        EXPECT_EQ(fs::path(Shell[1]), pdf);
        const std::vector<CString> messages = Messages();
        ASSERT_EQ(messages.size(), c.messages);
        if (!c.opens) EXPECT_EQ(messages[0], CString(("Error opening the file " + pdf.string() + ".").c_str()));
        EXPECT_EQ(Doc.ReportOptions.Words[REPORT_OUTPUT_FORMAT], 3);
        EXPECT_TRUE(Windows.empty());
    }
}

// Two models, no dialog, every case reported; the models' options, flags and marks unchanged.
TEST_F(TextReportCommand, BatchReportLeavesTheModelsAsTheyWere)
{
    CMainDoc second;
    ASSERT_TRUE(Open(second, "other.trv"));
    second.SetModifiedFlag(FALSE);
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
