// Runs and outputs on the real program's screen: each run touches only the model it runs on, a
// refused run leaves every file as it was and its box names the model, and every written report
// is named in the command history.
#include "tests/support/RealScreen.h"
#include "tests/support/ScreenMenus.h"
#include "tests/support/ScreenStatus.h"
#include "tests/support/ScreenText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using ::testing::AssertionFailure;
using ::testing::AssertionResult;
using ::testing::AssertionSuccess;
using trelvo::test::RealScreen;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenMenus;
using trelvo::test::ScreenRect;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> TemporaryFiles(const fs::path& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".~save-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

class Session {
public:
    explicit Session(RealScreen& screen) : Screen(screen), Menus(screen) { }

    // The first window other than the main window and the ones named in `besides`.
    std::optional<RealScreen::WindowInfo> OtherWindow(const std::vector<std::string>& besides = {},
                                                      RealScreen::Duration timeout = RealScreen::DefaultTimeout)
    {
        std::optional<RealScreen::WindowInfo> found;
        Screen.WaitUntil(
            [&] {
                const auto main = Screen.MainWindow();
                for (const auto& w : Screen.Windows()) {
                    bool skip = main && w.Id == main->Id;
                    for (const std::string& b : besides)
                        skip = skip || w.Title.find(b) != std::string::npos;
                    if (!skip) {
                        found = w;
                        return true;
                    }
                }
                return false;
            },
            timeout);
        return found;
    }

    // The message box up now (no window named in besides), read as a person copies it (Ctrl+C),
    // shot, and closed with Enter.
    std::string ReadBox(const std::string& step, const std::vector<std::string>& besides = {"Solver"})
    {
        const auto box = OtherWindow(besides);
        if (!box) {
            ADD_FAILURE() << "no box at " << step << "; shot " << Screen.SaveShot(step + "-none");
            return {};
        }
        const std::string text = Screen.CopyWindowText(*box, [](const std::string& t) { return !t.empty(); });
        Shots.push_back(Screen.SaveShot(step));
        Screen.Key("Return");
        // The next window looked for must not be this box on its way out.
        const bool gone = Screen.WaitForNoWindow(*box);
        if (!gone)
            ADD_FAILURE() << "the box at " << step << " stayed; shot " << Screen.SaveShot(step + "-stayed");
        return text;
    }

    // File > Open... with the path typed into the file dialog; the new model drawn.
    AssertionResult Open(const fs::path& model)
    {
        const ScreenImage before = Screen.Grab();
        if (auto chosen = Menus.Choose("File > Open..."); !chosen)
            return chosen;
        const auto dialog = OtherWindow();
        if (!dialog)
            return Screen.Judge("open", AssertionFailure() << "no file dialog");
        if (!Screen.ChooseFile(*dialog, model.string()))
            return Screen.Judge("open", AssertionFailure() << "the file dialog stayed");
        return Screen.WaitForView("opened-" + model.stem().string(),
                                  RealScreen::Both(RealScreen::ChangedFrom(before), RealScreen::ModelShown()));
    }

    // Static Analysis (F10), then Steel Design > Perform Design, each waited for in the model's
    // log (`log`); the Solver window closed.
    AssertionResult DesignSteel(const fs::path& log)
    {
        Screen.Key("F10");
        if (!Screen.WaitUntil([&] { return ReadFile(log).find("Equilibrium of") != std::string::npos; }))
            return Screen.Judge("static-analysis", AssertionFailure() << "no equilibrium line in " << log);
        if (auto chosen = Menus.Choose("Steel Design > Perform Design"); !chosen)
            return chosen;
        if (!Screen.WaitUntil([&] { return ReadFile(log).find("Steel design completed") != std::string::npos; }))
            return Screen.Judge("steel-design", AssertionFailure() << "no end of the steel design in " << log);
        if (const auto solver = Screen.WaitForWindow("Solver")) {
            Screen.Activate(*solver);
            Screen.Key("Return");
            if (!Screen.WaitForNoWindow("Solver"))
                return Screen.Judge("solver-window", AssertionFailure() << "the Solver window stayed");
        }
        return AssertionSuccess();
    }

    // The copied command history (Copy Command History, F4).
    std::string History(const std::string& waitFor)
    {
        const auto main = Screen.MainWindow();
        if (!main)
            return {};
        return Screen.CopyWindowText(
            *main, [&](const std::string& t) { return t.find(waitFor) != std::string::npos; },
            RealScreen::DefaultTimeout, "F4");
    }

    // The result table chosen from the menu, copied as a person copies it (Ctrl+C copies every
    // row with the heading line), shot, and closed with Escape.
    std::string CopyTable(const std::string& menuPath, const std::string& heading, const std::string& step)
    {
        if (auto chosen = Menus.Choose(menuPath); !chosen) {
            ADD_FAILURE() << chosen.message();
            return {};
        }
        const auto table = OtherWindow({"Solver"});
        if (!table) {
            ADD_FAILURE() << "no table at " << step << "; shot " << Screen.SaveShot(step + "-none");
            return {};
        }
        Screen.Activate(*table);
        Screen.EmptyClipboard();
        // The table's Copy button, at the left of the row above Close, copies every row when
        // none is chosen.
        std::string text;
        Screen.WaitUntil(
            [&] {
                const auto now = Screen.FindWindow(table->Title);
                const ScreenRect& r = now ? now->Rect : table->Rect;
                const std::vector<ScreenRect> copy = Screen.Grab().ItemsInRow({r.X, r.Bottom() - 66, r.Width / 2, 28}, 20);
                if (copy.empty())
                    return false;
                Screen.Click(copy.front().CentreX(), copy.front().CentreY());
                text = Screen.ClipboardText().value_or("");
                return text.find(heading) != std::string::npos;
            });
        if (text.find(heading) == std::string::npos)
            ADD_FAILURE() << "nothing copied at " << step << "; shot " << Screen.SaveShot(step + "-not-copied");
        Shots.push_back(Screen.SaveShot(step));
        Screen.Activate(*table);
        Screen.Key("Escape");
        Screen.WaitForNoWindow(*table);
        return text;
    }

    RealScreen& Screen;
    ScreenMenus Menus;
    std::vector<fs::path> Shots;
};

// A spectrum list's next row chosen: the list opened by a click, Down, and Return while the list
// is open. Under load the program may take the click's release late; the list then reads it as a
// button let go over its own row and closes at once, Down chooses the next row in the closed
// field, and a Return would be the dialog's OK.
AssertionResult ChooseNextInList(RealScreen& screen, int x, int y, const std::string& step)
{
    screen.Click(x, y);
    std::vector<RealScreen::WindowInfo> lists;
    if (!screen.WaitUntil([&] { return !(lists = screen.OpenPopups()).empty(); }))
        return screen.Judge(step + "-no-list", AssertionFailure() << "the list did not open");
    // The open list's picture once it stands, then Down: shown as the highlight moved in the list,
    // or the list gone.
    const ScreenRect list = lists.front().Rect;
    ScreenImage before = screen.Grab();
    screen.WaitUntil([&] {
        const ScreenImage now = screen.Grab();
        const bool stands = now.Differing(before, list) == 0;
        before = now;
        return stands;
    });
    screen.Key("Down");
    if (!screen.WaitUntil([&] { return screen.OpenPopups().empty() || screen.Grab().Differing(before, list) > 0; }))
        return screen.Judge(step + "-no-down", AssertionFailure() << "Down moved nothing in the list");
    if (!screen.OpenPopups().empty())
        screen.Key("Return");
    if (!screen.WaitUntil([&] { return screen.OpenPopups().empty(); }))
        return screen.Judge(step + "-list-stayed", AssertionFailure() << "the list stayed open");
    return AssertionSuccess();
}

// The program's windows now, titles and places, for a failure's message.
std::string WindowList(const RealScreen& screen)
{
    std::ostringstream out;
    for (const auto& w : screen.Windows())
        out << "\"" << w.Title << "\" at " << w.Rect.X << "," << w.Rect.Y << " " << w.Rect.Width << "x"
            << w.Rect.Height << "; ";
    return out.str();
}

// The middle one of the three buttons at the foot of a dialog: Run of OK, Run and Cancel, Member
// Report of OK, Member Report and Cancel.
AssertionResult ClickMiddleButton(RealScreen& screen, const RealScreen::WindowInfo& dialog, const std::string& step)
{
    screen.Activate(dialog);
    std::vector<ScreenRect> buttons;
    if (!screen.WaitUntil([&] {
            buttons = screen.Grab().ItemsInRow({dialog.Rect.X, dialog.Rect.Bottom() - 36, dialog.Rect.Width, 34}, 20);
            return buttons.size() == 3u;
        }))
        return screen.Judge(step, AssertionFailure() << buttons.size() << " buttons");
    screen.Click(buttons[1].CentreX(), buttons[1].CentreY());
    return AssertionSuccess();
}

// Two open models, the second after a frequency run, neither solved for a design: File > Batch
// Run > Batch Steel Design refuses both, each box naming its model, and leaves both logs and no
// window behind. A design that runs then writes only its own model's log.
TEST(RunsScreen, BatchSteelDesignTouchesOnlyTheModelItRunsOn)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    Session session(screen);
    const fs::path frame = screen.CopyExample("frame3d.trv");
    const fs::path modal = screen.CopyExample("modal_frame.trv");
    const fs::path frameLog = fs::path(frame).replace_extension(".log");
    const fs::path modalLog = fs::path(modal).replace_extension(".log");
    WriteFile(frameLog, "an earlier run of frame3d\n");
    ASSERT_TRUE(screen.OpenModel(frame));
    ASSERT_TRUE(session.Open(modal));

    // Analysis > Frequency Analysis..., its Run button (the middle of OK, Run and Cancel).
    ASSERT_TRUE(session.Menus.Choose("Analysis > Frequency Analysis..."));
    const auto options = session.OtherWindow();
    ASSERT_TRUE(options) << screen.Judge("freq", AssertionFailure() << "no Frequency Analysis dialog").message();
    screen.Activate(*options);
    std::vector<ScreenRect> buttons;
    ASSERT_TRUE(screen.WaitUntil([&] {
        buttons = screen.Grab().ItemsInRow({options->Rect.X, options->Rect.Bottom() - 36, options->Rect.Width, 34}, 20);
        return buttons.size() == 3u;
    })) << screen.Judge("freq-buttons", AssertionFailure() << buttons.size() << " buttons").message();
    screen.Click(buttons[1].CentreX(), buttons[1].CentreY());
    ASSERT_TRUE(screen.WaitUntil([&] { return ReadFile(modalLog).find("Frequency (Hz)") != std::string::npos; }))
        << ReadFile(modalLog);
    const auto solver = screen.WaitForWindow("Solver");
    ASSERT_TRUE(solver);
    session.Shots.push_back(screen.SaveShot("frequency-run"));
    screen.Activate(*solver);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
    const std::string modalAfterFrequency = ReadFile(modalLog);

    ASSERT_TRUE(session.Menus.Choose("File > Batch Run > Batch Steel Design"));
    const std::string first = session.ReadBox("batch-steel-box-1");
    const std::string second = session.ReadBox("batch-steel-box-2");
    const std::string refusal = ": Run the static analysis before the steel design.";
    EXPECT_NE((first + second).find("frame3d.trv" + refusal), std::string::npos) << first << second;
    EXPECT_NE((first + second).find("modal_frame.trv" + refusal), std::string::npos) << first << second;
    EXPECT_TRUE(screen.WaitForNoWindow("Solver")) << screen.SaveShot("solver-left");
    // The batch run on the program's main thread has ended (or shows a box) once it answers.
    ASSERT_TRUE(screen.WaitUntilResponsive());
    EXPECT_FALSE(session.OtherWindow({}, 0s).has_value()) << screen.SaveShot("window-left");
    EXPECT_EQ(ReadFile(frameLog), "an earlier run of frame3d\n");
    EXPECT_EQ(ReadFile(modalLog), modalAfterFrequency);
    EXPECT_TRUE(TemporaryFiles(frame.parent_path()).empty());

    // A steel model opened beside them, its static analysis (F10) and then its steel design:
    // its log becomes the design's; the other models' logs stay.
    const fs::path steel = screen.CopyExample("steel_frame.trv");
    const fs::path steelLog = fs::path(steel).replace_extension(".log");
    ASSERT_TRUE(session.Open(steel));
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    ASSERT_TRUE(screen.WaitUntil([&] { return ReadFile(steelLog).find("Equilibrium of") != std::string::npos; }));
    ASSERT_TRUE(screen.WaitForWindow("Solver"));
    ASSERT_TRUE(session.Menus.Choose("Steel Design > Perform Design"));
    ASSERT_TRUE(screen.WaitUntil([&] { return ReadFile(steelLog).find("Steel design") != std::string::npos; }))
        << ReadFile(steelLog);
    session.Shots.push_back(screen.SaveShot("steel-design-run"));
    EXPECT_EQ(ReadFile(frameLog), "an earlier run of frame3d\n");
    EXPECT_EQ(ReadFile(modalLog), modalAfterFrequency);
    EXPECT_TRUE(TemporaryFiles(frame.parent_path()).empty());
    for (const fs::path& shot : session.Shots)
        std::cout << "shot: " << shot.string() << "\n";
}

