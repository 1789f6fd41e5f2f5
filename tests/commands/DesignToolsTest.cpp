// The calculation tools the document keeps, through their commands with scripted dialogs: K
// from the alignment chart, the quick rectangular and T-beam steel, the steel member check and
// design on the section table; their inputs kept across uses and across save and reopen.
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "document/CommandIds.h"
#include "libs/zelRC/AlignmentChart.h"
#include "libs/zelTrelvoDlgs/DesignInputDialogs.h"
#include "libs/zelTools/pqSteelTable.h"
#include "tests/support/DocumentCommandFixture.h"

namespace {

using trelvo::test::DocumentCommandFixture;
using Values = HeadlessDialogHost::Values;

// The number that follows `label` in a result text; NaN when it is not there.
double NumberAfter(const CString& text, const std::string& label)
{
    const std::string s = text.str();
    const std::size_t at = s.find(label);
    // Parsing stops at the first character that can't belong to the number, so units or words may
    // follow it. A missing label gives NaN, which no EXPECT_NEAR accepts, so a changed result text
    // fails the test. A label followed by something that is not a number makes std::stod throw.
    return at == std::string::npos ? std::nan("") : std::stod(s.substr(at + label.size()));
}

class DesignTools : public DocumentCommandFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the next lines work on its document. The table
        // path is set afresh for every test, so a test may point it elsewhere.
        DocumentCommandFixture::SetUp();
        Doc.SteelSectionTablePath = TRELVO_STEEL_TABLE;
        Settle();
    }
    // Scripts one dialog answered with OK, runs the command that opens it, then checks that the
    // script was used up. Inputs left out of the values keep what the document's dialog already
    // holds, which several tests rely on. The ASSERT leaves only this helper, so the calling test
    // goes on after a failure.
    void Ok(UINT id, const CString& dialog, Values values)
    {
        Host.ExpectOk(dialog, std::move(values));
        Run(id);
        ASSERT_TRUE(Host.ScriptDone());
    }
};

// The braced and sway equations, which a K of the chart must satisfy.
double BracedResidual(double a, double b, double K)
{
    // For a = b = 1 and K = 0.774, x is about 4.06 and the terms are about 4.12 - 2.11 - 1.00 - 1,
    // close to zero. At K = 1 the tangent terms blow up, so the residual is usable only for a K
    // strictly between 0.5 and 1.
    const double x = std::numbers::pi / K;
    return a * b / 4 * x * x + (a + b) / 2 * (1 - x / std::tan(x)) + 2 * std::tan(x / 2) / x - 1;
}

double SwayResidual(double a, double b, double K)
{
    // For a = b = 1 and K = 1.317, x is about 2.385 and both terms are about -2.53. The sum a + b
    // must not be zero, so the pair of fully fixed ends is checked against its published K
    // instead.
    const double x = std::numbers::pi / K;
    return (a * b * x * x - 36) / (6 * (a + b)) - x / std::tan(x);
}

