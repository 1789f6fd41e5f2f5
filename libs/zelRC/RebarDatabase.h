#pragma once
// The built-in rebar databases. Bars are listed smallest first; design criteria refer to a
// bar by its 0-based position in the database in use. Sizes are in inches whatever the
// database's own units, so that every database reads the same way.
#include <cstdint>
#include <string>
#include <vector>

struct pqBar {
    std::string Label;     // "#4", "10M", "12"
    int32_t Number = 0;    // the bar designation as a number
    double Diameter = 0.0; // in
    double Area = 0.0;     // in^2
};

struct pqBarDatabase {
    std::string Name;
    std::vector<pqBar> Bars;

    bool HasIndex(int index) const { return index >= 0 && index < static_cast<int>(Bars.size()); }
};

// ASTM A615 (the default, index 0), ASTM A615M, CSA G30.18, EN 10080.
const std::vector<pqBarDatabase>& BuiltInRebarDatabases();
