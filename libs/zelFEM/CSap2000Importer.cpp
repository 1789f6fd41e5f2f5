#include "libs/zelFEM/CSap2000Importer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTools/pqUnitTables.h"

namespace {

constexpr double RadiansPerDegree = 0.017453292519943295;

// A membrane's bending and transverse shear stiffness factor: the solver takes positive factors
// only, and a millionth leaves the plate next to nothing while keeping it regular.
constexpr double MembraneBendingFactor = 1e-6;

struct Vector3 {
    double x = 0.0, y = 0.0, z = 0.0;
    Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(double k) const { return {x * k, y * k, z * k}; }
};

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double Length(const Vector3& a)
{
    return std::sqrt(Dot(a, a));
}

// Cosine and sine of an angle in degrees, exact at the quarter turns: a system turned by 90
// degrees keeps its axes on the global ones, and its loads stay single records.
std::pair<double, double> CosSinDegrees(double degrees)
{
    const double quarters = degrees / 90.0;
    if (quarters == std::floor(quarters) && std::isfinite(quarters)) {
        double q = std::fmod(quarters, 4.0);
        if (q < 0.0)
            q += 4.0;
        static const std::pair<double, double> exact[4] = {{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
        return exact[static_cast<int>(q)];
    }
    const double r = degrees * RadiansPerDegree;
    return {std::cos(r), std::sin(r)};
}

// A user coordinate system of the file (COORDINATE SYSTEMS): its origin and its axes in
// global terms. It is turned about Z, then about its turned Y, then about its twice-turned X.
struct CoordinateSystem {
    std::string name;
    std::string type = "Cartesian";
    Vector3 origin;
    std::array<Vector3, 3> axes {Vector3 {1.0, 0.0, 0.0}, Vector3 {0.0, 1.0, 0.0}, Vector3 {0.0, 0.0, 1.0}};

    void Turn(double aboutZ, double aboutY, double aboutX)
    {
        const auto [cz, sz] = CosSinDegrees(aboutZ);
        const auto [cy, sy] = CosSinDegrees(aboutY);
        const auto [cx, sx] = CosSinDegrees(aboutX);
        for (Vector3& a : axes) {
            a = {a.x, cx * a.y - sx * a.z, sx * a.y + cx * a.z};
            a = {cy * a.x + sy * a.z, a.y, -sy * a.x + cy * a.z};
            a = {cz * a.x - sz * a.y, sz * a.x + cz * a.y, a.z};
        }
    }
    // A direction given in the system, in global terms.
    Vector3 Direction(const Vector3& v) const { return axes[0] * v.x + axes[1] * v.y + axes[2] * v.z; }
    Vector3 Point(const Vector3& v) const { return origin + Direction(v); }
};

// One failure of the read, already worded for the user.
struct ImportError {
    std::string text;
};

struct Record {
    int line = 0;
    std::vector<std::pair<std::string, std::string>> fields;
};

struct Table {
    std::string name;
    int line = 0;
    std::vector<Record> records;
};

std::string Upper(const std::string& s)
{
    return pqAsciiUpper(s);
}

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

[[noreturn]] void Fail(const std::string& table, int line, const std::string& reason)
{
    throw ImportError {"Error in table \"" + table + "\" at line " + std::to_string(line) + ": " + reason + "."};
}

// ---- the text -------------------------------------------------------------------------------

// A record line: Key=Value pairs separated by blanks; a quoted value may hold blanks.
Record ParseRecord(const std::string& text, int line, const std::string& table)
{
    Record r;
    r.line = line;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= n)
            break;
        const std::size_t eq = text.find('=', i);
        const std::size_t blank = text.find_first_of(" \t", i);
        if (eq == std::string::npos || (blank != std::string::npos && blank < eq))
            Fail(table, line,
                 "the record is cut off (\"" + text.substr(i, blank == std::string::npos ? n - i : blank - i)
                     + "\" has no value); the table is truncated");
        std::string key = text.substr(i, eq - i);
        i = eq + 1;
        std::string value;
        if (i < n && text[i] == '"') {
            const std::size_t close = text.find('"', i + 1);
            if (close == std::string::npos)
                Fail(table, line, "a quoted value of " + key + " does not end; the table is truncated");
            value = text.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const std::size_t end = text.find_first_of(" \t", i);
            value = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? n : end;
        }
        r.fields.emplace_back(std::move(key), std::move(value));
    }
    return r;
}

std::vector<Table> ReadTables(std::istream& in)
{
    std::vector<Table> tables;
    std::string raw, text;
    int line = 0, recordLine = 0;
    bool continued = false, ended = false;
    while (std::getline(in, raw)) {
        ++line;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        // The byte order mark an editor may put before the first line.
        if (line == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0)
            raw.erase(0, 3);
        if (!continued) {
            const std::string t = Trim(raw);
            if (t.empty() || t[0] == '$')
                continue;
            recordLine = line;
            text.clear();
        }
        std::string piece = raw;
        continued = piece.size() >= 2 && piece.compare(piece.size() - 2, 2, " _") == 0;
        if (continued)
            piece.resize(piece.size() - 2);
        text += piece;
        if (continued) {
            text += ' ';
            continue;
        }
        const std::string t = Trim(text);
        if (Upper(t) == "END TABLE DATA") {
            ended = true;
            break;
        }
        if (t.rfind("TABLE:", 0) == 0) {
            Table table;
            table.line = recordLine;
            const std::size_t q1 = t.find('"');
            const std::size_t q2 = q1 == std::string::npos ? q1 : t.find('"', q1 + 1);
            table.name = q2 == std::string::npos ? Trim(t.substr(6)) : t.substr(q1 + 1, q2 - q1 - 1);
            tables.push_back(std::move(table));
            continue;
        }
        if (tables.empty())
            continue;  // the file's heading ("File ... was saved on ...")
        tables.back().records.push_back(ParseRecord(t, recordLine, tables.back().name));
    }
    const std::string last = tables.empty() ? "(none)" : tables.back().name;
    if (continued)
        Fail(last, recordLine, "the file ends inside a continued record; the table is truncated");
    if (!ended)
        Fail(last, line, "the file ends without END TABLE DATA; the table is truncated");
    return tables;
}

// ---- field access ---------------------------------------------------------------------------

class Fields {
public:
    Fields(const Table& table, const Record& record) : m_table(table), m_record(record) { }

