#pragma once

// Writing a file without ever losing the one it replaces: the content goes to a temporary file
// in the same folder, which takes the target's name only when everything was written.
//
// A target that is a symbolic link is followed: the file it points to is replaced, in that
// file's folder, and the link stays. A link that another user planted in a sticky folder that
// everyone may write to (one neither the writer's nor the folder owner's) is never followed:
// the save is refused naming it. Anything but a regular file (a folder, a device, a FIFO) is
// refused. Hard links cannot survive an atomic replace: the target gets a new file and the
// other names keep the old content.
//
// The new file keeps the owner, group and mode of the file it replaces. A new one takes the
// umask's mode, and no more than the model it is made from where the writer names one (the
// auto-save copy, results and logs of a private model stay private); a file that is that
// model itself is never replaced by it (a model named like its own log or report). Where the writer may not keep them
// (another user's file, a group the writer is not in), the save is refused with a message naming the file and its
// owner: renaming the writer's own file over it would take the file over. The temporary stays private (0600) while it
// is written.
//
// Temporary files are named "<target>.~save-<pid>-XXXXXX" (the target's name shortened where the
// whole would pass the longest legal file name), and locked (an advisory lock that the kernel
// drops when the process ends) for as long as they are written. A save that was killed leaves
// one; the next save of the same target removes those that it can lock, whatever process id
// they name: that id may belong to another PID namespace or machine sharing the folder. Where
// the file system takes no locks, leftovers stay and a line on standard error says so.

#include <fstream>
#include <string>
#include <sys/types.h>
#include <vector>

class pqSafeFile
{
public:
    pqSafeFile() = default;
    ~pqSafeFile();                        // an uncommitted temporary file is removed
    pqSafeFile(const pqSafeFile&) = delete;
    pqSafeFile& operator=(const pqSafeFile&) = delete;

    // Creates the temporary file beside target; false (with error()) when it cannot. model,
    // when given, is the file the content is made from (see above).
    bool Open(const std::string& target, bool binary, const std::string& model = std::string());
    std::ofstream& Stream() { return m_stream; }
    // Flushes to disk and gives the temporary the target's owner, group and mode, without
    // replacing the target yet; false (with error()) on any failure, the temporary then removed.
    bool Complete();
    // Completes (when not done yet) and renames over the target; false (with error()) on any
    // failure, and the target is then as it was.
    bool Commit();
    // Removes the temporary file; the target is untouched.
    void Discard();
    const std::string& Error() const { return m_error; }

private:
    std::string m_target;                 // the target with its symbolic links resolved
    std::string m_model;
    std::string m_temp;
    std::ofstream m_stream;
    std::string m_error;
    int m_lock = -1;  // holds the temporary's lock
    bool m_complete = false;

    void Unlock();
};

// A new empty temporary file beside target, named as above (stale ones removed first), for a
// writer that keeps its own stream; its path, or "" with *error set. It stays locked until
// pqReplaceFile or pqRemoveFileIfPresent is given it.
std::string pqMakeTempFileBeside(const std::string& target, std::string* error,
                                 const std::string& model = std::string());
// Flushes temp to disk, gives it target's owner, group and mode (as a pqSafeFile does) and
// renames it over target (links followed, only over a regular file); false with *error set, and
// temp is then removed.
bool pqReplaceFile(const std::string& temp, const std::string& target, std::string* error,
                   const std::string& model = std::string());

// The file a write of path lands in: its links followed as a pqSafeFile follows them, a link
// planted by another user in a shared sticky folder refused (false with *error naming it).
bool pqResolveWriteTarget(const std::string& path, std::string* resolved, std::string* error);
// The same for a read (pqReadFile.h): the file path's links lead to, a planted one refused.
bool pqResolveReadSource(const std::string& path, std::string* resolved, std::string* error);

// True when a and b name the same existing file (links followed): the same device and inode.
bool pqIsSameFile(const std::string& a, const std::string& b);

// True, with *error naming both, when output is the file model itself (an output of a run that
// would land on its own input); false when model is "".
bool pqIsModelItself(const std::string& output, const std::string& model, std::string* error);

// The mode a new file made from model takes (see above); model may be "".
mode_t pqNewFileMode(const std::string& model);

// Removes the temporary files that killed saves of these targets left beside them (for
// "model.log" only "model.log.~save-<pid>-XXXXXX", never those of another file), as far as no
// process holds them locked; the number removed.
int pqRemoveStaleTempFiles(const std::vector<std::string>& targets);

// Why writing to path failed: the text of seen (an errno) when it tells, else the file-size
// limit reached (EFBIG's text) or a full file system (ENOSPC's), as far as path shows them now;
// "" when nothing is known. For streams, whose errno is often gone by the time they report.
std::string pqWriteFailureReason(const std::string& path, int seen);

// Flushes the folder that holds path, so that the renames and removals made in it so far
// reach the disk before the ones that follow; false when it cannot.
bool pqSyncFolderOf(const std::string& path);

// Removes a file if it is there (a temporary of pqMakeTempFileBeside loses its lock with it);
// false only when it exists and cannot be removed.
bool pqRemoveFileIfPresent(const std::string& path);
