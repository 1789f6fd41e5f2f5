// File > Export to DXF and File > Import from DXF through the document's routing, with
// scripted file choosers and dialogs; the exported files are read back by an independent
// reader (Debian's python3-ezdxf), and a drawing made by it is imported.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "exchange/AppendFile.h"
#include "exchange/DxfCommands.h"
#include "exchange/DxfFile.h"
#include "framework/core/Dialog.h"
#include "libs/zelTools/pqUnitTables.h"
#include "libs/zelTrelvoDlgs/DxfDialogs.h"
#include "tests/support/DocumentCommandFixture.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

namespace fs = std::filesystem;

// Drives the DXF export and import commands through the document, with dialog answers queued
// beforehand, and checks the written bytes, the resulting model, the messages and the history
// text. A test builds a model or writes a drawing into the box folder, lets Export or Import queue
// the answers and run the command, then looks at the outcome. Settle comes after the model is set
// up and before the command, so that the edit checks concern the command alone. Elements are
// turned into lines of text, so whole models can be compared as strings. The unit constants are
// indices into the import dialog's list: in, ft, mm, cm, m.
constexpr int UnitIn = 0, UnitMm = 2;

// Reads in binary so that CR LF pairs reach the tests as they stand on disk. A file that can't be
// opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at CR LF and nowhere else: a bare LF stays inside its line, and text after the last CR LF
// is dropped. "0\r\nEOF\r\n" gives {"0", "EOF"}.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Output of the independent reader: "LINE layer x y z x y z" / "3DFACE layer x y z ..." with
// Python's shortest round-trip form of each coordinate.
std::vector<std::string> ReadWithEzdxf(const fs::path& file)
{
    // The quotes let both paths hold blanks. Standard error joins the output, so a Python failure
    // shows up in the compared lines.
    const std::string command = "/usr/bin/python3 '" + std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/read_dxf.py' '"
                                + file.string() + "' 2>&1";
    // The deleter closes the pipe on every way out. If popen fails the pointer is null, the loop
    // below is skipped and the result is empty.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> lines;
    std::array<char, 4096> buf {};
    while (pipe && fgets(buf.data(), buf.size(), pipe.get())) {
        std::string line = buf.data();
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Writes x, y and z of each node with a blank before every number, so the result can follow a tag
// directly. Seventeen significant digits keep different doubles apart: 0.1 becomes "
// 0.10000000000000001", and equal text then means equal values. The pointers must not be null.
std::string Coordinates(std::initializer_list<const pqNd*> nodes)
{
    std::string text;
    for (const pqNd* n : nodes)
        for (double v : {n->x, n->y, n->z}) {
            // The longest result is a blank, a sign, 17 digits, a point and an exponent such as
            // e-308, 25 characters in all, so 40 leaves room.
            char s[40];
            std::snprintf(s, sizeof s, " %.17g", v);
            text += s;
        }
    return text;
}

// Adds file and dialog helpers to the document fixture. Answers have to be queued before Run,
// because the command asks its questions while it runs.
class DxfCommands : public trelvo::test::DocumentCommandFixture {
protected:
    void SetUp() override
    {
        DocumentCommandFixture::SetUp();
        // SetUp runs for each test, but the handlers are to be added once per process; the static
        // initialiser runs on the first pass and is skipped afterwards.
        static const bool registered = [] {
            AddMainDocCommandHandlers(DxfCommandEntries());
            AddMainDocCommandHandlers(AppendFileCommandEntries());
            return true;
        }();
        (void)registered;
    }
    // Builds the name without touching the disk, so it also serves for files that are meant not to
    // exist.
    fs::path PathOf(const std::string& name) const { return Box.Root() / name; }
    fs::path Write(const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of this statement, so the content is written out
        // before the path is returned. The string's full length is written, embedded zero bytes
        // included, and an existing file is replaced.
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }
    void Export(const fs::path& path)
    {
        // One answer is queued, for the file chooser, and the check after Run shows that the
        // export used it up.
        Host.ExpectOk("CFileDialog", {{"Paths", path.string()}});
        Run(ID_EXPORTDXF);
        EXPECT_TRUE(Host.ScriptDone());
    }
    // Queues the file chooser and then the import dialog. It doesn't check that both were used,
    // since a refused file never reaches the second; tests of such files clear the script
    // themselves.
    void Import(const fs::path& path, int unit = UnitIn, double dx = 0, double dy = 0, double dz = 0)
    {
        Host.ExpectOk("CFileDialog", {{"Paths", path.string()}});
        // std::to_string writes six decimals, so an offset of 0.25 arrives as "0.250000" but one
        // of 1e-7 would arrive as zero. Large values such as 1e308 are written out in full.
        Host.ExpectOk("CImportDXFDlg", {{"FileUnit", std::to_string(unit)},
                                        {"Dx", std::to_string(dx)},
                                        {"Dy", std::to_string(dy)},
                                        {"Dz", std::to_string(dz)}});
        Run(ID_IMPORTDXF);
    }
    // Two members and a Shell4, and what the export leaves out.
    void BuildSmallModel()
    {
        StructBuilder b(Doc);
        // The coordinates are picked to strain number formatting: 0.1 and 1/3 have no exact binary
        // form, 1234567 needs more than six digits, and 1e-7 takes an exponent.
        b.Node(1, 0.1, 0, 0);
        b.Node(2, 1234567.0, 0, 0);
        b.Node(3, 1234567.0, 1.0 / 3.0, -2.5);
        b.Node(4, 0, 1e-7, -2.5);
        b.Beam(1, 1, 2);
        b.Beam(2, 2, 3);
        // Member 3 is frozen and the Shell3 below is of a kind the export doesn't write, so two
        // LINEs and one 3DFACE are expected from this model.
        b.Beam(3, 3, 4).Flags |= RECORD_FROZEN;
        pqShell4 s;
        s.Id = 1;
        s.Nodes[0] = 1, s.Nodes[1] = 2, s.Nodes[2] = 3, s.Nodes[3] = 4;
        Doc.Shell4s.push_back(s);
        pqShell3 t;
        t.Id = 1;
        t.Nodes[0] = 1, t.Nodes[1] = 2, t.Nodes[2] = 3;
        Doc.Shell3s.push_back(t);
        Settle();
    }
    // An empty history gives an empty string, so a test that searches it fails with a message and
    // back() is never called on an empty vector.
    std::string LastHistory() const
    {
        return Doc.CommandState.History.empty() ? std::string() : Doc.CommandState.History.back().str();
    }
};

TEST(DxfNumbers, ShortestFormThatReadsBackTheSameDouble)
{
    // Covers plain decimals, whole numbers without a point, and both exponent signs. Negative zero
    // is written as "0", without its sign.
    const std::vector<std::pair<double, std::string>> cases = {
        {0.1, "0.1"},    {1234567.0, "1234567"},
        {-2.5, "-2.5"},  {1e-7, "1e-07"},
        {0.0, "0"},      {-0.0, "0"},
        {120.0, "120"},  {1.0 / 3.0, "0.3333333333333333"},
        {1e22, "1e+22"}, {123456789012.5, "123456789012.5"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatDxfNumber(value), text) << value;
        // Reading back is compared by value, so -0.0 written as "0" passes, because the two zeros
        // compare equal.
        EXPECT_EQ(std::strtod(FormatDxfNumber(value).c_str(), nullptr), value) << text;
    }
}

TEST_F(DxfCommands, ExportWritesHeaderLinesFacesTrailerInCrLf)
{
    BuildSmallModel();
    const fs::path path = PathOf("small.dxf");
    Export(path);
    ExpectNoEdit();
    const std::string text = ReadFile(path);
    std::vector<std::string> lines = Lines(text);
    // The terms are the header, the start of the ENTITIES section, two LINEs, one 3DFACE and the
    // trailer. A LINE has 8 pairs (type, layer, six coordinates), hence 16 lines; a 3DFACE has 14
    // pairs, hence 28.
    ASSERT_EQ(lines.size(), 10u + 4 + 16 + 16 + 28 + 4);
    // Each line counts its length plus two for CR LF. Text after the last CR LF would be lost in
    // Lines but still counts in the file's size, so the sums would differ.
    EXPECT_EQ(text.size(), [&] {
        std::size_t n = 0;
        for (const auto& l : lines)
            n += l.size() + 2;
        return n;
    }()) << "every line ends in CR LF";
    // The model is in inches: the header says so.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 10),
              (std::vector<std::string> {"0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "1", "0", "ENDSEC"}));
    // With the header gone, the section start is at 0 to 3, the LINEs begin at 4 and 20, the
    // 3DFACE at 36 and the trailer at 64. The indices below depend on this.
    lines.erase(lines.begin(), lines.begin() + 10);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 20);
    const std::vector<std::string> expectedHead = {
        "0", "SECTION", "2",       "ENTITIES", "0", "LINE", "8", "Trelvo_Analysis_Beam", "10", "0.1", "20", "0", "30",
        "0", "11",      "1234567", "21",       "0", "31",   "0"};
    EXPECT_EQ(head, expectedHead);
    EXPECT_EQ(lines[20], "0");
    EXPECT_EQ(lines[21], "LINE");
    EXPECT_EQ(lines[36], "0");
    EXPECT_EQ(lines[37], "3DFACE");
    EXPECT_EQ(lines[39], "Trelvo_Analysis_Shell");
    // Codes stand at even indices and values at odd ones. The tens digit of a code is the axis and
    // the units digit the corner, so 13, 23 and 33 belong to the fourth corner.
    const std::vector<std::string> codes = {lines[40], lines[42], lines[44], lines[46],
                                            lines[58], lines[60], lines[62]};
    EXPECT_EQ(codes, (std::vector<std::string> {"10", "20", "30", "11", "13", "23", "33"}));
    // The value after code 33 is the z of node 4, the shell's last corner.
    EXPECT_EQ(lines[63], "-2.5");
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string> {"0", "ENDSEC", "0", "EOF"}));
    // What was left out, then where the file went.
    const std::vector<CString>& history = Doc.CommandState.History;
    ASSERT_GE(history.size(), 2u);
    // The count of what was left out is the entry before last, because the path is reported after
    // it.
    EXPECT_NE(history[history.size() - 2].Find("1 frozen members, 0 frozen Shell4s, 1 Shell3s, 0 bricks"), -1)
        << history[history.size() - 2];
    EXPECT_EQ(LastHistory(), "DXF file written to " + path.string());
}

// With every member frozen the drawing still has a complete, empty ENTITIES section: 10 header
// lines, 4 to open the section and 4 to end the file.
TEST_F(DxfCommands, ExportOfFrozenMembersOnlyHoldsHeaderAndTrailer)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 1, 0, 0);
    b.Beam(1, 1, 2).Flags |= RECORD_FROZEN;
    b.Beam(2, 2, 1).Flags |= RECORD_FROZEN;
    Settle();
    Export(PathOf("frozen.dxf"));
    EXPECT_EQ(Lines(ReadFile(PathOf("frozen.dxf"))),
              (std::vector<std::string> {"0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70", "1", "0", "ENDSEC", "0",
                                         "SECTION", "2", "ENTITIES", "0", "ENDSEC", "0", "EOF"}));
}

