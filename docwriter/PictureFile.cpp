/*
 * Reads a picture file whole into memory and throws an error naming the path when it cannot. Links
 * are resolved first, then all checks are made on the opened descriptor, so the file that was
 * checked is the one that is read.
 */
#include "docwriter/PictureFile.h"

#include "docwriter/DocError.h"
#include "docwriter/SaveTarget.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason)
{
    throw DocError("Picture " + path + ": " + reason);
}

// Closes the descriptor on every way out, including the throws; copying is barred so that it is
// closed once.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) { }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::string ReadPictureFile(const std::string& path)
{
    const auto refuse = [&](const std::string& why) { Fail(path, "the file cannot be opened (" + why + ")"); };
    const std::string source = FollowReadLinks(path);
    const Descriptor fd(::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    // With O_NOFOLLOW, a link still standing at the end of the resolved path fails with ELOOP.
    if (fd.Get() < 0)
        refuse(errno == ELOOP ? "not a regular file" : std::strerror(errno));
    struct stat st { };
    if (::fstat(fd.Get(), &st) != 0)
        refuse(std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        refuse(S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file");
    // Non-blocking mode was wanted only for the open, so it is cleared before reading.
    const int flags = ::fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        refuse(std::strerror(errno));
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal can interrupt a read before any data arrives; the read is simply tried
            // again.
            if (errno == EINTR)
                continue;
            Fail(path, std::strerror(errno));
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

}  // namespace dw
