#pragma once
// Where a save lands, and the name of the temporary file it is written to first.

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>

namespace dw {

// The file a save replaces: symbolic links are followed, so the link stays and the file it
// points to gets the new content. A link that another user planted in a sticky folder everyone
// may write to (neither the writer's nor the folder owner's) is refused with a DocError naming it. Throws DocError when that file exists and is not a regular
// file (a FIFO, a device or a folder would block the save or be replaced by it).
std::string ResolveSaveTarget(const std::string& path);

// Where a save into path lands through path's symbolic links, each checked as ResolveSaveTarget
// checks them (a planted link is refused with a DocError naming it); path itself when it is no
// link. What is there, if anything, is left for the caller to judge (a folder, for one).
std::string FollowSaveLinks(const std::string& path);

// Where a read of path lands through its symbolic links, each checked as a save checks them (a
// link another user planted is refused with a DocError naming it); path itself when it is no link.
std::string FollowReadLinks(const std::string& path);

// Refuses, with a DocError naming shown, a folder at path that another user made in a sticky
// folder everyone may write to (neither the writer's nor that folder owner's): what a save puts
// in it would be theirs to read and replace. Anything else at path is left to the caller.
void RefuseOtherUsersFolder(const std::string& path, const std::string& shown);

// The mode of a new file or folder that a save makes beside source (the model it is made
// from, "" for none): the umask's, and no more open than source; a folder may be opened by
// whoever may read source.
mode_t NewFileMode(const std::string& source);
mode_t NewFolderMode(const std::string& source);

// A mkstemp/mkdtemp pattern in folder: "." + name + tag + "XXXXXX", with name shortened where
// needed so that the whole stays a legal file name even when name itself is as long as one.
std::string TempPattern(const std::filesystem::path& folder, const std::string& name, const std::string& tag);

// A new empty temporary file in folder for a save over target (which need not exist), named
// ".<name>.tmp<pid>-XXXXXX" (name cut as TempPattern cuts it for the longest process id),
// private (0600) while it is written, and locked (an advisory lock that the kernel drops when
// the process ends) for as long as this object lives: a clean-up in another process, even one
// in another PID namespace or on another machine sharing the folder, takes only a temporary it
// can lock, so never a running save's. The leftovers of killed saves of the same name are
// removed first, a leftover only when it can be locked and its name is exactly one this writer
// makes; where the file system takes no locks, leftovers stay and a line on standard error
// says so. Throws DocError naming shown when the file cannot be made, when target exists with
// an owner and group that a file of this writer cannot be given (see FinishSaveTemp), or when
// target is the file source itself (the model a report is made from; "" for none). The file
// is removed when this object ends unless it was moved into place (Placed()).
class SaveTemp {
public:
    SaveTemp(const std::filesystem::path& folder, const std::string& target, const std::string& shown,
             const std::string& source = std::string());
    ~SaveTemp();
    SaveTemp(const SaveTemp&) = delete;
    SaveTemp& operator=(const SaveTemp&) = delete;

    const std::string& Path() const { return path_; }
    // A file of this save written by a library that makes its own temporary beside the file it
    // writes and renames that over it (which would take the lock away): removed with a
    // leftover of this temporary, kept while this one is locked.
    std::string Companion() const { return path_ + ".zip"; }
    // The file was renamed into place: nothing is left to remove.
    void Placed() { placed_ = true; }

private:
    std::string path_;
    int lock_ = -1;
    bool placed_ = false;
};

// Puts temp's bytes on the disk and gives temp the owner, group and mode of target (when target
// does not exist, the umask's mode and no more than source's), ready to be renamed over it. Where the writer may
// not keep them (another user's file, a group it is not in) the save is refused with a
// DocError naming shown and the owner: renaming the writer's own file over it would take the
// file over.
void FinishSaveTemp(const std::string& temp, const std::string& target, const std::string& shown,
                    const std::string& source = std::string());

// A new temporary folder in folder for a save's files, ".<name><tag>XXXXXX" (name cut as
// TempPattern cuts it), private (0700) and locked (flock on the folder, as SaveTemp locks its
// file) for as long as this object lives. Throws DocError naming shown when it cannot be made.
// When this object ends the folder is removed if it is empty, unless it was moved into place
// (Placed()).
class SaveTempFolder {
public:
    SaveTempFolder(const std::filesystem::path& folder, const std::string& name, const std::string& tag,
                   const std::string& shown);
    ~SaveTempFolder();
    SaveTempFolder(const SaveTempFolder&) = delete;
    SaveTempFolder& operator=(const SaveTempFolder&) = delete;

    const std::string& Path() const { return path_; }
    int Descriptor() const { return lock_; }
    void Placed() { placed_ = true; }

private:
    std::string path_;
    int lock_ = -1;
    bool placed_ = false;
};

// Removes the folders that killed saves of name with tag left in folder (SaveTempFolder's), a
// leftover only when it is the writer's own, no process holds it locked and its name is
// exactly one SaveTempFolder makes; in it only the regular files that ownFile names, and the
// folder when that empties it. Where the file system takes no locks, leftovers stay and a line
// on standard error says so.
void RemoveStaleTempFolders(const std::filesystem::path& folder, const std::string& name, const std::string& tag,
                            const std::function<bool(const std::string&)>& ownFile);

}  // namespace dw