TEST_F(DxfCommands, ExportWithAMissingNodeNamesItAndKeepsTheOldFile)
{
    BuildSmallModel();
    // No node has the id 77, so the third corner can't be resolved when the shell is exported.
    Doc.Shell4s[0].Nodes[2] = 77;
    const fs::path path = Write("old.dxf", "previous drawing");
    Export(path);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("Shell4 1 refers to node 77"), std::string::npos) << Messages()[0];
    EXPECT_EQ(ReadFile(path), "previous drawing");
    // A refused export must leave no file with "~save" in its name behind in the folder, besides
    // keeping the old drawing.
    for (const auto& entry : fs::directory_iterator(Box.Root()))
        EXPECT_EQ(entry.path().filename().string().find("~save"), std::string::npos) << entry.path();
}

TEST_F(DxfCommands, AnIndependentReaderFindsEveryElementWithTheModelsCoordinates)
{
    BuildSmallModel();
    // Node 4 gets a coordinate that needs nearly all the digits a double holds, so a writer that
    // rounds would be noticed.
    Doc.Nodes[3].x = -123456.78901234567;
    Export(PathOf("read.dxf"));
    const pqNd* n = Doc.Nodes.data();
    // The expected order is members first, then shells, each in model order. Frozen member 3 and
    // the Shell3 have no line here.
    const std::vector<std::string> expected = {
        "LINE Trelvo_Analysis_Beam" + Coordinates({&n[0], &n[1]}),
        "LINE Trelvo_Analysis_Beam" + Coordinates({&n[1], &n[2]}),
        "3DFACE Trelvo_Analysis_Shell" + Coordinates({&n[0], &n[1], &n[2], &n[3]}),
    };
    EXPECT_EQ(ReadWithEzdxf(PathOf("read.dxf")), expected);
}

