#include "document/CommandMap.h"

#include <cstdio>
#include <istream>
#include <string>

#include "framework/core/WinApp.h"
#include "libs/zelTools/pqReadFile.h"

namespace {

// A line read whole fits in 5121 characters; longer ones are skipped as a whole.
constexpr std::size_t ALIAS_LINE_LIMIT = 5121;
// A file this large is not an alias list: reading stops there, as at the end of the file.
constexpr std::uintmax_t ALIAS_FILE_LIMIT = 16u * 1024u * 1024u;

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Decodes UTF-8 with every byte that starts no valid sequence replaced by U+FFFD.
std::string ValidUtf8(const std::string& in)
{
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto c = static_cast<unsigned char>(in[i]);
        std::size_t len = 0;
        char32_t min = 0;
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            min = 0x10000;
        }
        bool ok = len != 0 && i + len <= in.size();
        char32_t cp = ok ? (c & (0x7F >> len)) : 0;
        for (std::size_t k = 1; ok && k < len; ++k) {
            const auto d = static_cast<unsigned char>(in[i + k]);
            ok = IsContinuation(d);
            cp = (cp << 6) | (d & 0x3F);
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        if (ok) {
            out.append(in, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

bool ReadAliasLine(std::istream& in, std::string& line, bool& tooLong, std::uintmax_t& consumed)
{
    line.clear();
    tooLong = false;
    std::streambuf* buf = in.rdbuf();
    int ch = buf->sbumpc();
    if (ch == std::char_traits<char>::eof())
        return false;
    ++consumed;
    while (ch != std::char_traits<char>::eof() && ch != '\n') {
        if (line.size() < ALIAS_LINE_LIMIT)
            line += static_cast<char>(ch);
        else
            tooLong = true;
        ch = buf->sbumpc();
        ++consumed;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

void ApplyAliasLine(CommandKeywordMap& map, const CString& text)
{
    const int percent = text.Find('%');
    if (percent < 0)
        return;
    CString alias = text.Left(percent);
    CString keyword = text.Mid(percent + 1);
    alias.Trim();
    keyword.Trim();
    const auto it = map.find(keyword);
    if (it == map.end() || alias.IsEmpty())
        return;
    CommandRecord taken;
    if (FindCommand(map, taken, alias))
        return;
    it->second.Alias = alias;
}

}  // namespace

void BuildCommandMap(CommandKeywordMap& map)
{
    map.clear();
    for (const CommandRecord& record : CommandTable) {
        if (map.count(record.Keyword))
            AfxMessageBox("Duplicate command: " + record.Keyword, MB_OK);
        if (map.count(record.Alias))
            AfxMessageBox("Duplicate command alias: " + record.Alias, MB_OK);
        map[record.Keyword] = record;
    }
}

int FindCommand(const CommandKeywordMap& map, CommandRecord& out, const CString& text)
{
    for (const auto& [keyword, record] : map) {
        if (record.Keyword.CompareNoCase(text) == 0 || record.Alias.CompareNoCase(text) == 0) {
            out = record;
            return 1;
        }
    }
    return 0;
}

const CommandRecord* FindCommandById(const CommandKeywordMap& map, unsigned int id)
{
    for (const auto& [keyword, record] : map)
        if (record.CommandId == id)
            return &record;
    return nullptr;
}

bool LoadCommandAliases(CommandKeywordMap& map, const CString& folder)
{
    const CString path = folder + "cmds.txt";
    pqInputFile file(path.str());
    std::istream& in = file.Stream();
    if (!file.IsOpen()) {
        CString message;
        message.Format("Error opening file %s", path);
        std::fprintf(stderr, "%s\n", message.c_str());
        return false;
    }
    std::string line;
    bool tooLong = false;
    std::uintmax_t consumed = 0;
    while (consumed < ALIAS_FILE_LIMIT && ReadAliasLine(in, line, tooLong, consumed)) {
        if (tooLong)
            continue;
        ApplyAliasLine(map, CString(ValidUtf8(line)));
    }
    return true;
}
