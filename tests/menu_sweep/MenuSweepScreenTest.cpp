// Every item of every menu of the model window, chosen as a user chooses it: the menu opened by
// its Alt key, the item (and the sub-menus on the way) clicked on the screen, each dialog it
// opens looked at and closed with Escape. No item may end or hang the program, no dialog may
// be larger than the screen (its buttons then lie off it) or be titled with a class name, and
// afterwards the view still draws the model. Each ctest entry takes a slice of one menu on one
// model, on an X server of its own.
//
// Where the items lie is read from the menu's own table (the program's MainMenu) and from the
// screen: the item and separator heights are measured once on the Window menu, whose first
// items are always enabled, by the highlight the Down key moves.

#include "app/MenuBars.h"
#include "tests/support/RealScreen.h"
#include "tests/support/ScreenMenus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using trelvo::test::RealScreen;
using trelvo::test::ScreenImage;
using trelvo::test::ScreenMenus;
using trelvo::test::ScreenRect;
using namespace std::chrono_literals;

// ---- the menus as the program's table gives them

// One row of a drop-down menu as it is drawn: an item (a command or a sub-menu) or a separator.
struct MenuRowOnScreen {
    const CMenuItemDesc* Item = nullptr;  // null: a separator
};

std::vector<MenuRowOnScreen> RowsOf(const CMenuItemDesc& popup)
{
    std::vector<MenuRowOnScreen> rows;
    for (const CMenuItemDesc& item : popup.items) {
        switch (item.kind) {
        case CMenuItemDesc::Kind::Command:
        case CMenuItemDesc::Kind::Popup:
            rows.push_back({&item});
            break;
        case CMenuItemDesc::Kind::Separator:
            rows.push_back({nullptr});
            break;
        case CMenuItemDesc::Kind::WindowList:
            break;  // drawn after the table's rows
        }
    }
    return rows;
}

// A command of a menu, reached through the rows of each drop-down on its way.
struct Leaf {
    std::vector<int> Rows;  // the row in each drop-down, outermost first
    std::string Path;       // "File > Batch Run > Batch Static Analysis"
    UINT Id = 0;
};

void CollectLeaves(const CMenuItemDesc& popup, std::vector<int> rows, const std::string& path, std::vector<Leaf>& out)
{
    const std::vector<MenuRowOnScreen> shown = RowsOf(popup);
    for (std::size_t r = 0; r < shown.size(); ++r) {
        const CMenuItemDesc* item = shown[r].Item;
        if (!item)
            continue;
        std::vector<int> here = rows;
        here.push_back(static_cast<int>(r));
        const std::string name = path + " > " + ScreenMenus::Plain(item->text);
        if (item->kind == CMenuItemDesc::Kind::Popup)
            CollectLeaves(*item, here, name, out);
        else if (item->id < ID_FILE_MRU_FILE1 || item->id > ID_FILE_MRU_LAST)  // the recent files reopen the model
            out.push_back({here, name, item->id});
    }
}

const CMenuDesc& ModelMenu()
{
    static const CMenuDesc menu = MainMenu();
    return menu;
}

// The drop-down at a path of rows, starting from a top-level menu.
const CMenuItemDesc& PopupAt(int top, const std::vector<int>& rows, std::size_t depth)
{
    const CMenuItemDesc* popup = &ModelMenu().items[static_cast<std::size_t>(top)];
    for (std::size_t d = 0; d < depth; ++d)
        popup = RowsOf(*popup)[static_cast<std::size_t>(rows[d])].Item;
    return *popup;
}

// ---- what the screen shows of the menus

using Popup = RealScreen::WindowInfo;

using RowMetrics = ScreenMenus::Metrics;

// The rows' tops, hidden rows (the recent files not in use) left out, for a drop-down drawn
// in rect.
std::vector<int> RowTops(const std::vector<MenuRowOnScreen>& rows, const RowMetrics& m, const ScreenRect& rect)
{
    int items = 0, separators = 0, recent = 0;
    for (const MenuRowOnScreen& r : rows) {
        if (!r.Item)
            ++separators;
        else {
            ++items;
            recent += r.Item->id >= ID_FILE_MRU_FILE1 && r.Item->id <= ID_FILE_MRU_LAST;
        }
    }
    const int expected = 2 * m.Margin + items * m.ItemHeight + separators * m.SeparatorHeight;
    int hidden = 0;
    if (recent > 0 && rect.Height < expected && m.ItemHeight > 0)
        hidden = std::clamp((expected - rect.Height + m.ItemHeight / 2) / m.ItemHeight, 0, recent - 1);
    std::vector<int> tops;
    int y = rect.Y + m.Margin;
    int recentSeen = 0;
    for (const MenuRowOnScreen& r : rows) {
        tops.push_back(y);
        if (!r.Item) {
            y += m.SeparatorHeight;
            continue;
        }
        const bool isRecent = r.Item->id >= ID_FILE_MRU_FILE1 && r.Item->id <= ID_FILE_MRU_LAST;
        if (isRecent && ++recentSeen > recent - hidden)
            continue;  // not drawn
        y += m.ItemHeight;
    }
    return tops;
}

