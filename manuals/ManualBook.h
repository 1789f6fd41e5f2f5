#pragma once
// One of the program's manuals as a document: A4 pages with a title page, the contents, the
// chapters a caller writes through the builder, and page numbers at the foot. Headings of levels
// 1 and 2 make the contents.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"

class ManualBook {
public:
    // titlePage, when given, writes more onto the title page below the title and subtitle.
    ManualBook(const std::string& title, const std::string& subtitle,
               const std::function<void(ManualBook&)>& titlePage = {});

    dw::DocumentBuilder& Builder() { return builder_; }

    void Heading(int level, const std::string& text);
    // Text between backquotes, `node`, is what the user types: set in the fixed-pitch font.
    void Paragraph(const std::string& text);
    // A paragraph in the fixed-pitch font: a command line, a file's lines.
    void Code(const std::string& text);
    // A table with a shaded heading row; widths in points, summing to the text width or less;
    // padding above and below the text of each cell, and the text's size, in points.
    void Table(const std::vector<std::string>& headings, const std::vector<double>& widths,
               const std::vector<std::vector<std::string>>& rows, double padding = 2, double fontSize = 9);
    void PageBreak() { builder_.InsertPageBreak(); }
    // A PNG scaled to the text width (never enlarged) with its caption below; throws
    // dw::DocError for a missing or broken picture.
    void Figure(const std::string& path, const std::string& caption);

    // The page of each heading of levels 1 and 2, by its text, as the pages stand now.
    std::map<std::string, int> HeadingPages();

    // Fills the contents and writes the file (".pdf" or ".docx"); throws dw::DocError.
    void Save(const std::string& path);

    double TextWidth() const { return document_.GetPageSetup().TextWidth(); }

private:
    void BodyFont();

    dw::Document document_;
    dw::DocumentBuilder builder_;
    int chapters_ = 0;
};
