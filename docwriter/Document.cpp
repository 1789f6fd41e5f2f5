#include "docwriter/Document.h"
#include "docwriter/HtmlWriter.h"

#include "docwriter/DocError.h"
#include "docwriter/DocumentBuilder.h"
#include "docwriter/DocxWriter.h"
#include "docwriter/Layout.h"
#include "docwriter/PdfWriter.h"
#include "docwriter/SaveTarget.h"
#include "docwriter/TextShaper.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dw {

Document::Document()
{
    Font normal;  // a word processor's default: Times New Roman 12
    styles_[StyleId::Normal] = {"Normal", normal, 0, 0};
    for (int level = 1; level <= 9; ++level) {
        Font f = normal;
        f.bold = true;
        f.size = level == 1 ? 16 : level == 2 ? 13 : 12;
        styles_[level] = {"Heading" + std::to_string(level), f, level == 1 ? 12.0 : 6.0, 3.0};
    }
    for (int id = StyleId::Toc1; id <= StyleId::Toc9; ++id) styles_[id] = {"TOC" + std::to_string(id - StyleId::Toc1 + 1), normal, 0, 0};
    fonts.Intern(normal);
    paragraphFormats.Intern(ParagraphFormat{});
    cellFormats.Intern(CellFormat{});
    rowFormats.Intern(RowFormat{});
}

Document::~Document() = default;

Story& Document::GetStory(StoryType type)
{
    return type == StoryType::Body ? body_ : type == StoryType::FooterPrimary ? footerPrimary_ : footerFirst_;
}

const Story& Document::GetStory(StoryType type) const
{
    return type == StoryType::Body ? body_ : type == StoryType::FooterPrimary ? footerPrimary_ : footerFirst_;
}

Style& Document::GetStyle(int styleId)
{
    auto it = styles_.find(styleId);
    if (it == styles_.end()) throw DocError("Unknown style identifier " + std::to_string(styleId));
    return it->second;
}

const Style& Document::GetStyle(int styleId) const
{
    return const_cast<Document*>(this)->GetStyle(styleId);
}

void Document::Flush()
{
    if (builder_) builder_->Flush();
}

namespace {

// The heading levels a contents field lists: its \o "a-b" switch, all nine without one.
std::pair<int, int> TocLevels(const std::string& instruction)
{
    static const std::regex re(R"re(\\o\s*"(\d)-(\d)")re");
    std::smatch m;
    if (std::regex_search(instruction, m, re)) return {std::stoi(m[1]), std::stoi(m[2])};
    return {1, 9};
}

}  // namespace

void Document::StreamWebPage(const std::string& path)
{
    if (sink_ || !streamedTo_.empty()) throw DocError("The document is already being written to a web page.");
    Flush();
    sink_ = MakeWebPageSink(*this, path, webPage_);
    streamedTo_ = path;
}

void Document::DrainBody(bool tableOpen, bool all)
{
    if (!sink_) return;
    auto& blocks = body_.blocks;
    // The builder still writes into the last block, and looks at the one before when it starts
    // a table; an open table's blocks before it are finished.
    const std::size_t keep = all ? 0 : tableOpen ? 1 : 2;
    const std::size_t done = blocks.size() > keep ? blocks.size() - keep : 0;
    for (std::size_t i = 0; i < done; ++i) {
        if (const auto* p = std::get_if<Paragraph>(&blocks[i]))
            sink_->TakeParagraph(*p);
        else
            sink_->TakeRows(*std::get<std::unique_ptr<Table>>(blocks[i]), true);
    }
    blocks.erase(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(done));
    if (!tableOpen || all || blocks.empty()) return;
    // The open table's rows but its last, which keeps the table from looking empty.
    Table& t = *std::get<std::unique_ptr<Table>>(blocks.back());
    if (t.rows.size() < 2) return;
    Row last = std::move(t.rows.back());
    t.rows.pop_back();
    sink_->TakeRows(t, false);
    t.rows.clear();
    t.rows.push_back(std::move(last));
}

