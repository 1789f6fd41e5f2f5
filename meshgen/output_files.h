#pragma once
// The files a run writes beside its input (the mesh, the log, the error listing): where they
// land and with what permission; and the input itself, opened under the same rule for links.
// The library stands alone, so it keeps this small writer and opener of its own.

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
// set (a file the run made: append never makes one): a new file takes new_output_mode() and is
// made, never opened where someone made one meanwhile; an existing one written afresh is
// replaced by a new file with its owner, group and mode (so that another hard link to it keeps
// its content), or refused where they cannot be kept. Null with the reason when refused or
// when it cannot be opened.
std::FILE* open_output(const std::string& path, bool append, std::string& reason);

// Opens path to be read (links resolved as above), without waiting: a pipe or a device behind
// the name would hold the run for good. Null with the reason when it is no regular file or
// cannot be opened.
std::FILE* open_input(const std::string& path, std::string& reason);

// Gives fd the owner, group and mode of target (a new one new_output_mode()); false with the
// reason when the writer may not keep them: renaming its own file over another user's would
// take the file over.
bool keep_owner_and_mode(int fd, const std::string& target, std::string& reason);

// A new file beside target, "<name>.part<pid>-XXXXXX" (the name cut to fit a file name),
// private, to be renamed over target. It is locked (an advisory lock the kernel drops when the
// process ends) while *lock stays open, so that the clean-up of another run, even in another
// PID namespace or on another machine sharing the folder, never takes it for a killed run's
// leftover: the leftovers of target removed first are only those it can lock. Where the file
// system takes no locks they stay, and a line on standard output says so. Null with the
// reason when it cannot be made or the target's owner cannot be kept.
std::FILE* create_temporary(const std::string& target, std::string& temporary, int& lock, std::string& reason);

}  // namespace tessaline
