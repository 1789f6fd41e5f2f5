#pragma once
// The files a program opens and puts in place, as strace sees them, and the judge of those that
// lie in a shared folder: a read opens without waiting and follows no link by itself (the program's one way of
// opening a file to read it); a write goes to a temporary of the safe-write path, makes a new
// file (never opening one someone else made), or opens the file without following a link,
// without waiting, without making or cutting it (a lock check, a log the mesher adds to); a
// file takes its name by a rename of its temporary (or a link of a file made without a name).
//
//     const fs::path trace = dir / "trace";
//     RunToEnd(StracedArgs(trace, {program, "m.trv"}));
//     for (const TracedOpen& open : ReadOpenTrace(trace)) ...

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace trelvo::test {

// An open of a file, or a rename or new link that puts one in place.
struct TracedOpen {
    std::string Call;             // "open", "rename", "link"
    std::string Path;             // absolute, as the process named it; a rename's or link's new name
    std::string From;             // a rename's or link's old name
    std::set<std::string> Flags;  // "O_RDONLY", "O_NONBLOCK", "O_CREAT" ...
    bool Succeeded = false;
    std::string Line;  // as strace wrote it
    bool Has(const std::string& flag) const { return Flags.count(flag) != 0; }
    bool Writes() const { return Call != "open" || Has("O_WRONLY") || Has("O_RDWR") || Has("O_CREAT"); }
};

// strace's path and the arguments that run args under it, tracing every open, rename and new
// link of every process and thread into one file per process (prefix.<pid>); empty when strace
// is not installed.
std::vector<std::string> StracedArgs(const std::filesystem::path& prefix, const std::vector<std::string>& args);

// Every open, rename and link in the trace files of prefix, in no particular order.
std::vector<TracedOpen> ReadOpenTrace(const std::filesystem::path& prefix);

// Whether the name (a file name, no folder) is one a safe write gives its temporary: the
// program's "<name>.~save-<pid>-XXXXXX", the report writer's ".<name>.tmp<pid>-XXXXXX" (with
// its ".zip" companions) and ".<name>_pages.tmpXXXXXX" folders, the mesher's
// "<name>.part<pid>-XXXXXX".
bool IsTemporaryName(const std::string& name);
// The name of the file a temporary of that name is written for; "" for a name that is none.
std::string TemporaryTarget(const std::string& name);

// "" when the open is one of the safe kinds above; otherwise why it is not.
std::string UnsafeOpen(const TracedOpen& open);

}  // namespace trelvo::test