    const std::string* Find(const char* key) const
    {
        for (const auto& f : m_record.fields)
            if (f.first == key)
                return &f.second;
        return nullptr;
    }
    const std::string& Text(const char* key) const
    {
        const std::string* v = Find(key);
        if (!v)
            Fail(std::string("field ") + key + " is missing");
        return *v;
    }
    std::string TextOr(const char* key, const std::string& fallback) const
    {
        const std::string* v = Find(key);
        return v ? *v : fallback;
    }
    double Number(const char* key) const { return ToNumber(key, Text(key)); }
    double NumberOr(const char* key, double fallback) const
    {
        const std::string* v = Find(key);
        return v ? ToNumber(key, *v) : fallback;
    }
    bool Flag(const char* key) const
    {
        const std::string* v = Find(key);
        return v && Upper(*v) == "YES";
    }
    [[noreturn]] void Fail(const std::string& reason) const { ::Fail(m_table.name, m_record.line, reason); }

private:
    double ToNumber(const char* key, const std::string& text) const
    {
        double v = 0.0;
        const char* b = text.data();
        const char* e = b + text.size();
        if (b != e && *b == '+')
            ++b;
        auto [ptr, ec] = std::from_chars(b, e, v);
        if (ec != std::errc() || ptr != e || !std::isfinite(v))
            Fail(std::string("the value \"") + text + "\" of " + key + " is not a number");
        return v;
    }
    const Table& m_table;
    const Record& m_record;
};

// ---- names to ids ---------------------------------------------------------------------------

bool IsNumericName(const std::string& s, int32_t& id)
{
    if (s.empty() || s.size() > 9)
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    id = static_cast<int32_t>(std::stol(s));
    return id > 0;
}

// Numeric names keep their number; the others follow the largest of them in file order.
class IdMap {
public:
    void Add(const std::string& name) { m_names.push_back(name); }
    void Number()
    {
        int32_t top = 0, id = 0;
        for (const std::string& n : m_names)
            if (IsNumericName(n, id))
                top = std::max(top, id);
        for (const std::string& n : m_names) {
            if (m_ids.count(n))
                continue;
            m_ids[n] = IsNumericName(n, id) ? id : ++top;
        }
    }
    std::optional<int32_t> Find(const std::string& name) const
    {
        auto it = m_ids.find(name);
        if (it == m_ids.end())
            return std::nullopt;
        return it->second;
    }

private:
    std::vector<std::string> m_names;
    std::unordered_map<std::string, int32_t> m_ids;
};

// ---- units ----------------------------------------------------------------------------------

int UnitId(const std::string& name)
{
    for (int i = 0; i < UNIT_COUNT; ++i)
        if (Upper(UnitNameTable[i]) == Upper(name))
            return i;
    return -1;
}

// A unit record whose every slot is made of the file's force, length and temperature.
bool FileUnits(const std::string& text, pqUnit& units)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        parts.push_back(Trim(part));
    if (parts.size() != 3)
        return false;
    std::string force = parts[0], length = parts[1], temperature = Upper(parts[2]);
    if (Upper(force) == "TONF")
        force = "MT";
    const int f = UnitId(force), l = UnitId(length);
    if (f < 15 || f > 20 || l < 0 || l > 4 || (temperature != "C" && temperature != "F"))
        return false;
    const std::string F = UnitNameTable[f], L = UnitNameTable[l];
    auto id = [](const std::string& n) { return UnitId(n); };
    const int ids[UnitSlotCount] = {l,
                                    l,
                                    f,
                                    id(F + "/" + L),
                                    id(F + "-" + L),
                                    id(F + "-" + L + "/" + L),
                                    id(F + "/" + L + "^2"),
                                    l,
                                    101,
                                    temperature == "C" ? 104 : 103,
                                    id(F + "/" + L + "^2"),
                                    id(F + "/" + L + "^3"),
                                    id(L + "^2"),
                                    id(F + "/" + L + "^2"),
                                    id(F + "/" + L),
                                    id(F + "-" + L + "/rad"),
                                    id(F + "/" + L + "^2"),
                                    id(F + "/" + L + "^3")};
    for (int i = 0; i < UnitSlotCount; ++i) {
        if (ids[i] < 0)
            return false;
        units.UnitIds[i] = ids[i];
    }
    return true;
}

// ---- the import -----------------------------------------------------------------------------

const char* const ReadTablesList[] = {
    "PROGRAM CONTROL",
    "COORDINATE SYSTEMS",
    "JOINT COORDINATES",
    "CONNECTIVITY - FRAME",
    "CONNECTIVITY - AREA",
    "CONNECTIVITY - SOLID",
    "JOINT RESTRAINT ASSIGNMENTS",
    "FRAME RELEASE ASSIGNMENTS 1 - GENERAL",
    "FRAME LOCAL AXES ASSIGNMENTS 1 - TYPICAL",
    "MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES",
    "FRAME SECTION PROPERTIES 01 - GENERAL",
    "FRAME SECTION ASSIGNMENTS",
    "AREA SECTION PROPERTIES",
    "AREA SECTION ASSIGNMENTS",
    "LOAD PATTERN DEFINITIONS",
    "JOINT LOADS - FORCE",
    "FRAME LOADS - POINT",
    "FRAME LOADS - DISTRIBUTED",
    "AREA LOADS - UNIFORM",
    "LOAD CASE DEFINITIONS",
    "CASE - STATIC 1 - LOAD ASSIGNMENTS",
    "COMBINATION DEFINITIONS",
};

// Direction of a load: the global or local axis, its coordinate system and the sign that
// Gravity (-Z) brings; or, for an axis of a user system that lies along no global axis, that
// axis in global terms: the load then goes by its global components.
struct LoadDirection {
    int32_t direction = DIR_Z;
    int32_t system = COORD_GLOBAL;
    double sign = 1.0;
    std::optional<Vector3> along;
};

// The global axis a direction lies on, with its sense; none when it lies on none.
std::optional<std::pair<int32_t, double>> GlobalAxisOf(const Vector3& v)
{
    const double c[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k)
        if (std::abs(c[k]) == 1.0 && c[(k + 1) % 3] == 0.0 && c[(k + 2) % 3] == 0.0)
            return std::make_pair(static_cast<int32_t>(k), c[k]);
    return std::nullopt;
}

// Gravity acts along the global -Z in every system, and 1, 2, 3 are the element's own axes;
// X, Y and Z are those of the record's system.
LoadDirection ParseDirection(const Fields& f, bool moment, const CoordinateSystem* user)
{
    std::string dir = Upper(f.Text("Dir"));
    LoadDirection d;
    bool projected = false;
    const std::string suffix = " PROJECTED";
    if (dir.size() > suffix.size() && dir.compare(dir.size() - suffix.size(), suffix.size(), suffix) == 0) {
        projected = true;
        dir.resize(dir.size() - suffix.size());
    }
    if (dir == "GRAVITY") {
        d.direction = DIR_Z;
        d.sign = -1.0;
    } else if (dir == "X" || dir == "Y" || dir == "Z") {
        d.direction = dir[0] - 'X';
        if (user) {
            const Vector3& axis = user->axes[d.direction];
            if (const auto global = GlobalAxisOf(axis)) {
                d.direction = global->first;
                d.sign = global->second;
            } else {
                d.along = axis;
            }
        }
    } else if (dir == "1" || dir == "2" || dir == "3") {
        d.direction = dir[0] - '1';
        d.system = COORD_LOCAL;
    } else {
        f.Fail("unknown load direction \"" + f.Text("Dir") + "\"");
    }
    if (projected)
        d.system = COORD_PROJECTED;
    if (moment)
        d.direction += 3;
    return d;
}

class Importer {
public:
    Importer(const std::vector<Table>& tables, const CpqStruct& model, std::vector<std::string>& notes)
        : m_model(model), m_notes(notes)
    {
        for (const Table& t : tables)
            m_byName[Upper(t.name)].push_back(&t);
        for (const Table& t : tables) {
            const std::string u = Upper(t.name);
            if (std::find_if(std::begin(ReadTablesList), std::end(ReadTablesList),
                             [&](const char* n) { return u == n; })
                == std::end(ReadTablesList))
                m_skipped.emplace_back(t.name, t.records.size());
        }
    }

    // Builds the imported lists in `out`, in the model's units.
    void Build(CpqStruct& out)
    {
        out.Units = m_model.Units;
        ReadUnits();
        out.Units = m_fileUnits;
        ReadCoordinateSystems();
        ReadJoints(out);
        ReadMaterials(out);
        ReadFrameSections(out);
        ReadAreaSections(out);
        ReadElements(out);
        ReadRestraints(out);
        ReadReleases(out);
        ReadLocalAxes(out);
        ReadSectionAssignments(out);
        ReadLoadPatterns(out);
        out.CaseLoads.assign(out.LoadCases.size(), pqCaseLoad {});
        ReadJointLoads(out);
        ReadFrameLoads(out);
        ReadAreaLoads(out);
        ReadCombinations(out);
        WriteSkippedNote();
    }

private:
    template <class Each>
    void ForEach(const char* table, Each each)
    {
        auto it = m_byName.find(table);
        if (it == m_byName.end())
            return;
        for (const Table* t : it->second)
            for (const Record& r : t->records)
                each(Fields(*t, r));
    }

