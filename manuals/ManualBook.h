#pragma once
// One of the program's manuals as a document: A4 pages with a title page, the contents, the
// chapters a caller writes through the builder, and page numbers at the foot. Headings of levels
// 1 and 2 make the contents.

#include <memory>
#include <string>

#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"

class ManualBook {
public:
    ManualBook(const std::string& title, const std::string& subtitle);

    dw::DocumentBuilder& Builder() { return builder_; }

    void Heading(int level, const std::string& text);
    void Paragraph(const std::string& text);
    // A paragraph in the fixed-pitch font: a command line, a file's lines.
    void Code(const std::string& text);
    // A table with a shaded heading row; widths in points, summing to the text width or less.
    void Table(const std::vector<std::string>& headings, const std::vector<double>& widths,
               const std::vector<std::vector<std::string>>& rows);
    void PageBreak() { builder_.InsertPageBreak(); }

    // Fills the contents and writes the file (".pdf" or ".docx"); throws dw::DocError.
    void Save(const std::string& path);

    double TextWidth() const { return document_.GetPageSetup().TextWidth(); }

private:
    void BodyFont();

    dw::Document document_;
    dw::DocumentBuilder builder_;
    int chapters_ = 0;
};