bool LooksLikeClassName(const std::string& title)
{
    static const std::regex className("^C[A-Z][A-Za-z0-9_]*$");
    return std::regex_match(title, className);
}

// ---- one slice of one menu on one model

struct SweepSlice {
    const char* Model;
    bool Solve;
    int Menu;  // index of the top-level menu
    int First;
    int Count;
};

std::vector<Leaf> LeavesOf(int menu)
{
    const CMenuItemDesc& top = ModelMenu().items[static_cast<std::size_t>(menu)];
    std::vector<Leaf> leaves;
    CollectLeaves(top, {}, ScreenMenus::Plain(top.text), leaves);
    return leaves;
}

class MenuSweep : public ::testing::TestWithParam<SweepSlice> {
protected:
    void SetUp() override
    {
        Slice = GetParam();
        Model = Slice.Model;
        ASSERT_TRUE(Start());
        ASSERT_TRUE(Measure());
    }

    // The program on a fresh copy of the model, solved when asked.
    ::testing::AssertionResult Start()
    {
        Screen.reset();
        Modeless.clear();
        Screen = std::make_unique<RealScreen>();
        if (auto ready = Screen->Ready(); !ready)
            return ready;
        if (auto opened = Screen->OpenModel(Screen->CopyExample(Model)); !opened)
            return opened;
        if (Slice.Solve) {
            if (auto taken = Screen->RunCommand("run"); !taken)
                return taken;
            CloseDialogs("the static analysis");
        }
        return ::testing::AssertionSuccess();
    }

    std::optional<RealScreen::WindowInfo> Main() { return Screen->MainWindow(); }

    // Windows other than the main window and the menus: the dialogs and message boxes shown.
    std::vector<RealScreen::WindowInfo> Dialogs()
    {
        std::vector<RealScreen::WindowInfo> others;
        const auto main = Main();
        for (const RealScreen::WindowInfo& w : Screen->Windows())
            if ((!main || w.Id != main->Id) && std::find(Modeless.begin(), Modeless.end(), w.Id) == Modeless.end()
                && !Screen->IsPopup(w.Id))
                others.push_back(w);
        return others;
    }

    void CloseMenus() { ScreenMenus(*Screen).CloseMenus(); }

    // Looks at each dialog shown and closes it with Escape, those it opens in turn too.
    void CloseDialogs(const std::string& after)
    {
        for (int round = 0; round < 8; ++round) {
            const auto dialogs = Dialogs();
            if (dialogs.empty())
                return;
            // The one on top: a modal dialog over a modeless window takes the keys.
            const RealScreen::WindowInfo& d = dialogs.back();
            Check(d, after);
            Screen->Activate(d);
            Screen->Key("Escape");
            // A modal dialog must go; a window beside the model (the solver's messages) may stay,
            // and is taken for one that does once Escape left it a while.
            const bool modal = Screen->IsModal(d.Id);
            const bool gone = Screen->WaitForNoWindow(d, modal ? RealScreen::DefaultTimeout : 5s);
            if (!gone && !modal) {
                // A window beside the model (the solver's messages) may stay; it blocks nothing.
                Modeless.push_back(d.Id);
                continue;
            }
            if (!gone) {
                ADD_FAILURE() << "\"" << d.Title << "\" (after " << after << ") did not close with Escape; shot "
                              << Screen->SaveShot(Shot(after) + "-stuck").string();
                return;
            }
        }
    }

    void Check(const RealScreen::WindowInfo& d, const std::string& after)
    {
        const auto key = d.Title + "|" + std::to_string(d.Rect.Width) + "x" + std::to_string(d.Rect.Height);
        if (std::find(Seen.begin(), Seen.end(), key) != Seen.end())
            return;
        Seen.push_back(key);
        if (std::getenv("TRELVO_SCREEN_SHOTS"))
            Screen->SaveShot(Shot(after));
        const int w = Screen->Server().Width(), h = Screen->Server().Height();
        const bool fits = d.Rect.X >= 0 && d.Rect.Y >= 0 && d.Rect.Right() <= w && d.Rect.Bottom() <= h;
        EXPECT_TRUE(Screen->Judge(Shot(after) + "-size", fits ? ::testing::AssertionSuccess()
                                                              : ::testing::AssertionFailure()
                                                                    << "\"" << d.Title << "\" (after " << after
                                                                    << ") lies at " << d.Rect << ", off a " << w << "x"
                                                                    << h << " screen"));
        EXPECT_FALSE(LooksLikeClassName(d.Title)) << "after " << after << " a dialog is titled \"" << d.Title << "\"";
        EXPECT_FALSE(d.Title.empty()) << "after " << after << " a dialog has no title";
    }

