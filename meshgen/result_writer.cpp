#include "meshgen/result_writer.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tessaline {

std::string result_path(const char* input_path)
{
    std::string path(input_path);
    path.resize(path.size() >= 3 ? path.size() - 3 : 0);
    return path + "m3d";
}

namespace {

// The file a result replaces: a symbolic link is followed, so that the link stays and the file
// it points to gets the mesh. "" when that file exists and is not a regular file.
std::string resolve_target(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path at(path);
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(at, error);
        if (status.type() == fs::file_type::not_found || fs::is_regular_file(status))
            return at.string();
        if (!fs::is_symlink(status))
            return std::string();
        const fs::path next = fs::read_symlink(at, error);
        if (error)
            return std::string();
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    return std::string();
}

// A new file beside target, named after it within the longest legal file name; null when it
// cannot be made.
std::FILE* create_temporary(const std::string& target, std::string& temporary)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const std::size_t room = NAME_MAX - std::strlen(".part") - 6;
    if (name.size() > room)
        name.resize(room);
    temporary = folder + name + ".partXXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return nullptr;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        ::close(fd);
        std::remove(temporary.c_str());
    }
    return file;
}

}  // namespace

int write_result_file(const char* title, int num_nodes, const Point* nodes3D, int num_elements,
                      const Quad4Element* elements)
{
    const std::string path = resolve_target(result_path(infile));
    // Written aside and renamed over the target, so that a failed write never leaves half a mesh.
    std::string temporary;
    std::FILE* file = path.empty() ? nullptr : create_temporary(path, temporary);
    if (file == nullptr) {
        print_formatted(" Cannot create the output file %s\n", result_path(infile).c_str());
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
    bool ok = !std::ferror(file);
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        print_formatted(" Cannot create the output file %s\n", path.c_str());
        return 0;
    }
    return 1;
}

}  // namespace tessaline
