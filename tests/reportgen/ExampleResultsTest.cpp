// Reports of the examples after their static analysis, read back from the written .docx: the
// result tables hold every record, their numbers read back to the results, the extremes are
// red, the span ratios follow the node coordinates and brick principal stresses match an
// independent eigen solve.
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqNumerics.h"
#include "reportgen/ReportGenerator.h"
#include "tests/docx_reader/DocxReader.h"
#include "tests/support/PortalWithDiaphragm.h"

#include <Eigen/Eigenvalues>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Analyses example models, writes their reports and compares the .docx tables with the results in
// memory. An Example loads a model, flags its combinations and load cases and runs the static
// analysis; after that, Report writes the sections a test asks for, while RunTool has the command
// line program do the whole job from a model file. ReadBody turns the document XML into paragraphs
// and tables in order, and FindTable picks the rows under a pair of headings. EXPECT_SHOWS then
// compares a cell with its value to within the digits printed.
struct Cell {
    std::string text;
    // Set when red appears as a text colour anywhere in the cell's markup.
    bool red = false;
};
using Rows = std::vector<std::vector<Cell>>;

// The body as a sequence of blocks: paragraphs (style and text) and tables (rows of cells).
struct Block {
    // Used by paragraphs, while rows is used by tables; the table flag tells which of the two a
    // block is.
    std::string style, text;
    bool table = false;
    Rows rows;
};

std::string Texts(const std::string& xml)
{
    // After the tag name comes either the closing bracket or a space with attributes, which keeps
    // longer names such as w:tbl from matching. Entities such as &amp; stay as they are written.
    static const std::regex t("<w:t(?: [^>]*)?>([^<]*)</w:t>");
    std::string out;
    for (std::sregex_iterator it(xml.begin(), xml.end(), t), end; it != end; ++it) out += (*it)[1].str();
    return out;
}

