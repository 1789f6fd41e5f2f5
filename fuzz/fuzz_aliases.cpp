// The command alias file (cmds.txt) applied to the command bar's keyword map.
#include "document/CommandMap.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CommandKeywordMap base = [] {
        CommandKeywordMap map;
        BuildCommandMap(map);
        return map;
    }();
    fuzz::WriteInput("cmds.txt", data, size);
    CommandKeywordMap map = base;
    LoadCommandAliases(map, CString((fuzz::ScratchFolder() + "/").c_str()));
    CommandRecord found;
    FindCommand(map, found, "L");
    return 0;
}
