// The mesh library binding and the commands that mesh through it, with stand-in libraries that
// fail in given ways or write a given result file, and with the real library for the disk.
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/MeshGeneration.h"
#include "analysis/SolverWindow.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/Generators.h"
#include "libs/zelTrelvoDlgs/MeshGenerationDialogs.h"
#include "tests/support/Sandbox.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

namespace fs = std::filesystem;

// The real library is named by its full path under the build's binary folder, so loading it
// doesn't depend on the current folder or on a search path.
const std::string RealLibrary = std::string(TRELVO_BIN_DIR) + "/libTessaline.so";
// Only the opening words of the merge question are kept here; Asked() compares them with the start
// of each box, so the rest of the question can change without touching these tests.
const char* const MergeQuestionStart = "It is highly recommended to merge nodes and elements";

// One node line of a result file. Coordinates carry 15 significant digits, so small whole numbers
// such as 15 come back exactly and can be compared with EXPECT_EQ. snprintf cuts an overlong line
// at the buffer's end instead of writing past it.
std::string NodeLine(int number, double x, double y, double z)
{
    char line[160];
    std::snprintf(line, sizeof line, "Node : %6i %+22.15g  %+22.15g  %+22.15g    %s", number, x, y, z, "R1");
    return line;
}

// One quadrilateral of a result file: its number, then its four node numbers in the order that
// walks round its sides. That order fixes which way the element faces.
std::string ElementLine(int number, int a, int b, int c, int d)
{
    char line[120];
    std::snprintf(line, sizeof line, "Element : %6i   %6i %6i %6i %6i  %s", number, a, b, c, d, "R1");
    return line;
}

// A 6 x 5 grid of nodes (30) at x 10..15, y 0..4 and its 5 x 4 quads (20), counter-clockwise
// but for element 7 (file nodes 8, 14, 15, 9), which the import turns to agree.
std::vector<std::string> GridM3dLines()
{
    std::vector<std::string> lines {"title", "NODES"};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 6; ++i)
            lines.push_back(NodeLine(1 + i + 6 * j, 10 + i, j, 0));
    lines.push_back("END_OF_NODES");
    lines.push_back("ELEMENTS");
    int e = 1;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) {
            // The corner with the lowest x and y; one row up adds 6. For e = 7, i and j are both
            // 1, so a = 8, and the other order of corners below gives 8, 14, 15, 9, which runs
            // clockwise.
            const int a = 1 + i + 6 * j;
            if (e == 7)
                lines.push_back(ElementLine(e++, a, a + 6, a + 7, a + 1));
            else
                lines.push_back(ElementLine(e++, a, a + 1, a + 7, a + 6));
        }
    lines.push_back("END_OF_ELEMENTS");
    lines.push_back("END");
    return lines;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\n";
    return text;
}

// The whole model as the text of its file. Comparing this text before and after a step is how the
// tests show that the step left nothing behind, whichever part of the model it might have touched.
std::string ModelText(CMainDoc& doc)
{
    std::ostringstream out;
    doc.WriteModelFile(out);
    return out.str();
}

// Area of one Shell4 and, if asked for, its vector area, whose direction tells which way the
// element faces. All four node ids must be present in doc.Nodes, since the corners are looked up
// there by Id and not by position.
double Shell4Area(const CMainDoc& doc, const pqShell4& s, double normal[3] = nullptr)
{
    const pqNd* p[4];
    for (int i = 0; i < 4; ++i)
        for (const pqNd& n : doc.Nodes)
            if (n.Id == s.Nodes[i])
                p[i] = &n;
    // Half the cross product of the diagonals: the vector area of a plane quadrilateral.
    const double d1[3] = {p[2]->x - p[0]->x, p[2]->y - p[0]->y, p[2]->z - p[0]->z};
    // For the unit square (0,0), (1,0), (1,1), (0,1) the diagonals are (1,1,0) and (-1,1,0). Their
    // cross product is (0,0,2), and half of it is area 1 facing +z. The same square walked
    // clockwise gives -z.
    const double d2[3] = {p[3]->x - p[1]->x, p[3]->y - p[1]->y, p[3]->z - p[1]->z};
    const double c[3] = {d1[1] * d2[2] - d1[2] * d2[1], d1[2] * d2[0] - d1[0] * d2[2], d1[0] * d2[1] - d1[1] * d2[0]};
    if (normal)
        for (int i = 0; i < 3; ++i)
            normal[i] = c[i] / 2;
    return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) / 2;
}

// The area of a polygon given by points in the plane, ordered by their angle about a centre.
double PolygonArea(std::vector<std::pair<double, double>> points)
{
    // The angles are taken about (0,0), so callers must pass points relative to a centre inside
    // the polygon. The vector is the function's own copy, and sorting it leaves the caller's order
    // alone.
    std::sort(points.begin(), points.end(), [](auto& a, auto& b) {
        return std::atan2(a.second, a.first) < std::atan2(b.second, b.first);
    });
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        // The remainder joins the last point back to the first. Without that closing side the sum
        // would miss a part of the outline.
        const auto& b = points[(i + 1) % points.size()];
        twice += a.first * b.second - b.first * a.second;
    }
    return std::abs(twice) / 2;
}

