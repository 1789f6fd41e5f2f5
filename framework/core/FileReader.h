#pragma once
// How the framework reads a file the program shows (a report's page, the pages and pictures it
// links to): through the reader the program installs, which knows which files to pass over (a
// pipe, a device, a link another user planted in a shared folder); without one, as it stands.

#include <functional>
#include <string>

// The whole file's bytes in *bytes (only whether it can be read, when bytes is null); false when
// it cannot or may not be read.
using FileReader = std::function<bool(const std::string& path, std::string* bytes)>;

// Replaces the reader; an empty one restores the plain one.
void SetFileReader(FileReader reader);
bool ReadShownFile(const std::string& path, std::string* bytes);
