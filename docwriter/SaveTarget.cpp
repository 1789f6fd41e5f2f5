#include "docwriter/SaveTarget.h"

#include "docwriter/DocError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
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

// A link in a sticky folder that everyone may write to is followed only when it is the
// writer's own or the folder owner's: another user may have planted it there to turn the save
// against the writer's files (the kernel's rule for the links it follows itself).
void RefusePlantedLink(const std::string& link, const struct stat& linkStat)
{
    const fs::path folder = fs::path(link).parent_path().empty() ? fs::path(".") : fs::path(link).parent_path();
    struct stat st { };
    if (::stat(folder.c_str(), &st) != 0 || (st.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return;
    if (linkStat.st_uid == ::geteuid() || linkStat.st_uid == st.st_uid)
        return;
    throw DocError("Cannot save through the link " + link + ": it belongs to user " + UserName(linkStat.st_uid)
                   + " in the shared folder " + folder.string()
                   + ", where a link of another user is never followed; remove it or save under another name.");
}

}  // namespace

std::string ResolveSaveTarget(const std::string& path)
{
    std::string at = path;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st { };
        if (::lstat(at.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return at;
            throw DocError("Cannot save " + path + ": " + std::strerror(errno) + ".");
        }
        if (S_ISREG(st.st_mode))
            return at;
        if (!S_ISLNK(st.st_mode))
            throw DocError("Cannot save over " + path + ": it is not a regular file.");
        RefusePlantedLink(at, st);
        std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(at.c_str(), link.data(), link.size());
        if (n < 0)
            throw DocError("Cannot follow the link " + at + ": " + std::strerror(errno) + ".");
        const fs::path next(std::string(link.data(), static_cast<std::size_t>(n)));
        at = next.is_absolute() ? next.string() : (fs::path(at).parent_path() / next).string();
    }
    throw DocError("Cannot save " + path + ": too many levels of symbolic links.");
}

std::string TempPattern(const fs::path& folder, const std::string& name, const std::string& tag)
{
    // libzip writes the archive beside its path under a name 7 bytes longer still.
    const std::size_t room = NAME_MAX - 1 - tag.size() - 6 - 8;
    std::string kept = name.substr(0, std::min(name.size(), room));
    // Never cut a UTF-8 character in two.
    while (kept.size() < name.size() && !kept.empty() && (static_cast<unsigned char>(name[kept.size()]) & 0xC0) == 0x80)
        kept.pop_back();
    return (folder / ("." + kept + tag + "XXXXXX")).string();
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
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode_t mode = 0666 & ~mask;
        struct stat from { };
        if (!source.empty() && ::stat(source.c_str(), &from) == 0)
            mode &= from.st_mode & 0666;
        ::fchmod(fd, mode);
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

// A temporary of a save whose process has ended ("<prefix><pid>-XXXXXX", or libzip's own
// temporary beside it, "<prefix><pid>-XXXXXX.XXXXXX").
bool IsStaleTemp(const std::string& rest)
{
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (pid <= 0 || end == rest.c_str() || *end != '-')
        return false;
    const std::size_t tail = std::strlen(end + 1);
    if (tail != 6 && !(tail == 13 && end[7] == '.'))
        return false;
    return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporaries that killed saves of name left in folder.
void RemoveStaleTemps(const fs::path& folder, const std::string& name)
{
    const std::string cut = fs::path(TempPattern(folder, name, std::string(kLongestTag, '-'))).filename().string();
    const std::string prefix = cut.substr(0, cut.size() - kLongestTag - 6);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string found = entry->d_name;
        if (found.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::size_t tag = found.find(kTempTag, prefix.size());
        if (tag == std::string::npos || !IsStaleTemp(found.substr(tag + std::strlen(kTempTag))))
            continue;
        const fs::path path = folder / found;
        struct stat st { };
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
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

std::string MakeSaveTemp(const fs::path& folder, const std::string& target, const std::string& shown,
                         const std::string& source)
{
    RefuseSourceAsTarget(target, source, shown);
    const std::string name = fs::path(target).filename().string();
    RemoveStaleTemps(folder, name);
    std::string tmpl = TempPattern(folder, name, kTempTag + std::to_string(::getpid()) + "-");
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0)
        throw DocError("Cannot save " + shown + ": the folder " + folder.string() + " cannot be written ("
                       + std::strerror(errno) + ").");
    try {
        // Refused before anything is written when the target's owner cannot be kept.
        KeepOwnerAndMode(fd, target, shown, source);
    } catch (...) {
        ::close(fd);
        ::unlink(tmpl.c_str());
        throw;
    }
    ::fchmod(fd, 0600);
    ::close(fd);
    return tmpl;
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

}  // namespace dw
