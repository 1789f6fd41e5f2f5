#include "docwriter/SaveTarget.h"

#include "docwriter/DocError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <iostream>
#include <pwd.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dw {

namespace fs = std::filesystem;

namespace {

std::string UserName(uid_t uid)
{
    const passwd* user = ::getpwuid(uid);
    return user ? std::string(user->pw_name) + " (" + std::to_string(uid) + ")" : std::to_string(uid);
}

fs::path FolderOf(const std::string& path)
{
    return fs::path(path).parent_path().empty() ? fs::path(".") : fs::path(path).parent_path();
}

// True when what is at path (its lstat in st) lies in a sticky folder that everyone may write to
// and is neither the writer's nor that folder's owner's: another user may have put it there to
// turn the save against the writer (the kernel's rule for the links it follows itself).
bool OtherUsersInSharedFolder(const std::string& path, const struct stat& st)
{
    struct stat folder { };
    if (::stat(FolderOf(path).c_str(), &folder) != 0 || (folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return false;
    return st.st_uid != ::geteuid() && st.st_uid != folder.st_uid;
}

// A link in such a folder is followed only when it is the writer's own or the folder owner's.
void RefusePlantedLink(const std::string& link, const struct stat& linkStat, bool reading)
{
    if (!OtherUsersInSharedFolder(link, linkStat))
        return;
    throw DocError(std::string(reading ? "Cannot read through the link " : "Cannot save through the link ") + link
                   + ": it belongs to user " + UserName(linkStat.st_uid) + " in the shared folder "
                   + FolderOf(link).string() + ", where a link of another user is never followed"
                   + (reading ? "." : "; remove it or save under another name."));
}

}  // namespace

namespace {

// Follows path's links, each checked by RefusePlantedLink, to what is no link (or nothing);
// its lstat in *st, false when nothing is there (also, where tooLongIsNothing, for a name too
// long to be there).
bool FollowLinks(const std::string& path, std::string& at, struct stat& st, bool tooLongIsNothing, bool reading = false)
{
    at = path;
    for (int depth = 0; depth < 40; ++depth) {
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT || (errno == ENAMETOOLONG && tooLongIsNothing))
                return false;
            throw DocError((reading ? "Cannot read " : "Cannot save ") + path + ": " + std::strerror(errno) + ".");
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        RefusePlantedLink(at, st, reading);
        std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n < 0)
            throw DocError("Cannot follow the link " + at + ": " + std::strerror(errno) + ".");
        const fs::path next(std::string(link.data(), static_cast<std::size_t>(n)));
        at = next.is_absolute() ? next.string() : (fs::path(at).parent_path() / next).string();
    }
    throw DocError("Cannot save " + path + ": too many levels of symbolic links.");
}

}  // namespace

std::string ResolveSaveTarget(const std::string& path)
{
    std::string at;
    struct stat st { };
    if (FollowLinks(path, at, st, false) && !S_ISREG(st.st_mode))
        throw DocError("Cannot save over " + path + ": it is not a regular file.");
    return at;
}

std::string FollowSaveLinks(const std::string& path)
{
    std::string at;
    struct stat st { };
    FollowLinks(path, at, st, true);
    return at;
}

std::string FollowReadLinks(const std::string& path)
{
    std::string at;
    struct stat st { };
    FollowLinks(path, at, st, true, true);
    return at;
}

void RefuseOtherUsersFolder(const std::string& path, const std::string& shown)
{
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !OtherUsersInSharedFolder(path, st))
        return;
    throw DocError("Cannot save " + shown + ": the folder " + path + " belongs to user " + UserName(st.st_uid)
                   + " in the shared folder " + FolderOf(path).string()
                   + ", where a folder of another user is never written to; remove it or save under another name.");
}

