#pragma once
// The editing commands that a locked model refuses, and the handlers of the document's commands
// that live in modules above the document (the runs need the analysis drivers): commands/ adds
// them at start-up and the document's routing asks them after its own table.
#include <vector>

#include "framework/core/CmdTarget.h"

inline constexpr int MODEL_COMMAND_COUNT = 95;
// By keyword, as the command table spells them.
extern const char* const ModelCommandKeywords[MODEL_COMMAND_COUNT];

// The ids of ModelCommandKeywords from the command table; a keyword the table lacks is left
// out and, when `missing` is given, added to it.
std::vector<UINT> ModelCommandIds(std::vector<CString>* missing = nullptr);

// Adds handlers to the document's extension table; a later entry for an id already there is
// not reached.
void AddMainDocCommandHandlers(const std::vector<CommandMap::Entry>& entries);
// Routes through the extension table as a command target's own table would.
BOOL DispatchMainDocExtension(CCmdTarget& document, UINT id, int code, void* extra, CmdHandlerInfo* info);