    static std::string Shot(const std::string& path)
    {
        std::string s;
        for (char c : path)
            s += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
        return s.substr(0, 80);
    }

    // Opens the top-level menu by its Alt key; the drop-down shown.
    std::optional<Popup> OpenMenu()
    {
        const CMenuItemDesc& top = ModelMenu().items[static_cast<std::size_t>(Slice.Menu)];
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (const auto main = Main())
                Screen->Activate(*main);
            Screen->Key(std::string("alt+") + ScreenMenus::Mnemonic(top.text));
            std::optional<Popup> shown;
            Screen->WaitUntil([&] {
                const auto popups = Screen->OpenPopups();
                if (popups.size() == 1)
                    shown = popups.front();
                return shown.has_value() || !Dialogs().empty();
            });
            if (shown)
                return shown;
            // A dialog that came late took the key: it is looked at and closed first.
            CloseMenus();
            CloseDialogs("a late dialog");
        }
        return std::nullopt;
    }

    // The item and separator heights, measured on the Window menu.
    ::testing::AssertionResult Measure()
    {
        ScreenMenus menus(*Screen);
        if (auto measured = menus.Measure(); !measured)
            return measured;
        Metrics = *menus.Measured();
        return ::testing::AssertionSuccess();
    }

    enum class Outcome { Ran, Disabled, Lost };

    // Chooses the item as a user does; what came of it.
    Outcome Choose(const Leaf& leaf)
    {
        auto popup = OpenMenu();
        if (!popup) {
            ADD_FAILURE() << "the " << leaf.Path.substr(0, leaf.Path.find(" >")) << " menu did not open before "
                          << leaf.Path << " (the program hangs?); shot "
                          << Screen->SaveShot(Shot(leaf.Path) + "-hang").string();
            return Outcome::Lost;
        }
        for (std::size_t depth = 0; depth < leaf.Rows.size(); ++depth) {
            const std::vector<MenuRowOnScreen> rows = RowsOf(PopupAt(Slice.Menu, leaf.Rows, depth));
            const std::vector<int> tops = RowTops(rows, Metrics, popup->Rect);
            const int row = leaf.Rows[depth];
            const int x = popup->Rect.X + std::min(popup->Rect.Width / 3, 80);
            const int y = tops[static_cast<std::size_t>(row)] + Metrics.ItemHeight / 2;
            const bool last = depth + 1 == leaf.Rows.size();
            // A greyed item, seen as a person sees it, is not chosen; a greyed sub-menu opens none.
            if (ScreenMenus::RowGreyed(ScreenMenus(*Screen).Drawn(popup->Rect), popup->Rect,
                                       tops[static_cast<std::size_t>(row)], Metrics.ItemHeight)) {
                CloseMenus();
                return Outcome::Disabled;
            }
            const std::vector<Popup> before = Screen->OverrideRedirectWindows();
            Screen->Click(x, y);
            if (!last) {
                const std::optional<Popup> sub = ScreenMenus(*Screen).WaitForSubMenu(before, popup->Rect, y);
                if (!sub) {
                    ADD_FAILURE() << leaf.Path << ": the sub-menu at depth " << depth + 1
                                  << " did not open (the program hangs?); shot "
                                  << Screen->SaveShot(Shot(leaf.Path) + "-sub").string();
                    CloseMenus();
                    return Outcome::Lost;
                }
                popup = sub;
                continue;
            }
            // Away from the menus and the toolbars, where no tip comes up.
            Screen->MoveTo(Screen->ViewArea().CentreX(), Screen->ViewArea().CentreY());
            // An enabled item closes its menus.
            if (!Screen->WaitUntil([&] { return Screen->OpenPopups().empty(); })) {
                ADD_FAILURE() << leaf.Path << " left its menus open; shot "
                              << Screen->SaveShot(Shot(leaf.Path) + "-open").string();
                CloseMenus();
                return Outcome::Lost;
            }
        }
        // Its dialog, when it has one, is mostly up by now; a short look here names the item that
        // opened it, and one that comes later is looked at before the next item opens its menu.
        Screen->WaitUntil([&] { return !Dialogs().empty(); }, 250ms);
        CloseDialogs(leaf.Path);
        return Outcome::Ran;
    }

    // After an item: the program still runs on the model's window; an item that closed the
    // model (Close, New, Exit) starts it again.
    void Recover(const Leaf& leaf)
    {
        if (!Screen->ProgramRunning()) {
            const std::optional<int> code = Screen->WaitProgramExit(5s);
            if (!code || *code != 0)
                ADD_FAILURE() << leaf.Path << " ended the program"
                              << (code ? " with code " + std::to_string(*code) : std::string(" abnormally")) << "\n"
                              << Screen->ProgramLog();
            ASSERT_TRUE(Start());
            ++Restarts;
            return;
        }
        // Mostly the view stands where it was with the model in it: one look tells.
        if (Main() && !Screen->ViewArea().IsEmpty() && Screen->Grab().Coloured(Screen->ViewArea()) >= 150)
            return;
        // The model's window no longer in front (Close, New): started again on the model.
        if (!Main() || !Screen->LocateView() || !ModelStillShown()) {
            Notes += "\n  " + leaf.Path + " left no model drawn: started again";
            ASSERT_TRUE(Start());
            ++Restarts;
        }
    }

    // Whether the view shows the model: so on two grabs in a row (an animated view too), or not
    // on a picture that stands.
    bool ModelStillShown()
    {
        const ScreenRect view = Screen->ViewArea();
        const RealScreen::ViewJudge shows = RealScreen::ModelShown();
        ScreenImage last;
        int shownInRow = 0;
        bool stands = false;
        Screen->WaitUntil([&] {
            const ScreenImage now = Screen->Grab();
            shownInRow = shows(now, view) ? shownInRow + 1 : 0;
            stands = !last.IsEmpty() && now.Differing(last, view, 0) == 0;
            last = now;
            return shownInRow >= 2 || (stands && shownInRow == 0);
        });
        return shownInRow >= 2;
    }

    SweepSlice Slice;
    std::string Model;
    std::unique_ptr<RealScreen> Screen;
    RowMetrics Metrics;
    std::vector<std::string> Seen;
    std::vector<unsigned long> Modeless;  // windows left open that block nothing
    int Restarts = 0;
    std::string Notes;
};

