/*
 * Gives the batch tests a private folder for models, starts the program on them as a child process
 * and reads back what it wrote. A test makes a BatchFolder, puts a model in it, hands both to
 * RunProgram, then checks the returned exit code and streams or parses the text results with
 * ReadTextBlocks. RunProgram keeps its stdout.txt and stderr.txt in that folder, so runs at the
 * same time need a folder each.
 */
#pragma once
// A folder with copies of the example frame (and variants of it) for batch runs, its own
// settings store, and a reader of the static text results.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "tests/support/Sandbox.h"

namespace fs = std::filesystem;

inline fs::path ExampleModel()
{
    return fs::path(TRELVO_SOURCE_DIR) / "examples" / "frame3d.trv";
}

class BatchFolder : public trelvo::test::Sandbox {
public:
    // The base is built before Dir, so Root() can be called here. The m folder is made at once
    // because tests write models straight into it.
    BatchFolder() : Sandbox("batch", SettingsOnly), Dir(Root()) { fs::create_directories(Dir / "m"); }
    const fs::path Dir;
    // A copy of the example at `relative` under the folder.
    fs::path CopyExample(const std::string& relative) const
    {
        const fs::path to = Dir / relative;
        fs::create_directories(to.parent_path());
        fs::copy_file(ExampleModel(), to, fs::copy_options::overwrite_existing);
        return to;
    }
    // The example without supports: a mechanism the solver must refuse.
    fs::path UnsupportedExample(const std::string& relative) const
    {
        CpqStruct model;
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        std::ifstream in(ExampleModel());
        ReadModelFile(in, model, extras, hooks);
        model.Supports.clear();
        // No parent folder is made here, unlike in CopyExample; m exists from the constructor.
        const fs::path to = Dir / relative;
        SaveModelFile(to.string(), model, extras, hooks);
        return to;
    }
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Id and six values per node, per combination, of one block kind of the static text results.
using BlockValues = std::vector<std::map<int, std::vector<double>>>;

// Blocks come back in file order. A header starting "12," that contains `literal` makes the next
// 12 lines records; "3, 0.5, ..." stores 0.5 and what follows under id 3.
inline BlockValues ReadTextBlocks(const fs::path& path, const std::string& literal)
{
    BlockValues blocks;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t at = line.find(literal);
        if (at == std::string::npos)
            continue;
        const int count = std::stoi(line.substr(0, line.find(',')));
        auto& block = blocks.emplace_back();
        // The count is tested before getline, so the line after the last record is left for the
        // outer loop, which may need it as the next header.
        for (int i = 0; i < count && std::getline(in, line); ++i) {
            std::stringstream fields(line);
            std::string field;
            std::getline(fields, field, ',');
            const int id = std::stoi(field);
            auto& values = block[id];
            while (std::getline(fields, field, ','))
                values.push_back(std::stod(field));
        }
    }
    return blocks;
}

// Both literals stop before the combination number, so one search matches the block of each
// combination.
inline const char* const DisplacementBlock = "[number of nodes for nodal displacements under load combination ";
inline const char* const ReactionBlock = "[number of nodes for support reactions under load combination ";

extern char** environ;

struct ProgramRun {
    // Stays -1 when the program could not be started.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs zelTrelvo with `args` and an environment without DISPLAY or WAYLAND_DISPLAY (or with
// `display` as DISPLAY). `changes` ("NAME=value" sets, "NAME" removes) and a command that runs
// the program (`launcher`, the program and its arguments follow) when given.
inline ProgramRun RunProgram(const BatchFolder& folder, const std::vector<std::string>& args,
                             const char* display = nullptr, const std::vector<std::string>& changes = {},
                             const std::vector<std::string>& launcher = {})
{
    const std::string binary = std::string(TRELVO_BIN_DIR) + "/zelTrelvo";
    std::vector<std::string> env;
    // Compares the name with its "=": both "HOME" and "HOME=/x" drop an inherited "HOME=...", but
    // not "HOMEDIR=...".
    auto changed = [&](const std::string& entry) {
        for (const std::string& c : changes)
            if (entry.rfind(c.substr(0, c.find('=')) + "=", 0) == 0)
                return true;
        return false;
    };
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("WAYLAND_DISPLAY=", 0) == 0 || changed(entry))
            continue;
        env.push_back(entry);
    }
    if (display)
        env.push_back(std::string("DISPLAY=") + display);
    for (const std::string& c : changes)
        if (c.find('=') != std::string::npos)
            env.push_back(c);
    const std::string program = launcher.empty() ? binary : launcher.front();
    // These pointers borrow from `program`, `launcher`, `binary` and `args`, which must stay
    // unchanged until the spawn. With the launcher {"unshare", "-n"} the child gets unshare, -n,
    // the binary, then `args`.
    std::vector<char*> argv {const_cast<char*>(program.c_str())};
    for (std::size_t i = 1; i < launcher.size(); ++i)
        argv.push_back(const_cast<char*>(launcher[i].c_str()));
    if (!launcher.empty())
        argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // `env` must be complete by now, since growing it could move the strings these pointers refer
    // to.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path outPath = folder.Dir / "stdout.txt", errPath = folder.Dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ProgramRun run;
    // The PATH search finds launchers given by bare name; the binary's path has a slash and is
    // used as it is.
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // -1000 marks an end by a signal and lies outside the 0 to 255 of a normal exit, where a
    // program's -1 reads as 255.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}
