#pragma once
// The web page of a document: headings with anchors, the contents as links to them, tables
// with percent widths, shading, borders and column spans, coloured and bold text. Footers and
// page numbers have no place on a web page; pictures are copied as PNG files beside the page
// and linked by their file names.
//
// A long document is written as a book of pages, so that a viewer never has to lay out
// hundreds of megabytes at once: the first page is the document's own path, the others are
// page2.htm, page3.htm ... in the folder "<name>_pages" beside it. A page ends after
// `pageBytes` of HTML, between blocks or between table rows, but not right after a heading or
// a table's heading rows; a table that runs on repeats its heading rows. Every page links to
// the previous and the next one and to the first, whose end lists the pages; the contents link
// to headings on any page. A document that fits one page is one file, and the page files of an
// earlier, longer report are removed.
//
// The book streams: pages after the first are written as they fill, and only the first page
// waits in memory for the contents. The pages go to temporary files beside the target and are
// moved into place by Commit; on failure or without Commit they are removed and the existing
// report is untouched. Only the first page is flushed to the disk before it moves. The pages
// folder's name is a link to follow as the report's own is (the user's own link is written
// through and stays; one another user planted in a shared folder is refused, before anything
// is written), and a new pages folder is no more open than the document's source file.

#include "docwriter/BodySink.h"

#include <cstddef>
#include <memory>
#include <string>

namespace dw {

class Document;

struct WebPageOptions {
    std::size_t pageBytes = std::size_t(1) << 20;
    // A long table on one page is written as several tables of this many rows: viewers lay out
    // a table as a whole, and short ones much faster.
    std::size_t chunkRows = 100;
};

// A sink for the body of `doc` that writes the book for `path`. Throws DocError when the
// folder cannot be written.
std::unique_ptr<BodySink> MakeWebPageSink(const Document& doc, const std::string& path, const WebPageOptions& options);

// The book of a document built whole; throws DocError.
void SaveWebPage(const Document& doc, const std::string& path, const WebPageOptions& options);

}  // namespace dw