TEST(AlignmentChart, PublishedValuesAndTheEquationsHold)
{
    struct Case {
        double a, b, braced, sway;
    };
    const Case published[] = {{1, 1, 0.774, 1.317}, {0, 0, 0.5, 1.0}};
    for (const Case& c : published) {
        EXPECT_NEAR(aci::AlignmentChartK(c.a, c.b, aci::FrameKind::Braced).K, c.braced, 5e-4) << c.a;
        EXPECT_NEAR(aci::AlignmentChartK(c.a, c.b, aci::FrameKind::Sway).K, c.sway, 5e-4) << c.a;
    }
    // Unequal ends: the K found solves its equation; swapping the ends changes nothing.
    for (const auto& [a, b] : {std::pair {0.5, 2.0}, {0.0, 3.0}, {10.0, 0.2}, {40.0, 40.0}}) {
        const double kb = aci::AlignmentChartK(a, b, aci::FrameKind::Braced).K;
        const double ks = aci::AlignmentChartK(a, b, aci::FrameKind::Sway).K;
        EXPECT_NEAR(BracedResidual(a, b, kb), 0.0, 1e-6) << a << " " << b;
        EXPECT_NEAR(SwayResidual(a, b, ks), 0.0, 1e-6) << a << " " << b;
        EXPECT_NEAR(aci::AlignmentChartK(b, a, aci::FrameKind::Sway).K, ks, 1e-9);
        // A braced column lies between both ends fixed (0.5) and both pinned (1); a sway column
        // with some end flexibility is above 1. The bounds also rule out other roots of the
        // periodic equations.
        EXPECT_GT(kb, 0.5);
        EXPECT_LT(kb, 1.0);
        EXPECT_GT(ks, 1.0);
    }
    // Negative, NaN and infinite end values are reported through the valid flag.
    for (double bad : {-0.1, std::nan(""), double(INFINITY)})
        EXPECT_FALSE(aci::AlignmentChartK(bad, 1, aci::FrameKind::Braced).valid) << bad;
}

TEST_F(DesignTools, KCalculatorShowsBothFramesAndRefusesNegativePsi)
{
    // Values[0] and [1] hold the two inputs, [2] the braced K and [3] the sway K.
    Ok(ID_KFACTOR, "CComputeKDlg", {{"PsiA", "1"}, {"PsiB", "1"}});
    EXPECT_NEAR(Doc.ComputeKDlg.Values[2], 0.774, 5e-4);
    EXPECT_NEAR(Doc.ComputeKDlg.Values[3], 1.317, 5e-4);
    EXPECT_NEAR(NumberAfter(Doc.ComputeKDlg.Result, "K sway = "), 1.317, 5e-4);

    // PsiB stays 1 from the run before. A refused input must also clear the old 0.774, so that no
    // stale K is left beside the message.
    Ok(ID_KFACTOR, "CComputeKDlg", {{"PsiA", "-1"}});
    EXPECT_EQ(Doc.ComputeKDlg.Values[2], 0.0);
    EXPECT_NE(Doc.ComputeKDlg.Result.str().find("0 or more"), std::string::npos);

    // Cancel puts back what the last OK kept; nothing is notified.
    Host.ExpectCancel("CComputeKDlg");
    Run(ID_KFACTOR);
    // The refused -1 is what the last OK kept: refusal clears the results, not the inputs.
    EXPECT_EQ(Doc.ComputeKDlg.Values[0], -1.0);
    EXPECT_TRUE(View.Hints.empty());
    EXPECT_EQ(Doc.GetStateCount(), States);
}