// A designed steel model: Steel Design > Design Result..., the window made larger by its corner,
// then its Member Report button: the report is written (a .docx, as the model's options say) and
// named in the command history, and the window comes back at the size it was given. File > Text Report names its file too.
TEST(RunsScreen, ReportsAreNamedAndTheDesignResultKeepsItsSize)
{
    RealScreen screen({.WindowManager = true, .Timers = {}});
    ASSERT_TRUE(screen.Ready());
    Session session(screen);
    const fs::path steel = screen.CopyExample("steel_frame.trv");
    const fs::path steelLog = fs::path(steel).replace_extension(".log");
    ASSERT_TRUE(screen.OpenModel(steel));
    ASSERT_TRUE(session.DesignSteel(steelLog));

    ASSERT_TRUE(session.Menus.Choose("Steel Design > Design Result..."));
    auto result = screen.WaitForWindow("Design Result");
    ASSERT_TRUE(result) << screen.SaveShot("no-design-result");
    const ScreenRect first = result->Rect;
    // Made larger as a person does: a double click on its title bar maximises it.
    screen.Click(first.CentreX(), first.Y - 8);
    screen.Click(first.CentreX(), first.Y - 8);
    ASSERT_TRUE(screen.WaitUntil([&] {
        result = screen.FindWindow("Design Result");
        return result && result->Rect.Width > first.Width + 100 && result->Rect.Height > first.Height + 60;
    })) << screen.SaveShot("not-resized");
    const ScreenRect resized = result->Rect;
    session.Shots.push_back(screen.SaveShot("design-result-resized"));

    // Member Report: the middle of OK, Member Report and Cancel.
    screen.Activate(*result);
    std::vector<ScreenRect> buttons;
    ASSERT_TRUE(screen.WaitUntil([&] {
        buttons = screen.Grab().ItemsInRow({resized.X, resized.Bottom() - 36, resized.Width, 34}, 20);
        return buttons.size() == 3u;
    })) << screen.Judge("design-result-buttons", AssertionFailure() << buttons.size() << " buttons").message();
    screen.Click(buttons[1].CentreX(), buttons[1].CentreY());
    fs::path report;
    ASSERT_TRUE(screen.WaitUntil(
        [&] {
            for (const auto& entry : fs::directory_iterator(steel.parent_path()))
                if (entry.path().filename().string().rfind("steel_frame_M", 0) == 0
                    && entry.path().filename().string().find("~save") == std::string::npos)
                    report = entry.path();
            return !report.empty();
        }))
        << screen.SaveShot("no-member-report");
    // The example reports in Word, the format a new model starts with: a .docx, whose
    // interaction table names the equation its ratio comes from and prints no round-off.
    EXPECT_EQ(report.extension(), ".docx") << report;
    std::string body;
    if (FILE* unzip = popen(("unzip -p '" + report.string() + "' word/document.xml").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, unzip)) > 0;)
            body.append(buffer, n);
        pclose(unzip);
    }
    EXPECT_NE(body.find("Axial ratio Pr/Pc"), std::string::npos);
    // The deflection check names the rule it measured by: a member held at both ends.
    EXPECT_NE(body.find("deflection from the line through the supports"), std::string::npos) << report;
    // Each check is shown at the station where it governs, headed by that station.
    for (const char* heading :
         {"Station of the largest major flexural ratio", "Station of the largest major shear ratio"})
        EXPECT_NE(body.find(heading), std::string::npos) << heading;
    EXPECT_TRUE(std::regex_search(body, std::regex("Interaction ratio by H1-1[ab]"))) << report;
    EXPECT_FALSE(std::regex_search(body, std::regex(">-?[0-9.]+e-(0[6-9]|[1-9][0-9])"))) << report;

    // The window is shown again at the size the user gave it.
    std::optional<RealScreen::WindowInfo> again;
    ASSERT_TRUE(screen.WaitUntil([&] {
        again = screen.FindWindow("Design Result");
        return again && again->Id != result->Id;
    })) << screen.SaveShot("design-result-not-back");
    screen.WaitUntil([&] {
        again = screen.FindWindow("Design Result");
        return again && std::abs(again->Rect.Width - resized.Width) <= 2 && std::abs(again->Rect.Height - resized.Height) <= 2;
    });
    session.Shots.push_back(screen.SaveShot("design-result-again"));
    EXPECT_NEAR(again->Rect.Width, resized.Width, 2);
    EXPECT_NEAR(again->Rect.Height, resized.Height, 2);
    screen.Activate(*again);
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNoWindow("Design Result"));
    session.Shots.push_back(screen.SaveShot("member-report-status"));
    const std::string written = "Member report written to " + report.string();
    EXPECT_NE(session.History(written).find(written), std::string::npos) << report;

    // File > Text Report..., OK: the report (in the model's chosen format) written beside the
    // model, and named.
    ASSERT_TRUE(session.Menus.Choose("File > Text Report..."));
    const auto options = session.OtherWindow({"Solver"});
    ASSERT_TRUE(options);
    screen.Activate(*options);
    screen.Key("Return");
    const std::string named = "Report written to " + (steel.parent_path() / "steel_frame.").string();
    const std::string history = session.History(named);
    const std::size_t at = history.find(named);
    ASSERT_NE(at, std::string::npos) << history;
    const std::size_t end = history.find_first_of("\r\n", at);
    const fs::path page = history.substr(at + 18, end == std::string::npos ? std::string::npos : end - at - 18);
    EXPECT_TRUE(fs::exists(page)) << page;
    session.Shots.push_back(screen.SaveShot("text-report-status"));
    for (const fs::path& shot : session.Shots)
        std::cout << "shot: " << shot.string() << "\n";
}

