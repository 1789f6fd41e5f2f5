// Damaged copies of the full model file: every read either succeeds or fails with a
// pqException; none crashes, hangs or runs out of memory. A model that reads is written again.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "model_file_fixture.h"

namespace fs = std::filesystem;

namespace {

int g_reads = 0;
int g_failures = 0;

void ReadDamaged(const std::string& text)
{
    ++g_reads;
    std::unique_ptr<LoadedModel> l;
    try {
        l = ReadFromString(text);
    } catch (const pqException& e) {
        ++g_failures;
        ASSERT_FALSE(e.GetText().empty());
        return;
    }
    const std::string again = WriteToString(*l);
    ASSERT_NO_THROW(ReadFromString(again));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + '\n';
    return text;
}

std::string FullText()
{
    LoadedModel l;
    BuildFullModel(l);
    return WriteToString(l);
}

TEST(ModelFileMutation, TruncatedCopies)
{
    const std::string text = FullText();
    const std::size_t step = std::max<std::size_t>(1, text.size() / 500);
    for (std::size_t n = 0; n < text.size(); n += step)
        ReadDamaged(text.substr(0, n));
    EXPECT_GT(g_failures, 0);
}

TEST(ModelFileMutation, ByteFlips)
{
    const std::string text = FullText();
    const unsigned char replacements[] = {'\n', ' ', '-', '9', 'x', '"', '\\', '[', '\t', '\r', 0, 0xFF, 0xC3, '.'};
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>(state >> 33);
    };
    for (int i = 0; i < 2000; ++i) {
        std::string damaged = text;
        const int flips = 1 + static_cast<int>(next() % 3);
        for (int f = 0; f < flips; ++f) {
            const std::size_t at = next() % damaged.size();
            const std::size_t pick = next() % (sizeof replacements + 1);
            damaged[at] = pick < sizeof replacements ? static_cast<char>(replacements[pick])
                                                     : static_cast<char>(next() & 0xFF);
        }
        ReadDamaged(damaged);
    }
}

TEST(ModelFileMutation, CountsAndLines)
{
    const std::vector<std::string> lines = Lines(FullText());
    const char* counts[] = {"-1", "-2147483648", "0", "2147483647", "99999999999", "3 x", ""};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const bool isCount = !line.empty() && line.find_first_not_of("0123456789") == std::string::npos;
        if (isCount) {
            for (const char* c : counts) {
                auto changed = lines;
                changed[i] = c;
                ReadDamaged(Join(changed));
            }
        }
        auto removed = lines;
        removed.erase(removed.begin() + static_cast<std::ptrdiff_t>(i));
        ReadDamaged(Join(removed));
        if (i % 3 == 0) {
            auto doubled = lines;
            doubled.insert(doubled.begin() + static_cast<std::ptrdiff_t>(i), line);
            ReadDamaged(Join(doubled));
        }
    }
    EXPECT_GT(g_reads, 1000);
}

} // namespace

namespace {

// Awkward values in every field of every line: negative and out-of-range codes, NaN and
// infinities, numbers beyond the int range. A model that reads must pass the analysis input
// check or fail it with a message, never crash it.
TEST(ModelFileMutation, AwkwardFieldValues)
{
    const std::vector<std::string> lines = Lines(FullText());
    const char* values[] = {"-1", "7", "nan", "inf", "-inf", "1e999", "4294967295", "-2147483649", "6"};
    int checked = 0, codesRefused = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::istringstream in(lines[i]);
        std::vector<std::string> fields;
        for (std::string f; in >> f;)
            fields.push_back(f);
        if (fields.empty() || fields.front().rfind("//", 0) == 0 || fields.front().front() == '[')
            continue;
        for (std::size_t f = 0; f < fields.size(); ++f)
            for (std::size_t k = 0; k < 2; ++k) {
                auto changed = fields;
                changed[f] = values[(2 * f + i + k) % std::size(values)];
                std::string line;
                for (const std::string& c : changed)
                    line += c + ' ';
                auto mutant = lines;
                mutant[i] = line;
                ReadDamaged(Join(mutant));
                std::unique_ptr<LoadedModel> l;
                try {
                    l = ReadFromString(Join(mutant));
                } catch (const pqException&) {
                    continue;
                }
                ++checked;
                try {
                    CheckStaticInput(*l->Model);
                } catch (const pqException& e) {
                    codesRefused += e.GetText().find("is not one of") != std::string::npos;
                }
            }
    }
    EXPECT_GT(checked, 100);
    EXPECT_GT(codesRefused, 5);
}

// Not a model file at all: a folder, a FIFO (which would block a reader), a file twice over.
TEST(ModelFileMutation, FoldersFifosAndDoubledFiles)
{
    const fs::path dir = fs::temp_directory_path() / ("trelvo_mutation_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder.trv");
    const std::string fifo = (dir / "fifo.trv").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string out = (dir / "out.trv").string();
    for (const auto& [in, reason] : {std::pair<std::string, std::string>{(dir / "folder.trv").string(), "Is a directory"},
                                     {fifo, "not a regular file"},
                                     {(dir / "missing.trv").string(), "No such file"}}) {
        try {
            RewriteModelFile(in, out);
            ADD_FAILURE() << in << " was read";
        } catch (const pqException& e) {
            EXPECT_NE(e.GetText().find(in), std::string::npos) << e.GetText();
            EXPECT_NE(e.GetText().find(reason), std::string::npos) << e.GetText();
        }
    }
    EXPECT_FALSE(fs::exists(out));
    // A stream that cannot be read ends as the reader's own error, not a stream exception.
    std::ifstream folder(dir / "folder.trv");
    if (folder.is_open()) {
        LoadedModel l;
        try {
            ReadModelFile(folder, *l.Model, l.Extras, l.Hooks);
            ADD_FAILURE() << "a folder was read";
        } catch (const pqException& e) {
            EXPECT_NE(e.GetText().find("could not be read"), std::string::npos) << e.GetText();
        }
    }

    // A file written twice into one: its nodes and elements come twice.
    const std::string text = FullText();
    try {
        ReadFromString(text + text);
        ADD_FAILURE() << "a doubled file was read";
    } catch (const pqException& e) {
        EXPECT_NE(e.GetText().find("occur"), std::string::npos) << e.GetText();
    }
    fs::remove_all(dir);
}

// The reader takes finite numbers only, so a value that is not one is never written: the save
// fails and the file on disk stays as it was.
TEST(ModelFileMutation, NonFiniteValuesAreNotWritten)
{
    const fs::path path = fs::temp_directory_path() / ("trelvo_nonfinite_" + std::to_string(::getpid()) + ".trv");
    std::ofstream(path) << "previous";
    for (auto damage : {+[](LoadedModel& l) { l.Model->Nodes[0].x = NAN; },
                        +[](LoadedModel& l) { l.Model->DataOptions.ModelTolerance = INFINITY; }}) {
        LoadedModel l;
        BuildFullModel(l);
        damage(l);
        try {
            SaveModelFile(path.string(), *l.Model, l.Extras, l.Hooks);
            ADD_FAILURE() << "a non-finite value was written";
        } catch (const pqException& e) {
            EXPECT_NE(e.GetText().find("not a finite number"), std::string::npos) << e.GetText();
            EXPECT_NE(e.GetText().find(path.string()), std::string::npos) << e.GetText();
        }
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "previous");
    }
    fs::remove(path);
}

} // namespace
