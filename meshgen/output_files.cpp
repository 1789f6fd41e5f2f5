#include "meshgen/output_files.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "meshgen/library_state.h"

namespace tessaline {

namespace {

std::string folder_of(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool planted_link(const std::string& link, const struct stat& link_stat)
{
    struct stat folder { };
    if (::stat(folder_of(link).c_str(), &folder) != 0 || (folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return false;
    return link_stat.st_uid != ::geteuid() && link_stat.st_uid != folder.st_uid;
}

constexpr const char* kPartTag = ".part";

bool is_name_letter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// "<pid>-XXXXXX", exactly: what follows the tag in the name of a temporary.
bool is_unique_part(const std::string& rest)
{
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9')
        ++digits;
    if (digits == 0 || digits > 10 || rest.size() != digits + 7 || rest[digits] != '-')
        return false;
    for (std::size_t i = digits + 1; i < rest.size(); ++i)
        if (!is_name_letter(rest[i]))
            return false;
    return true;
}

// Removes path when no process holds it locked (the process id in its name may belong to
// another PID namespace or machine, so it proves nothing). False when the file system takes no
// locks.
bool remove_if_unlocked(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true;
    bool locks = true;
    struct stat held {
    }, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        locks = errno == EWOULDBLOCK || errno == EINTR;
    else if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
             && ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
        ::unlink(path.c_str());
    ::close(fd);
    return locks;
}

// The temporaries that killed runs writing a file of this name left beside it.
void remove_stale_temporaries(const std::string& folder, const std::string& name)
{
    std::vector<std::string> found;
    if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
        const std::string prefix = name + kPartTag;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string file = entry->d_name;
            if (file.compare(0, prefix.size(), prefix) == 0 && is_unique_part(file.substr(prefix.size())))
                found.push_back(file);
        }
        ::closedir(dir);
    }
    for (const std::string& file : found)
        if (!remove_if_unlocked(folder + file))
            print_unlogged_formatted(" The leftover %s%s of an earlier run is kept: its folder takes no file locks, so it cannot"
                        " be told from the file of a run still going.\n",
                        folder.c_str(), file.c_str());
}

// A new file named after pattern (its last six characters replaced), locked before any other
// process can see it: made without a name, locked, then named, so that a writer killed on the
// way leaves nothing. Where the file system makes no nameless files it is named at once and
// locked right after; without locks the write goes on unprotected. -1 with errno on failure.
int create_locked(std::string& pattern)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(::getpid()));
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

std::string resolve_output(const std::string& path, std::string& reason)
{
    namespace fs = std::filesystem;
    std::string at = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st { };
        if (::lstat(at.c_str(), &st) != 0)
            return at;
        if (S_ISREG(st.st_mode))
            return at;
        if (!S_ISLNK(st.st_mode)) {
            reason = "it is not a regular file";
            return std::string();
        }
        if (planted_link(at, st)) {
            reason = "the link " + at + " belongs to user " + std::to_string(st.st_uid) + " in the shared folder "
                     + folder_of(at) + ", where a link of another user is never followed";
            return std::string();
        }
        std::error_code error;
        const fs::path next = fs::read_symlink(at, error);
        if (error) {
            reason = error.message();
            return std::string();
        }
        at = next.is_absolute() ? next.string() : folder_of(at) + "/" + next.string();
    }
    reason = "too many levels of symbolic links";
    return std::string();
}

mode_t new_output_mode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    struct stat input { };
    if (infile[0] != '\0' && ::stat(infile, &input) == 0)
        mode &= input.st_mode & 0666;
    return mode;
}

std::string refuse_input_as_output(const std::string& path)
{
    struct stat out { }, input { };
    if (infile[0] == '\0' || ::stat(path.c_str(), &out) != 0 || ::stat(infile, &input) != 0
        || out.st_dev != input.st_dev || out.st_ino != input.st_ino)
        return std::string();
    return std::string("it is the input file ") + infile + " itself, which its own output never replaces";
}

