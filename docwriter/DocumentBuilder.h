#pragma once
// A cursor in one story of a Document. Direct formatting (font, paragraph, row, cell) holds
// until it is changed, across paragraph breaks and cells: a paragraph takes the paragraph
// format in force when it ends, a cell the cell format in force when the next cell starts or
// its row ends, a row the row format in force at EndRow, and each run the font in force when
// it is written.

#include "docwriter/DocModel.h"

#include <memory>
#include <string>
#include <string_view>

namespace dw {

class Document;
class TextShaper;

// An inserted picture whose size can be read and set (points).
class PictureHandle {
public:
    explicit PictureHandle(std::shared_ptr<Picture> p) : p_(std::move(p)) {}
    double GetWidth() const { return p_->width; }
    double GetHeight() const { return p_->height; }
    void SetWidth(double w) { p_->width = w; }
    void SetHeight(double h) { p_->height = h; }

private:
    std::shared_ptr<Picture> p_;
};

class DocumentBuilder {
public:
    explicit DocumentBuilder(Document& doc);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder&) = delete;
    DocumentBuilder& operator=(const DocumentBuilder&) = delete;

    Font& GetFont() { return font_; }
    ParagraphFormat& GetParagraphFormat() { return paragraph_; }
    RowFormat& GetRowFormat() { return row_; }
    CellFormat& GetCellFormat() { return cell_; }
    PageSetup& GetPageSetup();

    // "\n" (or "\r") in the text breaks the paragraph.
    void Write(std::string_view text);
    void Writeln(std::string_view text = {});
    void InsertPageBreak();
    // Field codes: "PAGE".
    void InsertField(std::string_view code);
    // The contents field with its switches, e.g. \o "1-3" \h \z \u, in a paragraph of its own.
    void InsertTableOfContents(std::string_view switches);
    // A PNG at its size from its resolution; throws DocError for a missing, non-PNG or
    // truncated file.
    PictureHandle InsertImage(const std::string& path);
    // A horizontal rule across the text width at the cursor.
    void InsertRule(bool heavy, Color color = Colors::DarkGray);

    Table& StartTable();
    void InsertCell();
    void EndRow();
    void EndTable();

    void MoveToHeaderFooter(StoryType footer);
    void MoveToDocumentEnd();

    // Ends the open paragraph and cell with the formats in force (the document calls it).
    void Flush();

private:
    struct Container;
    Paragraph& OpenParagraph();
    void BreakParagraph();
    void CloseParagraph();
    void CloseCell();
    void AppendInline(Inline item);
    void MoveTo(StoryType story);
    void FitColumns(Table& table);

    Document& doc_;
    Font font_;
    ParagraphFormat paragraph_;
    RowFormat row_;
    CellFormat cell_;

    StoryType story_ = StoryType::Body;
    Table* table_ = nullptr;  // the table being built, if any
    bool rowOpen_ = false;
    bool inCell_ = false;
    bool paragraphOpen_ = false;
    // Measures the words of finished tables; made at the first table, none without the fonts.
    std::unique_ptr<TextShaper> shaper_;
    bool shaperFailed_ = false;
};

}  // namespace dw
