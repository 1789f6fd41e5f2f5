/*
 * Turns model members and Shell4s into DXF text, and DXF text back into nodes, members and shells.
 * Reading goes in layers: lines are paired into group code and value, the pairs are sorted by
 * section, and an EntityReader gathers the pairs of one entity until the next begins. One line
 * counter is passed by reference through all of them, so an error can name its place in the file.
 * The entities stay in drawing units until ImportDxfEntities scales and shifts them, and until
 * then no model is touched.
 */
#include "exchange/DxfFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTools/pqUnitTables.h"

namespace {

// Room for 25,499 characters and the closing null.
constexpr std::streamsize LineBufferSize = 25500;
const char* const BinarySentinel = "AutoCAD Binary DXF";
const char* const CrLf = "\r\n";
// Not null-terminated, so it is compared by its size and not as a string.
const char Utf8ByteOrderMark[3] = {'\xEF', '\xBB', '\xBF'};

// Indexed by point, then by axis: "21" is the y of the second point. EntityReader::Take undoes the
// same scheme with arithmetic.
const char* const LineCodes[2][3] = {{"10", "20", "30"}, {"11", "21", "31"}};
const char* const FaceCodes[4][3] = {{"10", "20", "30"}, {"11", "21", "31"}, {"12", "22", "32"}, {"13", "23", "33"}};

// Every error about the text goes through here, so callers can rely on the leading "line N: ".
[[noreturn]] void Fail(int line, const std::string& what)
{
    throw pqException("line " + std::to_string(line) + ": " + what);
}

void Emit(std::string& out, const char* text)
{
    out += text;
    out += CrLf;
}

void EmitPoint(std::string& out, const char* const (&codes)[3], const pqNd& node)
{
    const double xyz[3] = {node.x, node.y, node.z};
    for (int k = 0; k < 3; ++k) {
        Emit(out, codes[k]);
        out += FormatDxfNumber(xyz[k]);
        out += CrLf;
    }
}

// Finds the node by binary search, so the nodes must be sorted by id. The reference points into
// the model's own vector and holds only while that vector is unchanged.
const pqNd& NodeOf(const IdSortedRecordVector<pqNd>& nodes, int32_t id, const char* element, int32_t elementId)
{
    auto it = std::lower_bound(nodes.begin(), nodes.end(), id, [](const pqNd& n, int32_t k) { return n.Id < k; });
    if (it == nodes.end() || it->Id != id)
        throw pqException(std::string(element) + " " + std::to_string(elementId) + " refers to node "
                          + std::to_string(id) + ", which does not exist; no DXF file was written.");
    return *it;
}

bool SameNoCase(const CString& a, const char* b)
{
    const std::string& s = a.str();
    const std::size_t n = std::strlen(b);
    if (s.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (pqAsciiUpper(s[i]) != pqAsciiUpper(b[i]))
            return false;
    return true;
}

std::string Upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        c = pqAsciiUpper(c);
    return u;
}

// Strict: the whole text must be one number, so "10x" and an empty line fail. A leading plus is
// stepped over because from_chars does not take one.
int GroupCode(const CString& code, int line)
{
    const std::string& s = code.str();
    int value = 0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        Fail(line - 1, "the group code \"" + s.substr(0, 40) + "\" is not a whole number.");
    return value;
}

// from_chars expects a decimal point whatever the locale. Text such as "inf" or "nan" parses as a
// number and is turned away by isfinite, and "1e999" fails as out of range.
double Coordinate(const CString& value, int line)
{
    const std::string& s = value.str();
    double v = 0.0;
    const char* first = s.data();
    if (!s.empty() && s[0] == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v))
        Fail(line, "the coordinate \"" + s.substr(0, 40) + "\" is not a number.");
    return v;
}

// The cast matters: isspace is undefined for negative char values, which bytes above 127 can be.
// Trimming also drops the carriage return that getline leaves on CR LF files.
void Trim(std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    s = s.substr(b, e - b);
}

// False only at the end of the file. The counter moves after a good read, so errors here name the
// next line. A last line without a line break still counts.
bool ReadLine(std::istream& in, std::string& text, int& line)
{
    static thread_local char buffer[LineBufferSize];
    in.getline(buffer, LineBufferSize);
    if (in.bad())
        Fail(line + 1, "the file cannot be read.");
    if (in.fail()) {
        // getline fails both at the end of the file and on a full buffer; a full count without
        // end-of-file means the line was too long.
        if (in.gcount() == LineBufferSize - 1 && !in.eof())
            Fail(line + 1, "the line is longer than 25,499 characters.");
        return false;  // end of the file
    }
    ++line;
    text.assign(buffer);
    Trim(text);
    return true;
}

