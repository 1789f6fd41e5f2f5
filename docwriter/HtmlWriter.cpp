#include "docwriter/HtmlWriter.h"

#include "docwriter/DocError.h"
#include "docwriter/Document.h"
#include "docwriter/PictureFile.h"
#include "docwriter/SaveTarget.h"
#include "docwriter/TextUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <regex>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

namespace {

namespace fs = std::filesystem;

void AppendEscaped(std::string& out, std::string_view s)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char* entity = nullptr;
        switch (s[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        out.append(s, start, i - start);
        out += entity;
        start = i + 1;
    }
    out.append(s, start, std::string_view::npos);
}

std::string Escape(std::string_view s)
{
    std::string out;
    AppendEscaped(out, s);
    return out;
}

// A path segment as a link may hold it: every byte outside the unreserved set percent-encoded.
std::string UrlSegment(const std::string& s)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string Num(double v)
{
    return NumberText(v, 4);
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
    return NumberText(points * 96.0 / 72.0, 3) + "px";
}

std::string Padding(const CellFormat& cf)
{
    const std::string top = Px(cf.topPadding), bottom = Px(cf.bottomPadding);
    const std::string right = Px(std::max(cf.rightPadding, kMinSidePadding));
    const std::string left = Px(std::max(cf.leftPadding, kMinSidePadding));
    if (top == bottom && left == right) return top + " " + left;
    return top + " " + right + " " + bottom + " " + left;
}

// Every cell takes this from the page's style sheet and says only where it differs: the cells
// of a long report are the bulk of its bytes.
const CellFormat kSheetCell = [] {
    CellFormat f;
    f.verticalAlignment = VAlign::Center;
    return f;
}();

std::string BorderStyle(const char* side, const Border& b)
{
    if (!b.Visible()) return "";
    const char* kind = b.style == LineStyle::Dot || b.style == LineStyle::DotDash ? "dotted" : "solid";
    return std::string("border-") + side + ":" + Num(b.width) + "pt " + kind + " #" + b.color.Hex() + ";";
}

std::string ParagraphText(const Paragraph& p)
{
    std::string t;
    for (const Inline& i : p.items)
        if (const auto* r = std::get_if<Run>(&i)) t += r->text;
    return t;
}

struct Heading {
    int level;
    std::string text;
    std::string anchor;
    int page;
};

// A file of the book being written, with its bytes gathered into large writes.
class PageFile {
public:
    explicit PageFile(std::string path) : path_(std::move(path))
    {
        file_ = std::fopen(path_.c_str(), "wb");
        if (!file_) throw DocError("Cannot write " + path_ + ": " + std::strerror(errno) + ".");
    }
    PageFile(std::string path, mode_t mode) : PageFile(std::move(path)) { ::fchmod(fileno(file_), mode); }
    ~PageFile()
    {
        if (file_) std::fclose(file_);
    }
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    void Write(const std::string& bytes)
    {
        errno = 0;
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) Fail();
    }
    // Closes the file; Sync waits for its bytes to reach the disk.
    void Close()
    {
        errno = 0;
        if (std::fflush(file_) != 0) Fail();
        const int rc = std::fclose(file_);
        file_ = nullptr;
        if (rc != 0) Fail();
    }

    // A closed file's bytes on the disk before it is moved into place.
    static void Sync(const std::string& path)
    {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0 || fsync(fd) != 0) {
            const std::string why = std::strerror(errno);
            if (fd >= 0) close(fd);
            throw DocError("Cannot write " + path + ": " + why + ".");
        }
        close(fd);
    }

private:
    [[noreturn]] void Fail() const
    {
        const int why = errno;
        throw DocError("Cannot write " + path_ + ": " + (why != 0 ? std::strerror(why) : "the disk may be full") + ".");
    }
    std::string path_;
    std::FILE* file_ = nullptr;
};

bool IsPageFileName(const std::string& name)
{
    static const std::regex re(R"(page[0-9]+\.htm)");
    return std::regex_match(name, re);
}

// The temporary folders of a book: the new pages while they are written, the earlier ones
// while they are replaced.
constexpr const char* kNewPagesTag = ".tmp";
constexpr const char* kOldPagesTag = ".old";