    void ReadUnits()
    {
        std::optional<std::string> units;
        ForEach("PROGRAM CONTROL", [&](const Fields& f) {
            if (const std::string* u = f.Find("CurrUnits")) {
                pqUnit file = m_model.Units;
                if (!FileUnits(*u, file))
                    f.Fail("unknown units \"" + *u + "\"");
                m_fileUnits = file;
                units = *u;
            }
        });
        if (!units) {
            m_fileUnits = m_model.Units;
            m_notes.push_back("The file names no units (CurrUnits): its values are taken in the model's units.");
        }
    }

    int32_t NodeId(const Fields& f, const char* key)
    {
        const std::string& name = f.Text(key);
        auto id = m_joints.Find(name);
        if (!id)
            f.Fail("joint " + name + " does not exist");
        return *id;
    }

    void ReadCoordinateSystems()
    {
        ForEach("COORDINATE SYSTEMS", [&](const Fields& f) {
            CoordinateSystem system;
            system.name = f.Text("Name");
            if (Upper(system.name) == "GLOBAL")
                return;
            if (m_systems.count(Upper(system.name)))
                f.Fail("coordinate system " + system.name + " is defined twice");
            system.type = f.TextOr("Type", "Cartesian");
            system.origin = {f.NumberOr("X", 0.0), f.NumberOr("Y", 0.0), f.NumberOr("Z", 0.0)};
            system.Turn(f.NumberOr("AboutZ", 0.0), f.NumberOr("AboutY", 0.0), f.NumberOr("AboutX", 0.0));
            m_systems[Upper(system.name)] = system;
        });
    }

    // The user system a record gives its values in (CoordSys); none for the global system and
    // for an element's own axes.
    const CoordinateSystem* UserSystem(const Fields& f) const
    {
        const std::string* name = f.Find("CoordSys");
        if (!name || Upper(*name) == "GLOBAL" || Upper(*name) == "LOCAL")
            return nullptr;
        auto it = m_systems.find(Upper(*name));
        if (it == m_systems.end())
            f.Fail("coordinate system " + *name + " does not exist");
        if (Upper(it->second.type) != "CARTESIAN")
            f.Fail("coordinate system " + *name + " is of type " + it->second.type
                   + "; only Cartesian systems can be read");
        return &it->second;
    }

    void ReadJoints(CpqStruct& out)
    {
        ForEach("JOINT COORDINATES", [&](const Fields& f) { m_joints.Add(f.Text("Joint")); });
        m_joints.Number();
        ForEach("JOINT COORDINATES", [&](const Fields& f) {
            pqNd n;
            n.Id = *m_joints.Find(f.Text("Joint"));
            if (f.Find("GlobalX")) {
                n.x = f.Number("GlobalX");
                n.y = f.Number("GlobalY");
                n.z = f.Number("GlobalZ");
            } else {
                const std::string type = f.TextOr("CoordType", "Cartesian");
                if (Upper(type) != "CARTESIAN")
                    f.Fail("unknown coordinate type \"" + type + "\"");
                Vector3 p {f.Number("XorR"), f.Number("Y"), f.Number("Z")};
                if (const CoordinateSystem* system = UserSystem(f))
                    p = system->Point(p);
                n.x = p.x;
                n.y = p.y;
                n.z = p.z;
            }
            out.Nodes.push_back(n);
        });
        SortUnique(out.Nodes, "JOINT COORDINATES", "joint");
    }

    template <class R>
    void SortUnique(std::vector<R>& list, const char* table, const char* what)
    {
        std::stable_sort(list.begin(), list.end(), [](const R& a, const R& b) { return a.Id < b.Id; });
        for (std::size_t i = 1; i < list.size(); ++i)
            if (list[i].Id == list[i - 1].Id)
                throw ImportError {std::string("Error in table \"") + table + "\": the " + what + " "
                                   + std::to_string(list[i].Id) + " is defined twice."};
    }

    void ReadMaterials(CpqStruct& out)
    {
        ForEach("MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES", [&](const Fields& f) {
            pqMat m;
            m.Id = static_cast<int32_t>(out.Materials.size()) + 1;
            m.Label = f.Text("Material");
            m.E = f.Number("E1");
            m.Poisson = f.NumberOr("U12", m.Poisson);
            m.Density = f.NumberOr("UnitWeight", 0.0);
            m.Alpha = f.NumberOr("A1", 0.0);
            m_materials[m.Label] = m.Id;
            out.Materials.push_back(m);
        });
    }

    int32_t MaterialIndex(const Fields& f, const char* key)
    {
        const std::string* name = f.Find(key);
        if (!name)
            return 1;
        auto it = m_materials.find(*name);
        if (it == m_materials.end())
            f.Fail("material " + *name + " does not exist");
        return it->second;
    }

    void ReadFrameSections(CpqStruct& out)
    {
        ForEach("FRAME SECTION PROPERTIES 01 - GENERAL", [&](const Fields& f) {
            pqSect s;
            s.Id = static_cast<int32_t>(out.Sections.size()) + 1;
            s.Label = f.Text("SectionName");
            s.A = f.Number("Area");
            s.J = f.NumberOr("TorsConst", 0.0);
            // The strong axis: local 3 of the file is the axis the solver bends about with Mz.
            s.Ix = f.Number("I33");
            s.Iy = f.Number("I22");
            s.Ay = f.NumberOr("AS2", 0.0);
            s.Ax = f.NumberOr("AS3", 0.0);
            s.Depth = f.NumberOr("t3", 0.0);
            s.Width = f.NumberOr("t2", 0.0);
            s.Cw = 0.0;
            m_sections[s.Label] = {s.Id, MaterialIndex(f, "Material")};
            ReadFrameModifiers(f, s.Label);
            out.Sections.push_back(s);
        });
        NameLeftOut("The mass and weight modifiers of frame section", "The mass and weight modifiers of frame sections",
                    " were not imported: the model holds no mass or weight factors of members; the members' "
                    "self weight and mass are those of the full section.",
                    m_massModifiers);
        NameLeftOut("The modifiers of frame section", "The modifiers of frame sections",
                    " were not imported: the model's stiffness factors are positive; the members have the full "
                    "stiffness there.",
                    m_nonPositiveModifiers);
    }

    // The stiffness modifiers go to every member of the section; the model has no mass or
    // weight factors, so those are named.
    void ReadFrameModifiers(const Fields& f, const std::string& section)
    {
        static const std::pair<const char*, int> stiffness[] = {{"I3Mod", BM_F_IZ}, {"I2Mod", BM_F_IY},
                                                                {"JMod", BM_F_J},   {"AMod", BM_F_A},
                                                                {"A2Mod", BM_F_AY}, {"A3Mod", BM_F_AZ}};
        std::array<double, BM_STIFFNESS_FACTOR_COUNT> factors;
        factors.fill(1.0);
        std::string refused;
        for (const auto& [key, slot] : stiffness) {
            const double factor = f.NumberOr(key, 1.0);
            if (factor > 0.0)
                factors[slot] = factor;
            else
                refused += std::string(refused.empty() ? "" : ", ") + key + "=" + f.Text(key);
        }
        m_sectionFactors[section] = factors;
        if (!refused.empty())
            m_nonPositiveModifiers.push_back(section + " (" + refused + ")");
        std::string mass;
        for (const char* key : {"MMod", "WMod"})
            if (f.NumberOr(key, 1.0) != 1.0)
                mass += std::string(mass.empty() ? "" : ", ") + key + "=" + f.Text(key);
        if (!mass.empty())
            m_massModifiers.push_back(section + " (" + mass + ")");
    }

