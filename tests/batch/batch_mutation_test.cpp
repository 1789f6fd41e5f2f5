// The example model with awkward values in its fields, run through batch mode: every mutant
// ends with one of the batch exit codes, and a run that succeeds leaves only finite numbers in
// its text results.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/BatchMode.h"
#include "batch_fixture.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; in >> f;)
        fields.push_back(f);
    return fields;
}

// The first data line of every record section and the two settings lines: one of each kind.
std::vector<std::size_t> LinesToMutate(const std::vector<std::string>& lines)
{
    std::vector<std::size_t> chosen;
    bool firstOfSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.rfind("[Miscellaneous]", 0) == 0) {
            chosen.push_back(i + 1);
            chosen.push_back(i + 2);
            continue;
        }
        if (!l.empty() && l.front() == '[') {
            firstOfSection = l.find("Block]") != std::string::npos && l != "[Load Block]";
            continue;
        }
        if (firstOfSection && l.rfind("//", 0) != 0 && l.rfind("End ", 0) != 0 && !l.empty()) {
            chosen.push_back(i);
            firstOfSection = false;
        }
    }
    return chosen;
}

}  // namespace

TEST(BatchMutation, AwkwardValuesInEveryFieldEndCleanly)
{
    BatchFolder folder;
    const std::vector<std::string> lines = Lines(ReadFile(ExampleModel()));
    const char* values[] = {"-1", "7", "nan", "inf", "-inf", "1e308", "4294967295", "-2147483648", "0"};
    const std::set<int> codes = {BatchSucceeded, BatchModelNotRead, BatchTextNotWritten, BatchRunFailed};
    const fs::path model = folder.Dir / "m" / "mutant.trv";
    int runs = 0, succeeded = 0;
    for (std::size_t at : LinesToMutate(lines)) {
        const std::vector<std::string> fields = Fields(lines[at]);
        // One value per field, turning through the list from field to field and line to line,
        // keeps the run short.
        for (std::size_t f = 0; f < fields.size() && f < 12; ++f) {
            const char* value = values[(f + at) % std::size(values)];
            std::vector<std::string> changed = fields;
            changed[f] = value;
            std::string text;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (i != at) {
                    text += lines[i] + '\n';
                    continue;
                }
                for (const std::string& c : changed)
                    text += c + ' ';
                text += '\n';
            }
            std::ofstream(model, std::ios::binary) << text;
            fs::remove(model.string() + ".txt");
            int exitCode = 1;
            ASSERT_TRUE(RunBatchCommandLine(CString("/[batch] /[file] " + model.string()), &exitCode));
            ++runs;
            const std::string where = "line " + std::to_string(at + 1) + " field " + std::to_string(f) + " = " + value;
            EXPECT_TRUE(codes.count(exitCode)) << where;
            if (exitCode != BatchSucceeded)
                continue;
            ++succeeded;
            const std::string results = ReadFile(model.string() + ".txt");
            EXPECT_EQ(results.find("nan"), std::string::npos) << where;
            EXPECT_EQ(results.find("inf"), std::string::npos) << where;
        }
    }
    EXPECT_GT(runs, 150);
    EXPECT_GT(succeeded, 0);
}
