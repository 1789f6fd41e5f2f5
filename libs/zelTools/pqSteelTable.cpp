#include "libs/zelTools/pqSteelTable.h"

#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqRecordText.h"
#include "libs/zelTools/pqText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

namespace {

std::string Upper(const std::string& s) { return pqAsciiUpper(s); }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The value fields in file order, after the name and the shape code.
constexpr int ValueCount = 34;
double pqSect_AISC::* const Fields[ValueCount] = {
    &pqSect_AISC::W, &pqSect_AISC::A, &pqSect_AISC::d, &pqSect_AISC::Ht, &pqSect_AISC::OD,
    &pqSect_AISC::bf, &pqSect_AISC::B, &pqSect_AISC::b, &pqSect_AISC::tw, &pqSect_AISC::tf,
    &pqSect_AISC::t, &pqSect_AISC::kdes, &pqSect_AISC::xbar, &pqSect_AISC::ybar, &pqSect_AISC::eo,
    &pqSect_AISC::Ix, &pqSect_AISC::Zx, &pqSect_AISC::Sx, &pqSect_AISC::rx,
    &pqSect_AISC::Iy, &pqSect_AISC::Zy, &pqSect_AISC::Sy, &pqSect_AISC::ry,
    &pqSect_AISC::Iz, &pqSect_AISC::rz, &pqSect_AISC::Sz, &pqSect_AISC::tanAlpha,
    &pqSect_AISC::J, &pqSect_AISC::Cw, &pqSect_AISC::ro, &pqSect_AISC::H, &pqSect_AISC::rts,
    &pqSect_AISC::ho, &pqSect_AISC::C,
};

// One data line into s; an empty text when it is sound, else what is wrong.
std::string ParseLine(const std::string& line, pqSect_AISC& s)
{
    std::istringstream in(line);
    std::string code;
    if (!(in >> s.Name >> code)) return "too few fields";
    char* end = nullptr;
    const long c = std::strtol(code.c_str(), &end, 10);
    if (*end != '\0') return "shape code \"" + code + "\" is not a number";
    if (c != get_shape(s.Name) || c == AISC_2L)
        return "shape code " + code + " does not fit the name " + s.Name;
    s.Shape = static_cast<int32_t>(c);
    for (int i = 0; i < ValueCount; ++i) {
        std::string field;
        if (!(in >> field)) return "too few fields";
        double v = 0.0;
        if (!pqParseDouble(field, v) || v < 0.0) return "value \"" + field + "\" is not a number";
        s.*Fields[i] = v;
    }
    std::string extra;
    if (in >> extra) return "too many fields";
    if (s.A <= 0.0 || s.Ix <= 0.0 || s.Iy <= 0.0) return "no area or inertia";
    return {};
}

bool IsDataLine(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') return false;
    return !StartsWith(line.substr(first), "Name ");   // the column header
}

// "2L4X4X1/2X3/8" → the angle "L4X4X1/2", the spacing and which legs are back to back.
bool SplitDoubleAngle(const std::string& upperName, std::string& angle, bool& shortLegsBack)
{
    if (!StartsWith(upperName, "2L")) return false;
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(upperName.substr(2));
    while (std::getline(in, part, 'X')) parts.push_back(part);
    if (parts.size() < 3) return false;
    const double a = pqLeadingDouble(parts[0]), b = pqLeadingDouble(parts[1]);
    shortLegsBack = a < b;
    angle = "L" + (shortLegsBack ? parts[1] + "X" + parts[0] : parts[0] + "X" + parts[1]) + "X" + parts[2];
    return true;
}

double ParseLength(const std::string& text)
{
    // "3/8", "1-1/2", "0.375"
    double whole = 0.0;
    std::string frac = text;
    const size_t dash = text.find('-');
    if (dash != std::string::npos) {
        whole = pqLeadingDouble(text.substr(0, dash));
        frac = text.substr(dash + 1);
    }
    const size_t slash = frac.find('/');
    if (slash == std::string::npos) return whole + pqLeadingDouble(frac);
    const double den = pqLeadingDouble(frac.substr(slash + 1));
    return den > 0.0 ? whole + pqLeadingDouble(frac.substr(0, slash)) / den : 0.0;
}

}  // namespace

