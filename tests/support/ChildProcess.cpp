/*
 * Starts programs for tests by fork and exec and turns their end into one exit number. A
 * ChildProcess launch runs in the background: Start forks, the child sets up its folder,
 * descriptors and limits before the exec, and the parent learns of the end by polling Running, on
 * which WaitExit, Signal and Stop all rest. RunToEnd instead blocks, reading a pipe until it
 * closes and then reaping the program.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trelvo::test {

namespace {

// A program killed by SIGKILL (9) gives 128 + 9 = 137, the number a shell would report.
int DecodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// The test's environment with the launch's changes, built before the fork.
std::vector<std::string> ChildEnvironment(const ChildProcess::Launch& launch)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // Inherited entries that launch.Env sets are left out, so the child never finds two values
        // for one name. A name in both Env and Unset still ends up set, as Env is appended last.
        bool drop = launch.Env.count(name) > 0;
        for (const auto& u : launch.Unset)
            drop = drop || u == name;
        if (!drop)
            env.push_back(entry);
    }
    for (const auto& [name, value] : launch.Env)
        env.push_back(name + "=" + value);
    return env;
}

// Only async-signal-safe calls in the child: the test may have threads.
[[noreturn]] void RunChild(const ChildProcess::Launch& launch, char* const* argv, char* const* envp, pid_t parent)
{
    if (!launch.WorkingDir.empty() && chdir(launch.WorkingDir.c_str()) != 0)
        _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    // A log that cannot be written is no reason not to run.
    int out = launch.Output.empty() ? -1 : open(launch.Output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out < 0)
        out = open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0)
        _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // A process group of its own: a terminal's signals meant for the test do not reach it.
    setpgid(0, 0);
    // A test that crashes or is killed at its time-out takes its server and program along.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no death signal would ever come, so the child
    // checks that its parent is still the one that forked it.
    if (getppid() != parent)
        _exit(125);
    // Clearing close-on-exec here, after the fork, leaves the flag on the test's own descriptor as
    // it was.
    if (launch.KeepFd >= 0)
        fcntl(launch.KeepFd, F_SETFD, 0);
    if (launch.FileSizeLimit >= 0) {
        const rlimit limit {static_cast<rlim_t>(launch.FileSizeLimit), static_cast<rlim_t>(launch.FileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(124);
    }
    execvpe(argv[0], argv, envp);
    // Start has already returned true by now, so a failed exec shows only as exit status 127 from
    // WaitExit.
    _exit(127);
}

}  // namespace

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::Start(const Launch& launch, std::string* why)
{
    if (launch.Args.empty()) {
        if (why)
            *why = "no program named";
        return false;
    }
    std::vector<std::string> args = launch.Args;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = ChildEnvironment(launch);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t parent = getpid();
    const int pid = fork();
    if (pid < 0) {
        if (why)
            *why = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (pid == 0)
        RunChild(launch, argv.data(), envp.data(), parent);
    m_pid = pid;
    m_status.reset();
    return true;
}

bool ChildProcess::Running()
{
    if (m_pid < 0 || m_status)
        return false;
    int status = 0;
    // A child can be reaped only once, so the status is kept and later calls return before
    // reaching waitpid.
    const int r = waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
        m_status = DecodeStatus(status);
        return false;
    }
    return r == 0;
}

std::optional<int> ChildProcess::WaitExit(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (Running()) {
        if (std::chrono::steady_clock::now() >= end)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_status;
}

bool ChildProcess::Signal(int signal)
{
    // Until Running reaps it, an ended child keeps its process id, so the signal cannot reach an
    // unrelated process.
    return Running() && kill(m_pid, signal) == 0;
}

void ChildProcess::Stop(std::chrono::milliseconds grace)
{
    if (!Running())
        return;
    kill(m_pid, SIGTERM);
    if (WaitExit(grace))
        return;
    kill(m_pid, SIGKILL);
    WaitExit(std::chrono::seconds(30));
}

ProgramOutput RunToEnd(const std::vector<std::string>& args, long long fileSizeLimit)
{
    ProgramOutput output;
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipe[2];
    if (args.empty() || ::pipe2(pipe, O_CLOEXEC) != 0)
        return output;
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe[1], 1);
        dup2(pipe[1], 2);
        const int in = open("/dev/null", O_RDONLY);
        if (in >= 0)
            dup2(in, 0);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (fileSizeLimit >= 0) {
            const rlimit limit {static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(126);
        }
        execvp(argv[0], argv.data());
        _exit(127);
    }
    // While the parent held this write end open, the read below would never see the end of the
    // pipe.
    close(pipe[1]);
    char buffer[4096];
    // Reading comes before waitpid because a program that fills the pipe blocks until someone
    // empties it.
    for (ssize_t n; (n = read(pipe[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR);)
        if (n > 0)
            output.Text.append(buffer, static_cast<std::size_t>(n));
    close(pipe[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child)
        output.ExitCode = DecodeStatus(status);
    return output;
}

}  // namespace trelvo::test
