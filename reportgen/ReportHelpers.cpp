/*
 * Converts text and numbers for both report generators and checks the output file before a report
 * is saved. confirm_output_file runs the writability test and asks the user only when that test
 * fails, so a free path passes silently. The test changes nothing in the file and keeps nothing
 * open, so its answer holds only for the moment it was taken.
 */
#include "reportgen/ReportHelpers.h"

#include "framework/core/DialogHost.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqSafeFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

std::string to_system_string(const CString& text)
{
    return std::string(text.GetString());
}

CString to_cstring(const std::string& text)
{
    return CString(text);
}

std::string format_g(double value)
{
    return pqFormat("%g", value);
}

std::string format_double(double value)
{
    // The longest shortest-form double takes 24 characters, as in -2.2250738585072014e-308, so 64
    // bytes are enough. to_chars writes no terminator, hence the length comes from the end
    // pointer.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string format_fixed(double value, int decimals)
{
    // printf treats a negative precision as none given and would print six decimals, so it is
    // raised to 0.
    return pqFormat("%.*f", decimals < 0 ? 0 : decimals, value);
}

std::string format_fixed_unit(double value, int decimals, const CString& unit)
{
    return format_fixed(value, decimals) + " " + to_system_string(unit);
}

std::string format_significant(double value, int digits)
{
    return pqFormat("%.*g", digits, value);
}

std::string format_int(int value)
{
    return std::to_string(value);
}

bool is_file_writable(const CString& path)
{
    namespace fs = std::filesystem;
    // Looked at where the save lands; a link the save refuses (another user's, in a shared
    // folder) is left to the save, which names it.
    std::string resolved;
    if (!pqResolveWriteTarget(to_system_string(path), &resolved, nullptr))
        return true;
    fs::path p(resolved);
    std::error_code ec;
    fs::file_status st = fs::status(p, ec);
    if (ec) {
        int e = ec.value();
        if (ec.category() == std::generic_category() || ec.category() == std::system_category()) {
            // No file is there yet, so nothing can block the save; other errors, such as a folder
            // that may not be searched, leave the answer open and throw.
            if (e == ENOENT || e == ENOTDIR || e == ENAMETOOLONG) return true;
        }
        throw fs::filesystem_error("exists", p, ec);
    }
    if (!fs::exists(st)) return true;
    if (fs::is_directory(st)) return false;
    // A FIFO or a device is no report file; opening one to look would block.
    if (!fs::is_regular_file(st))
        return false;
    // Without O_CREAT and O_TRUNC the probe leaves the existing content intact.
    int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // Zero start and length cover the whole file. F_GETLK takes no lock itself and sets l_type to
    // F_UNLCK when nothing conflicts.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    bool locked = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    if (locked) return false;
    // A word processor that has the file open marks it with a lock file beside it.
    const fs::path named(to_system_string(path));
    // Built from the path as given, not the resolved one: out/a.docx looks for out/.~lock.a.docx#.
    fs::path marker = named.parent_path() / (".~lock." + named.filename().string() + "#");
    return !fs::exists(marker, ec);
}

int ask_yes_no(CWnd* owner, const CString& text, const CString& caption)
{
    constexpr UINT kType = 0x1044;  // MB_SYSTEMMODAL | MB_ICONINFORMATION | MB_YESNO
    if (owner) return DialogHost::Active().MessageBox(text, caption, kType);
    return AfxMessageBox(text.GetString(), kType);
}

bool confirm_output_file(const CString& path)
{
    if (is_file_writable(path)) return true;
    CString text;
    text.Format("File %s cannot be opened for writing.  Please close the file if it is open.  Do you want to continue?",
                path.GetString());
    return ask_yes_no(nullptr, text, "Warning") == IDYES;
}

std::string format_report_time(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[128];
    // A zero return leaves the buffer contents unspecified, so the text is made empty.
    if (std::strftime(text, sizeof text, "%m/%d/%Y %H:%M", &local) == 0) text[0] = '\0';
    return text;
}

std::string file_name_of(const std::string& path)
{
    // Both separators count; a path that ends in one gives an empty name.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