std::string TempPattern(const fs::path& folder, const std::string& name, const std::string& tag)
{
    // An archive is written to the temporary's companion (".zip", 4 bytes longer), and libzip
    // writes it beside that under a name 7 bytes longer still.
    const std::size_t room = NAME_MAX - 1 - tag.size() - 6 - 4 - 8;
    std::string kept = name.substr(0, std::min(name.size(), room));
    // Never cut a UTF-8 character in two.
    while (kept.size() < name.size() && !kept.empty() && (static_cast<unsigned char>(name[kept.size()]) & 0xC0) == 0x80)
        kept.pop_back();
    return (folder / ("." + kept + tag + "XXXXXX")).string();
}

namespace {

mode_t UmaskMode(mode_t mode)
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mode & ~mask;
}

}  // namespace

mode_t NewFileMode(const std::string& source)
{
    mode_t mode = UmaskMode(0666);
    struct stat from { };
    if (!source.empty() && ::stat(source.c_str(), &from) == 0)
        mode &= from.st_mode & 0666;
    return mode;
}

mode_t NewFolderMode(const std::string& source)
{
    mode_t mode = UmaskMode(0777);
    struct stat from { };
    if (!source.empty() && ::stat(source.c_str(), &from) == 0) {
        // Whoever may read the source may also open the folder.
        const mode_t readers = from.st_mode & 0444;
        mode &= (from.st_mode & 0777) | (readers >> 2);
    }
    return mode;
}

namespace {

constexpr const char* kTempTag = ".tmp";
// The longest tag a temporary's name holds: ".tmp", a process id of up to 10 digits and "-".
constexpr std::size_t kLongestTag = 4 + 10 + 1;

std::string GroupName(gid_t gid)
{
    const group* g = ::getgrgid(gid);
    return g ? std::string(g->gr_name) + " (" + std::to_string(gid) + ")" : std::to_string(gid);
}

// Gives fd target's owner, group and mode, or when target does not exist the umask's mode, no
// more than source's (a report of a private model stays private).
void KeepOwnerAndMode(int fd, const std::string& target, const std::string& shown, const std::string& source)
{
    struct stat existing { };
    if (::stat(target.c_str(), &existing) != 0) {
        ::fchmod(fd, NewFileMode(source));
        return;
    }
    struct stat mine { };
    if (::fstat(fd, &mine) != 0)
        throw DocError("Cannot save " + shown + ": " + std::strerror(errno) + ".");
    if ((mine.st_uid != existing.st_uid || mine.st_gid != existing.st_gid)
        && ::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        const std::string why = std::strerror(errno);
        throw DocError("Cannot save over " + shown + ": it belongs to user " + UserName(existing.st_uid) + ", group "
                       + GroupName(existing.st_gid) + ", which a file written by user " + UserName(::geteuid())
                       + " cannot keep (" + why + "); save it under another name or ask its owner.");
    }
    // After the owner: a change of owner clears the set-id bits.
    if (::fchmod(fd, existing.st_mode & 07777) != 0)
        throw DocError("Cannot save " + shown + ": " + std::strerror(errno) + ".");
}

bool IsNameLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The length of "<pid>-XXXXXX" at the start of rest (what follows a temporary's tag), or 0.
std::size_t UniquePartLength(const std::string& rest)
{
    std::size_t digits = 0;
    while (digits < rest.size() && digits <= 10 && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 10 || rest.size() < digits + 7 || rest[digits] != '-')
        return 0;
    for (std::size_t i = digits + 1; i < digits + 7; ++i)
        if (!IsNameLetter(rest[i]))
            return 0;
    return digits + 7;
}

// What follows a temporary's name in the name of one of its companions: ".zip", and libzip's
// own temporaries beside the companion (".zip.XXXXXX") or, from earlier saves, beside the
// temporary itself (".XXXXXX").
bool IsCompanionTail(const std::string& tail)
{
    auto isRandom = [](const std::string& s) {
        return s.size() == 7 && s[0] == '.' && std::all_of(s.begin() + 1, s.end(), IsNameLetter);
    };
    return tail == ".zip" || (tail.size() == 11 && tail.compare(0, 4, ".zip") == 0 && isRandom(tail.substr(4)))
           || isRandom(tail);
}

enum class Leftover { Live, Removed, Unknown };

// Opens a leftover path with flags and locks it when no process holds it and its name still
// names what was opened: the descriptor with held filled, or -1 with why not in result. The lock
// is the test, not the process id in a leftover's name, which may belong to another PID
// namespace or machine.
int LockLeftover(const std::string& path, int flags, struct stat& held, Leftover& result)
{
    result = Leftover::Live;
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat named { };
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            result = Leftover::Unknown;
    } else if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino
               && named.st_dev == held.st_dev) {
        return fd;
    }
    ::close(fd);
    return -1;
}