// The fixture of all tests here. GoogleTest builds a new one for each test, so the document, the
// dialog host and the collected lines start fresh. What lives outside it (the environment
// variable, the library path and the line receiver) has to be set in SetUp and put back in
// TearDown.
class MeshGeneration : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        Doc.DeleteContents();
        Doc.ModelBasePath = (Box.Root() / "model").string();
        Script = (Box.Root() / "script.txt").string();
        setenv("TRELVO_STANDIN_SCRIPT", Script.c_str(), 1);
        SetMeshLibraryPath(STANDIN_LIBRARY);
        // The receiver holds a pointer to this fixture, which is why TearDown must take it away
        // before the fixture is destroyed.
        SetSolverLineReceiver([this](const std::string& line) { Lines.push_back(line); });
    }
    void TearDown() override
    {
        // The window is stopped first, while the receiver and the document it belongs to still
        // exist.
        StopSolverWindow(&Doc);
        SetSolverLineReceiver(nullptr);
        SetMeshLibraryPath("");
        unsetenv("TRELVO_STANDIN_SCRIPT");
    }

    void WriteScript(const std::string& text)
    {
        // Opening the stream empties the file, so each call replaces the previous script, and the
        // stream's destructor has written everything out before the next mesh run starts.
        std::ofstream out(Script);
        out << text;
    }
    // Nodes up to 57 and Shell4s up to 12.
    void BuildSmallModel()
    {
        StructBuilder b(Doc);
        b.Node(1, 0, 0, 0);
        b.Node(2, 1, 0, 0);
        b.Node(3, 1, 1, 0);
        // The jump from 3 to 57 is deliberate for the numbering checks: with 4 nodes and a largest
        // id of 57, new ids that followed the count would start at 5 and not at 58.
        b.Node(57, 0, 1, 0);
        pqShell4 s;
        s.Id = 12;
        s.Nodes[0] = 1;
        s.Nodes[1] = 2;
        s.Nodes[2] = 3;
        s.Nodes[3] = 57;
        Doc.Shell4s.push_back(s);
        Doc.NotifyModelChanged(-1);
    }
    // ASSERT_TRUE leaves only this function when it fails. The calling test goes on, so one
    // unhandled command can be followed by further failures in the same test.
    void Run(UINT id) { ASSERT_TRUE(Doc.OnCmdMsg(id, CN_COMMAND, nullptr, nullptr)) << id; }
    bool Enabled(UINT id)
    {
        CCmdUI ui(id);
        ui.DoUpdate(&Doc, true);
        return ui.m_enabled;
    }
    // The texts of the message boxes in the order they were shown. Other dialogs are recorded by
    // the host too and are filtered out here, so a count of boxes isn't disturbed by the file
    // dialog.
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const auto& r : Host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox)
                texts.push_back(std::string(r.name));
        return texts;
    }
    bool Asked() const
    {
        // rfind with position 0 can match only at the start of the text, so a box that merely
        // quotes the question further on does not count.
        for (const std::string& b : Boxes())
            if (b.rfind(MergeQuestionStart, 0) == 0)
                return true;
        return false;
    }
    // Generate Mesh From File on `sur`, the merge question answered No.
    void RunFromFile(const std::string& sur, int answer = IDNO)
    {
        // The answers have to be lined up before the command runs, because the command opens its
        // dialogs while Run is still inside OnCmdMsg.
        Host.ExpectOk("CFileDialog", {{"Paths", CString(sur)}});
        Host.ExpectMessageBox(answer);
        Run(ID_MESHGENERATEFROMFILE);
    }
    std::vector<std::string> Record() const
    {
        std::ifstream in(Box.Root() / "standin_record.txt");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }

    // Members are built in this order and destroyed in reverse. The sandbox comes first, so its
    // folder outlives the document, and Host comes before Use, which refers to it.
    trelvo::test::Sandbox Box{"meshgen_binding", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ScopedDialogHost Use{Host};
    CMainDoc Doc;
    std::string Script;
    std::vector<std::string> Lines;
};

}  // namespace