class HtmlBook final : public BodySink {
public:
    // The book lands where the path's links lead (a user's own link stays one), its pages
    // folder beside that file.
    HtmlBook(const Document& doc, const fs::path& path, const WebPageOptions& options)
        : doc_(doc), asked_(path), target_(ResolveSaveTarget(path.string())), options_(options)
    {
        folder_ = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
        stem_ = target_.stem().string();
        // Refused here, before anything is written, when the pages folder is a planted link.
        pagesNamed_ = folder_ / (stem_ + "_pages");
        SetPagesAt(FollowSaveLinks(pagesNamed_.string()));
        RefuseOtherUsersFolder(pages_.string(), "the pages of " + target_.string());
        for (const char* tag : {kNewPagesTag, kOldPagesTag})
            RemoveStaleTempFolders(pagesFolder_, pages_.filename().string(), tag, IsPageFileName);
        mainTemp_ = std::make_unique<SaveTemp>(folder_, target_.string(), target_.string(), doc_.SourceFile());
    }

    ~HtmlBook() override
    {
        if (committed_) return;
        page_.reset();
        std::error_code ec;
        if (pagesTemp_)
            fs::remove_all(pagesTemp_->Path(), ec);
    }

    void TakeParagraph(const Paragraph& p) override
    {
        BreakPageIfFull();
        WriteParagraph(p);
        FlushPage();
    }

    void TakeRows(const Table& t, bool complete) override
    {
        if (&t != table_) BeginTable(t);
        for (const Row& r : t.rows) WriteRow(r);
        if (complete) EndTable();
        FlushPage();
    }

    void Commit(const std::string& path) override
    {
        if (fs::path(path) != asked_)
            throw DocError("Cannot save " + path + ": the document was written as it was built to " + asked_.string() + ".");
        if (table_) EndTable();
        if (pageNumber_ > 1) EndLaterPage(false);
        WriteFirstPage();
        MoveIntoPlace();
        committed_ = true;
    }

private:
    // ---- pages ----

    // The link from one page of the book to another.
    std::string Href(int from, int to) const
    {
        const std::string folder = UrlSegment(stem_ + "_pages");
        if (to == from) return "";
        if (from == 1) return folder + "/page" + std::to_string(to) + ".htm";
        if (to == 1) return "../" + UrlSegment(target_.filename().string());
        return "page" + std::to_string(to) + ".htm";
    }

    std::string PictureHref(const std::string& name) const
    {
        return (pageNumber_ == 1 ? "" : "../") + UrlSegment(name);
    }

    static std::string Head(const std::string& title)
    {
        return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escape(title) +
               "</title>\n<style>td{vertical-align:" + VAlignName(kSheetCell.verticalAlignment) +
               ";padding:" + Padding(kSheetCell) + "}</style>\n</head>\n<body>\n";
    }

    // A full page ends here unless the last thing written belongs with what comes next (a
    // heading with its text or table, a table's heading rows with its first row).
    void BreakPageIfFull()
    {
        if (keepWithNext_ || pageBytes_ + out_.size() < options_.pageBytes) return;
        const bool inTable = chunkOpen_;
        if (inTable) CloseChunk();
        if (pageNumber_ == 1) {
            firstPage_ = std::move(out_);
            out_.clear();
        } else {
            EndLaterPage(true);
        }
        ++pageNumber_;
        BeginLaterPage();
        if (inTable) {
            OpenChunk();
            for (const std::string& row : headingRows_) out_ += row;
        }
    }

    void BeginLaterPage()
    {
        if (!pagesTemp_)
            pagesTemp_ =
                std::make_unique<SaveTempFolder>(pagesFolder_, pages_.filename().string(), kNewPagesTag, PagesShown());
        pageFiles_.push_back((fs::path(pagesTemp_->Path()) / ("page" + std::to_string(pageNumber_) + ".htm")).string());
        page_ = std::make_unique<PageFile>(pageFiles_.back(), NewFileMode(doc_.SourceFile()));
        pageBytes_ = 0;
        std::string where;
        for (int h : headingPath_) where += (where.empty() ? "" : " / ") + headings_[h].text;
        pageStarts_.push_back(where);
        out_ += Head(stem_ + " - page " + std::to_string(pageNumber_));
        out_ += "<p style=\"margin:0\"><a href=\"" + Href(pageNumber_, pageNumber_ - 1) + "\">Previous page</a> | <a href=\"" +
                Href(pageNumber_, 1) +
                "\">First page</a> | Page " + std::to_string(pageNumber_) + "</p>\n";
    }

