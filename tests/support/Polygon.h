#pragma once
// A closed polygon typed once: corners become points P1..Pn and sides lines L1..Ln (Li from Pi
// to the next corner), in that order, the way the mesh generators' inputs name them.

#include <string>
#include <vector>

namespace trelvo::test {

struct Corner {
    double u;
    double v;
};

// Adds the points, then the sides, to an input with point(name, u, v); addSide(name, from, to,
// index) adds side index. Returns the side names in order.
template <class Input, class AddSide>
std::vector<std::string> AddPolygon(Input& input, const std::vector<Corner>& corners, AddSide addSide)
{
    const int n = static_cast<int>(corners.size());
    auto point = [](int i) { return "P" + std::to_string(i + 1); };
    for (int i = 0; i < n; ++i)
        input.point(point(i), corners[i].u, corners[i].v);
    std::vector<std::string> sides;
    for (int i = 0; i < n; ++i) {
        sides.push_back("L" + std::to_string(i + 1));
        addSide(sides.back(), point(i), point((i + 1) % n), i);
    }
    return sides;
}

}  // namespace trelvo::test
