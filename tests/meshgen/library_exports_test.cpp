// The shared library shows its three C exports and nothing else of its own.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "meshgen/tessaline_api.h"
#include "tests/meshgen/sur_model.h"
#include "tests/support/DecimalComma.h"

// Compares the whole set of names the dynamic symbol table defines, so an extra export fails the
// test just as a missing one does.
TEST(LibraryExports, OnlyTheThreeFunctions)
{
    // The -D option reads the dynamic table, the one dlsym searches, and --defined-only leaves out
    // what the library merely imports, such as C runtime functions.
    const std::string command = std::string("nm -D --defined-only ") + TRELVO_BIN_DIR + "/libTessaline.so";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string l(line);
        // "<address> <type> <name>"
        auto last = l.find_last_of(' ');
        // A line without a space holds no symbol entry. Otherwise the name is what follows the
        // last space, with the line end that fgets keeps still attached.
        if (last == std::string::npos)
            continue;
        std::string name = l.substr(last + 1);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        names.insert(name);
    }
    // pclose gives the exit status of the command, so an nm that is absent or cannot read the
    // library is told apart from a wrong list of exports.
    ASSERT_EQ(pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"GenerateQuads", "SetMeshParameters", "SetMessageCallback"}));
}

namespace {
// The callback is a plain function pointer without a context argument, so its text has to gather
// in a variable at namespace scope. Two tests append to it and neither clears it.
std::string loaded_messages;
void collect(const char* text) { loaded_messages += text; }
}  // namespace

TEST(LibraryExports, LoadedByNameAndRun)
{
    // As the program uses it: loaded at run time, with its own state.
    void* library = dlopen((std::string(TRELVO_BIN_DIR) + "/libTessaline.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto set_parameters = reinterpret_cast<SetMeshParametersFn>(dlsym(library, "SetMeshParameters"));
    auto set_callback = reinterpret_cast<SetMessageCallbackFn>(dlsym(library, "SetMessageCallback"));
    auto generate = reinterpret_cast<GenerateQuadsFn>(dlsym(library, "GenerateQuads"));
    ASSERT_TRUE(set_parameters && set_callback && generate);
    // An internal function must stay hidden even when asked for by name.
    EXPECT_EQ(dlsym(library, "print_message"), nullptr);

    std::string text = tessaline_test::read_text(std::string(TRELVO_TEST_DATA_DIR) + "/fixtures/quad_with_edges.sur");
    std::string path = tessaline_test::write_file("loaded.SUR", text);
    // The 250 and the 5000 come back in the messages checked below; 5000 is low enough to bring
    // the warning.
    set_parameters(0, 250, 150, 150, 5000);
    set_callback(&collect);
    char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
    std::fflush(stdout);
    EXPECT_EQ(generate(2, argv), 0);  // a flat four-edged subregion goes through the PLANE mesher
    set_callback(nullptr);
    EXPECT_NE(loaded_messages.find(" MAX_SUBREGIONS          =     250\n"), std::string::npos);
    EXPECT_NE(loaded_messages.find("Warning : MAX_NODEL_3D=5000 - can be too low !\n"), std::string::npos);
    EXPECT_NE(loaded_messages.find(" This subregion is recognized as PLANAR.\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(path.substr(0, path.size() - 3) + "m3d"));
    // The log holds its header alone because the callback took the messages.
    EXPECT_EQ(tessaline_test::read_text(path.substr(0, path.size() - 3) + "LOG"), "Tessaline:  log file. \n");
    dlclose(library);
}

TEST(LibraryExports, CommandLineRunner)
{
    std::string text = tessaline_test::read_text(std::string(TRELVO_TEST_DATA_DIR) + "/fixtures/plate_hole_tree.sur");
    std::string path = tessaline_test::write_file("cli.sur", text);
    std::string command = std::string(TRELVO_BIN_DIR) + "/tessaline " + path + " > /dev/null";
    // std::system returns a wait status, not an exit code: WIFEXITED must hold before WEXITSTATUS
    // means anything, and it fails when a signal ended the runner.
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // the hole, the tree and the internal points all mesh
    std::string log = tessaline_test::read_text(path.substr(0, path.size() - 3) + "LOG");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // log begins with the header. No callback is set in the runner, so the messages follow it.
    EXPECT_EQ(log.rfind("Tessaline:  log file. \n", 0), 0u);
    EXPECT_NE(log.find("All trees and holes have been processed"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(path.substr(0, path.size() - 3) + "m3d"));
    // Without a file argument the runner must report failure through its exit code.
    status = std::system((std::string(TRELVO_BIN_DIR) + "/tessaline > /dev/null").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(LibraryExports, AHostUnderADecimalCommaLocaleGetsTheSameMesh)
{
    // The program may run under the user's locale: the library reads "0.5" and writes its mesh
    // with the dot all the same, and leaves the host's locale as it found it.
    void* library = dlopen((std::string(TRELVO_BIN_DIR) + "/libTessaline.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto generate = reinterpret_cast<GenerateQuadsFn>(dlsym(library, "GenerateQuads"));
    auto set_callback = reinterpret_cast<SetMessageCallbackFn>(dlsym(library, "SetMessageCallback"));
    ASSERT_TRUE(generate && set_callback);
    set_callback(&collect);
    const std::string text =
        tessaline_test::read_text(std::string(TRELVO_TEST_DATA_DIR) + "/fixtures/plate_hole_tree.sur");
    // Each run gets a file name of its own, so the second cannot pass by reading the mesh the
    // first one left.
    auto mesh = [&](const std::string& name) {
        std::string path = tessaline_test::write_file(name + ".sur", text);
        char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
        const int status = generate(2, argv);
        return std::make_pair(status, tessaline_test::read_text(path.substr(0, path.size() - 3) + "m3d"));
    };
    // The reference mesh has to be made before the comma locale comes into force.
    const auto inC = mesh("locale_c");
    ASSERT_EQ(inC.first, 0);
    trelvo::test::ScopedDecimalComma comma;
    ASSERT_TRUE(comma.Ok()) << "the tests' decimal-comma locale could not be had";
    const auto inComma = mesh("locale_comma");
    char host[16];
    // snprintf follows the process's locale, so a comma here shows that the locale set above
    // outlived the run. It must be asked while the scoped locale is still alive.
    std::snprintf(host, sizeof host, "%.1f", 0.5);
    EXPECT_STREQ(host, "0,5") << "the library changed the host's locale";
    set_callback(nullptr);
    dlclose(library);
    EXPECT_EQ(inComma.first, 0);
    // Comparing inside EXPECT_TRUE keeps two whole mesh files out of the failure message.
    EXPECT_TRUE(inComma.second == inC.second) << "the mesh differs under the decimal-comma locale";
    // Two empty texts would also be equal; this makes sure there was a mesh to compare.
    EXPECT_NE(inC.second.find("Node :"), std::string::npos);
}
