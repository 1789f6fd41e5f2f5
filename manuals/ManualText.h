#pragma once
// The manuals' text sources: a small plain-text markup, read line by line into a ManualBook.
//   # Chapter            ## Section
//   text lines           joined into one paragraph until a blank line
//   - item               a bullet; lines indented by two blanks continue it
//       code             four blanks: a line in the fixed-pitch font
//   | a | b |            table rows, the first one the heading row
//   @name                the generated part of that name, written by the caller's hook
//   ! file.png: Caption  a drawing of the figures folder or a picture of the program from the
//                        pictures folder, with its caption
//   `word`               inside text: what the user types, in the fixed-pitch font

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

// A source line without the blanks, tabs and carriage returns at its ends.
std::string TrimmedLine(const std::string& line);

// Throws ManualTextError naming the source and line of an unknown "@name" or of a picture that
// neither folder holds. Without a pictures folder (a build that made no pictures) the pictures
// of the program are left out; the drawings of the figures folder are always shown.
void WriteManualText(ManualBook& book, std::istream& in, const std::string& sourceName, const ManualHooks& hooks = {},
                     const std::string& pictureFolder = {}, const std::string& figureFolder = {});
