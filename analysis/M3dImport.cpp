#include "analysis/M3dImport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "analysis/M3dOverlap.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqText.h"

namespace {

// The first words of a line: the reader needs seven at most, the name after them is skipped.
struct LineWords {
    static constexpr std::size_t Capacity = 7;
    std::string_view Word[Capacity];
    std::size_t Count = 0;
    std::size_t size() const { return Count; }
    std::string_view operator[](std::size_t i) const { return Word[i]; }
};

LineWords Words(std::string_view line)
{
    LineWords words;
    std::size_t i = 0;
    while (i < line.size() && words.Count < LineWords::Capacity) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.Word[words.Count++] = line.substr(start, i - start);
    }
    return words;
}

// The writer puts an explicit sign before every coordinate; from_chars takes none.
std::string_view WithoutPlus(std::string_view word)
{
    return !word.empty() && word.front() == '+' ? word.substr(1) : word;
}

bool ParseInt(std::string_view word, int32_t& value)
{
    word = WithoutPlus(word);
    const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
    return !word.empty() && r.ec == std::errc() && r.ptr == word.data() + word.size();
}

bool ParseDouble(std::string_view word, double& value)
{
    word = WithoutPlus(word);
    const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
    return !word.empty() && r.ec == std::errc() && r.ptr == word.data() + word.size() && std::isfinite(value);
}

class M3dReader {
public:
    M3dReader(const std::string& name, M3dMesh& mesh) : m_name(name), m_mesh(mesh) { }

    // False with the reason in `fault` at the first line that fails.
    bool Line(std::string_view line, long number)
    {
        m_line = number;
        if (line.size() > 6 && line.find("Node : ") != std::string_view::npos)
            return NodeLine(Words(line));
        if (line.size() > 9 && line.find("Element : ") != std::string_view::npos)
            return ElementLine(Words(line));
        return true;
    }

    bool Finish()
    {
        for (const M3dElement& e : m_mesh.Elements)
            for (int32_t n : e.Nodes)
                if (!HasNode(n)) {
                    m_line = m_elementLines[&e - m_mesh.Elements.data()];
                    return Fail("element " + std::to_string(e.Number) + " names node " + std::to_string(n)
                                + ", which the file does not hold");
                }
        return ElementShapes();
    }

    std::string Message() const
    {
        // Other steps cannot open a fold between two plates: the model's angle there has to.
        if (m_broken && m_folded)
            return "The mesh file " + m_name + " holds a broken mesh at line " + std::to_string(m_line) + ": " + m_fault
                   + ". Nothing was imported. Where the model's plates meet at so sharp an angle, open the angle "
                     "between them or join them into one plate.";
        if (m_broken)
            return "The mesh file " + m_name + " holds a broken mesh at line " + std::to_string(m_line) + ": " + m_fault
                   + ". Nothing was imported. Mesh again with the steps of neighbouring sides closer to one "
                     "another.";
        return "The mesh file " + m_name + " is damaged at line " + std::to_string(m_line) + ": " + m_fault
               + ". Nothing was imported.";
    }

private:
    bool NodeLine(const LineWords& w)
    {
        M3dNode node;
        if (w.size() < 6 || !ParseInt(w[2], node.Number) || !ParseDouble(w[3], node.x) || !ParseDouble(w[4], node.y)
            || !ParseDouble(w[5], node.z))
            return Fail("a node line needs a node number and three finite coordinates");
        if (node.Number <= 0 || (!m_mesh.Nodes.empty() && node.Number <= m_mesh.Nodes.back().Number))
            return Fail("node numbers must be positive and ascending");
        m_mesh.Nodes.push_back(node);
        return true;
    }

    bool ElementLine(const LineWords& w)
    {
        M3dElement element;
        bool ok = w.size() >= 7 && ParseInt(w[2], element.Number);
        for (int i = 0; ok && i < 4; ++i)
            ok = ParseInt(w[3 + i], element.Nodes[i]);
        if (!ok)
            return Fail("an element line needs an element number and four node numbers");
        if (element.Number <= 0 || (!m_mesh.Elements.empty() && element.Number <= m_mesh.Elements.back().Number))
            return Fail("element numbers must be positive and ascending");
        m_mesh.Elements.push_back(element);
        m_elementLines.push_back(m_line);
        return true;
    }

