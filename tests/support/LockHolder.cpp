/*
 * Forks a child that locks the file and reports the outcome as one byte through a pipe. The
 * constructor waits for that byte, so Holding() is settled once it returns. The child then sleeps
 * until the destructor kills and reaps it.
 */
#include "tests/support/LockHolder.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trelvo::test {

LockHolder::LockHolder(const std::filesystem::path& file)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(ready[0]);
        int fd = ::open(file.c_str(), O_RDWR);
        if (fd < 0 && errno == EISDIR)  // a temporary folder
            fd = ::open(file.c_str(), O_RDONLY | O_DIRECTORY);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 1 : 0;
        if (::write(ready[1], &held, 1) != 1 || !held)
            ::_exit(1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char held = 0;
    // With the parent's write end closed, a child that dies silently makes read return 0 instead
    // of hanging.
    m_holding = m_pid > 0 && ::read(ready[0], &held, 1) == 1 && held == 1;
    ::close(ready[0]);
}

LockHolder::~LockHolder()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
}

int EndedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

}  // namespace trelvo::test
