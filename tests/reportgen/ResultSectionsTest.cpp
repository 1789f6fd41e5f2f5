// The body's result sections: all 57 sections in order when every list is filled, the static
// results gate, and the PDF contents that list them.
#include "tests/reportgen/ReportFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace report_test;
using Heads = std::vector<std::pair<int, std::string>>;

namespace {

pqResult6Val Result(int id)
{
    pqResult6Val r;
    r.Id = id;
    return r;
}

// Every input and result list non-empty, every report word set.
void FillWithResults(Model& f)
{
    FillEverything(f);
    f.m.LoadCombinations[0].Option = 1;
    f.m.CombinationResults.resize(1);
    // The reference points into CombinationResults, so the vector must not grow while r is in use;
    // the resize therefore comes first.
    pqCombResult& r = f.m.CombinationResults[0];
    r.NodalDisplacements = {Result(1)};
    r.SupportReactions = {Result(1)};
    r.ConstraintForces = {pqMultiDofConstraintForce{1, {1, 2}, {0, 3}}};
    r.NodalSpringReactions = {Result(2)};
    r.CoupledSpringReactions = {Result(3)};
    r.LineSpringReactions = {Result(1)};
    r.Shell4SpringReactions = {Result(1)};
    pqBmVMD v;
    v.Id = 1;
    // Three stations give rows to both kinds of member table: the end forces need at least two
    // stations, while the segmental tables print one row for each.
    v.Stations.resize(3);
    r.MemberForces = {v};
    pqShellStress s;
    s.Id = 1;
    r.Shell4Stresses = {s};
    pqBrickStress b;
    b.Id = 1;
    r.BrickStresses = {b};
    pqEigenResult e;
    // This is (2 pi)^2, so the period 2 pi / sqrt(eigenvalue) comes to 1 second, the "Period=1
    // sec" that AllSectionsInOrder looks for.
    e.Eigenvalue = 39.47841760435743;
    e.ModeShape = {Result(1)};
    f.m.EigenResults = {e};
    pqResponseSpectrumResult rs;
    // Both mode records carry the same eigenvalue, so the mode shape and the modal tables end up
    // under the same heading text.
    rs.Eigenvalue = e.Eigenvalue;
    for (auto& list : rs.Lists) list = {Result(1)};
    f.m.ResponseSpectrumResults = {rs};
    for (int w = 0; w <= 48; ++w) f.options.Words[w] = 1;
}

// Positions matter as well as names, because the gate cases cut this list by index: 0 to 31 are
// the input sections, 32 to 51 the static results and 52 to 59 the modes. A section added to the
// input or static group moves the limits used in GatesOfTheStaticResults.
const std::vector<std::string> AllLevel1 = {
    "General Info", "Units", "Materials", "Sections", "Shell Thicknesses", "Load Cases", "Load Combinations",
    "Load Combinations for Design", "Miscellaneous (Model Settings)", "Nodes", "Members",
    "Member Stiffness Modification Factors", "Shells", "Shell Stiffness Modification Factors", "Bricks", "Supports",
    "Multi-DOF Constraints", "Nodal Springs", "Nodal Coupled Springs", "Line Springs", "Surface Springs",
    "Moment Releases", "Diaphragms", "Nodal Loads", "Point Loads", "Line Loads", "Surface Loads", "Area Loads",
    "Additional Nodal Masses", "Member Thermal Loads", "Shell4 Thermal Loads", "Brick Thermal Loads",
    // Static results, one heading 2 per combination.
    "Nodal Displacements", "Support Reactions", "Multi-DOF Constraint Force/Moment Values", "Nodal Spring Reactions",
    "Nodal Coupled Spring Reactions", "Member End Forces and Moments", "Member Segmental Forces and Moments",
    "Member Segmental Deflections", "Line Spring Reactions", "Shell Bending Forces and Moments",
    "Shell Bending Principal Forces and Moments", "Shell Membrane Forces", "Shell Stresses - Top",
    "Shell Stresses - Bottom", "Shell Principal Stresses", "Shell Nodal Resultants", "Surface Spring Reactions",
    "Brick Stresses", "Brick Principal Stresses", "Brick Nodal Resultants",
    // Modes: the mode shapes have headings 2 only.
    "Eigenvalues", "Mode Participation Factors", "Modal Displacements (SX)", "Modal Displacements (SY)",
    "Modal Displacements (SZ)", "Modal Inertial Forces (SX)", "Modal Inertial Forces (SY)", "Modal Inertial Forces (SZ)"};

// Keeps document order and duplicates, so a section printed twice or in the wrong place makes the
// comparison with AllLevel1 fail.
std::vector<std::string> Level1(const Heads& h)
{
    std::vector<std::string> out;
    for (auto& [level, text] : h)
        if (level == 1) out.push_back(text);
    return out;
}

}  // namespace

