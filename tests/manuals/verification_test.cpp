// The verification manual: the batch program's text results read back, a failed reference shown
// as failed, and the manual of this build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <unistd.h>

#include "libs/zelFEM/CpqStruct.h"
#include "document/CMainDoc.h"
#include "manuals/VerificationCase.h"
#include "manuals/VerificationManual.h"

namespace fs = std::filesystem;

namespace {

// Runs the command through the shell and returns what it wrote to standard output. Neither its
// exit status nor its error output comes back, so a tool that is not installed gives an empty
// string, and the callers notice only because the text they look for is not there.
std::string Shell(const std::string& command)
{
    std::string out;
    // The deleter closes the pipe and waits for the command on return. A unique_ptr does not call
    // its deleter on null, so a failed popen just skips the loop and gives an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

// -layout keeps the cells of a table row side by side on one line, and the last "-" sends the text
// to standard output, where Shell picks it up. The quotes hold a path with spaces together.
std::string PdfText(const fs::path& pdf)
{
    return Shell("pdftotext -layout '" + pdf.string() + "' -");
}

// A scratch folder that lives as long as the object. The process id keeps test programs running at
// the same time apart, but two Folders in one process share one path, and the first to go would
// delete the other's files. Each test therefore has a single one, declared first so that it is
// destroyed last.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("verification-" + std::to_string(getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
};

// The first case of the set, its reference moved by `factor`.
std::vector<VerificationCase> FirstCase(double factor)
{
    std::vector<VerificationCase> cases = VerificationCases();
    cases.resize(1);
    // Only the first check is moved, so the case's other checks still have to pass when the factor
    // is not 1.
    cases[0].checks[0].reference *= factor;
    return cases;
}

}  // namespace

TEST(VerificationResults, StaticAndFrequencyValuesAreReadFromTheBatchText)
{
    Folder folder;
    const fs::path text = folder.path / "m.trv.txt";
    // The stream is a temporary, closed at the end of this statement, so the whole text is on disk
    // before a reader opens it.
    std::ofstream(text) << "1, [Number of load combinations]\n\n"
                           "2, [number of nodes for nodal displacements under load combination 0]\n"
                           "1,0,0,0,0,0,0\n"
                           "7,1.5e-03,0,-4.5e-03,0,2e-04,0\n"
                           "1, [number of nodes for support reactions under load combination 0]\n"
                           "1,0,0,1.0e+01,0,-3.0e+01,0\n";
    double v = 0;
    // Values count from 0 after the node's id: in node 7's row, value 2 is -4.5e-03. The flag
    // chooses between displacements (false) and reactions (true). Node 1 has a row in both blocks,
    // and its value 4 is 0 as a displacement but -30 as a reaction, so a read from the wrong block
    // shows.
    ASSERT_TRUE(ReadStaticValue(text.string(), false, 7, 2, &v));
    EXPECT_EQ(v, -4.5e-3);
    ASSERT_TRUE(ReadStaticValue(text.string(), true, 1, 4, &v));
    EXPECT_EQ(v, -30);
    EXPECT_FALSE(ReadStaticValue(text.string(), false, 8, 0, &v)) << "no such node";
    EXPECT_FALSE(ReadStaticValue((folder.path / "none.txt").string(), false, 7, 0, &v));

    const fs::path modes = folder.path / "f.trv.txt";
    std::ofstream(modes) << "2, [number of eigen values]\n\n"
                            "1.081037e+02,1.0e-13, [eigen value, error measure]\n"
                            "1,[number of nodes in eigen vector for eigen value 1.081037e+02]\n"
                            "1,0,0,0,0,0,0\n"
                            "4.0e+02,1.0e-13, [eigen value, error measure]\n";
    // Modes count from 0, so 1 is the second one, past the eigenvector rows of the first. The
    // eigenvalue is the circular frequency squared: 400 gives 20 rad/s, and 20 / (2 pi) is about
    // 3.183 Hz. Mode 2 would be a third, which the text does not have.
    ASSERT_TRUE(ReadFrequency(modes.string(), 1, &v));
    EXPECT_NEAR(v, 20 / (2 * std::numbers::pi), 1e-12);
    EXPECT_FALSE(ReadFrequency(modes.string(), 2, &v));
}