// Each row of the table is run twice, once by calling GenerateMeshFromSurFile and once through the
// menu command. Model text, number of history states and boxes are then compared for both runs
// together.
TEST_F(MeshGeneration, FailuresShowTheirMessageAndLeaveModelAndHistoryAlone)
{
    BuildSmallModel();
    const std::string sur = (Box.Root() / "model.SUR").string();
    std::vector<std::string> grid = GridM3dLines();
    auto damaged = [&](size_t line, const std::string& text) {
        std::vector<std::string> d = grid;
        d[line - 1] = text;
        return "m3d\n" + Join(d);
    };
    struct Case {
        const char* what;
        std::string library;
        std::string script;
        std::string box;  // the start of the one box shown; empty: none
    } cases[] = {
        {"not loadable", "/nonexistent/libTessaline.so", "", "Error loading libTessaline.so (/nonexistent"},
        {"export missing", STANDIN_PARTIAL_LIBRARY, "", "Error loading libTessaline.so (the export GenerateQuads"},
        {"run failed", STANDIN_LIBRARY, "message Fatal error occurred\nfail\n", ""},
        {"no result", STANDIN_LIBRARY, "message done\n", "Error opening file " + (Box.Root() / "model").string()},
        {"coordinate", STANDIN_LIBRARY, damaged(5, "Node : 3 +1.5 x7 +0 P"), "The mesh file "},
        {"not finite", STANDIN_LIBRARY, damaged(5, "Node : 3 +1.5 nan +0 P"), "The mesh file "},
        {"descending", STANDIN_LIBRARY, damaged(5, "Node : 1 +1.5 +1 +0 P"), "The mesh file "},
        {"zero", STANDIN_LIBRARY, damaged(3, "Node : 0 +1.5 +1 +0 P"), "The mesh file "},
        {"element node", STANDIN_LIBRARY, damaged(36, ElementLine(2, 1, 2, 99, 7)), "The mesh file "},
        {"element number", STANDIN_LIBRARY, damaged(37, "Element : 2x 2 3 9 8 R1"), "The mesh file "},
        {"short line", STANDIN_LIBRARY, damaged(37, "Element : 2 2 3 9"), "The mesh file "},
        // A broken mesh is refused before the analysis could meet it.
        {"node named twice", STANDIN_LIBRARY, damaged(36, ElementLine(2, 2, 3, 9, 9)), "The mesh file "},
        {"folded element", STANDIN_LIBRARY, damaged(36, ElementLine(2, 2, 9, 3, 8)), "The mesh file "},
        {"edge of three elements", STANDIN_LIBRARY, damaged(36, ElementLine(2, 1, 2, 8, 7)), "The mesh file "},
    };
    // Taken once before the loop and not per case, so a change that any case leaves behind also
    // fails the cases after it.
    const std::string before = ModelText(Doc);
    const int states = Doc.GetStateCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host.ClearRecords();
        SetMeshLibraryPath(c.library);
        WriteScript(c.script);
        // A result file left by the previous case could be read as the result of this one.
        // Removing it makes each row independent of its place in the table.
        for (const auto& e : fs::directory_iterator(Box.Root()))
            if (e.path().extension() == ".m3d")
                fs::remove(e.path());
        EXPECT_FALSE(GenerateMeshFromSurFile(Doc, sur, false));
        RunFromFile(sur);
        EXPECT_EQ(ModelText(Doc), before);
        EXPECT_EQ(Doc.GetStateCount(), states);
        EXPECT_FALSE(Asked());
        const std::vector<std::string> boxes = Boxes();
        if (c.box.empty()) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 2u);  // once directly, once through the command
            EXPECT_EQ(boxes[0].rfind(c.box, 0), 0u) << boxes[0];
        }
    }
    // The damaged file's message names the file and the line.
    SetMeshLibraryPath(STANDIN_LIBRARY);
    WriteScript(damaged(36, ElementLine(2, 1, 2, 99, 7)));
    Host.ClearRecords();
    GenerateMeshFromSurFile(Doc, sur, false);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("model.m3d is damaged at line 36"), std::string::npos) << Boxes()[0];
    // Nodes 2, 9, 3, 8 lie at (11,0), (12,1), (12,0), (11,1), so two sides cross like a bow tie.
    // The diagonals are (1,0) and (-1,0), their cross product is 0, and the element has no area.
    // All its nodes exist, so this gets the message about a broken mesh and not the one about a
    // damaged file.
    WriteScript(damaged(36, ElementLine(2, 2, 9, 3, 8)));
    Host.ClearRecords();
    GenerateMeshFromSurFile(Doc, sur, false);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("model.m3d holds a broken mesh at line 36: element 2 is folded or has no area. Nothing was "
                              "imported. Mesh again with the steps of neighbouring sides closer to one another."),
              std::string::npos)
        << Boxes()[0];
}

