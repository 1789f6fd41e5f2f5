// Steel Design > Design Result on the example steel frame (dimensions in mm) after a static
// analysis and a steel design: the dialog's rows and choices, the pool, the adopted sections,
// the failures, the lock and the member report read back with pdftotext.
#include <array>
#include <map>
#include <set>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "commands/DocumentCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "exchange/DesignResultCommand.h"
#include "framework/core/DialogHost.h"
#include "framework/core/Shell.h"
#include "libs/zelTools/pqSteelTable.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/CSteelDesignResultDlg.h"
#include "tests/support/HintView.h"
#include "tests/support/Sandbox.h"

namespace {

namespace fs = std::filesystem;

const std::string TablePath = std::string(TRELVO_SOURCE_DIR) + "/data/aisc16.tbl";

std::string Name(const pqSteelSectionResult& s)
{
    return pqGetFixedText(s.Section);
}

std::string CommandOutput(const std::string& command)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string out;
    if (!pipe) return out;
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    return out;
}

// Answers the dialog with the pool flag and the section choices as given, as a user of any
// form of it would: the command's rules apart from the form's.
class ChoosingHost : public HeadlessDialogHost {
public:
    int PoolFlag = 0;
    std::map<int32_t, CString> Choices;
    int RunModal(CDialog& dialog) override
    {
        auto* d = dynamic_cast<CSteelDesignResultDlg*>(&dialog);
        if (!d) return HeadlessDialogHost::RunModal(dialog);
        d->OnInitDialog();
        d->PoolFlag = PoolFlag;
        d->SectionChoices = Choices;
        ++Shown;
        return IDOK;
    }
    int Shown = 0;
};

class DesignResult : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDocumentCommands();
        static const bool registered = [] {
            AddMainDocCommandHandlers(DesignResultCommandEntries());
            return true;
        }();
        (void)registered;
        SetShellLauncher([this](const std::vector<std::string>& argv) {
            Shell.push_back(argv.back());
            return true;
        });
        Path = (Box.Root() / "steel_frame.trv").string();
        fs::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/steel_frame.trv", Path);
        ASSERT_TRUE(Doc.OnOpenDocument(Path.c_str()));
        Doc.SteelSectionTablePath = TablePath;
        Doc.AddView(&View);
    }
    void TearDown() override
    {
        SetShellLauncher(nullptr);
        StopSolverWindow(&Doc);
    }
    void Design()
    {
        ASSERT_TRUE(RunStaticAnalysis(&Doc, true));
        ASSERT_TRUE(RunSteelDesign(&Doc));
        ASSERT_FALSE(Doc.SteelResults.empty());
        Doc.SetModifiedFlag(FALSE);
        View.Hints.clear();
    }
    void Command()
    {
        ASSERT_TRUE(Doc.OnCmdMsg(ID_SRESULT, CN_COMMAND, nullptr, nullptr));
        Doc.SettleResults();  // as the main frame after every command
    }
    std::vector<CString> Messages(const HeadlessDialogHost& host) const
    {
        std::vector<CString> out;
        for (const auto& r : host.Records())
            if (r.kind == HeadlessDialogHost::Record::Kind::MessageBox) out.push_back(r.name);
        return out;
    }
    const pqSteelResult& Result(int32_t member) const
    {
        for (const pqSteelResult& r : Doc.SteelResults)
            if (r.Id == member) return r;
        throw std::runtime_error("no result for member " + std::to_string(member));
    }
    std::string Text()
    {
        std::ostringstream out;
        Doc.WriteModelFile(out);
        return out.str();
    }

    trelvo::test::Sandbox Box{"designresult", trelvo::test::Sandbox::SettingsAndData};
    HeadlessDialogHost Host;
    ChoosingHost Chooser;
    std::unique_ptr<ScopedDialogHost> Use = std::make_unique<ScopedDialogHost>(Host);
    CMainDoc Doc;
    trelvo::test::HintView View;
    std::string Path;
    std::vector<std::string> Shell;
};

}  // namespace

TEST_F(DesignResult, WithoutResultsOnlyTheMessage)
{
    Command();
    EXPECT_EQ(Messages(Host),
              std::vector<CString>{"There are no steel design results. Please perform steel design first."});
    EXPECT_EQ(Host.Records().size(), 1u) << "no dialog";
}

