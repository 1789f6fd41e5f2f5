#pragma once
// The one error type of the document writer: bad input (an unknown suffix, a folder that
// cannot be written, a picture that is missing or not a PNG) and failed saves. The text names
// the file and the reason.

#include <stdexcept>
#include <string>

namespace dw {

class DocError : public std::runtime_error {
public:
    explicit DocError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace dw