TEST_F(DesignTools, QuickRectangularBeam)
{
    const Values section = {{"b", "12"}, {"h", "20"}, {"d", "17.5"}, {"dc", "2.5"}, {"fc", "4"}, {"fy", "60"}};
    struct Case {
        const char* name;
        Values changes;
        double As;          // NaN: refused; negative: not compared
        const char* message;
    };
    // The first area by hand: 150·12/0.9 = 2000 kip-in = 40.8 a (17.5 - a/2) gives a = 3.07 in,
    // and As = 40.8·3.07/60 = 2.09 in².
    const Case cases[] = {
        {"singly reinforced", {{"Mu", "150"}}, 2.09, ""},
        {"minimum steel", {{"Mu", "5"}}, -1, "minimum steel governs"},
        {"d past h", {{"Mu", "150"}, {"d", "21"}}, std::nan(""), "d must lie"},
        {"d' past d", {{"Mu", "150"}, {"dc", "18"}}, std::nan(""), "d' must lie"},
        {"beyond capacity", {{"Mu", "2000"}}, std::nan(""), "beyond the section's capacity"},
    };
    for (const Case& c : cases) {
        // The whole section is given again for each case, since the dialog keeps its inputs and d
        // = 21 would otherwise leak into the next one. The changes go after it, so their value for
        // a repeated key is the later one.
        Values v = section;
        v.insert(v.end(), c.changes.begin(), c.changes.end());
        Ok(ID_RCRECTAS, "CComputeRectAsDlg", v);
        const CComputeRectAsDlg& d = Doc.ComputeRectAsDlg;
        if (std::isnan(c.As)) {
            // Values[7] is the tension steel and Values[8] the compression steel.
            EXPECT_EQ(d.Values[7], 0.0) << c.name;
        } else if (c.As > 0) {
            EXPECT_NEAR(d.Values[7], c.As, 0.005) << c.name;
            EXPECT_EQ(d.Values[8], 0.0) << c.name;
        }
        // An empty message is found at position 0, so this check passes for the case that names
        // none.
        EXPECT_NE(d.Result.str().find(c.message), std::string::npos) << c.name << ": " << d.Result.str();
    }
    // Beyond the tension-controlled block: compression steel, and more tension steel than the
    // block alone would take.
    Values v = section;
    // 400 kip-ft asks for 400·12/0.9 = 5333 kip-in, while a concrete block at a steel strain of
    // 0.005 carries only about 3350.
    v.push_back({"Mu", "400"});
    Ok(ID_RCRECTAS, "CComputeRectAsDlg", v);
    EXPECT_GT(Doc.ComputeRectAsDlg.Values[8], 0.0);
    EXPECT_NE(Doc.ComputeRectAsDlg.Result.str().find("As' = "), std::string::npos);
}

TEST_F(DesignTools, QuickTeeBeam)
{
    // The block inside the flange: the rectangle of the flange's width (a moment whose steel is
    // above either minimum, which takes the web's width).
    Ok(ID_RCRECTAS, "CComputeRectAsDlg",
       {{"b", "48"}, {"h", "20"}, {"d", "17.5"}, {"dc", "2.5"}, {"fc", "4"}, {"fy", "60"}, {"Mu", "250"}});
    // By hand a = 1.21 in, well inside the 5 in flange, and As = 163.2·1.21/60 = 3.29 in². At 150
    // kip-ft the need would be about 1.95 in², under the 2.8 in² minimum of a 48 in wide
    // rectangle, and the two tools would differ.
    Ok(ID_RCTEEAS, "CComputeTeeAsDlg",
       {{"bf", "48"}, {"hf", "5"}, {"bw", "12"}, {"h", "20"}, {"d", "17.5"}, {"fc", "4"}, {"fy", "60"}, {"Mu", "250"}});
    EXPECT_NEAR(Doc.ComputeRectAsDlg.Values[7], 3.29, 0.01);
    EXPECT_NEAR(Doc.ComputeTeeAsDlg.Values2[1], Doc.ComputeRectAsDlg.Values[7], 1e-9);
    EXPECT_NE(Doc.ComputeTeeAsDlg.Result.str().find("stays in the flange"), std::string::npos);

    // Into the web (by hand: flange 0.85·4·14·2 = 95.2 kips at 20 in, the web's block a = 5.531 in
    // for the rest of 400·12/0.9 kip-in): As = (95.2 + 34 a) / 60 = 4.721 in².
    Ok(ID_RCTEEAS, "CComputeTeeAsDlg",
       {{"bf", "24"}, {"hf", "2"}, {"bw", "10"}, {"h", "24"}, {"d", "21"}, {"Mu", "400"}});
    // fc and fy were not scripted for this run; the hand value holds because 4 and 60 are kept
    // from the run before.
    EXPECT_NEAR(Doc.ComputeTeeAsDlg.Values2[1], 4.721, 0.002);
    EXPECT_NE(Doc.ComputeTeeAsDlg.Result.str().find("reaches into the web"), std::string::npos);

    // bw is still 10 from the last run, so a flange of 8 is narrower than the web.
    Ok(ID_RCTEEAS, "CComputeTeeAsDlg", {{"bf", "8"}});
    EXPECT_EQ(Doc.ComputeTeeAsDlg.Values2[1], 0.0);
    EXPECT_NE(Doc.ComputeTeeAsDlg.Result.str().find("bf >= bw"), std::string::npos);
}