// A steel model of this folder (`fixture`) opened, analysed and designed, and Steel Design >
// Design Result read as a person reads it: its first row must show `ratioWords` (the ratio of the
// first member and its governing check). Then its Member Report for that member, the first of
// the list: the report's text (word/document.xml of the .docx written beside the model, named
// `report`), every one of `texts` in it and each of `figures` a cell of its own.
void DesignResultAndMemberReport(const std::string& fixture, const std::string& ratioWords, const std::string& report,
                                 const std::vector<std::string>& texts, const std::vector<std::string>& figures)
{
    RealScreen screen({.WindowManager = true, .Timers = {}});
    ASSERT_TRUE(screen.Ready());
    Session session(screen);
    const fs::path model = screen.Box().Root() / fixture;
    fs::copy_file(fs::path(TRELVO_TEST_DATA_DIR) / fixture, model);
    const fs::path log = fs::path(model).replace_extension(".log");
    ASSERT_TRUE(screen.OpenModel(model));
    ASSERT_TRUE(session.DesignSteel(log));

    ASSERT_TRUE(session.Menus.Choose("Steel Design > Design Result..."));
    const auto result = screen.WaitForWindow("Design Result");
    ASSERT_TRUE(result) << screen.SaveShot("no-design-result");
    std::string table;
    screen.WaitUntil([&] {
        const ScreenRect top {result->Rect.X, result->Rect.Y, result->Rect.Width, result->Rect.Height / 3};
        table = trelvo::test::ReadScreenText(screen.Grab(), top, screen.OutputDir() / "design-result-text.png")
                    .value_or("");
        return trelvo::test::TextHas(table, ratioWords);
    });
    session.Shots.push_back(screen.SaveShot("design-result"));
    EXPECT_TRUE(trelvo::test::TextHas(table, ratioWords)) << table;

    ASSERT_TRUE(ClickMiddleButton(screen, *result, "design-result-buttons"));
    const fs::path written = screen.Box().Root() / report;
    ASSERT_TRUE(screen.WaitUntil([&] { return fs::exists(written); }, 60s)) << screen.SaveShot("no-member-report");
    std::string body;
    ASSERT_TRUE(screen.WaitUntil([&] {
        body.clear();
        if (FILE* unzip = popen(("unzip -p '" + written.string() + "' word/document.xml 2>/dev/null").c_str(), "r")) {
            char buffer[4096];
            for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, unzip)) > 0;)
                body.append(buffer, n);
            pclose(unzip);
        }
        return body.find("</w:document>") != std::string::npos;
    })) << written;
    // kept beside the shots for a person to read
    fs::copy_file(written, screen.OutputDir() / report, fs::copy_options::overwrite_existing);
    bool whole = true;
    for (const std::string& text : texts) {
        const bool found = body.find(text) != std::string::npos;
        EXPECT_TRUE(found) << text;
        whole = whole && found;
    }
    // the values as the report prints them, each in its table cell
    for (const std::string& figure : figures) {
        const bool found = std::regex_search(body, std::regex(">" + figure + "\\s*<"));
        EXPECT_TRUE(found) << figure;
        whole = whole && found;
    }
    if (!whole) {
        WriteFile(screen.OutputDir() / "member-report.xml", body);
        ADD_FAILURE() << "the report's text: " << (screen.OutputDir() / "member-report.xml").string();
    }

    std::optional<RealScreen::WindowInfo> again;
    ASSERT_TRUE(screen.WaitUntil([&] {
        again = screen.FindWindow("Design Result");
        return again && again->Id != result->Id;
    })) << screen.SaveShot("design-result-not-back");
    screen.Activate(*again);
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNoWindow("Design Result"));
    for (const fs::path& shot : session.Shots)
        std::cout << "shot: " << shot.string() << "\n";
}

