// Damaged input files never crash, hang or run away: every fixture is truncated, has bytes
// replaced and lines dropped, repeated or given extreme numbers, and each result is read and
// checked (a share of them through the whole run of the library).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "meshgen/input_checks.h"
#include "meshgen/tessaline_api.h"
#include "tests/meshgen/message_capture.h"
#include "tests/meshgen/sur_model.h"

namespace {

// Splits after each newline and keeps it in the line, so join gives back the exact text. A last
// line without a newline is kept as it is: "A\nB" becomes "A\n" and "B". Empty text gives no
// lines.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size() - 1;
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

std::string join(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += l;
    return s;
}

// Builds the damaged texts in a fixed order with no randomness, so an index names the same case on
// each run. The strides grow with the text, which keeps the number of cuts near 60 and of replaced
// positions near 40; for 600 bytes they are 11 and 16, giving 55 cuts and 38 positions.
std::vector<std::string> mutations(const std::string& text)
{
    std::vector<std::string> out;
    const size_t n = text.size();
    for (size_t cut = 0; cut < n; cut += 1 + n / 60)
        out.push_back(text.substr(0, cut));
    // The coarse stride above can step over the end of the text, so the last eight bytes are also
    // cut one at a time.
    for (size_t back = 1; back <= 8 && back <= n; ++back)
        out.push_back(text.substr(0, n - back));

    const char replacements[] = {'\0', ' ', '\n', 'P', 'C', 'Q', 'R', 'E', 'T', 'H', '*', '-', '9', '\xff', '.'};
    for (size_t at = 0; at < n; at += 1 + n / 40)
        for (char r : replacements) {
            // A '\0' stays inside the string, because std::string goes by its length and not by a
            // terminator.
            std::string m = text;
            m[at] = r;
            out.push_back(m);
        }

    const auto lines = lines_of(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        auto dropped = lines;
        dropped.erase(dropped.begin() + static_cast<long>(i));
        out.push_back(join(dropped));
        auto doubled = lines;
        doubled.insert(doubled.begin() + static_cast<long>(i), lines[i]);
        out.push_back(join(doubled));
        auto many = lines;
        // Puts 300 copies before the original, making 301 in a row. If the last line has no
        // newline, its copies run together into one long line.
        many.insert(many.begin() + static_cast<long>(i), 300, lines[i]);
        out.push_back(join(many));
        // Near the limits of a double, beyond a 32-bit integer, a negative zero, and a value below
        // the smallest normal double.
        for (const char* number : {"1e308", "-1e308", "999999999999999", "-0", "1e-320"}) {
            std::string changed;
            const std::string& l = lines[i];
            for (size_t k = 0; k < l.size();) {
                // A number counts only at the start of the line or after a space, so digits inside
                // names survive: "P1 0 0 0" becomes "P1 1e308 1e308 1e308". The cast is needed
                // because isdigit is undefined for negative char values, which '\xff' would be
                // where char is signed.
                bool starts_number = (std::isdigit(static_cast<unsigned char>(l[k])) || l[k] == '-' || l[k] == '.') &&
                                     (k == 0 || l[k - 1] == ' ');
                if (!starts_number) {
                    changed += l[k++];
                    continue;
                }
                changed += number;
                // Skips the rest of the old word but stops before the space or newline, which the
                // next pass copies, so the line structure is kept.
                while (k < l.size() && l[k] != ' ' && l[k] != '\n')
                    ++k;
            }
            auto numbers = lines;
            numbers[i] = changed;
            out.push_back(join(numbers));
        }
    }
    return out;
}

// Keeps the run's own messages on standard output out of the test log.
struct QuietStdout {
    // A duplicate of the real standard output, kept open so the destructor can put it back on
    // descriptor 1.
    int saved = -1;
    QuietStdout()
    {
        // Text already buffered must go out before the switch, or it would end up in /dev/null.
        std::fflush(stdout);
        saved = ::dup(1);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout()
    {
        // Flushes while descriptor 1 still points at /dev/null; otherwise the buffered messages
        // would appear in the test log after the restore.
        std::fflush(stdout);
        ::dup2(saved, 1);
        ::close(saved);
    }
};

}  // namespace

TEST(SurMutations, DamagedFilesFailCleanly)
{
    tessaline_test::MessageCapture messages;
    QuietStdout quiet;
    tessaline_test::SurModel model;
    int cases = 0, whole_runs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRELVO_TEST_DATA_DIR) + "/fixtures")) {
        const std::string original = tessaline_test::read_text(entry.path().string());
        // The undamaged fixture must read first, otherwise failures of its mutations would say
        // nothing about the damage. Here 1 means success, whereas GenerateQuads returns 0 for a
        // mesh and 1 for a failure.
        ASSERT_EQ(model.read_and_prepare(original), 1) << entry.path() << tessaline_test::MessageCapture::text();
        for (const std::string& text : mutations(original)) {
            // text() hands out the stored string itself, so clearing it here keeps messages from
            // piling up over the cases.
            tessaline_test::MessageCapture::text().clear();
            int result = model.read_and_prepare(text);
            EXPECT_TRUE(result == 0 || result == 1);
            if (result == 1) {
                // Boundary points from every curve's own points, as the discretisation would.
                for (int c = 1; c <= model.num_curves; ++c) {
                    tessaline::Curve& curve = model.curves[c];
                    // Nodes and points are both numbered from 1, so the count is copied as it is
                    // and the loop below runs up to and including it.
                    curve.num_nodes = curve.num_points;
                    for (int k = 1; k <= curve.num_points; ++k)
                        curve.nodes_id[k] = curve.points_id[k];
                }
                tessaline::final_preprocessing_of_patches(model.curves, model.num_patches, model.patches);
            }
            // Every twelfth case also goes through the whole library, starting with case 0. The
            // counter runs on across fixtures, so each one doesn't restart at its first mutation.
            if (cases++ % 12 == 0) {
                std::string path = tessaline_test::write_file("mutated.sur", text);
                char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
                int result = GenerateQuads(2, argv);
                EXPECT_TRUE(result == 0 || result == 1);
                ++whole_runs;
            }
        }
    }
    // Without these bounds an empty fixture folder would pass. They agree with each other: 1001
    // cases already give 84 whole runs.
    EXPECT_GT(cases, 1000);
    EXPECT_GT(whole_runs, 80);
}

