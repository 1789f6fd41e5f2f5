#pragma once
// The HTML page of a document: headings with anchors, the contents as links to them, tables
// with percent widths, shading, borders and column spans, coloured and bold text. Footers and
// page numbers have no place on a page that does not break; pictures are copied as PNG files
// beside the page and linked by their file names.

#include <string>

namespace dw {

class Document;

// Writes the page to `path`; `finalPath` is where the page will live, which names the picture
// files beside it. Throws DocError when a picture cannot be copied or the page cannot be
// written.
void WriteHtml(const Document& doc, const std::string& path, const std::string& finalPath);

}  // namespace dw
