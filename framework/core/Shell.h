#pragma once
// Shell actions through the desktop's opener. Paths and addresses are handed over as one
// argument each (never through a command string), and a path is made absolute so that it can
// never be read as an option.

#include <functional>
#include <string>
#include <vector>

#include "framework/core/CString.h"

// Opens a file or folder with its default application. FALSE (with 'error' set) when the path
// does not exist or the opener cannot be started.
bool ShellOpenPath(const CString& path, CString* error = nullptr);
// Opens the folder that contains 'path'.
bool ShellShowInFolder(const CString& path, CString* error = nullptr);
// Opens a web or mail address; only http:, https: and mailto: addresses are accepted.
bool ShellOpenUrl(const CString& url, CString* error = nullptr);

// Opens an existing file with the named program, the file's absolute path its one argument.
bool ShellOpenWith(const CString& program, const CString& path, CString* error = nullptr);

// Starts a program from an argument vector (argv[0] the program) without waiting for it;
// FALSE (with 'error' "Cannot start <program>") when it cannot start.
bool ShellStartProgram(const std::vector<std::string>& argv, CString* error = nullptr);
// Asks the desktop's file manager to show the file selected (org.freedesktop.FileManager1
// over D-Bus); without a file manager that answers, opens the file's folder.
bool ShellShowItemInFolder(const CString& path, CString* error = nullptr);
// The command of a desktop entry (its Exec line without field codes), as an argument vector:
// the default application of a MIME type, or the first application of a menu category, in
// the freedesktop data and config folders. Empty when there is none.
std::vector<std::string> DesktopDefaultApplication(const std::string& mimeType);
std::vector<std::string> DesktopApplicationOfCategory(const std::string& category);

// Starts a program from an argument vector without waiting for it; FALSE when it cannot start.
using ShellLauncher = std::function<bool(const std::vector<std::string>& argv)>;
// Replaces the launcher (tests record the argument vectors); an empty function restores the
// default, which runs "xdg-open". The file manager's D-Bus call goes through it too: its
// result says whether the call was answered.
void SetShellLauncher(ShellLauncher launcher);
