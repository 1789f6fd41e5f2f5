/*
 * Builds a manual in a dw::Document through one shared builder. The constructor sets up the page
 * and heading styles, writes the title page, contents and footer, and leaves the builder at the
 * end of the document, where the chapters follow. The writing methods change the builder's font
 * and alignment as they need and go back to BodyFont, so the next call starts from plain body
 * text. HeadingPages and Save flush the builder and update the fields before they use the
 * document, since page numbers depend on all the text written so far.
 */
#include "manuals/ManualBook.h"

#include <algorithm>

using namespace dw;

namespace {

constexpr double BodySize = 10;
constexpr double MaxFigureHeight = 330;
constexpr const char* BodyFace = "Arial";

}  // namespace

// builder_ is built on document_, so document_ must stay declared first in the class. titlePage
// runs inside the constructor: it can use the book's methods, but a level 1 heading written there
// already counts as a chapter, and the first real chapter would then add a page break of its own.
ManualBook::ManualBook(const std::string& title, const std::string& subtitle,
                       const std::function<void(ManualBook&)>& titlePage)
    : builder_(document_)
{
    PageSetup& ps = document_.GetPageSetup();
    ps.topMargin = ps.bottomMargin = 60;
    ps.leftMargin = ps.rightMargin = 60;
    ps.footerDistance = 28;
    ps.differentFirstPageHeaderFooter = true;
    // Paragraphs stand apart by a little space; code lines are paragraphs too, and keep it small.
    document_.GetStyle(StyleId::Normal).spaceAfter = 3;
    for (int level : {1, 2}) {
        Style& s = document_.GetStyle(level);
        s.font.name = BodyFace;
        s.font.bold = true;
        s.font.size = level == 1 ? 18 : 13;
        s.spaceBefore = level == 1 ? 6 : 10;
        s.spaceAfter = 6;
    }

    builder_.GetParagraphFormat().alignment = Align::Center;
    builder_.GetFont().name = BodyFace;
    builder_.GetFont().bold = true;
    builder_.GetFont().size = 30;
    // The title starts higher on the page when titlePage has more to put below it.
    builder_.Write(titlePage ? "\n" : "\n\n\n\n\n\n");
    builder_.Writeln(title);
    builder_.GetFont().bold = false;
    builder_.GetFont().size = 14;
    builder_.Writeln(subtitle);
    builder_.InsertRule(false);
    if (titlePage) {
        BodyFont();
        titlePage(*this);
    }
    builder_.InsertPageBreak();
    // Set again here because the title page was centred and the callback may have left other
    // settings behind.
    builder_.GetParagraphFormat().alignment = Align::Left;
    builder_.GetFont().size = 18;
    builder_.GetFont().bold = true;
    builder_.Writeln("Contents");
    BodyFont();
    // The switch \o "1-2" gathers heading levels 1 and 2, the two that Heading writes.
    builder_.InsertTableOfContents("\\o \"1-2\" \\h \\z \\u");
    builder_.InsertPageBreak();

    // The title page has a separate first-page footer, which gets no text, so the number is
    // missing there. The move back to the document's end must follow, or the chapters would be
    // written into the footer.
    builder_.MoveToHeaderFooter(StoryType::FooterPrimary);
    builder_.GetParagraphFormat().alignment = Align::Center;
    builder_.GetFont().size = 9;
    builder_.InsertField("PAGE");
    builder_.MoveToDocumentEnd();
    BodyFont();
}

// Resets only the settings named here. A caller who changes others through Builder() has to put
// them back.
void ManualBook::BodyFont()
{
    builder_.GetParagraphFormat().style = StyleId::Normal;
    builder_.GetParagraphFormat().alignment = Align::Left;
    Font& f = builder_.GetFont();
    f.name = BodyFace;
    f.size = BodySize;
    f.bold = false;
    f.color = Colors::Black;
}

void ManualBook::Heading(int level, const std::string& text)
{
    // Chapters start on a page of their own; the first follows the contents' page break.
    if (level == 1 && chapters_++ > 0)
        builder_.InsertPageBreak();
    builder_.GetParagraphFormat().style = level == 1 ? StyleId::Heading1 : StyleId::Heading2;
    // The builder still holds the body font, so the heading style's font is copied over it until
    // BodyFont restores it below.
    builder_.GetFont() = document_.GetStyle(level).font;
    builder_.Writeln(text);
    BodyFont();
}