    // One note naming a list: "<one> A<why>" or "<many> A, B<why>".
    void NameLeftOut(const std::string& one, const std::string& many, const std::string& why,
                     const std::vector<std::string>& names)
    {
        if (names.empty())
            return;
        std::string line = (names.size() == 1 ? one : many) + " ";
        for (std::size_t i = 0; i < names.size(); ++i)
            line += (i ? ", " : "") + names[i];
        m_notes.push_back(line + why);
    }

    void ReadAreaSections(CpqStruct& out)
    {
        std::vector<std::string> membranes, others, areaModifiers, bent, unbent;
        ForEach("AREA SECTION PROPERTIES", [&](const Fields& f) {
            pqThick t;
            t.Id = static_cast<int32_t>(out.Thicknesses.size()) + 1;
            t.Label = f.Text("Section");
            t.fThick = f.Number("Thickness");
            m_areaSections[t.Label] = {t.Id, MaterialIndex(f, "Material")};
            const std::string type = f.TextOr("Type", "Shell-Thin");
            const std::string named = t.Label + " (Type=" + type + ")";
            if (Upper(type) == "MEMBRANE") {
                m_membranes.insert(t.Label);
                membranes.push_back(named);
            } else if (Upper(type).rfind("SHELL", 0) != 0 || Upper(type) == "SHELL-LAYERED") {
                others.push_back(named);
            }
            m_bendingFactors.erase(t.Label);
            if (Upper(type) != "MEMBRANE" && f.Find("BendThick")) {
                // The model's thickness is one, the membrane's, which also gives the self weight and
                // mass; the bending thickness goes into the shells' bending and transverse shear
                // stiffness, which grow with its cube and with itself.
                const double bend = f.Number("BendThick");
                const std::string given = t.Label + " (Thickness=" + f.Text("Thickness") + ", BendThick="
                                          + f.Text("BendThick") + ")";
                if (bend > 0.0 && t.fThick > 0.0 && bend != t.fThick) {
                    const double r = bend / t.fThick;
                    m_bendingFactors[t.Label] = {r * r * r, r};
                    bent.push_back(given);
                } else if (bend != t.fThick) {
                    unbent.push_back(given);
                }
            }
            std::string modifiers;
            for (const char* key : {"F11Mod", "F22Mod", "F12Mod", "M11Mod", "M22Mod", "M12Mod", "V13Mod", "V23Mod",
                                    "MMod", "WMod"})
                if (f.NumberOr(key, 1.0) != 1.0)
                    modifiers += std::string(modifiers.empty() ? "" : ", ") + key + "=" + f.Text(key);
            if (!modifiers.empty())
                areaModifiers.push_back(t.Label + " (" + modifiers + ")");
            out.Thicknesses.push_back(t);
        });
        NameLeftOut("Area section", "Area sections",
                    std::string(membranes.size() == 1 ? " has" : " have")
                        + " no bending stiffness: the shells were imported with the thickness given and bending and "
                          "transverse shear stiffness factors of 1e-06 (the model's factors are positive); a joint "
                          "that nothing else holds out of the plane moves freely.",
                    membranes);
        NameLeftOut("Area section", "Area sections",
                    ": imported as shells of the thickness given, bending and membrane stiffness both.", others);
        NameLeftOut("Area section", "Area sections",
                    ": the shells take Thickness for their membrane stiffness, self weight and mass, and bend by "
                    "BendThick through their bending and transverse shear stiffness factors, (BendThick/Thickness)^3 "
                    "and BendThick/Thickness.",
                    bent);
        NameLeftOut("The bending thickness of area section", "The bending thicknesses of area sections",
                    std::string(unbent.size() == 1 ? " was" : " were")
                        + " not imported: a thickness is not positive; the shells bend by Thickness.",
                    unbent);
        NameLeftOut("The modifiers of area section", "The modifiers of area sections",
                    " were not imported: the shells have the full stiffness, self weight and mass of their "
                    "thickness.",
                    areaModifiers);
    }

    void ReadElements(CpqStruct& out)
    {
        IdMap frameIds, areaIds, solidIds;
        ForEach("CONNECTIVITY - FRAME", [&](const Fields& f) { frameIds.Add(f.Text("Frame")); });
        ForEach("CONNECTIVITY - AREA", [&](const Fields& f) { areaIds.Add(f.Text("Area")); });
        ForEach("CONNECTIVITY - SOLID", [&](const Fields& f) { solidIds.Add(f.Text("Solid")); });
        frameIds.Number();
        areaIds.Number();
        solidIds.Number();
        m_frames = frameIds;
        m_areas = areaIds;
        ForEach("CONNECTIVITY - FRAME", [&](const Fields& f) {
            pqBm b;
            b.Id = *frameIds.Find(f.Text("Frame"));
            b.Nodes[0] = NodeId(f, "JointI");
            b.Nodes[1] = NodeId(f, "JointJ");
            out.Beams.push_back(b);
        });
        ForEach("CONNECTIVITY - AREA", [&](const Fields& f) {
            const int32_t id = *areaIds.Find(f.Text("Area"));
            const double count = f.NumberOr("NumJoints", f.Find("Joint4") ? 4.0 : 3.0);
            static const char* keys[4] = {"Joint1", "Joint2", "Joint3", "Joint4"};
            if (count == 3.0) {
                pqShell3 s;
                s.Id = id;
                for (int i = 0; i < 3; ++i)
                    s.Nodes[i] = NodeId(f, keys[i]);
                out.Shell3s.push_back(s);
                m_areaKind[id] = 3;
            } else if (count == 4.0) {
                pqShell4 s;
                s.Id = id;
                for (int i = 0; i < 4; ++i)
                    s.Nodes[i] = NodeId(f, keys[i]);
                out.Shell4s.push_back(s);
                m_areaKind[id] = 4;
            } else {
                f.Fail("an area of " + f.Text("NumJoints") + " joints cannot be read (3 or 4)");
            }
        });
        ForEach("CONNECTIVITY - SOLID", [&](const Fields& f) {
            pqBrick b;
            b.Id = *solidIds.Find(f.Text("Solid"));
            // The file's joints 1-2 and 3-4 are opposite edges of a face (1, 2, 4, 3 around it);
            // a brick goes around each face.
            static const char* keys[8] = {"Joint1", "Joint2", "Joint4", "Joint3",
                                          "Joint5", "Joint6", "Joint8", "Joint7"};
            for (int i = 0; i < 8; ++i)
                b.Nodes[i] = NodeId(f, keys[i]);
            out.Bricks.push_back(b);
        });
        SortUnique(out.Beams, "CONNECTIVITY - FRAME", "frame");
        SortUnique(out.Shell3s, "CONNECTIVITY - AREA", "area");
        SortUnique(out.Shell4s, "CONNECTIVITY - AREA", "area");
        SortUnique(out.Bricks, "CONNECTIVITY - SOLID", "solid");
    }

    template <class R>
    R* FindById(std::vector<R>& list, int32_t id)
    {
        auto it = std::lower_bound(list.begin(), list.end(), id, [](const R& r, int32_t v) { return r.Id < v; });
        return it != list.end() && it->Id == id ? &*it : nullptr;
    }