// A Shell4 whose local x runs along global y: its local Sxx is the global yy stress.
TEST(VerificationResults, ShellStressesAreTurnedToTheGlobalAxes)
{
    Folder folder;
    CpqStruct model;
    // Counter-clockwise, with the first edge from (0,0) to (0,1): local x is global y, and local y
    // is global -x.
    const double corners[4][2] = {{0, 0}, {0, 1}, {-1, 1}, {-1, 0}};
    pqShell4 shell;
    shell.Id = 3;
    for (int k = 0; k < 4; ++k) {
        pqNd n;
        n.Id = k + 1;
        n.x = corners[k][0];
        n.y = corners[k][1];
        model.Nodes.push_back(n);
        shell.Nodes[k] = k + 1;
    }
    model.Shell4s.push_back(shell);
    std::ofstream text(folder.path / "s.trv.txt");
    text << "1, [number of shells for shell stress under load combination 0]\n3,[shell id]\n";
    // Only the row at index 11 is not zero, so a read from any other row gives 0 instead of the
    // expected stress.
    for (int line = 0; line < 24; ++line)
        text << (line == 11 ? "5,-2,0,0.5,0,0" : "0,0,0,0,0,0") << "\n";
    // Closed by hand because the stream is a named object that outlives the reads below; rows
    // still in its buffer would be missing from the file.
    text.close();
    double v = 0;
    const std::string path = (folder.path / "s.trv.txt").string();
    // The last number is the global component: 0 is xx, 1 is yy, 2 is xy. Local Sxx 5 becomes yy
    // and local Syy -2 becomes xx. The shear keeps its size under a quarter turn but changes sign,
    // and the check below looks at the size only.
    ASSERT_TRUE(ReadGlobalShellStress(path, model, 3, 1, 1, &v));
    EXPECT_NEAR(v, 5, 1e-12);
    ASSERT_TRUE(ReadGlobalShellStress(path, model, 3, 1, 0, &v));
    EXPECT_NEAR(v, -2, 1e-12);
    ASSERT_TRUE(ReadGlobalShellStress(path, model, 3, 1, 2, &v));
    EXPECT_NEAR(std::fabs(v), 0.5, 1e-12);
    EXPECT_FALSE(ReadGlobalShellStress(path, model, 4, 1, 1, &v)) << "no such shell";
    EXPECT_FALSE(ReadGlobalShellStress(path, model, 3, 5, 1, &v)) << "no such corner";
}

