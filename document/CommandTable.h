#pragma once
// The typed keywords of every command: the static table the command bar's map is built from.
#include <cstdint>

#include "framework/core/CString.h"

enum CommandGroup : std::int32_t {
    COMMAND_GROUP_ORDINARY = 1,
    COMMAND_GROUP_DRAW = 2,    // element drawing modes; behave as ordinary commands
    COMMAND_GROUP_ASSIGN = 3,  // assign modes; behave as ordinary commands
    COMMAND_GROUP_RUN = 4,     // analysis runs: their cancel reaches the views before they start
};

struct CommandRecord {
    CString Keyword;                      // lower case, unique
    CString Alias;                        // equal to Keyword unless the command has a short form
    CString OwnerClass;                   // the class whose routing echoes the command
    std::uint32_t CommandId = 0;          // unique
    std::uint8_t CancelsInteraction = 0;  // 1: echoing resets the prompt and ends pick/draw modes
    CommandGroup Group = COMMAND_GROUP_ORDINARY;
};

inline constexpr int COMMAND_TABLE_SIZE = 431;
extern const CommandRecord CommandTable[COMMAND_TABLE_SIZE];
