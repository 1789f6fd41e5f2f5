#pragma once
// The text conventions of the generated C# program, shared by its section writers: one tab
// per indentation level, an empty line without indentation, LF line ends.
#include <ostream>
#include <string_view>

#include "document/SharedTables.h"

namespace solvercode {

constexpr int Blank = -1;

struct CodeLine {
    int level;  // 0..8, or Blank
    std::string_view text;
};

inline void Line(std::ostream& out, int level, std::string_view text)
{
    if (level > 0)
        out << ::IndentStrings[level - 1];
    out << text << '\n';
}

inline void BlankLine(std::ostream& out)
{
    out << '\n';
}

template <std::size_t N>
void Lines(std::ostream& out, const CodeLine (&lines)[N])
{
    for (const CodeLine& l : lines) {
        if (l.level == Blank)
            BlankLine(out);
        else
            Line(out, l.level, l.text);
    }
}

}  // namespace solvercode