TEST(VerificationResults, BrickStressesAreReadAtTheirCorners)
{
    Folder folder;
    const fs::path text = folder.path / "b.trv.txt";
    std::ofstream out(text);
    out << "2, [number of bricks for brick stress under load combination 0]\n";
    for (int brick : {1, 2}) {
        out << brick << ",[brick id]\n";
        // Both bricks have the same rows except for the first value at index 5, which is the
        // brick's own id. Reading 2 there proves that the second brick's block was found, which
        // -5.38e3 alone would not.
        for (int line = 0; line < 17; ++line)
            out << (line == 5 ? std::to_string(brick) + ",-5.38e3,3,4,5,6" : "0,0,0,0,0,0") << "\n";
    }
    out.close();
    double v = 0;
    ASSERT_TRUE(ReadBrickStress(text.string(), 2, 5, 1, &v));
    EXPECT_EQ(v, -5.38e3);
    ASSERT_TRUE(ReadBrickStress(text.string(), 2, 5, 0, &v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(ReadBrickStress(text.string(), 3, 5, 1, &v));
    EXPECT_FALSE(ReadBrickStress(text.string(), 2, 9, 1, &v));
}

// Member stations by member, station and value; shell bending resultants by shell, point and
// component.
TEST(VerificationResults, MemberStationsAndShellBendingAreReadByPlace)
{
    Folder folder;
    const fs::path text = folder.path / "s.trv.txt";
    std::ofstream out(text);
    out << "1, [number of shells for shell stress under load combination 0]\n";
    out << "7,[shell id]\n";
    for (int line = 0; line < 24; ++line)
        out << (line == 6 ? "1,2,0.4808,4,5" : "0,0,0,0,0") << "\n";
    out << "2,[number of members for member segmental forces, moments and local deflection under load "
           "combination 0]\n";
    // Value 6 of a station is the member's id times 10 plus the station's index, so each number
    // tells where it was read: 41 is member 4, station 1. Value 0 is the distance along the
    // member, 0.5 * 2 = 1 at station 2.
    for (int member : {3, 4}) {
        out << member << ",3, [member id, number of segmental points]\n";
        for (int k = 0; k < 3; ++k)
            out << 0.5 * k << ", 1,2,3,4,5," << member * 10 + k << ",-0.02,0\n";
    }
    out.close();
    double v = 0;
    ASSERT_TRUE(ReadMemberStation(text.string(), 4, 1, 6, &v));
    EXPECT_EQ(v, 41);
    ASSERT_TRUE(ReadMemberStation(text.string(), 3, 2, 0, &v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(ReadMemberStation(text.string(), 4, 2, 7, &v));
    EXPECT_EQ(v, -0.02);
    EXPECT_FALSE(ReadMemberStation(text.string(), 5, 0, 6, &v)) << "no such member";
    EXPECT_FALSE(ReadMemberStation(text.string(), 3, 3, 6, &v)) << "no such station";
    // The shell block comes before the member block in the same text, so each reader has to find
    // its own heading.
    ASSERT_TRUE(ReadShellBending(text.string(), 7, 1, 2, &v));
    EXPECT_EQ(v, 0.4808);
    EXPECT_FALSE(ReadShellBending(text.string(), 8, 1, 2, &v)) << "no such shell";
    EXPECT_FALSE(ReadShellBending(text.string(), 7, 5, 2, &v)) << "no such point";
}

TEST(VerificationRuns, AWrongReferenceAndAFailedRunShowAsFailed)
{
    Folder folder;
    const std::string program = std::string(TRELVO_BIN_DIR) + "/zelTrelvo";
    const std::vector<VerificationCase> right = FirstCase(1), wrong = FirstCase(1.1);
    const std::vector<CaseOutcome> good = RunVerifications(right, program, (folder.path / "a").string());
    ASSERT_EQ(good.size(), 1u);
    EXPECT_TRUE(good[0].checks[0].passed) << good[0].checks[0].failure;

    std::vector<CaseOutcome> bad = RunVerifications(wrong, program, (folder.path / "b").string());
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_FALSE(bad[0].checks[0].passed);
    EXPECT_TRUE(bad[0].checks[0].computed);
    // The error is relative to the reference. A right result R against 1.1 R is off by 0.1 R / 1.1
    // R, about 0.0909, not 0.1.
    EXPECT_NEAR(std::fabs(bad[0].checks[0].error), 0.1 / 1.1, 1e-6);
    EXPECT_EQ(bad[0].checks[0].failure, "outside the tolerance");
    EXPECT_TRUE(bad[0].checks[1].passed) << "the other checks of the case stand";

    const std::vector<CaseOutcome> noProgram =
        RunVerifications(right, (folder.path / "missing").string(), (folder.path / "c").string());
    // A program that cannot be started still gives an outcome with its checks, marked as failed,
    // so the manual can show it.
    EXPECT_FALSE(noProgram[0].checks[0].passed);
    EXPECT_NE(noProgram[0].checks[0].failure.find("could not be run"), std::string::npos);

    bad.push_back(noProgram[0]);
    const fs::path pdf = folder.path / "v.pdf";
    WriteVerificationManual(bad, pdf.string());
    const std::string out = PdfText(pdf);
    // The same case stands in the manual twice, with three checks each time: two pass in the run
    // with the wrong reference, none in the run without a program.
    EXPECT_NE(out.find("2 of 6 checks passed"), std::string::npos) << out;
    // Just the start of each message is looked for, since a narrow table cell may carry the rest
    // on to another line.
    EXPECT_NE(out.find("FAILED: outside the"), std::string::npos) << out;
    EXPECT_NE(out.find("FAILED: the batch"), std::string::npos) << out;
}

TEST(BuiltManuals, TheVerificationManualOfThisBuildPassesEveryCheck)
{
    const fs::path pdf = fs::path(TRELVO_BIN_DIR) / "TrelvoVerifications.pdf";
    ASSERT_TRUE(fs::is_regular_file(pdf));
    const std::string out = PdfText(pdf);
    int checks = 0;
    for (const VerificationCase& c : VerificationCases()) {
        EXPECT_NE(out.find(c.title), std::string::npos) << c.title;
        checks += static_cast<int>(c.checks.size());
    }
    const std::string all = std::to_string(checks) + " of " + std::to_string(checks) + " checks passed";
    EXPECT_NE(out.find(all), std::string::npos) << out;
    // A text that came back empty would pass this line too; the titles and the total above are
    // what rule that out.
    EXPECT_EQ(out.find("FAILED"), std::string::npos) << out;
}

// The first page names the program's version and the day, and sums up every check; the models
// lie beside the manual, each as the manual names it.
TEST(BuiltManuals, TheVerificationManualSumsUpOnItsFirstPageAndHasItsModelsBesideIt)
{
    const fs::path bin = TRELVO_BIN_DIR;
    const std::string first =
        Shell("pdftotext -layout -f 1 -l 1 '" + (bin / "TrelvoVerifications.pdf").string() + "' -");
    // The day is matched only as far as the "20" that its year starts with, so the test does not
    // depend on when the manual was built.
    EXPECT_NE(first.find("Trelvo version " + ProgramVersion() + ", verified on 20"), std::string::npos) << first;
    int checks = 0;
    for (const VerificationCase& c : VerificationCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(first.find(c.name), std::string::npos) << first;
        for (const VerificationCheck& check : c.checks)
            EXPECT_NE(first.find(check.quantity), std::string::npos);
        checks += static_cast<int>(c.checks.size());
        const fs::path model = bin / "verification" / (c.name + ".trv");
        EXPECT_TRUE(fs::is_regular_file(model)) << model;
    }
    EXPECT_NE(first.find(std::to_string(checks) + " of " + std::to_string(checks) + " checks passed"),
              std::string::npos)
        << first;
}

// Each group is one chapter, its heading once; the design models are what their rows say: the
// concrete members carry their b x h section's area and inertia (before, a 12 in square's), and
// the member braced in torsion at 96 in is unbraced over 96 in for lateral-torsional buckling too
// (before, over its 240 in, its Cb taken over them).
TEST(VerificationCases, GroupsAreChaptersAndDesignModelsAreAsDescribed)
{
    const std::vector<VerificationCase> cases = VerificationCases();
    std::vector<std::string> chapters;
    for (const VerificationCase& c : cases)
        if (chapters.empty() || chapters.back() != c.group) {
            // A group is counted when it differs from the one before, so cases in the order A, A,
            // B, A fail at the last: A would open a second chapter.
            EXPECT_EQ(std::count(chapters.begin(), chapters.end(), c.group), 0) << c.group << " comes back at " << c.name;
            chapters.push_back(c.group);
        }

    auto build = [&](const std::string& name) {
        auto doc = std::make_unique<CMainDoc>();
        doc->BatchMode = 1;
        for (const VerificationCase& c : cases)
            if (c.name == name) {
                // Bounded by the 18 slots and by the case's own list, so a shorter list leaves the
                // remaining units as the document had them.
                for (int slot = 0; slot < 18 && slot < static_cast<int>(c.unitIds.size()); ++slot)
                    doc->Units.UnitIds[slot] = c.unitIds[slot];
                doc->DeleteContents();
                c.build(*doc);
                return doc;
            }
        ADD_FAILURE() << "no case " << name;
        return doc;
    };
    for (const char* name : {"slender_column_minimum_moment", "beam_in_tension"}) {
        const auto doc = build(name);
        ASSERT_FALSE(doc->Sections.empty()) << name;
        const pqSect& s = doc->Sections.front();
        // For a 12 x 20 section these give A = 240, Ix = 8000 and Iy = 2880. Ix and Iy differ
        // unless the section is square, so swapped sides would show.
        EXPECT_DOUBLE_EQ(s.A, s.Width * s.Depth) << name;
        EXPECT_DOUBLE_EQ(s.Ix, s.Width * std::pow(s.Depth, 3) / 12) << name;
        EXPECT_DOUBLE_EQ(s.Iy, s.Depth * std::pow(s.Width, 3) / 12) << name;
        // The torsion constant of a rectangle has no simple exact formula, so J is only held
        // between two bounds.
        EXPECT_GT(s.J, 0.0) << name;
        EXPECT_LT(s.J, s.Ix + s.Iy) << name;  // below the polar moment
    }
    const auto b1 = build("b1_transverse_load");
    // An assertion that ends the test, since front() on an empty vector is undefined.
    ASSERT_FALSE(b1->SteelCriteria.empty());
    EXPECT_EQ(b1->SteelCriteria.front().Lb, 96.0);
    EXPECT_EQ(b1->SteelCriteria.front().Lu[2], 96.0);
}
