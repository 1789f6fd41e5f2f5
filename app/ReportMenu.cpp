// The report window's menu, in force while a report window is active; and the reading of
// menu rows into a menu.
#include "app/MenuBars.h"
#include "document/CommandIds.h"

namespace {

constexpr UINT Popup = 0;
constexpr UINT Separator = 0;

// One row per line, as the tables read.
// clang-format off
const std::vector<MenuRow> ReportMenuRows = {
    {0, Popup, "&File"},
    {1, ID_NEW, "&New\tCtrl+N"},
    {1, ID_OPEN, "&Open...\tCtrl+O"},
    {1, ID_CLOSE, "&Close\tCtrl+Q"},
    {1, Separator, nullptr},
    {1, ID_SAVE, "&Save\tCtrl+S"},
    {1, ID_SAVEAS, "Save &As..."},
    {1, Separator, nullptr},
    {1, ID_FILE_PRINT, "&Print...\tCtrl+P"},
    {1, ID_FILE_PRINT_PREVIEW, "Print Pre&view"},
    {1, ID_PRINTSETUP, "P&rint Setup..."},
    {1, Separator, nullptr},
    {1, ID_FILE_MRU_FILE1, nullptr},
    {1, Separator, nullptr},
    {1, ID_EXIT, "E&xit"},

    {0, Popup, "&Edit"},
    {1, ID_DUPLICATE, "&Copy\tCtrl+C"},
    {1, ID_EDIT_SELECT_ALL, "Select All"},

    {0, Popup, "View"},
    {1, ID_REPORT_GO_BACK, "Go Back"},
    {1, ID_REPORT_GO_FORWARD, "Go Forward"},

    {0, Popup, "&Window"},
    {1, ID_WINDOWCLOSE, "Cl&ose"},
    {1, ID_WINDOWCLOSEALL, "Close A&ll"},
    {1, ID_WINDOW_LIST, nullptr},

    {0, Popup, "&Help"},
    {1, ID_CHECK_FOR_UPDATE, "Check For Update..."},
    {1, Separator, nullptr},
    {1, ID_APP_ABOUT, "&About Trelvo..."},
};

// clang-format on

// The items of the popup at 'depth' that start at rows[next]; 'next' moves past them.
std::vector<CMenuItemDesc> ItemsAt(const std::vector<MenuRow>& rows, std::size_t& next, int depth)
{
    std::vector<CMenuItemDesc> items;
    while (next < rows.size() && rows[next].depth >= depth) {
        const MenuRow& row = rows[next++];
        if (row.id == ID_FILE_MRU_FILE1) {
            for (CMenuItemDesc& item : CMenuItemDesc::RecentFiles())
                items.push_back(std::move(item));
        } else if (row.id == ID_WINDOW_LIST) {
            items.push_back(CMenuItemDesc::WindowList());
        } else if (row.id != 0) {
            items.push_back(CMenuItemDesc::Command(row.id, row.text));
        } else if (row.text) {
            items.push_back(CMenuItemDesc::Popup(row.text, ItemsAt(rows, next, depth + 1)));
        } else {
            items.push_back(CMenuItemDesc::Separator());
        }
    }
    return items;
}

}  // namespace

CMenuDesc MenuFromRows(const std::vector<MenuRow>& rows)
{
    std::size_t next = 0;
    CMenuDesc menu;
    menu.items = ItemsAt(rows, next, 0);
    return menu;
}

CMenuDesc ReportMenu()
{
    return MenuFromRows(ReportMenuRows);
}
