#include "libs/zelTools/pqSafeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <signal.h>
#include <sstream>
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
// must be applied here too.
bool PlantedLink(const std::string& link, const struct stat& linkStat, std::string& error)
{
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0 || (folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH))
        return false;
    if (linkStat.st_uid == ::geteuid() || linkStat.st_uid == folder.st_uid)
        return false;
    error = "Cannot write through the link " + link + ": it belongs to user " + UserName(linkStat.st_uid)
            + " in the shared folder " + FolderOf(link)
            + ", where a link of another user is never followed; remove it or save under another name";
    return true;
}

// Follows symbolic links to the name that holds the data (which need not exist yet).
bool ResolveLinks(std::string path, std::string& resolved, std::string& error)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = path;
            return true;
        }
        if (PlantedLink(path, st, error))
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

// Start of a process in seconds since the epoch, or -1.
double ProcessStart(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long ticks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            ticks = std::strtoull(field.c_str(), nullptr, 10);
    std::ifstream boot("/proc/stat");
    std::string key;
    long long bootTime = -1;
    while (boot >> key)
        if (key == "btime") {
            boot >> bootTime;
            break;
        }
    const long hz = ::sysconf(_SC_CLK_TCK);
    if (bootTime < 0 || ticks == 0 || hz <= 0)
        return -1;
    return static_cast<double>(bootTime) + static_cast<double>(ticks) / static_cast<double>(hz);
}

bool IsStale(const std::string& path, long pid)
{
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return true;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    const double start = ProcessStart(pid);
    return start > 0 && static_cast<double>(st.st_mtime) + 1 < start;
}

// Removes the temporary files in folder that killed saves left, of the targets whose names
// begin with namePrefix (a whole temporary prefix: of one target only). Those of a live
// process stay.
int RemoveStaleTempsIn(const std::string& folder, const std::string& namePrefix)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    const std::size_t markLength = std::strlen(kTempMark);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, namePrefix.size(), namePrefix) != 0)
            continue;
        const std::size_t mark = name.rfind(kTempMark);
        if (mark == std::string::npos || mark + markLength < namePrefix.size())
            continue;
        char* end = nullptr;
        const long pid = std::strtol(name.c_str() + mark + markLength, &end, 10);
        if (pid <= 0 || !end || *end != '-' || std::strlen(end + 1) != 6)
            continue;
        const std::string path = folder + "/" + name;
        struct stat st { };
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && IsStale(path, pid) && ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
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

// Resolves target and creates the temporary file beside it; "" with error on failure.
std::string CreateTemp(const std::string& target, const std::string& model, std::string& resolved, std::string& error)
{
    if (!ResolveLinks(target, resolved, error) || !RegularOrMissing(resolved, error) || pqIsModelItself(resolved, model, &error))
        return std::string();
    RemoveStaleTemps(resolved);
    const std::size_t slash = resolved.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : resolved.substr(0, slash + 1);
    std::string pattern = folder + TempPrefix(resolved) + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = SystemError("Cannot create a file beside", resolved);
        return std::string();
    }
    // Refused before anything is written when the target's owner cannot be kept.
    if (!KeepOwnerAndMode(fd, resolved, model, error)) {
        ::close(fd);
        ::unlink(name.data());
        return std::string();
    }
    // Private while it is written: the mode is the target's only once it is complete.
    ::fchmod(fd, 0600);
    ::close(fd);
    return name.data();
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
    m_temp = CreateTemp(target, model, m_target, m_error);
    if (m_temp.empty())
        return false;
    m_stream.open(m_temp, binary ? std::ios::out | std::ios::binary | std::ios::trunc : std::ios::out | std::ios::trunc);
    if (!m_stream) {
        m_error = SystemError("Cannot write", m_target);
        ::unlink(m_temp.c_str());
        m_temp.clear();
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
    m_complete = false;
    return true;
}

void pqSafeFile::Discard()
{
    if (m_stream.is_open())
        m_stream.close();
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_complete = false;
}

std::string pqMakeTempFileBeside(const std::string& target, std::string* error, const std::string& model)
{
    std::string resolved, text;
    std::string temp = CreateTemp(target, model, resolved, text);
    if (temp.empty() && error)
        *error = text;
    return temp;
}

bool pqReplaceFile(const std::string& temp, const std::string& target, std::string* error, const std::string& model)
{
    std::string resolved, text;
    if (ResolveLinks(target, resolved, text) && Finish(temp, resolved, model, text) && RenameOver(temp, resolved, model, text))
        return true;
    ::unlink(temp.c_str());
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

int pqRemoveStaleTempFiles(const std::string& basePath)
{
    const std::size_t slash = basePath.rfind('/');
    const std::string name = slash == std::string::npos ? basePath : basePath.substr(slash + 1);
    if (name.empty())
        return 0;
    return RemoveStaleTempsIn(FolderOf(basePath), name);
}

bool pqIsReadableFile(const std::string& path, std::string* reason)
{
    struct stat st {};
    std::string why;
    if (::stat(path.c_str(), &st) != 0)
        why = std::strerror(errno);
    else if (S_ISDIR(st.st_mode))
        why = std::strerror(EISDIR);
    else if (!S_ISREG(st.st_mode))
        why = "not a regular file";
    else if (::access(path.c_str(), R_OK) != 0)
        why = std::strerror(errno);
    if (why.empty())
        return true;
    if (reason)
        *reason = why;
    return false;
}

bool pqRemoveFileIfPresent(const std::string& path)
{
    if (std::remove(path.c_str()) == 0)
        return true;
    return errno == ENOENT;
}
