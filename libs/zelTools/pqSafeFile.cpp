#include "libs/zelTools/pqSafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <iostream>
#include <map>
#include <mutex>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* kTempMark = ".~save-";

std::string SystemError(const std::string& what, const std::string& path)
{
    return what + " " + path + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string UserName(uid_t uid)
{
    const passwd* user = ::getpwuid(uid);
    return user ? std::string(user->pw_name) + " (" + std::to_string(uid) + ")" : std::to_string(uid);
}

std::string GroupName(gid_t gid)
{
    const group* g = ::getgrgid(gid);
    return g ? std::string(g->gr_name) + " (" + std::to_string(gid) + ")" : std::to_string(gid);
}

// A link in a sticky folder that everyone may write to (a shared project folder, the system's
// temporary folder) is followed only when it is the writer's own or the folder owner's: any
// user could have planted it there to turn the write against the writer's own files. This is
// the rule the kernel applies to the links it follows; the links are resolved here, so it
// must be applied here too, to reads as to writes.
enum class LinkUse { Write, Read };

bool PlantedLink(const std::string& link, const struct stat& linkStat, LinkUse use, std::string& error)
{
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0 || (folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return false;
    if (linkStat.st_uid == ::geteuid() || linkStat.st_uid == folder.st_uid)
        return false;
    error = std::string(use == LinkUse::Write ? "Cannot write" : "Cannot read") + " through the link " + link
            + ": it belongs to user " + UserName(linkStat.st_uid) + " in the shared folder " + FolderOf(link)
            + ", where a link of another user is never followed"
            + (use == LinkUse::Write ? "; remove it or save under another name" : "");
    return true;
}

// Follows symbolic links to the name that holds the data (which need not exist yet).
bool ResolveLinks(std::string path, std::string& resolved, std::string& error, LinkUse use = LinkUse::Write)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = path;
            return true;
        }
        if (PlantedLink(path, st, use, error))
            return false;
        std::vector<char> buffer(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) {
            error = SystemError("Cannot follow the link", path);
            return false;
        }
        std::string link(buffer.data(), static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : FolderOf(path) + "/" + link;
    }
    error = "Cannot follow the link " + path + ": too many levels of links";
    return false;
}

// The mode a new file takes: the umask's, and no more than the model it is made from allows
// (a copy or the results of a private model stay private).
mode_t NewFileMode(const std::string& model)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat st {};
    if (!model.empty() && ::stat(model.c_str(), &st) == 0)
        mode &= st.st_mode & 0666;
    return mode;
}

// A target that exists must be a regular file: renaming over a device or a folder entry would
// replace what the user never meant to save over.
bool RegularOrMissing(const std::string& path, std::string& error)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? true : (error = SystemError("Cannot write", path), false);
    if (S_ISREG(st.st_mode))
        return true;
    error = "Cannot write over " + path + ": it is not a regular file";
    return false;
}

// The temporary's name without its pid and random part: the target's name, cut where needed
// so that the whole stays within NAME_MAX (a pid has at most 10 digits).
std::string TempPrefix(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t room = NAME_MAX - std::strlen(kTempMark) - 10 - 1 - 6;
    std::string kept = name.substr(0, std::min(name.size(), room));
    // Never cut a UTF-8 character in two.
    while (kept.size() < name.size() && !kept.empty() && (static_cast<unsigned char>(name[kept.size()]) & 0xC0) == 0x80)
        kept.pop_back();
    return kept + kTempMark;
}

bool IsNameLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// "<pid>-XXXXXX", exactly: what follows the prefix in the name of a temporary.
bool IsUniquePart(const std::string& rest)
{
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 10 || rest.size() != digits + 7 || rest[digits] != '-')
        return false;
    return std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(digits) + 1, rest.end(), IsNameLetter);
}

enum class Leftover { Live, Removed, Unknown };

// Removes path when no process holds it locked. The process id in its name proves nothing: it
// may belong to another PID namespace or machine sharing the folder.
Leftover RemoveIfUnlocked(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Leftover::Live;
    Leftover result = Leftover::Live;
    struct stat held {
    }, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            result = Leftover::Unknown;
    } else if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
               && ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev
               && ::unlink(path.c_str()) == 0) {
        result = Leftover::Removed;
    }
    ::close(fd);
    return result;
}

// Removes the temporary files in folder that killed saves left of the target whose temporary
// prefix is given; those a live process holds stay, and so do all where the file system takes
// no locks (a line on standard error says so).
int RemoveStaleTempsIn(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0 && IsUniquePart(name.substr(prefix.size())))
                found.push_back(name);
        }
        ::closedir(dir);
    }
    int removed = 0;
    for (const std::string& name : found) {
        const std::string path = folder + "/" + name;
        const Leftover left = RemoveIfUnlocked(path);
        removed += left == Leftover::Removed;
        if (left == Leftover::Unknown)
            std::cerr << "The leftover " << path
                      << " of an earlier save is kept: its folder takes no file locks, so it cannot be told from the"
                         " file of a save still running.\n";
    }
    return removed;
}

