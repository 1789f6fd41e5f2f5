#include "meshgen/output_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

std::FILE* open_output(const std::string& path, bool append, std::string& reason)
{
    const std::string target = resolve_output(path, reason);
    if (target.empty())
        return nullptr;
    reason = refuse_input_as_output(target);
    if (!reason.empty())
        return nullptr;
    // O_NONBLOCK: a FIFO put in the file's place since would otherwise hold the run.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0),
                          new_output_mode());
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat st { };
    std::FILE* file = nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        reason = "it is not a regular file";
    else if (!append && ::ftruncate(fd, 0) != 0)
        reason = std::strerror(errno);
    else if ((file = ::fdopen(fd, append ? "a" : "w")) == nullptr)
        reason = std::strerror(errno);
    if (file == nullptr)
        ::close(fd);
    return file;
}

}  // namespace tessaline
