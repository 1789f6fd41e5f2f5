#include "meshgen/result_writer.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "meshgen/output_files.h"

namespace tessaline {

std::string result_path(const char* input_path)
{
    std::string path(input_path);
    path.resize(path.size() >= 3 ? path.size() - 3 : 0);
    return path + "m3d";
}

namespace {

constexpr const char* kPartTag = ".part";

// A temporary of a mesh whose process has ended: "<name>.part<pid>-XXXXXX".
bool is_stale_temporary(const std::string& rest)
{
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (pid <= 0 || end == rest.c_str() || *end != '-' || std::strlen(end + 1) != 6)
        return false;
    return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The temporaries that killed runs writing a mesh of this name left beside it.
void remove_stale_temporaries(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string found = entry->d_name;
        const std::size_t tag = std::strlen(kPartTag);
        if (found.size() <= name.size() + tag || found.compare(0, name.size(), name) != 0
            || found.compare(name.size(), tag, kPartTag) != 0 || !is_stale_temporary(found.substr(name.size() + tag)))
            continue;
        const std::string path = folder + found;
        struct stat st { };
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// The mesh that replaces target gets its owner, group and mode (a new one the umask's, no more
// than the input's); false
// with the reason when the writer may not keep them: renaming its own file over another user's
// would take the file over.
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

// A new file beside target, named after it within the longest legal file name, private while
// it is written; null (with the reason) when it cannot be made.
std::FILE* create_temporary(const std::string& target, std::string& temporary, std::string& reason)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::size_t room = NAME_MAX - std::strlen(kPartTag) - 11 - 6;
    if (name.size() > room)
        name.resize(room);
    remove_stale_temporaries(folder, name);
    temporary = folder + name + kPartTag + std::to_string(::getpid()) + "-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // Refused before a line is written when the target's owner cannot be kept.
    if (!keep_owner_and_mode(fd, target, reason)) {
        ::close(fd);
        std::remove(temporary.c_str());
        return nullptr;
    }
    ::fchmod(fd, 0600);
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        reason = std::strerror(errno);
        ::close(fd);
        std::remove(temporary.c_str());
    }
    return file;
}

// The mesh's bytes on the disk, with the owner, group and mode it is to have in place.
bool finish_temporary(std::FILE* file, const std::string& target, std::string& reason)
{
    errno = 0;
    if (std::fflush(file) != 0 || std::ferror(file) || ::fsync(::fileno(file)) != 0) {
        reason = errno != 0 ? std::strerror(errno) : "a write failed (disk full or file size limit?)";
        return false;
    }
    reason = refuse_input_as_output(target);
    return reason.empty() && keep_owner_and_mode(::fileno(file), target, reason);
}

}  // namespace

int write_result_file(const char* title, int num_nodes, const Point* nodes3D, int num_elements,
                      const Quad4Element* elements)
{
    // Written aside and renamed over the target, so that a failed write never leaves half a mesh.
    std::string temporary, reason;
    const std::string path = resolve_output(result_path(infile), reason);
    if (!path.empty())
        reason = refuse_input_as_output(path);
    std::FILE* file = path.empty() || !reason.empty() ? nullptr : create_temporary(path, temporary, reason);
    if (file == nullptr) {
        print_formatted(" Cannot create the output file %s%s%s\n", result_path(infile).c_str(),
                        reason.empty() ? "" : ": ", reason.c_str());
        return 0;
    }
    std::fprintf(file, "%sNODES\n", title);
    for (int i = 1; i <= num_nodes; ++i) {
        const Point& n = nodes3D[i];
        std::fprintf(file, "Node : %6i %+22.15g  %+22.15g  %+22.15g    %.*s\n", i, n.x, n.y, n.z,
                     static_cast<int>(sizeof n.name), n.name);
    }
    std::fprintf(file, "END_OF_NODES\nELEMENTS\n");
    for (int i = 1; i <= num_elements; ++i) {
        const Quad4Element& e = elements[i];
        std::fprintf(file, "Element : %6i   %6i %6i %6i %6i  %.*s\n", i, e.nodes[0], e.nodes[1], e.nodes[2],
                     e.nodes[3], static_cast<int>(sizeof e.name), e.name);
    }
    std::fprintf(file, "END_OF_ELEMENTS\nEND\n");
    bool ok = finish_temporary(file, path, reason);
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        print_formatted(" Cannot create the output file %s%s%s\n", path.c_str(), reason.empty() ? "" : ": ",
                        reason.c_str());
        return 0;
    }
    return 1;
}

}  // namespace tessaline
