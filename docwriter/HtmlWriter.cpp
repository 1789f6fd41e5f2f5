#include "docwriter/HtmlWriter.h"

#include "docwriter/DocError.h"
#include "docwriter/Document.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace dw {

namespace {

std::string Escape(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", v);
    return buf;
}

const char* AlignName(Align a)
{
    switch (a) {
    case Align::Center: return "center";
    case Align::Right: return "right";
    default: return "left";
    }
}

const char* VAlignName(VAlign a)
{
    switch (a) {
    case VAlign::Center: return "middle";
    case VAlign::Bottom: return "bottom";
    default: return "top";
    }
}

std::pair<int, int> ContentsLevels(const std::string& instruction)
{
    static const std::regex re(R"re(\\o\s*"(\d)-(\d)")re");
    std::smatch m;
    if (std::regex_search(instruction, m, re)) return {std::stoi(m[1]), std::stoi(m[2])};
    return {1, 9};
}

// Numbers in neighbouring cells without padding would run into one another on screen.
constexpr double kMinSidePadding = 3.0;

// Cell padding in pixels (96 per inch): the program's HTML view reads no other unit there.
std::string Px(double points)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3gpx", points * 96.0 / 72.0);
    return text;
}

struct Heading {
    int level;
    std::string text;
    std::string anchor;
};

class HtmlPage {
public:
    HtmlPage(const Document& doc, std::ostream& out, const std::filesystem::path& finalPath)
        : doc_(doc), out_(out), finalPath_(finalPath)
    {
    }

    void Write()
    {
        CollectHeadings();
        out_ << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>"
             << Escape(headings_.empty() ? finalPath_.stem().string() : headings_.front().text)
             << "</title>\n</head>\n<body>\n";
        nextHeading_ = 0;
        for (const Block& b : doc_.GetStory(StoryType::Body).blocks) {
            if (const auto* p = std::get_if<Paragraph>(&b))
                WriteParagraph(*p);
            else
                WriteTable(*std::get<std::unique_ptr<Table>>(b));
        }
        out_ << "</body>\n</html>\n";
    }

private:
    std::string ParagraphText(const Paragraph& p) const
    {
        std::string t;
        for (const Inline& i : p.items)
            if (const auto* r = std::get_if<Run>(&i)) t += r->text;
        return t;
    }

    int LevelOf(const Paragraph& p) const { return HeadingLevel(doc_.paragraphFormats[p.format].style); }

    void CollectHeadings()
    {
        for (const Block& b : doc_.GetStory(StoryType::Body).blocks)
            if (const auto* p = std::get_if<Paragraph>(&b))
                if (int level = LevelOf(*p); level && !ParagraphText(*p).empty())
                    headings_.push_back({level, ParagraphText(*p), "h" + std::to_string(headings_.size() + 1)});
    }

    std::string FontStyle(std::uint32_t index) const
    {
        const Font& f = doc_.fonts[index];
        std::string s = "font-size:" + Num(f.size) + "pt";
        if (f.bold) s += ";font-weight:bold";
        if (!(f.color == Colors::Black)) s += ";color:#" + f.color.Hex();
        return s;
    }

    void WriteInlines(const Paragraph& p)
    {
        for (const Inline& i : p.items) {
            if (const auto* r = std::get_if<Run>(&i)) {
                out_ << "<span style=\"" << FontStyle(r->font) << "\">" << Escape(r->text) << "</span>";
            } else if (const auto* toc = std::get_if<TocField>(&i)) {
                WriteContents(*toc);
            } else if (const auto* pic = std::get_if<PictureRef>(&i)) {
                WritePicture(*pic->picture);
            } else if (const auto* rule = std::get_if<Rule>(&i)) {
                out_ << "<hr style=\"border:0;border-top:" << (rule->heavy ? "5pt double" : "0.75pt solid") << " #"
                     << rule->color.Hex() << "\">";
            }
            // Page numbers and page breaks do not exist on one continuous page.
        }
    }

    void WriteContents(const TocField& toc)
    {
        auto [lo, hi] = ContentsLevels(toc.instruction);
        out_ << "<div class=\"contents\">\n";
        for (const Heading& h : headings_) {
            if (h.level < lo || h.level > hi) continue;
            out_ << "<div style=\"margin-left:" << (h.level - lo) * 2 << "em\"><a href=\"#" << h.anchor << "\">"
                 << Escape(h.text) << "</a></div>\n";
        }
        out_ << "</div>\n";
    }

    void WritePicture(const Picture& pic)
    {
        namespace fs = std::filesystem;
        std::string name = finalPath_.stem().string() + "_" + std::to_string(++pictures_) + ".png";
        fs::path target = finalPath_.parent_path() / name;
        std::error_code ec;
        fs::copy_file(pic.path, target, fs::copy_options::overwrite_existing, ec);
        if (ec) throw DocError("Cannot copy the picture " + pic.path + " to " + target.string() + ": " + ec.message() + ".");
        out_ << "<img src=\"" << Escape(name) << "\" style=\"width:" << Num(pic.width) << "pt;height:" << Num(pic.height)
             << "pt\" alt=\"\">";
    }