// The damage classes of outside files, each through the whole library on a PLANE model that
// meshes: every run ends as a mesh or as a failure with a message, in bounded time and memory.
TEST(SurMutations, DamageClassesThroughTheWholeRun)
{
    // A unit square whose four sides are each cut into steps of 0.25; each case below changes one
    // thing in it.
    const std::string good = "Plane square\nSTEP LINEAR\nPOINTS\nP1 0 0 0\nP2 1 0 0\nP3 1 1 0\nP4 0 1 0\n"
                             "CURVES\nQL1 P1 P2 STEP 0.25\nQL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\nQL4 P4 P1 STEP 0.25\n"
                             "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nEND\n";
    // Replaces only the first match, and the text must be present, since replace throws when find
    // returns npos. "STEP 0.25\nQL2" therefore reaches just the QL1 line, where a step of 1e-9 on
    // a side of length 1 asks for a billion steps.
    auto with = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"as given", good},
        {"negative REF", with("REF 0.25", "REF -1")},
        {"REF out of range", with("REF 0.25", "REF 7")},
        {"negative step", with("QL2 P2 P3 STEP 0.25", "QL2 P2 P3 STEP -0.25")},
        {"zero step", with("QL2 P2 P3 STEP 0.25", "QL2 P2 P3 STEP 0")},
        {"huge count of steps", with("QL2 P2 P3 STEP 0.25", "QL2 P2 P3 STEP 1e-300")},
        {"huge count of steps everywhere", with("STEP 0.25\nQL2", "STEP 1e-9\nQL2")},
        {"nan step", with("QL2 P2 P3 STEP 0.25", "QL2 P2 P3 STEP nan")},
        {"inf step", with("QL2 P2 P3 STEP 0.25", "QL2 P2 P3 STEP inf")},
        {"nan coordinate", with("P3 1 1 0", "P3 nan 1 0")},
        {"inf coordinate", with("P3 1 1 0", "P3 1 inf 0")},
        {"overflowing coordinate", with("P3 1 1 0", "P3 1 1e400 0")},
        {"huge coordinate", with("P3 1 1 0", "P3 1e300 1 0")},
        {"negative code word", with("R1 PLANE", "R1 -4")},
        {"internal point with negative radius", with("CURVES", "PINT1 0.5 0.5 0 R1 STEP 0.1 RAD -1\nCURVES")},
        {"internal point with huge radius", with("CURVES", "PINT1 0.5 0.5 0 R1 STEP 0.1 RAD 1e300\nCURVES")},
        {"internal point with zero step", with("CURVES", "PINT1 0.5 0.5 0 R1 STEP 0 RAD 0.2\nCURVES")},
        {"trailing bytes", good + "\x01\x02 garbage"},
        {"trailing text", good + "R2 PLANE QL1 REF 0.1\n"},
        {"doubled file", good + good},
    };
    tessaline_test::MessageCapture messages;
    QuietStdout quiet;
    // Takes the path by value because argv needs a writable buffer that lives through the call. It
    // checks what holds for any input and returns the result, so callers that know the exact
    // outcome can compare it.
    auto run = [&](const std::string& label, std::string path) {
        tessaline_test::MessageCapture::text().clear();
        char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
        auto t0 = std::chrono::steady_clock::now();
        int result = GenerateQuads(2, argv);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_TRUE(result == 0 || result == 1) << label;
        if (result == 1) {
            EXPECT_FALSE(tessaline_test::MessageCapture::text().empty()) << label;
        }
        EXPECT_LT(seconds, 20.0) << label;
        // ru_maxrss is the peak of the whole process so far and never falls, so memory used by
        // earlier tests counts too. The bound is 3 GiB, as Linux reports the value in kB.
        struct rusage ru {};
        getrusage(RUSAGE_SELF, &ru);
        EXPECT_LT(ru.ru_maxrss, 3L * 1024 * 1024) << label;  // kB
        return result;
    };
    for (const Case& c : cases)
        run(c.name, tessaline_test::write_file("damaged.sur", c.text));
    // The loop accepts either result, so the undamaged model is run again here to insist on a
    // mesh.
    EXPECT_EQ(run("as given", tessaline_test::write_file("good.sur", good)), 0);

    const std::string folder = tessaline_test::scratch_folder();
    std::filesystem::create_directories(folder + "/folder.sur");
    EXPECT_EQ(run("a directory", folder + "/folder.sur"), 1);
    const std::string fifo = folder + "/pipe.sur";
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here.
    // mkfifo fails if the name already exists, so the folder must not hold one yet.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(run("a FIFO", fifo), 1);  // refused, not waited on
}