// Plates may meet on a line in any number (a slab over a wall, a slab either side of a wall
// above and below it); elements of one plane may not cover one another: a fold (two elements on
// one side of their shared edge) or an element stacked over others with nodes of its own.
TEST_F(MeshGeneration, PlatesMeetOnALineButNoElementCoversAnother)
{
    struct Node {
        double x, y, z;
    };
    using Quad = std::array<int, 4>;
    // Numbers nodes and elements from 1 by their place in the vectors. With N nodes, element e
    // stands on line N + 4 + e. That gives the lines expected below: 6 + 4 + 2 = 12 for the folds
    // and 16 + 4 + 7 = 27 for the stacked element.
    auto m3d = [](const std::vector<Node>& nodes, const std::vector<Quad>& quads) {
        std::vector<std::string> lines {"title", "NODES"};
        for (size_t i = 0; i < nodes.size(); ++i)
            lines.push_back(NodeLine(static_cast<int>(i + 1), nodes[i].x, nodes[i].y, nodes[i].z));
        lines.push_back("END_OF_NODES");
        lines.push_back("ELEMENTS");
        for (size_t e = 0; e < quads.size(); ++e)
            lines.push_back(ElementLine(static_cast<int>(e + 1), quads[e][0], quads[e][1], quads[e][2], quads[e][3]));
        lines.push_back("END_OF_ELEMENTS");
        lines.push_back("END");
        return Join(lines);
    };
    // The shared line (0,0,0)-(2,0,0): nodes 1-3; the plates reach out from it by one unit in
    // +y, -y (the slab), -z and +z (walls), two elements each.
    std::vector<Node> junction {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    std::vector<Quad> plates;
    for (const Node& out : {Node {0, 1, 0}, Node {0, -1, 0}, Node {0, 0, -1}, Node {0, 0, 1}}) {
        // Each plate adds three nodes of its own beyond the shared line. For the first plate base
        // is 3, so its nodes are 4 to 6 and its elements 1, 2, 5, 4 and 2, 3, 6, 5.
        const int base = static_cast<int>(junction.size());
        for (int i = 0; i < 3; ++i)
            junction.push_back({static_cast<double>(i), out.y, out.z});
        plates.push_back({1, 2, base + 2, base + 1});
        plates.push_back({2, 3, base + 3, base + 2});
    }
    // The +z wall was added last, so dropping the last three nodes and two elements leaves the
    // slab and one wall. Each piece of the shared line then belongs to three elements, against
    // four in the full junction.
    const std::vector<Node> tee(junction.begin(), junction.end() - 3);
    const std::vector<Quad> teePlates(plates.begin(), plates.end() - 2);
    // A 3 x 2 grid of unit squares: nodes 1-12 row by row.
    std::vector<Node> grid;
    // Rows are four nodes apart, so i = 2, j = 1 gives the last quad 7, 8, 12, 11.
    std::vector<Quad> gridQuads;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            grid.push_back({static_cast<double>(i), static_cast<double>(j), 0});
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            gridQuads.push_back({1 + i + 4 * j, 2 + i + 4 * j, 6 + i + 4 * j, 5 + i + 4 * j});
    // The fold drawn on a cylinder of radius 5 about the line x = 0, z = 5.
    std::vector<Node> fold {{0, 0, 0}, {1, 0, 0}, {0.3, 0.1, 0}, {0, 1, 0}, {1, 1, 0}, {0.3, 0.9, 0}};
    // The flat x becomes a length along the arc, so the angle is x / 5. Seen from node 2, the
    // chords to x = 0 and x = 0.3 then slope by 0.1 and 0.13 radians. The two elements are no
    // longer in one plane but still lie under 2 degrees apart, which a test for exactly flat folds
    // would miss.
    std::vector<Node> curvedFold;
    for (const Node& n : fold)
        curvedFold.push_back({5 * std::sin(n.x / 5), n.y, 5 * (1 - std::cos(n.x / 5))});
    // The added element covers x 0.5 to 2.5 and y 0.5 to 1.5 and uses only its own nodes 13 to 16.
    // It shares no side with the grid, so the overlap can be found only from the positions.
    std::vector<Node> stacked = grid;
    std::vector<Quad> stackedQuads = gridQuads;
    for (const Node& n : {Node {0.5, 0.5, 0}, Node {2.5, 0.5, 0}, Node {2.5, 1.5, 0}, Node {0.5, 1.5, 0}})
        stacked.push_back(n);
    stackedQuads.push_back({13, 14, 15, 16});
    struct Case {
        const char* what;
        std::string m3d;
        size_t shells;    // imported; 0: refused
        std::string box;  // the refusal
    } cases[] = {
        {"a slab over a wall (T)", m3d(tee, teePlates), 6, ""},
        {"a slab between walls above and below (X)", m3d(junction, plates), 8, ""},
        // What it found and what can help: other steps cannot open the angle between two plates.
        {"a fold", m3d(fold, {{1, 2, 5, 4}, {2, 5, 6, 3}}), 0,
         "holds a broken mesh at line 12: two plates nearly folded onto each other at element 2 (it and element 1 "
         "lie less than 10 degrees apart on one side of the side they share). Nothing was imported. Where the "
         "model's plates meet at so sharp an angle, open the angle between them or join them into one plate."},
        {"a fold on a cylinder", m3d(curvedFold, {{1, 2, 5, 4}, {2, 5, 6, 3}}), 0,
         "holds a broken mesh at line 12: two plates nearly folded onto each other at element 2"},
        {"an element stacked over a grid", m3d(stacked, stackedQuads), 0,
         "holds a broken mesh at line 27: element 7 overlaps element 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The model is emptied for each case, so the number of Shell4s afterwards is just what was
        // imported, and 0 means that a refused mesh left nothing.
        Doc.DeleteContents();
        Doc.NotifyModelChanged(-1);
        Host.ClearRecords();
        WriteScript("m3d\n" + c.m3d);
        RunFromFile((Box.Root() / "model.SUR").string());
        EXPECT_EQ(Doc.Shell4s.size(), c.shells);
        if (c.shells > 0) {
            // The question about merging belongs to a finished import. A refused mesh must show
            // its reason as the only box and not ask.
            EXPECT_TRUE(Asked());
        } else {
            EXPECT_FALSE(Asked());
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_NE(Boxes()[0].find(c.box), std::string::npos) << Boxes()[0];
        }
    }
}

// The three plates meshed by the real library, through Generate Mesh's road (the .SUR beside the
// model) and Generate Mesh From File's.
TEST_F(MeshGeneration, ThreePlatesOnALineFromTheRealLibrary)
{
    SetMeshLibraryPath(RealLibrary);
    const fs::path sur = Box.Root() / "three_plates.SUR";
    // The stream is a temporary that is closed at the end of this statement, so the file is
    // complete before the library reads it. QL1 is the one curve that all three regions name,
    // which makes them meet on common nodes.
    std::ofstream(sur) << "Three plates on a line\nSTEP LINEAR\nPOINTS\n"
                          "PA 0 0 0\nPB 2 0 0\nPC 2 1 0\nPD 0 1 0\nPE 2 -1 0\nPF 0 -1 0\nPG 2 0 -1\nPH 0 0 -1\n"
                          "CURVES\nQL1 PA PB STEP 0.25\n"
                          "QL2 PB PC STEP 0.25\nQL3 PC PD STEP 0.25\nQL4 PD PA STEP 0.25\n"
                          "QL5 PB PE STEP 0.25\nQL6 PE PF STEP 0.25\nQL7 PF PA STEP 0.25\n"
                          "QL8 PB PG STEP 0.25\nQL9 PG PH STEP 0.25\nQL10 PH PA STEP 0.25\n"
                          "SUBREGIONS\nR1 PLANE QL1 QL2 QL3 QL4 REF 0.25\nR2 PLANE QL1 QL5 QL6 QL7 REF 0.25\n"
                          "R3 PLANE QL1 QL8 QL9 QL10 REF 0.25\nEND\n";
    for (bool fromFile : {false, true}) {
        SCOPED_TRACE(fromFile ? "Generate Mesh From File" : "Generate Mesh");
        Doc.DeleteContents();
        Doc.NotifyModelChanged(-1);
        Host.ClearRecords();
        if (fromFile) {
            RunFromFile(sur.string());
        } else {
            // On this road there is no file dialog to answer, only the merge question that follows
            // the import.
            Host.ExpectMessageBox(IDNO);
            EXPECT_TRUE(GenerateMeshFromSurFile(Doc, sur.string(), false));
        }
        // Each plate is 2 by 1 with steps of 0.25, which makes 8 x 4 = 32 elements, and three
        // plates make 96.
        EXPECT_EQ(Doc.Shell4s.size(), 96u);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].rfind(MergeQuestionStart, 0), 0u) << Boxes()[0];
    }
}