TEST_F(DesignTools, AnInvalidRebarDatabaseFallsBackToTheFirstAndSaysSo)
{
    Doc.ConcreteDesignOptions.RebarDatabaseIndex = 99;
    Ok(ID_RCRECTAS, "CComputeRectAsDlg",
       {{"b", "12"}, {"h", "20"}, {"d", "17.5"}, {"fc", "4"}, {"fy", "60"}, {"Mu", "150"}, {"Bar", "5"}});
    // A reference, so the checks after the second run below see the new note.
    const CComputeRectAsDlg& d = Doc.ComputeRectAsDlg;
    EXPECT_NE(d.DatabaseNote.str().find("(99) does not exist: database 0"), std::string::npos) << d.DatabaseNote.str();
    // Bar 5 of the first database (#8, 0.79 in²): 3 bars for 2.09 in².
    const pqBar& bar = Doc.RebarDatabaseList[0].Bars[5];
    // Rounded up, since a whole number of bars must cover the area: 2.09 / 0.79 = 2.65 gives 3.
    const int count = static_cast<int>(std::ceil(d.Values[7] / bar.Area));
    EXPECT_NE(d.Result.str().find(std::to_string(count) + " bars " + bar.Label), std::string::npos) << d.Result.str();

    // With a valid index again, the note of the earlier run must be cleared. The empty script
    // accepts the kept inputs.
    Doc.ConcreteDesignOptions.RebarDatabaseIndex = 0;
    Ok(ID_RCRECTAS, "CComputeRectAsDlg", {});
    EXPECT_TRUE(d.DatabaseNote.IsEmpty());
}

TEST_F(DesignTools, SectionCheckGivesThePublishedColumnStrength)
{
    // A load row is an id and seven values; here only the first, the axial force, is set. The
    // ratio is then simply 840 / 892 = 0.94.
    Doc.SteelBeamColumnCheckDlg.Loads.push_back({1, {840, 0, 0, 0, 0, 0, 0}});
    // The lower-case name must still find the table's W14X132.
    Ok(ID_SPROBE, "CSteelBeamColumnCheckDlg", {{"SectionName", "w14x132"}, {"Lx", "30"}, {"Ly", "30"}});
    const CString& r = Doc.SteelBeamColumnCheckDlg.Result;
    EXPECT_NEAR(NumberAfter(r, "Compression: phi Pn = "), 892, 892 * 0.005) << r.str();
    EXPECT_NEAR(NumberAfter(r, "Load 1: ratio "), 840.0 / 892, 0.005) << r.str();

    // ASD: Pn/Omega = 594 kips.
    Ok(ID_SPROBE, "CSteelBeamColumnCheckDlg", {{"Method", "1"}});
    EXPECT_NEAR(NumberAfter(r, "Compression: Pn/Omega = "), 594, 594 * 0.005) << r.str();

    struct Bad {
        Values values;
        const char* message;
    };
    // The cases run in this order on kept inputs: each later one first restores what the one
    // before spoiled, so that its own message is the one shown.
    const Bad bad[] = {
        {{{"SectionName", "W14X999"}}, "\"W14X999\" is not in the steel section table."},
        {{{"SectionName", "W14X132"}, {"Fy", "-50"}}, "Fy, Fu and E must be positive."},
        {{{"Fy", "50"}, {"Lx", "0"}}, "The unbraced lengths Lx and Ly must be positive."},
    };
    for (const Bad& b : bad) {
        Ok(ID_SPROBE, "CSteelBeamColumnCheckDlg", b.values);
        EXPECT_EQ(r.str(), b.message);
    }
    Doc.SteelSectionTablePath = Box.Root().string() + "/missing.tbl";
    // Lx goes back to 30 after the zero above, leaving the table path as the one bad input.
    Ok(ID_SPROBE, "CSteelBeamColumnCheckDlg", {{"Lx", "30"}});
    EXPECT_EQ(r.str(), "Error opening file " + Doc.SteelSectionTablePath);
}

