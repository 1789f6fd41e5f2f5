#include "meshgen/mesh_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>
#include <cstring>
#include <filesystem>
#include <string>

#include "meshgen/mesher_registry.h"
#include "meshgen/result_writer.h"
#include "meshgen/tessaline_api.h"
#include "tests/meshgen/message_capture.h"
#include "tests/meshgen/sur_model.h"

using namespace tessaline;
using tessaline_test::MessageCapture;
using tessaline_test::read_text;
using tessaline_test::scratch_folder;
using tessaline_test::write_file;

namespace {

// Good input whose meshing fails by design: a BILINEAR patch in a plane x = const.
const std::string GOOD = "Square\nPOINTS\nP1 0 0 0\nP2 0 1 0\nP3 0 1 1\nP4 0 0 1\nCURVES\nQL1 P1 P2 STEP 0.25\n"
                         "QL2 P2 P3 STEP 0.25\nQL3 P3 P4 STEP 0.25\nQL4 P4 P1 STEP 0.25\n"
                         "SUBREGIONS\nR1 BILINEAR EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4\nREF 0.1\nEND\n";

// GenerateQuads takes writable strings as main does, so the path is copied and the list ends in a
// null. It returns 0 for success and 1 for failure.
int generate(const std::string& path)
{
    std::string copy = path;
    char* argv[] = {const_cast<char*>("tessaline"), copy.data(), nullptr};
    return GenerateQuads(2, argv);
}

// The limits outlast a run, so they are put back by a destructor, which also works when a failed
// ASSERT leaves the test early. Other tests rely on these values, such as the 200 subregions
// looked for in the log.
struct DefaultLimits {
    ~DefaultLimits() { SetMeshParameters(0, 200, 150, 150, 1000000); }
};

bool exists(const std::string& p) { return std::filesystem::exists(p); }

// A stand-in pipeline that makes one element from the four corners of the model.
int one_element_pipeline(const char*, const char*, int num_points, Point* points, int*, Curve*, int*, Patch*,
                         int* num_nodes, Point* nodes3D, int* num_elements, Quad4Element* elements, int)
{
    // At 1 this flag keeps the driver from printing its advice on step sizes; unrepaired_pipeline
    // sets it to 0 to bring that advice out.
    singular_elements_repaired = 1;
    // Points, nodes and elements are numbered from 1 and slot 0 stays unused. The second condition
    // keeps an input of fewer than four points from being read past its end.
    for (int i = 1; i <= 4 && i <= num_points; ++i) {
        nodes3D[i] = points[i];
        // Counts on from the value passed in, so the node count is right only if the driver hands
        // it over as zero.
        ++*num_nodes;
    }
    // Moving node 2 to (1.5, 0, -2) puts a fraction and a negative number into the result file,
    // where the other corners have just 0 and 1.
    nodes3D[2].x = 1.5;
    nodes3D[2].y = 0;
    nodes3D[2].z = -2;
    elements[1] = Quad4Element{{1, 2, 3, 4}, "R1", 1};
    *num_elements = 1;
    // A pipeline reports success with 1, the opposite of GenerateQuads, which returns 0.
    return 1;
}

// Builds the same element and then clears the flag, which has to come after the call because
// one_element_pipeline sets it.
int unrepaired_pipeline(const char* a, const char* b, int np, Point* p, int* nc, Curve* c, int* npa, Patch* pa, int* nn,
                        Point* n, int* ne, Quad4Element* e, int u)
{
    one_element_pipeline(a, b, np, p, nc, c, npa, pa, nn, n, ne, e, u);
    singular_elements_repaired = 0;
    return 1;
}

// Leaves through abort_meshing() instead of returning 0, to show that the driver turns this way
// out into an ordinary failed run as well.
int throwing_pipeline(const char*, const char*, int, Point*, int*, Curve*, int*, Patch*, int*, Point*, int*,
                      Quad4Element*, int)
{
    abort_meshing();
}

// A stand-in pipeline that meshes a 3 x 3 square on a 4 x 4 grid, with or without the middle
// element, where the input draws a hole.
bool hole_meshed_over = false;
// The switch is read on each run, so one registration can give both meshes: 16 nodes with 9
// elements when the hole is covered, or with 8 when it is left open.
int holed_square_pipeline(const char*, const char*, int, Point*, int*, Curve*, int*, Patch*, int* num_nodes,
                          Point* nodes3D, int* num_elements, Quad4Element* elements, int)
{
    singular_elements_repaired = 1;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The count is raised before it is used, so the first node is 1 and the node in row r
            // and column c gets number r * 4 + c + 1.
            Point& p = nodes3D[++*num_nodes];
            p = Point {};
            p.x = c;
            p.y = r;
            // The four inner nodes lie on the hole and take the name of one of its curves; the
            // twelve others lie on the outer sides.
            copy_name(p.name, (r == 1 || r == 2) && (c == 1 || c == 2) ? "QH1" : "QL1");
        }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(r == 1 && c == 1) || hole_meshed_over) {
                // Node a is the lower left corner and the next row starts 4 numbers later, so the
                // corners run counter-clockwise. The middle element has a = 6 and nodes 6, 7, 11,
                // 10.
                const int a = r * 4 + c + 1;
                elements[++*num_elements] = Quad4Element {{a, a + 1, a + 5, a + 4}, "R1", 1};
            }
    return 1;
}

