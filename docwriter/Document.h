#pragma once
// A document of one section: page set-up, three stories, styles and the format pools.
// UpdateFields fills the contents from the layout's page numbers; Save writes .docx, .pdf or
// .htm by the path's suffix through temporary files beside the target.

#include "docwriter/DocModel.h"
#include "docwriter/HtmlWriter.h"

#include <map>
#include <memory>
#include <string>

namespace dw {

class DocumentBuilder;

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    PageSetup& GetPageSetup() { return pageSetup_; }
    const PageSetup& GetPageSetup() const { return pageSetup_; }
    Story& GetStory(StoryType type);
    const Story& GetStory(StoryType type) const;
    // Styles by identifier (0 Normal, 1..9 headings, 19..27 contents levels).
    Style& GetStyle(int styleId);
    const Style& GetStyle(int styleId) const;

    FormatPool<Font> fonts;
    FormatPool<ParagraphFormat> paragraphFormats;
    FormatPool<CellFormat> cellFormats;
    FormatPool<RowFormat> rowFormats;

    // Fills every contents field with the headings of its levels and their page numbers and
    // bookmarks the headings. Without it the contents field stays empty, as a word processor
    // shows a field that was never updated.
    void UpdateFields();
    bool FieldsUpdated() const { return fieldsUpdated_; }

    // The file the document is made from (a model): a new file it is saved to takes no more
    // permission than this one, and this file is never replaced by a save. Set before saving.
    void SetSourceFile(const std::string& path) { sourceFile_ = path; }
    const std::string& SourceFile() const { return sourceFile_; }

    // Format by suffix, ".docx", ".pdf" or ".htm" (any case). Throws DocError; on failure nothing is
    // left behind and an existing target is untouched.
    void Save(const std::string& path);

    // A web page too long to hold: the body goes to the page book at `path` as the builder
    // finishes it, and Save(path) completes it. Fields and layout are not available then.
    // Throws DocError when the folder cannot be written.
    void StreamWebPage(const std::string& path);
    // How web pages are cut into pages (HtmlWriter.h); set before StreamWebPage or Save.
    void SetWebPageOptions(const WebPageOptions& options) { webPage_ = options; }
    // The builder's finished body blocks, and the finished rows of its open table, go to the
    // stream; a no-op without one.
    void DrainBody(bool tableOpen, bool all = false);

    // Pages of the current layout.
    int PageCount();

    // The builder that writes into this document ends its open paragraph and cell before the
    // document is laid out or saved.
    void AttachBuilder(DocumentBuilder* b) { builder_ = b; }
    void DetachBuilder(DocumentBuilder* b)
    {
        if (builder_ == b) builder_ = nullptr;
    }
    void Flush();

private:
    PageSetup pageSetup_;
    Story body_, footerPrimary_, footerFirst_;
    std::map<int, Style> styles_;
    DocumentBuilder* builder_ = nullptr;
    bool fieldsUpdated_ = false;
    WebPageOptions webPage_;
    std::unique_ptr<BodySink> sink_;
    std::string streamedTo_;  // the web page the body goes to, from StreamWebPage on
    std::string sourceFile_;
};

}  // namespace dw