// Imports the same grid into an empty model and into one whose ids have gaps. The file's numbers
// must be shifted by the largest id in use, separately for nodes and Shell4s, and the whole import
// must be a single step of the history.
TEST_F(MeshGeneration, ImportedIdsFollowTheModelsLargestAndOneUndoTakesTheMeshAway)
{
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty model" : "nodes to 57, Shell4s to 12");
        Doc.DeleteContents();
        if (empty)
            Doc.NotifyModelChanged(-1);
        else
            BuildSmallModel();
        const std::string before = ModelText(Doc);
        // Counted after the starting model is in place, so that only the import can add to it.
        const int states = Doc.GetStateCount();
        WriteScript("m3d\n" + Join(GridM3dLines()));
        RunFromFile((Box.Root() / "model.SUR").string());
        const int nodeBase = empty ? 0 : 57, shellBase = empty ? 0 : 12;
        ASSERT_EQ(Doc.Nodes.size(), (empty ? 0u : 4u) + 30u);
        ASSERT_EQ(Doc.Shell4s.size(), (empty ? 0u : 1u) + 20u);
        // Imported records are appended, so the first of the 30 new nodes stands 30 places before
        // the end.
        EXPECT_EQ(Doc.Nodes[Doc.Nodes.size() - 30].Id, nodeBase + 1);
        EXPECT_EQ(Doc.Nodes.back().Id, nodeBase + 30);
        EXPECT_EQ(Doc.Shell4s[Doc.Shell4s.size() - 20].Id, shellBase + 1);
        EXPECT_EQ(Doc.Shell4s.back().Id, shellBase + 20);
        // Element 20 joins file nodes 23, 24, 30, 29.
        EXPECT_EQ(Doc.Shell4s.back().Nodes[0], nodeBase + 23);
        EXPECT_EQ(Doc.Shell4s.back().Nodes[2], nodeBase + 30);
        // Element 7 is the seventh of the last 20, at size - 20 + 6. The file gives 8, 14, 15, 9
        // and the import reads it backwards as 9, 15, 14, 8, which faces the same way as its
        // neighbours.
        const pqShell4& turned = Doc.Shell4s[Doc.Shell4s.size() - 14];
        EXPECT_EQ(turned.Id, shellBase + 7);
        EXPECT_EQ(std::vector<int32_t>(turned.Nodes, turned.Nodes + 4),
                  (std::vector<int32_t> {nodeBase + 9, nodeBase + 15, nodeBase + 14, nodeBase + 8}));
        EXPECT_EQ(Doc.Nodes.back().x, 15);
        EXPECT_EQ(Doc.Nodes.back().y, 4);
        for (const pqShell4& s : Doc.Shell4s)
            EXPECT_FALSE(s.Flags & RECORD_SELECTED);
        EXPECT_TRUE(Asked());
        EXPECT_EQ(Doc.GetStateCount(), states + 1);
        // One Undo must be enough to bring back the former text, although 50 records were added.
        Doc.Undo();
        EXPECT_EQ(ModelText(Doc), before);
    }
}

TEST_F(MeshGeneration, TheLibraryGetsThePathLimitsAndFolderAndTheFolderComesBack)
{
    // The space and the letters outside ASCII show that the path reaches the library byte for byte
    // and isn't split or converted on the way.
    const fs::path folder = Box.Root() / "maillage é ü";
    fs::create_directories(folder);
    const std::string sur = (folder / "plate.sur").string();
    Doc.MeshParameters = {11, 22, 33, 44};
    WriteScript("m3d\n" + Join(GridM3dLines()));
    // The current folder belongs to the whole process. The run works in the folder of the .sur
    // file, so the old one must be restored or later relative paths would point elsewhere.
    const fs::path current = fs::current_path();
    RunFromFile(sur);
    EXPECT_EQ(fs::current_path(), current);
    std::ifstream in(folder / "standin_record.txt");
    std::vector<std::string> record;
    for (std::string l; std::getline(in, l);)
        record.push_back(l);
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[0], "1 11 22 33 44");  // the user's file: flag 1
    EXPECT_EQ(record[1], "2");
    EXPECT_EQ(record[2], "null");
    EXPECT_EQ(record[3], sur);  // the path's own bytes
    EXPECT_EQ(fs::path(record[4]), folder);
    EXPECT_EQ(Doc.Shell4s.size(), 20u);

    // A path that the library's 512 bytes cannot hold with its zero is refused before any run.
    const fs::path deep = Box.Root() / std::string(200, 'a') / std::string(200, 'b') / std::string(100, 'c');
    // The names and separators after the sandbox's root, with x.SUR, come to 509 bytes, so a root
    // of 3 bytes or more reaches the limit. Each single name stays short enough for the file
    // system to create.
    fs::create_directories(deep);
    Host.ClearRecords();
    EXPECT_FALSE(GenerateMeshFromSurFile(Doc, (deep / "x.SUR").string(), false));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("too long"), std::string::npos);
    EXPECT_FALSE(fs::exists(deep / "standin_record.txt"));
}

TEST_F(MeshGeneration, OnlyMessagesWorthReadingReachTheWindowAndTheResultMayComeInUpperCase)
{
    WriteScript("message Reading input file\n"
                "message Unsuccessful return from mesh_driver.C\n"
                "message Global index= 17\n"
                "message Meshing subregion R1 (Ongoing)\n"
                "message Mesh generation completed\n"
                "m3d model.M3D\n"
                + Join(GridM3dLines()));
    RunFromFile((Box.Root() / "model.SUR").string());
    EXPECT_EQ(Lines, (std::vector<std::string> {"Reading input file", "Mesh generation completed"}));
    EXPECT_EQ(Doc.Shell4s.size(), 20u);
    auto* window = dynamic_cast<CSolverDlg*>(Doc.SolverWindow);
    // This has to be a fatal check, as the next line uses the pointer.
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Lines().Count(), 2u);
}

