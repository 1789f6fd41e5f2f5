#include "tests/support/ScreenMenus.h"

#include "app/MenuBars.h"
#include "document/CommandIds.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace trelvo::test {

namespace {

const CMenuDesc& ModelMenu()
{
    static const CMenuDesc menu = MainMenu();
    return menu;
}

// The rows of a drop-down as it is drawn: items and sub-menus, and separators (null).
std::vector<const CMenuItemDesc*> RowsOf(const CMenuItemDesc& popup)
{
    std::vector<const CMenuItemDesc*> rows;
    for (const CMenuItemDesc& item : popup.items)
        switch (item.kind) {
        case CMenuItemDesc::Kind::Command:
        case CMenuItemDesc::Kind::Popup:
            rows.push_back(&item);
            break;
        case CMenuItemDesc::Kind::Separator:
            rows.push_back(nullptr);
            break;
        case CMenuItemDesc::Kind::WindowList:
            break;
        }
    return rows;
}

std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t gt = path.find(" > ", start);
        parts.push_back(path.substr(start, gt == std::string::npos ? std::string::npos : gt - start));
        if (gt == std::string::npos)
            return parts;
        start = gt + 3;
    }
}

bool IsRecentFile(const CMenuItemDesc* item)
{
    return item && item->id >= ID_FILE_MRU_FILE1 && item->id <= ID_FILE_MRU_LAST;
}

// The drop-downs open now.
std::vector<std::pair<unsigned long, ScreenRect>> Popups(RealScreen& screen)
{
    std::vector<std::pair<unsigned long, ScreenRect>> found;
    for (const RealScreen::WindowInfo& popup : screen.OpenPopups())
        found.push_back({popup.Id, popup.Rect});
    return found;
}

// The highlighted rows of a drop-down: those most of whose pixels are coloured.
std::optional<std::pair<int, int>> HighlightRows(const ScreenImage& image, const ScreenRect& popup)
{
    int top = -1, bottom = -1;
    const ScreenRect inner {popup.X + 4, popup.Y, popup.Width - 8, popup.Height};
    for (int y = inner.Y; y < inner.Bottom(); ++y) {
        if (image.Coloured({inner.X, y, inner.Width, 1}, 40) > inner.Width / 2) {
            if (top < 0)
                top = y;
            bottom = y;
        } else if (top >= 0) {
            break;
        }
    }
    if (top < 0)
        return std::nullopt;
    return std::make_pair(top, bottom);
}

}  // namespace

std::size_t ScreenMenus::OpenMenuCount() const
{
    return Popups(m_screen).size();
}

void ScreenMenus::CloseMenus()
{
    // While a drop-down is open every override-redirect window is one of the menus, a sub-menu of
    // one row as short as it is; none open, a tip is no menu to close.
    const auto open = [&] { return OpenMenuCount() > 0 ? m_screen.OverrideRedirectWindows().size() : 0; };
    // Each Escape closes one drop-down; one pressed before the last was taken would reach the
    // window under the menus.
    for (std::size_t shown = open(); shown > 0; shown = open()) {
        m_screen.Key("Escape");
        if (!m_screen.WaitUntil([&] { return open() < shown; }))
            return;
    }
}

std::optional<RealScreen::WindowInfo> ScreenMenus::WaitForSubMenu(const std::vector<RealScreen::WindowInfo>& before,
                                                                  const ScreenRect& menu, int y)
{
    // Beside the row: on the menu's right, or on its left where the screen ends first; Qt lets
    // the two edges overlap or part by a few pixels.
    const auto beside = [&](const ScreenRect& r) {
        return r.Y <= y && y < r.Bottom() && (std::abs(r.X - menu.Right()) <= 12 || std::abs(r.Right() - menu.X) <= 12);
    };
    std::optional<RealScreen::WindowInfo> sub;
    m_screen.WaitUntil([&] {
        for (const RealScreen::WindowInfo& w : m_screen.OverrideRedirectWindows())
            if (beside(w.Rect)
                && std::none_of(before.begin(), before.end(), [&](const auto& b) { return b.Id == w.Id; }))
                sub = w;
        return sub.has_value();
    });
    return sub;
}

