// The report body's input sections: order, gates, load-case headings and notes, checked on the
// document the generator writes.
#include "libs/zelTools/pqException.h"
#include "tests/reportgen/ReportFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <fstream>

using namespace report_test;
using Heads = std::vector<std::pair<int, std::string>>;

namespace {

// Scans UnitNameTable for an exact, case-sensitive match and returns its index, the value the
// tests store in Units.UnitIds. An unknown name throws with that name as the message, so a
// misspelled unit stops the test instead of storing a bad index.
int UnitId(const char* name)
{
    for (int i = 0; i < UNIT_COUNT; ++i)
        if (std::strcmp(UnitNameTable[i], name) == 0) return i;
    throw std::runtime_error(name);
}

// Only switches words on, each listed number being an index into options.Words. Entries not listed
// keep whatever the Model gave them.
void SetWords(Model& f, const std::vector<int>& words)
{
    for (int w : words) f.options.Words[w] = 1;
}

// EXPECT_TRUE does not stop the test, so the headings are still read after a failed Generate. An
// exception from Generate passes through to the caller.
Heads Report(Model& f)
{
    auto g = f.Generator();
    EXPECT_TRUE(g->Generate());
    return Headings(g->GetDocument());
}

std::vector<std::string> Level1(const Heads& h)
{
    std::vector<std::string> out;
    for (auto& [level, text] : h)
        if (level == 1) out.push_back(text);
    return out;
}

// Compares the text alone, so a heading of any level counts as a match.
bool Has(const Heads& h, const std::string& text)
{
    return std::any_of(h.begin(), h.end(), [&](auto& p) { return p.second == text; });
}

}  // namespace

TEST(ReportBody, InputSectionsInOrder)
{
    for (bool selectedOnly : {false, true}) {
        Model f;
        FillEverything(f);
        for (int w = 0; w <= 26; ++w) f.options.Words[w] = 1;
        // Assigned after the loop so that this value holds even if the loop has just set the same
        // index to 1.
        f.options.Words[REPORT_SELECTED_ONLY] = selectedOnly;
        Heads h = Report(f);
        // Both passes expect the same list, so the selection flag may not drop a section from the
        // filled model. Comparing whole vectors makes a missing, extra or swapped heading fail.
        EXPECT_EQ(Level1(h), (std::vector<std::string>{
                                 "General Info", "Units", "Materials", "Sections", "Shell Thicknesses", "Load Cases",
                                 "Load Combinations", "Load Combinations for Design", "Miscellaneous (Model Settings)",
                                 "Nodes", "Members", "Member Stiffness Modification Factors", "Shells",
                                 "Shell Stiffness Modification Factors", "Bricks", "Supports", "Multi-DOF Constraints",
                                 "Nodal Springs", "Nodal Coupled Springs", "Line Springs", "Surface Springs",
                                 "Moment Releases", "Diaphragms", "Nodal Loads", "Point Loads", "Line Loads",
                                 "Surface Loads", "Area Loads", "Additional Nodal Masses", "Member Thermal Loads",
                                 "Shell4 Thermal Loads", "Brick Thermal Loads"}));
        // Eight matches the load sections listed above: nodal, point, line, surface, area, and the
        // three thermal ones. Additional Nodal Masses gets no load-case heading.
        EXPECT_EQ(std::count(h.begin(), h.end(), std::make_pair(2, std::string("Load Case: Dead"))), 8);
    }
}

TEST(ReportBody, SectionGates)
{
    struct Case {
        const char* name;
        std::vector<int> words;  // a list initialiser's array would not outlive the table
        std::function<void(Model&)> fill;
        std::vector<std::string> present, absent;
    };
    // Each row switches on only the words it names, fills a model, and lists headings that must or
    // must not appear. The area-load row creates no nodes or elements, yet still expects its
    // section.
    std::vector<Case> cases = {
        {"nodes word without nodes", {8}, [](Model&) {}, {}, {"Nodes"}},
        {"nodal loads, nothing selected", {20, REPORT_SELECTED_ONLY},
         [](Model& f) {
             // The node exists, so the section's absence cannot be put down to a load on a missing
             // node.
             f.Node(1);
             f.Case("A").NodalLoads.push_back(pqNdLoad{1});
         },
         {}, {"Nodal Loads"}},
        {"shell4 thermal by the surface load word", {23},
         [](Model& f) {
             for (int i = 1; i <= 4; ++i) f.Node(i);
             f.Shell4(1, {1, 2, 3, 4});
             // The beam and brick get thermal loads below, so their two sections have data and are
             // missing only because word 23 does not call for them.
             f.Beam(1, 1, 2);
             f.Brick(1);
             pqCaseLoad& c = f.Case("A");
             c.Shell4Loads.push_back(pqShellLoad{1});
             c.Shell4ThermalLoads.push_back(pqThermalLoad{1});
             c.MemberThermalLoads.push_back(pqThermalLoad{1});
             c.BrickThermalLoads.push_back(pqThermalLoad{1});
         },
         {"Surface Loads", "Shell4 Thermal Loads"}, {"Member Thermal Loads", "Brick Thermal Loads"}},
        {"area loads without elements", {25},
         [](Model& f) { f.Case("A").AreaLoads.push_back(pqAreaload{1, 0, {1, 2, 3, 4}}); }, {"Area Loads"}, {}},
        {"member thermal, nothing selected", {26, REPORT_SELECTED_ONLY},
         [](Model& f) {
             f.Node(1), f.Node(2);
             f.Beam(1, 1, 2);
             f.Case("A").MemberThermalLoads.push_back(pqThermalLoad{1});
         },
         {}, {"Member Thermal Loads"}},
        {"masses, nothing selected", {24, REPORT_SELECTED_ONLY},
         [](Model& f) {
             f.Node(1);
             f.m.Masses.push_back(pqNdLoad{1});
         },
         {}, {"Additional Nodal Masses"}},
    };
    for (const Case& c : cases) {
        // A fresh model per row keeps words and loads from leaking into the next one.
        Model f;
        SetWords(f, c.words);
        c.fill(f);
        Heads h = Report(f);
        // The row name goes into the message because all rows share these two assertions.
        for (auto& p : c.present) EXPECT_TRUE(Has(h, p)) << c.name << ": " << p;
        for (auto& a : c.absent) EXPECT_FALSE(Has(h, a)) << c.name << ": " << a;
    }
}