// One entity body per row, between the fixed header and trailer; the points of what the
// import made (before the merge joins shared corners).
struct ImportCase {
    const char* name;
    std::string entities;
    int unit;
    // The offset is in the model's unit and is added after the conversion: x = 1000 mm with an
    // offset of 1 ends at 39.37 + 1 inches.
    double offset[3];
    std::string expected;  // "M x y z x y z" per member, "S4 ..." per Shell4, "S3 ..." per Shell3
};

std::string Body(const std::string& entities)
{
    return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

// Lists members, then Shell4s, then Shell3s, each with its corner points in order. Element and
// node ids are left out, so models that differ in numbering alone give the same text.
std::string MadeElements(const CpqStruct& m)
{
    // Nodes are looked up by id, not by position in the vector. An id without a node gives " ?",
    // which matches no expected row.
    auto point = [&](int32_t id) {
        for (const pqNd& n : m.Nodes)
            if (n.Id == id)
                return Coordinates({&n});
        return std::string(" ?");
    };
    std::string text;
    for (const pqBm& b : m.Beams)
        text += "M" + point(b.Nodes[0]) + point(b.Nodes[1]) + "\n";
    for (const pqShell4& s : m.Shell4s)
        text += "S4" + point(s.Nodes[0]) + point(s.Nodes[1]) + point(s.Nodes[2]) + point(s.Nodes[3]) + "\n";
    for (const pqShell3& s : m.Shell3s)
        text += "S3" + point(s.Nodes[0]) + point(s.Nodes[1]) + point(s.Nodes[2]) + "\n";
    return text;
}

TEST_F(DxfCommands, ImportEdgeCases)
{
    // Inches per millimetre, 1 / 25.4.
    const double mm = 0.03937007874015748;
    const std::vector<ImportCase> cases = {
        {"millimetres into inches, then the offset",
         "0\nLINE\n10\n1000\n20\n0\n30\n-50\n11\n0\n21\n254\n31\n0\n",
         UnitMm,
         {1, 2, 3},
         "checked below"},
        {"a fourth corner repeating the third makes a Shell3",
         "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n4\n21\n0\n31\n0\n12\n4\n22\n3\n32\n0\n13\n4\n23\n3\n33\n0\n",
         UnitIn,
         {0, 0, 0},
         "S3 0 0 0 4 0 0 4 3 0\n"},
        {"a 3DFACE without its fourth corner is a triangle",
         "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n4\n21\n0\n31\n0\n12\n4\n22\n3\n32\n0\n",
         UnitIn,
         {0, 0, 0},
         "S3 0 0 0 4 0 0 4 3 0\n"},
        {"blanks and lower case",
         "  0 \n line\n 10\n 1.5 \n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n0\n3dface\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n"
         "31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n",
         UnitIn,
         {0, 0, 0},
         "M 1.5 2 3 4 5 6\nS4 0 0 0 1 0 0 1 1 0 0 1 0\n"},
        {"a circle between two lines is not read; a missing z is 0, not the last entity's",
         "0\nLINE\n10\n0\n20\n0\n30\n9\n11\n1\n21\n0\n31\n9\n0\nCIRCLE\n10\n7\n20\n7\n30\n7\n40\n1\n"
         "0\nLINE\n10\n2\n20\n0\n11\n3\n21\n0\n",
         UnitIn,
         {0, 0, 0},
         "M 0 0 9 1 0 9\nM 2 0 0 3 0 0\n"},
        {"group 67: 0 is the model space, 1 the sheet's paper space, before or after the points",
         "0\nLINE\n67\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n0\nLINE\n10\n0\n20\n0\n30\n0\n11\n420\n21\n0\n"
         "31\n0\n67\n1\n0\nLINE\n 67\n     1\n10\n0\n20\n0\n30\n0\n11\n0\n21\n297\n31\n0\n",
         UnitIn,
         {0, 0, 0},
         "M 0 0 0 1 0 0\n"},
        {"a text \"EOF\" is passed over",
         "0\nTEXT\n1\nEOF\n8\nEOF\n0\nLINE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n1\n31\n1\n",
         UnitIn,
         {0, 0, 0},
         "M 0 0 0 1 1 1\n"},
    };
    for (const ImportCase& c : cases) {
        SCOPED_TRACE(c.name);
        Doc.DeleteContents();
        // Set after the document is emptied, so the value holds for this import whatever the
        // emptying does to the options.
        Doc.DataOptions.ModelTolerance = 0.001;
        Settle();
        Import(Write("case.dxf", Body(c.entities)), c.unit, c.offset[0], c.offset[1], c.offset[2]);
        EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
        ExpectOneEdit(-1);
        // This case is compared as exact doubles: multiply by the factor, then add the offset. The
        // end point's y is 254 mm, 10 inches, plus 2, so 12. The text comparison below keeps too
        // few digits for such values, hence the continue.
        if (c.unit == UnitMm) {
            ASSERT_EQ(Doc.Beams.size(), 1u);
            const pqNd& a = Doc.Nodes[0];
            const pqNd& b = Doc.Nodes[1];
            EXPECT_EQ(std::make_tuple(a.x, a.y, a.z), std::make_tuple(1000 * mm + 1, 0 * mm + 2, -50 * mm + 3));
            EXPECT_EQ(std::make_tuple(b.x, b.y, b.z), std::make_tuple(0 * mm + 1, 254 * mm + 2, 0 * mm + 3));
            continue;
        }
        std::string made = MadeElements(Doc);
        // Compare in the short form of the rows.
        std::string shortForm;
        std::istringstream in(made);
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string tag;
            words >> tag;
            shortForm += tag;
            // Stops at the end of the line or at the first word that isn't a number. A " ?" from
            // an unresolved node therefore leaves the row short and the comparison fails.
            for (double v; words >> v;) {
                char s[32];
                // Six significant digits turn the long form back into what the rows are written
                // in.
                std::snprintf(s, sizeof s, " %g", v);
                shortForm += s;
            }
            shortForm += "\n";
        }
        EXPECT_EQ(shortForm, c.expected);
    }
}

