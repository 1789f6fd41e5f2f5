#pragma once
// The free helpers both report generators share: text conversion, number formats, the
// writability test of the output file and the overwrite question.

#include "framework/core/CString.h"

#include <ctime>
#include <string>

class CWnd;

std::string to_system_string(const CString& text);
CString to_cstring(const std::string& text);
std::string format_g(double value);  // %g
std::string format_double(double value);  // the shortest text that reads back to the same double
std::string format_fixed(double value, int decimals);
std::string format_fixed_unit(double value, int decimals, const CString& unit);
std::string format_significant(double value, int digits);  // %.<digits>g
std::string format_int(int value);

// Whether the report file can be written, looked at where its links lead: true for a path that
// does not exist (a missing folder on the way counts as not existing) or a link the save itself
// refuses, naming it; false for a folder, a file that cannot be opened
// for writing, one another process holds a write lock on, or one a word processor has marked
// with its lock file ".~lock.<name>#" beside it. Other file-system errors are thrown as
// std::filesystem::filesystem_error.
bool is_file_writable(const CString& path);

// A Yes/No question (0x1044: system modal, information icon); returns the button id. Without
// an owner window the caption is the application's title.
int ask_yes_no(CWnd* owner, const CString& text, const CString& caption);

// The overwrite question of both generators: true when the output file can be written or the
// user chose to go on.
bool confirm_output_file(const CString& path);

// "%m/%d/%Y %H:%M" in local time, the "Date & Time" row of both reports.
std::string format_report_time(std::time_t when);

// The file name of a path without its folder, extension included.
std::string file_name_of(const std::string& path);