TEST_F(DesignTools, SectionDesignListsPassingSectionsLightestFirst)
{
    CSteelBeamColumnDesignDlg& d = Doc.SteelBeamColumnDesignDlg;
    d.Loads.push_back({1, {840, 0, 0, 0, 0, 0, 0}});
    d.Loads.push_back({2, {200, 150, 0, 20, 0, 0, 0}});
    Ok(ID_SDESIGN, "CSteelBeamColumnDesignDlg", {{"MaxDepth", "14.8"}, {"Lx", "30"}, {"Ly", "15"}, {"Count", "4"}});
    // ASSERT, because front() on an empty list below would be undefined. Count asks for four
    // sections.
    ASSERT_EQ(d.Passing.size(), 4u) << d.Result.str();
    EXPECT_EQ(d.SectionName.str(), d.Passing.front());

    const auto table = pqSteelSectionTable::Open(TRELVO_STEEL_TABLE);
    pqSect_AISC chosen, s;
    ASSERT_TRUE(table->Find(d.Passing.front(), chosen));
    double last = 0;
    for (const std::string& name : d.Passing) {
        ASSERT_TRUE(table->Find(name, s));
        EXPECT_EQ(s.Shape, AISC_W);
        EXPECT_LE(s.d, 14.8);
        // Equal weights are allowed to follow one another.
        EXPECT_GE(s.W, last);
        last = s.W;
    }
    // Each lighter W within the depth fails in the check tool: none was missed.
    CSteelBeamColumnCheckDlg& check = Doc.SteelBeamColumnCheckDlg;
    // The check tool gets the same loads, and below the same lengths, so its verdicts can be
    // compared with the design's.
    check.Loads = d.Loads;
    for (const pqSect_AISC& w : table->Sections()) {
        // Sections as heavy as the chosen one are skipped too: on a tie either may come first.
        if (w.Shape != AISC_W || w.d > 14.8 || w.W >= chosen.W)
            continue;
        Ok(ID_SPROBE, "CSteelBeamColumnCheckDlg", {{"SectionName", CString(w.Name.c_str())}, {"Lx", "30"}, {"Ly", "15"}});
        EXPECT_NE(check.Result.str().find("fails"), std::string::npos) << w.Name << "\n" << check.Result.str();
    }

    // The depth, lengths and loads are kept, so the weight limit alone empties the list, which
    // must not keep the four earlier names.
    Ok(ID_SDESIGN, "CSteelBeamColumnDesignDlg", {{"MaxWeight", "10"}});
    EXPECT_TRUE(d.Passing.empty());
    EXPECT_EQ(d.Result.str(), "No section of the table passes every load within the limits.");
}