TEST_F(MeshGeneration, TheNamedSelectionIsFoundWithoutRegardToCaseOrMade)
{
    WriteScript("m3d\n" + Join(GridM3dLines()));
    pqNamedSelection kept;
    kept.Name = "slab MESH";
    // Node 500 isn't in the model. It marks what the selection held before, so the checks can tell
    // adding to the list (31 entries, 500 still first) from replacing it.
    kept.Nodes = {500};
    Doc.GroupList.push_back(kept);
    Doc.MeshSelectionName = "SLAB mesh";
    RunFromFile((Box.Root() / "model.SUR").string());
    ASSERT_EQ(Doc.GroupList.size(), 1u);
    // The existing selection keeps its own spelling and does not take the one typed for this run.
    EXPECT_EQ(Doc.GroupList[0].Name, "slab MESH");
    ASSERT_EQ(Doc.GroupList[0].Nodes.size(), 31u);
    EXPECT_EQ(Doc.GroupList[0].Nodes[0], 500);
    EXPECT_EQ(Doc.GroupList[0].Nodes[1], 1);
    EXPECT_EQ(Doc.GroupList[0].Shell4s.size(), 20u);

    // The same mesh again over the same place replaces the first: its Shell4s take new ids, its
    // nodes the ids of the old ones at their places, and the selection gets both.
    Doc.MeshSelectionName = "second";
    RunFromFile((Box.Root() / "model.SUR").string());
    ASSERT_EQ(Doc.GroupList.size(), 2u);
    EXPECT_EQ(Doc.GroupList[1].Name, "second");
    ASSERT_EQ(Doc.GroupList[1].Nodes.size(), 30u);
    EXPECT_EQ(Doc.GroupList[1].Nodes.front(), 1);
    ASSERT_EQ(Doc.GroupList[1].Shell4s.size(), 20u);
    // The first mesh took Shell4 ids 1 to 20, so the second one starts at 21 even though the old
    // Shell4s are gone at the end.
    EXPECT_EQ(Doc.GroupList[1].Shell4s.front(), 21);
    EXPECT_EQ(Doc.Shell4s.size(), 20u);
    // The replaced Shell4s must also leave the selections that named them, or the first selection
    // would point at records that no longer exist.
    EXPECT_TRUE(Doc.GroupList[0].Shell4s.empty());
}

// Goes through the three ways out of the dialog: Cancel changes nothing, OK stores the values as
// one history state without meshing, and the Generate result stores them and then tries to mesh.
TEST_F(MeshGeneration, GenerateMeshStoresOnOkAndGeneratesOnlyThroughItsThirdButton)
{
    const int states = Doc.GetStateCount();
    Host.ExpectCancel("CMeshGenerationDlg");
    Run(ID_MESHGENERATE);
    EXPECT_EQ(Doc.GetStateCount(), states);

    Host.ExpectOk("CMeshGenerationDlg", {{"MaxSubregions", "300"}, {"SelectionName", "mesh"}});
    Run(ID_MESHGENERATE);
    EXPECT_EQ(Doc.MeshParameters.MaxSubregions, 300);
    EXPECT_EQ(Doc.MeshSelectionName, "mesh");
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    EXPECT_TRUE(Boxes().empty());

    // Generate with nothing to mesh: the writer's message; new limits still make a change.
    for (const char* limit : {"300", "400"}) {
        Host.ClearRecords();
        const int now = Doc.GetStateCount();
        Host.ExpectResult("CMeshGenerationDlg", CMeshGenerationDlg::GenerateResult, {{"MaxSubregions", limit}});
        Run(ID_MESHGENERATE);
        EXPECT_EQ(Boxes(), (std::vector<std::string> {"There is no mesh region defined."}));
        EXPECT_EQ(Doc.GetStateCount(), now + (std::string(limit) == "400" ? 1 : 0)) << limit;
    }
    EXPECT_EQ(Doc.MeshParameters.MaxSubregions, 400);
}

TEST_F(MeshGeneration, CommandsThatChangeTheModelAreDisabledWhileItIsLocked)
{
    for (UINT id : {ID_MESHGENERATE, ID_MESHGENERATEFROMFILE, ID_GENCIRSHELL, ID_GENRINGSHELL}) {
        // The unlocked state is checked first, since otherwise a command that is disabled for some
        // other reason would pass the locked check. Setting it again on each round undoes the lock
        // of the round before.
        Doc.ModelLocked = 0;
        EXPECT_TRUE(Enabled(id)) << id;
        Doc.ModelLocked = 1;
        EXPECT_FALSE(Enabled(id)) << id;
    }
}

