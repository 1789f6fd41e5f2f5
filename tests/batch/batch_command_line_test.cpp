// Batch mode as a table of command lines: which run, which text files beside the model, which
// exit code, and which messages.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "analysis/BatchMode.h"
#include "batch_fixture.h"
#include "framework/core/DialogHost.h"

namespace {

struct BatchCase {
    const char* name;
    std::string commandLine;      // {a}: a copy of the example; {dir}: the folder
    bool handled;
    std::vector<int> codes;       // any of these
    std::vector<std::string> present;
    std::vector<std::string> absent;
    std::vector<std::string> boxesWith;    // each must be in some message box
    std::vector<std::string> boxesWithout; // none may be in any message box
};

std::string Expand(std::string text, const fs::path& dir)
{
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"{a}", (dir / "m" / "a.trv").string()},
                                     {"{dir}", dir.string()}}) {
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), value);
    }
    return text;
}

}  // namespace

TEST(BatchCommandLine, CasesOfTheCommandLine)
{
    // The concrete and frequency runs of this build may be missing (a failed run, -4) or run on
    // a frame without shells (no concrete text, -3); either way the batch does not report success.
    const std::vector<BatchCase> cases = {
        {"batch alone",
         "/[batch]",
         true,
         {BatchNoModelFile},
         {},
         {"m/a.trv.txt", "m/a.log"},
         {"No model file named: the batch command line needs \"/[file]\""},
         {}},
        {"static",
         "/[batch] /[file] {a}",
         true,
         {BatchSucceeded},
         {"m/a.trv.txt", "m/a.log"},
         {"m/a.trv.con.txt", "m/a.rst"},
         {},
         {}},
        {"a static switch changes nothing",
         "/[batch] /[static] /[file] {a}",
         true,
         {BatchSucceeded},
         {"m/a.trv.txt"},
         {},
         {},
         {}},
        {"switches after other words",
         "-x --y /[batch] /[file] {a}",
         true,
         {BatchSucceeded},
         {"m/a.trv.txt"},
         {},
         {},
         {}},
        {"static then concrete",
         "/[batch] /[rc] /[file] {a}",
         true,
         {BatchRunFailed, BatchTextNotWritten},
         {"m/a.trv.txt"},
         {"m/a.trv.con.txt"},
         {},
         {}},
        {"static text not written: no concrete run",
         "/[batch] /[rc] /[file] {dir}/m/blocked.trv",
         true,
         {BatchTextNotWritten},
         {},
         {"m/blocked.trv.con.txt"},
         {},
         {"Concrete", "RC Solver"}},
        {"frequency ignores rc",
         "/[batch] /[freq] /[rc] /[file] {a}",
         true,
         {BatchRunFailed, BatchSucceeded},
         {},
         {"m/a.trv.con.txt"},
         {},
         {"Concrete", "RC Solver"}},
        {"missing model",
         "/[batch] /[file] {dir}/m/missing.trv",
         true,
         {BatchModelNotRead},
         {},
         {"m/missing.trv.txt"},
         {"Error opening file {dir}/m/missing.trv"},
         {}},
        {"file before a switch",
         "/[batch] /[file] {a} /[freq]",
         true,
         {BatchModelNotRead},
         {},
         {"m/a.trv.txt"},
         {"Error opening file "},
         {}},
        {"other letter case", "/[BATCH] /[file] {a}", false, {BatchSucceeded}, {}, {"m/a.trv.txt"}, {}, {}},
        {"other letter case of the file switch",
         "/[batch] /[FILE] {a}",
         true,
         {BatchNoModelFile},
         {},
         {},
         {"No model file named"},
         {}},
        {"failing analysis", "/[batch] /[file] {dir}/m/loose.trv", true, {BatchRunFailed}, {}, {}, {}, {}},
        {"blanks in the path",
         "/[batch] /[file]   {dir}/with blanks/c.trv  ",
         true,
         {BatchSucceeded},
         {"with blanks/c.trv.txt"},
         {},
         {},
         {}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        BatchFolder folder;
        const fs::path model = folder.CopyExample("m/a.trv");
        folder.CopyExample("m/blocked.trv");
        fs::create_directories(folder.Dir / "m" / "blocked.trv.txt");  // the text cannot be written
        folder.UnsupportedExample("m/loose.trv");
        folder.CopyExample("with blanks/c.trv");
        const std::string before = ReadFile(model);

        HeadlessDialogHost host;
        ScopedDialogHost use(host);
        int code = 12345;
        const std::string line = Expand(c.commandLine, folder.Dir);
        EXPECT_EQ(RunBatchCommandLine(line.c_str(), &code), c.handled) << line;
        if (c.handled) {
            EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), code), c.codes.end()) << "exit code " << code;
        }
        for (const std::string& p : c.present)
            EXPECT_TRUE(fs::is_regular_file(folder.Dir / p)) << p;
        for (const std::string& p : c.absent)
            EXPECT_FALSE(fs::is_regular_file(folder.Dir / p)) << p;
        std::string boxes;
        for (const auto& r : host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                boxes += r.name.str() + "\n";
        for (const std::string& text : c.boxesWith)
            EXPECT_NE(boxes.find(Expand(text, folder.Dir)), std::string::npos) << text << " in\n" << boxes;
        for (const std::string& text : c.boxesWithout)
            EXPECT_EQ(boxes.find(text), std::string::npos) << text << " in\n" << boxes;
        if (code == BatchRunFailed) {
            EXPECT_FALSE(boxes.empty()) << "a failed run says why";
        }
        EXPECT_EQ(ReadFile(model), before) << "the model file is never changed";
    }
}
