#pragma once
// The manuals' text sources: a small plain-text markup, read line by line into a ManualBook.
//   # Chapter            ## Section
//   text lines           joined into one paragraph until a blank line
//   - item               a bullet; lines indented by two blanks continue it
//       code             four blanks: a line in the fixed-pitch font
//   | a | b |            table rows, the first one the heading row
//   @name                the generated part of that name, written by the caller's hook

#include <functional>
#include <istream>
#include <map>
#include <stdexcept>
#include <string>

#include "manuals/ManualBook.h"

// A text source that names a generated part nobody provides.
class ManualTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using ManualHooks = std::map<std::string, std::function<void(ManualBook&)>>;

// Throws ManualTextError naming the source and line of an unknown "@name".
void WriteManualText(ManualBook& book, std::istream& in, const std::string& sourceName, const ManualHooks& hooks = {});