    void WriteParagraph(const Paragraph& p)
    {
        const ParagraphFormat& fmt = doc_.paragraphFormats[p.format];
        // An empty heading paragraph (the one a last Writeln leaves) shows nothing in a word processor.
        int level = ParagraphText(p).empty() ? 0 : HeadingLevel(fmt.style);
        std::string align = fmt.alignment == Align::Left ? "" : std::string(" style=\"text-align:") + AlignName(fmt.alignment) + "\"";
        if (level) {
            int h = std::min(level, 6);
            out_ << "<h" << h << " id=\"" << headings_[nextHeading_++].anchor << "\"" << align << ">";
            WriteInlines(p);
            out_ << "</h" << h << ">\n";
        } else {
            out_ << "<p style=\"margin:0" << (fmt.alignment == Align::Left ? "" : std::string(";text-align:") + AlignName(fmt.alignment))
                 << "\">";
            WriteInlines(p);
            if (p.items.empty()) out_ << "&nbsp;";
            out_ << "</p>\n";
        }
    }

    std::string BorderStyle(const char* side, const Border& b) const
    {
        if (!b.Visible()) return "";
        const char* kind = b.style == LineStyle::Dot || b.style == LineStyle::DotDash ? "dotted" : "solid";
        return std::string(";border-") + side + ":" + Num(b.width) + "pt " + kind + " #" + b.color.Hex();
    }

    void WriteTable(const Table& t)
    {
        double textWidth = doc_.GetPageSetup().TextWidth();
        double tableWidth = 0;
        if (!t.rows.empty())
            for (const Cell& c : t.rows.front().cells) tableWidth += doc_.cellFormats[c.format].width;
        double percent = t.preferredWidthPercent > 0 ? t.preferredWidthPercent
                                                    : std::min(100.0, textWidth > 0 && tableWidth > 0 ? 100.0 * tableWidth / textWidth : 100.0);
        out_ << "<table style=\"border-collapse:collapse;width:" << Num(percent) << "%\">\n";
        for (const Row& row : t.rows) {
            double rowWidth = 0;
            for (const Cell& c : row.cells) rowWidth += doc_.cellFormats[c.format].width;
            out_ << "<tr>";
            for (std::size_t i = 0; i < row.cells.size(); ++i) {
                const Cell& c = row.cells[i];
                const CellFormat& cf = doc_.cellFormats[c.format];
                if (cf.horizontalMerge == HMerge::Previous) continue;
                int span = 1;
                double width = cf.width;
                if (cf.horizontalMerge == HMerge::First)
                    while (i + span < row.cells.size() &&
                           doc_.cellFormats[row.cells[i + span].format].horizontalMerge == HMerge::Previous)
                        width += doc_.cellFormats[row.cells[i + span++].format].width;
                out_ << "<td";
                if (span > 1) out_ << " colspan=\"" << span << "\"";
                out_ << " style=\"width:" << Num(rowWidth > 0 ? 100.0 * width / rowWidth : 0) << "%;vertical-align:"
                     << VAlignName(cf.verticalAlignment) << ";padding:" << Px(cf.topPadding) << " "
                     << Px(std::max(cf.rightPadding, kMinSidePadding)) << " " << Px(cf.bottomPadding) << " "
                     << Px(std::max(cf.leftPadding, kMinSidePadding));
                if (cf.shaded) out_ << ";background-color:#" << cf.shading.Hex();
                out_ << BorderStyle("left", cf.borders.left) << BorderStyle("right", cf.borders.right)
                     << BorderStyle("top", cf.borders.top) << BorderStyle("bottom", cf.borders.bottom) << "\">";
                for (const Paragraph& p : c.paragraphs) {
                    const ParagraphFormat& fmt = doc_.paragraphFormats[p.format];
                    out_ << "<div style=\"text-align:" << AlignName(fmt.alignment) << "\">";
                    WriteInlines(p);
                    out_ << "</div>";
                }
                out_ << "</td>";
            }
            out_ << "</tr>\n";
        }
        out_ << "</table>\n";
    }

    const Document& doc_;
    std::ostream& out_;
    std::filesystem::path finalPath_;
    std::vector<Heading> headings_;
    std::size_t nextHeading_ = 0;
    int pictures_ = 0;
};

}  // namespace

void WriteHtml(const Document& doc, const std::string& path, const std::string& finalPath)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) throw DocError("Cannot write " + path + ".");
    HtmlPage(doc, out, std::filesystem::path(finalPath)).Write();
    out.flush();
    if (!out) throw DocError("Cannot write " + path + ": the disk may be full.");
}

}  // namespace dw
