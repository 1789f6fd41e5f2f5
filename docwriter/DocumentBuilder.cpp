#include "docwriter/DocumentBuilder.h"

#include "docwriter/ColumnFit.h"
#include "docwriter/DocError.h"
#include "docwriter/Document.h"
#include "docwriter/PictureFit.h"
#include "docwriter/PngInfo.h"
#include "docwriter/TextShaper.h"
#include "docwriter/TextUtil.h"

namespace dw {

DocumentBuilder::DocumentBuilder(Document& doc) : doc_(doc)
{
    doc_.AttachBuilder(this);
    MoveToDocumentEnd();
}

DocumentBuilder::~DocumentBuilder()
{
    Flush();
    doc_.DetachBuilder(this);
}

PageSetup& DocumentBuilder::GetPageSetup()
{
    return doc_.GetPageSetup();
}

Paragraph& DocumentBuilder::OpenParagraph()
{
    if (!paragraphOpen_) throw DocError("There is no paragraph at the cursor (between table rows).");
    if (table_) return table_->rows.back().cells.back().paragraphs.back();
    return std::get<Paragraph>(doc_.GetStory(story_).blocks.back());
}

void DocumentBuilder::CloseParagraph()
{
    if (!paragraphOpen_) return;
    Paragraph& p = OpenParagraph();
    p.format = doc_.paragraphFormats.Intern(paragraph_);
    p.markFont = doc_.fonts.Intern(font_);
}

void DocumentBuilder::BreakParagraph()
{
    CloseParagraph();
    if (table_) {
        table_->rows.back().cells.back().paragraphs.emplace_back();
    } else {
        doc_.GetStory(story_).blocks.emplace_back(Paragraph{});
        if (story_ == StoryType::Body) doc_.DrainBody(false);
    }
}

void DocumentBuilder::AppendInline(Inline item)
{
    OpenParagraph().items.push_back(std::move(item));
}

void DocumentBuilder::Write(std::string_view text)
{
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!piece.empty()) {
            std::uint32_t f = doc_.fonts.Intern(font_);
            Paragraph& p = OpenParagraph();
            // Consecutive writes in one font make one run.
            if (!p.items.empty()) {
                if (auto* r = std::get_if<Run>(&p.items.back()); r && r->font == f) {
                    r->text += SanitizeText(piece);
                    piece = {};
                }
            }
            if (!piece.empty()) p.items.push_back(Run{SanitizeText(piece), f});
        }
        if (end == std::string_view::npos) break;
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        BreakParagraph();
        start = end + 1;
    }
}

void DocumentBuilder::Writeln(std::string_view text)
{
    Write(text);
    BreakParagraph();
}

void DocumentBuilder::InsertPageBreak()
{
    AppendInline(PageBreak{});
    BreakParagraph();
}

void DocumentBuilder::InsertField(std::string_view code)
{
    std::string c(code);
    while (!c.empty() && c.front() == ' ') c.erase(c.begin());
    while (!c.empty() && c.back() == ' ') c.pop_back();
    if (c != "PAGE") throw DocError("Field code not supported: " + c);
    AppendInline(PageField{doc_.fonts.Intern(font_)});
}

void DocumentBuilder::InsertTableOfContents(std::string_view switches)
{
    if (!OpenParagraph().items.empty()) BreakParagraph();
    AppendInline(TocField{"TOC " + SanitizeText(switches), doc_.fonts.Intern(font_), {}});
    BreakParagraph();
}

PictureHandle DocumentBuilder::InsertImage(const std::string& path)
{
    PngInfo info = ReadPngInfo(path);
    auto picture = std::make_shared<Picture>();
    picture->path = path;
    picture->pixelWidth = info.width;
    picture->pixelHeight = info.height;
    picture->width = info.WidthPoints();
    picture->height = info.HeightPoints();
    OpenParagraph().items.push_back(PictureRef{picture});
    return PictureHandle(picture);
}

void DocumentBuilder::InsertRule(bool heavy, Color color)
{
    AppendInline(Rule{heavy, color});
}