    pqBm& Frame(CpqStruct& out, const Fields& f)
    {
        const std::string& name = f.Text("Frame");
        auto id = m_frames.Find(name);
        pqBm* b = id ? FindById(out.Beams, *id) : nullptr;
        if (!b)
            f.Fail("frame " + name + " does not exist");
        return *b;
    }

    int32_t AreaId(const Fields& f)
    {
        const std::string& name = f.Text("Area");
        auto id = m_areas.Find(name);
        if (!id)
            f.Fail("area " + name + " does not exist");
        return *id;
    }

    void ReadRestraints(CpqStruct& out)
    {
        static const char* keys[6] = {"U1", "U2", "U3", "R1", "R2", "R3"};
        ForEach("JOINT RESTRAINT ASSIGNMENTS", [&](const Fields& f) {
            pqSupt s;
            s.Id = NodeId(f, "Joint");
            for (int i = 0; i < 6; ++i)
                s.Restraint[i] = f.Flag(keys[i]) ? '1' : '0';
            out.Supports.push_back(s);
        });
        SortUnique(out.Supports, "JOINT RESTRAINT ASSIGNMENTS", "restraint of joint");
    }

    void ReadReleases(CpqStruct& out)
    {
        static const char* start[6] = {"PI", "V2I", "V3I", "TI", "M2I", "M3I"};
        static const char* end[6] = {"PJ", "V2J", "V3J", "TJ", "M2J", "M3J"};
        ForEach("FRAME RELEASE ASSIGNMENTS 1 - GENERAL", [&](const Fields& f) {
            pqRels r;
            r.Id = Frame(out, f).Id;
            bool any = false;
            for (int i = 0; i < 6; ++i) {
                r.StartRelease[i] = f.Flag(start[i]) ? '1' : '0';
                r.EndRelease[i] = f.Flag(end[i]) ? '1' : '0';
                any = any || f.Flag(start[i]) || f.Flag(end[i]);
            }
            if (any)
                out.Releases.push_back(r);
        });
        SortUnique(out.Releases, "FRAME RELEASE ASSIGNMENTS 1 - GENERAL", "release of frame");
    }

    void ReadLocalAxes(CpqStruct& out)
    {
        ForEach("FRAME LOCAL AXES ASSIGNMENTS 1 - TYPICAL",
                [&](const Fields& f) { Frame(out, f).Beta = f.Number("Angle") * RadiansPerDegree; });
    }

    void ReadSectionAssignments(CpqStruct& out)
    {
        ForEach("FRAME SECTION ASSIGNMENTS", [&](const Fields& f) {
            pqBm& b = Frame(out, f);
            const std::string name = f.TextOr("AnalSect", f.TextOr("DesignSect", ""));
            auto it = m_sections.find(name);
            if (it == m_sections.end())
                f.Fail("frame section " + name + " does not exist");
            b.Sect = it->second.first;
            b.Mat = it->second.second;
            const auto& factors = m_sectionFactors.at(name);
            std::copy(factors.begin(), factors.end(), b.StiffnessFactors);
            const std::string mat = f.TextOr("MatProp", "Default");
            if (Upper(mat) != "DEFAULT")
                b.Mat = MaterialIndex(f, "MatProp");
        });
        ForEach("AREA SECTION ASSIGNMENTS", [&](const Fields& f) {
            const int32_t id = AreaId(f);
            const std::string& name = f.Text("Section");
            auto it = m_areaSections.find(name);
            if (it == m_areaSections.end())
                f.Fail("area section " + name + " does not exist");
            const auto bending = m_bendingFactors.find(name);
            auto assign = [&](auto& shell) {
                shell.Thick = it->second.first;
                shell.Mat = it->second.second;
                if (m_membranes.count(name))
                    for (int k : {SH_F_MXX, SH_F_MYY, SH_F_MXY, SH_F_VXX, SH_F_VYY})
                        shell.StiffnessFactors[k] = MembraneBendingFactor;
                if (bending != m_bendingFactors.end()) {
                    for (int k : {SH_F_MXX, SH_F_MYY, SH_F_MXY})
                        shell.StiffnessFactors[k] = bending->second.first;
                    for (int k : {SH_F_VXX, SH_F_VYY})
                        shell.StiffnessFactors[k] = bending->second.second;
                }
            };
            if (pqShell4* s = FindById(out.Shell4s, id))
                assign(*s);
            else if (pqShell3* s3 = FindById(out.Shell3s, id))
                assign(*s3);
        });
    }

    // The model holds the self weight of one load case: the first pattern with a multiplier
    // takes it, and the others are named so that their combinations are not trusted unawares.
    void ReadLoadPatterns(CpqStruct& out)
    {
        std::string kept;
        std::vector<std::string> dropped;
        ForEach("LOAD PATTERN DEFINITIONS", [&](const Fields& f) {
            pqLoadCase c;
            c.Id = static_cast<int32_t>(out.LoadCases.size()) + 1;
            c.Label = f.Text("LoadPat");
            if (m_patterns.count(c.Label))
                f.Fail("load pattern " + c.Label + " is defined twice");
            m_patterns[c.Label] = static_cast<int>(out.LoadCases.size());
            const double selfWeight = f.NumberOr("SelfWtMult", 0.0);
            if (selfWeight != 0.0) {
                const std::string named = c.Label + " (SelfWtMult=" + f.Text("SelfWtMult") + ")";
                if (kept.empty()) {
                    kept = named;
                    out.GravitySettings.LoadCase = static_cast<int32_t>(out.LoadCases.size());
                    out.GravitySettings.Direction = DIR_Z;
                    out.GravitySettings.Multiplier = -selfWeight;
                } else {
                    dropped.push_back(named);
                }
            }
            out.LoadCases.push_back(c);
        });
        if (dropped.empty())
            return;
        std::string line = dropped.size() == 1 ? "The self weight of load pattern " : "The self weight of load patterns ";
        for (std::size_t i = 0; i < dropped.size(); ++i)
            line += (i ? ", " : "") + dropped[i];
        m_notes.push_back(line + " was not imported: the model holds the self weight of one load case, and "
                          + kept + " has it; combinations with " + (dropped.size() == 1 ? "that pattern" : "those patterns")
                          + " lack it.");
    }

    pqCaseLoad& CaseOf(CpqStruct& out, const Fields& f)
    {
        const std::string& name = f.Text("LoadPat");
        auto it = m_patterns.find(name);
        if (it == m_patterns.end())
            f.Fail("load pattern " + name + " does not exist");
        return out.CaseLoads[it->second];
    }

    void ReadJointLoads(CpqStruct& out)
    {
        static const char* keys[2][3] = {{"F1", "F2", "F3"}, {"M1", "M2", "M3"}};
        ForEach("JOINT LOADS - FORCE", [&](const Fields& f) {
            const int32_t node = NodeId(f, "Joint");
            pqCaseLoad& c = CaseOf(out, f);
            const CoordinateSystem* system = UserSystem(f);
            for (int group = 0; group < 2; ++group) {
                Vector3 v {f.NumberOr(keys[group][0], 0.0), f.NumberOr(keys[group][1], 0.0),
                           f.NumberOr(keys[group][2], 0.0)};
                if (system)
                    v = system->Direction(v);
                const double components[3] = {v.x, v.y, v.z};
                for (int k = 0; k < 3; ++k) {
                    if (components[k] == 0.0)
                        continue;
                    pqNdLoad l;
                    l.Id = node;
                    l.Direction = 3 * group + k;
                    l.Value = components[k];
                    c.NodalLoads.push_back(l);
                }
            }
        });
    }