// Calls OnAccept directly on dialogs with their fields filled in. The accepted rows sit right at
// the limits: 3 divisions around pass where 2 fail, and 1 across passes where 0 fails.
TEST_F(MeshGeneration, DialogsRefuseValuesThatMakeNoMesh)
{
    struct Case {
        const char* what;
        double r1, r2;
        int m, k;
        const char* start;  // of the reason; null: accepted
    } ring[] = {
        {"fine", 1, 2, 3, 1, nullptr},
        {"centre", 0, 2, 12, 3, "The inner radius must be greater than 0. For a full disk use Circular Shell4s."},
        {"negative", -1, 2, 12, 3, "The inner radius"},
        {"outer", 2, 2, 12, 3, "The outer radius"},
        {"around", 1, 2, 2, 3, "The number of divisions around"},
        {"across", 1, 2, 12, 0, "The number of divisions across"},
        {"too many", 1, 2, 2000000, 1, "The ring would have more than"},
    };
    for (const Case& c : ring) {
        CGenerateShellAroundRingDlg d;
        d.InnerRadius = c.r1;
        d.OuterRadius = c.r2;
        d.Around = c.m;
        d.Across = c.k;
        CString reason;
        EXPECT_EQ(d.OnAccept(&reason), c.start == nullptr) << c.what;
        if (c.start) {
            EXPECT_EQ(std::string(reason).rfind(c.start, 0), 0u) << c.what << ": " << reason;
        }
    }
    // NAN has a row of its own because any ordered comparison with it is false, so a test such as
    // "radius <= 0" would let it through. These calls also pass no place for the reason.
    struct Disk {
        double r;
        int n;
        bool ok;
    } disks[] = {{2, 16, true}, {2, 3, true}, {0, 16, false}, {-2, 16, false}, {2, 2, false}, {NAN, 16, false}};
    for (const Disk& c : disks) {
        CGenerateShellCircularDlg d;
        d.Radius = c.r;
        d.Divisions = c.n;
        EXPECT_EQ(d.OnAccept(nullptr), c.ok) << c.r << " " << c.n;
    }
    for (int field = 0; field < 4; ++field) {
        CMeshGenerationDlg d;
        // Each round starts from a new dialog whose default limits are accepted and sets just one
        // of them to 0, so a refusal can come only from that field.
        int* limits[] = {&d.MaxSubregions, &d.MaxCurvesPerTree, &d.MaxPointsPerTree, &d.MaxGlobalNodes};
        EXPECT_TRUE(d.OnAccept(nullptr));
        *limits[field] = 0;
        EXPECT_FALSE(d.OnAccept(nullptr)) << field;
    }
}

// Compares the whole text, so the digits are fixed down to the last one. They agree with pi taken
// as 3.141592654: the step is 2 * 2 * pi / 16 = 0.7853981635, and P4 at a quarter turn has x =
// -4.1e-10 and not 0. A more exact pi would change the file and fail here.
TEST_F(MeshGeneration, CircleFileForRadiusTwoAndSixteenDivisions)
{
    EXPECT_EQ(MakeCircleSurText("/m/disk", 2, 16),
              "/m/disk\n"
              "POINTS\n"
              "P1 2 0 0\n"
              "P2 1.7320508075005094 1.0000000001184166 0\n"
              "P3 0.999999999763167 1.732050807705613 0\n"
              "P4 -4.102068570306623e-10 2 0\n"
              "P5 -1.000000000473666 1.732050807295406 0\n"
              "P6 -1.7320508079107164 0.9999999994079174 0\n"
              "PINT0 0 0 0\n"
              "CURVES\n"
              "C1 P1 P6 P5 STEP 0.7853981635\n"
              "C2 P5 P4 P3 STEP 0.7853981635\n"
              "C3 P3 P2 P1 STEP 0.7853981635\n"
              "SUBREGIONS\n"
              "R1 PLANE C1 C2 C3 REF 0\n"
              "END\n");
}

// Runs the command from the dialog's values to the finished model with each choice of supports.
// The real library chooses the inner nodes, so the checks rest on geometry (plane, radius, area
// and facing) and not on fixed node positions.
TEST_F(MeshGeneration, CircularShellsFromTheRealLibrary)
{
    SetMeshLibraryPath(RealLibrary);
    struct Case {
        int supports;
        const char* code;  // null: no supports
    } cases[] = {{1, "111001"}, {2, "111111"}, {0, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.supports);
        Doc.DeleteContents();
        Doc.ModelBasePath = (Box.Root() / "model").string();
        BuildSmallModel();
        // Raises the largest ids to 100 for nodes and 40 for Shell4s. The model then holds 5 nodes
        // and 1 Shell4, so the new records start at index 5 and index 1.
        StructBuilder(Doc).Node(100, 50, 50, 50);
        Doc.Shell4s.back().Id = 40;
        const int states = Doc.GetStateCount();
        // Centre (10, 0, 5), turned 90 degrees about x: the disk stands in the plane y = 0.
        Host.ExpectOk("CGenerateShellCircularDlg", {{"Radius", "2"}, {"Divisions", "16"},
                                                    {"Supports", CString(std::to_string(c.supports))},
                                                    {"OriginX", "10"}, {"OriginY", "0"}, {"OriginZ", "5"},
                                                    {"Angle", "90"}, {"Axis", "0"}});
        Run(ID_GENCIRSHELL);
        // The text after << is evaluated only when the check fails, so Boxes()[0] isn't reached
        // while the list is empty.
        ASSERT_TRUE(Boxes().empty()) << Boxes()[0];
        EXPECT_EQ(Doc.GetStateCount(), states + 1);
        EXPECT_FALSE(Lines.empty());
        ASSERT_GT(Doc.Nodes.size(), 20u);
        EXPECT_EQ(Doc.Nodes[5].Id, 101);
        EXPECT_EQ(Doc.Shell4s[1].Id, 41);

        std::vector<std::pair<double, double>> rim;
        std::vector<int32_t> rimIds;
        for (size_t i = 5; i < Doc.Nodes.size(); ++i) {
            const pqNd& n = Doc.Nodes[i];
            EXPECT_NEAR(n.y, 0, 1e-6);
            // The disk stands in the plane y = 0, so the distance from its centre is measured in x
            // and z. Nodes within 2e-6 of the radius count as the rim.
            const double r = std::hypot(n.x - 10, n.z - 5);
            EXPECT_LE(r, 2 + 1e-6);
            if (std::abs(r - 2) < 2e-6) {
                rim.emplace_back(n.x - 10, n.z - 5);
                rimIds.push_back(n.Id);
            }
        }
        ASSERT_GE(rim.size(), 16u);
        std::vector<int32_t> supported;
        for (const pqSupt& s : Doc.Supports) {
            supported.push_back(s.Id);
            EXPECT_STREQ(s.Restraint, c.code);
        }
        // Compared as ordered lists: each rim node has one support, no inner node has one, and the
        // supports follow the order of the nodes.
        EXPECT_EQ(supported, c.code ? rimIds : std::vector<int32_t> {});

        // The shells fill the rim polygon and all face one way.
        double area = 0, first[3] = {0, 0, 0};
        for (size_t i = 1; i < Doc.Shell4s.size(); ++i) {
            double normal[3];
            area += Shell4Area(Doc, Doc.Shell4s[i], normal);
            // The first new element sets the direction, and a positive dot product means the
            // others face the same way. Its product with itself is positive only if it has an
            // area.
            if (i == 1)
                std::copy(normal, normal + 3, first);
            EXPECT_GT(normal[0] * first[0] + normal[1] * first[1] + normal[2] * first[2], 0) << Doc.Shell4s[i].Id;
            EXPECT_FALSE(Doc.Shell4s[i].Flags & RECORD_SELECTED);
        }
        // The straight-sided elements can fill only the polygon through the rim nodes, not the
        // circle. With 16 even rim nodes that is about 12.25 against 12.57 for the circle, so pi *
        // r * r would be the wrong figure to compare with.
        EXPECT_NEAR(area, PolygonArea(rim), 1e-9 * area);
        EXPECT_TRUE(fs::exists(Box.Root() / "model.SUR"));
    }
}

