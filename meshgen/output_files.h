#pragma once
// The files a run writes beside its input (the mesh, the log, the error listing): where they
// land and with what permission. The library stands alone, so it keeps this small writer of
// its own.

#include <cstdio>
#include <string>
#include <sys/types.h>

namespace tessaline {

// The file a write of path lands in: symbolic links are followed (the link stays, the file it
// names gets the content), except a link that another user planted in a sticky folder everyone
// may write to (neither the writer's nor the folder owner's), which could turn the write
// against the writer's own files. "" with the reason when refused, or when the file there is
// not a regular file.
std::string resolve_output(const std::string& path, std::string& reason);

// The mode a new output takes: the umask's, and no more than the input's (the mesh of a
// private model stays private).
mode_t new_output_mode();

// "" when path is not the run's input; otherwise the reason, naming both: an output never
// takes the place of its own input.
std::string refuse_input_as_output(const std::string& path);

// Opens path (links resolved as above) to be written afresh, or to be added to when append is
// set: a new file takes new_output_mode(), an existing one is emptied in place and keeps its
// owner and mode. Null with the reason when refused or when it cannot be opened.
std::FILE* open_output(const std::string& path, bool append, std::string& reason);

}  // namespace tessaline
