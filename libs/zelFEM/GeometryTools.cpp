#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTools/pqRecordText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

bool ParseDouble(const std::string& s, double& v)
{
    if (s.empty())
        return false;
    return pqParseDouble(s, v);
}

bool ParseCount(const std::string& s, long& n)
{
    if (s.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    n = std::strtol(s.c_str(), &end, 10);
    return end == s.c_str() + s.size() && errno != ERANGE && n >= 0 && n <= MaxListRepeat;
}

void RotateXyz(double& x, double& y, double& z, double c, double s, int axis)
{
    double a, b;
    switch (axis) {
    case 0:
        a = y * c - z * s;
        b = y * s + z * c;
        y = a;
        z = b;
        break;
    case 1:
        a = x * c + z * s;
        b = -x * s + z * c;
        x = a;
        z = b;
        break;
    case 2:
        a = x * c - y * s;
        b = x * s + y * c;
        x = a;
        y = b;
        break;
    default:
        break;
    }
}

}  // namespace

int ParseList(std::vector<double>& values, const std::string& text)
{
    int added = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i]))
            ++i;
        std::size_t j = i;
        while (j < text.size() && !IsSeparator(text[j]))
            ++j;
        if (j == i)
            break;
        const std::string item = text.substr(i, j - i);
        i = j;
        const std::size_t at = item.find('@');
        if (at == std::string::npos) {
            double v;
            if (!ParseDouble(item, v))
                break;
            values.push_back(v);
            ++added;
        } else {
            long n;
            double v;
            if (!ParseCount(item.substr(0, at), n) || !ParseDouble(item.substr(at + 1), v))
                break;
            values.insert(values.end(), static_cast<std::size_t>(n), v);
            added += static_cast<int>(n);
        }
    }
    return added;
}

void rotate(pqNd* points, int count, double angle, int axis)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < count; ++i)
        RotateXyz(points[i].x, points[i].y, points[i].z, c, s, axis);
}

void rotate(double* xyz, int count, double angle, int axis)
{
    const double c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < count; ++i)
        RotateXyz(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2], c, s, axis);
}
