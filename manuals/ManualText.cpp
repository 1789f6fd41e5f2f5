/*
 * Reads the markup line by line and passes the parts to a ManualBook. Text lines and table rows
 * are gathered until a line of another kind ends them, while headings, code, pictures and
 * generated parts are written at once. A part that writes at once must first close what is
 * pending, or the book would get its content out of order.
 */
#include "manuals/ManualText.h"

#include <filesystem>
#include <vector>

namespace {

std::vector<std::string> TableCells(const std::string& line)
{
    std::vector<std::string> cells;
    // Expects a line that starts with a bar. A cell counts once a bar closes it: "| a | b |" gives
    // "a" and "b".
    std::size_t at = line.find('|') + 1;
    while (at < line.size()) {
        const std::size_t next = line.find('|', at);
        if (next == std::string::npos)
            break;
        cells.push_back(TrimmedLine(line.substr(at, next - at)));
        at = next + 1;
    }
    return cells;
}

}  // namespace

std::string TrimmedLine(const std::string& line)
{
    const std::size_t a = line.find_first_not_of(" \t\r");
    if (a == std::string::npos)
        return {};
    // The test above has found a character to keep, so the search from the end finds one too.
    return line.substr(a, line.find_last_not_of(" \t\r") - a + 1);
}

void WriteManualText(ManualBook& book, std::istream& in, const std::string& sourceName, const ManualHooks& hooks,
                     const std::string& pictureFolder, const std::string& figureFolder)
{
    std::string paragraph;
    bool bullet = false;
    std::vector<std::vector<std::string>> table;
    auto endParagraph = [&] {
        if (!paragraph.empty())
            book.Paragraph(bullet ? "\xE2\x80\xA2  " + paragraph : paragraph);
        paragraph.clear();
        bullet = false;
    };
    auto endTable = [&] {
        if (table.empty())
            return;
        // The heading row alone fixes the number of columns, which share the text width equally;
        // ManualBook::Table drops cells beyond it.
        const std::size_t columns = table.front().size();
        const std::vector<double> widths(columns, book.TextWidth() / static_cast<double>(columns));
        const std::vector<std::string> headings = table.front();
        table.erase(table.begin());
        book.Table(headings, widths, table);
        table.clear();
    };
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string text = TrimmedLine(line);
        if (!text.empty() && text[0] == '|') {
            endParagraph();
            table.push_back(TableCells(text));
            continue;
        }
        // Any line that is not a table row ends the table, a blank one included.
        endTable();
        if (text.empty()) {
            endParagraph();
        } else if (line.rfind("    ", 0) == 0) {
            // The indent is tested on line because text has lost it. Only four blanks are cut off,
            // so deeper indentation inside the code is kept.
            endParagraph();
            book.Code(line.substr(4));
        } else if (text.rfind("## ", 0) == 0 || text.rfind("# ", 0) == 0) {
            endParagraph();
            book.Heading(text[1] == '#' ? 2 : 1, TrimmedLine(text.substr(text.find(' '))));
        } else if (text[0] == '@') {
            endParagraph();
            const auto hook = hooks.find(text.substr(1));
            if (hook == hooks.end())
                throw ManualTextError(sourceName + ", line " + std::to_string(number) + ": no generated part \""
                                      + text.substr(1) + "\"");
            // The hook writes straight into the book at this point, between the text before and
            // after it.
            hook->second(book);
        } else if (text.rfind("! ", 0) == 0) {
            endParagraph();
            const std::size_t colon = text.find(':');
            // In "! frame.png: A frame" the colon is at 11, so nine characters from 2 on give
            // "frame.png". Without a colon the whole rest is the file name and the caption is
            // empty.
            const std::string file = TrimmedLine(text.substr(2, colon == std::string::npos ? std::string::npos : colon - 2));
            const std::string caption = colon == std::string::npos ? std::string() : TrimmedLine(text.substr(colon + 1));
            // The figures folder is tried first, so a drawing there wins over a picture of the
            // same name.
            const std::filesystem::path drawing = figureFolder.empty() ? std::filesystem::path()
                                                                       : std::filesystem::path(figureFolder) / file;
            if (!drawing.empty() && std::filesystem::is_regular_file(drawing)) {
                book.Figure(drawing.string(), caption);
                continue;
            }
            if (pictureFolder.empty())
                continue;
            const std::filesystem::path picture = std::filesystem::path(pictureFolder) / file;
            if (!std::filesystem::is_regular_file(picture))
                throw ManualTextError(sourceName + ", line " + std::to_string(number) + ": no picture "
                                      + picture.string());
            book.Figure(picture.string(), caption);
        } else if (text.rfind("- ", 0) == 0) {
            endParagraph();
            // Must come after endParagraph, which clears the flag. Plain lines that follow are
            // joined to the bullet until something ends it.
            bullet = true;
            paragraph = TrimmedLine(text.substr(2));
        } else {
            paragraph += (paragraph.empty() ? "" : " ") + text;
        }
    }
    // The source may end without a blank line. At most one of the two is pending here, because a
    // table row closes the paragraph and any other line closes the table.
    endTable();
    endParagraph();
}
