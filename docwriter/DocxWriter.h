#pragma once
// The .docx of a document: OOXML parts in a ZIP. What word processors insist on is kept: the
// schema order inside pPr, rPr, tblPr, trPr and tcPr, a tblGrid, a paragraph ending every cell,
// sectPr last with titlePg, balanced field characters, unique bookmark and relationship ids,
// escaped text. No part asks the word processor to update fields on opening.

#include <string>

namespace dw {

class Document;

// Throws DocError when a picture cannot be read or the ZIP cannot be written.
void WriteDocx(const Document& doc, const std::string& path);

}  // namespace dw