    // Every element a true quadrilateral: four distinct nodes, convex and not degenerate in its
    // own plane (each corner's Jacobian above 1e-3 of the element's largest); no two elements of
    // one plane covering a common area. The analysis would stop on such an element far from its
    // cause, or carry the area twice. Plates meeting on a line share edges by any number.
    bool ElementShapes()
    {
        for (const M3dElement& e : m_mesh.Elements) {
            m_line = m_elementLines[&e - m_mesh.Elements.data()];
            const std::string which = "element " + std::to_string(e.Number);
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < i; ++j)
                    if (e.Nodes[i] == e.Nodes[j])
                        return Broken(which + " names node " + std::to_string(e.Nodes[i]) + " twice");
            const M3dNode* p[4];
            for (int i = 0; i < 4; ++i)
                p[i] = &*FindNode(e.Nodes[i]);
            auto minus = [](const M3dNode* a, const M3dNode* b) {
                return std::array<double, 3> {a->x - b->x, a->y - b->y, a->z - b->z};
            };
            auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
                return std::array<double, 3> {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                              a[0] * b[1] - a[1] * b[0]};
            };
            const std::array<double, 3> normal = cross(minus(p[2], p[0]), minus(p[3], p[1]));
            double J[4], largest = 0, smallest = 0;
            for (int k = 0; k < 4; ++k) {
                const std::array<double, 3> c = cross(minus(p[(k + 1) % 4], p[k]), minus(p[(k + 3) % 4], p[k]));
                J[k] = c[0] * normal[0] + c[1] * normal[1] + c[2] * normal[2];
                largest = std::max(largest, std::fabs(J[k]));
                smallest = k == 0 ? J[k] : std::min(smallest, J[k]);
            }
            if (!(largest > 0))
                return Broken(which + " is folded or has no area");
            if (smallest <= 0)
                return Broken(which + " is not convex");
            if (smallest <= 1e-3 * largest)
                return Broken(which + " is degenerate (nearly a triangle)");
        }
        bool fold = false;
        if (const auto pair = FindOverlappingElements(m_mesh, &fold)) {
            m_line = m_elementLines[pair->second];
            const std::string first = std::to_string(m_mesh.Elements[pair->first].Number);
            const std::string second = std::to_string(m_mesh.Elements[pair->second].Number);
            m_folded = fold;
            if (fold)
                return Broken("two plates nearly folded onto each other at element " + second
                              + " (it and element " + first
                              + " lie less than 10 degrees apart on one side of the side they share)");
            return Broken("element " + second + " overlaps element " + first);
        }
        return true;
    }

    bool Broken(std::string fault)
    {
        m_broken = true;
        return Fail(std::move(fault));
    }

    std::vector<M3dNode>::const_iterator FindNode(int32_t number) const
    {
        return std::lower_bound(m_mesh.Nodes.begin(), m_mesh.Nodes.end(), number,
                                [](const M3dNode& n, int32_t v) { return n.Number < v; });
    }

    // Node numbers ascend, so a search finds them.
    bool HasNode(int32_t number) const
    {
        const auto it = std::lower_bound(m_mesh.Nodes.begin(), m_mesh.Nodes.end(), number,
                                         [](const M3dNode& n, int32_t v) { return n.Number < v; });
        return it != m_mesh.Nodes.end() && it->Number == number;
    }

    bool Fail(std::string fault)
    {
        m_fault = std::move(fault);
        return false;
    }

    const std::string& m_name;
    M3dMesh& m_mesh;
    std::vector<long> m_elementLines;
    long m_line = 0;
    std::string m_fault;
    bool m_broken = false;
    bool m_folded = false;
};

// The stream's text in one read when it tells its length.
std::string WholeText(std::istream& in)
{
    std::string text;
    const std::istream::pos_type start = in.tellg();
    if (start != std::istream::pos_type(-1) && in.seekg(0, std::ios::end)) {
        const std::istream::pos_type end = in.tellg();
        in.seekg(start);
        if (end != std::istream::pos_type(-1) && end >= start) {
            text.resize(static_cast<std::size_t>(end - start));
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<std::size_t>(in.gcount()));
            return text;
        }
    }
    in.clear();
    text.assign(std::istreambuf_iterator<char>(in), {});
    return text;
}

}  // namespace

std::string FindM3dFile(const std::string& base)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path exact(base + ".m3d");
    if (fs::is_regular_file(exact, ec))
        return exact.string();
    const fs::path folder = exact.has_parent_path() ? exact.parent_path() : fs::path(".");
    const std::string wanted = exact.filename().string();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (pqCompareNoCase(it->path().filename().string(), wanted) == 0 && it->is_regular_file(ec))
            return it->path().string();
    return {};
}

bool ReadM3dStream(std::istream& in, const std::string& name, M3dMesh& mesh, std::string* message)
{
    mesh = M3dMesh();
    M3dReader reader(name, mesh);
    const std::string text = WholeText(in);
    long number = 0;
    bool ok = true;
    for (std::size_t start = 0; ok && start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Line 1 is the title: the input's path, which may hold any text.
        if (number > 1)
            ok = reader.Line(line, number);
    }
    if (ok && in.bad()) {
        ok = false;
        if (message)
            *message = "Error reading file " + name;
        mesh = M3dMesh();
        return false;
    }
    if (ok)
        ok = reader.Finish();
    if (!ok) {
        if (message)
            *message = reader.Message();
        mesh = M3dMesh();
    }
    return ok;
}

bool ReadM3dFile(const std::string& path, M3dMesh& mesh, std::string* message)
{
    pqInputFile in(path);
    if (!in.IsOpen()) {
        mesh = M3dMesh();
        if (message)
            *message = "Error opening file " + path;
        return false;
    }
    return ReadM3dStream(in.Stream(), path, mesh, message);
}
