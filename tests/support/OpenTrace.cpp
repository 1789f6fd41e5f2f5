/*
 * Builds a strace command line, reads the resulting trace files back as opens, renames and links,
 * and judges whether each goes by way of a temporary. StracedArgs and ReadOpenTrace must be given
 * the same prefix, because strace names its files after it. UnsafeOpen takes one call at a time
 * and returns an empty text when it accepts the call, else a message quoting the trace line. Its
 * verdict leans on the name patterns in TemporaryTarget.
 */
#include "tests/support/OpenTrace.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace trelvo::test {

namespace {

std::string StracePath()
{
    for (const char* path : {"/usr/bin/strace", "/bin/strace"})
        if (::access(path, X_OK) == 0)
            return path;
    // Empty when neither path can be executed; StracedArgs then returns an empty command.
    return std::string();
}

// The call's arguments, split at the commas between them (not those in a quoted string or in
// a descriptor's decoration).
std::vector<std::string> Arguments(const std::string& text)
{
    std::vector<std::string> args(1);
    bool quoted = false;
    int angle = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escaped pair is copied whole, so that \" inside a path does not end the quoted
        // string.
        if (quoted && c == '\\' && i + 1 < text.size()) {
            args.back() += c;
            args.back() += text[++i];
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == '<')
            ++angle;
        else if (!quoted && c == '>')
            --angle;
        // For AT_FDCWD</a,b>, "x,y", O_RDONLY this splits twice and gives three arguments: the
        // other commas lie inside the angle brackets or the quotes.
        if (c == ',' && !quoted && angle == 0) {
            args.emplace_back();
            continue;
        }
        if (!(c == ' ' && args.back().empty()))
            args.back() += c;
    }
    return args;
}

// A quoted path argument with its escapes undone.
std::string Unquoted(const std::string& arg)
{
    std::string out;
    // Runs from 1 to the last but one character, which leaves out the quotes themselves.
    for (std::size_t i = 1; i + 1 < arg.size(); ++i) {
        if (arg[i] != '\\' || i + 2 >= arg.size()) {
            out += arg[i];
            continue;
        }
        const char next = arg[++i];
        if (next >= '0' && next <= '7') {
            int value = 0;
            // Up to three octal digits make one byte: \303 goes 3, 24, 195. The loop ends one past
            // the last digit, so the step back below lets the outer loop advance correctly.
            for (int digits = 0; digits < 3 && i + 1 < arg.size() && arg[i] >= '0' && arg[i] <= '7'; ++digits)
                value = value * 8 + (arg[i++] - '0');
            --i;
            out += static_cast<char>(value);
        } else {
            out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
        }
    }
    return out;
}

// The folder a dirfd argument stands for when strace decorates it ("AT_FDCWD</work>", "5</x>").
std::string DecoratedFolder(const std::string& dirfd)
{
    const std::size_t open = dirfd.find('<');
    // The npos test comes first, so back() is not called on an empty string. For "5</x>" the text
    // between the brackets is "/x".
    if (open == std::string::npos || dirfd.back() != '>')
        return std::string();
    return dirfd.substr(open + 1, dirfd.size() - open - 2);
}

// The path argument args[at], made absolute against the dirfd before it when there is one.
std::string PathArgument(const std::vector<std::string>& args, std::size_t at, bool afterDirfd)
{
    if (at >= args.size() || args[at].empty() || args[at].front() != '"')
        return std::string();
    const std::string path = Unquoted(args[at]);
    const std::string folder = afterDirfd && at > 0 ? DecoratedFolder(args[at - 1]) : std::string();
    std::string whole =
        path.empty() || path.front() == '/' || folder.empty() ? path : (fs::path(folder) / path).string();
    // Works on the text alone, without following links: "out/../a.txt" under /work becomes
    // /work/a.txt.
    whole = fs::path(whole).lexically_normal().string();
    // With a trailing slash, filename() would be empty and a temporary folder would not be
    // recognised; the root "/" is kept.
    if (whole.size() > 1 && whole.back() == '/')
        whole.pop_back();
    return whole;
}

std::set<std::string> FlagNames(const std::string& text)
{
    std::set<std::string> flags;
    std::stringstream in(text);
    std::string flag;
    // The system headers build O_TMPFILE from __O_TMPFILE and O_DIRECTORY, so a trace can show the
    // raw name; both end up as one.
    while (std::getline(in, flag, '|'))
        flags.insert(flag == "__O_TMPFILE" ? "O_TMPFILE" : flag);
    return flags;
}

