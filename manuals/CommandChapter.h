#pragma once
// The typed commands chapter, generated from the command table and the main menu: each
// keyword with its alias, where it is on the menu and what it does.

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "framework/core/CommandBars.h"
#include "manuals/ManualBook.h"

struct CommandRow {
    std::string keyword, alias, menuPath, description;
    // The command that typing the alias runs when it is another one (two records share the alias
    // and the one whose keyword comes first wins); empty otherwise.
    std::string aliasRunsInstead;
};

// "keyword: what it does" lines; blank lines and lines starting with '#' are passed over.
std::map<std::string, std::string> ReadCommandDescriptions(std::istream& in);

// One row per entry of the command table, in its order. A command without a description of
// its own is described by its menu item. Aliases are looked up as the command bar looks them up.
std::vector<CommandRow> CommandRows(const CMenuDesc& menu, const std::map<std::string, std::string>& descriptions);

void WriteCommandTable(ManualBook& book, const std::vector<CommandRow>& rows);

// Every item and sub-menu of the menu as the manual names it: "File > Save As...", "View >
// Result Diagrams", without the keys shown after a tab.
std::vector<std::string> MenuPaths(const CMenuDesc& menu);