TEST_F(DxfCommands, DamagedInputIsRefusedNamingTheLineAndChangesNothing)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 1, 0, 0);
    b.Beam(1, 1, 2);
    Settle();
    // A sound LINE that the cases cut short or put behind damage, so that each file has one thing
    // wrong with it.
    const std::string good = "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n5\n21\n0\n31\n0\n";
    const std::string full = Body(good);
    const std::vector<std::tuple<const char*, std::string, std::string>> cases = {
        {"a coordinate that is not a number", Body("0\nLINE\n10\n0\n20\nabc\n30\n0\n11\n5\n21\n0\n31\n0\n"),
         "line 10: the coordinate \"abc\""},
        {"a truncated file", full.substr(0, full.find("31\n0") + 5), "EOF marker"},
        {"a file cut inside a pair", full.substr(0, full.find("21\n") + 3),
         "line 15: the file ends after a group code"},
        {"a line over 25,499 characters", Body("0\nTEXT\n1\n" + std::string(25500, 'x') + "\n" + good),
         "line 8: the line is longer than 25,499 characters"},
        {"a binary file", std::string("AutoCAD Binary DXF\r\n\x1a") + std::string(1, '\0') + "binary",
         "line 1: this is a binary DXF file"},
        {"a group code that is not a number", Body("0\nLINE\nten\n0\n"), "line 7: the group code \"ten\""},
    };
    for (const auto& [name, text, expected] : cases) {
        SCOPED_TRACE(name);
        // Starts the records afresh, so that the count of one message below belongs to this case.
        Host.ClearRecords();
        Import(Write("bad.dxf", text));
        Host.ClearScript();  // refused before the unit is asked
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find(expected), std::string::npos) << Messages()[0];
        ExpectNoEdit();
    }
}