// The rows as the design left them; a section that does not pass for the member is refused.
TEST_F(DesignResult, DialogShowsOneRowPerMemberAndOffersPassingSections)
{
    Design();
    CSteelDesignResultDlg dlg;
    dlg.Model = &Doc;
    dlg.AlternateRowColor = 0x00E0F0FF;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.Rows().size(), Doc.SteelResults.size());
    for (std::size_t i = 0; i < dlg.Rows().size(); ++i) {
        const pqSteelResult& r = Doc.SteelResults[i];
        EXPECT_EQ(dlg.Rows()[i].Member, r.Id);
        EXPECT_EQ(dlg.Rows()[i].Section, CString(Name(r.Sections[0]).c_str()));
        EXPECT_EQ(dlg.Rows()[i].Check,
                  CSteelDesignResultDlg::CheckNameOf(r.Sections[0].Values[SV_CHECK]));
    }
    DialogForm form;
    dlg.DescribeFields(form);
    const DialogTable& table = *form.Find("Results")->table;
    EXPECT_TRUE(table.alternateRows);
    EXPECT_EQ(table.alternateBackground, 0x00E0F0FFu);
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.3f", Doc.SteelResults[0].UnityRatio);
    EXPECT_EQ(table.FindColumn("Ratio")->get(0), CString(ratio));

    // Member 4's lightest passing section is offered and taken; a name passing for no member
    // of that row is refused.
    const std::size_t row4 = 3;
    ASSERT_EQ(dlg.Rows()[row4].Member, 4);
    const std::string lightest = Name(Result(4).Sections.at(1));
    CString why;
    EXPECT_TRUE(table.FindColumn("NewSection")->set(row4, lightest.c_str(), &why)) << why.str();
    const std::vector<CString>& names = dlg.NewSectionChoices();
    CString foreign;
    for (const CString& n : names)
        if (n != "(keep)" && n.CompareNoCase(lightest.c_str()) != 0) {
            bool passes4 = false;
            for (const pqSteelSectionResult& s : Result(4).Sections) passes4 = passes4 || n.CompareNoCase(Name(s).c_str()) == 0;
            if (!passes4) foreign = n;
        }
    ASSERT_FALSE(foreign.IsEmpty()) << "some member passes with a section member 4 does not";
    EXPECT_FALSE(table.FindColumn("NewSection")->set(row4, foreign, &why));
    ASSERT_TRUE(dlg.OnAccept(&why));
    EXPECT_EQ(dlg.SectionChoices, (std::map<int32_t, CString>{{4, lightest.c_str()}}));
}

// The two beams take their lightest passing sections through the form, converted from inches
// by 25.4; the pool gets every designed name once; one notification, which clears the results.
TEST_F(DesignResult, BeamsTakeTheLightestPassingSectionsInMillimetres)
{
    Design();
    const std::string lightest4 = Name(Result(4).Sections.at(1)), lightest5 = Name(Result(5).Sections.at(1));
    std::set<std::string, pqLessNoCase> designed;
    for (const auto& [k, v] : Doc.SteelSectionPool) designed.insert(k);
    for (const pqSteelResult& r : Doc.SteelResults)
        for (const pqSteelSectionResult& s : r.Sections) designed.insert(Name(s));
    const std::size_t sections = Doc.Sections.size();
    const int states = Doc.GetStateCount();
    Host.ExpectOk("CSteelDesignResultDlg", {{"PoolFlag", "1"},
                                            {"Results[3].NewSection", lightest4.c_str()},
                                            {"Results[4].NewSection", lightest5.c_str()}});
    Command();
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_EQ(Doc.GetStateCount(), states + 1);
    EXPECT_TRUE(Doc.SteelResults.empty());
    EXPECT_FALSE(Doc.HasStaticSolution()) << "new sections change the model";
    EXPECT_EQ(View.Hints, std::vector<LPARAM>{-1});
    EXPECT_EQ(Doc.SteelSectionPool.size(), designed.size());
    for (const std::string& name : designed) EXPECT_EQ(Doc.SteelSectionPool.count(name), 1u) << name;

    ASSERT_EQ(Doc.Sections.size(), sections + (pqCompareNoCase(lightest4, lightest5) == 0 ? 1 : 2));
    pqSect_AISC inches;
    ASSERT_TRUE(pqSteelSectionTable::Open(TablePath)->Find(lightest4, inches));
    const pqSect& adopted = Doc.Sections.at(Doc.Beams[3].Sect - 1);
    EXPECT_EQ(adopted.Id, Doc.Beams[3].Sect);
    EXPECT_GT(adopted.Id, static_cast<int32_t>(sections));
    EXPECT_EQ(adopted.Label, inches.Name);
    EXPECT_NEAR(adopted.A, inches.A * 25.4 * 25.4, 1e-9 * adopted.A);
    EXPECT_NEAR(adopted.Ix, inches.Ix * std::pow(25.4, 4), 1e-9 * adopted.Ix);
    EXPECT_EQ(Doc.Sections.at(Doc.Beams[4].Sect - 1).Label, lightest5);
    EXPECT_EQ(Doc.Beams[0].Sect, 1) << "members not chosen keep their sections";
}