    void EndLaterPage(bool another)
    {
        if (another)
            out_ += "<p style=\"margin:0\"><a href=\"page" + std::to_string(pageNumber_ + 1) + ".htm\">Next page</a></p>\n";
        out_ += "</body>\n</html>\n";
        page_->Write(out_);
        out_.clear();
        page_->Close();
        page_.reset();
    }

    // Later pages go to their file as they fill; the first waits for the contents.
    void FlushPage()
    {
        if (pageNumber_ == 1 || out_.size() < (std::size_t(1) << 18)) return;
        pageBytes_ += out_.size();
        page_->Write(out_);
        out_.clear();
    }

    void WriteFirstPage()
    {
        std::string& body = pageNumber_ == 1 ? out_ : firstPage_;
        const std::size_t at = contents_ ? contentsAt_ : body.size();
        std::string page = Head(headings_.empty() ? stem_ : headings_.front().text);
        page.append(body, 0, at);
        if (contents_) page += ContentsList();
        page.append(body, at, std::string::npos);
        if (pageNumber_ > 1) page += PageList();
        page += "</body>\n</html>\n";
        PageFile file(mainTemp_->Path());
        file.Write(page);
        file.Close();
        // The first page replaces the report at its path: it is on the disk before it moves.
        // Later pages are left to the system's writing back: a report is made again from its
        // model, and waiting for 350 MB of pages took longer than writing them.
        PageFile::Sync(mainTemp_->Path());
    }

    std::string ContentsList() const
    {
        std::string s = "<div class=\"contents\">\n";
        for (const Heading& h : headings_) {
            if (h.level < contentsLevels_.first || h.level > contentsLevels_.second) continue;
            s += "<div style=\"margin-left:" + std::to_string((h.level - contentsLevels_.first) * 2) + "em\"><a href=\"" +
                 Href(1, h.page) + "#" + h.anchor + "\">" + Escape(h.text) + "</a></div>\n";
        }
        return s + "</div>\n";
    }

    // The end of a first page that others follow: the way on, and every page with the heading
    // it starts under.
    std::string PageList() const
    {
        std::string s = "<p style=\"margin:0\"><a href=\"" + Href(1, 2) + "\">Next page</a></p>\n";
        s += "<p style=\"margin:0\"><b>Pages</b></p>\n";
        for (std::size_t i = 0; i < pageStarts_.size(); ++i) {
            const int page = static_cast<int>(i) + 2;
            s += "<div><a href=\"" + Href(1, page) + "\">Page " + std::to_string(page) + "</a>";
            if (!pageStarts_[i].empty()) s += ": " + Escape(pageStarts_[i]);
            s += "</div>\n";
        }
        return s;
    }

    void MoveIntoPlace()
    {
        FinishSaveTemp(mainTemp_->Path(), target_.string(), target_.string(), doc_.SourceFile());
        // Again: a link or another user's folder may have been put there while the report was written.
        SetPagesAt(FollowSaveLinks(pagesNamed_.string()));
        RefuseOtherUsersFolder(pages_.string(), "the pages of " + target_.string());
        const fs::path& pages = pages_;
        std::error_code ec;
        const bool pagesThere = fs::exists(fs::symlink_status(pages, ec));
        if (pagesTemp_ && pagesThere && !fs::is_directory(fs::symlink_status(pages, ec)))
            throw DocError("Cannot save the pages of " + target_.string() + ": " + PagesShown()
                           + " is there and is no folder of pages; it is left as it is (move it away or save the "
                             "report under another name).");
        PlacePictures();
        if (!pagesTemp_) {
            Rename(mainTemp_->Path(), target_);
            mainTemp_->Placed();
            RemoveStalePages(pages, pages == pagesNamed_);
            return;
        }
        if (!pagesThere) {
            ::fchmod(pagesTemp_->Descriptor(), NewFolderMode(doc_.SourceFile()));
            Rename(pagesTemp_->Path(), pages);
            try {
                Rename(mainTemp_->Path(), target_);
            } catch (...) {
                std::rename(pages.c_str(), pagesTemp_->Path().c_str());
                throw;
            }
            mainTemp_->Placed();
            pagesTemp_->Placed();
            pagesTemp_.reset();
            return;
        }
        ReplacePagesIn(pages);
    }