    // A load along a user system's axis that lies on no global axis goes in as its global
    // components, each scaled by `factor` besides.
    template <class Load, class Scale>
    static void AddLoad(std::vector<Load>& list, const Load& load, const LoadDirection& d, bool moment, double factor,
                        Scale scale)
    {
        if (!d.along) {
            list.push_back(load);
            return;
        }
        const double components[3] = {d.along->x, d.along->y, d.along->z};
        for (int k = 0; k < 3; ++k) {
            if (components[k] == 0.0)
                continue;
            Load part = load;
            part.CoordSystem = COORD_GLOBAL;
            part.Direction = (moment ? 3 : 0) + k;
            scale(part, components[k] * factor);
            list.push_back(part);
        }
    }

    // A force per length along `along` given on the frame's length projected across it, as a
    // force per true length: the share of the frame that lies across the direction.
    double ProjectedShare(CpqStruct& out, const pqBm& b, const Vector3& along)
    {
        const pqNd* i = FindById(out.Nodes, b.Nodes[0]);
        const pqNd* j = FindById(out.Nodes, b.Nodes[1]);
        const Vector3 axis = Vector3 {j->x, j->y, j->z} - Vector3 {i->x, i->y, i->z};
        const double length = Length(axis);
        if (!(length > 0.0))
            return 1.0;
        const double c = Dot(axis, along) / length;
        return std::sqrt(std::max(0.0, 1.0 - c * c));
    }

    void ReadFrameLoads(CpqStruct& out)
    {
        ForEach("FRAME LOADS - POINT", [&](const Fields& f) {
            pqPtLoad l;
            l.Id = Frame(out, f).Id;
            pqCaseLoad& c = CaseOf(out, f);
            const bool moment = Upper(f.TextOr("Type", "Force")) == "MOMENT";
            const LoadDirection d = ParseDirection(f, moment, UserSystem(f));
            l.CoordSystem = d.system;
            l.Direction = d.direction;
            l.Value = d.sign * f.Number(moment ? "Moment" : "Force");
            if (Upper(f.TextOr("DistType", "RelDist")) == "ABSDIST") {
                l.DistanceType = DISTANCE_ABSOLUTE;
                l.Distance = f.Number("AbsDist");
            } else {
                l.DistanceType = DISTANCE_RELATIVE;
                l.Distance = f.Number("RelDist");
            }
            // A point load has no length to project.
            if (d.along)
                l.CoordSystem = COORD_GLOBAL;
            AddLoad(c.PointLoads, l, d, moment, 1.0, [](pqPtLoad& p, double k) { p.Value *= k; });
        });
        ForEach("FRAME LOADS - DISTRIBUTED", [&](const Fields& f) {
            pqLnLoad l;
            const pqBm& frame = Frame(out, f);
            l.Id = frame.Id;
            pqCaseLoad& c = CaseOf(out, f);
            const bool moment = Upper(f.TextOr("Type", "Force")) == "MOMENT";
            const LoadDirection d = ParseDirection(f, moment, UserSystem(f));
            l.CoordSystem = d.system;
            l.Direction = d.direction;
            l.Value[0] = d.sign * f.Number(moment ? "MOverLA" : "FOverLA");
            l.Value[1] = d.sign * f.Number(moment ? "MOverLB" : "FOverLB");
            if (Upper(f.TextOr("DistType", "RelDist")) == "ABSDIST") {
                l.DistanceType = DISTANCE_ABSOLUTE;
                l.Distance[0] = f.Number("AbsDistA");
                l.Distance[1] = f.Number("AbsDistB");
            } else {
                l.DistanceType = DISTANCE_RELATIVE;
                l.Distance[0] = f.Number("RelDistA");
                l.Distance[1] = f.Number("RelDistB");
            }
            const bool projected = d.along && d.system == COORD_PROJECTED && !moment;
            const double share = projected ? ProjectedShare(out, frame, *d.along) : 1.0;
            AddLoad(c.LineLoads, l, d, moment, share, [](pqLnLoad& p, double k) {
                p.Value[0] *= k;
                p.Value[1] *= k;
            });
        });
    }

    // The unit normal of an area: by the right hand over its joints (for four, over the
    // diagonals, the mean plane of a warped one).
    std::optional<Vector3> AreaNormal(CpqStruct& out, int32_t id)
    {
        std::vector<Vector3> p;
        auto at = [&](int32_t node) {
            const pqNd* n = FindById(out.Nodes, node);
            p.push_back({n->x, n->y, n->z});
        };
        if (const pqShell4* s = FindById(out.Shell4s, id))
            for (int32_t n : s->Nodes)
                at(n);
        else if (const pqShell3* s3 = FindById(out.Shell3s, id))
            for (int32_t n : s3->Nodes)
                at(n);
        const Vector3 n = p.size() == 4 ? Cross(p[2] - p[0], p[3] - p[1]) : Cross(p[1] - p[0], p[2] - p[0]);
        const double length = Length(n);
        if (!(length > 0.0))
            return std::nullopt;
        return n * (1.0 / length);
    }

    // The file's axes of an area: 3 the normal, 2 upward in the vertical plane through 3 (+Y
    // when 3 is vertical), 1 = 2 x 3, horizontal.
    static std::array<Vector3, 3> AreaAxes(const Vector3& normal)
    {
        const Vector3 up {0.0, 0.0, 1.0};
        Vector3 two = up - normal * Dot(up, normal);
        if (Length(two) < 1e-9)
            two = {0.0, 1.0, 0.0};
        two = two * (1.0 / Length(two));
        return {Cross(two, normal), two, normal};
    }

    // Loads along the area's axes 1 and 2 become global components, and projected loads the
    // global load on the true area that gives the same force: the solver takes neither form.
    void AddAreaLoad(CpqStruct& out, const Fields& f, int32_t id, const LoadDirection& d, double value,
                     IdSortedRecordVector<pqShellLoad>& list)
    {
        pqShellLoad l;
        l.Id = id;
        l.CoordSystem = d.system;
        l.Direction = d.direction;
        l.Value = value;
        if (d.along) {
            double share = 1.0;
            if (d.system == COORD_PROJECTED) {
                const std::optional<Vector3> normal = AreaNormal(out, id);
                if (!normal)
                    f.Fail("area " + f.Text("Area") + " has no area: the direction of its load cannot be had");
                share = std::abs(Dot(*normal, *d.along));
            }
            l.CoordSystem = COORD_GLOBAL;
            AddLoad(list, l, d, false, share, [](pqShellLoad& p, double k) { p.Value *= k; });
            return;
        }
        const bool alongPlane = d.system == COORD_LOCAL && d.direction != DIR_Z;
        if (!alongPlane && d.system != COORD_PROJECTED) {
            list.push_back(l);
            return;
        }
        const std::optional<Vector3> normal = AreaNormal(out, id);
        if (!normal)
            f.Fail("area " + f.Text("Area") + " has no area: the direction of its load cannot be had");
        l.CoordSystem = COORD_GLOBAL;
        if (d.system == COORD_PROJECTED) {
            const double n[3] = {normal->x, normal->y, normal->z};
            l.Value = value * std::abs(n[d.direction]);
            list.push_back(l);
            return;
        }
        const Vector3 axis = AreaAxes(*normal)[d.direction];
        const double components[3] = {axis.x, axis.y, axis.z};
        for (int k = 0; k < 3; ++k) {
            if (std::abs(components[k]) < 1e-12)
                continue;
            l.Direction = k;
            l.Value = value * components[k];
            list.push_back(l);
        }
    }