struct PipelineGuard {
    explicit PipelineGuard(PipelineEntry e) { register_pipeline(e); }
    ~PipelineGuard() { register_pipeline(nullptr); }
};

}  // namespace

// A run fails here whether or not its path is accepted, so the return code cannot tell the two
// apart. The log does: it is made only once the path has passed the check.
TEST(MeshDriver, PathChecks)
{
    MessageCapture messages;
    struct Case {
        const char* name;
        bool accepted;
        const char* printed;
    } cases[] = {
        {"a.SUR", true, ""},
        {"b.Sur", true, ""},
        {"c.sur", true, ""},
        {"d.surf", false, " File: %s is not a valid input data file.\n"},
        {"e.su", false, " File: %s is not a valid input data file.\n"},
        {"f_sur", false, ""},
    };
    for (const Case& c : cases) {
        std::string path = write_file(c.name, GOOD);
        std::string stem = path.substr(0, path.size() - (std::string(c.name).size() - 1));
        testing::internal::CaptureStdout();
        int result = generate(path);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(result, 1) << c.name;  // every run fails after the input stage
        // The last three characters are replaced, so a.SUR gives a.LOG, and the result does not
        // depend on the case of the extension.
        std::string log = path.substr(0, path.size() - 3) + "LOG";
        EXPECT_EQ(exists(log), c.accepted) << c.name;
        if (!c.accepted) {
            char expected[1024];
            std::snprintf(expected, sizeof expected, c.printed, path.c_str());
            EXPECT_TRUE(messages.contains(expected)) << c.name << messages.text();
            EXPECT_EQ(out, "") << c.name;
        } else {
            EXPECT_TRUE(messages.contains("\nProblem name: " + path + "\n\n"));
        }
        std::filesystem::remove(log);
    }
    testing::internal::CaptureStdout();
    EXPECT_EQ(generate(scratch_folder() + "/missing.sur"), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(messages.contains(" No such file: " + scratch_folder() + "/missing.sur\n")) << messages.text();
    // With a callback installed the banner goes through it alone.
    EXPECT_TRUE(messages.contains(" ****************** Tessaline 4.0       ***********\n"));
    EXPECT_EQ(out, "");

    // Not a plain file behind the name: a folder, a device.
    std::filesystem::create_directory(scratch_folder() + "/folder.sur");
    // This device delivers bytes without end, so a run that opened it as input would not come
    // back. It has to be turned away by its file type, since its name looks right.
    std::filesystem::create_symlink("/dev/zero", scratch_folder() + "/zero.sur");
    for (const char* name : {"/folder.sur", "/zero.sur"}) {
        EXPECT_EQ(generate(scratch_folder() + name), 1);
        EXPECT_TRUE(messages.contains(" No such file: " + scratch_folder() + name)) << messages.text();
    }

    testing::internal::CaptureStdout();
    char* only[] = {const_cast<char*>("tessaline"), nullptr};
    // Two ways to give no path: a count of one, and a count of two with a null in the path's
    // place. The second must be noticed before the pointer is used.
    EXPECT_EQ(GenerateQuads(1, only), 1);
    EXPECT_EQ(GenerateQuads(2, only), 1);  // a null path
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(messages.contains("\n Usage: ...>tessalin.exe  *.sur\n"));
    // The closing message is 20 characters long and has no line end, so it must be the very last
    // thing sent.
    EXPECT_EQ(MessageCapture::text().substr(MessageCapture::text().size() - 20), "Fatal error occurred");
}

// With a callback installed, every line of a failing run reaches it and nothing reaches the
// process's standard output or error (a window program has no console to show them on); without
// one the same lines are printed, as the command-line tool shows them.
TEST(MeshDriver, WithACallbackNothingPassesIt)
{
    namespace fs = std::filesystem;
    const std::string folder = scratch_folder() + "/unlogged";
    fs::create_directories(folder);
    const std::string good = folder + "/good.sur", missing = folder + "/missing.sur", text = folder + "/model.txt";
    write_file("unlogged/good.sur", GOOD);
    write_file("unlogged/model.txt", GOOD);
    // A log whose folder is gone, and a log that is the input itself.
    const std::string lost = folder + "/lost.sur", same = folder + "/same.sur";
    write_file("unlogged/lost.sur", GOOD);
    // The link points into a folder that does not exist, so opening the log for writing fails with
    // the system's own text, which the expected message repeats.
    fs::create_symlink(folder + "/gone/lost.LOG", folder + "/lost.LOG");
    write_file("unlogged/same.sur", GOOD);
    // Both names lead to one file, and opening it as a log would wipe the input. The names differ,
    // so comparing paths would not show this; the files themselves have to be compared.
    fs::create_hard_link(same, folder + "/same.LOG");
    // An arc whose middle point lies on its chord: a property of the input, not an internal fault.
    const std::string flat = folder + "/flat.sur";
    // C3 goes from (4,2) through (2,2) to (0,2): the three points share y = 2, so no circle passes
    // through them.
    write_file("unlogged/flat.sur",
               "Flat arc\nPOINTS\nP1 0 0 0\nP2 4 0 0\nP3 4 2 0\nP4 2 2 0\nP5 0 2 0\nCURVES\nQL1 P1 P2 STEP 0.5\n"
               "QL2 P2 P3 STEP 0.5\nC3 P3 P4 P5 STEP 0.5\nQL4 P5 P1 STEP 0.5\n"
               "SUBREGIONS\nR1 PLANE QL1 QL2 C3 QL4 REF 0.25\nEND\n");
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {missing, " No such file: " + missing + "\n"},
        {text, " File: " + text + " is not a valid input data file.\n"},
        {lost, " Cannot write the log file " + folder + "/lost.LOG: No such file or directory.\n"},
        {same, " Cannot write the log file " + folder + "/same.LOG: it is the input file " + same},
        {flat, "Draw it as a straight line, or give it a middle point off that chord."},
        {"", "\n Usage: ...>tessalin.exe  *.sur\n"},
    };
    // A lambda converts to a plain function pointer only if it captures nothing, and a static
    // variable can be used without capture.
    static std::string received;
    SetMessageCallback([](const char* message) { received += message; });
    for (const Case& c : cases) {
        received.clear();
        // Flushing first keeps text buffered by earlier output from landing in the capture.
        std::fflush(stdout);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        std::string path = c.path;
        char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
        // The row with no path stands for a call without a file argument, so the count drops to 1
        // and the usage text is expected.
        const int result = GenerateQuads(path.empty() ? 1 : 2, argv);
        std::fflush(stdout);
        std::fflush(stderr);
        const std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, 1) << c.path;
        EXPECT_EQ(out, "") << c.path;
        EXPECT_EQ(err, "") << c.path;
        EXPECT_NE(received.find(" *  Generator of quadrilateral finite element meshes *\n"), std::string::npos);
        EXPECT_NE(received.find(c.expected), std::string::npos) << c.path << "\n" << received;
        // Leaving off the first letter catches the words with a capital or a small i.
        EXPECT_EQ(received.find("nternal error"), std::string::npos) << c.path << "\n" << received;
        EXPECT_EQ(received.substr(received.size() - 20), "Fatal error occurred") << c.path;
    }
    // The loop below needs the callback gone, or its lines would go to the string and not to
    // standard output.
    SetMessageCallback(nullptr);

    // Without a callback the command-line tool's reader sees them on standard output.
    for (const Case& c : {cases[0], cases[1], cases[2]}) {
        testing::internal::CaptureStdout();
        std::string path = c.path;
        char* argv[] = {const_cast<char*>("tessaline"), path.data(), nullptr};
        EXPECT_EQ(GenerateQuads(2, argv), 1);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(" ****************** Tessaline 4.0       ***********\n"), std::string::npos);
        EXPECT_NE(out.find(c.expected), std::string::npos) << out;
    }
}