// A CYLINDER and a three-edged SPHERE subregion, damaged, through the whole library: each run
// ends as a mesh or as a failure with a message, in bounded time and memory.
TEST(SurMutations, CurvedSubregionsThroughTheWholeRun)
{
    const std::string original =
        tessaline_test::read_text(std::string(TRELVO_TEST_DATA_DIR) + "/curved_fixtures/cylinder_and_octant.sur");
    // Empty text yields no mutations, which would leave nothing to run.
    ASSERT_FALSE(original.empty());
    tessaline_test::MessageCapture messages;
    QuietStdout quiet;
    const std::vector<std::string> all = mutations(original);
    // The library's working file stays in this process's own folder.
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process and is put back by a plain call after the
    // loop. Keep to EXPECT in between: a failing ASSERT would return and leave later tests in this
    // folder.
    std::filesystem::current_path(tessaline_test::scratch_folder());
    int runs = 0, meshed = 0;
    // Mutations come in groups of 15 per replaced position and 8 per line. A stride of 17 shares
    // no factor with either, so successive samples land on different kinds of damage.
    for (size_t i = 0; i < all.size(); i += 17) {
        tessaline_test::MessageCapture::text().clear();
        std::string path = tessaline_test::write_file("curved_mutated.sur", all[i]);
        char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
        auto t0 = std::chrono::steady_clock::now();
        const int result = GenerateQuads(2, argv);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_TRUE(result == 0 || result == 1) << i;
        if (result == 1) {
            EXPECT_FALSE(tessaline_test::MessageCapture::text().empty()) << i;
        }
        meshed += result == 0;
        EXPECT_LT(seconds, 20.0) << i;
        struct rusage ru { };
        getrusage(RUSAGE_SELF, &ru);
        EXPECT_LT(ru.ru_maxrss, 3L * 1024 * 1024) << i;  // kB
        ++runs;
    }
    std::filesystem::current_path(before);
    // More than 40 runs needs at least 681 mutations at this stride.
    EXPECT_GT(runs, 40);
    // Some damaged files must still mesh, so the test can't pass by having every input rejected.
    EXPECT_GT(meshed, 5);
}
