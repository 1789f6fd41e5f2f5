// scrivane_report on the examples: the written tables hold the model's records in list order,
// their numbers read back to the model's values, and their unit lines follow the model's units;
// a model saved with its results is reported with them.
#include "document/ResultFiles.h"
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/RsaCurve.h"
#include "reportgen/ReportGenerator.h"
#include "tests/docx_reader/DocxReader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LockHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Example {
    CpqStruct m;
    pqModelFileExtras extras;
    Example(const std::string& name)
    {
        std::ifstream in(std::string(EXAMPLES_DIR) + "/" + name + ".trv");
        pqModelFileHooks hooks;
        ReadModelFile(in, m, extras, hooks);
    }
};

int RunTool(const std::string& model, const fs::path& out)
{
    std::string cmd = std::string(SCRIVANE_REPORT) + " '" + model + "' '" + out.string() + "' >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Half a unit of the text's last digit, so a shown number can be compared with its source.
double HalfLastDigit(const std::string& text)
{
    std::size_t e = text.find_first_of("eE");
    std::string mantissa = text.substr(0, e);
    std::size_t dot = mantissa.find('.');
    int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    return 0.5 * std::pow(10.0, exponent - decimals) * (1 + 1e-9);
}

std::string Table(const std::string& heading)
{
    return "//w:p[normalize-space(.)='" + heading + "']/following-sibling::w:tbl[1]";
}

std::string CellXPath(const std::string& heading, int row, int col)
{
    return Table(heading) + "/w:tr[" + std::to_string(row) + "]/w:tc[" + std::to_string(col) + "]";
}

void ExpectNumber(const docx_test::XmlPart& doc, const std::string& heading, int row, int col, double value)
{
    std::string text = doc.String(CellXPath(heading, row, col));
    ASSERT_FALSE(text.empty()) << heading << " row " << row << " col " << col;
    EXPECT_NEAR(std::stod(text), value, HalfLastDigit(text)) << heading << ": " << text;
}

}  // namespace