    // The areas whose local axes the file turns (by an angle or by advanced axes), which this
    // import does not follow.
    std::set<std::string> AreasWithTurnedAxes() const
    {
        std::set<std::string> areas;
        for (const auto& [name, tables] : m_byName) {
            if (name.rfind("AREA LOCAL AXES", 0) != 0)
                continue;
            for (const Table* t : tables)
                for (const Record& r : t->records) {
                    const Fields f(*t, r);
                    if (!f.Find("Area"))
                        continue;
                    bool angle = true;  // an angle that is no number is named all the same
                    try {
                        angle = f.NumberOr("Angle", 0.0) != 0.0;
                    } catch (const ImportError&) {
                    }
                    if (angle || f.Flag("AdvanceAxes"))
                        areas.insert(f.Text("Area"));
                }
        }
        return areas;
    }

    void ReadAreaLoads(CpqStruct& out)
    {
        const std::set<std::string> turned = AreasWithTurnedAxes();
        std::vector<std::string> unturned;
        ForEach("AREA LOADS - UNIFORM", [&](const Fields& f) {
            const int32_t id = AreaId(f);
            pqCaseLoad& c = CaseOf(out, f);
            const LoadDirection d = ParseDirection(f, false, UserSystem(f));
            const std::string& area = f.Text("Area");
            if (d.system == COORD_LOCAL && d.direction != DIR_Z && turned.count(area)
                && std::find(unturned.begin(), unturned.end(), area) == unturned.end())
                unturned.push_back(area);
            AddAreaLoad(out, f, id, d, d.sign * f.Number("UnifLoad"), m_areaKind[id] == 3 ? c.Shell3Loads : c.Shell4Loads);
        });
        NameLeftOut("The loads along local axes 1 and 2 of area", "The loads along local axes 1 and 2 of areas",
                    " act along the areas' axes as they are before a turn: the turns of the areas' local axes "
                    "(AREA LOCAL AXES) were not imported.",
                    unturned);
        for (pqCaseLoad& c : out.CaseLoads) {
            auto byId = [](const auto& a, const auto& b) { return a.Id < b.Id; };
            std::stable_sort(c.NodalLoads.begin(), c.NodalLoads.end(), byId);
            std::stable_sort(c.PointLoads.begin(), c.PointLoads.end(), byId);
            std::stable_sort(c.LineLoads.begin(), c.LineLoads.end(), byId);
            std::stable_sort(c.Shell3Loads.begin(), c.Shell3Loads.end(), byId);
            std::stable_sort(c.Shell4Loads.begin(), c.Shell4Loads.end(), byId);
        }
    }

    // Analysis cases: their type, and the patterns a linear static one applies with their
    // factors. A combination names cases, whose names need not be those of the patterns.
    void ReadAnalysisCases()
    {
        ForEach("LOAD CASE DEFINITIONS", [&](const Fields& f) {
            m_caseTypes[f.Text("Case")] = f.TextOr("Type", "LinStatic");
        });
        ForEach("CASE - STATIC 1 - LOAD ASSIGNMENTS", [&](const Fields& f) {
            StaticCase& c = m_staticCases[f.Text("Case")];
            const std::string type = f.TextOr("LoadType", "Load pattern");
            if (Upper(type) != "LOAD PATTERN") {
                c.unreadable = "it applies a load of type " + type;
                return;
            }
            const std::string& pattern = f.Text("LoadName");
            if (!m_patterns.count(pattern))
                f.Fail("load pattern " + pattern + " does not exist");
            c.terms.push_back({pattern, f.NumberOr("LoadSF", 1.0)});
        });
        std::vector<std::string> others;
        for (const auto& [name, type] : m_caseTypes)
            if (Upper(type) != "LINSTATIC")
                others.push_back(name + " (" + type + ")");
        NameLeftOut("Load case", "Load cases",
                    others.size() == 1 ? " was not imported: it is not a linear static case."
                                       : " were not imported: they are not linear static cases.",
                    others);
    }

    struct ComboItem {
        std::string name, type;
        double factor = 1.0;
    };
    struct Combo {
        std::string type;
        bool typed = false;
        std::vector<ComboItem> items;
    };

    // Adds `factor` times what `item` names to `terms`; false with the reason when it cannot.
    bool Expand(const ComboItem& item, double factor, const std::map<std::string, Combo>& combos,
                std::vector<std::string>& path, std::vector<pqLoadCombTerm>& terms, std::string& why)
    {
        auto add = [&](const std::string& pattern, double k) {
            for (pqLoadCombTerm& t : terms)
                if (t.Name == pattern) {
                    t.Factor += k;
                    return;
                }
            terms.push_back({pattern, k});
        };
        const bool namesCombo = Upper(item.type).find("COMBO") != std::string::npos;
        auto combo = combos.find(item.name);
        if (!namesCombo) {
            auto type = m_caseTypes.find(item.name);
            if (type != m_caseTypes.end() && Upper(type->second) != "LINSTATIC") {
                why = "it names load case " + item.name + " of type " + type->second;
                return false;
            }
            auto cased = m_staticCases.find(item.name);
            if (cased != m_staticCases.end()) {
                if (!cased->second.unreadable.empty()) {
                    why = "it names load case " + item.name + ", and " + cased->second.unreadable;
                    return false;
                }
                for (const pqLoadCombTerm& t : cased->second.terms)
                    add(t.Name, factor * t.Factor);
                return true;
            }
            if (m_patterns.count(item.name)) {
                add(item.name, factor);
                return true;
            }
            if (type != m_caseTypes.end() && combo == combos.end()) {
                why = "it names load case " + item.name + ", whose load patterns the file does not give";
                return false;
            }
        }
        if (combo == combos.end()) {
            why = "it names " + item.name + ", which is no load case of the file";
            return false;
        }
        if (std::find(path.begin(), path.end(), item.name) != path.end()) {
            why = "it contains itself through " + item.name;
            return false;
        }
        if (Upper(combo->second.type) != "LINEAR ADD") {
            why = "it names combination " + item.name + " of type " + combo->second.type;
            return false;
        }
        path.push_back(item.name);
        for (const ComboItem& inner : combo->second.items)
            if (!Expand(inner, factor * inner.factor, combos, path, terms, why))
                return false;
        path.pop_back();
        return true;
    }

    // Linear Add combinations become the model's, a nested one expanded into load cases; one
    // that cannot be expanded is left out and named, and the others still come in.
    void ReadCombinations(CpqStruct& out)
    {
        ReadAnalysisCases();
        std::vector<std::string> order;
        std::map<std::string, Combo> combos;
        ForEach("COMBINATION DEFINITIONS", [&](const Fields& f) {
            const std::string& name = f.Text("ComboName");
            auto it = combos.find(name);
            if (it == combos.end()) {
                order.push_back(name);
                it = combos.emplace(name, Combo {"Linear Add", false, {}}).first;
            }
            // The type stands on the combination's first row that gives one.
            if (const std::string* type = f.Find("ComboType"); type && !it->second.typed) {
                it->second.type = *type;
                it->second.typed = true;
            }
            it->second.items.push_back({f.Text("CaseName"), f.TextOr("CaseType", ""), f.NumberOr("ScaleFactor", 1.0)});
        });
        std::size_t notLinear = 0;
        std::vector<std::string> leftOut;
        for (const std::string& name : order) {
            const Combo& combo = combos[name];
            if (Upper(combo.type) != "LINEAR ADD") {
                notLinear += combo.items.size();
                continue;
            }
            pqLoadComb comb;
            comb.Label = name;
            std::vector<std::string> path {name};
            std::string why;
            bool expanded = true;
            for (const ComboItem& item : combo.items)
                expanded = expanded && Expand(item, item.factor, combos, path, comb.Terms, why);
            if (expanded)
                out.LoadCombinations.push_back(comb);
            else
                leftOut.push_back(name + " (" + why + ")");
        }
        if (notLinear)
            m_skipped.emplace_back("COMBINATION DEFINITIONS (not Linear Add)", notLinear);
        NameLeftOut("Load combination", "Load combinations",
                    leftOut.size() == 1 ? " was not imported." : " were not imported.", leftOut);
        // Results come per combination: a file without any gets one per load pattern.
        if (out.LoadCombinations.empty())
            for (const pqLoadCase& c : out.LoadCases) {
                pqLoadComb comb;
                comb.Label = c.Label;
                comb.Terms.push_back({c.Label, 1.0});
                out.LoadCombinations.push_back(comb);
            }
        CutLongCombinationNames(out);
    }

