#pragma once
// The steps of the input's curves as the user gave them, by curve name. A run cuts curves into
// pieces and fits each piece's step to its length (0.249834 for 0.25); messages quote these
// instead, under the names the user gave.

#include <string>
#include <unordered_map>

#include "meshgen/mesh_records.h"

namespace tessaline {

class StepsAsRead {
public:
    StepsAsRead() = default;
    // Taken before the run changes anything: the curves as read.
    StepsAsRead(int num_curves, const Curve* curves);
    // The step the user gave the curve of that name; 0 when none is known.
    double of(const std::string& name) const;
    // The step the user gave the curve a piece was cut from (or the curve itself).
    double of(const Curve& curve) const;

private:
    std::unordered_map<std::string, double> steps_;
};

}  // namespace tessaline