// A span of two W18X50 members 120 + 120 in (slack_spring_span.trv: pinned at node 1, on a
// roller at node 3, 0.3 kip/in down, Lb 240 in, Cb computed) with a tension-only spring of 1000
// kip/in under node 2, which the analysis leaves slack. Steel Design > Design Result shows member
// 1's ratio over the whole span, 0.8804, and its Member Report measures the deflection over 240
// in from nodes 1 and 3 (0.55862 in) with Cb 1.1364: the spring holds nothing.
TEST(RunsScreen, AMemberReportHoldsTheBeamOnlyWhereSomethingActs)
{
    DesignResultAndMemberReport("slack_spring_span.trv", "0.880 Major flexure", "slack_spring_span_M1.docx",
                                {"deflection from the line through the supports at nodes 1 and 3"},
                                {"240", "1.1364", "0.55862", "0.88041"});
}

// The same span (braced_span.trv: nodes 51, 52, 53, no spring), its mid-span node 52 held
// sideways and against twist by a support, the criteria's Lb 240 in: the brace point cuts the
// segment to 120 in, whose Cb is 1.2987 and whose phi Mn is phi Mp, 4545 kip-in: 2160 / 4545 =
// 0.4752. Design Result shows 0.475 for member 51 and its Member Report gives Lb 120 in with
// the reason and names Cb's rule.
TEST(RunsScreen, AMemberReportTakesLbAndCbOfOneSegment)
{
    DesignResultAndMemberReport("braced_span.trv", "0.475 Major flexure", "braced_span_M51.docx",
                                {"Unbraced length",
                                 "node 51 to the brace point at node 52, which cuts the criteria&apos;s Lb of 240 in",
                                 "Cb = 12.5 Mmax"},
                                {"120", "1.2987", "0.47525"});
}

