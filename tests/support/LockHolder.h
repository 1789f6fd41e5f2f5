#pragma once
// A file or folder held as a running writer holds its temporary: another process (a child of
// the test) keeps an exclusive advisory lock (flock) on it until this object ends, whatever
// process id its name gives. So a run in another PID namespace, or on another machine sharing
// the folder, is what a clean-up meets: a name naming no process of its own, and a lock.

#include <filesystem>

namespace trelvo::test {

class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& file);
    ~LockHolder();  // the child is killed, and with it the lock
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Whether the child holds the lock (it could open and lock the file).
    bool Holding() const { return m_holding; }

private:
    int m_pid = -1;
    bool m_holding = false;
};

// A process id that names no process: that of a child that has ended and been reaped.
int EndedProcessId();

}  // namespace trelvo::test