    // The pictures take their names just before the pages do, each where its name's links lead
    // now, with the owner, group and mode of the picture it replaces.
    void PlacePictures()
    {
        for (const PictureTemp& picture : pictureFiles_) {
            const std::string at = ResolveSaveTarget(picture.named.string());
            FinishSaveTemp(picture.temp->Path(), at, at, doc_.SourceFile());
            Rename(picture.temp->Path(), at);
            picture.temp->Placed();
        }
    }

    // The pages folder may hold the user's own files beside the pages: only the page files of
    // the earlier book are replaced or removed, and they come back when the save fails.
    void ReplacePagesIn(const fs::path& pages)
    {
        SaveTempFolder oldFolder(pagesFolder_, pages.filename().string(), kOldPagesTag, PagesShown());
        const fs::path old = oldFolder.Path();
        std::vector<std::pair<fs::path, fs::path>> moved;  // done so far, to be undone on failure
        try {
            std::error_code ec;
            std::vector<fs::path> earlier;
            for (const auto& e : fs::directory_iterator(pages, ec))
                if (e.is_regular_file(ec) && IsPageFileName(e.path().filename().string()))
                    earlier.push_back(e.path());
            if (ec)
                throw DocError("Cannot save the pages of " + target_.string() + ": " + pages.string() + ": "
                               + ec.message() + ".");
            for (const fs::path& page : earlier)
                MoveFile(page, old / page.filename(), moved);
            for (const std::string& page : pageFiles_)
                MoveFile(page, pages / fs::path(page).filename(), moved);
            Rename(mainTemp_->Path(), target_);
        } catch (...) {
            for (auto m = moved.rbegin(); m != moved.rend(); ++m)
                std::rename(m->second.c_str(), m->first.c_str());
            throw;
        }
        mainTemp_->Placed();
        std::error_code ec;
        for (const auto& m : moved)
            if (m.second.parent_path() == old)
                fs::remove(m.second, ec);
        pagesTemp_.reset();
    }

    // Where the pages go: pages, the pages folder's name with the user's own links followed.
    void SetPagesAt(const std::string& pages)
    {
        pages_ = pages;
        pagesFolder_ = pages_.parent_path().empty() ? fs::path(".") : pages_.parent_path();
    }

    // The pages folder as a message names it.
    std::string PagesShown() const
    {
        if (pages_ == pagesNamed_)
            return pagesNamed_.string();
        return pagesNamed_.string() + " (a link to " + pages_.string() + ")";
    }

    static void MoveFile(const fs::path& from, const fs::path& to, std::vector<std::pair<fs::path, fs::path>>& moved)
    {
        Rename(from, to);
        moved.emplace_back(from, to);
    }

    static void Rename(const fs::path& from, const fs::path& to)
    {
        if (std::rename(from.c_str(), to.c_str()) != 0)
            throw DocError("Cannot save " + to.string() + ": " + std::strerror(errno) + ".");
    }

    // Only the page files an earlier book wrote: anything else in the folder is the user's. The
    // folder goes when that empties it, unless the user's link leads to it (the link would be
    // left dangling).
    static void RemoveStalePages(const fs::path& pages, bool removeFolder)
    {
        std::error_code ec;
        if (!fs::is_directory(fs::symlink_status(pages, ec)))
            return;
        for (const auto& e : fs::directory_iterator(pages, ec))
            if (e.is_regular_file(ec) && IsPageFileName(e.path().filename().string())) fs::remove(e.path(), ec);
        if (removeFolder)
            fs::remove(pages, ec);  // only when empty
    }

    // ---- paragraphs ----

    const std::string& FontStyle(std::uint32_t index)
    {
        if (fontStyle_.size() <= index) fontStyle_.resize(doc_.fonts.size());
        std::optional<std::string>& s = fontStyle_[index];
        if (!s) s = FontDeclarations(doc_.fonts[index], 0);
        return *s;
    }

    // The declarations of a font; the size is left out when it is `inherited`.
    static std::string FontDeclarations(const Font& f, double inherited)
    {
        std::string s;
        if (f.size != inherited) s += "font-size:" + Num(f.size) + "pt;";
        if (f.bold) s += "font-weight:bold;";
        if (!(f.color == Colors::Black)) s += "color:#" + f.color.Hex() + ";";
        if (!s.empty()) s.pop_back();
        return s;
    }