// modal_frame.trv: Frequency Analysis, Response Spectrum Analysis and Base Shears; then Save,
// Close and Open: Base Shears says the same, and a Modal Combinations table opens instead of
// saying that there are no results.
TEST(RunsScreen, ResponseSpectrumResultsComeBackWithTheModel)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    Session session(screen);
    const fs::path model = screen.CopyExample("modal_frame.trv");
    const fs::path log = fs::path(model).replace_extension(".log");
    const fs::path dyn = fs::path(model).replace_extension(".dyn");
    ASSERT_TRUE(screen.OpenModel(model));

    ASSERT_TRUE(session.Menus.Choose("Analysis > Frequency Analysis..."));
    const auto options = screen.WaitForWindow("Frequency Analysis");
    ASSERT_TRUE(options) << screen.SaveShot("no-frequency-dialog");
    ASSERT_TRUE(ClickMiddleButton(screen, *options, "frequency-buttons"));
    ASSERT_TRUE(screen.WaitUntil([&] { return ReadFile(log).find("Frequency (Hz)") != std::string::npos; }));
    if (const auto solver = screen.WaitForWindow("Solver")) {
        screen.Activate(*solver);
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
    }

    // The example's spectra are not in the new user's library: Yes adds them, then Run.
    ASSERT_TRUE(session.Menus.Choose("Analysis > Response Spectrum Analysis..."));
    const std::string question = session.ReadBox("spectra-question");
    EXPECT_NE(question.find("not part of your spectra library"), std::string::npos) << question;
    // Found by its title: on a busy machine the question may still be closing.
    const auto spectrum = screen.WaitForWindow("Response Spectrum Analysis");
    ASSERT_TRUE(spectrum) << screen.SaveShot("no-spectrum-dialog");
    // Each direction takes the library's first spectrum (the rows: spectrum and factor for X, Y
    // and Z, 28 pixels apart), and X the factor 1.
    screen.Activate(*spectrum);
    const int fieldX = spectrum->Rect.X + spectrum->Rect.Width * 2 / 3;
    auto row = [&](int k) { return spectrum->Rect.Y + 19 + 28 * k; };
    for (int k : {0, 2, 4})
        ASSERT_TRUE(ChooseNextInList(screen, fieldX, row(k), "spectrum-list")) << "windows now: " << WindowList(screen);
    screen.Click(fieldX, row(1));
    screen.Key("ctrl+a");
    screen.Type("1");
    session.Shots.push_back(screen.SaveShot("spectrum-dialog"));
    ASSERT_TRUE(ClickMiddleButton(screen, *spectrum, "spectrum-buttons"));
    ASSERT_TRUE(screen.WaitUntil([&] { return ReadFile(log).find("Equilibrium of") != std::string::npos; }))
        << ReadFile(log);
    if (const auto solver = screen.WaitForWindow("Solver")) {
        session.Shots.push_back(screen.SaveShot("spectrum-run"));
        screen.Activate(*solver);
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
    }

    const std::string baseShears = "Analysis > Analysis Result > Modal Combinations > Base Shears...";
    ASSERT_TRUE(session.Menus.Choose(baseShears));
    const std::string solved = session.ReadBox("base-shears-solved");
    EXPECT_NE(solved.find("Fx = 888.665 kN"), std::string::npos) << solved;

    ASSERT_TRUE(screen.SaveModel(model));
    ASSERT_TRUE(fs::exists(dyn)) << screen.SaveShot("not-saved");
    ASSERT_TRUE(session.Menus.Choose("File > Close"));
    ASSERT_TRUE(screen.WaitUntil([&] {
        const auto main = screen.MainWindow();
        return main && main->Title.find("modal_frame") == std::string::npos;
    })) << screen.SaveShot("not-closed");
    ASSERT_TRUE(session.Open(model));

    ASSERT_TRUE(session.Menus.Choose(baseShears));
    const std::string reopened = session.ReadBox("base-shears-reopened");
    EXPECT_EQ(reopened, solved);

    // A table of the modal combination opens, as it did before the save.
    ASSERT_TRUE(session.Menus.Choose("Analysis > Analysis Result > Modal Combinations > Nodal Displacements..."));
    const auto table = session.OtherWindow({"Solver"});
    ASSERT_TRUE(table) << screen.SaveShot("no-table");
    session.Shots.push_back(screen.SaveShot("modal-combination-table"));
    EXPECT_EQ(table->Title.find("Trelvo"), std::string::npos) << "a box instead of the table: " << table->Title;
    screen.Activate(*table);
    screen.Key("Escape");
    for (const fs::path& shot : session.Shots)
        std::cout << "shot: " << shot.string() << "\n";
}