// A point that overflows the model's units (a file in feet, or an offset) would leave a model
// no save can write: refused naming the entity's line, and nothing changes.
TEST_F(DxfCommands, PointsOutOfRangeInTheModelsUnitsAreRefused)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 1, 0, 0);
    b.Beam(1, 1, 2);
    Settle();
    constexpr int UnitFt = 1;
    // 1e308 is still a finite double, so the file reads without complaint. Twelve times that, or
    // 1e308 added to it, is past the largest double of about 1.8e308.
    const std::string far = Body("0\nLINE\n10\n0\n20\n0\n30\n0\n11\n1e308\n21\n0\n31\n0\n");
    struct Case {
        const char* name;
        std::string text;
        int unit;
        double dx;
    } cases[] = {{"feet into inches", far, UnitFt, 0}, {"an offset", far, UnitIn, 1e308}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host.ClearRecords();
        // The unit and the offset decide whether the point fits, so this refusal comes after the
        // import dialog and both queued answers are used, unlike with damaged files.
        Import(Write("far.dxf", c.text), c.unit, c.dx);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find("line 6: the LINE there lies out of the model's range"), std::string::npos)
            << Messages()[0];
        ExpectNoEdit();
    }
}

TEST_F(DxfCommands, NothingToImportIsSaidAndChangesNothing)
{
    Settle();
    // In the first text the EOF marker stands before the section, so the LINE after it doesn't
    // count. The second holds nothing but a type the import passes over.
    for (const std::string& text : {std::string("0\nEOF\n0\nSECTION\n2\nENTITIES\n") + "0\nLINE\n10\n1\n0\nENDSEC\n",
                                    Body("0\nCIRCLE\n10\n1\n20\n1\n40\n2\n")}) {
        Host.ClearRecords();
        Import(Write("empty.dxf", text));
        Host.ClearScript();  // nothing to ask the unit of
        EXPECT_EQ(Messages(), (std::vector<std::string> {"The dxf contains nothing that can be imported."}));
        ExpectNoEdit();
    }
    Host.ClearRecords();
    Import(PathOf("missing.dxf"));
    // The two records are the file chooser and the error message.
    EXPECT_EQ(Host.Records().size(), 2u) << "no import dialog after a file that cannot be opened";
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Error opening file " + PathOf("missing.dxf").string() + ".");
    Host.ClearScript();
}

TEST_F(DxfCommands, ADrawingOfAnotherToolBringsItsLinesAndFacesOnly)
{
    Settle();
    // The drawing is read in the model's unit and moved by 20 along x, so the expected points are
    // the drawing's own with 20 added: 18.5 comes from -1.5.
    Import(fs::path(TRELVO_SOURCE_DIR) / "tests/exchange/data/ezdxf_r2010.dxf", UnitIn, 20, 0, 0);
    EXPECT_TRUE(Messages().empty());
    ExpectOneEdit(-1);
    // After the merge the shared corners are one node each.
    EXPECT_EQ(Doc.Beams.size(), 3u);
    EXPECT_EQ(Doc.Shell4s.size(), 1u);
    EXPECT_EQ(Doc.Shell3s.size(), 1u);
    std::set<std::tuple<double, double, double>> points;
    for (const pqNd& n : Doc.Nodes)
        points.insert({n.x, n.y, n.z});
    // These coordinates are all exact in binary, so the sets can be compared without a tolerance.
    const std::set<std::tuple<double, double, double>> expected = {{20, 0, 0},   {24, 0, 0},    {24, 0, 3.5},
                                                                   {20, 0, 3.5}, {24, 2, 3.5},  {20, 2, 3.5},
                                                                   {22, 4, 3.5}, {20, 0.25, 0}, {18.5, 0.25, 2.125}};
    EXPECT_EQ(points, expected);
    const std::string history = LastHistory();
    EXPECT_NE(history.find("3 LINEs and 2 3DFACEs"), std::string::npos) << history;
    // Each passed-over type is named with its count, and each pair is searched separately so their
    // order in the text doesn't matter.
    for (const char* type : {"CIRCLE 1", "INSERT 1", "LWPOLYLINE 1", "TEXT 1"})
        EXPECT_NE(history.find(type), std::string::npos) << type << " in " << history;
}