bool keep_owner_and_mode(int fd, const std::string& target, std::string& reason)
{
    struct stat existing { };
    if (::stat(target.c_str(), &existing) != 0) {
        ::fchmod(fd, new_output_mode());
        return true;
    }
    struct stat mine { };
    if (::fstat(fd, &mine) != 0
        || ((mine.st_uid != existing.st_uid || mine.st_gid != existing.st_gid)
            && ::fchown(fd, existing.st_uid, existing.st_gid) != 0)) {
        const std::string why = std::strerror(errno);
        reason = "it belongs to user " + std::to_string(existing.st_uid) + ", group " + std::to_string(existing.st_gid)
                 + ", which a file written by user " + std::to_string(::geteuid()) + " cannot keep (" + why + ")";
        return false;
    }
    ::fchmod(fd, existing.st_mode & 07777);  // after the owner, whose change clears the set-id bits
    return true;
}

std::FILE* create_temporary(const std::string& target, std::string& temporary, int& lock, std::string& reason)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::size_t room = NAME_MAX - std::strlen(kPartTag) - 11 - 6;
    if (name.size() > room)
        name.resize(room);
    remove_stale_temporaries(folder, name);
    temporary = folder + name + kPartTag + std::to_string(::getpid()) + "-XXXXXX";
    lock = create_locked(temporary);
    if (lock < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // Refused before a line is written when the target's owner cannot be kept.
    std::FILE* file = nullptr;
    const int fd = keep_owner_and_mode(lock, target, reason) && ::fchmod(lock, 0600) == 0 ? ::dup(lock) : -1;
    if (fd >= 0 && (file = ::fdopen(fd, "w")) == nullptr)
        ::close(fd);
    if (file == nullptr) {
        if (reason.empty())
            reason = std::strerror(errno);
        std::remove(temporary.c_str());
        ::close(lock);
        lock = -1;
    }
    return file;
}

namespace {

// An existing output written afresh: a new file with its owner, group and mode takes its name,
// so that another hard link to the old one (a snapshot of the folder) keeps its content.
std::FILE* replace_output(const std::string& target, std::string& reason)
{
    std::string temporary;
    int lock = -1;
    std::FILE* file = create_temporary(target, temporary, lock, reason);
    if (file == nullptr)
        return nullptr;
    if (!keep_owner_and_mode(::fileno(file), target, reason) || std::rename(temporary.c_str(), target.c_str()) != 0) {
        if (reason.empty())
            reason = std::strerror(errno);
        std::fclose(file);
        std::remove(temporary.c_str());
        file = nullptr;
    }
    ::close(lock);
    return file;
}

}  // namespace

std::FILE* open_output(const std::string& path, bool append, std::string& reason)
{
    const std::string target = resolve_output(path, reason);
    if (target.empty())
        return nullptr;
    reason = refuse_input_as_output(target);
    if (!reason.empty())
        return nullptr;
    struct stat existing { };
    if (!append && ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return replace_output(target, reason);
    // A new file is made new (a file another user made there meanwhile is not written into),
    // and only the file this run made is added to. O_NONBLOCK: a FIFO put in the file's place
    // since would otherwise hold the run.
    const int fd =
        ::open(target.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_CREAT | O_EXCL),
               new_output_mode());
    if (fd < 0 && !append && errno == EEXIST && ::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return replace_output(target, reason);
    if (fd < 0) {
        reason = errno == EEXIST ? "it is not a regular file" : std::strerror(errno);
        return nullptr;
    }
    struct stat st { };
    std::FILE* file = nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        reason = "it is not a regular file";
    else if ((file = ::fdopen(fd, append ? "a" : "w")) == nullptr)
        reason = std::strerror(errno);
    if (file == nullptr)
        ::close(fd);
    return file;
}

std::FILE* open_input(const std::string& path, std::string& reason)
{
    const std::string source = resolve_output(path, reason);
    if (source.empty())
        return nullptr;
    const int fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // Checked on what was opened: the name may have changed since it was resolved.
    struct stat st { };
    std::FILE* file = nullptr;
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        reason = "it is not a regular file";
    else if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || (file = ::fdopen(fd, "rb")) == nullptr)
        reason = std::strerror(errno);
    if (file == nullptr)
        ::close(fd);
    return file;
}

}  // namespace tessaline
