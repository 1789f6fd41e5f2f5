#pragma once
// A program the test starts and ends itself: its own arguments, working folder, extra
// environment and an output file for its standard output and error. Only the process started
// here is ever signalled, by its id.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trelvo::test {

class ChildProcess {
public:
    struct Launch {
        std::vector<std::string> Args;           // Args[0] is the program, a path or a name on PATH
        std::filesystem::path WorkingDir;        // empty: the test's own
        std::map<std::string, std::string> Env;  // set over the test's environment
        std::vector<std::string> Unset;          // taken out of it
        std::filesystem::path Output;            // standard output and error; empty: /dev/null
        int KeepFd = -1;                         // a descriptor the child keeps (Xvfb's -displayfd)
        long long FileSizeLimit = -1;            // bytes any file it writes may grow to (ulimit -f); -1: none
    };

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // False, with the reason in *why, when the process could not be started.
    bool Start(const Launch& launch, std::string* why = nullptr);
    bool Running();
    int Pid() const { return m_pid; }
    // The exit status (128 + signal for a signal) once it ended within timeout.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout);
    // Sends 'signal' while the process runs; false when it has ended.
    bool Signal(int signal);
    // SIGTERM, then SIGKILL after grace; waits for the end either way.
    void Stop(std::chrono::milliseconds grace = std::chrono::seconds(5));

private:
    int m_pid = -1;
    std::optional<int> m_status;
};

// What a program said (standard output and error, through a pipe) and its exit status (128 +
// signal for a signal; -1 when it could not start).
struct ProgramOutput {
    int ExitCode = -1;
    std::string Text;
};

// Runs args[0] (a path or a name on PATH) to its end, without DISPLAY or WAYLAND_DISPLAY,
// under a limit of fileSizeLimit bytes on every file it writes (ulimit -f) when that is not -1.
// What it says goes through a pipe, which the limit does not cut.
ProgramOutput RunToEnd(const std::vector<std::string>& args, long long fileSizeLimit = -1);

}  // namespace trelvo::test