int get_shape(const std::string& name)
{
    const std::string n = Upper(name);
    if (StartsWith(n, "2L")) return AISC_2L;
    if (StartsWith(n, "PIPE")) return AISC_PIPE;
    if (StartsWith(n, "HSS")) {
        const size_t xs = std::count(n.begin(), n.end(), 'X');
        if (xs == 1) return AISC_HSS_ROUND;
        if (xs != 2) return AISC_UNKNOWN;
        const size_t x1 = n.find('X');
        const size_t x2 = n.find('X', x1 + 1);
        return n.substr(3, x1 - 3) == n.substr(x1 + 1, x2 - x1 - 1) ? AISC_HSS_SQUARE : AISC_HSS_RECT;
    }
    static const std::pair<const char*, int> prefixes[] = {
        {"WT", AISC_WT}, {"MT", AISC_MT}, {"ST", AISC_ST}, {"MC", AISC_MC}, {"HP", AISC_HP},
        {"W", AISC_W},   {"M", AISC_M},   {"S", AISC_S},   {"C", AISC_C},   {"L", AISC_L},
    };
    for (const auto& [prefix, code] : prefixes)
        if (StartsWith(n, prefix) && n.size() > std::strlen(prefix) &&
            std::isdigit(static_cast<unsigned char>(n[std::strlen(prefix)])))
            return code;
    return AISC_UNKNOWN;
}

double get_2L_back2back_distance(const std::string& name)
{
    const std::string n = Upper(name);
    if (!StartsWith(n, "2L")) return 0.0;
    const size_t x = std::count(n.begin(), n.end(), 'X');
    if (x < 3) return 0.0;
    return ParseLength(n.substr(n.rfind('X') + 1));
}

pqSect_AISC make_double_angle(const pqSect_AISC& l, double s, bool shortLegsBack, const std::string& name)
{
    // the angle as the pair stands: its back-to-back leg vertical
    pqSect_AISC a = l;
    if (shortLegsBack) {
        std::swap(a.d, a.b);
        std::swap(a.xbar, a.ybar);
        std::swap(a.Ix, a.Iy);
        std::swap(a.Zx, a.Zy);
        std::swap(a.Sx, a.Sy);
        std::swap(a.rx, a.ry);
    }
    pqSect_AISC p;
    p.Name = name;
    p.Shape = AISC_2L;
    p.W = 2.0 * a.W;
    p.A = 2.0 * a.A;
    p.d = a.d;
    p.b = a.b;
    p.t = a.t;
    p.kdes = a.kdes;
    p.ybar = a.ybar;
    p.spacing = s;
    p.Ix = 2.0 * a.Ix;
    p.Zx = 2.0 * a.Zx;
    p.Sx = 2.0 * a.Sx;
    p.rx = a.rx;
    const double arm = a.xbar + s / 2.0;
    p.Iy = 2.0 * (a.Iy + a.A * arm * arm);
    p.Zy = 2.0 * a.A * arm;
    p.Sy = p.Iy / (a.b + s / 2.0);
    p.ry = std::sqrt(p.Iy / p.A);
    p.J = 2.0 * l.J;
    p.Cw = 2.0 * l.Cw;
    const double yo = a.ybar - a.t / 2.0;   // shear centre at the horizontal legs' mid-thickness
    const double ro2 = yo * yo + (p.Ix + p.Iy) / p.A;
    p.ro = std::sqrt(ro2);
    p.H = 1.0 - yo * yo / ro2;
    return p;
}

pqSteelSectionTable::pqSteelSectionTable(std::istream& in, const std::string& fileName)
{
    std::map<std::string, pqSect_AISC> byName;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!IsDataLine(line)) continue;
        pqSect_AISC s;
        const std::string fault = ParseLine(line, s);
        if (!fault.empty()) {
            m_Warnings.push_back("Line " + std::to_string(number) + " of " + fileName + " skipped: " + fault + ".");
            continue;
        }
        if (!byName.emplace(Upper(s.Name), s).second)
            m_Warnings.push_back("Line " + std::to_string(number) + " of " + fileName + " skipped: " + s.Name +
                                 " is listed twice.");
    }
    m_Sections.reserve(byName.size());
    for (auto& [key, s] : byName) m_Sections.push_back(std::move(s));
}

