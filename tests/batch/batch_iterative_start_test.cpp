// The iterative solver in whatever environment the batch program inherits (settings once read by
// a message-passing library it used to start, folders that cannot be written): nothing in it ends
// the program or changes the answer, which is the direct solver's.
#include "batch_fixture.h"

#include <unistd.h>

namespace {

// The example block of bricks at `relative` under `dir`.
fs::path CopyBlock(const fs::path& dir, const std::string& relative)
{
    const fs::path to = dir / relative;
    fs::create_directories(to.parent_path());
    fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples" / "block.trv", to, fs::copy_options::overwrite_existing);
    return to;
}

struct BlockRun {
    ProgramRun run;
    std::string log;
    BlockValues displacements;
    std::vector<std::string> leftovers;  // files beside the model that are not its own
};

BlockRun RunBlock(const BatchFolder& folder, const fs::path& model, const std::vector<std::string>& changes,
                  const std::vector<std::string>& launcher = {})
{
    BlockRun r;
    r.run = RunProgram(folder, {"/[batch]", "/[file]", model.string()}, nullptr, changes, launcher);
    const fs::path dir = model.parent_path();
    r.log = ReadFile(dir / "block.log");
    r.displacements = ReadTextBlocks(dir / "block.trv.txt", DisplacementBlock);
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != "block.trv" && name != "block.log" && name != "block.trv.txt")
            r.leftovers.push_back(name);
    }
    return r;
}

void ExpectSameDisplacements(const BlockValues& got, const BlockValues& direct)
{
    ASSERT_FALSE(direct.empty());
    ASSERT_EQ(got.size(), direct.size());
    double largest = 0;
    for (const auto& block : direct)
        for (const auto& [id, values] : block)
            for (double v : values)
                largest = std::max(largest, std::abs(v));
    ASSERT_GT(largest, 0.0);
    for (std::size_t c = 0; c < direct.size(); ++c)
        for (const auto& [id, values] : direct[c]) {
            ASSERT_EQ(got[c].count(id), 1u) << "node " << id;
            const std::vector<double>& written = got[c].at(id);
            ASSERT_EQ(written.size(), values.size());
            for (std::size_t k = 0; k < values.size(); ++k)
                EXPECT_NEAR(written[k], values[k], 1e-6 * largest) << "node " << id;
        }
}

TEST(BatchIterativeStart, HostileEnvironmentsNeverEndTheRun)
{
    BatchFolder folder;
    const BlockRun direct = RunBlock(folder, CopyBlock(folder.Dir, "direct/block.trv"), {"TRELVO_SOLVER=direct"});
    ASSERT_EQ(direct.run.exitCode, 0) << direct.run.err;

    const fs::path aFile = folder.Dir / "not-a-folder";
    std::ofstream(aFile) << "x";
    // A user's settings file of the message-passing library that asks for a transport it lacks.
    const fs::path home = folder.Dir / "home";
    fs::create_directories(home / ".openmpi");
    std::ofstream(home / ".openmpi" / "mca-params.conf") << "btl = openib\npml = ucx\n";
    struct Case {
        const char* what;
        std::vector<std::string> changes;
    } cases[] = {
        {"the usual environment", {}},
        {"TMPDIR a regular file", {"TMPDIR=" + aFile.string()}},
        {"TMPDIR a folder nobody can write", {"TMPDIR=/proc"}},
        {"TMPDIR missing", {"TMPDIR=" + (folder.Dir / "none").string()}},
        {"a transport without its hardware", {"OMPI_MCA_btl=openib"}},
        {"a messaging layer not installed", {"OMPI_MCA_pml=ucx"}},
        {"the network transport alone", {"OMPI_MCA_btl=tcp"}},
        {"a launcher's variables", {"OMPI_COMM_WORLD_SIZE=4", "OMPI_COMM_WORLD_RANK=2", "PMIX_RANK=2"}},
        {"settings in HOME", {"HOME=" + home.string()}},
        {"HOME unset", {"HOME"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> changes = c.changes;
        changes.emplace_back("TRELVO_SOLVER=iterative");
        const BlockRun run =
            RunBlock(folder, CopyBlock(folder.Dir, "run" + std::to_string(n++) + "/block.trv"), changes);
        EXPECT_EQ(run.run.exitCode, 0) << run.run.err;
        EXPECT_TRUE(run.run.err.empty()) << run.run.err;
        EXPECT_NE(run.log.find("Solver: iterative"), std::string::npos) << run.log;
        EXPECT_TRUE(run.leftovers.empty()) << run.leftovers.front();
        ExpectSameDisplacements(run.displacements, direct.displacements);
    }
}

// Environments that need a namespace of their own (run as root, or where unprivileged ones
// are allowed; skipped elsewhere): no network, and no temporary folder that can be written.
TEST(BatchIterativeStart, NoNetworkAndNoWritableTemporaryFolder)
{
    if (std::system("unshare -m -n true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no mount and network namespaces here";
    BatchFolder folder;
    // Beside the program, which is out of the temporary folders unless the build is in one.
    const fs::path dir = fs::path(TRELVO_BIN_DIR) / ("iterative-start-" + std::to_string(::getpid()));
    struct Remove {
        fs::path dir;
        ~Remove() { fs::remove_all(dir); }
    } removeAfter {dir};
    const BlockRun direct = RunBlock(folder, CopyBlock(dir, "direct/block.trv"), {"TRELVO_SOLVER=direct"});
    ASSERT_EQ(direct.run.exitCode, 0) << direct.run.err;

    const BlockRun offline =
        RunBlock(folder, CopyBlock(dir, "offline/block.trv"), {"TRELVO_SOLVER=iterative"}, {"unshare", "-n"});
    EXPECT_EQ(offline.run.exitCode, 0) << offline.run.err;
    EXPECT_TRUE(offline.run.err.empty()) << offline.run.err;
    EXPECT_NE(offline.log.find("Solver: iterative"), std::string::npos) << offline.log;
    ExpectSameDisplacements(offline.displacements, direct.displacements);

    // Each temporary folder covered by an empty read-only one. A build inside one of them (a
    // clone in /tmp) keeps its top folder there: it is bound back, through a descriptor opened
    // before the covering, and then the covering is made read-only.
    const std::string readOnly = R"(for d in /tmp /var/tmp /dev/shm; do
  case "$0" in
  "$d"/*)
    r=${0#"$d"/}; keep="$d/${r%%/*}"
    exec 3<"$keep" || exit 97
    { mount -t tmpfs tmpfs "$d" && mkdir -p "$keep" && mount --no-canonicalize --bind /proc/self/fd/3 "$keep" &&
      mount -o remount,ro "$d"; } || exit 97
    exec 3<&-;;
  *) mount -t tmpfs -o ro tmpfs "$d" || exit 97;;
  esac
done
exec "$0" "$@")";
    const BlockRun closed = RunBlock(folder, CopyBlock(dir, "closed/block.trv"), {"TRELVO_SOLVER=iterative", "TMPDIR"},
                                     {"unshare", "-m", "sh", "-c", readOnly});
    if (closed.run.exitCode == 97)
        GTEST_SKIP() << "no mounts in this namespace";
    EXPECT_EQ(closed.run.exitCode, 0) << closed.run.err;
    EXPECT_NE(closed.log.find("Solver: iterative"), std::string::npos) << closed.log;
    EXPECT_TRUE(closed.leftovers.empty()) << closed.leftovers.front();
    ExpectSameDisplacements(closed.displacements, direct.displacements);
}

}  // namespace
