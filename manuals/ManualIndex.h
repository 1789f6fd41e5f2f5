#pragma once
// The user manual's index: terms of the text source "term | Heading; Heading" with the pages of
// the headings (levels 1 and 2) that explain them, in alphabetical order.

#include <istream>
#include <map>
#include <string>
#include <vector>

#include "manuals/ManualBook.h"

struct IndexEntry {
    std::string term;
    std::vector<std::string> headings;
};

// Blank lines and lines starting with '#' are passed over; throws ManualTextError for a line
// without '|' or without a heading.
std::vector<IndexEntry> ReadIndexEntries(std::istream& in, const std::string& sourceName);

// pages: the headings' pages (ManualBook::HeadingPages); empty while the pages are not known yet,
// when the page column shows a dash. Throws ManualTextError for a heading the pages lack.
void WriteIndex(ManualBook& book, std::vector<IndexEntry> entries, const std::map<std::string, int>& pages);
