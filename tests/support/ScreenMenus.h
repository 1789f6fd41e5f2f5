#pragma once
// The model window's menus chosen on the real screen as a person chooses them: the top menu
// opened by its Alt key, then each item on the way clicked where the screen draws it. Where the
// rows lie comes from the program's own menu table and from the screen: the item and separator
// heights are measured once, on the Window menu, by the highlight that the Down key moves.
//
//     ScreenMenus menus(screen);
//     ASSERT_TRUE(menus.Choose("File > Batch Run > Batch Steel Design"));

#include "framework/core/CString.h"
#include "tests/support/RealScreen.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace trelvo::test {

class ScreenMenus {
public:
    explicit ScreenMenus(RealScreen& screen) : m_screen(screen) { }

    // Clicks the item at path ("Steel Design > Perform Design"): success once its menus closed,
    // as they do for an enabled item; a failure (no such item, a menu that did not open, a greyed
    // item) names the step and saves a shot.
    ::testing::AssertionResult Choose(const std::string& path);

    // The mapped drop-down menus on the screen now.
    std::size_t OpenMenuCount() const;

    // The heights of a drop-down's rows, the same in every menu of one style and font.
    struct Metrics {
        int Margin = 0;  // from the drop-down's top to its first row
        int ItemHeight = 0;
        int SeparatorHeight = 0;
    };
    // Measured once (the Window menu opened, its highlight followed, closed again); a failure
    // names the step and saves a shot.
    ::testing::AssertionResult Measure();
    const std::optional<Metrics>& Measured() const { return m_metrics; }
    // Escape pressed until no drop-down is open, each one once the last closed its drop-down.
    void CloseMenus();
    // The sub-menu that a click on the enabled row around y of the drop-down `menu` opens, once
    // shown: a window new since `before` (OverrideRedirectWindows) and beside that row. A sub-menu
    // of one row is as short as a tip; where it lies tells it. Nothing only after a hang.
    std::optional<RealScreen::WindowInfo> WaitForSubMenu(const std::vector<RealScreen::WindowInfo>& before,
                                                         const ScreenRect& menu, int y);
    // The drop-down's picture once it stands (two grabs alike): drawn whole, not half.
    ScreenImage Drawn(const ScreenRect& popup) const;
    // Whether the row of a drop-down whose top is `top` is drawn greyed, as a person sees a
    // disabled item: its words light grey, none of them dark, and the row not highlighted (the
    // highlight goes to enabled rows only).
    static bool RowGreyed(const ScreenImage& screen, const ScreenRect& popup, int top, int itemHeight);

    // A menu text as drawn: without its mnemonic mark and its key.
    static std::string Plain(const CString& text);
    // The key letter of a menu text (lower case), 0 where it has none.
    static char Mnemonic(const CString& text);

private:
    std::optional<ScreenRect> OpenTopMenu(char mnemonic);

    RealScreen& m_screen;
    std::optional<Metrics> m_metrics;
};

}  // namespace trelvo::test
