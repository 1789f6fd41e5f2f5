// libScrivane.so seen from outside: what it exports, whose dialog host answers its questions and
// whose exception type it throws.
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTools/pqException.h"
#include "reportgen/ReportGenerator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs nm on the library and keeps what follows the second blank of each output line, without
// duplicates. If the pipe can't be opened the set comes back empty, so a caller has to check for
// names it knows must be there.
std::set<std::string> DefinedDynamicSymbols(const std::string& library)
{
    const std::string command = "nm -D -C --defined-only " + library;
    std::FILE* pipe = popen(command.c_str(), "r");
    std::set<std::string> names;
    if (!pipe) return names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string l(line);
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        // "<address> <type> <demangled name>": the name may hold blanks.
        auto first = l.find(' ');
        // When there is no first blank, npos is carried over instead of searching from npos + 1,
        // which wraps to 0. A line "0000000000001139 T Foo::Bar(int, int)" gives "Foo::Bar(int,
        // int)", its inner blank kept.
        auto second = first == std::string::npos ? first : l.find(' ', first + 1);
        if (second != std::string::npos) names.insert(l.substr(second + 1));
    }
    // pclose returns the command's exit status, so a failing nm fails the test instead of passing
    // for a short list.
    EXPECT_EQ(pclose(pipe), 0);
    return names;
}

// Members are destroyed in reverse order: the scope goes before the host it was given, and the
// model goes last. The process id in the folder name keeps test processes running at once apart.
struct Fixture {
    fs::path dir = fs::temp_directory_path() / ("scrivane-library-" + std::to_string(getpid()));
    CpqStruct model;
    HeadlessDialogHost host;
    ScopedDialogHost scope{host};
    Fixture() { fs::create_directories(dir); }
    ~Fixture() { fs::remove_all(dir); }
    std::shared_ptr<IReportGenerator> Generator(const fs::path& out, pqReport options)
    {
        ReportSettings s;
        s.titleLine = "Trelvo v26.07";
        s.subtitle = "A Structural Analysis and Design Program";
        s.outputPath = out.string();
        s.options = options;
        // Only the address is handed over, so the fixture must outlive the generator's work.
        s.model = &model;
        auto g = IReportGenerator::CreateReportGenerator();
        g->SetReportData(s);
        return g;
    }
};

pqReport NoSections()
{
    pqReport options;
    options.Words.fill(0);
    return options;
}

}  // namespace

TEST(ScrivaneLibrary, ExportsOnlyTheReportInterfaces)
{
    std::set<std::string> names = DefinedDynamicSymbols(std::string(TRELVO_BIN_DIR) + "/libScrivane.so");
    // These two counts also keep the loop below from passing on an empty set.
    EXPECT_EQ(names.count("IReportGenerator::CreateReportGenerator()"), 1u);
    EXPECT_EQ(names.count("ISteelReportGenerator::CreateSteelReportGenerator()"), 1u);
    for (const std::string& name : names) {
        // rfind with position 0 matches only at the start, so this is a prefix test; the typeinfo
        // names must match whole.
        bool own = name.rfind("IReportGenerator::", 0) == 0 || name.rfind("ISteelReportGenerator::", 0) == 0
                   || name == "typeinfo for IReportGenerator" || name == "typeinfo name for IReportGenerator"
                   || name == "typeinfo for ISteelReportGenerator" || name == "typeinfo name for ISteelReportGenerator";
        EXPECT_TRUE(own) << name;
    }
}

TEST(ScrivaneLibrary, TheCallersHostAnswersTheOverwriteQuestion)
{
    Fixture f;
    fs::path out = f.dir / "report.docx";
    std::ofstream(out) << "old report";
    std::ofstream(f.dir / ".~lock.report.docx#") << "someone";
    // The answer is queued before Generate asks. No makes it return false and leaves the old text
    // in place.
    f.host.ExpectMessageBox(IDNO);
    auto g = f.Generator(out, NoSections());
    EXPECT_FALSE(g->Generate());
    ASSERT_EQ(f.host.Records().size(), 1u);
    EXPECT_NE(std::string(f.host.Records().front().name.GetString()).find("cannot be opened for writing."),
              std::string::npos);
    std::ifstream in(out);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "old report");
}

TEST(ScrivaneLibrary, ItsExceptionIsTheCallersType)
{
    Fixture f;
    pqNd node;
    node.Id = 1;
    node.Flags = RECORD_SELECTED;
    f.model.Nodes.push_back(node);
    pqLoadCase c;
    c.Id = 1;
    c.Label = "A";
    c.Flag = 1;
    f.model.LoadCases.push_back(c);
    f.model.CaseLoads.emplace_back();
    // The load names node 99 while the model holds only node 1, so the lookup fails.
    f.model.CaseLoads.back().NodalLoads.push_back(pqNdLoad{99});
    pqReport options = NoSections();
    options.Words[20] = 1;  // nodal loads
    options.Words[REPORT_SELECTED_ONLY] = 1;
    auto g = f.Generator(f.dir / "report.docx", options);
    try {
        g->Generate();
        FAIL() << "no exception";
    } catch (const pqException& e) {
        EXPECT_STREQ(e.what(), "error finding node 99");
    }
    EXPECT_FALSE(fs::exists(f.dir / "report.docx"));
}
