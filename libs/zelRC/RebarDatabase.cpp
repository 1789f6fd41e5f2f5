#include "libs/zelRC/RebarDatabase.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kMmPerIn = 25.4;
constexpr double kMm2PerIn2 = 645.16;

struct MetricBar {
    const char* label;
    int number;
    double diameterMm;
    double areaMm2;
};

pqBarDatabase Metric(const char* name, std::initializer_list<MetricBar> bars)
{
    pqBarDatabase db{name, {}};
    for (const MetricBar& b : bars)
        db.Bars.push_back({b.label, b.number, b.diameterMm / kMmPerIn, b.areaMm2 / kMm2PerIn2});
    return db;
}

std::vector<pqBarDatabase> Build()
{
    std::vector<pqBarDatabase> list;
    // Nominal sizes of the inch-pound standard.
    list.push_back({"ASTM A615",
                    {{"#3", 3, 0.375, 0.11},
                     {"#4", 4, 0.500, 0.20},
                     {"#5", 5, 0.625, 0.31},
                     {"#6", 6, 0.750, 0.44},
                     {"#7", 7, 0.875, 0.60},
                     {"#8", 8, 1.000, 0.79},
                     {"#9", 9, 1.128, 1.00},
                     {"#10", 10, 1.270, 1.27},
                     {"#11", 11, 1.410, 1.56},
                     {"#14", 14, 1.693, 2.25},
                     {"#18", 18, 2.257, 4.00}}});
    list.push_back(Metric("ASTM A615M",
                          {{"#10", 10, 9.5, 71},
                           {"#13", 13, 12.7, 129},
                           {"#16", 16, 15.9, 199},
                           {"#19", 19, 19.1, 284},
                           {"#22", 22, 22.2, 387},
                           {"#25", 25, 25.4, 510},
                           {"#29", 29, 28.7, 645},
                           {"#32", 32, 32.3, 819},
                           {"#36", 36, 35.8, 1006},
                           {"#43", 43, 43.0, 1452},
                           {"#57", 57, 57.3, 2581}}));
    list.push_back(Metric("CSA G30.18",
                          {{"10M", 10, 11.3, 100},
                           {"15M", 15, 16.0, 200},
                           {"20M", 20, 19.5, 300},
                           {"25M", 25, 25.2, 500},
                           {"30M", 30, 29.9, 700},
                           {"35M", 35, 35.7, 1000},
                           {"45M", 45, 43.7, 1500},
                           {"55M", 55, 56.4, 2500}}));
    // The European sizes are named by diameter; the area is the full circle.
    pqBarDatabase en{"EN 10080", {}};
    for (int d : {6, 8, 10, 12, 14, 16, 20, 25, 28, 32, 40}) {
        const double area = std::numbers::pi * d * d / 4.0;
        en.Bars.push_back({std::to_string(d), d, d / kMmPerIn, area / kMm2PerIn2});
    }
    list.push_back(std::move(en));
    return list;
}

}  // namespace

const std::vector<pqBarDatabase>& BuiltInRebarDatabases()
{
    static const std::vector<pqBarDatabase> list = Build();
    return list;
}