// Nothing changed: no notification, no checkpoint, the results being looked at stay. A pool
// change alone is a steel input change only where the design chooses from the pool: the
// analysis stays, and the steel results go only then.
TEST_F(DesignResult, OnlyAChangeIsAnnounced)
{
    struct Case {
        const char* what;
        bool cancel;
        int poolFlag;
        bool poolFilledFirst;
        bool announced;
    };
    const auto examplePool = Doc.SteelSectionPool;
    for (const Case c : {Case{"cancel", true, 0, false, false}, Case{"nothing chosen", false, 0, false, false},
                         Case{"every name already pooled", false, 1, true, false},
                         Case{"pool additions alone", false, 1, false, true}}) {
        SCOPED_TRACE(c.what);
        Doc.SteelSectionPool = examplePool;
        Design();
        if (c.poolFilledFirst) {
            for (const pqSteelResult& r : Doc.SteelResults)
                for (const pqSteelSectionResult& s : r.Sections) Doc.SteelSectionPool[Name(s)] = Name(s);
            Design();  // of the filled pool, as a run after filling it would be
        }
        const std::size_t pool = Doc.SteelSectionPool.size();
        const int states = Doc.GetStateCount();
        if (c.cancel)
            Host.ExpectCancel("CSteelDesignResultDlg");
        else
            Host.ExpectOk("CSteelDesignResultDlg", {{"PoolFlag", c.poolFlag ? "1" : "0"}});
        Command();
        EXPECT_EQ(Doc.GetStateCount(), states + (c.announced ? 1 : 0));
        EXPECT_EQ(Doc.IsModified(), c.announced);
        EXPECT_EQ(Doc.SteelResults.empty(), c.announced && Doc.SteelDesignOptions.ChooseFromPool());
        EXPECT_TRUE(Doc.HasStaticSolution());
        EXPECT_EQ(Doc.SteelSectionPool.size() > pool, c.announced);
    }
}