std::vector<Block> ReadBody(const std::string& path)
{
    // The XML is scanned as plain text. Tables, rows and cells are found by their bare start tags,
    // so the scan relies on tags without attributes and on tables that are not nested.
    const std::string xml = docx_test::DocxReader(path).Raw("word/document.xml");
    std::vector<Block> blocks;
    std::size_t pos = xml.find("<w:body>");
    while (pos != std::string::npos) {
        // The nearer of the two decides what the next block is. A missing tag gives npos, the
        // largest value, so it loses the comparison with one that was found.
        std::size_t p = xml.find("<w:p", pos), t = xml.find("<w:tbl>", pos);
        if (p == std::string::npos && t == std::string::npos) break;
        Block b;
        if (t != std::string::npos && t < p) {
            std::size_t end = xml.find("</w:tbl>", t);
            b.table = true;
            for (std::size_t r = xml.find("<w:tr>", t); r != std::string::npos && r < end; r = xml.find("<w:tr>", r + 1)) {
                std::size_t rend = xml.find("</w:tr>", r);
                std::vector<Cell> row;
                for (std::size_t c = xml.find("<w:tc>", r); c != std::string::npos && c < rend; c = xml.find("<w:tc>", c + 1)) {
                    std::string cell = xml.substr(c, xml.find("</w:tc>", c) - c);
                    row.push_back({Texts(cell), cell.find("<w:color w:val=\"FF0000\"/>") != std::string::npos});
                }
                b.rows.push_back(std::move(row));
            }
            // Moving past the whole table keeps the paragraphs in its cells from being read again
            // as body paragraphs.
            pos = end + 1;
        } else {
            // The search text also begins tags such as w:pPr and w:pStyle. The fifth character, a
            // bracket or a space, tells a real paragraph from those.
            if (xml.compare(p, 5, "<w:p>") != 0 && xml.compare(p, 5, "<w:p ") != 0) {
                pos = p + 1;
                continue;
            }
            std::size_t end = xml.find("</w:p>", p);
            std::string para = xml.substr(p, end - p);
            std::smatch m;
            // A paragraph without a style entry keeps an empty style and so cannot be taken for a
            // heading.
            if (std::regex_search(para, m, std::regex("<w:pStyle w:val=\"([^\"]*)\"/>"))) b.style = m[1];
            b.text = Texts(para);
            pos = end + 1;
        }
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// The data rows (header row dropped) of the table under heading 2 `h2` in the section `h1`.
const Rows* FindTable(const std::vector<Block>& body, const std::string& h1, const std::string& h2, Rows& out)
{
    bool inSection = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        // A new heading 1 opens or closes the section. This is needed because the same load
        // combination headings occur under many sections.
        if (body[i].style == "Heading1") inSection = body[i].text == h1;
        if (inSection && body[i].style == "Heading2" && body[i].text == h2)
            for (std::size_t j = i + 1; j < body.size(); ++j)
                if (body[j].table) {
                    // Takes the first table after the heading and replaces what out held. The
                    // table needs at least its header row, which is skipped.
                    out.assign(body[j].rows.begin() + 1, body[j].rows.end());
                    return &out;
                }
    }
    // Nothing matched, and out is left as it was, so callers must check for null before reading
    // the rows.
    return nullptr;
}

// Gives half a unit of the last printed digit. "12.346" has three decimals and gives 0.0005;
// "5.0e-01" has one decimal and exponent -1 and gives 0.005. The factor at the end leaves room for
// binary rounding at an exact half.
double HalfLastDigit(const std::string& text)
{
    std::size_t e = text.find_first_of("eE");
    std::string mantissa = text.substr(0, e);
    std::size_t dot = mantissa.find('.');
    int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    int exponent = e == std::string::npos ? 0 : std::stoi(text.substr(e + 1));
    return 0.5 * std::pow(10.0, exponent - decimals) * (1 + 1e-9);
}

// A macro, so that a failure names the line of the test. It evaluates text three times, so the
// argument must have no side effects.
#define EXPECT_SHOWS(text, value) EXPECT_NEAR(std::stod(text), (value), HalfLastDigit(text)) << (text)

struct Example {
    CpqStruct m;
    pqModelFileExtras extras;
    HeadlessDialogHost host;
    // Declared after host, so it is built from a finished host and ends before the host is
    // destroyed.
    ScopedDialogHost scope{host};
    fs::path dir = fs::temp_directory_path() / ("scrivane-results-" + std::to_string(getpid()));

    explicit Example(const std::string& name)
    {
        std::ifstream in(std::string(EXAMPLES_DIR) + "/" + name + ".trv");
        pqModelFileHooks hooks;
        ReadModelFile(in, m, extras, hooks);
        // The load combination tables are written for flagged combinations, so all of them are
        // flagged to get complete reports.
        for (pqLoadComb& c : m.LoadCombinations) c.Option = 1;
        for (pqLoadCase& c : m.LoadCases) c.Flag = 1;
        // Fills the combination results, so it has to run before a report is written or compared.
        m.ExecuteStatic();
        fs::create_directories(dir);
    }
    ~Example() { fs::remove_all(dir); }

    std::vector<Block> Report(const std::string& file, std::initializer_list<int> words)
    {
        ReportSettings s;
        s.outputPath = (dir / file).string();
        // Clears all the options first, so the report has just the sections whose word indices are
        // passed in.
        s.options.Words.fill(0);
        for (int w : words) s.options.Words[w] = 1;
        // The report gets the address of the live model, so a test can change its output options
        // between two reports without a new analysis.
        s.model = &m;
        auto g = IReportGenerator::CreateReportGenerator();
        g->SetReportData(s);
        // A failure is recorded here, but reading goes on with whatever file is there.
        EXPECT_TRUE(g->Generate());
        return ReadBody(s.outputPath.GetString());
    }
    std::string Heading(std::size_t c) const
    {
        // Headings count combinations from one, while c is the zero-based index.
        return "Load Combination " + std::to_string(c + 1) + ": " + m.LoadCombinations[c].Label;
    }
};

int RunTool(const std::string& model, const fs::path& out)
{
    // The quotes keep paths with spaces in one argument, and the tool's own output is dropped.
    std::string cmd = std::string(SCRIVANE_REPORT) + " '" + model + "' '" + out.string() + "' >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // The exit code counts only if the process ended normally; being stopped by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void ExpectRoundedRecords(const Rows& rows, const std::vector<pqResult6Val>& records, double rounding)
{
    // Guards the indexing below. It leaves this helper only, so the calling test continues with
    // its next table.
    ASSERT_EQ(rows.size(), records.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i][0].text, std::to_string(records[i].Id));
        // The report rounds its values before printing, so the expected value takes the same step.
        // Column 0 is the id, which shifts the six components by one.
        for (int k = 0; k < 6; ++k) EXPECT_SHOWS(rows[i][k + 1].text, round_off(records[i].Values[k], rounding));
    }
}

}  // namespace