TEST_F(DxfCommands, RoundTripGivesTheSameElementsWithExactCoordinates)
{
    BuildSmallModel();
    // Unfreezes member 3 and, on the next line, drops the Shell3. The export would leave both out,
    // and the model could not come back whole.
    Doc.Beams[2].Flags = 0;
    Doc.Shell3s.clear();
    Settle();
    const std::string before = MadeElements(Doc);
    Export(PathOf("round.dxf"));
    Doc.DeleteContents();
    Settle();
    Import(PathOf("round.dxf"));
    // MadeElements writes 17 digits, so this asks for the same doubles and also for the same order
    // of elements.
    EXPECT_EQ(MadeElements(Doc), before);
    // Three LINEs and one 3DFACE bring 10 points, which the merge joins into the 4 nodes of the
    // original.
    EXPECT_EQ(Doc.Nodes.size(), 4u);
}

TEST_F(DxfCommands, ImportIsOneUndoStep)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 5, 0, 0);
    b.Beam(1, 1, 2);
    Settle();
    // The LINE starts at node 2, (5, 0, 0), and ends at a new point. Two nodes plus two points
    // less the shared one makes 3.
    Import(Write("one.dxf", Body("0\nLINE\n10\n5\n20\n0\n30\n0\n11\n5\n21\n5\n31\n0\n")));
    ExpectOneEdit(-1);
    EXPECT_EQ(Doc.Nodes.size(), 3u) << "the shared corner merged";
    // A single Undo has to take back both the added elements and the merge that followed them.
    Doc.Undo();
    EXPECT_EQ(ModelText(), Before);
}

TEST_F(DxfCommands, TypedKeywordsAndTheLock)
{
    const std::vector<std::tuple<const char*, const char*, UINT, bool>> rows = {
        {"exportdxf", "edxf", 33080, true}, {"importdxf", "idxf", 33081, false}, {"append", "append", 33301, false}};
    // The lock is on while the names are looked up: a typed name still gives its command id, and
    // the lock shows in Enabled alone. The export remains available because it doesn't edit the
    // model.
    Doc.ModelLocked = 1;
    for (const auto& [keyword, alias, id, enabledWhenLocked] : rows) {
        SCOPED_TRACE(keyword);
        EXPECT_EQ(Typed(keyword), id);
        EXPECT_EQ(Typed(alias), id);
        EXPECT_EQ(Enabled(id), enabledWhenLocked);
    }
    Doc.ModelLocked = 0;
    for (const auto& row : rows)
        EXPECT_TRUE(Enabled(std::get<2>(row)));
    // The export asks where to save, the import what to open.
    Host.ExpectCancel("CFileDialog");
    Run(Typed("exportdxf"));
    Host.ExpectCancel("CFileDialog");
    Run(Typed("importdxf"));
    // Two records for two cancelled commands mean that neither went on to another dialog or a
    // message.
    ASSERT_EQ(Host.Records().size(), 2u);
    EXPECT_EQ(Host.Records()[0].caption, "Export to DXF");
    EXPECT_EQ(Host.Records()[1].caption, "Import from DXF");
}

}  // namespace

// A metre model exported and imported into an inch model comes back at its size: the file names
// its unit ($INSUNITS) and the import's unit choice starts there; a file that names none starts
// at the model's own unit as before.
TEST_F(DxfCommands, TheDrawingsUnitTravelsWithIt)
{
    EXPECT_EQ(DxfUnitCodeOf(0), 1);  // in
    EXPECT_EQ(DxfUnitCodeOf(1), 2);  // ft
    EXPECT_EQ(DxfUnitCodeOf(2), 4);  // mm
    EXPECT_EQ(DxfUnitCodeOf(3), 5);  // cm
    EXPECT_EQ(DxfUnitCodeOf(4), 6);  // m
    // The two conversions must undo each other for all five units. Codes outside them give -1.
    for (int unit = 0; unit < 5; ++unit)
        EXPECT_EQ(LengthUnitOfDxfCode(DxfUnitCodeOf(unit)), unit);
    EXPECT_EQ(LengthUnitOfDxfCode(0), -1);  // unitless
    EXPECT_EQ(LengthUnitOfDxfCode(3), -1);  // miles

    // The first entry of UnitIds is the length unit.
    Doc.Units.UnitIds[0] = 4;  // m
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 3, 0, 0);
    b.Beam(1, 1, 2);
    Settle();
    Export(PathOf("metre.dxf"));
    Doc.DeleteContents();
    // The receiving model is in inches, so the 3 m member has to come in as 3 / 0.0254, about
    // 118.11, while the file without a unit keeps its plain 3.
    Doc.Units.UnitIds[0] = UnitIn;
    Settle();
    struct Case {
        const char* name;
        fs::path file;
        double length;
    } cases[] = {
        {"a file naming metres", PathOf("metre.dxf"), 3 / 0.0254},
        {"a file naming no unit", Write("plain.dxf", Body("0\nLINE\n10\n0\n20\n0\n30\n0\n11\n3\n21\n0\n31\n0\n")), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc.DeleteContents();
        Settle();
        Host.ClearRecords();
        Host.ExpectOk("CFileDialog", {{"Paths", c.file.string()}});
        // No field is set here, unlike in Import, because the unit the dialog starts with is what
        // is being tested.
        Host.ExpectOk("CImportDXFDlg");  // the unit as offered
        Run(ID_IMPORTDXF);
        EXPECT_TRUE(Host.ScriptDone());
        EXPECT_TRUE(Messages().empty());
        ASSERT_EQ(Doc.Nodes.size(), 2u);
        EXPECT_NEAR(Doc.Nodes[1].x - Doc.Nodes[0].x, c.length, 1e-9 * c.length);
    }
}

