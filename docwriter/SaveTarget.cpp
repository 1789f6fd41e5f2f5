#include "docwriter/SaveTarget.h"

#include "docwriter/DocError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dw {

namespace fs = std::filesystem;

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

}  // namespace dw