TEST(ExampleResults, ToolRunsTheStaticAnalysisFirstInBothFormats)
{
    for (const char* name : {"frame3d", "slab", "block"}) {
        SCOPED_TRACE(name);
        // This in-process analysis supplies the expected values; the tool reads the same model
        // file and runs its own.
        Example ex(name);
        const std::string model = std::string(EXAMPLES_DIR) + "/" + name + ".trv";
        ASSERT_EQ(RunTool(model, ex.dir / "tool.docx"), 0);
        ASSERT_EQ(RunTool(model, ex.dir / "tool.pdf"), 0);
        std::ifstream pdf(ex.dir / "tool.pdf");
        std::string magic(4, '\0');
        // The PDF is checked just for its signature, while the numbers are compared in the .docx.
        pdf.read(magic.data(), 4);
        EXPECT_EQ(magic, "%PDF");
        std::vector<Block> body = ReadBody((ex.dir / "tool.docx").string());
        Rows rows;
        for (std::size_t c = 0; c < ex.m.LoadCombinations.size(); ++c) {
            ASSERT_NE(FindTable(body, "Nodal Displacements", ex.Heading(c), rows), nullptr) << c;
            ExpectRoundedRecords(rows, ex.m.CombinationResults[c].NodalDisplacements, ex.m.DataOptions.RoundOffValue);
            ASSERT_NE(FindTable(body, "Support Reactions", ex.Heading(c), rows), nullptr) << c;
            ExpectRoundedRecords(rows, ex.m.CombinationResults[c].SupportReactions, ex.m.DataOptions.RoundOffValue);
        }
    }
}