// Drawings as a CAD program keeps them (tests/exchange/data/make_paper_space_fixtures.py): the
// sheet of the layout (a 420 x 297 border, a title block, a viewport) stays out, and so does a
// byte-order mark before padded group codes; the merge's removal of the LINE of no length is
// counted where the LINEs read are.
TEST_F(DxfCommands, OnlyTheModelSpaceOfACadDrawingComesIn)
{
    const fs::path data = fs::path(TRELVO_SOURCE_DIR) / "tests/exchange/data";
    const std::string r2018 = ReadFile(data / "paper_space_r2018.dxf");
    std::string marked = "\xEF\xBB\xBF";
    // Turns each LF into CR LF and copies other characters as they are, which relies on the data
    // file having bare LFs.
    for (char c : r2018)
        marked += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Skips the three bytes of the mark and compares the first code line. If the data file can't
    // be read its text is empty, and the test stops here.
    ASSERT_EQ(marked.compare(3, 5, "  0\r\n"), 0) << "the codes are padded as CAD programs pad them";
    struct Case {
        const char* name;
        fs::path file;
        int paperSpace;
    } cases[] = {
        {"R12", data / "paper_space_r12.dxf", 7},
        {"R2018", data / "paper_space_r2018.dxf", 8},
        {"R2018 with a byte-order mark and CR LF", Write("marked.dxf", marked), 8},
    };
    constexpr int UnitM = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc.DeleteContents();
        // Model and file are both in metres, so lengths come in unscaled and the multiset below
        // can be compared exactly.
        Doc.Units.UnitIds[0] = UnitM;
        Doc.DataOptions.ModelTolerance = 0.001;
        Settle();
        Import(c.file, UnitM);
        EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
        ExpectOneEdit(-1);
        std::multiset<double> lengths;
        for (const pqBm& b : Doc.Beams) {
            // Both ends are searched by id in one pass; a node that doesn't match leaves the
            // earlier find in place.
            const pqNd *a = nullptr, *e = nullptr;
            for (const pqNd& n : Doc.Nodes) {
                a = n.Id == b.Nodes[0] ? &n : a;
                e = n.Id == b.Nodes[1] ? &n : e;
            }
            ASSERT_TRUE(a && e);
            // Length doesn't depend on which end comes first, and the multiset keeps the two equal
            // lengths of 4 without fixing the order of members.
            lengths.insert(std::hypot(e->x - a->x, e->y - a->y, e->z - a->z));
        }
        EXPECT_EQ(lengths, (std::multiset<double> {4, 4, 6})) << "the portal frame, no sheet border";
        const std::string history = LastHistory();
        // Four LINEs are read but three members are added; the difference is the one without
        // length that the merge takes out. The parts are searched one by one, so text between them
        // is free to change.
        for (const std::string& part :
             {std::string("DXF import: 4 LINEs and 0 3DFACEs read"),
              std::to_string(c.paperSpace) + " paper-space entities left out", std::string("passed over: CIRCLE 1;"),
              std::string("the merge removed 1 member no longer than the model tolerance;"),
              std::string("3 members, 0 Shell4s and 0 Shell3s added.")})
            EXPECT_NE(history.find(part), std::string::npos) << part << "\nin " << history;
        EXPECT_EQ(history.find("TEXT"), std::string::npos) << "the title block's text is paper space";
    }
}

