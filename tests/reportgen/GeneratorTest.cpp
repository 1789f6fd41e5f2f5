// The report driver's frame: the overwrite question, contents, page numbers and the guarded save.
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/CReportGenerator.h"
#include "tests/docx_reader/DocxReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Joins text and tail into one stored line, so tests compare the complete message, such as "Report
// saved...".
struct Sink : ISolverMessageSink {
    std::vector<std::string> lines;
    void ShowMessage(const std::string& text, const std::string& tail) override { lines.push_back(text + tail); }
};

// Gives a test its own output folder, a model wired to the recording sink, and a dialog host that
// answers message boxes from a script. Member order matters: scope is declared after host, so it
// is destroyed while host still exists.
struct Fixture {
    // The process id keeps test programs running at the same time apart. Fixtures within one
    // process share the path, which is why the constructor empties it first.
    fs::path dir = fs::temp_directory_path() / ("reportgen-gen-" + std::to_string(getpid()));
    CpqStruct model;
    Sink sink;
    HeadlessDialogHost host;
    ScopedDialogHost scope{host};
    Fixture()
    {
        fs::remove_all(dir);
        fs::create_directories(dir);
        model.set_solver_wnds(&sink);
    }
    ~Fixture()
    {
        // The sink is destroyed before the model because it is declared later, so the model's
        // pointer to it is cleared here first.
        model.set_solver_wnds(nullptr);
        fs::remove_all(dir);
    }
    ReportSettings Settings(const std::string& out, bool contents)
    {
        ReportSettings s;
        s.titleLine = "Trelvo v26.07";
        s.subtitle = "A Structural Analysis and Design Program";
        s.outputPath = out;
        // Zeroing all option words leaves the contents switch as the one option a test can turn
        // on.
        s.options.Words.fill(0);
        s.options.Words[REPORT_TABLE_OF_CONTENTS] = contents;
        // The settings keep a pointer to the fixture's model, so the fixture must outlive the
        // generator's use of them.
        s.model = &model;
        return s;
    }
    std::string Read(const fs::path& p)
    {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(p);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

}  // namespace

TEST(ReportGenerator, WithoutDataWritesNothing)
{
    Fixture f;
    auto g = IReportGenerator::CreateReportGenerator();
    // Generate is called without SetReportData, so there is neither a model nor an output path.
    EXPECT_FALSE(g->Generate());
    EXPECT_TRUE(fs::is_empty(f.dir));
}

TEST(ReportGenerator, TitlePageFooterAndContents)
{
    Fixture f;
    for (bool contents : {false, true}) {
        std::string out = (f.dir / (contents ? "toc.docx" : "plain.docx")).string();
        // The concrete class is created directly because the test later looks into GetDocument().
        auto g = std::make_shared<CReportGenerator>();
        g->SetReportData(f.Settings(out, contents));
        ASSERT_TRUE(g->Generate());
        docx_test::DocxReader r(out);
        auto doc = r.Xml("word/document.xml");
        // The page number in the body's font, in every run of its field.
        auto footer = r.Xml("word/footer1.xml");
        EXPECT_EQ(footer->Count("//w:instrText[contains(., 'PAGE')]"), 1);
        // Equal counts mean that no run of the footer lacks the font.
        EXPECT_EQ(footer->Count("//w:r"), footer->Count("//w:r[w:rPr/w:rFonts/@w:ascii='Arial']"));
        EXPECT_EQ(doc->Count("//w:sectPr/w:titlePg"), 1);
        EXPECT_EQ(doc->Count("//w:t[.='Table of Contents']"), contents ? 1 : 0);
        EXPECT_EQ(doc->Count("//w:instrText[contains(., 'TOC')]"), contents ? 1 : 0);
        EXPECT_EQ(g->GetDocument().FieldsUpdated(), contents);
    }
    // The sink gathers lines from both passes, so this shows that the message appeared, not in
    // which pass.
    EXPECT_NE(std::find(f.sink.lines.begin(), f.sink.lines.end(), "Updating document fields, this may take a while..."),
              f.sink.lines.end());
    EXPECT_EQ(f.sink.lines.back(), "Report saved...");
}

TEST(ReportGenerator, LockedOutputAskedFirst)
{
    Fixture f;
    fs::path out = f.dir / "report.docx";
    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // Generate looks at the file.
    std::ofstream(out) << "old report";
    std::ofstream(f.dir / ".~lock.report.docx#") << "someone";
    // IDNO must come first: it leaves "old report" in place for the second pass, where IDYES
    // replaces it.
    for (int answer : {IDNO, IDYES}) {
        // Dropping the previous pass's records makes front() below the box of this pass.
        f.host.ClearRecords();
        f.host.ExpectMessageBox(answer);
        auto g = IReportGenerator::CreateReportGenerator();
        g->SetReportData(f.Settings(out.string(), false));
        EXPECT_EQ(g->Generate(), answer == IDYES);
        ASSERT_FALSE(f.host.Records().empty());
        const auto& box = f.host.Records().front();
        EXPECT_EQ(box.type, 0x1044u);
        EXPECT_NE(std::string(box.name.GetString()).find("cannot be opened for writing.  Please close the file if it is open.  Do you want to continue?"),
                  std::string::npos);
        // On Linux a file held open is still replaced when the user goes on.
        EXPECT_EQ(f.Read(out) == "old report", answer == IDNO);
    }
}

TEST(ReportGenerator, FailedSaveIsReportedAndReturnsFalse)
{
    // A folder where the file should go (Word, and a web page written as it is built), and a
    // web page in a folder that does not exist (its writing cannot start).
    for (const char* name : {"folder.docx", "folder.htm", "missing/report.htm"}) {
        SCOPED_TRACE(name);
        Fixture f;
        fs::path out = f.dir / name;
        // True for the two names directly inside the folder; "missing/report.htm" has dir/missing
        // as its parent.
        const bool taken = out.parent_path() == f.dir;
        if (taken) {
            fs::create_directories(out);
            // Something already exists at the path, so the overwrite question comes up and must be
            // answered before the save can fail.
            f.host.ExpectMessageBox(IDYES);
        }
        auto g = IReportGenerator::CreateReportGenerator();
        g->SetReportData(f.Settings(out.string(), false));
        EXPECT_FALSE(g->Generate());
        // Two boxes are the question and then the error; with nothing at the path there is just
        // the error.
        ASSERT_EQ(f.host.Records().size(), taken ? 2u : 1u);
        std::string error = f.host.Records().back().name.GetString();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the reason after the colon is left open.
        EXPECT_EQ(error.rfind("Error saving " + out.string() + ": ", 0), 0u) << error;
        EXPECT_EQ(f.sink.lines.back(), error + "...");
        // The blocking folder survives the failed save, and no folder appears in the missing case.
        EXPECT_EQ(fs::is_directory(out), taken);
        std::size_t left = 0;
        // Counts names that begin with a dot, at any depth below the test folder.
        for (const auto& e : fs::recursive_directory_iterator(f.dir)) left += e.path().filename().string()[0] == '.';
        EXPECT_EQ(left, 0u) << "no temporary file stays";
    }
}