// modal_frame.trv after a frequency run alone: Mode Participation Factors lists the modes'
// effective mass ratios; after Save, Close and Open it lists the same, as the mode shapes come
// back (before, it said that there were no results).
TEST(RunsScreen, ModeParticipationFactorsComeBackWithTheModel)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    Session session(screen);
    const fs::path model = screen.CopyExample("modal_frame.trv");
    const fs::path log = fs::path(model).replace_extension(".log");
    const fs::path dyn = fs::path(model).replace_extension(".dyn");
    ASSERT_TRUE(screen.OpenModel(model));

    ASSERT_TRUE(session.Menus.Choose("Analysis > Frequency Analysis..."));
    const auto options = session.OtherWindow();
    ASSERT_TRUE(options) << screen.SaveShot("no-frequency-dialog");
    ASSERT_TRUE(ClickMiddleButton(screen, *options, "frequency-buttons"));
    ASSERT_TRUE(screen.WaitUntil([&] { return ReadFile(log).find("Frequency (Hz)") != std::string::npos; }));
    if (const auto solver = screen.WaitForWindow("Solver")) {
        screen.Activate(*solver);
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
    }
    const std::string factors = "Analysis > Analysis Result > Mode Participation Factors...";
    const std::string solved = session.CopyTable(factors, "SX-Participation", "participation-solved");
    EXPECT_EQ(solved.find("No results"), std::string::npos) << solved;
    EXPECT_GE(std::count(solved.begin(), solved.end(), '\n'), 3) << solved;  // the heading and the modes

    ASSERT_TRUE(screen.SaveModel(model));
    ASSERT_TRUE(fs::exists(dyn)) << screen.SaveShot("not-saved");
    ASSERT_TRUE(session.Menus.Choose("File > Close"));
    ASSERT_TRUE(screen.WaitUntil([&] {
        const auto main = screen.MainWindow();
        return main && main->Title.find("modal_frame") == std::string::npos;
    })) << screen.SaveShot("not-closed");
    ASSERT_TRUE(session.Open(model));
    const std::string reopened = session.CopyTable(factors, "SX-Participation", "participation-reopened");
    EXPECT_EQ(reopened, solved);
    for (const fs::path& shot : session.Shots)
        std::cout << "shot: " << shot.string() << "\n";
}

// frame3d.trv solved (F10) and saved with its results; then the factor of its first combination
// doubled in the model file by a text editor. Opening it: a box says that the saved results are
// not this model's, naming frame3d.rst, and the support reactions say there are no results until
// F10 solves the model as it is. Before, the model opened with the reactions of its old self.
TEST(RunsScreen, AnEditedModelOpensWithoutTheResultsOfItsOldSelf)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    Session session(screen);
    const fs::path model = screen.CopyExample("frame3d.trv");
    const fs::path rst = fs::path(model).replace_extension(".rst");
    ASSERT_TRUE(screen.OpenModel(model));
    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    if (const auto solver = screen.WaitForWindow("Solver")) {
        screen.Activate(*solver);
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
    }
    const std::string reactions = "Analysis > Analysis Result > Support Reactions...";
    const std::string solved = session.CopyTable(reactions, "Node", "reactions-solved");
    ASSERT_EQ(solved.find("No results"), std::string::npos) << solved;
    ASSERT_TRUE(screen.SaveModel(model));
    ASSERT_TRUE(fs::exists(rst)) << screen.SaveShot("not-saved");
    ASSERT_TRUE(session.Menus.Choose("File > Close"));
    ASSERT_TRUE(screen.WaitUntil([&] {
        const auto main = screen.MainWindow();
        return main && main->Title.find("frame3d") == std::string::npos;
    })) << screen.SaveShot("not-closed");

    std::string text = ReadFile(model);
    const std::string factor = "\nDead 1.4 ";
    ASSERT_NE(text.find(factor), std::string::npos);
    text.replace(text.find(factor), factor.size(), "\nDead 2.8 ");
    WriteFile(model, text);

    // File > Open... with the path typed: the box comes before the model is drawn.
    ASSERT_TRUE(session.Menus.Choose("File > Open..."));
    const auto dialog = session.OtherWindow();
    ASSERT_TRUE(dialog) << screen.SaveShot("no-file-dialog");
    ASSERT_TRUE(screen.ChooseFile(*dialog, model.string())) << screen.SaveShot("file-dialog-stays");
    const std::string box = session.ReadBox("stale-results");
    EXPECT_NE(box.find("not this model's"), std::string::npos) << box;
    EXPECT_NE(box.find("frame3d.rst: static results computed for another state of the model"), std::string::npos)
        << box;
    EXPECT_NE(box.find("Run the analysis again"), std::string::npos) << box;
    ASSERT_TRUE(screen.WaitForView("opened-edited", RealScreen::ModelShown()));
    const std::string opened = session.CopyTable(reactions, "Node", "reactions-opened");
    EXPECT_NE(opened.find("No results"), std::string::npos) << opened;

    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    if (const auto solver = screen.WaitForWindow("Solver")) {
        screen.Activate(*solver);
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
    }
    const std::string again = session.CopyTable(reactions, "Node", "reactions-again");
    EXPECT_EQ(again.find("No results"), std::string::npos) << again;
    EXPECT_NE(again, solved);  // the first combination's reactions doubled
    for (const fs::path& shot : session.Shots)
        std::cout << "shot: " << shot.string() << "\n";
}