// Cuts the text at backquotes and switches the font at each one: "Type `node` now" is written as
// "Type ", then "node" in bold Courier New, then " now". A backquote without a partner leaves the
// rest of this paragraph in the typed font.
void ManualBook::Paragraph(const std::string& text)
{
    BodyFont();
    bool typed = false;
    std::size_t at = 0;
    // at equals the size when the text ends in a backquote; the last piece is then empty and the
    // loop leaves by the break.
    while (at <= text.size()) {
        const std::size_t quote = text.find('`', at);
        const std::string piece = text.substr(at, quote == std::string::npos ? std::string::npos : quote - at);
        builder_.GetFont().name = typed ? "Courier New" : BodyFace;
        builder_.GetFont().bold = typed;
        builder_.Write(piece);
        if (quote == std::string::npos)
            break;
        typed = !typed;
        at = quote + 1;
    }
    BodyFont();
    builder_.Writeln();
}

void ManualBook::Figure(const std::string& path, const std::string& caption)
{
    BodyFont();
    builder_.GetParagraphFormat().alignment = Align::Center;
    PictureHandle picture = builder_.InsertImage(path);
    // Screen pixels at about the size a screen shows them, within the text width and a height
    // that leaves room for the text around the picture.
    const double scale = std::min({0.6, TextWidth() / picture.GetWidth(), MaxFigureHeight / picture.GetHeight()});
    // Width and height use the one factor worked out before either is changed. For a picture of
    // 1200 by 800 and a text width of 475 the limits are 0.6, 0.396 and 0.4125, so the text width
    // decides.
    picture.SetWidth(picture.GetWidth() * scale);
    picture.SetHeight(picture.GetHeight() * scale);
    builder_.Writeln();
    builder_.GetFont().size = 9;
    builder_.GetFont().bold = true;
    builder_.Writeln(caption);
    BodyFont();
}

std::map<std::string, int> ManualBook::HeadingPages()
{
    builder_.Flush();
    document_.UpdateFields();
    std::map<std::string, int> pages;
    // The type is written dw::Paragraph because the method Paragraph hides the plain name here.
    // emplace keeps the first entry, so a heading text used twice reports its earlier page.
    for (const Block& block : document_.GetStory(StoryType::Body).blocks)
        if (const auto* paragraph = std::get_if<dw::Paragraph>(&block))
            for (const Inline& item : paragraph->items)
                if (const auto* contents = std::get_if<TocField>(&item))
                    for (const TocEntry& entry : contents->entries)
                        pages.emplace(entry.text, entry.page);
    return pages;
}

void ManualBook::Code(const std::string& text)
{
    BodyFont();
    builder_.GetFont().name = "Courier New";
    builder_.GetFont().size = 9;
    builder_.Writeln(text);
    BodyFont();
}

// widths sets the number of columns: a longer row loses its extra cells and a shorter one is
// filled up with empty cells.
void ManualBook::Table(const std::vector<std::string>& headings, const std::vector<double>& widths,
                       const std::vector<std::vector<std::string>>& rows, double padding, double fontSize)
{
    BodyFont();
    builder_.StartTable();
    auto row = [&](const std::vector<std::string>& cells, bool heading) {
        builder_.GetRowFormat().headingFormat = heading;
        for (std::size_t i = 0; i < widths.size(); ++i) {
            builder_.InsertCell();
            CellFormat& cf = builder_.GetCellFormat();
            // Starts from the default format, so that nothing set for an earlier cell, such as the
            // heading's shading, carries over.
            cf = CellFormat {};
            cf.width = widths[i];
            cf.topPadding = cf.bottomPadding = padding;
            cf.borders.bottom.width = 0.5;
            cf.borders.bottom.color = Colors::DarkGray;
            if (heading)
                cf.SetShading(Colors::WhiteSmoke);
            builder_.GetFont().bold = heading;
            builder_.GetFont().size = fontSize;
            builder_.Write(i < cells.size() ? cells[i] : "");
        }
        builder_.EndRow();
    };
    row(headings, true);
    for (const auto& r : rows)
        row(r, false);
    builder_.EndTable();
    BodyFont();
}

// The fields are updated here even after HeadingPages, because text written since then can have
// moved the headings.
void ManualBook::Save(const std::string& path)
{
    builder_.Flush();
    document_.UpdateFields();
    document_.Save(path);
}