    void WriteInlines(const Paragraph& p)
    {
        for (const Inline& i : p.items) {
            if (const auto* r = std::get_if<Run>(&i)) {
                out_ += "<span style=\"";
                out_ += FontStyle(r->font);
                out_ += "\">";
                AppendEscaped(out_, r->text);
                out_ += "</span>";
            } else if (const auto* toc = std::get_if<TocField>(&i)) {
                if (pageNumber_ == 1 && !contents_) {
                    contents_ = true;
                    contentsAt_ = out_.size();
                    contentsLevels_ = ContentsLevels(toc->instruction);
                }
            } else if (const auto* pic = std::get_if<PictureRef>(&i)) {
                WritePicture(*pic->picture);
            } else if (const auto* rule = std::get_if<Rule>(&i)) {
                out_ += std::string("<hr style=\"border:0;border-top:") + (rule->heavy ? "5pt double" : "0.75pt solid") + " #" +
                        rule->color.Hex() + "\">";
            }
            // Page numbers and page breaks have no place on a web page.
        }
    }

    // A picture is copied beside the report as the report itself is saved: into a temporary
    // there, which takes the picture's name when the book does.
    void WritePicture(const Picture& pic)
    {
        const std::string name = stem_ + "_" + std::to_string(++pictures_) + ".png";
        const fs::path named = folder_ / name;
        const std::string bytes = ReadPictureFile(pic.path);
        const fs::path target = ResolveSaveTarget(named.string());
        const fs::path at = target.parent_path().empty() ? fs::path(".") : target.parent_path();
        auto temp = std::make_unique<SaveTemp>(at, target.string(), target.string(), doc_.SourceFile());
        PageFile file(temp->Path());
        file.Write(bytes);
        file.Close();
        pictureFiles_.push_back({named, std::move(temp)});
        out_ += "<img src=\"" + Escape(PictureHref(name)) + "\" style=\"width:" + Num(pic.width) + "pt;height:" +
                Num(pic.height) + "pt\" alt=\"\">";
    }

    void WriteParagraph(const Paragraph& p)
    {
        const ParagraphFormat& fmt = doc_.paragraphFormats[p.format];
        const std::string text = ParagraphText(p);
        // An empty heading paragraph (the one a last Writeln leaves) shows nothing in a word processor.
        const int level = text.empty() ? 0 : HeadingLevel(fmt.style);
        if (level) {
            const int h = std::min(level, 6);
            headings_.push_back({level, text, "h" + std::to_string(headings_.size() + 1), pageNumber_});
            headingPath_.resize(std::min<std::size_t>(headingPath_.size(), level - 1));
            headingPath_.push_back(static_cast<int>(headings_.size()) - 1);
            out_ += "<h" + std::to_string(h) + " id=\"" + headings_.back().anchor + "\"";
            if (fmt.alignment != Align::Left) out_ += std::string(" style=\"text-align:") + AlignName(fmt.alignment) + "\"";
            out_ += ">";
            WriteInlines(p);
            out_ += "</h" + std::to_string(h) + ">\n";
            keepWithNext_ = true;
        } else {
            if (!p.items.empty()) keepWithNext_ = false;
            out_ += "<p style=\"margin:0";
            if (fmt.alignment != Align::Left) out_ += std::string(";text-align:") + AlignName(fmt.alignment);
            out_ += "\">";
            WriteInlines(p);
            if (p.items.empty()) out_ += "&nbsp;";
            out_ += "</p>\n";
        }
    }

    // ---- tables ----

    void BeginTable(const Table& t)
    {
        table_ = &t;
        headingRows_.clear();
        leadingRows_ = true;
        chunkRows_ = 0;
        chunkOpen_ = false;
        textMarkup_.clear();
        double textWidth = doc_.GetPageSetup().TextWidth();
        double tableWidth = 0;
        tableFontSize_ = 0;
        if (!t.rows.empty()) {
            for (const Cell& c : t.rows.front().cells) {
                tableWidth += doc_.cellFormats[c.format].width;
                for (const Paragraph& p : c.paragraphs)
                    for (const Inline& i : p.items)
                        if (const auto* r = std::get_if<Run>(&i); r && tableFontSize_ == 0) tableFontSize_ = doc_.fonts[r->font].size;
            }
        }
        const double percent = t.preferredWidthPercent > 0
                                   ? t.preferredWidthPercent
                                   : std::min(100.0, textWidth > 0 && tableWidth > 0 ? 100.0 * tableWidth / textWidth : 100.0);
        // The width as an attribute: the program's view ignores it in the style. That view also
        // adds the cells' border lines to a full width, which would scroll the page sideways.
        tableTag_ = "<table width=\"" + Num(std::min(percent, 99.5)) + "%\" style=\"border-collapse:collapse";
        if (tableFontSize_ > 0) tableTag_ += ";font-size:" + Num(tableFontSize_) + "pt";
        tableTag_ += "\">\n";
    }