// A drawing whose header names a unit the five choices lack is read in that unit, offered as a
// sixth choice where the choice starts; the history names the drawing's unit and the one used.
TEST_F(DxfCommands, ADrawingInAUnitTheChoicesLackIsReadInIt)
{
    constexpr int UnitM = 4;
    // Writes a drawing with one LINE along x and a header naming the given code. Each call
    // replaces the same file, so the path must be used before the next call.
    auto drawing = [&](int insUnits, double length) {
        const std::string header = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n" + std::to_string(insUnits) + "\n0\nENDSEC\n";
        return Write("units.dxf", header + Body("0\nLINE\n10\n0\n20\n0\n30\n0\n11\n" + FormatDxfNumber(length)
                                                + "\n21\n0\n31\n0\n"));
    };
    struct Case {
        const char* name;
        int insUnits;
        const char* chosen;  // the dialog's unit as the user leaves or sets it
        // The expected length for 30 drawing units in a metre model: 30 dm is 3, 30 yd is 27.432
        // and 30 mm is 0.03. Unknown and unitless codes fall back to the model's metres, so 30
        // stays 30.
        double metres;
        const char* said;
    } cases[] = {
        {"decimetres", 14, nullptr, 3.0, "drawing unit dm ($INSUNITS 14), read as dm;"},
        {"yards", 10, nullptr, 0.9144 * 30, "drawing unit yd ($INSUNITS 10), read as yd;"},
        {"decimetres read as metres by choice", 14, "4", 30.0, "drawing unit dm ($INSUNITS 14), read as m;"},
        {"millimetres, one of the five", 4, nullptr, 0.03, "drawing unit mm ($INSUNITS 4), read as mm;"},
        {"a code DXF does not define", 99, nullptr, 30.0, "drawing unit code 99 ($INSUNITS) unknown, read as m;"},
        {"unitless", 0, nullptr, 30.0, "no drawing unit named, read as m;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc.DeleteContents();
        Doc.Units.UnitIds[0] = UnitM;
        Settle();
        Host.ExpectOk("CFileDialog", {{"Paths", drawing(c.insUnits, 30).string()}});
        // A null choice leaves the offered unit alone. "4" picks metres over the header's
        // decimetres, and the length becomes 30 instead of 3.
        if (c.chosen)
            Host.ExpectOk("CImportDXFDlg", {{"FileUnit", c.chosen}});
        else
            Host.ExpectOk("CImportDXFDlg");
        Run(ID_IMPORTDXF);
        EXPECT_TRUE(Host.ScriptDone());
        EXPECT_TRUE(Messages().empty()) << (Messages().empty() ? "" : Messages()[0]);
        ASSERT_EQ(Doc.Nodes.size(), 2u);
        EXPECT_NEAR(Doc.Nodes[1].x - Doc.Nodes[0].x, c.metres, 1e-12 * c.metres);
        EXPECT_NE(LastHistory().find(c.said), std::string::npos) << LastHistory();
    }

    // What the dialog shows for a drawing in decimetres.
    CImportDXFDlg dialog;
    // The length slot is set to metres; the braces leave the remaining slots at 0.
    const int32_t metres[UnitSlotCount] = {UnitM};
    dialog.UnitIds = metres;
    // The five fixed choices have the indices 0 to 4, so 5 is the extra one, and OtherUnitName
    // supplies its text. Both are set before OnInitDialog and DescribeFields read the dialog's
    // state.
    dialog.DrawingUnit = 5;
    dialog.OtherUnitName = "dm";
    dialog.OnInitDialog();
    DialogForm form;
    dialog.DescribeFields(form);
    const DialogField* unit = form.Find("FileUnit");
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->label, "Length unit of the DXF file (its header names dm)");
    EXPECT_EQ(unit->choices, (std::vector<CString> {"in", "ft", "mm", "cm", "m", "dm"}));
    EXPECT_EQ(unit->GetText(), "5");
}

// The merge after the import joins the corners; what it removes is said, by why.
TEST_F(DxfCommands, TheMergesRemovalsAreCounted)
{
    StructBuilder b(Doc);
    b.Node(1, 0, 0, 0);
    b.Node(2, 5, 0, 0);
    b.Beam(1, 1, 2);
    Doc.DataOptions.ModelTolerance = 0.001;
    Settle();
    // The first LINE repeats member 1 in the opposite direction, the second has no length, and the
    // third is 0.0005 long, half the tolerance. The fourth is the one that stays.
    Import(Write("merge.dxf", Body("0\nLINE\n10\n5\n20\n0\n30\n0\n11\n0\n21\n0\n31\n0\n"          // lies on member 1
                                   "0\nLINE\n10\n1\n20\n1\n30\n0\n11\n1\n21\n1\n31\n0\n"          // no length
                                   "0\nLINE\n10\n2\n20\n2\n30\n0\n11\n2.0005\n21\n2\n31\n0\n"     // under the tolerance
                                   "0\nLINE\n10\n5\n20\n0\n30\n0\n11\n5\n21\n5\n31\n0\n")));
    ExpectOneEdit(-1);
    // One member before, four LINEs read and three removed leave 2. The history counts the net
    // gain, so it says 1 added.
    EXPECT_EQ(Doc.Beams.size(), 2u);
    const std::string history = LastHistory();
    EXPECT_NE(history.find("4 LINEs and 0 3DFACEs read"), std::string::npos) << history;
    EXPECT_NE(history.find("; the merge removed 2 members no longer than the model tolerance and 1 member lying on "
                           "another; 1 members, 0 Shell4s and 0 Shell3s added."),
              std::string::npos)
        << history;
}

// The model's own file is refused with the system's reason, and stays as it was.
TEST_F(DxfCommands, AnExportOverTheModelsOwnFileSaysWhy)
{
    BuildSmallModel();
    const fs::path model = Write("frame.trv", "the model\n");
    // The base path and the path name both point at frame.trv, making the export's target the
    // document's own file.
    Doc.ModelBasePath = (Box.Root() / "frame").string();
    Doc.SetPathName(model.string().c_str(), FALSE);
    Export(model);
    ASSERT_EQ(Messages().size(), 1u);
    const std::string opening = "Error opening file " + model.string() + ".\n";
    // With start position 0, rfind can match nowhere but at the beginning, so this tests for a
    // prefix.
    EXPECT_EQ(Messages()[0].rfind(opening, 0), 0u) << Messages()[0];
    // The wording of the reason comes from the system and may vary, so the test asks just that
    // some text follows the opening.
    EXPECT_GT(Messages()[0].size(), opening.size()) << "the reason follows";
    EXPECT_EQ(ReadFile(model), "the model\n");
}