// Removes path when it is a leftover: a regular file that no process holds locked.
Leftover RemoveIfUnlocked(const std::string& path)
{
    struct stat held { };
    Leftover result = Leftover::Live;
    const int fd = LockLeftover(path, O_RDWR, held, result);
    if (fd < 0)
        return result;
    if (S_ISREG(held.st_mode) && ::unlink(path.c_str()) == 0)
        result = Leftover::Removed;
    ::close(fd);
    return result;
}

// Removes the temporaries that killed saves of name left in folder, and their companions.
void RemoveStaleTemps(const fs::path& folder, const std::string& name)
{
    const std::string cut = fs::path(TempPattern(folder, name, std::string(kLongestTag, '-'))).filename().string();
    const std::string prefix = cut.substr(0, cut.size() - kLongestTag - 6) + kTempTag;
    std::vector<std::string> temps, companions;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string found = entry->d_name;
            if (found.compare(0, prefix.size(), prefix) != 0)
                continue;
            const std::size_t unique = UniquePartLength(found.substr(prefix.size()));
            if (unique == 0)
                continue;
            const std::string tail = found.substr(prefix.size() + unique);
            if (tail.empty())
                temps.push_back(found);
            else if (IsCompanionTail(tail))
                companions.push_back(found);
        }
        ::closedir(dir);
    }
    for (const std::string& temp : temps)
        if (RemoveIfUnlocked((folder / temp).string()) == Leftover::Unknown)
            std::cerr << "The leftover " << (folder / temp).string()
                      << " of an earlier save is kept: its folder takes no file locks, so it cannot be told"
                         " from the file of a save still running.\n";
    // A companion lives only while its temporary does (made after it, gone before it).
    for (const std::string& companion : companions) {
        const std::size_t temp = prefix.size() + UniquePartLength(companion.substr(prefix.size()));
        struct stat st { };
        const fs::path path = folder / companion;
        if (::lstat((folder / companion.substr(0, temp)).c_str(), &st) != 0 && errno == ENOENT
            && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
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

}  // namespace

void RefuseSourceAsTarget(const std::string& target, const std::string& source, const std::string& shown)
{
    struct stat a { }, b { };
    if (source.empty() || ::stat(target.c_str(), &a) != 0 || ::stat(source.c_str(), &b) != 0)
        return;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        throw DocError("Cannot save " + shown + ": it is the model " + source
                       + " itself, which its own report never replaces; rename the model or choose another name.");
}

SaveTemp::SaveTemp(const fs::path& folder, const std::string& target, const std::string& shown,
                   const std::string& source)
{
    RefuseSourceAsTarget(target, source, shown);
    const std::string name = fs::path(target).filename().string();
    RemoveStaleTemps(folder, name);
    // The name cut as for the longest process id, so that the clean-up knows it exactly.
    const std::string tag = kTempTag + std::to_string(::getpid()) + "-";
    path_ = TempPattern(folder, name, std::string(kLongestTag, '-'));
    path_.replace(path_.size() - 6 - kLongestTag, kLongestTag, tag);
    lock_ = CreateLocked(path_);
    if (lock_ < 0)
        throw DocError("Cannot save " + shown + ": the folder " + folder.string() + " cannot be written ("
                       + std::strerror(errno) + ").");
    try {
        // Refused before anything is written when the target's owner cannot be kept.
        KeepOwnerAndMode(lock_, target, shown, source);
    } catch (...) {
        ::unlink(path_.c_str());
        ::close(lock_);
        throw;
    }
    ::fchmod(lock_, 0600);
}

SaveTemp::~SaveTemp()
{
    // Removed before the lock goes, so that no other writer finds it unlocked.
    if (!placed_)
        ::unlink(path_.c_str());
    ::close(lock_);
}

void FinishSaveTemp(const std::string& temp, const std::string& target, const std::string& shown,
                    const std::string& source)
{
    RefuseSourceAsTarget(target, source, shown);
    const int fd = ::open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const std::string why = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        throw DocError("Cannot save " + shown + ": " + why + ".");
    }
    try {
        KeepOwnerAndMode(fd, target, shown, source);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

namespace {

// Removes the leftover folder path of a killed save when it is the writer's own and no process
// holds it locked, with those of its files that ownFile names; the folder stays when anything
// else is in it.
Leftover RemoveFolderIfUnlocked(const std::string& path, const std::function<bool(const std::string&)>& ownFile)
{
    struct stat held { };
    Leftover result = Leftover::Live;
    const int fd = LockLeftover(path, O_RDONLY | O_DIRECTORY, held, result);
    if (fd < 0)
        return result;
    if (held.st_uid == ::geteuid()) {
        std::vector<std::string> files;
        const int listing = ::dup(fd);
        if (DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr) {
            while (const dirent* entry = ::readdir(dir))
                if (ownFile(entry->d_name))
                    files.emplace_back(entry->d_name);
            ::closedir(dir);
        } else if (listing >= 0) {
            ::close(listing);
        }
        for (const std::string& file : files) {
            struct stat st { };
            if (::fstatat(fd, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                ::unlinkat(fd, file.c_str(), 0);
        }
        if (::rmdir(path.c_str()) == 0)
            result = Leftover::Removed;
    }
    ::close(fd);
    return result;
}

}  // namespace

void RemoveStaleTempFolders(const fs::path& folder, const std::string& name, const std::string& tag,
                            const std::function<bool(const std::string&)>& ownFile)
{
    const std::string pattern = fs::path(TempPattern(folder, name, tag)).filename().string();
    const std::string prefix = pattern.substr(0, pattern.size() - 6);
    std::vector<std::string> leftovers;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string found = entry->d_name;
            if (found.size() == prefix.size() + 6 && found.compare(0, prefix.size(), prefix) == 0
                && std::all_of(found.begin() + static_cast<std::ptrdiff_t>(prefix.size()), found.end(), IsNameLetter))
                leftovers.push_back(found);
        }
        ::closedir(dir);
    }
    for (const std::string& leftover : leftovers)
        if (RemoveFolderIfUnlocked((folder / leftover).string(), ownFile) == Leftover::Unknown)
            std::cerr << "The leftover " << (folder / leftover).string()
                      << " of an earlier save is kept: its folder takes no file locks, so it cannot be told"
                         " from the folder of a save still running.\n";
}

SaveTempFolder::SaveTempFolder(const fs::path& folder, const std::string& name, const std::string& tag,
                               const std::string& shown)
{
    const std::string pattern = TempPattern(folder, name, tag);
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = pattern;
        if (!::mkdtemp(path_.data()))
            throw DocError("Cannot save " + shown + ": " + std::strerror(errno) + ".");
        lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (lock_ < 0) {
            if (errno == ENOENT)
                continue;
            const std::string why = std::strerror(errno);
            ::rmdir(path_.c_str());
            throw DocError("Cannot save " + shown + ": " + why + ".");
        }
        while (::flock(lock_, LOCK_EX) != 0 && errno == EINTR) { }
        // A clean-up of another save may have taken the empty folder before it was locked.
        struct stat held {
        }, named {};
        if (::fstat(lock_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && named.st_ino == held.st_ino
            && named.st_dev == held.st_dev)
            return;
        ::close(lock_);
        lock_ = -1;
    }
    throw DocError("Cannot save " + shown + ": its temporary folder was taken away again and again.");
}

SaveTempFolder::~SaveTempFolder()
{
    // Removed (when empty) before the lock goes, so that no clean-up finds it unlocked.
    if (!placed_)
        ::rmdir(path_.c_str());
    ::close(lock_);
}

}  // namespace dw
