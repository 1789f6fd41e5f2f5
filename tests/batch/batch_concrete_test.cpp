// The batch concrete run: "/[rc]" on the slab example (a Shell4 slab on concrete beams and
// columns) leaves the static and the concrete text results, the latter equal to the checked-in
// answer number by number.
#include <cmath>
#include <sstream>

#include "analysis/BatchMode.h"
#include "batch_fixture.h"

namespace {

std::vector<std::string> Fields(const std::string& text)
{
    std::vector<std::string> fields;
    std::stringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::stringstream l(line);
        std::string f;
        while (std::getline(l, f, ','))
            fields.push_back(f);
        fields.push_back("\n");
    }
    return fields;
}

bool IsReal(const std::string& s)
{
    return s.find('e') != std::string::npos && s.find_first_not_of("0123456789.e+-") == std::string::npos;
}

TEST(BatchConcrete, SlabExampleMatchesItsAnswer)
{
    BatchFolder folder;
    const fs::path model = folder.Dir / "m" / "slab_rc.trv";
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples" / "slab_rc.trv", model);
    int exitCode = 1;
    ASSERT_TRUE(RunBatchCommandLine(CString("/[batch] /[rc] /[file] " + model.string()), &exitCode));
    ASSERT_EQ(exitCode, BatchSucceeded);
    EXPECT_TRUE(fs::is_regular_file(model.string() + ".txt"));
    const std::vector<std::string> got = Fields(ReadFile(model.string() + ".con.txt"));
    const std::vector<std::string> want =
        Fields(ReadFile(fs::path(TRELVO_SOURCE_DIR) / "tests" / "batch" / "data" / "slab_rc.trv.con.txt"));
    ASSERT_EQ(got.size(), want.size());
    int reals = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        // Numbers within the last printed digits, so that a change in summation order passes.
        if (IsReal(want[i]) && IsReal(got[i])) {
            const double a = std::stod(got[i]), e = std::stod(want[i]);
            EXPECT_NEAR(a, e, 2e-5 * std::abs(e) + 1e-9) << "field " << i;
            ++reals;
        } else {
            EXPECT_EQ(got[i], want[i]) << "field " << i;
        }
    }
    EXPECT_GT(reals, 1000);
}

}  // namespace
