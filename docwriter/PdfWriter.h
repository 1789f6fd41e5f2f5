#pragma once
// The PDF of a laid-out document, drawn with cairo: fonts embedded as subsets, text that can be
// extracted, contents entries linked to their headings, and an outline of the headings.

#include "docwriter/Layout.h"

#include <string>

namespace dw {

class Document;
class TextShaper;

// Throws DocError when cairo cannot write the file or read a picture.
void WritePdf(const Document& doc, const LayoutResult& layout, TextShaper& shaper, const std::string& path);

// Lays the document out and draws each page as it is finished, holding one page at a time.
void LayOutAndWritePdf(Document& doc, TextShaper& shaper, const std::string& path);

}  // namespace dw
