/*
 * Turns the command table and the main menu into the rows of the manual's table of commands.
 * CommandRows finds the menu path of a command, takes its description from the map that
 * ReadCommandDescriptions makes or else words one from that path, and notes an alias that runs
 * another command. WriteCommandTable then lays the rows out. Paths are joined with " > " and
 * CommandRows cuts them at the same mark, so joining and cutting must change together.
 */
#include "manuals/CommandChapter.h"

#include "document/CommandMap.h"
#include "document/CommandTable.h"

namespace {

// "Save &As...\tCtrl+S" as the menu shows it: "Save As..."; "&&" is one ampersand.
std::string ShownText(const CString& text)
{
    std::string s = text.str();
    if (const std::size_t tab = s.find('\t'); tab != std::string::npos)
        s.resize(tab);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A doubled ampersand is taken as a pair, so "R&&D" gives "R&D"; a single one only marks
        // the access key and is dropped.
        if (s[i] == '&' && i + 1 < s.size() && s[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (s[i] != '&') {
            out += s[i];
        }
    }
    return out;
}

// Searches depth first and stops at the first item with this id, so a command that is on the menu
// twice gets the earlier path. path is written only on success.
bool FindPath(const std::vector<CMenuItemDesc>& items, UINT id, std::string prefix, std::string& path)
{
    for (const CMenuItemDesc& item : items) {
        if (item.kind == CMenuItemDesc::Kind::Command && item.id == id) {
            path = prefix + ShownText(item.text);
            return true;
        }
        if (item.kind == CMenuItemDesc::Kind::Popup
            && FindPath(item.items, id, prefix + ShownText(item.text) + " > ", path))
            return true;
    }
    return false;
}

void CollectPaths(const std::vector<CMenuItemDesc>& items, const std::string& prefix, std::vector<std::string>& out)
{
    for (const CMenuItemDesc& item : items) {
        if (item.kind != CMenuItemDesc::Kind::Command && item.kind != CMenuItemDesc::Kind::Popup)
            continue;
        const std::string path = prefix + ShownText(item.text);
        // A sub-menu goes in ahead of its own items, which keeps the list in menu order.
        out.push_back(path);
        if (item.kind == CMenuItemDesc::Kind::Popup)
            CollectPaths(item.items, path + " > ", out);
    }
}

std::string Trim(const std::string& s)
{
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

}  // namespace

std::map<std::string, std::string> ReadCommandDescriptions(std::istream& in)
{
    std::map<std::string, std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        const std::size_t colon = text.find(':');
        if (text.empty() || text[0] == '#' || colon == std::string::npos)
            continue;
        // Only the first colon splits the line, so a description may contain others. A keyword
        // given twice keeps the later text.
        out[Trim(text.substr(0, colon))] = Trim(text.substr(colon + 1));
    }
    return out;
}

std::vector<CommandRow> CommandRows(const CMenuDesc& menu, const std::map<std::string, std::string>& descriptions)
{
    CommandKeywordMap map;
    BuildCommandMap(map);
    std::vector<CommandRow> rows;
    for (const CommandRecord& r : CommandTable) {
        CommandRow row;
        row.keyword = r.Keyword.str();
        // An alias that merely repeats the keyword counts as none.
        row.alias = r.Alias == r.Keyword ? "" : r.Alias.str();
        // The row is marked only when the record found has another CommandId, so two keywords that
        // share an alias and run the same command give no warning.
        if (CommandRecord found;
            !row.alias.empty() && FindCommand(map, found, r.Alias) && found.CommandId != r.CommandId)
            row.aliasRunsInstead = found.Keyword.str();
        // A command that is not on the menu leaves menuPath empty, which ends in "Typed only."
        // below unless it has a description of its own.
        FindPath(menu.items, r.CommandId, "", row.menuPath);
        if (const auto d = descriptions.find(row.keyword); d != descriptions.end()) {
            row.description = d->second;
        } else if (!row.menuPath.empty()) {
            // The item's text, after the sub-menu it sits in when it is one word ("Preset Views: Front").
            const std::size_t last = row.menuPath.rfind(" > ");
            std::string item = last == std::string::npos ? row.menuPath : row.menuPath.substr(last + 3);
            // Closing dots mean a dialog: "Save As..." becomes "Opens the Save As dialog."
            const bool dialog = item.size() > 3 && item.compare(item.size() - 3, 3, "...") == 0;
            if (dialog)
                item.resize(item.size() - 3);
            // In "View > Preset Views > Front" last is 19 and before is 4, so from is 7 and the
            // item becomes "Preset Views: Front". In "Edit > Undo" there is no earlier mark, from
            // is 0 and the result is "Edit: Undo".
            if (!dialog && item.find(' ') == std::string::npos && last != std::string::npos) {
                const std::size_t before = row.menuPath.rfind(" > ", last - 1);
                const std::size_t from = before == std::string::npos || last == 0 ? 0 : before + 3;
                item = row.menuPath.substr(from, last - from) + ": " + item;
            }
            row.description = dialog ? "Opens the " + item + " dialog." : item + ".";
        } else {
            row.description = "Typed only.";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void WriteCommandTable(ManualBook& book, const std::vector<CommandRow>& rows)
{
    const double w = book.TextWidth();
    std::vector<std::vector<std::string>> cells;
    for (const CommandRow& r : rows) {
        std::string description = r.description;
        if (!r.aliasRunsInstead.empty())
            description += " Its alias " + r.alias + " is also the alias of " + r.aliasRunsInstead
                           + ", which comes first in the alphabet and so is the one that " + r.alias + " runs; type "
                           + r.keyword + " in full.";
        cells.push_back({r.alias.empty() ? r.keyword : r.keyword + "\nalias " + r.alias, r.menuPath, description});
    }
    // The three shares add up to 1, so the columns fill the text width.
    book.Table({"Keyword", "Menu", "What it does"}, {0.36 * w, 0.24 * w, 0.40 * w}, cells);
}

std::vector<std::string> MenuPaths(const CMenuDesc& menu)
{
    std::vector<std::string> paths;
    CollectPaths(menu.items, "", paths);
    return paths;
}
