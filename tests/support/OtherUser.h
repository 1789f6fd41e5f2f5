#pragma once
// Work done in a child process under another user and groups, the way a second user of a
// shared folder meets the program. Only root can become another user: tests skip otherwise.

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace trelvo::test {

// True when the test runs as root (and can make files of other users and become them).
bool RunsAsRoot();

struct OtherUserRun {
    int ExitCode = -1;  // the work's return value, or -1 when the child did not end normally
    std::string Text;   // what the work put in its text
};

// Forks, takes the user uid, group gid and the supplementary groups in the child, runs work
// there and hands back its return value and its text. Only a root process can do this.
OtherUserRun RunAsUser(uid_t uid, gid_t gid, const std::vector<gid_t>& groups,
                       const std::function<int(std::string& text)>& work);

}  // namespace trelvo::test