// Group 67 of an entity: 1 for the sheet's paper space, absent or 0 for the model space.
constexpr int SpaceGroup = 67;

// A value that is no number counts as model space, so the entity is kept.
bool IsPaperSpace(const CString& value)
{
    const std::string& s = value.str();
    int space = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), space);
    return ec == std::errc() && end == s.data() + s.size() && space == 1;
}

// Collects the pairs of the ENTITIES section into DxfImport. An entity has no end mark of its own:
// Start opens it at a group 0, Take adds coordinates, and Finish files it at the next group 0 or
// when the text ends.
class EntityReader {
public:
    EntityReader(std::istream& in, DxfImport& out, int& line) : m_in(in), m_out(out), m_line(line) { }

    // Returns when the section ends; true when it ended with the file's EOF marker.
    bool Read()
    {
        CString code, value;
        while (ReadDxfPair(m_in, code, value, m_line)) {
            const int group = GroupCode(code, m_line);
            if (group == 0) {
                // Comes before the ENDSEC and EOF tests, or the last entity of the section would
                // be lost.
                Finish();
                if (SameNoCase(value, "ENDSEC"))
                    return false;
                if (SameNoCase(value, "EOF"))
                    return true;
                Start(Upper(value.str()));
            } else if (group == SpaceGroup) {
                // Tested ahead of the kind, so that a paper-space entity of an unsupported type is
                // counted as paper space and not as passed over.
                m_paperSpace = m_open && IsPaperSpace(value);
            } else if (m_kind >= 0) {
                Take(group, value);
            }
        }
        // The text stopped without ENDSEC. The caller finds no further pair and reports the file
        // as cut short.
        Finish();
        return false;
    }

private:
    void Start(const std::string& type)
    {
        m_current = ImportedEntity {};
        // The line of the type name, used later when a point proves out of range.
        m_current.FileLine = m_line;
        m_hasFourth = false;
        m_open = true;
        m_paperSpace = false;
        m_type = type;
        if (type == "LINE")
            m_kind = ImportedEntity::Line;
        else if (type == "3DFACE")
            m_kind = ImportedEntity::Face;
        else
            m_kind = -1;
        m_current.EntityType = m_kind < 0 ? 0 : m_kind;
    }
    void Take(int group, const CString& value)
    {
        // The tens give the axis and the units the point: group 21 is axis 1, point 1. Group 8
        // gives axis -1 and group 39 point 9, so both are ignored.
        const int axis = group / 10 - 1, point = group % 10;
        if (axis < 0 || axis > 2 || point > 3)
            return;
        // A LINE has two points; codes such as 12 do not belong to them.
        if (m_kind == ImportedEntity::Line && point > 1)
            return;
        m_current.Points[point][axis] = Coordinate(value, m_line);
        if (point == 3)
            m_hasFourth = true;
    }
    // Whether an entity is in paper space shows only once its group 67 was read, which may come
    // after its points.
    void Finish()
    {
        // Nothing is open at the first group 0 of the section, so this keeps an empty entity from
        // being filed.
        if (!m_open)
            return;
        m_open = false;
        if (m_paperSpace) {
            ++m_out.PaperSpace;
            m_kind = -1;
            return;
        }
        if (m_kind < 0) {
            ++m_out.PassedOver[m_type];
            return;
        }
        // A face without a fourth corner gets its third one again, which ImportDxfEntities later
        // recognises as a triangle.
        if (m_kind == ImportedEntity::Face && !m_hasFourth)
            std::copy(m_current.Points[2], m_current.Points[2] + 3, m_current.Points[3]);
        m_out.Entities.push_back(m_current);
        m_kind = -1;
    }

    std::istream& m_in;
    DxfImport& m_out;
    int& m_line;
    int m_kind = -1;
    ImportedEntity m_current;
    bool m_hasFourth = false;
    bool m_open = false;
    bool m_paperSpace = false;
    std::string m_type;
};

