#include "analysis/M3dImport.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <unordered_set>

#include "libs/zelTools/pqText.h"

namespace {

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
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
    M3dReader(const std::string& name, M3dMesh& mesh) : m_name(name), m_mesh(mesh) {}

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
                if (!m_numbers.count(n)) {
                    m_line = m_elementLines[&e - m_mesh.Elements.data()];
                    return Fail("element " + std::to_string(e.Number) + " names node " + std::to_string(n)
                                + ", which the file does not hold");
                }
        return true;
    }

    std::string Message() const
    {
        return "The mesh file " + m_name + " is damaged at line " + std::to_string(m_line) + ": " + m_fault
               + ". Nothing was imported.";
    }

private:
    bool NodeLine(const std::vector<std::string_view>& w)
    {
        M3dNode node;
        if (w.size() < 6 || !ParseInt(w[2], node.Number) || !ParseDouble(w[3], node.x) || !ParseDouble(w[4], node.y)
            || !ParseDouble(w[5], node.z))
            return Fail("a node line needs a node number and three finite coordinates");
        if (node.Number <= 0 || (!m_mesh.Nodes.empty() && node.Number <= m_mesh.Nodes.back().Number))
            return Fail("node numbers must be positive and ascending");
        m_mesh.Nodes.push_back(node);
        m_numbers.insert(node.Number);
        return true;
    }

    bool ElementLine(const std::vector<std::string_view>& w)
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

    bool Fail(std::string fault)
    {
        m_fault = std::move(fault);
        return false;
    }

    const std::string& m_name;
    M3dMesh& m_mesh;
    std::unordered_set<int32_t> m_numbers;
    std::vector<long> m_elementLines;
    long m_line = 0;
    std::string m_fault;
};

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
    std::string line;
    long number = 0;
    bool ok = true;
    while (ok && std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        mesh = M3dMesh();
        if (message)
            *message = "Error opening file " + path;
        return false;
    }
    return ReadM3dStream(in, path, mesh, message);
}