TEST_F(MeshGeneration, RingsOfShellsFromTheGenerator)
{
    const int m = 12, k = 3;
    // k rows of elements need k + 1 circles of nodes: here 4 circles of radius 1 to 4 with 12
    // nodes each, 30 degrees apart.
    std::vector<std::vector<pqNd>> rings(k + 1);
    for (int i = 0; i <= k; ++i)
        for (int j = 0; j < m; ++j) {
            pqNd p;
            p.x = (1 + i) * std::cos(j * 2 * M_PI / m);
            p.y = (1 + i) * std::sin(j * 2 * M_PI / m);
            p.z = 0;
            rings[i].push_back(p);
        }
    CMainDoc& d = Doc;
    std::vector<pqNd> nodes;
    std::vector<pqShell4> shells;
    GenerateShell(nodes, shells, rings, true);
    ASSERT_EQ(nodes.size(), 48u);
    // 3 x 12 elements are reached only if the last node of each circle joins back to the first.
    // Open strips would give 3 x 11 = 33.
    ASSERT_EQ(shells.size(), 36u);
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(nodes[i].Id, static_cast<int32_t>(i + 1));
    // The generator fills plain vectors. The nodes are copied into the document only because
    // Shell4Area looks them up there.
    d.Nodes.assign(nodes.begin(), nodes.end());
    double area = 0;
    for (const pqShell4& s : shells) {
        double normal[3];
        const double a = Shell4Area(d, s, normal);
        EXPECT_GT(a, 0.01);
        EXPECT_GT(normal[2], 0) << s.Id;  // counter-clockwise about +z
        area += a;
    }
    auto ring = [&](int i) {
        std::vector<std::pair<double, double>> pts;
        for (const pqNd& p : rings[i])
            pts.emplace_back(p.x, p.y);
        return PolygonArea(pts);
    };
    // A regular 12-gon of radius r has the area 3 * r * r, so the expected value is 48 - 3 = 45.
    // Gaps or overlaps between elements would change the sum.
    EXPECT_NEAR(area, ring(k) - ring(0), 1e-12 * area);
}

// The ring command from dialog to model. It needs no library, so the node order is known and each
// node's radius can be checked, not only the totals.
TEST_F(MeshGeneration, ShellsAroundARingArePlacedAndNumberedPastTheModel)
{
    BuildSmallModel();
    StructBuilder(Doc).Node(100, 50, 50, 50);
    Doc.Shell4s.back().Id = 40;
    const int states = Doc.GetStateCount();
    Host.ExpectOk("CGenerateShellAroundRingDlg", {{"InnerRadius", "1"}, {"OuterRadius", "4"}, {"Around", "12"},
                                                  {"Across", "3"}, {"OriginX", "10"}, {"OriginY", "0"},
                                                  {"OriginZ", "5"}, {"Angle", "90"}, {"Axis", "0"}});
    Run(ID_GENRINGSHELL);
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    ASSERT_EQ(Doc.Nodes.size(), 5u + 48u);
    ASSERT_EQ(Doc.Shell4s.size(), 1u + 36u);
    EXPECT_EQ(Doc.Nodes[5].Id, 101);
    EXPECT_EQ(Doc.Shell4s[1].Id, 41);
    // The corners must be shifted along with the node ids. An element still carrying the
    // generator's own numbers would name node 1 of the old model here.
    EXPECT_EQ(Doc.Shell4s[1].Nodes[0], 101);
    // 90 degrees about x in degrees: the ring stands in the plane y = 0 about (10, 0, 5).
    for (size_t i = 5; i < Doc.Nodes.size(); ++i) {
        const pqNd& n = Doc.Nodes[i];
        EXPECT_NEAR(n.y, 0, 1e-6);
        const double r = std::hypot(n.x - 10, n.z - 5);
        // Nodes come circle by circle from the inside, 12 to a circle, and whole-number division
        // gives the circle: index 16 is still circle 0 with radius 1, index 17 is circle 1 with
        // radius 2.
        const int ring = static_cast<int>(i - 5) / 12;
        EXPECT_NEAR(r, 1 + ring, 1e-6);
    }
}