Table& DocumentBuilder::StartTable()
{
    if (table_) throw DocError("Tables inside tables are not supported.");
    Story& story = doc_.GetStory(story_);
    bool afterTable = story.blocks.size() >= 2 && std::holds_alternative<std::unique_ptr<Table>>(story.blocks[story.blocks.size() - 2]);
    // The table takes the place of an empty paragraph, unless that paragraph keeps it apart from
    // the table before (adjacent tables would join into one).
    if (paragraphOpen_ && OpenParagraph().items.empty() && !afterTable)
        story.blocks.pop_back();
    else
        CloseParagraph();
    paragraphOpen_ = false;
    story.blocks.emplace_back(std::make_unique<Table>());
    table_ = std::get<std::unique_ptr<Table>>(story.blocks.back()).get();
    rowOpen_ = false;
    inCell_ = false;
    return *table_;
}

void DocumentBuilder::CloseCell()
{
    if (!inCell_) return;
    CloseParagraph();
    table_->rows.back().cells.back().format = doc_.cellFormats.Intern(cell_);
    inCell_ = false;
    paragraphOpen_ = false;
}

void DocumentBuilder::InsertCell()
{
    if (!table_) throw DocError("InsertCell needs a table started first.");
    CloseCell();
    if (!rowOpen_) {
        // Rows of a table mostly have as many cells as the one before.
        const std::size_t cells = table_->rows.empty() ? 0 : table_->rows.back().cells.size();
        table_->rows.emplace_back().cells.reserve(cells);
        rowOpen_ = true;
    }
    Cell& c = table_->rows.back().cells.emplace_back();
    c.paragraphs.emplace_back();
    inCell_ = true;
    paragraphOpen_ = true;
}

void DocumentBuilder::EndRow()
{
    if (!table_ || !rowOpen_) throw DocError("EndRow needs a row with a cell.");
    CloseCell();
    table_->rows.back().format = doc_.rowFormats.Intern(row_);
    rowOpen_ = false;
    if (story_ == StoryType::Body) doc_.DrainBody(true);
}

void DocumentBuilder::EndTable()
{
    if (!table_) throw DocError("EndTable without a table.");
    if (rowOpen_) EndRow();
    Story& story = doc_.GetStory(story_);
    // A table without a cell writes nothing.
    if (table_->rows.empty())
        story.blocks.pop_back();
    else
        FitColumns(*table_);
    table_ = nullptr;
    story.blocks.emplace_back(Paragraph{});
    paragraphOpen_ = true;
    if (story_ == StoryType::Body) doc_.DrainBody(false);
}

void DocumentBuilder::FitColumns(Table& table)
{
    const double textWidth = doc_.GetPageSetup().TextWidth();
    if (!shaper_ && !shaperFailed_) {
        try {
            shaper_ = std::make_unique<TextShaper>(doc_);
        } catch (const DocError&) {
            // Without the report fonts nothing can be measured; the .docx is still written.
            shaperFailed_ = true;
        }
    }
    if (shaper_)
        FitColumnsToWords(doc_.cellFormats, doc_.fonts, table, textWidth,
                          [this](const std::string& text, std::uint32_t font) { return shaper_->TextWidth(text, font); });
    FitPicturesToCells(doc_.cellFormats, table, textWidth);
}

void DocumentBuilder::MoveTo(StoryType story)
{
    if (table_) EndTable();
    CloseParagraph();
    story_ = story;
    Story& s = doc_.GetStory(story_);
    if (s.blocks.empty() || !std::holds_alternative<Paragraph>(s.blocks.back())) s.blocks.emplace_back(Paragraph{});
    paragraphOpen_ = true;
}

void DocumentBuilder::MoveToHeaderFooter(StoryType footer)
{
    MoveTo(footer);
}

void DocumentBuilder::MoveToDocumentEnd()
{
    MoveTo(StoryType::Body);
}

void DocumentBuilder::Flush()
{
    if (paragraphOpen_) {
        Paragraph& p = OpenParagraph();
        p.format = doc_.paragraphFormats.Intern(paragraph_);
        p.markFont = doc_.fonts.Intern(font_);
    }
    if (inCell_) table_->rows.back().cells.back().format = doc_.cellFormats.Intern(cell_);
    if (rowOpen_) table_->rows.back().format = doc_.rowFormats.Intern(row_);
}

}  // namespace dw