    // The model file keeps a combination's name to ModelFileCombinationLabelLength characters: a longer
    // one is cut here, so that the model is the one a save and an open give back.
    void CutLongCombinationNames(CpqStruct& out)
    {
        std::vector<std::string> cut;
        for (pqLoadComb& c : out.LoadCombinations) {
            std::string kept = pqTruncateText(c.Label, ModelFileCombinationLabelLength);
            if (kept.size() == c.Label.size())
                continue;
            cut.push_back(kept + "...");
            c.Label = std::move(kept);
        }
        NameLeftOut("The name of load combination", "The names of load combinations",
                    std::string(cut.size() == 1 ? " was" : " were") + " cut to "
                        + std::to_string(ModelFileCombinationLabelLength) + " characters, as many as the model keeps.",
                    cut);
    }

    void WriteSkippedNote()
    {
        if (m_skipped.empty())
            return;
        std::string line = "Tables not imported:";
        for (std::size_t i = 0; i < m_skipped.size(); ++i)
            line += (i ? ", \"" : " \"") + m_skipped[i].first + "\" (" + std::to_string(m_skipped[i].second)
                    + (m_skipped[i].second == 1 ? " record)" : " records)");
        m_notes.push_back(line + ".");
    }

    const CpqStruct& m_model;
    std::vector<std::string>& m_notes;
    std::map<std::string, std::vector<const Table*>> m_byName;
    std::vector<std::pair<std::string, std::size_t>> m_skipped;
    pqUnit m_fileUnits;
    IdMap m_joints, m_frames, m_areas;
    std::map<int32_t, int> m_areaKind;
    std::map<std::string, int32_t> m_materials;
    std::map<std::string, std::pair<int32_t, int32_t>> m_sections, m_areaSections;  // id, material
    std::map<std::string, int> m_patterns;
    struct StaticCase {
        std::vector<pqLoadCombTerm> terms;
        std::string unreadable;
    };
    std::map<std::string, std::string> m_caseTypes;
    std::map<std::string, StaticCase> m_staticCases;
    std::map<std::string, std::array<double, BM_STIFFNESS_FACTOR_COUNT>> m_sectionFactors;
    std::vector<std::string> m_massModifiers, m_nonPositiveModifiers;
    std::set<std::string> m_membranes;
    std::map<std::string, std::pair<double, double>> m_bendingFactors;  // bending, transverse shear
    std::map<std::string, CoordinateSystem> m_systems;                  // by upper-case name
};

}  // namespace

CSap2000Importer::CSap2000Importer(std::string path, CpqStruct& model) : m_path(std::move(path)), m_model(model) { }

namespace {

// A value that fits the file's units may not fit the model's (1e308 kN-m is no number in N-mm):
// the model would hold it and no later save could write it.
void RefuseOverflow(const CpqStruct& parsed)
{
    auto finite = [](std::initializer_list<double> values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
    };
    auto fail = [](const char* table, const std::string& what) {
        throw ImportError {std::string("Error in table \"") + table + "\": " + what
                           + " is out of range in the model's units."};
    };
    for (const pqNd& n : parsed.Nodes)
        if (!finite({n.x, n.y, n.z}))
            fail("JOINT COORDINATES", "joint " + std::to_string(n.Id));
    for (const pqMat& m : parsed.Materials)
        if (!finite({m.E, m.Poisson, m.Density, m.Alpha}))
            fail("MATERIAL PROPERTIES 02 - BASIC MECHANICAL PROPERTIES", "material " + m.Label);
    for (const pqSect& x : parsed.Sections)
        if (!finite({x.A, x.J, x.Ix, x.Iy, x.Ay, x.Ax, x.Depth, x.Width}))
            fail("FRAME SECTION PROPERTIES 01 - GENERAL", "section " + x.Label);
    for (const pqThick& t : parsed.Thicknesses)
        if (!finite({t.fThick}))
            fail("AREA SECTION PROPERTIES", "section " + t.Label);
    // Everything else (the loads) as the model file would write it, which names the record.
    std::ostringstream text;
    CpqStruct copy;
    copy.copy_input(parsed);
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    try {
        WriteModelFile(text, copy, extras, hooks);
    } catch (const pqException& e) {
        throw ImportError {std::string("A value of the file is out of range in the model's units. ") + e.what()};
    }
}

}  // namespace

bool CSap2000Importer::Process()
{
    m_error.clear();
    m_notes.clear();
    pqInputFile in(m_path);
    if (!in.IsOpen()) {
        m_error = "Error opening file " + m_path;
        return false;
    }
    try {
        const std::vector<Table> tables = ReadTables(in.Stream());
        std::vector<std::string> notes;
        CpqStruct parsed;
        Importer importer(tables, m_model, notes);
        importer.Build(parsed);

        // What the new model brings along stays where the file names nothing of its kind;
        // its property values are already in the model's units.
        const pqUnit fileUnits = parsed.Units;
        parsed.ConvertUnits(fileUnits, m_model.Units);
        RefuseOverflow(parsed);
        const pqMat concrete = m_model.Materials.empty() ? pqMat() : m_model.Materials.front();
        for (pqMat& m : parsed.Materials) {
            m.fc = concrete.fc;
            m.fy = concrete.fy;
            m.fys = concrete.fys;
        }

        m_model.Nodes = std::move(parsed.Nodes);
        m_model.Beams = std::move(parsed.Beams);
        m_model.Shell3s = std::move(parsed.Shell3s);
        m_model.Shell4s = std::move(parsed.Shell4s);
        m_model.Bricks = std::move(parsed.Bricks);
        if (!parsed.Materials.empty())
            m_model.Materials = std::move(parsed.Materials);
        if (!parsed.Sections.empty())
            m_model.Sections = std::move(parsed.Sections);
        if (!parsed.Thicknesses.empty())
            m_model.Thicknesses = std::move(parsed.Thicknesses);
        m_model.Supports = std::move(parsed.Supports);
        m_model.Releases = std::move(parsed.Releases);
        if (!parsed.LoadCases.empty()) {
            m_model.LoadCases = std::move(parsed.LoadCases);
            m_model.CaseLoads = std::move(parsed.CaseLoads);
            m_model.LoadCombinations = std::move(parsed.LoadCombinations);
            m_model.GravitySettings = parsed.GravitySettings;
            m_model.OnLoadCasesChanged();
            m_model.OnLoadCombinationsChanged();
        }
        m_model.VerticalAxis = 1;
        m_model.FindSuppressedDofs();
        m_notes = std::move(notes);
        return true;
    } catch (const ImportError& e) {
        m_error = e.text;
    } catch (const std::exception& e) {
        m_error = std::string("Error reading file ") + m_path + ": " + e.what();
    }
    return false;
}