// The header's variables until its ENDSEC; only $INSUNITS is taken. True when the file ended
// there with its EOF marker.
bool ReadHeader(std::istream& in, DxfImport& out, int& line)
{
    CString code, value;
    bool units = false;
    while (ReadDxfPair(in, code, value, line)) {
        const int group = GroupCode(code, line);
        // Any group 0 ends the header. ENDSEC gives false, and the caller goes on to the next
        // section.
        if (group == 0)
            return SameNoCase(value, "EOF");
        if (group == 9) {
            // Each variable name sets or clears the flag, so a group 70 belonging to another
            // variable is not taken for the unit.
            units = SameNoCase(value, "$INSUNITS");
        } else if (units && group == 70) {
            int code70 = 0;
            const std::string& text = value.str();
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), code70);
            // An unreadable value leaves InsUnits as it was, so the drawing counts as naming no
            // unit rather than failing.
            if (ec == std::errc() && end == text.data() + text.size())
                out.InsUnits = code70;
            units = false;
        }
    }
    return false;
}

// Compares squares to spare the root. Equality counts, so with a tolerance of 0 identical points
// still coincide.
bool Coincide(const double* a, const double* b, double tolerance)
{
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz <= tolerance * tolerance;
}

}  // namespace

namespace {

// $INSUNITS of in, ft, mm, cm, m.
constexpr int DxfUnitCodes[5] = {1, 2, 4, 5, 6};

}  // namespace

// Gives 0 for a unit outside the five, which makes WriteDxfText leave out the header.
int DxfUnitCodeOf(int lengthUnit)
{
    return lengthUnit >= 0 && lengthUnit < 5 ? DxfUnitCodes[lengthUnit] : 0;
}

// The way back from DxfUnitCodeOf; -1 for codes the model has no unit for, even those
// DxfLengthUnitOfCode knows.
int LengthUnitOfDxfCode(int code)
{
    for (int i = 0; i < 5; ++i)
        if (DxfUnitCodes[i] == code)
            return i;
    return -1;
}

// Inches per unit for each code. The position in the table is the code less one, so the order must
// not change: code 4 is mm, 0.001 / 0.0254 = 0.03937 in. Codes outside 1 to 24 give an empty
// entry, and callers test its Name.
DxfLengthUnit DxfLengthUnitOfCode(int code)
{
    constexpr double InchesPerMetre = 1 / 0.0254;
    static const DxfLengthUnit units[] = {
        {"in", 1.0},
        {"ft", 12.0},
        {"mi", 63360.0},
        {"mm", 0.001 * InchesPerMetre},
        {"cm", 0.01 * InchesPerMetre},
        {"m", InchesPerMetre},
        {"km", 1000 * InchesPerMetre},
        {"microinches", 1e-6},
        {"mils", 1e-3},
        {"yd", 36.0},
        {"angstroms", 1e-10 * InchesPerMetre},
        {"nanometres", 1e-9 * InchesPerMetre},
        {"microns", 1e-6 * InchesPerMetre},
        {"dm", 0.1 * InchesPerMetre},
        {"dam", 10 * InchesPerMetre},
        {"hm", 100 * InchesPerMetre},
        {"gigametres", 1e9 * InchesPerMetre},
        {"astronomical units", 149597870700.0 * InchesPerMetre},
        {"light years", 9460730472580800.0 * InchesPerMetre},
        {"parsecs", 3.0856775814913673e16 * InchesPerMetre},
        {"US survey feet", 1200.0 / 3937 * InchesPerMetre},
        {"US survey inches", 100.0 / 3937 * InchesPerMetre},
        {"US survey yards", 3600.0 / 3937 * InchesPerMetre},
        {"US survey miles", 6336000.0 / 3937 * InchesPerMetre},
    };
    return code >= 1 && code <= static_cast<int>(std::size(units)) ? units[code - 1] : DxfLengthUnit {};
}