// The command's rules for any answer of the dialog: names the table lacks, letter case, the
// table missing, a result naming a member no longer there.
TEST_F(DesignResult, ChosenNamesAndFailures)
{
    Use.reset();
    Use = std::make_unique<ScopedDialogHost>(Chooser);
    struct Case {
        const char* what;
        std::map<int32_t, CString> choices;
        int poolFlag;
        bool tableMissing;
        bool memberMissing;
        std::vector<std::string> appended;  // labels, in id order
        std::vector<int> newSectionOf;      // members 1..3: index into appended, -1 kept
        int messages;
        bool announced;
        bool poolGrows;
    };
    const Case cases[] = {
        {"two spellings of one name", {{2, "W8X31"}, {1, "w8x31"}, {3, "W10X33"}}, 0, false, false, {"W10X33", "W8X31"}, {1, 1, 0}, 0, true, false},
        {"a name the table lacks", {{1, "W8X999"}, {2, "W12X26"}}, 0, false, false, {"W12X26"}, {-1, 0, -1}, 1, true, false},
        {"only names the table lacks", {{1, "W8X999"}}, 0, false, false, {}, {-1, -1, -1}, 1, false, false},
        {"table missing, pool kept", {{1, "W8X31"}}, 1, true, false, {}, {-1, -1, -1}, 1, true, true},
        {"member missing", {{1, "W8X31"}}, 1, false, true, {}, {-1, -1, -1}, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Doc.SteelSectionTablePath = TablePath;
        Design();
        Doc.SteelSectionTablePath = c.tableMissing ? (Box.Root() / "none.tbl").string() : TablePath;
        Doc.SteelSectionPool.clear();
        if (c.memberMissing) {
            pqSteelResult ghost = Doc.SteelResults.back();
            ghost.Id = 999;
            Doc.SteelResults.push_back(ghost);
        }
        const std::string before = Text();
        const std::size_t n = Doc.Sections.size();
        const std::vector<pqBm> beams = Doc.Beams;
        const int states = Doc.GetStateCount();
        Chooser.ClearRecords();
        Chooser.PoolFlag = c.poolFlag;
        Chooser.Choices = c.choices;
        Command();
        const std::vector<CString> messages = Messages(Chooser);
        ASSERT_EQ(messages.size(), static_cast<std::size_t>(c.messages));
        if (c.messages) {
            const std::string text = messages[0].str();
            if (c.tableMissing) {
                EXPECT_EQ(text, "Error opening file " + (Box.Root() / "none.tbl").string());
            } else if (c.memberMissing) {
                EXPECT_NE(text.find("999"), std::string::npos) << text;
            } else {
                EXPECT_NE(text.find("W8X999"), std::string::npos) << text;
            }
        }
        ASSERT_EQ(Doc.Sections.size(), n + c.appended.size());
        for (std::size_t k = 0; k < c.appended.size(); ++k) {
            EXPECT_EQ(Doc.Sections[n + k].Id, static_cast<int32_t>(n + k + 1));
            EXPECT_EQ(Doc.Sections[n + k].Label, c.appended[k]);
        }
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(Doc.Beams[m].Sect,
                      c.newSectionOf[m] < 0 ? beams[m].Sect : static_cast<int32_t>(n + 1 + c.newSectionOf[m]))
                << "member " << m + 1;
        EXPECT_EQ(Doc.GetStateCount(), states + (c.announced ? 1 : 0));
        EXPECT_EQ(!Doc.SteelSectionPool.empty(), c.poolGrows);
        if (c.memberMissing) {
            EXPECT_EQ(Text(), before) << "the model put back";
        }
    }
}

// Locked: the form only shows; whatever it is handed, nothing changes.
TEST_F(DesignResult, LockedModelsDialogOnlyShows)
{
    Design();
    Doc.ModelLocked = 1;
    CSteelDesignResultDlg dlg;
    dlg.Model = &Doc;
    dlg.OnInitDialog();
    DialogForm form;
    dlg.DescribeFields(form);
    EXPECT_TRUE(form.Find("PoolFlag")->readOnly);
    EXPECT_TRUE(form.Find("Results")->table->FindColumn("NewSection")->readOnly);

    const std::string before = Text();
    const int states = Doc.GetStateCount();
    Host.ExpectOk("CSteelDesignResultDlg", {{"PoolFlag", "1"}});
    Command();
    EXPECT_TRUE(Host.ScriptDone());
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Doc.GetStateCount(), states);
    EXPECT_FALSE(Doc.SteelResults.empty());
}

// Member Report writes the member's calculation as PDF beside the model, shows its folder,
// opens it, and the dialog comes back; the PDF's text names the member, the section and the
// governing ratio.
TEST_F(DesignResult, MemberReportWritesThePdf)
{
    Design();
    Doc.ReportOptions.Words[REPORT_OUTPUT_FORMAT] = 3;
    Doc.ReportOptions.Words[REPORT_TABLE_OF_CONTENTS] = 0;
    const pqSteelResult& r = Result(4);
    const std::string section = Name(r.Sections[0]);
    const double ratio = r.Sections[0].UnityRatio;
    Host.ExpectResult("CSteelDesignResultDlg", CSteelDesignResultDlg::MemberReportResult, {{"ReportMember", "3"}});
    Host.ExpectCancel("CSteelDesignResultDlg");
    Command();
    EXPECT_TRUE(Host.ScriptDone());
    const fs::path pdf = Box.Root() / "steel_frame_M4.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << (Messages(Host).empty() ? "" : Messages(Host)[0].str());
    ASSERT_EQ(Shell.size(), 2u);
    EXPECT_EQ(fs::path(Shell[0]), Box.Root());
    EXPECT_EQ(fs::path(Shell[1]), pdf);

    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.5g", ratio);
    EXPECT_NE(text.find("Member Id"), std::string::npos) << text;
    EXPECT_NE(text.find("Section Property - " + section), std::string::npos) << text;
    EXPECT_NE(text.find("Governing unity ratio"), std::string::npos) << text;
    EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
    // Each capacity table gives its resistance factor, and every ratio its verdict in words.
    std::size_t factors = 0, verdicts = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Resistance factor φ") != std::string::npos) {
            ++factors;
            EXPECT_TRUE(std::regex_search(line, std::regex("Resistance factor φ +φ +(0\\.[0-9]+|1)( |$)"))) << line;
        }
        if (line.find(" ratio") != std::string::npos && std::regex_search(line, std::regex("(OK|Not OK|near the limit)$")))
            ++verdicts;
    }
    EXPECT_EQ(factors, 5u) << text;
    EXPECT_EQ(verdicts, 9u) << "five capacities, the interaction, the two deflection checks and the governing ratio\n"
                            << text;
}

