#pragma once
// Builds Quad_Gen input in the test's own words and checks the mesh that comes back.

#include <string>
#include <vector>

#include "meshgen/quadgen/QUAD_GEN.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Polygon.h"

namespace qgtest {

using namespace tessaline;

// Collects every message of the library while alive.
using MessageCapture = trelvo::test::MessageCapture;

struct Quality {
    double min_scaled_jacobian = 0;
    double mean_scaled_jacobian = 0;
    double min_angle_degrees = 0;
    double max_angle_degrees = 0;
};

struct Mesh {
    int ok = 0;
    std::vector<QuadGenNode> nodes;        // 1-based, slot 0 unused
    std::vector<QuadGenElement> elements;  // 1-based, slot 0 unused
    int num_nodes() const { return static_cast<int>(nodes.size()) - 1; }
    int num_elements() const { return static_cast<int>(elements.size()) - 1; }
};

class Fixture {
public:
    void point(const std::string& name, double u, double v);
    void line(const std::string& name, const std::string& a, const std::string& b, int steps);
    void line_by_step(const std::string& name, const std::string& a, const std::string& b, double step);
    // Arc about a centre point, counter-clockwise (ccw) or clockwise, by step count.
    void arc(const std::string& name, const std::string& a, const std::string& b, const std::string& centre, bool ccw,
             int steps);
    void subregion(const std::string& name, const std::vector<std::string>& entity_names, double ref = 0);
    // A closed polygon: points P1..Pn, then lines L1..Ln (Li from Pi to the next corner), with
    // steps[i] divisions on Li or divisions of about step; returns the line names.
    std::vector<std::string> polygon(const std::vector<trelvo::test::Corner>& corners, const std::vector<int>& steps)
    {
        return trelvo::test::AddPolygon(*this, corners, [&](const std::string& name, const std::string& a,
                                                            const std::string& b, int i) { line(name, a, b, steps[i]); });
    }
    std::vector<std::string> polygon_by_step(const std::vector<trelvo::test::Corner>& corners, double step)
    {
        return trelvo::test::AddPolygon(*this, corners, [&](const std::string& name, const std::string& a,
                                                            const std::string& b, int) { line_by_step(name, a, b, step); });
    }
    void clear_subregions()
    {
        subregions.resize(1);
        names_.resize(1);
    }

    Mesh run() const;

    // Asserts (gtest) every element counter-clockwise and strictly convex, conforming edges,
    // an outer boundary made of boundary nodes only that encloses exactly the elements' area,
    // boundary nodes on their input geometry, and no orphan node. Returns the quality.
    Quality check(const Mesh& mesh) const;

    std::vector<QuadGenPoint> points{1};
    std::vector<QuadGenEntity> entities{1};
    std::vector<QuadGenSubregion> subregions{1};

private:
    std::vector<std::vector<std::string>> names_{1};
    mutable std::vector<std::vector<const char*>> name_ptrs_;
    int find_point(const std::string& name) const;
    int find_entity(const std::string& name) const;
};

Quality measure(const Mesh& mesh);
std::string describe(const Quality& q);

}  // namespace qgtest