bool pqSteelSectionTable::Find(const std::string& name, pqSect_AISC& out) const
{
    const std::string key = Upper(name);
    std::string angle;
    bool shortBack = false;
    if (SplitDoubleAngle(key, angle, shortBack)) {
        pqSect_AISC l;
        const double spacing = get_2L_back2back_distance(key);
        if (!Find(angle, l) || l.Shape != AISC_L) return false;
        out = make_double_angle(l, spacing, shortBack, name);
        return true;
    }
    const auto it = std::lower_bound(m_Sections.begin(), m_Sections.end(), key,
                                     [](const pqSect_AISC& s, const std::string& k) { return Upper(s.Name) < k; });
    if (it == m_Sections.end() || Upper(it->Name) != key) return false;
    out = *it;
    return true;
}

std::shared_ptr<const pqSteelSectionTable> pqSteelSectionTable::Open(const std::filesystem::path& path)
{
    struct Cached {
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        std::shared_ptr<const pqSteelSectionTable> table;
    };
    static std::mutex guard;
    static std::map<std::string, Cached> cache;
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(path, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
    const std::lock_guard<std::mutex> lock(guard);
    if (!ec) {
        const auto it = cache.find(path.string());
        if (it != cache.end() && it->second.time == time && it->second.size == size) return it->second.table;
    }
    pqInputFile in(path.string());
    if (ec || !in.IsOpen())
        throw pqException("Error opening file " + path.string());
    auto table = std::make_shared<const pqSteelSectionTable>(in.Stream(), path.filename().string());
    cache[path.string()] = {time, size, table};
    return table;
}

bool get_aisc_section(pqSect_AISC& s, std::istream& table, const std::string& name)
{
    s = pqSect_AISC{};
    table.clear();
    table.seekg(0);
    const pqSteelSectionTable parsed(table);
    return parsed.Find(name, s);
}

void convert_aisc_units(pqSect_AISC& s, double f)
{
    const double f2 = f * f, f3 = f2 * f, f4 = f3 * f, f6 = f3 * f3;
    for (double* v : {&s.d, &s.Ht, &s.OD, &s.bf, &s.B, &s.b, &s.tw, &s.tf, &s.t, &s.kdes, &s.xbar,
                      &s.ybar, &s.eo, &s.rx, &s.ry, &s.rz, &s.ro, &s.rts, &s.ho, &s.spacing})
        *v *= f;
    s.A *= f2;
    for (double* v : {&s.Zx, &s.Sx, &s.Zy, &s.Sy, &s.Sz, &s.C}) *v *= f3;
    for (double* v : {&s.Ix, &s.Iy, &s.Iz, &s.J}) *v *= f4;
    s.Cw *= f6;
    // W (lb/ft), tan α and H carry no length
}

void transform_aisc_to_trelvo_section(pqSect& sect, const pqSect_AISC& a)
{
    double web = 0.0, flange = 0.0, width = 0.0, depth = 0.0;
    switch (a.Shape) {
    case AISC_W: case AISC_M: case AISC_S: case AISC_HP:
        web = a.d * a.tw; flange = 2.0 * a.bf * a.tf; width = a.bf; depth = a.d; break;
    case AISC_C: case AISC_MC:
        web = a.d * a.tw; flange = 2.0 * a.bf * a.tf; width = a.bf; depth = a.d; break;
    case AISC_WT: case AISC_MT: case AISC_ST:
        web = a.d * a.tw; flange = a.bf * a.tf; width = a.bf; depth = a.d; break;
    case AISC_L:
        web = a.d * a.t; flange = a.b * a.t; width = a.b; depth = a.d; break;
    case AISC_2L:
        web = 2.0 * a.d * a.t; flange = 2.0 * a.b * a.t; width = 2.0 * a.b + a.spacing; depth = a.d; break;
    case AISC_HSS_RECT: case AISC_HSS_SQUARE:
        web = 2.0 * a.Ht * a.t; flange = 2.0 * a.B * a.t; width = a.B; depth = a.Ht; break;
    case AISC_HSS_ROUND: case AISC_PIPE:
        web = flange = a.A / 2.0; width = depth = a.OD; break;
    default: break;
    }
    sect.Label = a.Name;
    sect.A = a.A;
    sect.Ay = web;
    sect.Ax = flange;
    sect.Ix = a.Ix;
    sect.Iy = a.Iy;
    sect.J = a.J;
    sect.Cw = a.Cw;
    sect.Width = width;
    sect.Depth = depth;
}
