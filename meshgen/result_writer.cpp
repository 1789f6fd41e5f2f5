#include "meshgen/result_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    int lock = -1;
    const std::string path = resolve_output(result_path(infile), reason);
    if (!path.empty())
        reason = refuse_input_as_output(path);
    std::FILE* file = path.empty() || !reason.empty() ? nullptr : create_temporary(path, temporary, lock, reason);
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
        ::close(lock);
        print_formatted(" Cannot create the output file %s%s%s\n", path.c_str(), reason.empty() ? "" : ": ",
                        reason.c_str());
        return 0;
    }
    ::close(lock);
    return 1;
}

}  // namespace tessaline
