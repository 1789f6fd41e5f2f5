/*
 * Runs a callback in a forked child under another user's ids, and brings its text back through a
 * pipe and its return value back as the child's exit status.
 */
#include "tests/support/OtherUser.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trelvo::test {

bool RunsAsRoot()
{
    return ::geteuid() == 0;
}

OtherUserRun RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                       const std::function<int(std::string& text)>& work)
{
    OtherUserRun run;
    int pipe[2];
    if (::pipe(pipe) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        // The user id goes last: once root is given up, the process may no longer change its
        // groups.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0
            || ::setresuid(uid, uid, uid) != 0)
            ::_exit(125);
        std::string text;
        const int code = work(text);
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(pipe[1], text.data() + at, text.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(code);
    }
    ::close(pipe[1]);
    // Reads to the end before waiting: a child with more text than the pipe holds would otherwise
    // block in write and never exit.
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        run.Text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status))
        run.ExitCode = WEXITSTATUS(status);
    return run;
}

}  // namespace trelvo::test
