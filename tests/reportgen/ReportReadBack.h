#pragma once
// A written report read back as a reader meets it: the .docx XML for what was written, and
// pdftotext for what a PDF (ours, or a word processor's conversion of the .docx) shows.

#include <map>
#include <string>
#include <vector>

namespace report_readback {

std::string Shell(const std::string& command);  // standard output

// Every table cell text of the .docx that reads as a number, with its count: the numbers a
// reader must find whole.
std::map<std::string, int> DocxNumbers(const std::string& docx);

// The numbers the PDF does not show whole as often as the .docx holds them: a number broken
// over two lines is two words in the PDF.
std::vector<std::string> NumbersBroken(const std::map<std::string, int>& numbers, const std::string& pdf);

// The numbers that read as zero but carry a sign ("-0.000", "-0", "-0.0e+00", "-0.000%"): in
// the .docx's numbers, or among the PDF's words when a PDF is given.
std::vector<std::string> SignedZeros(const std::map<std::string, int>& numbers, const std::string& pdf = "");

// Headings of the .docx shown on another page than what they head in the PDF: the first row
// of the table right after them, or the heading right after them.
std::vector<std::string> HeadingsAwayFromTheirTables(const std::string& docx, const std::string& pdf);

}  // namespace report_readback
