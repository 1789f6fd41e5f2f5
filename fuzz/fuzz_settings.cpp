// The settings file (INI): read, looked up and written back.
#include "framework/core/Registry.h"
#include "fuzz/FuzzScratch.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process, before the first Registry is made, so that the variable already names
    // the scratch folder.
    static const bool ready = [] {
        ::setenv("TRELVO_SETTINGS_DIR", fuzz::ScratchFolder().c_str(), 1);
        return true;
    }();
    (void)ready;
    Registry registry;
    // This registry serves only to tell the file's path.
    const std::filesystem::path file = registry.FilePath();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    {
        // The stream closes with the block, so the input is in the file before the lookups start.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Registry fresh;
    fresh.GetInt("Settings", "AutoSave", 10);
    fresh.GetString("Settings", "Last Folder", "");
    std::vector<BYTE> bytes;
    fresh.GetBinary("Settings", "Window", bytes);
    // Writing a key and deleting it again takes both edits over whatever the input held.
    fresh.WriteInt("Settings", "Fuzz", 1);
    fresh.Delete("Settings", "Fuzz");
    return 0;
}