TEST(ResultSections, AllSectionsInOrder)
{
    Model f;
    FillWithResults(f);
    auto g = f.Generator();
    ASSERT_TRUE(g->Generate());
    Heads h = Headings(g->GetDocument());
    EXPECT_EQ(Level1(h), AllLevel1);
    const std::string combination = "Load Combination 1: C1";
    // One heading for each of the 20 static sections, because the model has a single combination;
    // a second one would add its own headings with another text.
    EXPECT_EQ(std::count(h.begin(), h.end(), std::make_pair(2, combination)), 20);
    const std::string mode = "Mode-1: (Period=1 sec)";
    EXPECT_EQ(std::count(h.begin(), h.end(), std::make_pair(2, mode)), 7) << "one mode shape and six modal tables";
    // The mode shape follows the eigenvalue table directly.
    auto eigen = std::find(h.begin(), h.end(), std::make_pair(1, std::string("Eigenvalues")));
    // Ends the test before eigen is dereferenced, since eigen + 1 would be past the end if the
    // heading were not found.
    ASSERT_NE(eigen, h.end());
    EXPECT_EQ(*(eigen + 1), std::make_pair(2, mode));
    // The DOF unit notes after the constraint force table.
    std::vector<std::string> texts = PlainTexts(g->GetDocument());
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("* Force unit: ", 0) == 0 && t.find("(DOF X, Y, and Z)") != std::string::npos; }), 1);
}

