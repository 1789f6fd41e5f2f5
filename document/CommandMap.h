#pragma once
// The keyword map of the command bar: built from the table, then changed only in its aliases
// by the user's cmds.txt.
#include <map>

#include "document/CommandTable.h"

// The command bar keeps it as its member CommandMap (the framework's CommandMap is the handler
// table of a command target). Ordered by keyword in code-unit order (case-sensitive); every walk visits keywords
// ascending.
using CommandKeywordMap = std::map<CString, CommandRecord>;

// Empties the map and fills it from the table; a repeated keyword, or an alias that is already
// an earlier record's keyword, is shown in a message box and building goes on.
void BuildCommandMap(CommandKeywordMap& map);

// 1 with the record copied out when some keyword or alias equals text ignoring case (whole
// words; the smallest keyword wins), else 0 with out unchanged.
int FindCommand(const CommandKeywordMap& map, CommandRecord& out, const CString& text);

// The record of a command id, or null.
const CommandRecord* FindCommandById(const CommandKeywordMap& map, unsigned int id);

// Applies the "alias % keyword" lines of folder + "cmds.txt" (folder ends in a separator).
// False when the file cannot be opened; that is logged only.
bool LoadCommandAliases(CommandKeywordMap& map, const CString& folder);