    void OpenChunk()
    {
        out_ += tableTag_;
        chunkOpen_ = true;
        chunkRows_ = 0;
        widthsDue_ = true;
    }

    void CloseChunk()
    {
        out_ += "</table>\n";
        chunkOpen_ = false;
    }

    void EndTable()
    {
        if (chunkOpen_) CloseChunk();
        table_ = nullptr;
        keepWithNext_ = false;
    }

    void WriteRow(const Row& row)
    {
        const bool heading = leadingRows_ && doc_.rowFormats[row.format].headingFormat;
        if (!heading) leadingRows_ = false;
        // Pages break before a table or between its body rows.
        if (!heading || !chunkOpen_) BreakPageIfFull();
        if (!heading && chunkOpen_ && chunkRows_ >= options_.chunkRows) CloseChunk();
        if (!chunkOpen_) OpenChunk();
        const std::size_t start = out_.size();
        // Widths in the first rows of each table written and in every heading row, which may
        // start a page; the other rows take them from there.
        const bool widths = widthsDue_ || heading;
        out_ += "<tr>";
        double rowWidth = 0;
        for (const Cell& c : row.cells) rowWidth += doc_.cellFormats[c.format].width;
        for (std::size_t i = 0; i < row.cells.size(); ++i) WriteCell(row, i, rowWidth, widths);
        out_ += "</tr>\n";
        if (heading)
            headingRows_.push_back(out_.substr(start));
        else
            ++chunkRows_;
        widthsDue_ = false;
        keepWithNext_ = heading;
    }

    // What a cell says of itself beyond the page's style sheet: attributes, then declarations.
    struct CellMarkup {
        std::string attributes;
        std::string style;
    };

    const CellMarkup& CellFormatMarkup(std::uint32_t index)
    {
        if (cellMarkup_.size() <= index) cellMarkup_.resize(doc_.cellFormats.size());
        std::optional<CellMarkup>& m = cellMarkup_[index];
        if (m) return *m;
        const CellFormat& cf = doc_.cellFormats[index];
        CellMarkup d;
        if (cf.verticalAlignment != kSheetCell.verticalAlignment)
            d.attributes = std::string(" valign=\"") + VAlignName(cf.verticalAlignment) + "\"";
        if (Padding(cf) != Padding(kSheetCell)) d.style += "padding:" + Padding(cf) + ";";
        // The page is white: a white cell needs no shade of its own.
        if (cf.shaded && !(cf.shading == Colors::White)) d.style += "background-color:#" + cf.shading.Hex() + ";";
        d.style += BorderStyle("left", cf.borders.left) + BorderStyle("right", cf.borders.right) +
                   BorderStyle("top", cf.borders.top) + BorderStyle("bottom", cf.borders.bottom);
        m = std::move(d);
        return *m;
    }

    // Alignment and font of a cell holding one run, written on the cell itself.
    const CellMarkup& TextMarkup(std::uint32_t paragraphFormat, std::uint32_t font)
    {
        const std::uint64_t key = (std::uint64_t(paragraphFormat) << 32) | font;
        auto it = textMarkup_.find(key);
        if (it != textMarkup_.end()) return it->second;
        const Align a = doc_.paragraphFormats[paragraphFormat].alignment;
        CellMarkup d;
        if (a != Align::Left) d.attributes = std::string(" align=\"") + AlignName(a) + "\"";
        d.style = FontDeclarations(doc_.fonts[font], tableFontSize_);
        return textMarkup_.emplace(key, std::move(d)).first->second;
    }