TEST_F(DesignTools, InputsSurviveSaveAndReopen)
{
    Ok(ID_KFACTOR, "CComputeKDlg", {{"PsiA", "0.5"}, {"PsiB", "2"}});
    Ok(ID_RCTEEAS, "CComputeTeeAsDlg",
       {{"bf", "24"}, {"hf", "2"}, {"bw", "10"}, {"h", "24"}, {"d", "21"}, {"fc", "4"}, {"fy", "60"}, {"Mu", "400"}});
    // Different values with both signs, so that a swapped column or a lost sign shows up after
    // reopening.
    Doc.SteelBeamColumnCheckDlg.Loads.push_back({1, {840, 10, 0, 0, 0, 5, -5}});
    Ok(ID_SPROBE, "CSteelBeamColumnCheckDlg", {{"SectionName", "W14X132"}, {"Lx", "30"}, {"Ly", "30"}, {"Cb", "0"}});
    const std::string text = ModelText();
    CMainDoc reopened;
    std::istringstream in(text);
    ASSERT_TRUE(reopened.ReadModelFile(in));
    // The file keeps about six significant digits; the steel loads their values, not their rows' ids.
    auto near = [](double a, double b) { return std::abs(a - b) <= 1e-5 * std::max(1.0, std::abs(b)); };
    // The tolerance is relative above 1 and absolute below: 400 may be off by 0.004, 0.5 by
    // 0.00001. The four values include both K results as well as the inputs.
    for (int i = 0; i < 4; ++i)
        EXPECT_PRED2(near, reopened.ComputeKDlg.Values[i], Doc.ComputeKDlg.Values[i]) << i;
    for (int i = 0; i < 7; ++i)
        EXPECT_PRED2(near, reopened.ComputeTeeAsDlg.Values[i], Doc.ComputeTeeAsDlg.Values[i]) << i;
    EXPECT_PRED2(near, reopened.ComputeTeeAsDlg.Values2[1], Doc.ComputeTeeAsDlg.Values2[1]);
    EXPECT_EQ(reopened.SteelBeamColumnCheckDlg.SectionName.str(), "W14X132");
    // ASSERT, because the loop below indexes row 0.
    ASSERT_EQ(reopened.SteelBeamColumnCheckDlg.Loads.size(), 1u);
    for (int k = 0; k < 7; ++k)
        EXPECT_PRED2(near, reopened.SteelBeamColumnCheckDlg.Loads[0].Values[k],
                     Doc.SteelBeamColumnCheckDlg.Loads[0].Values[k]) << k;
    for (int i = 0; i < 11; ++i)
        EXPECT_PRED2(near, reopened.SteelBeamColumnCheckDlg.Values[i], Doc.SteelBeamColumnCheckDlg.Values[i]) << i;
}

TEST(SectionPoolNames, FilterIgnoresCaseAndTickedNamesAreAdded)
{
    CSteelSectionPoolDlg dialog;
    dialog.TableNames = {"W14X132", "W14X22", "HSS4X4X1/4", "W12X14"};
    dialog.Text = "W8X10";
    dialog.Filter = "w14";
    EXPECT_EQ(dialog.Matching(), (std::vector<std::string> {"W14X132", "W14X22"}));
    DialogForm form;
    dialog.DescribeFields(form);
    const DialogTable& names = *form.Find("Names")->table;
    ASSERT_EQ(names.rowCount(), 2u);
    // Row 1 of the filtered list is W14X22.
    ASSERT_TRUE(names.FindColumn("Add")->set(1, "1", nullptr));
    // A tick stays when the filter changes and comes back.
    dialog.Filter = "x1";
    // Assigning Filter directly changes no rows; the field's own handler rebuilds the table.
    form.Find("Filter")->onChange();
    ASSERT_EQ(names.rowCount(), 3u);
    // Row 1 is now HSS4X4X1/4. Its empty tick shows that ticks follow the name, not the row
    // number.
    EXPECT_EQ(names.FindColumn("Add")->get(1).str(), "0");  // W14X132, HSS4X4X1/4, W12X14
    ASSERT_TRUE(dialog.OnAccept(nullptr));
    // W14X22 is hidden by the filter but still added. The typed W8X10 stays although the table
    // lacks it, and gets the line end it was missing.
    EXPECT_EQ(dialog.Text.str(), "W8X10\r\nW14X22\r\n");
}

TEST_F(DesignTools, SectionPoolAddsTickedTableNames)
{
    Doc.SteelSectionPool["W8X10"] = "W8X10";
    const auto table = pqSteelSectionTable::Open(TRELVO_STEEL_TABLE);
    const std::string first = table->Sections().front().Name;
    // Row 0 is the table's first section, given no filter. The count of 2 below needs that section
    // to differ from the W8X10 already in the pool.
    Ok(ID_SECTIONPOOL, "CSteelSectionPoolDlg", {{"Names[0].Add", "1"}});
    EXPECT_EQ(Doc.SteelSectionPool.size(), 2u);
    EXPECT_EQ(Doc.SteelSectionPool.count(first), 1u) << first;
}

}  // namespace