TEST(ExampleResults, MemberTablesOfTheFrame)
{
    Example ex("frame3d");
    const CpqStruct& m = ex.m;
    std::vector<Block> body = ex.Report("frame.docx", {30, 31, 33});
    ASSERT_FALSE(m.CombinationResults.empty());
    int redCells = 0;
    for (std::size_t c = 0; c < m.LoadCombinations.size(); ++c) {
        const std::vector<pqBmVMD>& members = m.CombinationResults[c].MemberForces;
        Rows ends, segments, deflections;
        ASSERT_NE(FindTable(body, "Member End Forces and Moments", ex.Heading(c), ends), nullptr);
        ASSERT_NE(FindTable(body, "Member Segmental Forces and Moments", ex.Heading(c), segments), nullptr);
        ASSERT_NE(FindTable(body, "Member Segmental Deflections", ex.Heading(c), deflections), nullptr);
        // Both counters run on across the members, because one table holds all the members of a
        // combination.
        std::size_t endRow = 0, row = 0;
        for (const pqBmVMD& r : members) {
            const std::vector<pqVMD>& s = r.Stations;
            // With two stations or more, the first and the last are different records.
            ASSERT_GE(s.size(), 2u);
            // End rows: the first and the last station.
            for (int end = 0; end < 2; ++end) {
                const pqVMD& st = end == 0 ? s.front() : s.back();
                EXPECT_EQ(ends.at(endRow)[0].text, end == 0 ? std::to_string(r.Id) : "");
                // Values[0] is the position along the member, so the six forces begin at index 1.
                // In the table they begin at column 2, after the id and the location.
                for (int k = 0; k < 6; ++k) EXPECT_SHOWS(ends[endRow][k + 2].text, round_off(st.Values[k + 1], m.DataOptions.RoundOffValue));
                ++endRow;
            }
            // Span: the node distance in the deflection unit.
            const pqBm& beam = *std::find_if(m.Beams.begin(), m.Beams.end(), [&](const pqBm& b) { return b.Id == r.Id; });
            auto node = [&](int id) { return *std::find_if(m.Nodes.begin(), m.Nodes.end(), [&](const pqNd& n) { return n.Id == id; }); };
            const pqNd n1 = node(beam.Nodes[0]), n2 = node(beam.Nodes[1]);
            const double length = std::sqrt((n2.x - n1.x) * (n2.x - n1.x) + (n2.y - n1.y) * (n2.y - n1.y) + (n2.z - n1.z) * (n2.z - n1.z));
            // Brings the span into the unit of the deflections, so that their ratio has no unit.
            // With factors 12 and 1, a length of 10 becomes 120.
            const double lc = length * UnitConversionFactors[m.Units.UnitIds[UNIT_LENGTH]] /
                              UnitConversionFactors[m.Units.UnitIds[UNIT_TRANSLATION]];
            // One segmental row per station; red exactly at each component's first maximum
            // and first minimum, and at the largest deflections.
            int maxAt[8], minAt[8];
            for (int k = 0; k < 8; ++k) {
                // Both start at station 0, so a component that is constant along the member has
                // its first cell as maximum and minimum at once.
                maxAt[k] = minAt[k] = 0;
                for (std::size_t j = 0; j < s.size(); ++j) {
                    // Indices 6 and 7 are the two deflections, which are ranked by size whatever
                    // their sign and have no minimum.
                    const double v = k < 6 ? s[j].Values[k + 1] : std::fabs(s[j].Values[k + 1]);
                    const double vmax = k < 6 ? s[maxAt[k]].Values[k + 1] : std::fabs(s[maxAt[k]].Values[k + 1]);
                    // The strict comparison keeps the first station when several share the extreme
                    // value.
                    if (v > vmax) maxAt[k] = static_cast<int>(j);
                    if (k < 6 && v < s[minAt[k]].Values[k + 1]) minAt[k] = static_cast<int>(j);
                }
            }
            for (std::size_t j = 0; j < s.size(); ++j, ++row) {
                const std::vector<Cell>& f = segments.at(row);
                const std::vector<Cell>& d = deflections.at(row);
                EXPECT_EQ(f[0].text, j == 0 ? std::to_string(r.Id) : "");
                EXPECT_SHOWS(f[1].text, 100 * s[j].Values[0]);  // percent of the length
                EXPECT_EQ(d[1].text, f[1].text);
                for (int k = 0; k < 6; ++k) {
                    EXPECT_SHOWS(f[k + 2].text, round_off(s[j].Values[k + 1], m.DataOptions.RoundOffValue));
                    // The extremes are taken per member and component, from the values before
                    // rounding, so stations that print alike can still differ in colour.
                    const bool red = static_cast<int>(j) == maxAt[k] || static_cast<int>(j) == minAt[k];
                    EXPECT_EQ(f[k + 2].red, red) << "member " << r.Id << " station " << j << " component " << k;
                    redCells += f[k + 2].red;
                }
                for (int k = 0; k < 2; ++k) {
                    const double dv = s[j].Values[7 + k];
                    EXPECT_SHOWS(d[2 + k].text, dv);
                    EXPECT_EQ(d[2 + k].red, static_cast<int>(j) == maxAt[6 + k]);
                    const double ratio = lc / std::fabs(dv);
                    // A zero deflection or a ratio of a million or more prints as a dash, and the
                    // negated test also catches a ratio that is not a number. A span of 120 with a
                    // deflection of 0.25 gives 480, compared to within 0.05 + 0.24 = 0.29.
                    if (dv == 0 || !(ratio < 1e6)) EXPECT_EQ(d[5 + k].text, "-");
                    else
                        EXPECT_NEAR(std::stod(d[5 + k].text), ratio, 0.05 + 5e-4 * ratio) << d[5 + k].text;
                }
                // This column shows the span in the length unit, not the converted one used for
                // the ratio.
                EXPECT_SHOWS(d[4].text, length);
            }
        }
        // The counters must end at the table sizes, which shows that no rows are left over after
        // the last member.
        EXPECT_EQ(endRow, ends.size());
        EXPECT_EQ(row, segments.size());
        EXPECT_EQ(row, deflections.size());
    }
    EXPECT_GT(redCells, 0);
}