// Writes the shortest text that reads back as the same double, whatever the locale. Negative zero
// equals 0.0 and becomes "0". The longest such text, 24 characters, fits the buffer.
std::string FormatDxfNumber(double value)
{
    if (value == 0.0)
        return "0";
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

// Works in two passes: the first looks up every corner and counts, the second writes. A missing
// node therefore throws before any text is made, and counts is left as it was.
std::string WriteDxfText(const CpqStruct& model, DxfExportCounts* counts)
{
    DxfExportCounts n;
    std::vector<const pqNd*> corners;
    corners.reserve(model.Beams.size() * 2 + model.Shell4s.size() * 4);
    for (const pqBm& b : model.Beams) {
        // Skipped before its nodes are looked up, so a frozen member with a missing node does not
        // stop the export.
        if (IsRecordFrozen(b)) {
            ++n.FrozenMembers;
            continue;
        }
        for (int32_t id : b.Nodes)
            corners.push_back(&NodeOf(model.Nodes, id, "Member", b.Id));
        ++n.Members;
    }
    for (const pqShell4& s : model.Shell4s) {
        if (IsRecordFrozen(s)) {
            ++n.FrozenShell4s;
            continue;
        }
        for (int32_t id : s.Nodes)
            corners.push_back(&NodeOf(model.Nodes, id, "Shell4", s.Id));
        ++n.Shell4s;
    }
    n.Shell3s = model.Shell3s.size();
    n.Bricks = model.Bricks.size();

    std::string out;
    // An estimate that saves regrowing the string; a longer text still fits.
    out.reserve(128 + n.Members * 160 + n.Shell4s * 280);
    // The drawing names its length unit, so that a reader scales it right.
    const int unit = DxfUnitCodeOf(model.Units.UnitIds[UNIT_LENGTH]);
    if (unit > 0) {
        for (const char* line : {"0", "SECTION", "2", "HEADER", "9", "$INSUNITS", "70"})
            Emit(out, line);
        Emit(out, std::to_string(unit).c_str());
        for (const char* line : {"0", "ENDSEC"})
            Emit(out, line);
    }
    for (const char* line : {"0", "SECTION", "2", "ENTITIES"})
        Emit(out, line);
    // Walks the corners in the order they were gathered, two for each member and then four for
    // each Shell4. With 5 members the first shell starts at corner 10, so both passes must keep
    // the same order.
    std::size_t next = 0;
    for (std::size_t i = 0; i < n.Members; ++i) {
        for (const char* line : {"0", "LINE", "8", "Trelvo_Analysis_Beam"})
            Emit(out, line);
        for (int k = 0; k < 2; ++k)
            EmitPoint(out, LineCodes[k], *corners[next++]);
    }
    for (std::size_t i = 0; i < n.Shell4s; ++i) {
        for (const char* line : {"0", "3DFACE", "8", "Trelvo_Analysis_Shell"})
            Emit(out, line);
        for (int k = 0; k < 4; ++k)
            EmitPoint(out, FaceCodes[k], *corners[next++]);
    }
    for (const char* line : {"0", "ENDSEC", "0", "EOF"})
        Emit(out, line);
    if (counts)
        *counts = n;
    return out;
}

// After a pair the counter stands on the line of the value. An end of file before a code is a
// normal end and gives false; one between code and value throws.
bool ReadDxfPair(std::istream& in, CString& code, CString& value, int& line)
{
    std::string text;
    if (!ReadLine(in, text, line))
        return false;
    code = CString(text.c_str());
    if (!ReadLine(in, text, line))
        Fail(line, "the file ends after a group code, without its value.");
    value = CString(text.c_str());
    return true;
}

DxfImport ReadDxfEntities(std::istream& in)
{
    // Zeroed so that a file shorter than the 18-character mark still leaves a terminated string to
    // compare.
    char head[32] = {};
    in.read(head, static_cast<std::streamsize>(std::strlen(BinarySentinel)));
    if (std::strncmp(head, BinarySentinel, std::strlen(BinarySentinel)) == 0)
        Fail(1, "this is a binary DXF file; only text DXF files can be imported.");
    // A very short file has put the stream into a failed state, which would stop the rewind and
    // every later read.
    in.clear();
    in.seekg(0);
    // The mark goes before the line is trimmed, or the blanks of a padded "  0" would stay.
    char mark[3] = {};
    in.read(mark, sizeof mark);
    // Without the mark these bytes are text and must be read again; with it, reading goes on
    // behind it.
    if (in.gcount() != sizeof mark || std::memcmp(mark, Utf8ByteOrderMark, sizeof mark) != 0) {
        in.clear();
        in.seekg(0);
    }

    DxfImport result;
    int line = 0;
    bool ended = false;
    CString code, value;
    while (!ended && ReadDxfPair(in, code, value, line)) {
        // Passes over comments and, pair by pair, the contents of sections not read here, until
        // the next SECTION or EOF.
        if (GroupCode(code, line) != 0)
            continue;
        if (SameNoCase(value, "EOF")) {
            ended = true;
        } else if (SameNoCase(value, "SECTION")) {
            if (!ReadDxfPair(in, code, value, line))
                break;
            // Each reader takes its section to the end and tells whether the file's EOF came
            // inside it, which also ends this loop.
            if (SameNoCase(value, "ENTITIES"))
                ended = EntityReader(in, result, line).Read();
            else if (SameNoCase(value, "HEADER"))
                ended = ReadHeader(in, result, line);
        }
    }
    // The marker is required, so a drawing cut off between two entities is refused and not
    // imported in part.
    if (!ended)
        Fail(line, "the file ends before its EOF marker; it may have been cut short.");
    return result;
}

// Reading has shown the coordinates finite, but scaling can still overflow: 1e308 times 12 is
// infinite. Throws at the first such point.
void CheckDxfImportRange(const std::vector<ImportedEntity>& entities, double scale, const double offset[3])
{
    for (const ImportedEntity& e : entities)
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                if (!std::isfinite(e.Points[i][k] * scale + offset[k]))
                    throw pqException::Format("line %d: the %s there lies out of the model's range in its units.",
                                              e.FileLine, e.EntityType == ImportedEntity::Line ? "LINE" : "3DFACE");
}

DxfImportCounts ImportDxfEntities(CpqStruct& model, const std::vector<ImportedEntity>& entities, double scale,
                                  const double offset[3])
{
    // Done before anything is added, so this exception leaves the model unchanged for callers that
    // did not check beforehand.
    CheckDxfImportRange(entities, scale, offset);
    DxfImportCounts n;
    // New ids follow the largest in use: with node 120 the last, the first new one is 121.
    // Appending in this order keeps the vectors sorted by id.
    int32_t nextNode = LargestNodeId(model.Nodes), nextBeam = LargestBeamId(model.Beams);
    int32_t nextShell4 = LargestShell4Id(model.Shell4s), nextShell3 = LargestShell3Id(model.Shell3s);
    const double tolerance = model.DataOptions.ModelTolerance;
    // Makes a new node for every corner, even where one already lies. Neighbouring elements are
    // joined only by a merge afterwards, which is the caller's part.
    auto addNode = [&](const double* p) {
        pqNd node;
        node.Id = ++nextNode;
        node.x = p[0];
        node.y = p[1];
        node.z = p[2];
        model.Nodes.push_back(node);
        return node.Id;
    };
    for (const ImportedEntity& e : entities) {
        double p[4][3];
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                p[i][k] = e.Points[i][k] * scale + offset[k];
        if (e.EntityType == ImportedEntity::Line) {
            pqBm beam;
            beam.Id = ++nextBeam;
            beam.Nodes[0] = addNode(p[0]);
            beam.Nodes[1] = addNode(p[1]);
            model.Beams.push_back(beam);
            ++n.Members;
            continue;
        }
        // A triangle is drawn as a face whose last corner repeats one of the others.
        int distinct[4], count = 0;
        // Keeps the first of each group of coinciding corners, in drawing order. The test runs on
        // scaled points because the tolerance is in the model's unit. Corners A, B, C, C keep
        // three and make a Shell3; A, B, B, A keep two.
        for (int i = 0; i < 4; ++i) {
            bool repeated = false;
            for (int j = 0; j < count && !repeated; ++j)
                repeated = Coincide(p[i], p[distinct[j]], tolerance);
            if (!repeated)
                distinct[count++] = i;
        }
        // Decided before any node is made, so a degenerate face leaves no loose nodes behind.
        if (count < 3) {
            ++n.Degenerate;
        } else if (count == 3) {
            pqShell3 shell;
            shell.Id = ++nextShell3;
            for (int i = 0; i < 3; ++i)
                shell.Nodes[i] = addNode(p[distinct[i]]);
            model.Shell3s.push_back(shell);
            ++n.Shell3s;
        } else {
            pqShell4 shell;
            shell.Id = ++nextShell4;
            for (int i = 0; i < 4; ++i)
                shell.Nodes[i] = addNode(p[i]);
            model.Shell4s.push_back(shell);
            ++n.Shell4s;
        }
    }
    return n;
}
