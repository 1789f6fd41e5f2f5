#include "libs/zelTools/pqReadFile.h"

#include "libs/zelTools/pqSafeFile.h"

#include <cerrno>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kNotRegular = "not a regular file";

// Why st, the file found at a name, is not one to read: "" for a regular file.
std::string NotRegularReason(const struct stat& st)
{
    if (S_ISREG(st.st_mode))
        return std::string();
    return S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : kNotRegular;
}

// The descriptor of the regular file at path, or -1 with the reason (missing set when nothing
// is there). Devices and pipes are refused before they are opened where the name shows them
// (opening some has effects of its own); the open itself never waits, and the descriptor is
// checked again, since the name may have changed in between.
int OpenRegular(const std::string& path, std::string& reason, bool& missing)
{
    missing = false;
    std::string resolved;
    if (!pqResolveReadSource(path, &resolved, &reason))
        return -1;
    struct stat named { };
    if (::lstat(resolved.c_str(), &named) != 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        reason = std::strerror(errno);
        return -1;
    }
    if (reason = NotRegularReason(named); !reason.empty())
        return -1;
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        reason = errno == ELOOP ? kNotRegular : std::strerror(errno);
        return -1;
    }
    struct stat opened { };
    if (::fstat(fd, &opened) != 0)
        reason = std::strerror(errno);
    else
        reason = NotRegularReason(opened);
    // Reads of a regular file wait for the disk as usual.
    const int flags = ::fcntl(fd, F_GETFL);
    if (reason.empty() && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        reason = std::strerror(errno);
    if (!reason.empty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool pqInputFile::Open(const std::string& path)
{
    Close();
    const int fd = OpenRegular(path, m_error, m_missing);
    if (fd < 0) {
        m_stream.setstate(std::ios::failbit);
        return false;
    }
    struct stat st { };
    m_size = ::fstat(fd, &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    // The buffer owns the descriptor and closes it.
    m_buffer = std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd, std::ios::in | std::ios::binary);
    m_stream.rdbuf(m_buffer.get());
    m_stream.clear();
    return true;
}

void pqInputFile::Close()
{
    m_stream.rdbuf(nullptr);
    m_buffer.reset();
    m_size = 0;
    m_missing = false;
    m_error.clear();
}

bool pqReadWholeFile(const std::string& path, std::string& content, std::string* reason)
{
    content.clear();
    pqInputFile file;
    if (!file.Open(path)) {
        if (reason)
            *reason = file.Error();
        return false;
    }
    try {
        content.assign(std::istreambuf_iterator<char>(file.Stream()), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure& e) {
        if (reason)
            *reason = e.code().message();
        return false;
    }
    if (file.Stream().bad()) {
        if (reason)
            *reason = std::strerror(EIO);
        return false;
    }
    return true;
}
