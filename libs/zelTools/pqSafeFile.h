#pragma once

// Writing a file without ever losing the one it replaces: the content goes to a temporary file
// in the same folder, which takes the target's name only when everything was written.
//
// A target that is a symbolic link is followed: the file it points to is replaced, in that
// file's folder, and the link stays. Anything but a regular file (a folder, a device, a FIFO)
// is refused. Hard links cannot survive an atomic replace: the target gets a new file and the
// other names keep the old content.
//
// The new file keeps the owner, group and mode of the file it replaces (a new one takes the
// umask's mode). Where the writer may not keep them (another user's file, a group the writer is
// not in), the save is refused with a message naming the file and its owner: renaming the
// writer's own file over it would take the file over. The temporary stays private (0600) while
// it is written.
//
// Temporary files are named "<target>.~save-<pid>-XXXXXX" (the target's name shortened where the
// whole would pass the longest legal file name). A save that was killed leaves one;
// the next save of the same target removes those whose process has ended (or whose process id
// now belongs to a process started after the file was written).

#include <fstream>
#include <string>

class pqSafeFile
{
public:
    pqSafeFile() = default;
    ~pqSafeFile();                        // an uncommitted temporary file is removed
    pqSafeFile(const pqSafeFile&) = delete;
    pqSafeFile& operator=(const pqSafeFile&) = delete;

    // Creates the temporary file beside target; false (with error()) when it cannot.
    bool Open(const std::string& target, bool binary);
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
    std::string m_temp;
    std::ofstream m_stream;
    std::string m_error;
    bool m_complete = false;
};

// A new empty temporary file beside target, named as above (stale ones removed first), for a
// writer that keeps its own stream; its path, or "" with *error set.
std::string pqMakeTempFileBeside(const std::string& target, std::string* error);
// Flushes temp to disk, gives it target's owner, group and mode (as a pqSafeFile does) and
// renames it over target (links followed, only over a regular file); false with *error set, and
// temp is then removed.
bool pqReplaceFile(const std::string& temp, const std::string& target, std::string* error);

// Removes the temporary files that killed saves left beside basePath of every file whose name
// begins with basePath's ("model" takes "model.log.~save-<pid>-XXXXXX" and
// "model.trv.~save-..."), as far as their process has ended (or their process id now belongs
// to a process started after the file was written); the number removed.
int pqRemoveStaleTempFiles(const std::string& basePath);

// True when path names a regular file (links followed) that can be opened for reading;
// otherwise false with the reason ("Is a directory", "not a regular file" ...).
bool pqIsReadableFile(const std::string& path, std::string* reason);

// Flushes the folder that holds path, so that the renames and removals made in it so far
// reach the disk before the ones that follow; false when it cannot.
bool pqSyncFolderOf(const std::string& path);

// Removes a file if it is there; false only when it exists and cannot be removed.
bool pqRemoveFileIfPresent(const std::string& path);
