/*
 * Reads the index's term lines and writes them as a table of terms and pages. ReadIndexEntries
 * checks only the form of a line; WriteIndex sorts the entries and looks their headings up in the
 * page map. A misspelt heading therefore comes to light only when WriteIndex gets a filled map.
 */
#include "manuals/ManualIndex.h"

#include <algorithm>

#include "libs/zelTools/pqText.h"
#include "manuals/ManualText.h"

namespace {

std::string Lower(const std::string& s)
{
    return pqAsciiLower(s);
}

}  // namespace

std::vector<IndexEntry> ReadIndexEntries(std::istream& in, const std::string& sourceName)
{
    std::vector<IndexEntry> entries;
    std::string line;
    // number also counts the lines passed over, so an error names the line's true place in the
    // source.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string text = TrimmedLine(line);
        if (text.empty() || text[0] == '#')
            continue;
        const std::size_t bar = text.find('|');
        IndexEntry entry;
        // Without a bar the term stays empty, and the check below rejects the line.
        entry.term = TrimmedLine(text.substr(0, bar == std::string::npos ? 0 : bar));
        if (bar != std::string::npos) {
            std::string rest = text.substr(bar + 1);
            // With rest " Beams; Loads" the first cut is at 6 and at becomes 7; the second finds
            // no semicolon, stops at the size 13 and sets at to 14, which ends the loop. Empty
            // pieces, as after a closing semicolon, are passed over.
            for (std::size_t at = 0; at <= rest.size();) {
                const std::size_t semicolon = std::min(rest.find(';', at), rest.size());
                if (const std::string heading = TrimmedLine(rest.substr(at, semicolon - at)); !heading.empty())
                    entry.headings.push_back(heading);
                at = semicolon + 1;
            }
        }
        if (entry.term.empty() || entry.headings.empty())
            throw ManualTextError(sourceName + ", line " + std::to_string(number)
                                  + ": an index line is \"term | Heading; Heading\"");
        entries.push_back(std::move(entry));
    }
    return entries;
}

void WriteIndex(ManualBook& book, std::vector<IndexEntry> entries, const std::map<std::string, int>& pages)
{
    // Sorts the function's own copy. Terms that differ only in ASCII case compare equal and keep
    // their source order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return Lower(a.term) < Lower(b.term); });
    std::vector<std::vector<std::string>> rows;
    for (const IndexEntry& entry : entries) {
        std::vector<int> numbers;
        for (const std::string& heading : entry.headings) {
            if (pages.empty())
                continue;
            const auto page = pages.find(heading);
            if (page == pages.end())
                throw ManualTextError("index: \"" + entry.term + "\" names the heading \"" + heading
                                      + "\", which the manual does not have");
            numbers.push_back(page->second);
        }
        std::sort(numbers.begin(), numbers.end());
        // unique removes only equal neighbours, so the sort must come first: pages 12, 4, 12 are
        // shown as "4, 12".
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        std::string shown;
        for (int n : numbers)
            shown += (shown.empty() ? "" : ", ") + std::to_string(n);
        rows.push_back({entry.term, shown.empty() ? "-" : shown});
    }
    const double w = book.TextWidth();
    book.Table({"Term", "Page"}, {0.75 * w, 0.25 * w}, rows);
}