// Member 6 is governed by its total-load deflection: its report carries the deflection check
// the design ran, names the combination and station of the loading, says that Cb was computed,
// prints no value of round-off noise (its brace carries a shear of 1e-19 kip) and names the
// interaction equation its ratio comes from.
TEST_F(DesignResult, MemberReportCarriesTheDeflectionCheckAndTheLoading)
{
    Design();
    Doc.ReportOptions.Words[REPORT_OUTPUT_FORMAT] = 3;
    Doc.ReportOptions.Words[REPORT_TABLE_OF_CONTENTS] = 0;
    const pqSteelResult& r = Result(6);
    ASSERT_EQ(static_cast<int>(r.Sections[0].Values[SV_CHECK]), STEEL_CHECK_TOTAL_DEFLECTION);
    Host.ExpectResult("CSteelDesignResultDlg", CSteelDesignResultDlg::MemberReportResult, {{"ReportMember", "5"}});
    Host.ExpectCancel("CSteelDesignResultDlg");
    Command();
    const fs::path pdf = Box.Root() / "steel_frame_M6.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << (Messages(Host).empty() ? "" : Messages(Host)[0].str());
    const std::string text = CommandOutput("pdftotext -layout '" + pdf.string() + "' -");

    EXPECT_NE(text.find("Total Load Deflection Limit"), std::string::npos) << text;
    const std::size_t check = text.find("Total Load Deflection Check");
    ASSERT_NE(check, std::string::npos) << text;
    // The ratio of the check is the governing one the design stored.
    char shown[32];
    std::snprintf(
        shown, sizeof shown, "%.5g",
        r.Sections[0].Values[static_cast<int>(SV_RATIO_FIRST) + static_cast<int>(STEEL_CHECK_TOTAL_DEFLECTION) - 1]);
    EXPECT_TRUE(
        std::regex_search(text.substr(check), std::regex(std::string("Total-load deflection ratio .* ") + shown)))
        << shown << "\n"
        << text;
    const int combination = static_cast<int>(r.Sections[0].Values[SV_COMBINATION]);
    const std::string label = Doc.LoadCombinations[static_cast<size_t>(combination)].Label;
    EXPECT_NE(text.find("Forces of load combination " + label + " at "), std::string::npos) << label << "\n" << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("Cb .*computed"))) << text;
    EXPECT_EQ(text.find("given"), std::string::npos) << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        EXPECT_FALSE(std::regex_search(line, std::regex("[0-9]e-(0[6-9]|[1-9][0-9])"))) << line;
    // The axial ratio that chooses the equation, then the interaction ratio named by it.
    std::smatch axial, interaction;
    ASSERT_TRUE(std::regex_search(text, axial, std::regex("Axial ratio Pr/Pc +Pr/Pc (≥|<) 0\\.2: (H1-1[ab]) applies +([0-9.]+)")))
        << text;
    EXPECT_EQ(axial[1] == "<", std::stod(axial[3]) < 0.2) << axial[0];
    EXPECT_TRUE(std::regex_search(text, interaction, std::regex("Interaction ratio by " + axial[2].str() + " .* ([0-9.]+) +OK")))
        << text;
}