TEST_P(MenuSweep, EveryEnabledItemRunsAndItsDialogsFitAndNameThemselves)
{
    const std::vector<Leaf> leaves = LeavesOf(Slice.Menu);
    int ran = 0, disabled = 0;
    std::string skipped;
    for (int i = Slice.First; i < Slice.First + Slice.Count && i < static_cast<int>(leaves.size()); ++i) {
        const Leaf& leaf = leaves[static_cast<std::size_t>(i)];
        const Outcome outcome = Choose(leaf);
        ran += outcome == Outcome::Ran;
        if (outcome == Outcome::Disabled) {
            ++disabled;
            skipped += "\n  " + leaf.Path;
        }
        ASSERT_NO_FATAL_FAILURE(Recover(leaf));
    }
    std::cout << ran << " items ran, " << disabled << " greyed:" << skipped << "\n"
              << Restarts << " restarts:" << Notes << "\n";
    EXPECT_GT(ran, 0) << "no item of the slice could be chosen";

    // The view still draws the model.
    CloseMenus();
    CloseDialogs("the sweep");
    ASSERT_TRUE(Screen->LocateView());
    EXPECT_TRUE(Screen->WaitForView("after-sweep", RealScreen::NotBlack()));
}

// Slices of at most this many commands keep each ctest entry well under a minute.
constexpr int SliceSize = 18;

std::vector<SweepSlice> Slices()
{
    std::vector<SweepSlice> slices;
    const struct {
        const char* Model;
        bool Solve;
    } models[] = {{"frame3d.trv", true}, {"plate.trv", false}};
    for (const auto& m : models)
        for (std::size_t menu = 0; menu < ModelMenu().items.size(); ++menu) {
            const int count = static_cast<int>(LeavesOf(static_cast<int>(menu)).size());
            for (int first = 0; first < count; first += SliceSize)
                slices.push_back({m.Model, m.Solve, static_cast<int>(menu), first, SliceSize});
        }
    return slices;
}

std::string SliceName(const ::testing::TestParamInfo<SweepSlice>& info)
{
    std::string model = info.param.Model;
    model = model.substr(0, model.find('.'));
    std::string menu;
    for (char c : ScreenMenus::Plain(ModelMenu().items[static_cast<std::size_t>(info.param.Menu)].text))
        if (std::isalnum(static_cast<unsigned char>(c)))
            menu += c;
    return model + "_" + menu + "_" + std::to_string(info.param.First / SliceSize + 1);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuSweep, ::testing::ValuesIn(Slices()), SliceName);

}  // namespace