TEST(ScrivaneReport, WritesTheExamplesWithTheirRecords)
{
    fs::path dir = fs::temp_directory_path() / ("scrivane-report-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* name : {"frame3d", "slab", "block"}) {
        SCOPED_TRACE(name);
        Example ex(name);
        std::string model = std::string(EXAMPLES_DIR) + "/" + name + ".trv";
        fs::path docx = dir / (std::string(name) + ".docx"), pdf = dir / (std::string(name) + ".pdf");
        ASSERT_EQ(RunTool(model, docx), 0);
        ASSERT_EQ(RunTool(model, pdf), 0);
        std::ifstream pdfIn(pdf);
        std::string magic(4, '\0');
        pdfIn.read(magic.data(), 4);
        EXPECT_EQ(magic, "%PDF");

        docx_test::DocxReader reader(docx.string());
        auto doc = reader.Xml("word/document.xml");
        const CpqStruct& m = ex.m;
        auto rows = [&](const std::string& h) { return doc->Count(Table(h) + "/w:tr") - 1; };
        auto pairs = [](std::size_t n) { return static_cast<int>((n + 1) / 2); };

        EXPECT_EQ(rows("Materials"), static_cast<int>(m.Materials.size()));
        EXPECT_EQ(rows("Sections"), static_cast<int>(m.Sections.size()));
        EXPECT_EQ(rows("Shell Thicknesses"), pairs(m.Thicknesses.size()));
        EXPECT_EQ(rows("Load Cases"), static_cast<int>(m.LoadCases.size()));
        EXPECT_EQ(rows("Load Combinations for Design"), static_cast<int>(m.LoadCombinations.size()));
        EXPECT_EQ(rows("Nodes"), pairs(m.Nodes.size()));
        if (!m.Beams.empty()) {
            EXPECT_EQ(rows("Members"), static_cast<int>(m.Beams.size()));
        }
        if (!m.Shell4s.empty()) {
            EXPECT_EQ(rows("Shells"), static_cast<int>(m.Shell4s.size()));
        }
        if (!m.Bricks.empty()) {
            EXPECT_EQ(rows("Bricks"), static_cast<int>(m.Bricks.size()));
        }
        EXPECT_EQ(rows("Supports"), static_cast<int>(m.Supports.size()));
        if (!m.Shell4Springs.empty()) {
            EXPECT_EQ(rows("Surface Springs"), static_cast<int>(m.Shell4Springs.size()));
        }
        if (!m.Masses.empty()) {
            EXPECT_EQ(rows("Additional Nodal Masses"), pairs(m.Masses.size()));
        }

        // Ids and coordinates of every node, two to a row.
        for (std::size_t i = 0; i < m.Nodes.size(); ++i) {
            int row = static_cast<int>(i / 2) + 2, col = static_cast<int>(i % 2) * 4 + 1;
            EXPECT_EQ(doc->String(CellXPath("Nodes", row, col)), std::to_string(m.Nodes[i].Id));
            ExpectNumber(*doc, "Nodes", row, col + 1, m.Nodes[i].x);
            ExpectNumber(*doc, "Nodes", row, col + 3, m.Nodes[i].z);
        }
        for (std::size_t i = 0; i < m.Supports.size(); ++i)
            EXPECT_EQ(doc->String(CellXPath("Supports", static_cast<int>(i) + 2, 1)), std::to_string(m.Supports[i].Id));
        for (std::size_t i = 0; i < m.Materials.size(); ++i)
            ExpectNumber(*doc, "Materials", static_cast<int>(i) + 2, 3, m.Materials[i].E);

        // Unit lines: the header cell holds the title and the model's unit name.
        std::string length = UnitNameTable[m.Units.UnitIds[UNIT_LENGTH]];
        EXPECT_EQ(doc->Strings(Table("Nodes") + "/w:tr[1]/w:tc[2]/w:p").back(), length);
        EXPECT_EQ(doc->String(Table("Units") + "/w:tr[1]/w:tc[2]"),
                  length);
    }
    fs::remove_all(dir);
}