ScreenImage ScreenMenus::Drawn(const ScreenRect& popup) const
{
    return m_screen.GrabStill(popup);
}

bool ScreenMenus::RowGreyed(const ScreenImage& screen, const ScreenRect& popup, int top, int itemHeight)
{
    if (const auto highlight = HighlightRows(screen, popup);
        highlight && highlight->first <= top + itemHeight / 2 && highlight->second >= top + itemHeight / 2)
        return false;
    // The words, right of the icons' column: an enabled item's are near black, a greyed one's
    // light grey throughout.
    const ScreenRect words {popup.X + 26, top + 2, popup.Width * 2 / 3 - 26, itemHeight - 4};
    return screen.Count(words, [](const Rgb& p) { return p.Max() < 110; }) < 8;
}

std::optional<ScreenRect> ScreenMenus::OpenTopMenu(char mnemonic)
{
    if (const auto main = m_screen.MainWindow())
        m_screen.Activate(*main);
    m_screen.Key(std::string("alt+") + mnemonic);
    std::optional<ScreenRect> shown;
    m_screen.WaitUntil([&] {
        const auto popups = Popups(m_screen);
        if (popups.size() == 1)
            shown = popups.front().second;
        return shown.has_value();
    });
    return shown;
}

// From the Window menu's first rows (New Window, Close, Close All, a separator, Cascade), which
// a model window always enables.
::testing::AssertionResult ScreenMenus::Measure()
{
    if (m_metrics)
        return ::testing::AssertionSuccess();
    const CMenuItemDesc* window = nullptr;
    for (const CMenuItemDesc& top : ModelMenu().items)
        if (Plain(top.text) == "Window")
            window = &top;
    if (!window)
        return ::testing::AssertionFailure() << "no Window menu";
    const auto popup = OpenTopMenu(Mnemonic(window->text));
    if (!popup)
        return m_screen.Judge("menu-measure", ::testing::AssertionFailure() << "the Window menu did not open");
    // Opened by its key, the menu highlights its first row; each Down moves the highlight one item
    // on, over the separator. A row's top is taken once the highlight stands there on two grabs
    // in a row (not a picture half drawn), and the next Down pressed only then: two Downs taken
    // between two looks would skip a row.
    std::vector<int> tops;
    while (tops.size() < 4) {
        if (!tops.empty())
            m_screen.Key("Down");
        std::optional<int> seen;
        const bool moved = m_screen.WaitUntil([&] {
            const auto row = HighlightRows(m_screen.Grab(), *popup);
            const std::optional<int> top = row ? std::optional<int>(row->first) : std::nullopt;
            const bool stands = top && top == seen && (tops.empty() || *top != tops.back());
            seen = top;
            return stands;
        });
        if (!moved)
            break;
        tops.push_back(*seen);
        if (std::getenv("TRELVO_SCREEN_SHOTS"))
            m_screen.SaveShot("menu-measure-" + std::to_string(tops.size()));
    }
    CloseMenus();
    std::ostringstream seen;
    for (int top : tops)
        seen << " " << top;
    if (tops.size() < 4)
        return m_screen.Judge("menu-measure", ::testing::AssertionFailure()
                                                  << "the Window menu's highlight was seen at" << seen.str()
                                                  << " only, in " << *popup);
    Metrics m;
    // The highlight may start a pixel into its row: heights come from differences only.
    m.ItemHeight = tops[2] - tops[1];
    m.SeparatorHeight = tops[3] - tops[2] - m.ItemHeight;
    m.Margin = tops[0] - popup->Y;
    if (m.ItemHeight < 10 || m.SeparatorHeight < 1 || std::abs(tops[1] - tops[0] - m.ItemHeight) > 1)
        return m_screen.Judge("menu-measure", ::testing::AssertionFailure()
                                                  << "menu rows measured as " << m.ItemHeight << " and "
                                                  << m.SeparatorHeight << " pixels from the highlight at"
                                                  << seen.str() << " in " << *popup);
    m_metrics = m;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ScreenMenus::Choose(const std::string& path)
{
    const std::vector<std::string> parts = Split(path);
    const CMenuItemDesc* popup = nullptr;
    for (const CMenuItemDesc& top : ModelMenu().items)
        if (Plain(top.text) == parts[0])
            popup = &top;
    if (!popup || parts.size() < 2)
        return ::testing::AssertionFailure() << "no menu " << path;
    if (auto measured = Measure(); !measured)
        return measured;
    auto rect = OpenTopMenu(Mnemonic(popup->text));
    if (!rect)
        return m_screen.Judge("menu-" + parts[0], ::testing::AssertionFailure()
                                                      << "the " << parts[0] << " menu did not open");
    for (std::size_t depth = 1; depth < parts.size(); ++depth) {
        const std::vector<const CMenuItemDesc*> rows = RowsOf(*popup);
        auto at = std::find_if(rows.begin(), rows.end(),
                               [&](const CMenuItemDesc* r) { return r && Plain(r->text) == parts[depth]; });
        if (at == rows.end()) {
            CloseMenus();
            return ::testing::AssertionFailure() << "no item " << parts[depth] << " in " << path;
        }
        // Row tops, with the recent files the menu does not show left out.
        int items = 0, separators = 0, recent = 0;
        for (const CMenuItemDesc* r : rows) {
            items += r != nullptr;
            separators += r == nullptr;
            recent += IsRecentFile(r);
        }
        const Metrics& m = *m_metrics;
        const int expected = 2 * m.Margin + items * m.ItemHeight + separators * m.SeparatorHeight;
        int hidden = 0;
        if (recent > 0 && rect->Height < expected)
            hidden = std::clamp((expected - rect->Height + m.ItemHeight / 2) / m.ItemHeight, 0, recent - 1);
        int y = rect->Y + m.Margin, recentSeen = 0;
        for (auto r = rows.begin(); r != at; ++r) {
            if (!*r)
                y += m.SeparatorHeight;
            else if (!IsRecentFile(*r) || ++recentSeen <= recent - hidden)
                y += m.ItemHeight;
        }
        const bool last = depth + 1 == parts.size();
        if (RowGreyed(Drawn(*rect), *rect, y, m.ItemHeight)) {
            const auto shot = m_screen.SaveShot("menu-" + parts[depth]);
            CloseMenus();
            return ::testing::AssertionFailure() << (last ? path : parts[depth]) << " is greyed; shot " << shot;
        }
        const auto before = m_screen.OverrideRedirectWindows();
        m_screen.Click(rect->X + std::min(rect->Width / 3, 80), y + m.ItemHeight / 2);
        if (!last) {
            const auto sub = WaitForSubMenu(before, *rect, y + m.ItemHeight / 2);
            if (!sub) {
                const auto shot = m_screen.SaveShot("menu-" + parts[depth]);
                CloseMenus();
                return ::testing::AssertionFailure() << parts[depth] << " did not open its menu; shot " << shot;
            }
            rect = sub->Rect;
            popup = *at;
            continue;
        }
        // An enabled item closes its menus.
        if (!m_screen.WaitUntil([&] { return OpenMenuCount() == 0; })) {
            const auto shot = m_screen.SaveShot("menu-" + parts[depth]);
            CloseMenus();
            return ::testing::AssertionFailure() << path << " left its menus open; shot " << shot;
        }
    }
    return ::testing::AssertionSuccess();
}

std::string ScreenMenus::Plain(const CString& text)
{
    std::string s;
    const std::string t = text.str();
    for (std::size_t i = 0; i < t.size() && t[i] != '\t'; ++i) {
        if (t[i] == '&' && i + 1 < t.size() && t[i + 1] != '&')
            continue;
        s += t[i];
    }
    return s;
}

char ScreenMenus::Mnemonic(const CString& text)
{
    const std::string t = text.str();
    const std::size_t amp = t.find('&');
    return amp == std::string::npos || amp + 1 >= t.size() ? 0 : static_cast<char>(std::tolower(t[amp + 1]));
}

}  // namespace trelvo::test