// A new file named after pattern (its last six characters replaced), locked before any other
// process can see it: made without a name, locked, then named, so that a writer killed on the
// way leaves nothing. Where the file system makes no nameless files it is named at once and
// locked right after; without locks the write goes on unprotected. -1 with errno on failure.
int CreateLocked(std::string& pattern)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
    const auto pick = [&] {
        for (std::size_t i = pattern.size() - 6; i < pattern.size(); ++i)
            pattern[i] = letters[random() % (sizeof letters - 1)];
    };
    const std::size_t slash = pattern.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : pattern.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        for (int attempt = 0; attempt < 1000; ++attempt) {
            pick();
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, pattern.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return fd;
            if (errno != EEXIST)
                break;
        }
        ::close(fd);
    }
    for (int attempt = 0; attempt < 1000; ++attempt) {
        pick();
        fd = ::open(pattern.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// The locks of the temporaries made by pqMakeTempFileBeside, held until pqReplaceFile or
// pqRemoveFileIfPresent ends them.
std::mutex g_heldLocksMutex;
std::map<std::string, int>& HeldLocks()
{
    static std::map<std::string, int> locks;
    return locks;
}

void HoldLock(const std::string& temp, int fd)
{
    std::lock_guard<std::mutex> guard(g_heldLocksMutex);
    HeldLocks()[temp] = fd;
}

void ReleaseLock(const std::string& temp)
{
    std::lock_guard<std::mutex> guard(g_heldLocksMutex);
    auto held = HeldLocks().find(temp);
    if (held == HeldLocks().end())
        return;
    ::close(held->second);
    HeldLocks().erase(held);
}

// Removes the temporary files that killed saves of target left.
void RemoveStaleTemps(const std::string& target)
{
    RemoveStaleTempsIn(FolderOf(target), TempPrefix(target));
}

// The replacement of an existing file gets its owner, group and mode, or the usual mode of a
// new file (no more than the model's). A writer that may not give the file another user's name
// (or a group it is not in) is refused: renaming its own file over the target would silently
// take the file over.
bool KeepOwnerAndMode(int fd, const std::string& target, const std::string& model, std::string& error)
{
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        ::fchmod(fd, NewFileMode(model));
        return true;
    }
    struct stat mine { };
    if (::fstat(fd, &mine) != 0)
        return error = SystemError("Cannot write", target), false;
    if ((mine.st_uid != existing.st_uid || mine.st_gid != existing.st_gid)
        && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        const std::string why = std::strerror(errno);
        error = "Cannot save over " + target + ": it belongs to user " + UserName(existing.st_uid) + ", group "
                + GroupName(existing.st_gid) + ", which a file written by user " + UserName(::geteuid())
                + " cannot keep (" + why + "); save it under another name or ask its owner";
        return false;
    }
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, existing.st_mode & 07777) != 0)
        return error = SystemError("Cannot set the permissions of", target), false;
    return true;
}

// The temporary's bytes on the disk, with the owner, group and mode it is to have in place.
bool Finish(const std::string& temp, const std::string& target, const std::string& model, std::string& error)
{
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return error = SystemError("Cannot write", target), false;
    bool ok = ::fsync(fd) == 0;
    if (!ok)
        error = SystemError("Cannot write", target);
    ok = ok && KeepOwnerAndMode(fd, target, model, error);
    ::close(fd);
    return ok;
}

// Resolves target and creates the temporary file beside it, locked while *lock stays open;
// "" with error on failure.
std::string CreateTemp(const std::string& target, const std::string& model, std::string& resolved, int& lock,
                       std::string& error)
{
    if (!ResolveLinks(target, resolved, error) || !RegularOrMissing(resolved, error) || pqIsModelItself(resolved, model, &error))
        return std::string();
    RemoveStaleTemps(resolved);
    const std::size_t slash = resolved.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : resolved.substr(0, slash + 1);
    std::string name = folder + TempPrefix(resolved) + std::to_string(::getpid()) + "-XXXXXX";
    lock = CreateLocked(name);
    if (lock < 0) {
        error = SystemError("Cannot create a file beside", resolved);
        return std::string();
    }
    // Refused before anything is written when the target's owner cannot be kept.
    if (!KeepOwnerAndMode(lock, resolved, model, error)) {
        ::unlink(name.c_str());
        ::close(lock);
        lock = -1;
        return std::string();
    }
    // Private while it is written: the mode is the target's only once it is complete.
    ::fchmod(lock, 0600);
    return name;
}

bool RenameOver(const std::string& temp, const std::string& resolved, const std::string& model, std::string& error)
{
    // The target may have been swapped for a folder or a device since the temporary was made.
    if (!RegularOrMissing(resolved, error) || pqIsModelItself(resolved, model, &error))
        return false;
    if (std::rename(temp.c_str(), resolved.c_str()) != 0) {
        error = SystemError("Cannot replace", resolved);
        return false;
    }
    return true;
}

}  // namespace

