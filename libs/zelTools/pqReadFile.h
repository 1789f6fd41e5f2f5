#pragma once

// Opening a file to read it, where the name may not hold what it promises: beside a model in a
// shared folder another user (or a tool) may have put a named pipe, a device, a folder or a
// link in the place of a picture, a result file or a log. A pipe would hold the program in its
// open or its read for good, a device would never end, and a link planted by another user could
// hand the program one of the user's own files to copy into a report.
//
// So the file is opened without waiting (a pipe opens at once and is then refused), through
// its symbolic links as a pqSafeFile follows them (a link another user planted in a shared
// sticky folder, neither the reader's nor the folder owner's, is refused naming it), and taken
// only when the open descriptor shows a regular file: what is read is what was checked.

#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

class pqInputFile {
public:
    pqInputFile() = default;
    explicit pqInputFile(const std::string& path) { Open(path); }
    pqInputFile(const pqInputFile&) = delete;
    pqInputFile& operator=(const pqInputFile&) = delete;

    // False with Error() when path is missing, no regular file, a planted link or unreadable.
    bool Open(const std::string& path);
    bool IsOpen() const { return m_buffer != nullptr; }
    // The file's bytes (binary); a stream in a failed state when nothing is open.
    std::istream& Stream() { return m_stream; }
    // The size the open file had when it was opened.
    std::uint64_t Size() const { return m_size; }
    // True when nothing of that name is there: a file passed over as absent without a word.
    bool Missing() const { return m_missing; }
    // Why Open failed: the system's reason ("No such file or directory", "Is a directory"),
    // "not a regular file", or a sentence naming a planted link.
    const std::string& Error() const { return m_error; }
    void Close();

private:
    std::unique_ptr<std::streambuf> m_buffer;
    std::istream m_stream {nullptr};
    std::uint64_t m_size = 0;
    bool m_missing = false;
    std::string m_error;
};

// The whole content of path opened as a pqInputFile does; false with *reason (its Error()) when
// it cannot be opened or read.
bool pqReadWholeFile(const std::string& path, std::string& content, std::string* reason = nullptr);