    void WriteCell(const Row& row, std::size_t& i, double rowWidth, bool widths)
    {
        const Cell& c = row.cells[i];
        const CellFormat& cf = doc_.cellFormats[c.format];
        if (cf.horizontalMerge == HMerge::Previous) return;
        int span = 1;
        double width = cf.width;
        if (cf.horizontalMerge == HMerge::First)
            while (i + span < row.cells.size() && doc_.cellFormats[row.cells[i + span].format].horizontalMerge == HMerge::Previous)
                width += doc_.cellFormats[row.cells[i + span++].format].width;
        const Run* single = nullptr;
        if (c.paragraphs.size() == 1 && c.paragraphs.front().items.size() == 1)
            single = std::get_if<Run>(&c.paragraphs.front().items.front());

        out_ += "<td";
        if (span > 1) out_ += " colspan=\"" + std::to_string(span) + "\"";
        const CellMarkup& cell = CellFormatMarkup(c.format);
        const CellMarkup* text = single ? &TextMarkup(c.paragraphs.front().format, single->font) : nullptr;
        out_ += cell.attributes;
        if (text) out_ += text->attributes;
        std::string& style = scratch_;
        style.clear();
        if (widths) style = "width:" + Num(rowWidth > 0 ? 100.0 * width / rowWidth : 0) + "%;";
        style += cell.style;
        if (text) style += text->style;
        if (!style.empty() && style.back() == ';') style.pop_back();
        if (!style.empty()) {
            out_ += " style=\"";
            out_ += style;
            out_ += "\"";
        }
        out_ += ">";
        if (single) {
            AppendEscaped(out_, single->text);
        } else if (!(c.paragraphs.size() == 1 && c.paragraphs.front().items.empty())) {
            for (const Paragraph& p : c.paragraphs) {
                out_ += std::string("<div style=\"text-align:") + AlignName(doc_.paragraphFormats[p.format].alignment) + "\">";
                WriteInlines(p);
                out_ += "</div>";
            }
        }
        out_ += "</td>";
    }

    const Document& doc_;
    fs::path asked_;
    fs::path target_;
    WebPageOptions options_;
    fs::path folder_;
    std::string stem_;
    std::unique_ptr<SaveTemp> mainTemp_;
    fs::path pagesNamed_;   // "<stem>_pages" beside the report
    fs::path pages_;        // where its links lead
    fs::path pagesFolder_;  // the folder holding pages_, and the pages' temporary folders
    std::unique_ptr<SaveTempFolder> pagesTemp_;
    struct PictureTemp {
        fs::path named;  // "<stem>_N.png" beside the report
        std::unique_ptr<SaveTemp> temp;
    };
    std::vector<PictureTemp> pictureFiles_;
    bool committed_ = false;

    int pageNumber_ = 1;
    std::string out_;  // the page being written, from <body> on for the first
    std::string firstPage_;  // the first page's body once later pages have begun
    std::size_t pageBytes_ = 0;  // of the page being written, already in its file
    bool keepWithNext_ = false;
    std::unique_ptr<PageFile> page_;
    std::vector<std::string> pageFiles_;  // the later pages' temporary files
    std::vector<std::string> pageStarts_;  // the headings each later page starts under
    std::vector<int> headingPath_;  // the headings in force, by level

    std::vector<Heading> headings_;
    bool contents_ = false;
    std::size_t contentsAt_ = 0;
    std::pair<int, int> contentsLevels_{1, 9};
    int pictures_ = 0;

    const Table* table_ = nullptr;
    std::string tableTag_;
    double tableFontSize_ = 0;
    std::vector<std::string> headingRows_;
    bool leadingRows_ = false;
    bool chunkOpen_ = false;
    bool widthsDue_ = false;
    std::size_t chunkRows_ = 0;

    std::vector<std::optional<std::string>> fontStyle_;
    std::string scratch_;  // one cell's declarations, kept to spare an allocation per cell
    std::vector<std::optional<CellMarkup>> cellMarkup_;
    std::unordered_map<std::uint64_t, CellMarkup> textMarkup_;
};

}  // namespace

std::unique_ptr<BodySink> MakeWebPageSink(const Document& doc, const std::string& path, const WebPageOptions& options)
{
    return std::make_unique<HtmlBook>(doc, fs::path(path), options);
}

void SaveWebPage(const Document& doc, const std::string& path, const WebPageOptions& options)
{
    HtmlBook book(doc, fs::path(path), options);
    for (const Block& b : doc.GetStory(StoryType::Body).blocks) {
        if (const auto* p = std::get_if<Paragraph>(&b))
            book.TakeParagraph(*p);
        else
            book.TakeRows(*std::get<std::unique_ptr<Table>>(b), true);
    }
    book.Commit(path);
}

}  // namespace dw