pqSafeFile::~pqSafeFile()
{
    Discard();
}

bool pqSafeFile::Open(const std::string& target, bool binary, const std::string& model)
{
    Discard();
    m_error.clear();
    m_complete = false;
    m_model = model;
    m_temp = CreateTemp(target, model, m_target, m_lock, m_error);
    if (m_temp.empty())
        return false;
    m_stream.open(m_temp, binary ? std::ios::out | std::ios::binary | std::ios::trunc : std::ios::out | std::ios::trunc);
    if (!m_stream) {
        m_error = SystemError("Cannot write", m_target);
        Discard();
        return false;
    }
    return true;
}

bool pqSafeFile::Complete()
{
    if (m_complete)
        return true;
    if (m_temp.empty()) {
        if (m_error.empty())
            m_error = "Nothing to save for " + m_target;
        return false;
    }
    errno = 0;
    m_stream.flush();
    bool written = static_cast<bool>(m_stream);
    m_stream.close();
    if (!written || m_stream.fail()) {
        const std::string reason = pqWriteFailureReason(m_temp, errno);
        m_error = "Writing " + m_target + " failed" + (!reason.empty() ? ": " + reason : std::string(" (disk full or no permission?)"));
        Discard();
        return false;
    }
    if (!Finish(m_temp, m_target, m_model, m_error)) {
        Discard();
        return false;
    }
    m_complete = true;
    return true;
}

bool pqSafeFile::Commit()
{
    if (!Complete())
        return false;
    if (!RenameOver(m_temp, m_target, m_model, m_error)) {
        Discard();
        return false;
    }
    m_temp.clear();
    Unlock();
    m_complete = false;
    return true;
}

void pqSafeFile::Discard()
{
    if (m_stream.is_open())
        m_stream.close();
    // Removed before the lock goes, so that no other writer finds it unlocked.
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    Unlock();
    m_complete = false;
}

void pqSafeFile::Unlock()
{
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

std::string pqMakeTempFileBeside(const std::string& target, std::string* error, const std::string& model)
{
    std::string resolved, text;
    int lock = -1;
    std::string temp = CreateTemp(target, model, resolved, lock, text);
    if (temp.empty() && error)
        *error = text;
    if (!temp.empty())
        HoldLock(temp, lock);
    return temp;
}

bool pqReplaceFile(const std::string& temp, const std::string& target, std::string* error, const std::string& model)
{
    std::string resolved, text;
    if (ResolveLinks(target, resolved, text) && Finish(temp, resolved, model, text)
        && RenameOver(temp, resolved, model, text)) {
        ReleaseLock(temp);
        return true;
    }
    ::unlink(temp.c_str());
    ReleaseLock(temp);
    if (error)
        *error = text;
    return false;
}

bool pqResolveWriteTarget(const std::string& path, std::string* resolved, std::string* error)
{
    std::string to, text;
    if (ResolveLinks(path, to, text)) {
        if (resolved)
            *resolved = to;
        return true;
    }
    if (error)
        *error = text;
    return false;
}

bool pqResolveReadSource(const std::string& path, std::string* resolved, std::string* error)
{
    std::string from, text;
    if (ResolveLinks(path, from, text, LinkUse::Read)) {
        if (resolved)
            *resolved = from;
        return true;
    }
    if (error)
        *error = text;
    return false;
}

bool pqIsSameFile(const std::string& a, const std::string& b)
{
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool pqIsModelItself(const std::string& output, const std::string& model, std::string* error)
{
    if (model.empty() || !pqIsSameFile(output, model))
        return false;
    if (error)
        *error = "Cannot write " + output + ": it is the model " + model
                 + " itself, which its own output never replaces; rename the model";
    return true;
}

mode_t pqNewFileMode(const std::string& model)
{
    return NewFileMode(model);
}

std::string pqWriteFailureReason(const std::string& path, int seen)
{
    if (seen != 0 && seen != EINTR)
        return std::strerror(seen);
    struct stat st {};
    rlimit limit {};
    if (::stat(path.c_str(), &st) == 0 && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && static_cast<rlim_t>(st.st_size) >= limit.rlim_cur)
        return std::strerror(EFBIG);
    struct statvfs disk {};
    if (::statvfs(FolderOf(path).c_str(), &disk) == 0 && disk.f_bavail == 0)
        return std::strerror(ENOSPC);
    return std::string();
}

bool pqSyncFolderOf(const std::string& path)
{
    const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

int pqRemoveStaleTempFiles(const std::vector<std::string>& targets)
{
    int removed = 0;
    for (const std::string& target : targets)
        removed += RemoveStaleTempsIn(FolderOf(target), TempPrefix(target));
    return removed;
}

bool pqRemoveFileIfPresent(const std::string& path)
{
    const bool removed = std::remove(path.c_str()) == 0 || errno == ENOENT;
    ReleaseLock(path);
    return removed;
}
