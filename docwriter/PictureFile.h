#pragma once
// The bytes of a picture file that a document embeds or copies, read once the name proves to
// hold a picture file: opened without waiting (a pipe of that name would hold the save for
// good), through its links as a save follows them (a link another user planted in a shared
// folder is refused), and read only when the opened file is a regular one.

#include <string>

namespace dw {

// Throws DocError naming the file and the reason.
std::string ReadPictureFile(const std::string& path);

}  // namespace dw