TEST(ReportBody, OnlyFlaggedLoadCasesGetHeadingsAndNotes)
{
    Model f;
    SetWords(f, {20, 26});
    f.m.Units.UnitIds[UNIT_FORCE] = UnitId("kip");
    f.m.Units.UnitIds[UNIT_MOMENT] = UnitId("kip-ft");
    f.Node(1), f.Node(2);
    f.Beam(1, 1, 2);
    // The second argument is the flag under test: 0 here, 1 for the other case. Both cases carry
    // the same kinds of load, so only the flag can explain a difference in the report.
    pqCaseLoad& a = f.Case("First", 0);
    a.NodalLoads.push_back(pqNdLoad{1});
    a.MemberThermalLoads.push_back(pqThermalLoad{1});
    pqCaseLoad& b = f.Case("Second", 1);
    b.NodalLoads.push_back(pqNdLoad{2});
    b.MemberThermalLoads.push_back(pqThermalLoad{1});
    auto g = f.Generator();
    ASSERT_TRUE(g->Generate());
    // Exact equality also proves that "First" leaves no heading in either section.
    EXPECT_EQ(Headings(g->GetDocument()), (Heads{{1, "Nodal Loads"}, {2, "Load Case: Second"},
                                                 {1, "Member Thermal Loads"}, {2, "Load Case: Second"}}));
    std::vector<std::string> texts = PlainTexts(g->GetDocument());
    auto at = std::find(texts.begin(), texts.end(), "* Force unit: kip (direction X, Y, and Z)");
    // Must be fatal, since the iterator is dereferenced below.
    ASSERT_NE(at, texts.end());
    EXPECT_EQ(*(at + 1), "* Moment unit: kip-ft (direction OX, OY, and OZ)");
    // Two cases hold nodal loads but the force note may appear only once, so the unflagged case
    // must not bring its own copy.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), *at), 1);
}

TEST(ReportBody, MassNotesAndDofNotesFollowTheUnits)
{
    Model f;
    SetWords(f, {24});
    // The three units agree with each other, and the expected notes follow from them: force times
    // sec^2 over length gives kip-sec^2/in, and moment times sec^2 gives kip-sec^2-in.
    f.m.Units.UnitIds[UNIT_FORCE] = UnitId("kip");
    f.m.Units.UnitIds[UNIT_LENGTH] = UnitId("in");
    f.m.Units.UnitIds[UNIT_MOMENT] = UnitId("kip-in");
    f.Node(1);
    f.m.Masses.push_back(pqNdLoad{1});
    auto g = f.Generator();
    ASSERT_TRUE(g->Generate());
    std::vector<std::string> texts = PlainTexts(g->GetDocument());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "* Mass unit: kip-sec^2/in (direction X, Y, and Z)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                        "* Mass moment of inertia unit: kip-sec^2-in (direction OX, OY, and OZ)"),
              texts.end());
}

TEST(ReportBody, SelectedOnlyLoadOnMissingNodeThrowsAndKeepsTheOldReport)
{
    Model f;
    SetWords(f, {20});
    f.Node(1, 0, 0, 0, true);
    // Node 99 is never created; the model holds only node 1.
    f.Case("A").NodalLoads.push_back(pqNdLoad{99});
    Heads h = Report(f);  // without the flag the load is reported as it stands
    EXPECT_TRUE(Has(h, "Nodal Loads"));

    // The stream below lives in its own block so that it is flushed and closed before the
    // generator runs against the same file name.
    std::string out = (f.dir / "old.docx").string();
    { std::ofstream(out) << "old report"; }
    f.options.Words[REPORT_SELECTED_ONLY] = 1;
    auto g = f.Generator("old.docx");
    try {
        g->Generate();
        // Reached only if Generate returns without throwing; it ends the test there, so the file
        // check is skipped.
        FAIL();
    } catch (const pqException& e) {
        EXPECT_STREQ(e.what(), "error finding node 99");
    }
    // The old text must survive intact, which means Generate may not truncate or replace the
    // output before it has resolved the load's node.
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "old report");
}
