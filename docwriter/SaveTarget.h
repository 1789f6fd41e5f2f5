#pragma once
// Where a save lands, and the name of the temporary file it is written to first.

#include <filesystem>
#include <string>

namespace dw {

// The file a save replaces: symbolic links are followed, so the link stays and the file it
// points to gets the new content. Throws DocError when that file exists and is not a regular
// file (a FIFO, a device or a folder would block the save or be replaced by it).
std::string ResolveSaveTarget(const std::string& path);

// A mkstemp/mkdtemp pattern in folder: "." + name + tag + "XXXXXX", with name shortened where
// needed so that the whole stays a legal file name even when name itself is as long as one.
std::string TempPattern(const std::filesystem::path& folder, const std::string& name, const std::string& tag);

}  // namespace dw