// frame3d.trv, Loads > Load Cases..., the Live row deleted, OK: a question names Live and both
// combinations that use it; Yes takes its terms out of them, and F10 solves. A model whose
// combinations name a case it lacks: F10's box names every such combination, and the solver
// window ends with the same words instead of "Static analysis ...".
TEST(RunsScreen, DeletingALoadCaseTakesItsTermsAndARefusedRunSaysWhy)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    Session session(screen);
    const fs::path model = screen.CopyExample("frame3d.trv");
    const fs::path log = fs::path(model).replace_extension(".log");
    ASSERT_TRUE(screen.OpenModel(model));

    ASSERT_TRUE(session.Menus.Choose("Loads > Load Cases..."));
    const auto table = screen.WaitForWindow("Load Cases");
    ASSERT_TRUE(table) << screen.SaveShot("no-load-cases");
    screen.Activate(*table);
    // The table has the keyboard on its first cell: Down to Live, Delete takes the row.
    screen.Key("Down");
    screen.Key("Delete");
    // OK: the first of the two buttons at the foot of the table.
    std::vector<ScreenRect> buttons;
    ASSERT_TRUE(screen.WaitUntil([&] {
        buttons = screen.Grab().ItemsInRow({table->Rect.X, table->Rect.Bottom() - 36, table->Rect.Width, 34}, 20);
        return buttons.size() == 2u;
    })) << screen.Judge("load-cases-buttons", AssertionFailure() << buttons.size() << " buttons").message();
    session.Shots.push_back(screen.SaveShot("live-deleted"));
    screen.Click(buttons[0].CentreX(), buttons[0].CentreY());
    ASSERT_TRUE(session.OtherWindow({"Load Cases"})) << screen.SaveShot("no-question");
    const std::string question = session.ReadBox("delete-question", {"Solver", "Load Cases"});
    EXPECT_NE(question.find("Load case Live is used by load combinations 1.2D+1.6L and 1.2D+1.0L+1.6WX.\n"),
              std::string::npos)
        << question;
    EXPECT_NE(question.find("Delete it and remove its terms from these combinations?"), std::string::npos) << question;
    ASSERT_TRUE(screen.WaitForNoWindow("Load Cases")) << screen.SaveShot("load-cases-open");

    screen.Activate(*screen.MainWindow());
    screen.Key("F10");
    ASSERT_TRUE(screen.WaitUntil([&] { return ReadFile(log).find("Equilibrium of") != std::string::npos; }))
        << ReadFile(log) << screen.SaveShot("not-solved");
    session.Shots.push_back(screen.SaveShot("solved-without-live"));
    if (const auto solver = screen.WaitForWindow("Solver")) {
        screen.Activate(*solver);
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
    }

    // A model file whose combinations name a case "Snow" that it does not have.
    std::string text = ReadFile(model);
    for (const std::string from : {"Live 1.6 ", "Live 1 "}) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, 4, "Snow");
    }
    const fs::path broken = model.parent_path() / "broken.trv";
    WriteFile(broken, text);
    ASSERT_TRUE(session.Open(broken));
    screen.Key("F10");
    const std::string refusal = session.ReadBox("refused-run");
    EXPECT_NE(refusal.find("Load combination 1.2D+1.6L refers to load case Snow, which does not exist"),
              std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("Load combination 1.2D+1.0L+1.6WX refers to load case Snow, which does not exist"),
              std::string::npos)
        << refusal;
    const auto solver = screen.WaitForWindow("Solver");
    ASSERT_TRUE(solver) << screen.SaveShot("no-solver-window");
    const auto picture = screen.OutputDir() / "solver-window-read.png";
    std::string read;
    EXPECT_TRUE(screen.WaitUntil([&] {
        read = trelvo::test::ReadScreenText(screen.Grab(), solver->Rect, picture).value_or("");
        return trelvo::test::TextHas(read, "refers to load case Snow, which does not exist");
    })) << "read \""
        << read << "\" in " << picture.string();
    session.Shots.push_back(screen.SaveShot("refused-run-solver-window"));
    for (const fs::path& shot : session.Shots)
        std::cout << "shot: " << shot.string() << "\n";
}

}  // namespace


namespace {

// The sum of the column headed `heading` over the rows of one combination in a copied result
// table (tab-separated, the heading line first, the combination's name in the first column);
// NAN when there is no such column or row.
double ColumnSum(const std::string& table, const std::string& combination, const std::string& heading)
{
    std::istringstream lines(table);
    std::string line;
    int column = -1, rows = 0;
    double sum = 0;
    while (std::getline(lines, line)) {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        if (column < 0) {
            for (std::size_t k = 0; k < cells.size(); ++k)
                if (cells[k].rfind(heading, 0) == 0)
                    column = static_cast<int>(k);
            continue;
        }
        if (static_cast<int>(cells.size()) > column && cells[0] == combination) {
            sum += std::stod(cells[column]);
            ++rows;
        }
    }
    return rows > 0 ? sum : NAN;
}

}  // namespace