// One line of a trace file: an open, a rename or a new name of a file, or nothing.
bool ParseCall(const std::string& line, TracedOpen& call)
{
    static const std::regex form(R"(^(openat|open|creat|renameat2|renameat|rename|linkat|link)\((.*)\) += (.*)$)");
    std::smatch m;
    if (!std::regex_match(line, m, form))
        return false;
    const std::string name = m[1], result = m[3];
    const std::vector<std::string> args = Arguments(m[2]);
    call = TracedOpen();
    call.Line = line;
    // A failed call shows -1 and an unknown result shows a question mark; a descriptor such as
    // 3</work/a> counts as success.
    call.Succeeded = !result.empty() && result.front() != '-' && result.front() != '?';
    if (name == "openat" || name == "open" || name == "creat") {
        const std::size_t at = name == "openat" ? 1 : 0;
        call.Call = "open";
        call.Path = PathArgument(args, at, name == "openat");
        call.Flags = FlagNames(name == "creat"        ? "O_WRONLY|O_CREAT|O_TRUNC"
                               : at + 1 < args.size() ? args[at + 1]
                                                      : "O_RDONLY");
    } else {
        // The "at" forms take a folder descriptor before each path, which puts the paths at 1 and
        // 3 instead of 0 and 1.
        const bool at = name != "rename" && name != "link";
        call.Call = name.compare(0, 6, "rename") == 0 ? "rename" : "link";
        call.From = PathArgument(args, at ? 1 : 0, at);
        call.Path = PathArgument(args, at ? 3 : 1, at);
        call.Flags = {"O_WRONLY"};
    }
    return !call.Path.empty();
}

}  // namespace

std::vector<std::string> StracedArgs(const fs::path& prefix, const std::vector<std::string>& args)
{
    const std::string strace = StracePath();
    if (strace.empty())
        return {};
    // With -ff and -o each process gets its own file, prefix plus a dot and its id. The folders
    // that DecoratedFolder reads come from -y.
    std::vector<std::string> all = {
        strace, "-f",           "-ff",
        "-qq",  "-y",           "-s",
        "4096", "-e",           "trace=openat,open,creat,rename,renameat,renameat2,link,linkat",
        "-o",   prefix.string()};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

std::vector<TracedOpen> ReadOpenTrace(const fs::path& prefix)
{
    std::vector<TracedOpen> opens;
    const fs::path folder = prefix.has_parent_path() ? prefix.parent_path() : fs::path(".");
    const std::string stem = prefix.filename().string() + ".";
    std::error_code ec;
    // A folder that cannot be opened gives no entries, so the result is empty. Calls keep their
    // order within a process, but files come in no set order.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The dot in the stem matters: prefix "trace" takes "trace.812" but not "trace2.812".
        if (name.compare(0, stem.size(), stem) != 0)
            continue;
        std::ifstream in(entry.path());
        std::string line;
        TracedOpen open;
        while (std::getline(in, line))
            if (ParseCall(line, open))
                opens.push_back(open);
    }
    return opens;
}

std::string TemporaryTarget(const std::string& name)
{
    static const std::regex forms[] = {
        std::regex(R"((.+)\.~save-[0-9]+-[A-Za-z0-9]{6})"),  // the program's
        std::regex(
            R"(\.(.+)\.tmp[0-9]+-[A-Za-z0-9]{6}(\.zip(\.[A-Za-z0-9]{6})?|\.[A-Za-z0-9]{6})?)"),  // the report writer's
        std::regex(R"(\.(.+_pages)\.(tmp|old)[A-Za-z0-9]{6})"),                                  // pages on their way
        std::regex(R"((.+)\.part[0-9]+-[A-Za-z0-9]{6})"),                                        // the mesher's
    };
    std::smatch m;
    // The whole name must match: "model.zel.~save-812-Ab3dE9" gives "model.zel", while the same
    // name with a further ending gives nothing.
    for (const std::regex& form : forms)
        if (std::regex_match(name, m, form))
            return m[1];
    return std::string();
}

bool IsTemporaryName(const std::string& name)
{
    return !TemporaryTarget(name).empty();
}

namespace {

// A temporary, or a file in a temporary folder of pages.
bool InTemporary(const fs::path& path)
{
    return IsTemporaryName(path.filename().string()) || IsTemporaryName(path.parent_path().filename().string());
}

}  // namespace

std::string UnsafeOpen(const TracedOpen& open)
{
    // Succeeded is not looked at here, so a failed call is judged like any other.
    const fs::path path(open.Path);
    if (open.Call != "open") {
        // A new name for a temporary, or for a file made without one (O_TMPFILE).
        if (InTemporary(path) || InTemporary(open.From) || open.From.rfind("/proc/self/fd/", 0) == 0)
            return std::string();
        return "a file put in place that was not written as a temporary: " + open.Line;
    }
    if (InTemporary(path))
        return std::string();
    if (open.Has("O_TMPFILE") || (open.Has("O_DIRECTORY") && !open.Writes()))
        return std::string();
    // O_NONBLOCK makes opening a pipe for reading return at once, and O_NOFOLLOW refuses a link as
    // the last part of the path; a read needs both.
    if (!open.Writes())
        return open.Has("O_NONBLOCK") && open.Has("O_NOFOLLOW")
                   ? std::string()
                   : "a read that may wait for a pipe's writer or follow a planted link: " + open.Line;
    // A direct write passes if opening cannot empty an existing file: no O_TRUNC, and O_CREAT only
    // with O_EXCL, which fails when the name exists.
    if (open.Has("O_NONBLOCK") && open.Has("O_NOFOLLOW") && !open.Has("O_TRUNC")
        && (!open.Has("O_CREAT") || open.Has("O_EXCL")))
        return std::string();
    return "a write into the file itself, not through a temporary: " + open.Line;
}

}  // namespace trelvo::test