TEST(ExampleResults, ShellRowsFollowTheOutputLocation)
{
    Example ex("slab");
    // Without shell results the row counts below would be compared with zero.
    ASSERT_FALSE(ex.m.CombinationResults[0].Shell4Stresses.empty());
    const std::size_t shells = ex.m.CombinationResults[0].Shell4Stresses.size();
    for (int location : {0, 1, 2}) {
        // Changes what is printed, not what was computed, so one analysis serves all three
        // reports.
        ex.m.AnalysisOptions.ElementOutputLocation = location;
        std::vector<Block> body = ex.Report("slab.docx", {35, 36, 37, 38, 39, 48});
        // One centre row, four node rows, or both together.
        const std::size_t perShell[3] = {1, 4, 5};
        Rows rows;
        for (const char* h1 : {"Shell Bending Forces and Moments", "Shell Bending Principal Forces and Moments",
                               "Shell Membrane Forces", "Shell Stresses - Top", "Shell Stresses - Bottom",
                               "Shell Principal Stresses"}) {
            ASSERT_NE(FindTable(body, h1, ex.Heading(0), rows), nullptr) << h1;
            EXPECT_EQ(rows.size(), shells * perShell[location]) << h1 << " location " << location;
        }
        ASSERT_NE(FindTable(body, "Shell Nodal Resultants", ex.Heading(0), rows), nullptr);
        EXPECT_EQ(rows.size(), shells * 4);
    }
}