void Document::UpdateFields()
{
    if (!streamedTo_.empty()) throw DocError("A web page written as it is built has no fields to update.");
    Flush();
    std::vector<TocField*> fields;
    for (Block& b : body_.blocks)
        if (auto* p = std::get_if<Paragraph>(&b))
            for (Inline& item : p->items)
                if (auto* toc = std::get_if<TocField>(&item)) fields.push_back(toc);

    // Bookmark every heading a field lists, in document order.
    int sequence = 0;
    for (Block& b : body_.blocks)
        if (auto* p = std::get_if<Paragraph>(&b)) {
            p->bookmark.clear();
            int level = HeadingLevel(paragraphFormats[p->format].style);
            if (level == 0 || ParagraphText(*p).empty()) continue;
            for (TocField* f : fields) {
                auto [lo, hi] = TocLevels(f->instruction);
                if (level >= lo && level <= hi) {
                    p->bookmark = "_Toc" + std::to_string(100000 + ++sequence);
                    break;
                }
            }
        }
    for (TocField* f : fields) {
        auto [lo, hi] = TocLevels(f->instruction);
        f->entries.clear();
        for (Block& b : body_.blocks)
            if (auto* p = std::get_if<Paragraph>(&b)) {
                int level = HeadingLevel(paragraphFormats[p->format].style);
                if (!p->bookmark.empty() && level >= lo && level <= hi)
                    f->entries.push_back({ParagraphText(*p), level, 0, p->bookmark});
            }
    }
    // The contents take room themselves: lay out until the page numbers stand still.
    TextShaper shaper(*this);
    for (int pass = 0; pass < 4; ++pass) {
        LayoutResult layout = LayoutEngine(*this, shaper, false).Run();
        std::map<std::string, int> pageOf;
        for (const HeadingInfo& h : layout.headings)
            if (!h.paragraph->bookmark.empty()) pageOf.emplace(h.paragraph->bookmark, h.page);
        bool changed = false;
        for (TocField* f : fields)
            for (TocEntry& e : f->entries) {
                int page = pageOf.count(e.bookmark) ? pageOf[e.bookmark] : 0;
                changed |= page != e.page;
                e.page = page;
            }
        if (!changed) break;
    }
    fieldsUpdated_ = true;
}

int Document::PageCount()
{
    if (!streamedTo_.empty()) throw DocError("A web page written as it is built has no layout.");
    TextShaper shaper(*this);
    return static_cast<int>(LayoutEngine(*this, shaper, false).Run().pages.size());
}

namespace {

// ASCII only: the C library's tolower follows the user's locale (under Turkish rules 'I' stays).
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

void Document::Save(const std::string& path)
{
    namespace fs = std::filesystem;
    Flush();
    std::string ext = Lower(fs::path(path).extension().string());
    if (ext != ".docx" && ext != ".pdf" && ext != ".htm")
        throw DocError("Cannot save " + path + ": unknown format \"" + ext + "\" (use .docx, .pdf or .htm).");
    if (!streamedTo_.empty()) {
        if (!sink_) throw DocError("Cannot save " + path + ": the document was written to " + streamedTo_ + " already.");
        // An open table or paragraph ends here; the builder keeps a valid cursor afterwards.
        if (builder_) builder_->MoveToDocumentEnd();
        DrainBody(false, true);
        body_.blocks.emplace_back(Paragraph{});
        std::unique_ptr<BodySink> sink = std::move(sink_);
        sink->Commit(path);
        return;
    }
    if (ext == ".htm") {
        SaveWebPage(*this, path, webPage_);
        return;
    }
    const fs::path target(ResolveSaveTarget(path));
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    SaveTemp temp(folder, target.string(), path, sourceFile_);
    // libzip writes an archive to a file of its own beside the path and renames that over it,
    // which would take the lock away: the archive goes to the temporary's companion.
    const std::string out = ext == ".docx" ? temp.Companion() : temp.Path();
    try {
        if (ext == ".docx") {
            WriteDocx(*this, out);
        } else {
            TextShaper shaper(*this);
            LayOutAndWritePdf(*this, shaper, out);
        }
        // The old file is replaced only by one whose every byte is on the disk, with its owner
        // and mode.
        FinishSaveTemp(out, target.string(), path, sourceFile_);
        if (std::rename(out.c_str(), target.c_str()) != 0)
            throw DocError("Cannot save " + path + ": " + std::strerror(errno) + ".");
        if (out == temp.Path())
            temp.Placed();
    } catch (...) {
        if (out != temp.Path())
            std::remove(out.c_str());
        throw;
    }
}

}  // namespace dw
