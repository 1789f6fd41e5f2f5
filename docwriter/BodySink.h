#pragma once
// Takes the body of a document as the builder finishes it, so that a long document is written
// while it is built and never stands whole in memory.

#include "docwriter/DocModel.h"

#include <string>

namespace dw {

class BodySink {
public:
    virtual ~BodySink() = default;
    virtual void TakeParagraph(const Paragraph& p) = 0;
    // The rows the table holds now, in order after the ones taken before; `complete` ends the
    // table. The table's own properties are final by its first row.
    virtual void TakeRows(const Table& t, bool complete) = 0;
    // Everything taken: finish the output and put it at `path`.
    virtual void Commit(const std::string& path) = 0;
};

}  // namespace dw
