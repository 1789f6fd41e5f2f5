#pragma once
// Failure of the finite-element core: invalid input, an unstable structure or an iteration
// that does not converge. node and dof name the place when there is one.

#include <stdexcept>
#include <string>

namespace fe {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message, int nodeId = 0, int dof = -1)
        : std::runtime_error(message), nodeId_(nodeId), dof_(dof) {}
    int NodeId() const { return nodeId_; }
    int Dof() const { return dof_; }

private:
    int nodeId_;
    int dof_;
};

// Thrown for an element that cannot be formed (degenerate or badly distorted geometry,
// non-positive thickness or modulus). The caller adds the element's id to the message.
class ElementError : public Error {
public:
    explicit ElementError(const std::string& message) : Error(message) {}
};

}  // namespace fe