TEST(ResultSections, GatesOfTheStaticResults)
{
    // absent holds the headings that must disappear once change has been applied to a fully filled
    // model; the rest of AllLevel1 must stay, in the same order.
    struct Case {
        const char* name;
        std::function<void(Model&)> change;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases = {
        {"first combination without displacements",
         [](Model& f) {
             // The second combination keeps a full copy of the results, and still all 20 static
             // sections must go: the displacements of the first combination decide for the whole
             // group. The copy has to be made before the clear.
             f.m.CombinationResults.resize(2);
             f.m.CombinationResults[1] = f.m.CombinationResults[0];
             f.m.CombinationResults[0].NodalDisplacements.clear();
         },
         std::vector<std::string>(AllLevel1.begin() + 32, AllLevel1.begin() + 52)},
        {"Shell3s only",
         [](Model& f) {
             // The Shell4 elements go together with their springs, loads and results. "Shell
             // Thicknesses" is not in the absent list, so that section must stay without any
             // Shell4.
             f.m.Shell4s.clear();
             f.m.Shell4Springs.clear();
             f.m.CaseLoads[0].Shell4Loads.clear();
             f.m.CaseLoads[0].Shell4ThermalLoads.clear();
             f.m.CombinationResults[0].Shell4Stresses.clear();
             f.m.CombinationResults[0].Shell4SpringReactions.clear();
         },
         {"Shells", "Shell Stiffness Modification Factors", "Surface Springs", "Surface Loads", "Shell4 Thermal Loads",
          "Shell Bending Forces and Moments", "Shell Bending Principal Forces and Moments", "Shell Membrane Forces",
          "Shell Stresses - Top", "Shell Stresses - Bottom", "Shell Principal Stresses", "Shell Nodal Resultants",
          "Surface Spring Reactions"}},
        {"no line springs", [](Model& f) { f.m.LineSprings.clear(); }, {"Line Springs", "Line Spring Reactions"}},
        {"no modes", [](Model& f) { f.m.EigenResults.clear(), f.m.ResponseSpectrumResults.clear(); },
         std::vector<std::string>(AllLevel1.begin() + 52, AllLevel1.end())},
    };
    for (const Case& c : cases) {
        Model f;
        FillWithResults(f);
        // A change may touch one side only: clearing LineSprings leaves the stored line spring
        // reactions in place, yet both the input section and the result section are expected to
        // go.
        c.change(f);
        auto g = f.Generator();
        ASSERT_TRUE(g->Generate());
        std::vector<std::string> l1 = Level1(Headings(g->GetDocument()));
        std::vector<std::string> expected;
        for (const std::string& h : AllLevel1)
            if (std::find(c.absent.begin(), c.absent.end(), h) == c.absent.end()) expected.push_back(h);
        EXPECT_EQ(l1, expected) << c.name;
    }
}

// The contents pages of the PDF list the headings in the body's order, each with a page that
// holds it.
TEST(ResultSections, PdfContentsFollowTheSectionOrder)
{
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext is not installed";
    Model f;
    FillWithResults(f);
    f.options.Words[REPORT_TABLE_OF_CONTENTS] = 1;
    auto g = f.Generator("all.pdf");
    ASSERT_TRUE(g->Generate());
    const std::filesystem::path pdf = f.dir / "all.pdf", txt = f.dir / "all.txt";
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf.string() + "' '" + txt.string() + "'").c_str()), 0);
    std::ifstream in(txt);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Contents entries are "Heading ..... N"; body headings stand alone on their lines.
    std::vector<std::string> entries;
    std::vector<std::pair<std::string, int>> pages;
    std::size_t pos = 0;
    int page = 1;
    // The body sets next before the loop step uses it. A last line without a newline sets next to
    // all.size(), so pos becomes one more than the size and the loop ends.
    for (std::size_t next; pos < all.size(); pos = next + 1) {
        next = all.find('\n', pos);
        if (next == std::string::npos) next = all.size();
        std::string line = all.substr(pos, next - pos);
        // pdftotext ends a page with a form feed, which therefore arrives at the start of the next
        // page's first line. Counting it before the line is stored gives that line its new page
        // number; it is then erased so that the heading text can match exactly.
        for (char c : line) page += c == '\f' ? 1 : 0;
        line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
        // On a blank line find_first_not_of returns npos and the erase empties the line. In the
        // same way npos + 1 wraps to 0 further down and yields an empty text.
        line.erase(0, line.find_first_not_of(' '));
        // "Nodes ..... 3" is cut to "Nodes" and counted as a contents entry; a line without such
        // dots counts as body text.
        std::size_t dots = line.find(" ....");
        if (dots != std::string::npos) entries.push_back(line.substr(0, dots));
        else pages.emplace_back(line.substr(0, line.find_last_not_of(' ') + 1), page);
    }
    std::vector<std::string> level1;
    // Level 2 entries, such as the combination titles, are not in AllLevel1 and drop out here.
    for (const std::string& e : entries)
        if (std::find(AllLevel1.begin(), AllLevel1.end(), e) != AllLevel1.end()) level1.push_back(e);
    EXPECT_EQ(level1, AllLevel1);
    // Each heading appears in the body after the previous one.
    std::size_t at = 0;
    for (const std::string& h : AllLevel1) {
        // The search starts just behind the previous match, so a heading that stands too early in
        // the body is not found and the assertion names it.
        auto it = std::find_if(pages.begin() + static_cast<long>(at), pages.end(), [&](auto& p) { return p.first == h; });
        ASSERT_NE(it, pages.end()) << h;
        at = static_cast<std::size_t>(it - pages.begin()) + 1;
    }
}