// modal_frame.trv: Load Combinations, 1.4D's response spectrum factor set to 1; Frequency
// Analysis and Response Spectrum Analysis (the library's flat 1.0 g along X) run: 1.4D's
// support reactions sum to Rx -888.70 kN. Then node 202 selected and 50 t along X added in the
// Additional Masses dialog: the status says "Not Solved" at once and the reactions say there are
// no results, also after Save, Close and Open; the runs again give -1262.18. And the number of
// modes changed in the Frequency Analysis dialog, OK: the reactions are gone again. Before, 1.4D
// kept its old spectrum part (-888.70) and the status "Solved" across the mass, the save and the
// dialog.
TEST(RunsScreen, AMassAddedAfterASpectrumRunTakesItsCombinationsWithIt)
{
    RealScreen screen;
    ASSERT_TRUE(screen.Ready());
    Session session(screen);
    const fs::path model = screen.CopyExample("modal_frame.trv");
    const fs::path log = fs::path(model).replace_extension(".log");
    const fs::path dyn = fs::path(model).replace_extension(".dyn");
    ASSERT_TRUE(screen.OpenModel(model));
    const std::string reactions = "Analysis > Analysis Result > Support Reactions...";

    // Input Data > Load Combinations: the table's first cell is current; four columns on, 1.4D's response
    // spectrum factor.
    ASSERT_TRUE(session.Menus.Choose("Input Data > Load Combinations..."));
    const auto combinations = screen.WaitForWindow("Load Combinations");
    ASSERT_TRUE(combinations) << screen.SaveShot("no-combinations");
    screen.Activate(*combinations);
    for (int k = 0; k < 4; ++k)
        screen.Key("Right");
    screen.Type("1");
    screen.Key("Return");
    session.Shots.push_back(screen.SaveShot("spectrum-factor"));
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Load Combinations")) << screen.SaveShot("combinations-stayed");

    // Frequency Analysis, then Response Spectrum Analysis, each by its Run button; the spectrum
    // dialog is filled the first time (its spectra then join the library) and kept after.
    const auto runFrequency = [&](const std::string& step) {
        fs::remove(log);
        ASSERT_TRUE(session.Menus.Choose("Analysis > Frequency Analysis..."));
        const auto options = screen.WaitForWindow("Frequency Analysis");
        ASSERT_TRUE(options) << screen.SaveShot(step + "-no-dialog");
        ASSERT_TRUE(ClickMiddleButton(screen, *options, step + "-buttons"));
        ASSERT_TRUE(screen.WaitUntil([&] { return ReadFile(log).find("Frequency (Hz)") != std::string::npos; }))
            << ReadFile(log);
        if (const auto solver = screen.WaitForWindow("Solver")) {
            screen.Activate(*solver);
            screen.Key("Return");
            ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
        }
    };
    const auto runSpectrum = [&](const std::string& step, bool first) {
        fs::remove(log);
        ASSERT_TRUE(session.Menus.Choose("Analysis > Response Spectrum Analysis..."));
        if (first) {
            const std::string question = session.ReadBox(step + "-spectra-question");
            EXPECT_NE(question.find("not part of your spectra library"), std::string::npos) << question;
        }
        const auto spectrum = screen.WaitForWindow("Response Spectrum Analysis");
        ASSERT_TRUE(spectrum) << screen.SaveShot(step + "-no-dialog");
        screen.Activate(*spectrum);
        if (first) {
            // The rows: spectrum and factor for X, Y and Z, 28 pixels apart; each direction
            // takes the library's first spectrum, and X the factor 1.
            const int fieldX = spectrum->Rect.X + spectrum->Rect.Width * 2 / 3;
            auto row = [&](int k) { return spectrum->Rect.Y + 19 + 28 * k; };
            for (int k : {0, 2, 4})
                ASSERT_TRUE(ChooseNextInList(screen, fieldX, row(k), step + "-list"));
            screen.Click(fieldX, row(1));
            screen.Key("ctrl+a");
            screen.Type("1");
        }
        session.Shots.push_back(screen.SaveShot(step + "-dialog"));
        ASSERT_TRUE(ClickMiddleButton(screen, *spectrum, step + "-buttons"));
        ASSERT_TRUE(screen.WaitUntil([&] { return ReadFile(log).find("Equilibrium of") != std::string::npos; }))
            << ReadFile(log);
        if (const auto solver = screen.WaitForWindow("Solver")) {
            screen.Activate(*solver);
            screen.Key("Return");
            ASSERT_TRUE(screen.WaitForNoWindow("Solver"));
        }
    };
    const auto solvedStatus = [&](const std::string& step) {
        const std::string status = WaitForStatus(screen, step, trelvo::test::StatusSolved);
        EXPECT_TRUE(trelvo::test::StatusSolved(status)) << step << ": " << status;
    };
    const auto notSolvedStatus = [&](const std::string& step) {
        const std::string status = WaitForStatus(screen, step, trelvo::test::StatusNotSolved);
        EXPECT_TRUE(trelvo::test::StatusNotSolved(status)) << step << ": " << status;
    };
    const auto reactionsTable = [&](const std::string& step) { return session.CopyTable(reactions, "Node", step); };
    const auto noReactions = [&](const std::string& step) {
        const std::string table = reactionsTable(step);
        EXPECT_NE(table.find("No results"), std::string::npos) << step << ": " << table;
    };

    runFrequency("frequency");
    runSpectrum("spectrum", true);
    solvedStatus("status-solved");
    const std::string solved = reactionsTable("reactions-solved");
    EXPECT_NEAR(ColumnSum(solved, "1.4D", "Rx"), -888.70, 0.05) << solved;

    // View > Select by IDs > Nodes: node 202; then Loads > Additional Masses: Mass along X, 50.
    ASSERT_TRUE(session.Menus.Choose("View > Select by IDs > Nodes..."));
    const auto select = screen.WaitForWindow("Select Nodes by IDs");
    ASSERT_TRUE(select) << screen.SaveShot("no-select");
    screen.Activate(*select);
    screen.Key("ctrl+a");
    screen.Type("202");
    screen.Key("Tab");
    screen.Key("ctrl+a");
    screen.Type("202");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Select Nodes by IDs")) << screen.SaveShot("select-stayed");
    ASSERT_TRUE(session.Menus.Choose("Loads > Additional Masses..."));
    const auto mass = screen.WaitForWindow("Additional Masses");
    ASSERT_TRUE(mass) << screen.SaveShot("no-mass");
    screen.Activate(*mass);
    screen.Key("space");  // Mass along X, the first field
    for (int k = 0; k < 6; ++k)
        screen.Key("Tab");
    screen.Key("ctrl+a");
    screen.Type("50");
    session.Shots.push_back(screen.SaveShot("mass"));
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Additional Masses")) << screen.SaveShot("mass-stayed");
    notSolvedStatus("status-mass");
    noReactions("reactions-mass");

    ASSERT_TRUE(screen.SaveModel(model));
    ASSERT_NE(ReadFile(model).find("\n202 0 50 "), std::string::npos) << screen.SaveShot("not-saved");
    ASSERT_TRUE(session.Menus.Choose("File > Close"));
    ASSERT_TRUE(screen.WaitUntil([&] {
        const auto main = screen.MainWindow();
        return main && main->Title.find("modal_frame") == std::string::npos;
    })) << screen.SaveShot("not-closed");
    ASSERT_TRUE(session.Open(model));
    notSolvedStatus("status-reopened");
    noReactions("reactions-reopened");

    runFrequency("frequency-again");
    runSpectrum("spectrum-again", false);
    solvedStatus("status-solved-again");
    const std::string again = reactionsTable("reactions-solved-again");
    EXPECT_NEAR(ColumnSum(again, "1.4D", "Rx"), -1262.18, 0.05) << again;

    // Frequency Analysis: 12 modes for the example's 9, OK (which runs nothing).
    ASSERT_TRUE(session.Menus.Choose("Analysis > Frequency Analysis..."));
    const auto options = screen.WaitForWindow("Frequency Analysis");
    ASSERT_TRUE(options) << screen.SaveShot("no-frequency-dialog");
    screen.Activate(*options);
    screen.Key("ctrl+a");  // the number of eigenvalues, the first field
    screen.Type("12");
    session.Shots.push_back(screen.SaveShot("more-modes"));
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Frequency Analysis")) << screen.SaveShot("frequency-stayed");
    notSolvedStatus("status-modes");
    noReactions("reactions-modes");
    for (const fs::path& shot : session.Shots)
        std::cout << "shot: " << shot.string() << "\n";
}