// A model saved with its frequency and static results (.trv, .dyn, .rst): the report holds
// its modes, which the tool never computes, and the static results as saved, not those of a
// fresh analysis (the saved displacements are marked so that a new run would show).
TEST(ScrivaneReport, ReportsTheResultsSavedWithTheModel)
{
    const fs::path dir = fs::temp_directory_path() / ("scrivane-saved-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string base = (dir / "modal").string();
    Example ex("modal_frame");
    CpqStruct& m = ex.m;
    m.ModelBasePath = base;
    m.ExecuteFrequency(false);
    m.ExecuteStatic();
    ASSERT_FALSE(m.EigenResults.empty());
    ASSERT_FALSE(m.CombinationResults.empty());
    ASSERT_FALSE(m.CombinationResults[0].NodalDisplacements.empty());
    constexpr double Marked = 7.25;
    for (pqResult6Val& d : m.CombinationResults[0].NodalDisplacements)
        d.Values[0] = Marked;
    {
        std::ofstream out(base + ".trv");
        pqModelFileHooks hooks;
        WriteModelFile(out, m, ex.extras, hooks);
    }
    ASSERT_TRUE(WriteFrequencyResults(m, base + ".dyn"));
    ASSERT_TRUE(WriteStaticResults(m, base + ".rst"));

    const fs::path docx = dir / "modal.docx";
    ASSERT_EQ(RunTool(base + ".trv", docx), 0);
    docx_test::DocxReader reader(docx.string());
    auto doc = reader.Xml("word/document.xml");
    ASSERT_EQ(doc->Count(Table("Eigenvalues") + "/w:tr") - 1, static_cast<int>(m.EigenResults.size()));
    for (std::size_t i = 0; i < m.EigenResults.size(); ++i)
        ExpectNumber(*doc, "Eigenvalues", static_cast<int>(i) + 2, 5, m.EigenResults[i].Eigenvalue);
    ExpectNumber(*doc, "Nodal Displacements", 2, 2, Marked);

    // Without its result files the same model gets a fresh static analysis and no modes.
    fs::remove(base + ".dyn");
    fs::remove(base + ".rst");
    ASSERT_EQ(RunTool(base + ".trv", docx), 0);
    docx_test::DocxReader fresh(docx.string());
    auto again = fresh.Xml("word/document.xml");
    EXPECT_EQ(again->Count(Table("Eigenvalues")), 0);
    const std::string shown = again->String(CellXPath("Nodal Displacements", 2, 2));
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(std::fabs(std::stod(shown) - Marked), 1.0) << shown;
    fs::remove_all(dir);
}

// The same model saved with its results, then its load combinations' factors doubled in the file
// by other means (as a text editor or a script would): the saved results are not this model's,
// so the report says so on the standard error, leaves the modes out and analyses the model again
// (displacements twice the saved ones, not the saved ones beside the doubled loads); results
// without a fingerprint (an earlier version's) are left out alike. Exit 0 either way. Before,
// the report printed the new loads beside the old results without a word.
TEST(ScrivaneReport, ResultsOfAnotherStateOfTheModelAreLeftOut)
{
    const fs::path dir = fs::temp_directory_path() / ("scrivane-stale-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string base = (dir / "modal").string();
    Example ex("modal_frame");
    CpqStruct& m = ex.m;
    m.ModelBasePath = base;
    m.ExecuteFrequency(false);
    m.ExecuteStatic();
    ASSERT_FALSE(m.EigenResults.empty());
    ASSERT_FALSE(m.CombinationResults.empty());
    ASSERT_FALSE(m.CombinationResults[0].NodalDisplacements.empty());
    const double saved = m.CombinationResults[0].NodalDisplacements.back().Values[0];
    ASSERT_GT(std::fabs(saved), 0.0);
    auto writeModel = [&] {
        std::ofstream out(base + ".trv");
        pqModelFileHooks hooks;
        WriteModelFile(out, m, ex.extras, hooks);
    };
    writeModel();
    ASSERT_TRUE(WriteFrequencyResults(m, base + ".dyn"));
    ASSERT_TRUE(WriteStaticResults(m, base + ".rst"));

    for (pqLoadComb& c : m.LoadCombinations)
        for (pqLoadCombTerm& t : c.Terms)
            t.Factor *= 2;
    writeModel();
    const int row = static_cast<int>(m.Nodes.size()) + 1;  // the last node's row
    const fs::path docx = dir / "modal.docx";
    const trelvo::test::ProgramOutput run = trelvo::test::RunToEnd({SCRIVANE_REPORT, base + ".trv", docx.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Text;
    EXPECT_NE(run.Text.find("not this model's"), std::string::npos) << run.Text;
    EXPECT_NE(run.Text.find("modal.rst: static results computed for another state of the model"), std::string::npos)
        << run.Text;
    // The combinations' factors are no input of the modes: those stand.
    EXPECT_EQ(run.Text.find("modal.dyn"), std::string::npos) << run.Text;
    EXPECT_NE(run.Text.find("the static analysis is run again"), std::string::npos) << run.Text;
    {
        docx_test::DocxReader reader(docx.string());
        auto doc = reader.Xml("word/document.xml");
        EXPECT_EQ(doc->Count(Table("Eigenvalues")), 1);
        ExpectNumber(*doc, "Nodal Displacements", row, 2, 2 * saved);
    }

    // Results of an earlier version, whole but without the fingerprint after their records.
    for (const char* ext : {".rst", ".dyn"}) {
        std::ifstream in(base + ext, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        uint32_t length = 0;
        std::memcpy(&length, bytes.data() + bytes.size() - 12, sizeof length);
        std::ofstream(base + ext, std::ios::binary) << bytes.substr(0, bytes.size() - 12 - length);
    }
    const trelvo::test::ProgramOutput old = trelvo::test::RunToEnd({SCRIVANE_REPORT, base + ".trv", docx.string()});
    ASSERT_EQ(old.ExitCode, 0) << old.Text;
    EXPECT_NE(old.Text.find("modal.rst: static results without the mark of the model they were computed for"),
              std::string::npos)
        << old.Text;
    docx_test::DocxReader reader(docx.string());
    auto doc = reader.Xml("word/document.xml");
    EXPECT_EQ(doc->Count(Table("Eigenvalues")), 0);
    ExpectNumber(*doc, "Nodal Displacements", row, 2, 2 * saved);
    fs::remove_all(dir);
}

// The contents page numbers lead to the pages that hold the headings, and the headings come in
// section order.
TEST(ScrivaneReport, PdfContentsPointAtTheHeadings)
{
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    fs::path dir = fs::temp_directory_path() / ("scrivane-pdf-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::path pdf = dir / "frame3d.pdf", txt = dir / "frame3d.txt";
    ASSERT_EQ(RunTool(std::string(EXAMPLES_DIR) + "/frame3d.trv", pdf), 0);
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf.string() + "' '" + txt.string() + "'").c_str()), 0);
    std::ifstream in(txt);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> pages;
    for (std::size_t start = 0, end; start < all.size(); start = end + 1) {
        end = all.find('\f', start);
        if (end == std::string::npos) end = all.size();
        pages.push_back(all.substr(start, end - start));
    }
    auto trim = [](std::string s) {
        s.erase(0, s.find_first_not_of(' '));
        s.erase(s.find_last_not_of(" \r") + 1);
        return s;
    };
    std::vector<std::string> order = {"General Info", "Units", "Materials", "Sections", "Shell Thicknesses",
                                      "Load Cases", "Load Combinations", "Load Combinations for Design",
                                      "Miscellaneous (Model Settings)", "Nodes", "Members",
                                      "Member Stiffness Modification Factors", "Supports", "Nodal Loads", "Line Loads"};
    ASSERT_GE(pages.size(), 3u);
    std::size_t lastPage = 2, lastLine = 0;
    for (const std::string& heading : order) {
        // "Heading ...... N" on the contents page.
        std::size_t at = pages[1].find("\n" + heading + " .");
        ASSERT_NE(at, std::string::npos) << heading;
        std::size_t eol = pages[1].find('\n', at + 1);
        std::string entry = trim(pages[1].substr(at + 1, eol - at - 1));
        int page = std::stoi(entry.substr(entry.find_last_of(' ') + 1));
        ASSERT_LE(page, static_cast<int>(pages.size())) << heading;
        // The heading is a line of its own on that page, after the previous heading.
        std::string body = pages[page - 1];
        std::size_t line = 0, pos = 0, found = std::string::npos;
        for (std::size_t next; pos < body.size(); pos = next + 1, ++line) {
            next = body.find('\n', pos);
            if (next == std::string::npos) next = body.size();
            if (trim(body.substr(pos, next - pos)) == heading) {
                found = line;
                if (static_cast<std::size_t>(page) > lastPage || line > lastLine) break;
            }
        }
        ASSERT_NE(found, std::string::npos) << heading << " on page " << page;
        EXPECT_TRUE(static_cast<std::size_t>(page) > lastPage || (static_cast<std::size_t>(page) == lastPage && found > lastLine))
            << heading;
        lastPage = page;
        lastLine = found;
    }
    fs::remove_all(dir);
}

TEST(ScrivaneReport, RefusesBadArguments)
{
    EXPECT_EQ(RunTool(std::string(EXAMPLES_DIR) + "/frame3d.trv", "/tmp/report.txt"), 2);
    EXPECT_EQ(RunTool("/nonexistent/model.trv", fs::temp_directory_path() / "never.docx"), 1);
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "never.docx"));
}

// Landscape swaps the page's sides and the margin option moves the text edges.
// A FIFO in place of the model or the report is refused with a message; nothing waits for a
// reader or a writer (the run is cut off after a minute, which counts as a failure).
TEST(ScrivaneReport, RefusesFifos)
{
    fs::path dir = fs::temp_directory_path() / ("scrivane-fifo-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string model = std::string(EXAMPLES_DIR) + "/frame3d.trv";
    ASSERT_EQ(mkfifo((dir / "out.pdf").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((dir / "model.trv").c_str(), 0600), 0);
    struct Case {
        std::string model, out;
    } cases[] = {{model, (dir / "out.pdf").string()}, {(dir / "model.trv").string(), (dir / "new.pdf").string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + " -> " + c.out);
        const std::string cmd = "timeout 60 " + std::string(SCRIVANE_REPORT) + " '" + c.model + "' '" + c.out + "' >'"
                                + (dir / "said.txt").string() + "' 2>&1";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << "124: it blocked";
        std::ifstream said(dir / "said.txt");
        std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(fs::path(c.model == model ? c.out : c.model).filename().string()), std::string::npos)
            << text;
    }
    EXPECT_TRUE(fs::is_fifo(dir / "out.pdf"));
    fs::remove_all(dir);
}

TEST(ScrivaneReport, PageOptionsChangePageAndTextWidth)
{
    Example ex("frame3d");
    struct Case { int landscape; int margin; double width, height, side; };
    HeadlessDialogHost host;
    ScopedDialogHost scope{host};
    fs::path dir = fs::temp_directory_path() / ("scrivane-page-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Twentieths of a point: A4 is 11906 x 16838; 0.3 in is 432, 1 in 1440.
    for (const Case& c : {Case{0, 0, 11906, 16838, 432}, Case{1, 0, 16838, 11906, 432}, Case{0, 3, 11906, 16838, 1440},
                          Case{1, 3, 16838, 11906, 1440}}) {
        ReportSettings s;
        s.outputPath = (dir / "page.docx").string();
        s.options = ex.extras.ReportOptions;
        s.options.Words[REPORT_LANDSCAPE] = c.landscape;
        s.options.Words[REPORT_MARGIN] = c.margin;
        s.model = &ex.m;
        auto g = IReportGenerator::CreateReportGenerator();
        g->SetReportData(s);
        ASSERT_TRUE(g->Generate());
        docx_test::DocxReader reader(s.outputPath.GetString());
        auto doc = reader.Xml("word/document.xml");
        EXPECT_NEAR(doc->Number("number(//w:sectPr/w:pgSz/@w:w)"), c.width, 2) << c.landscape << c.margin;
        EXPECT_NEAR(doc->Number("number(//w:sectPr/w:pgSz/@w:h)"), c.height, 2);
        EXPECT_NEAR(doc->Number("number(//w:sectPr/w:pgMar/@w:left)"), c.side, 2);
        EXPECT_NEAR(doc->Number("number(//w:sectPr/w:pgMar/@w:right)"), c.side, 2);
    }
    fs::remove_all(dir);
}

// A private report (0600; of user 4242, group 4343 where the test runs as root) written over
// stays private and its owner's. Of the hidden temporaries beside it only those of killed saves
// of this very file go: unlocked ones, whatever process their names give (this test's own,
// alive), with their archive companions. A save running in another PID namespace (its name
// gives a process that is none here, its lock held) keeps its temporary and companion, and so
// does the temporary of another report whose name only begins like this one's.
TEST(ScrivaneReport, APrivateReportWrittenOverStaysPrivateAndLeavesNoTemporary)
{
    const bool root = geteuid() == 0;
    fs::path dir = fs::temp_directory_path() / ("scrivane-private-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string ended = std::to_string(trelvo::test::EndedProcessId()), mine = std::to_string(getpid());
    for (const char* name : {"out.pdf", "out.docx"}) {
        SCOPED_TRACE(name);
        const fs::path out = dir / name;
        std::ofstream(out) << "old report";
        ASSERT_EQ(chmod(out.c_str(), 0600), 0);
        if (root) {
            ASSERT_EQ(chown(out.c_str(), 4242, 4343), 0);
        }
        const std::string stem = "." + std::string(name) + ".tmp";
        const std::vector<fs::path> stale = {dir / (stem + ended + "-a1b2c3"), dir / (stem + ended + "-a1b2c3.zip"),
                                             dir / (stem + ended + "-a1b2c3.zip.d4e5f6"),
                                             dir / (stem + mine + "-j0k1l2"), dir / (stem + ended + "-m3n4o5.zip")};
        const fs::path live = dir / (stem + ended + "-g7h8i9"), companion = dir / (stem + ended + "-g7h8i9.zip");
        const fs::path other = dir / ("." + std::string(name) + ".old.tmp" + ended + "-p6q7r8");
        for (const fs::path& p : stale)
            std::ofstream(p) << "half";
        for (const fs::path& p : {live, companion, other})
            std::ofstream(p) << "being written";
        trelvo::test::LockHolder running(live);
        ASSERT_TRUE(running.Holding());

        ASSERT_EQ(RunTool(std::string(EXAMPLES_DIR) + "/frame3d.trv", out), 0);
        struct stat st { };
        ASSERT_EQ(stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        if (root) {
            EXPECT_EQ(st.st_uid, 4242u);
            EXPECT_EQ(st.st_gid, 4343u);
        }
        EXPECT_GT(st.st_size, 1000);
        for (const fs::path& p : stale)
            EXPECT_FALSE(fs::exists(p)) << p;
        for (const fs::path& p : {live, companion, other}) {
            EXPECT_TRUE(fs::exists(p)) << p;
            fs::remove(p);
        }
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), 2u) << "a temporary was left";
    fs::remove_all(dir);
}

namespace {

// The first combination's displacements of the last node, columns Dx, Dy, Dz, as the report
// shows them, against the model's own.
void ExpectLastNodeMoves(const fs::path& docx, const CpqStruct& m)
{
    docx_test::DocxReader reader(docx.string());
    auto doc = reader.Xml("word/document.xml");
    const int row = static_cast<int>(m.Nodes.size()) + 1;
    for (int k = 0; k < 3; ++k)
        ExpectNumber(*doc, "Nodal Displacements", row, 2 + k, m.CombinationResults[0].NodalDisplacements.back().Values[k]);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

}  // namespace

// A blank after "[Load Block]" (an editor or a script that pads lines) is no other header: the
// report reads the loads, takes the saved results as the model's, and its own run of the model
// (without them) gives the same deflections. Before, the loads were passed over in silence and
// the saved results printed beside the unloaded model. A header it cannot place is named.
TEST(ScrivaneReport, AHeaderWithBlanksAfterItIsTheSameHeader)
{
    const fs::path dir = fs::temp_directory_path() / ("scrivane-padded-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string base = (dir / "m").string();
    Example ex("frame3d");
    ex.m.ExecuteStatic();
    std::ostringstream text;
    pqModelFileHooks hooks;
    WriteModelFile(text, ex.m, ex.extras, hooks);
    std::ofstream(base + ".trv") << Replaced(text.str(), "\n[Load Block]\n", "\n[Load Block] \t\n");
    ASSERT_TRUE(WriteStaticResults(ex.m, base + ".rst"));

    const fs::path docx = dir / "m.docx";
    const trelvo::test::ProgramOutput saved = trelvo::test::RunToEnd({SCRIVANE_REPORT, base + ".trv", docx.string()});
    ASSERT_EQ(saved.ExitCode, 0) << saved.Text;
    EXPECT_EQ(saved.Text.find("not this model's"), std::string::npos) << saved.Text;
    ExpectLastNodeMoves(docx, ex.m);
    fs::remove(base + ".rst");
    const trelvo::test::ProgramOutput rerun = trelvo::test::RunToEnd({SCRIVANE_REPORT, base + ".trv", docx.string()});
    ASSERT_EQ(rerun.ExitCode, 0) << rerun.Text;
    ExpectLastNodeMoves(docx, ex.m);

    std::ofstream(base + ".trv") << Replaced(text.str(), "\n[Load Block]\n", "\n[Load Blok]\n");
    const trelvo::test::ProgramOutput typo = trelvo::test::RunToEnd({SCRIVANE_REPORT, base + ".trv", docx.string()});
    EXPECT_NE(typo.ExitCode, 0);
    EXPECT_NE(typo.Text.find("\"[Load Blok]\" is no section header"), std::string::npos) << typo.Text;
    fs::remove_all(dir);
}

// frame3d solved with Z up, then its vertical axis turned to Y with the results kept (as a
// change that should clear them and did not): the result file keeps the mark of the model it
// was computed from, so the report leaves it out and runs the Y-up model again (1.4D node 2 Rz
// 228.99 kN, not the Z-up 240.42). Before, a save sealed the kept results as the new model's.
TEST(ScrivaneReport, ResultsKeptAcrossAChangeAreLeftOut)
{
    const fs::path dir = fs::temp_directory_path() / ("scrivane-kept-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string base = (dir / "m").string();
    Example ex("frame3d");
    ex.m.ExecuteStatic();
    ex.m.VerticalAxis = 0;
    ex.m.FindSuppressedDofs();
    {
        std::ofstream out(base + ".trv");
        pqModelFileHooks hooks;
        WriteModelFile(out, ex.m, ex.extras, hooks);
    }
    ASSERT_TRUE(WriteStaticResults(ex.m, base + ".rst"));

    const fs::path docx = dir / "m.docx";
    const trelvo::test::ProgramOutput run = trelvo::test::RunToEnd({SCRIVANE_REPORT, base + ".trv", docx.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Text;
    EXPECT_NE(run.Text.find("m.rst: static results computed for another state of the model"), std::string::npos)
        << run.Text;
    ex.m.ExecuteStatic();
    ExpectLastNodeMoves(docx, ex.m);
    fs::remove_all(dir);
}

namespace {

// The sum of one column of the first "Support Reactions" table (the first combination's), as
// the report shows it; NAN when there is none.
double ShownReactionSum(const fs::path& docx, int column)
{
    docx_test::DocxReader reader(docx.string());
    auto doc = reader.Xml("word/document.xml");
    const int rows = doc->Count(Table("Support Reactions") + "/w:tr");
    if (rows < 2)
        return NAN;
    double sum = 0;
    for (int row = 2; row <= rows; ++row)
        sum += std::stod(doc->String(CellXPath("Support Reactions", row, column)));
    return sum;
}

double ReactionSum(const CpqStruct& m, int combination, int component)
{
    double sum = 0;
    for (const pqResult6Val& r : m.CombinationResults.at(combination).SupportReactions)
        sum += r.Values[component];
    return sum;
}

}  // namespace

// modal_frame with a spectrum part of factor 1 in its first combination (1.4D), solved with a
// flat 1.0 g spectrum along X and saved with its results; then 50 t along X at node 202 written
// into the model with the results kept. The report leaves both result files out, naming them,
// and its own static run says that 1.4D's spectrum part is missing: never the old 1.4D (sum of
// Rx -888.70 kN) beside the new mass. Runs of the model as it is, saved, give -1262.18.
TEST(ScrivaneReport, SpectrumCombinationsOfTheModelBeforeAMassAreLeftOut)
{
    const fs::path dir = fs::temp_directory_path() / ("scrivane-mass-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string base = (dir / "modal").string();
    Example ex("modal_frame");
    CpqStruct& m = ex.m;
    m.ModelBasePath = base;
    ASSERT_EQ(m.LoadCombinations.front().Label, "1.4D");
    m.LoadCombinations.front().RsFactor = 1.0;
    for (pqSpectrum& s : m.ResponseSpectrumSettings.Spectra)
        s = FlatSpectrum();
    m.ResponseSpectrumSettings.Setting4 = 1.0;
    m.ResponseSpectrumSettings.Setting5 = m.ResponseSpectrumSettings.Setting6 = 0.0;
    const auto solveAndSave = [&] {
        m.ExecuteFrequency(false);
        m.ConvertInertiaForces();
        m.ExecuteStatic();
        ASSERT_TRUE(WriteFrequencyResults(m, base + ".dyn"));
        ASSERT_TRUE(WriteStaticResults(m, base + ".rst"));
    };
    const auto writeModel = [&] {
        std::ofstream out(base + ".trv");
        pqModelFileHooks hooks;
        WriteModelFile(out, m, ex.extras, hooks);
    };
    writeModel();
    solveAndSave();
    EXPECT_NEAR(ReactionSum(m, 0, 0), -888.70, 0.05);
    const fs::path docx = dir / "modal.docx";
    {
        const trelvo::test::ProgramOutput run = trelvo::test::RunToEnd({SCRIVANE_REPORT, base + ".trv", docx.string()});
        ASSERT_EQ(run.ExitCode, 0) << run.Text;
        EXPECT_EQ(run.Text.find("not this model's"), std::string::npos) << run.Text;
        EXPECT_NEAR(ShownReactionSum(docx, 2), -888.70, 0.1);
    }

    pqNdLoad mass;
    mass.Id = 202;
    mass.Direction = 0;
    mass.Value = 50;
    // After node 202's own masses, as the mass dialog merges them: the lists keep id order.
    m.Masses.insert(std::find_if(m.Masses.begin(), m.Masses.end(), [](const pqNdLoad& r) { return r.Id > 202; }),
                    mass);
    writeModel();
    const trelvo::test::ProgramOutput run = trelvo::test::RunToEnd({SCRIVANE_REPORT, base + ".trv", docx.string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Text;
    EXPECT_NE(run.Text.find("modal.rst: static results computed for another state of the model"), std::string::npos)
        << run.Text;
    EXPECT_NE(run.Text.find("modal.dyn: frequency results computed for another state of the model"), std::string::npos)
        << run.Text;
    EXPECT_NE(run.Text.find("load combination 1.4D has a response spectrum load factor but there are no response "
                            "spectrum results"),
              std::string::npos)
        << run.Text;
    CpqStruct unmoded;
    {
        std::ifstream in(base + ".trv");
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        ReadModelFile(in, unmoded, extras, hooks);
    }
    unmoded.ExecuteStatic();
    const double shown = ShownReactionSum(docx, 2);
    EXPECT_NEAR(shown, ReactionSum(unmoded, 0, 0), 0.1);
    EXPECT_GT(std::fabs(shown + 888.70), 100.0) << shown;
    {
        docx_test::DocxReader reader(docx.string());
        EXPECT_EQ(reader.Xml("word/document.xml")->Count(Table("Eigenvalues")), 0);
    }

    solveAndSave();
    EXPECT_NEAR(ReactionSum(m, 0, 0), -1262.18, 0.05);
    const trelvo::test::ProgramOutput again = trelvo::test::RunToEnd({SCRIVANE_REPORT, base + ".trv", docx.string()});
    ASSERT_EQ(again.ExitCode, 0) << again.Text;
    EXPECT_EQ(again.Text.find("not this model's"), std::string::npos) << again.Text;
    EXPECT_NEAR(ShownReactionSum(docx, 2), -1262.18, 0.1);
    fs::remove_all(dir);
}