TEST(ExampleResults, BrickPrincipalStressesMatchAnIndependentSolve)
{
    Example ex("block");
    // The comparisons below go down to 1e-9, which the usual few decimals could not meet.
    ex.m.Units.UnitPrecisions[UNIT_STRESS] = 12;  // 15 digits
    ex.m.AnalysisOptions.ElementOutputLocation = OUTPUT_CENTER_AND_NODES;
    std::vector<Block> body = ex.Report("block.docx", {42});
    for (std::size_t c = 0; c < ex.m.LoadCombinations.size(); ++c) {
        Rows rows;
        ASSERT_NE(FindTable(body, "Brick Principal Stresses", ex.Heading(c), rows), nullptr);
        const auto& bricks = ex.m.CombinationResults[c].BrickStresses;
        // Nine rows per brick: the centre and its eight nodes.
        ASSERT_EQ(rows.size(), bricks.size() * 9);
        std::size_t row = 0;
        for (const pqBrickStress& b : bricks)
            for (int l = 0; l < 9; ++l, ++row) {
                // Points at the six stress components of location l, which lie next to each other
                // in the order xx, yy, zz, xy, yz, xz.
                const double* s = &b.Values[pqBrickStress::Stress(l, 0)];
                Eigen::Matrix3d a;
                a << s[0], s[3], s[5], s[3], s[1], s[4], s[5], s[4], s[2];
                Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solve(a);
                const Eigen::Vector3d e = solve.eigenvalues();  // ascending
                // Tolerances grow with the largest component, but never fall below those for a
                // stress of 1.
                const double scale = std::max(1.0, a.cwiseAbs().maxCoeff());
                // Computed from the three principal values: 4, 0 and -4 give sqrt(0.5 * (16 + 16 +
                // 64)) = 6.928.
                const double vm = std::sqrt(0.5 * ((e[2] - e[1]) * (e[2] - e[1]) + (e[1] - e[0]) * (e[1] - e[0]) +
                                                   (e[2] - e[0]) * (e[2] - e[0])));
                const std::vector<Cell>& r = rows[row];
                EXPECT_NEAR(std::stod(r[2].text), e[2], 1e-9 * scale) << r[2].text;
                EXPECT_NEAR(std::stod(r[3].text), e[0], 1e-9 * scale) << r[3].text;
                EXPECT_NEAR(std::stod(r[4].text), vm, 1e-9 * scale) << r[4].text;
                // Directions up to sign, as printed with three decimals.
                for (int which : {0, 1}) {
                    // Eigenvalues come in ascending order, so column 2 belongs to S1 and column 0
                    // to S3.
                    const Eigen::Vector3d want = solve.eigenvectors().col(which == 0 ? 2 : 0);
                    // The first direction fills columns 5 to 7 and the second 8 to 10.
                    Eigen::Vector3d got(std::stod(r[5 + 3 * which].text), std::stod(r[6 + 3 * which].text),
                                        std::stod(r[7 + 3 * which].text));
                    // Distance to the middle eigenvalue. When it is close to zero, any vector in a
                    // plane would do and the two solvers may rightly differ.
                    const double gap = which == 0 ? e[2] - e[1] : e[1] - e[0];
                    if (gap < 1e-6 * scale) continue;  // a repeated value has no one direction
                    // Accepts either sign. Rounding to three decimals moves a component by up to
                    // 0.0005, so about 0.0009 in length, which is within the limit.
                    EXPECT_LT(std::min((got - want).norm(), (got + want).norm()), 2e-3) << got.transpose();
                }
            }
    }
}

// The plane portal in 3D with its roof nodes tied by a diaphragm, reported by the tool: the
// support reactions show nothing along X at the roof nodes, which nothing holds along X, and
// the table sums to the load in each combination.
TEST(ExampleResults, ReactionTableHoldsOnlyHeldDofs)
{
    trelvo::test::PortalWithDiaphragm portal;
    const fs::path dir = fs::temp_directory_path() / ("scrivane-portal-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path model = dir / "portal.trv";
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    // The tool works from files, so the model built in memory is saved first and the tool does the
    // analysis.
    SaveModelFile(model.string(), portal.m, extras, hooks);
    ASSERT_EQ(RunTool(model.string(), dir / "portal.docx"), 0);
    const std::vector<Block> body = ReadBody((dir / "portal.docx").string());
    for (std::size_t c = 0; c < portal.m.LoadCombinations.size(); ++c) {
        const std::string heading = "Load Combination " + std::to_string(c + 1) + ": " + portal.m.LoadCombinations[c].Label;
        SCOPED_TRACE(heading);
        Rows rows;
        ASSERT_NE(FindTable(body, "Support Reactions", heading, rows), nullptr);
        ASSERT_EQ(rows.size(), 4u);
        double sumX = 0;
        for (const auto& row : rows) {
            const double fx = std::stod(row.at(1).text);
            sumX += fx;
            if (row.at(0).text == "3" || row.at(0).text == "4")
                EXPECT_EQ(fx, 0) << "node " << row.at(0).text << ": " << row.at(1).text;
        }
        // The reactions balance the horizontal load H, hence the minus sign. The tolerance leaves
        // room for adding up rounded cells.
        EXPECT_NEAR(sumX, -trelvo::test::PortalWithDiaphragm::H, 0.01);
    }
    fs::remove_all(dir);
}
