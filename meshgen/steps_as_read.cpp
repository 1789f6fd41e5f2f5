#include "meshgen/steps_as_read.h"

#include <cstring>

namespace tessaline {

namespace {

std::string name_of(const char* field, std::size_t size)
{
    return std::string(field, strnlen(field, size));
}

}  // namespace

StepsAsRead::StepsAsRead(int num_curves, const Curve* curves)
{
    for (int c = 1; c <= num_curves; ++c)
        steps_.emplace(name_of(curves[c].name, sizeof curves[c].name), curves[c].step);
}

double StepsAsRead::of(const std::string& name) const
{
    const auto it = steps_.find(name);
    return it != steps_.end() ? it->second : 0.0;
}

double StepsAsRead::of(const Curve& curve) const
{
    const std::string original = name_of(curve.name_original, sizeof curve.name_original);
    const double step = original.empty() ? 0.0 : of(original);
    return step > 0 ? step : of(name_of(curve.name, sizeof curve.name));
}

}  // namespace tessaline