// Runs one input twice, first with a callback and then without, to show where the messages go in
// each case. The log is started afresh each time, so the second run's text follows a single
// header.
TEST(MeshDriver, LogBesideTheInput)
{
    std::string path = write_file("logged.sur", GOOD);
    std::string log = scratch_folder() + "/logged.LOG";
    {
        MessageCapture messages;
        EXPECT_EQ(generate(path), 1);
        EXPECT_EQ(read_text(log), "Tessaline:  log file. \n");  // with a callback, the header only
        EXPECT_TRUE(messages.contains(" ** Meshing subregion R1  (id=1).\n\n Subregion type: BILINEAR .\n"))
            << messages.text();
        EXPECT_TRUE(messages.contains(" Unsuccessful return from the  meshing procedure.\n Unsuccessful return from "
                                      "Tessaline().\n\n Total processing time: "))
            << messages.text();
    }
    // Without one, every message is appended to the log and echoed.
    SetMessageCallback(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(generate(path), 1);
    std::string out = testing::internal::GetCapturedStdout();
    std::string text = read_text(log);
    EXPECT_EQ(text.rfind("Tessaline:  log file. \n\nProblem name: ", 0), 0u) << text;
    EXPECT_NE(text.find(" MAX_SUBREGIONS          =     200\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 20), "Fatal error occurred");
    // What follows the header in the log must appear in standard output as one unbroken piece, so
    // the echo has the same lines in the same order.
    EXPECT_NE(out.find(text.substr(std::strlen("Tessaline:  log file. \n"))), std::string::npos);

    // A log that cannot be written is skipped, never written through.
    std::filesystem::remove(log);
    // A folder under the log's name cannot be opened for writing even by a user with all rights,
    // so this case does not depend on who runs the test.
    std::filesystem::create_directory(log);
    testing::internal::CaptureStdout();
    EXPECT_EQ(generate(path), 1);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Fatal error occurred"), std::string::npos);
    std::filesystem::remove(log);
}

TEST(MeshDriver, LimitsArePrintedAsSet)
{
    DefaultLimits restore;
    MessageCapture messages;
    std::string path = write_file("limits.sur", GOOD);
    // 9999 and, further down, 10000 stand on the two sides of the border: the first is the largest
    // node limit that still brings the warning.
    SetMeshParameters(0, 300, 150, 150, 9999);
    EXPECT_EQ(generate(path), 1);
    EXPECT_TRUE(messages.contains(" MAX_SUBREGIONS          =     300\n"));
    EXPECT_TRUE(messages.contains("Warning : MAX_NODEL_3D=9999 - can be too low !\n"));
    EXPECT_TRUE(messages.contains("\n Maximum array sizes:\n\n MAX_CONTROL_POINTS      =   13000\n MAX_POINTS_PER_CURVE  "
                                  "  =    1000\n MAX_CURVES_PER_EDGE     =     500\n MAX_CURVES              =    5000\n"));
    EXPECT_TRUE(messages.contains(" MAX_NEW_POINTS          =   30000\n MAX_EDGES_PER_SUBREGION =       4\n\n"));
    EXPECT_TRUE(messages.contains(std::string(91, '*') + "\n* Memory required for mesh nodes and elements 1 MB\n"
                                                         "* Memory required for patches 1203 MB\n" +
                                  std::string(91, '*') + "\n"));
    // The earlier run did print the warning, so its text must go before the test can ask that the
    // warning be absent.
    MessageCapture::text().clear();
    SetMeshParameters(0, 200, 150, 150, 10000);
    EXPECT_EQ(generate(path), 1);
    EXPECT_FALSE(messages.contains("can be too low"));
    EXPECT_TRUE(messages.contains(" MAX_SUBREGIONS          =     200\n"));
}

TEST(MeshDriver, NonsenseLimitsFailCleanly)
{
    DefaultLimits restore;
    MessageCapture messages;
    std::string path = write_file("nonsense.sur", GOOD);
    // Each of the three runs gets past the point where the one before it stopped. Here a node
    // limit of -20 already fails when the node array is made.
    SetMeshParameters(0, -5, -1, -1, -20);
    EXPECT_EQ(generate(path), 1);
    EXPECT_TRUE(messages.contains(" No memory for array nodes3D[].\n"));
    MessageCapture::text().clear();
    // With room for 100 nodes the run goes on to the subregions, where the single one in the input
    // is more than a limit of -5 allows.
    SetMeshParameters(0, -5, -1, -1, 100);
    EXPECT_EQ(generate(path), 1);
    EXPECT_TRUE(messages.contains(" Increase MAX_SUBREGIONS in TESSALIN file.\n"));
    MessageCapture::text().clear();
    // Two thousand million asks for more memory than can be had. The failed allocation must be
    // caught inside the library and still end with the processing time, like other failed runs.
    SetMeshParameters(0, 200, 2000000000, 150, 100);
    EXPECT_EQ(generate(path), 1);
    EXPECT_TRUE(messages.contains("bad allocation or out of memory"));
    EXPECT_TRUE(messages.contains(" Total processing time: "));
}

TEST(MeshDriver, FailedReadCleansUp)
{
    MessageCapture messages;
    std::string path = write_file("broken.sur", "T\nPOINTS\nP1 0 0 0\nEND\n");
    // The working file lives in the current folder, which other test processes share: this
    // run gets a folder of its own.
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is changed just for this run and
    // changed back below.
    const std::filesystem::path own = std::filesystem::path(scratch_folder()) / "failed_read";
    std::filesystem::create_directories(own);
    std::filesystem::current_path(own);
    {
        // A user's file already bears the name of the working file. A clean-up that deleted by
        // name, without asking whether this run had made the file, would destroy it.
        std::FILE* users = std::fopen("PTCH####", "w");
        std::fputs("the user's", users);
        std::fclose(users);
    }
    EXPECT_EQ(generate(path), 1);
    EXPECT_EQ(read_text("PTCH####"), "the user's") << "a file the run did not make is not its to delete";
    // The checks before this line are EXPECTs, which carry on after a failure. An ASSERT there
    // would leave later tests in the wrong folder.
    std::filesystem::current_path(before);
    EXPECT_TRUE(messages.contains("END keyword prematurely encountered.\nReading input data unsuccessful.\n\n Total "
                                  "processing time: "));
    EXPECT_EQ(MessageCapture::text().substr(MessageCapture::text().size() - 20), "Fatal error occurred");
    EXPECT_FALSE(exists(scratch_folder() + "/broken.m3d"));
}

TEST(MeshDriver, SuccessfulRunWritesTheResult)
{
    MessageCapture messages;
    PipelineGuard pipeline(&one_element_pipeline);
    std::string path = write_file("done.sur", std::string("Square\n") + tessaline_test::SQUARE_POINTS_AND_CURVES +
                                                  "SUBREGIONS\nR1 BILINEAR EDGE QL1 EDGE QL2 EDGE QL3 EDGE QL4\nREF "
                                                  "0.1\nEND\n");
    EXPECT_EQ(generate(path), 0);
    // The whole file is compared, so column widths, signs, order and closing lines are all fixed
    // here. Coordinates carry a sign even at zero, and the first line is the title from the input.
    EXPECT_EQ(read_text(scratch_folder() + "/done.m3d"),
              "Square\nNODES\n"
              "Node :      1                     +0                      +0                      +0    P1\n"
              "Node :      2                   +1.5                      +0                      -2    P2\n"
              "Node :      3                     +1                      +1                      +0    P3\n"
              "Node :      4                     +0                      +1                      +0    P4\n"
              "END_OF_NODES\nELEMENTS\n"
              "Element :      1        1      2      3      4  R1\n"
              "END_OF_ELEMENTS\nEND\n");
    EXPECT_TRUE(messages.contains("\n *****************************************************\n *       Meshing "
                                  "successfully completed.             *\n"));
    // The node check runs after the meshing and finds nothing among these four corners, so no
    // report stands between its opening and closing lines.
    EXPECT_TRUE(messages.contains("\ncoincidence checking algorithm...\n... over.\n Number of nodes (QUAD4):             4\n"
                                  " Number of elements:                  1\n\n Total processing time: "));
    EXPECT_FALSE(messages.contains("Fatal error"));
    EXPECT_FALSE(messages.contains("NB !"));

    MessageCapture::text().clear();
    register_pipeline(&unrepaired_pipeline);
    EXPECT_EQ(generate(path), 0);
    EXPECT_TRUE(messages.contains("\n\nNB ! It is recommended to examine step sizes\n  along segments and/or curves closely "
                                  "placed to each other.\nStep sizes are too large; not all singular elements could be "
                                  "repaired.\n\nAnd/or consider increasing REF values to 0.25 or more.\n"));

    // A result that cannot be written fails the run and keeps the older result.
    MessageCapture::text().clear();
    // Without write permission on the folder no new file can be made in it, though files already
    // there, such as the log, can still be written.
    std::filesystem::permissions(scratch_folder(), std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    // The result is only stored here, so that the permission is back before a check can end the
    // test.
    int result = generate(path);
    std::filesystem::permissions(scratch_folder(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    if (messages.contains("Cannot create")) {  // not when run with the rights to write anyway
        EXPECT_EQ(result, 1);
        // The result of the earlier run must still be readable, so a failed write may not begin by
        // emptying the old file.
        EXPECT_NE(read_text(scratch_folder() + "/done.m3d").find("Element :      1"), std::string::npos);
    }
}

TEST(MeshDriver, AHoleMeshedOverIsNeverASuccess)
{
    MessageCapture messages;
    PipelineGuard pipeline(&holed_square_pipeline);
    // The sides of R1 are listed out of order, and QH3 runs from P8 to P7, against the direction
    // of the other hole curves. The outline less its hole must still come out as 3 x 3 - 1 = 8.
    const std::string path =
        write_file("holed.sur", "Holed square\nPOINTS\nP1 0 0 0\nP2 3 0 0\nP3 3 3 0\nP4 0 3 0\nP5 1 1 0\nP6 2 1 0\n"
                                "P7 2 2 0\nP8 1 2 0\nCURVES\nQL1 P1 P2 STEP 1\nQL2 P2 P3 STEP 1\nQL3 P3 P4 STEP 1\n"
                                "QL4 P4 P1 STEP 1\nQH1 P5 P6 STEP 1\nQH2 P6 P7 STEP 1\nQH3 P8 P7 STEP 1\nQH4 P8 P5 STEP 1\n"
                                "SUBREGIONS\nR1 PLANE QL3 QL1 QL2 QL4 REF 0.25\nH1 QH1 QH2 QH3 QH4\nEND\n");
    // Nine elements of area 1 cover 9 where 8 is right, and 1 / 8 gives the 12.5 % in the message.
    // The edges fit together, so only the area shows the fault.
    hole_meshed_over = true;
    EXPECT_EQ(generate(path), 1);
    EXPECT_TRUE(messages.contains("Subregion R1 cannot be meshed soundly with these steps: its elements cover 9 where "
                                  "its outline less its holes is 8 (over by 12.5 %)"))
        << MessageCapture::text();
    // The refusal must come before the result is written, or a later step could pick up a bad
    // mesh.
    EXPECT_FALSE(exists(scratch_folder() + "/holed.m3d"));
    hole_meshed_over = false;
    MessageCapture::text().clear();
    // The same input with the middle element left out has to pass, which shows that the covered
    // hole alone caused the refusal.
    EXPECT_EQ(generate(path), 0) << MessageCapture::text();
    EXPECT_TRUE(exists(scratch_folder() + "/holed.m3d"));
}

// A pipeline that breaks off must end like one that returns failure: with code 1, the processing
// time and the closing message.
TEST(MeshDriver, FailureSignalFromThePipeline)
{
    MessageCapture messages;
    PipelineGuard pipeline(&throwing_pipeline);
    std::string path = write_file("thrown.sur", GOOD);
    EXPECT_EQ(generate(path), 1);
    EXPECT_TRUE(messages.contains(" Unsuccessful return from Tessaline().\n\n Total processing time: "));
    EXPECT_EQ(MessageCapture::text().substr(MessageCapture::text().size() - 20), "Fatal error occurred");
}

TEST(MeshDriver, CallbackCanBeRemoved)
{
    // A file with nothing after its title runs out before END, and the reader reports this in the
    // same words as an END that comes too early.
    std::string path = write_file("sink.sur", "T\n");
    {
        MessageCapture messages;
        EXPECT_EQ(generate(path), 1);
        EXPECT_TRUE(messages.contains("END keyword prematurely encountered.\n"));
    }
    // The capture object has gone out of scope, so this run has no callback and its messages must
    // reach both standard output and the log.
    testing::internal::CaptureStdout();
    EXPECT_EQ(generate(path), 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("END keyword prematurely encountered.\n"), std::string::npos);
    EXPECT_NE(read_text(scratch_folder() + "/sink.LOG").find("END keyword prematurely encountered.\n"), std::string::npos);
}

TEST(CoincidenceCheck, SortedAndFullChecks)
{
    MessageCapture messages;
    Point nodes[6] = {};
    auto set = [&](int i, double x, double y, double z, const char* name) {
        nodes[i].x = x;
        nodes[i].y = y;
        nodes[i].z = z;
        std::strcpy(nodes[i].name, name);
    };
    set(1, 1, 0, 0, "P1");
    set(2, 5, 5, 0, "R1");
    set(3, 1 + 1e-7, 0, 0, "QL1");
    set(4, 0, 1, 0, "P4");          // same distance from the origin as node 1, far from it
    set(5, 5, 5 + 1e-5, 0, "R1");  // too far from node 2
    // Only nodes 1 and 3 are reported, 1e-7 apart. Node 4 is as far from the origin as node 1 but
    // about 1.41 away from it, and nodes 2 and 5 are 1e-5 apart, which is over the limit.
    check_node_coincidence(5, nodes);
    EXPECT_EQ(MessageCapture::text(),
              "\ncoincidence checking algorithm...\n\nOutput data error:\nA pair of possibly coinciding nodes "
              "identified:\n*** node[      1]=( 1.0000000e+00, 0.0000000e+00, 0.0000000e+00) belongs to P1\n    node[      "
              "3]=( 1.0000001e+00, 0.0000000e+00, 0.0000000e+00) belongs to QL1\n    coincide; dist= 1.0000000e-07\n... "
              "over.\n");
    MessageCapture::text().clear();
    set(4, 0, 0, 0, "P4");
    set(5, 0, 0, 0, "P5");  // both at the origin: no report in the relative measure
    // The third argument asks for the full check, which announces itself and ends with other words
    // than the sorted one. The pair 1 and 3 must still be found.
    check_node_coincidence(5, nodes, true);
    const std::string& text = MessageCapture::text();
    EXPECT_EQ(text.rfind("\ncoincidence checking algorithm...\nPerforming full coincidence boundary check...\n (if total "
                         "number of nodes <=30000, checking ALL nodes)\n",
                         0),
              0u);
    EXPECT_NE(text.find("belongs to P1\n    node[      3]="), std::string::npos);
    EXPECT_EQ(text.find("belongs to P4"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 15), " ... complete.\n");
}

// A cloud of nodes with close pairs planted in every direction, across the check's cells: the
// sorted check reports exactly the pairs that are near in space and in distance from the origin.
TEST(CoincidenceCheck, SortedCheckFindsEveryPlantedPair)
{
    // A fixed seed gives the same cloud on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    // Starts with one unused entry, so that the first node added gets index 1. The name is made
    // from the size before the insertion, which is the index the node is about to take.
    std::vector<Point> nodes(1);
    auto add = [&](double x, double y, double z) {
        Point p {};
        p.x = x, p.y = y, p.z = z;
        std::snprintf(p.name, sizeof p.name, "R%zu", nodes.size());
        nodes.push_back(p);
    };
    // Places x and y on a grid of step 0.0025 from -0.1 to 0.1 and spreads z within 0.0001, so the
    // nodes lie in a thin layer with many close in distance from the origin.
    for (int k = 0; k < 3000; ++k)
        add(std::round(unit(random) * 40) * 2.5e-3, std::round(unit(random) * 40) * 2.5e-3, unit(random) * 1e-4);
    for (int k = 0; k < 120; ++k) {
        // The bases are nodes 1, 8, 15 and so on up to 834, all from the first cloud. Adding a
        // node may move the vector's storage, so base must not be used after the call to add().
        const Point& base = nodes[1 + static_cast<size_t>(k) * 7];
        // The distance lies between 0.05 and 0.95 of the limit. For every fifth copy x is
        // stretched by 1.2, which can take it to 1.14 times the limit.
        const double d = (0.05 + 0.9 * (unit(random) + 1) / 2) * 1.4901161193847656e-6;  // some beyond it
        double u[3] = {unit(random), unit(random), unit(random)};
        const double l = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        add(base.x + d * u[0] / l * (k % 5 == 0 ? 1.2 : 1), base.y + d * u[1] / l, base.z + d * u[2] / l);
    }
    const int n = static_cast<int>(nodes.size()) - 1;
    // Tries all pairs, close to five million for 3120 nodes, without sorting or cells, so that it
    // cannot share a mistake with the check under test.
    std::vector<std::pair<int, int>> expected;
    auto radius = [](const Point& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); };
    for (int a = 1; a <= n; ++a)
        for (int b = a + 1; b <= n; ++b) {
            const Point &p = nodes[static_cast<size_t>(a)], &q = nodes[static_cast<size_t>(b)];
            const double d =
                std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
            // Both conditions count. Two nodes 1.2e-6 apart along a line through the origin are
            // within the first limit but differ by more than 1e-6 in radius, so they are not
            // expected; the same gap sideways is.
            if (d < 1.4901161193847656e-6 && std::fabs(radius(p) - radius(q)) < 1e-6)
                expected.emplace_back(a, b);
        }
    // Keeps the comparison from passing on a list that is empty or nearly so.
    ASSERT_GT(expected.size(), 80u);
    MessageCapture messages;
    check_node_coincidence(n, nodes.data());
    std::vector<std::pair<int, int>> reported;
    const std::string& text = MessageCapture::text();
    for (size_t at = text.find("*** node["); at != std::string::npos; at = text.find("*** node[", at + 1)) {
        // The marker is 9 characters long and the number after it is padded with blanks, which
        // atoi skips. The partner follows the next "node[", 5 characters long.
        const int a = std::atoi(text.c_str() + at + 9);
        const int b = std::atoi(text.c_str() + text.find("node[", at + 9) + 5);
        // The check names the node nearer the origin first, while the expected pairs have the
        // lower number first, so each pair is put in that order.
        reported.emplace_back(std::min(a, b), std::max(a, b));
    }
    // The expected list is already in order from its loops. A pair reported twice would make the
    // lists differ too.
    std::sort(reported.begin(), reported.end());
    EXPECT_EQ(reported, expected);
}

// The result's extension is written in small letters and the log's in capitals, whatever the case
// of the input's. The log path goes into a buffer that the caller provides.
TEST(ResultFile, PathAndLayout)
{
    EXPECT_EQ(result_path("/data/model.sur"), "/data/model.m3d");
    EXPECT_EQ(result_path("/data/model.SUR"), "/data/model.m3d");
    char log[PATH_CAPACITY];
    make_log_path("/data/model.Sur", log);
    EXPECT_STREQ(log, "/data/model.LOG");
}

// Compares the complete text, progress lines included, with that of a simple sweep written out
// here, so the check may search faster but must report the same pairs in the same order.
TEST(CoincidenceCheck, SameReportsAsTheSortedSweep)
{
    // Nodes on a sphere about the origin (all in one distance band), with near copies.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(0.0, 6.283185307179586);
    std::uniform_real_distribution<double> tiny(-1e-6, 1e-6);
    const int n = 6000;
    std::vector<Point> nodes(n + 1);
    for (int i = 1; i <= n; ++i) {
        Point& p = nodes[i];
        // Node i becomes a near copy of node i - 7. As i is a multiple of 97, i - 7 is not, so no
        // copy is made of a copy. The shift is at most 1e-6 in x and in y, about 1.41e-6 together,
        // just under the limit of 1.49e-6.
        if (i > 10 && i % 97 == 0) {
            p = nodes[i - 7];
            p.x += tiny(random);
            p.y += tiny(random);
        } else {
            double a = angle(random), b = angle(random) / 2;
            // All nodes are 10 from the origin but for rounding, so sorting by that distance
            // separates almost nothing and close to 18 million pairs are left to compare.
            p.x = 10 * std::cos(a) * std::sin(b);
            p.y = 10 * std::sin(a) * std::sin(b);
            p.z = 10 * std::cos(b);
        }
        // Named after the copying, so a copy does not keep the name of its source and the reports
        // tell the two apart.
        std::snprintf(p.name, sizeof p.name, "N%d", i);
    }
    // One node without a usable position, set after the loop so that nothing is copied from it. It
    // must not upset the order of the others.
    nodes[5].x = std::nan("");

    // The sweep as the reports are defined: sort by distance, compare within the band.
    std::string expected = "\ncoincidence checking algorithm...\n";
    {
        MessageCapture messages;
        std::vector<std::pair<double, int>> d;
        for (int i = 1; i <= n; ++i) {
            double r = std::sqrt(nodes[i].x * nodes[i].x + nodes[i].y * nodes[i].y + nodes[i].z * nodes[i].z);
            // A NaN compares false with everything and would break the sort. As infinity it goes
            // to the end, and its difference from a finite distance is infinite, so it is not
            // paired with another node.
            d.emplace_back(std::isnan(r) ? HUGE_VAL : r, i);
        }
        // Nodes at equal distance must stay in order of their numbers, as this decides which node
        // of a pair is named first and in what order pairs are reported.
        std::stable_sort(d.begin(), d.end(), [](auto& a, auto& b) { return a.first < b.first; });
        // N is the place in the sorted order counted from 1, so its entry is d[N - 1]. The
        // progress line comes at each hundredth place, 59 times for 6000 nodes.
        for (int N = 1; N <= n - 1; ++N) {
            if (N % 100 == 0)
                print_formatted("... checking stage %10i  (node %10i)...   (total=%10i)\n", N, d[N - 1].second, n);
            // The list is sorted, so the first node 1e-6 or more further out ends the search:
            // those after it are at least as far.
            for (int j = N + 1; j <= n && std::fabs(d[N - 1].first - d[j - 1].first) < 1e-6; ++j) {
                const Point& a = nodes[d[N - 1].second];
                const Point& b = nodes[d[j - 1].second];
                double dist = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
                if (dist < 1.4901161193847656e-06)
                    print_formatted("\nOutput data error:\nA pair of possibly coinciding nodes identified:\n*** "
                                    "node[%7i]=(%14.7e,%14.7e,%14.7e) belongs to %s\n    node[%7i]=(%14.7e,%14.7e,%14.7e) "
                                    "belongs to %s\n    coincide; dist=%14.7e\n",
                                    d[N - 1].second, a.x, a.y, a.z, a.name, d[j - 1].second, b.x, b.y, b.z, b.name, dist);
            }
        }
        // The opening line was put in place above and the closing one is added here, since the
        // sweep itself prints just the progress and the pairs.
        expected += MessageCapture::text() + "... over.\n";
    }
    MessageCapture messages;
    check_node_coincidence(n, nodes.data());
    EXPECT_EQ(MessageCapture::text(), expected);
    // Shows that the planted copies did produce reports, so the equality above compares more than
    // progress lines.
    EXPECT_NE(expected.find("coincide; dist="), std::string::npos);
}
