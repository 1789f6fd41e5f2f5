/*
 * Turns a mesh model into .SUR text and back, and runs the save and load commands. Going out, the
 * whole text is checked and built in memory before old side files are removed and the new file is
 * written. Coming in, POINTS, CURVES and SUBREGIONS are read in that order wherever they stand in
 * the file, because curves look up points, and regions look up curves, already in the mesh.
 * Internal points wait in their own map until the regions exist. Readers return false on bad input
 * and the loader restores the old mesh; collecting and the tree check throw MeshModelError, which
 * the file writer catches.
 */
#include "analysis/MeshSurFile.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "document/CMainDoc.h"
#include "document/ModelEngineFrame.h"
#include "document/ModelFilePath.h"
#include "framework/core/Dialog.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqMeshTopology.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqSafeFile.h"
#include "libs/zelTools/pqText.h"

namespace {

// The first two limits are exclusive and the others inclusive: 12999 points pass and 13000 do not,
// while 9999 internal points still pass.
constexpr int MaxControlPoints = 13000;
constexpr int MaxCurves = 5000;
constexpr int MaxInternalPoints = 9999;
constexpr int MaxTreesPerRegion = 70;
constexpr int MaxHolesPerRegion = 30;
constexpr int MaxCurvesPerHole = 200;
// Counted without the line ending, since ReadLine strips that before it measures.
constexpr std::size_t MaxLineLength = 2559;

// The shortest text that reads back to the same double: six digits would move a node at
// 12345.678 to 12345.7 and the mesh would miss it.
std::string Number(double value)
{
    char buffer[64];
    // The shortest form of a double needs far fewer than 64 characters, so the error code is not
    // looked at. to_chars ignores the locale, so the decimal sign is a point on each machine, as
    // ParseDouble expects.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Points are keyed by this name but curves hold only the number, so each lookup from a curve to
// its points goes through here. A different spelling in one place would break those lookups.
std::string PointName(int id) { return "P" + std::to_string(id); }

// ---- limits ----

bool TooLongName(const std::string& name) { return name.size() > MeshNameLimit; }

// Returns the first name over the limit, looking at points, then curves, then internal points; an
// empty result means none was found. A name of exactly MeshNameLimit characters passes.
std::string FindTooLongName(const pqMesh& mesh)
{
    for (const auto& [name, p] : mesh.PointMap)
        if (TooLongName(name))
            return name;
    for (const auto& [name, c] : mesh.CurveMap)
        if (TooLongName(name))
            return name;
    for (const auto& [id, region] : mesh.RegionMap)
        for (const pqMeshInternalPoint& p : region.InternalPoints)
            if (TooLongName(p.Name))
                return p.Name;
    return {};
}

// Recasts the curves of a tree as beam members, so that isConnected can judge the tree by shared
// node ids. Only straight lines with two points can be recast; a missing curve, an arc or a line
// short of points throws, with curve, tree and region named in the message.
std::vector<pqBm> TreeMembers(const pqMesh& mesh, const pqMeshRegion& region, const pqMeshTree& tree)
{
    std::vector<pqBm> members;
    for (const std::string& name : tree.CurveNames) {
        auto it = mesh.CurveMap.find(name);
        // The end test must come first, as the other two read through the iterator.
        if (it == mesh.CurveMap.end() || it->second.Type != MESH_CURVE_LINE || it->second.PointIds.size() < 2)
            throw MeshModelError("invalid mesh curve type: curve " + name + " of tree " + tree.Name + " in region "
                                 + region.Name);
        pqBm member;
        member.Id = it->second.Id;
        member.Nodes[0] = it->second.PointIds[0];
        member.Nodes[1] = it->second.PointIds[1];
        members.push_back(member);
    }
    return members;
}

// ---- reading ----

bool ReadLine(std::istream& in, std::string& line, bool& tooLong)
{
    if (!std::getline(in, line))
        return false;
    // getline leaves the carriage return of a Windows line ending in place; with it, a header such
    // as "POINTS" would not match as a whole line.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // An overlong line is still returned in full with the flag set, and the caller decides:
    // ReadSectionLines refuses it, SeekSurSection reads on past it.
    tooLong = line.size() > MaxLineLength;
    return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) { return pqCompareNoCase(a, b) == 0; }

// This is a bare prefix test, so "PINT3" also starts with "P". Callers must try the longer prefix
// first.
bool StartsNoCase(const std::string& word, const char* prefix)
{
    const std::string p(prefix);
    return word.size() >= p.size() && EqualsNoCase(word.substr(0, p.size()), p);
}

// Compares the whole line, so a header with a blank after it does not end a section. Each header
// ends the section before it, whatever the order of the sections in the file.
bool IsSectionEnd(const std::string& line)
{
    for (const char* word : {"END", "POINTS", "CURVES", "SUBREGIONS"})
        if (EqualsNoCase(line, word))
            return true;
    return false;
}

std::vector<std::string> Words(std::string line)
{
    // The cast matters: isspace is undefined for a negative char, which a letter outside ASCII can
    // be.
    for (char& c : line)
        if (std::isspace(static_cast<unsigned char>(c)))
            c = ' ';
    std::vector<std::string> words;
    std::istringstream s(line);
    for (std::string w; s >> w;)
        words.push_back(w);
    return words;
}

// Accepts a word only when all of it is the number: "12" passes, while "12a", an empty word and a
// value too large for 32 bits are refused.
bool ParseInt(const std::string& text, int32_t& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes a minus sign but not a plus sign, so the plus is stepped over by hand.
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return first != last && result.ec == std::errc() && result.ptr == last;
}

bool ParseDouble(const std::string& text, double& value)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    // As in ParseInt, leftover characters fail the word: "1.5" passes and "1.5mm" does not. A
    // number out of the range of a double is refused too.
    return first != last && result.ec == std::errc() && result.ptr == last;
}

// The number after the first `skip` characters of a word.
bool ParseIdAfter(const std::string& word, std::size_t skip, int32_t& id)
{
    // Only the count of characters is skipped, not their letters: "R12" with a skip of 1 gives 12,
    // and a lone "R" is refused because no digit follows.
    return word.size() > skip && ParseInt(word.substr(skip), id);
}

// Runs `handle` on the words of every line of the section that `in` stands in; false at the
// first line it refuses, or at a line longer than the reader takes.
template <class Handle>
bool ReadSectionLines(std::istream& in, Handle handle)
{
    std::string line;
    bool tooLong = false;
    while (ReadLine(in, line, tooLong)) {
        // Tested before the comment check, so even an overlong line starting with '*' makes the
        // section fail.
        if (tooLong)
            return false;
        if (line.empty() || line[0] == '*')
            continue;
        if (IsSectionEnd(line))
            return true;
        if (!handle(Words(line)))
            return false;
    }
    // The end of the file closes a section as well as END does.
    return true;
}

// Sorts a line of the POINTS section into mesh points and internal points. Lines with another
// first word are passed over, provided they have at least four words.
bool ReadPointLine(pqMesh& mesh, MeshInternalPointMap& internalPoints, const std::vector<std::string>& w)
{
    if (w.size() < 4)
        return false;
    // Must stand before the test for "P": a PINT word would match that too, and "INT3" would then
    // fail as a number.
    if (StartsNoCase(w[0], "PINT")) {
        if (w.size() < 9)
            return false;
        pqMeshInternalPoint p;
        // Words 5 and 7 are the labels STEP and RAD and are not checked. "PINT3 1 2 0 R2 STEP 0.5
        // RAD 4" gives id 3 at (1, 2, 0) in region 2, with STEP 0.5 and RAD 4.
        if (!ParseIdAfter(w[0], 4, p.Id) || !ParseDouble(w[1], p.x) || !ParseDouble(w[2], p.y)
            || !ParseDouble(w[3], p.z) || !ParseIdAfter(w[4], 1, p.RegionId) || !ParseDouble(w[6], p.STEP)
            || !ParseDouble(w[8], p.RAD))
            return false;
        p.Name = "PINT" + std::to_string(p.Id);
        // Regions are read after points, so the point is filed under its region number until
        // LoadMeshSurStream can hand it over.
        internalPoints[p.RegionId].push_back(p);
        return true;
    }
    if (StartsNoCase(w[0], "P")) {
        pqMeshPoint p;
        if (!ParseIdAfter(w[0], 1, p.Id) || !ParseDouble(w[1], p.x) || !ParseDouble(w[2], p.y)
            || !ParseDouble(w[3], p.z))
            return false;
        // The name is rebuilt from the number, so "p007" and "P7" both become P7. A later line
        // with the same number replaces the earlier one.
        p.Name = PointName(p.Id);
        mesh.PointMap[p.Name] = p;
    }
    return true;
}

// Reads words 1 to count as point ids, and the caller must have made sure that there are that
// many. A point not yet in the mesh fails the line, which is why POINTS has to be read first.
bool ReadCurvePoints(const pqMesh& mesh, const std::vector<std::string>& w, std::size_t count, pqMeshCurve& c)
{
    for (std::size_t i = 1; i <= count; ++i) {
        int32_t id = 0;
        if (!ParseIdAfter(w[i], 1, id) || !mesh.PointMap.count(PointName(id)))
            return false;
        c.PointIds.push_back(id);
    }
    return true;
}

bool ReadCurveLine(pqMesh& mesh, const std::vector<std::string>& w)
{
    // Five words is a full straight line, "QL4 P1 P2 STEP 0.5", with the step in word 4. An arc
    // has one point more, which moves its step to word 5 and raises the minimum to six.
    if (w.size() < 5)
        return false;
    pqMeshCurve c;
    if (StartsNoCase(w[0], "QL")) {
        c.Type = MESH_CURVE_LINE;
        if (!ParseIdAfter(w[0], 2, c.Id) || !ReadCurvePoints(mesh, w, 2, c) || !ParseDouble(w[4], c.STEP))
            return false;
        c.Name = "QL" + std::to_string(c.Id);
    } else if (StartsNoCase(w[0], "C")) {
        if (w.size() < 6)
            return false;
        c.Type = MESH_CURVE_ARC;
        if (!ParseIdAfter(w[0], 1, c.Id) || !ReadCurvePoints(mesh, w, 3, c) || !ParseDouble(w[5], c.STEP))
            return false;
        c.Name = "C" + std::to_string(c.Id);
    } else {
        // Stricter than the points section: a first word that is neither kind of curve fails the
        // section.
        return false;
    }
    mesh.CurveMap[c.Name] = c;
    return true;
}

// A curve word of a region, hole or tree: false when it names a missing curve or one of the
// other kind; words that name no curve are skipped.
bool AddCurveWord(const pqMesh& mesh, const std::string& word, std::vector<std::string>& names)
{
    int32_t id = 0;
    std::string name;
    int32_t type = 0;
    if (StartsNoCase(word, "QL")) {
        if (!ParseIdAfter(word, 2, id))
            return false;
        name = "QL" + std::to_string(id);
        type = MESH_CURVE_LINE;
    } else if (StartsNoCase(word, "C")) {
        if (!ParseIdAfter(word, 1, id))
            return false;
        name = "C" + std::to_string(id);
        type = MESH_CURVE_ARC;
    } else {
        return true;
    }
    auto it = mesh.CurveMap.find(name);
    // Looking up the type as well as the name keeps a QL word from picking up an arc stored under
    // that name, and a C word from picking up a line.
    if (it == mesh.CurveMap.end() || it->second.Type != type)
        return false;
    names.push_back(name);
    return true;
}

// Shared by holes and trees, which differ here only in the prefix of their name. On failure the
// part may be half filled, so the caller stores it only after success.
template <class Part>
bool ReadRegionPart(const pqMesh& mesh, const std::vector<std::string>& w, const char* prefix, Part& part)
{
    if (!ParseIdAfter(w[0], 1, part.Id))
        return false;
    part.Name = prefix + std::to_string(part.Id);
    for (std::size_t i = 1; i < w.size(); ++i)
        if (!AddCurveWord(mesh, w[i], part.CurveNames))
            return false;
    return true;
}

// Region lines set `current`, and the hole and tree lines below attach to that region until the
// next region line. The order of the lines therefore carries meaning.
bool ReadRegionLine(pqMesh& mesh, int32_t& current, const std::vector<std::string>& w)
{
    if (w.empty())
        return false;
    if (StartsNoCase(w[0], "R")) {
        if (w.size() < 6 || !EqualsNoCase(w[1], "PLANE"))
            return false;
        pqMeshRegion r;
        // REF is taken from the last word, because the number of curves before it varies.
        if (!ParseIdAfter(w[0], 1, r.Id) || !ParseDouble(w.back(), r.REF))
            return false;
        r.Name = "R" + std::to_string(r.Id);
        // Starts after the name and PLANE and stops before the last two words, REF and its value.
        // In "R1 PLANE QL1 QL2 QL3 REF 0.5" words 2 to 4 are read as curves.
        for (std::size_t i = 2; i + 2 < w.size(); ++i)
            if (!AddCurveWord(mesh, w[i], r.BoundaryCurves))
                return false;
        current = r.Id;
        // Replaces a region of the same id as a whole, with the holes and trees it had.
        mesh.RegionMap[r.Id] = r;
        return true;
    }
    const bool hole = StartsNoCase(w[0], "H");
    if (hole || StartsNoCase(w[0], "T")) {
        auto region = mesh.RegionMap.find(current);
        // A hole needs at least two words after its name and a tree one. Without a region to
        // belong to, the line is refused.
        if (w.size() < (hole ? 3u : 2u) || region == mesh.RegionMap.end())
            return false;
        if (hole) {
            pqMeshHole h;
            if (!ReadRegionPart(mesh, w, "H", h))
                return false;
            region->second.Holes[h.Id] = h;
        } else {
            pqMeshTree t;
            if (!ReadRegionPart(mesh, w, "T", t))
                return false;
            region->second.Trees[t.Id] = t;
        }
    }
    return true;
}

// Each section may be missing on its own, and its reader then reports success. This test is what
// tells a file with no section at all from a valid one.
bool HasAnySection(std::istream& in)
{
    for (const char* word : {"POINTS", "CURVES", "SUBREGIONS"})
        if (SeekSurSection(in, word))
            return true;
    return false;
}

std::string StripExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    // Only a dot inside the last part of the path, and not at its start, begins an extension:
    // "/work/plate.SUR" becomes "/work/plate", while "/work.d/plate" and "/work/.sur" stay as they
    // are.
    if (dot != std::string::npos && dot > 0 && (slash == std::string::npos || dot > slash + 1))
        return path.substr(0, dot);
    return path;
}

void ShowBox(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK); }

}  // namespace

// ---- collecting and checking ----

void CollectActiveMeshEntities(const pqMesh& mesh, MeshPointMap& points, MeshCurveMap& curves)
{
    std::set<std::string, pqLessNoCase> used;
    auto use = [&](const std::string& name, const pqMeshRegion& region) {
        // Only active regions come through here, so a missing curve named by an inactive region
        // does not stop the mesh.
        if (!mesh.CurveMap.count(name))
            throw MeshModelError("invalid curve id: curve " + name + " in region " + region.Name);
        used.insert(name);
    };
    for (const auto& [id, region] : mesh.RegionMap) {
        if (region.MeshInactive)
            continue;
        for (const std::string& name : region.BoundaryCurves)
            use(name, region);
        for (const auto& [hid, hole] : region.Holes)
            for (const std::string& name : hole.CurveNames)
                use(name, region);
        for (const auto& [tid, tree] : region.Trees)
            for (const std::string& name : tree.CurveNames)
                use(name, region);
    }
    // Cleared only after the names have been checked, so a throw leaves the caller's maps as they
    // were. The output maps must not be those of `mesh` itself, or this would empty the source.
    curves.clear();
    for (const auto& [name, curve] : mesh.CurveMap)
        if (used.count(name))
            curves[name] = curve;

    std::set<std::string, pqLessNoCase> pointNames;
    for (const auto& [name, curve] : mesh.CurveMap) {
        const std::size_t count = curve.Type == MESH_CURVE_LINE ? 2 : curve.Type == MESH_CURVE_ARC ? 3 : 0;
        for (std::size_t i = 0; i < count && i < curve.PointIds.size(); ++i)
            pointNames.insert(PointName(curve.PointIds[i]));
    }
    points.clear();
    for (const auto& [name, point] : mesh.PointMap)
        if (pointNames.count(name))
            points[name] = point;
}

// Returns the message for the first limit broken, or an empty string. Plain counts come first and
// the tree connections later, since those must look up each curve. Inactive regions count too.
std::string FindMeshLimitViolation(const pqMesh& mesh, const pqMeshParameters& parameters)
{
    const int regions = static_cast<int>(mesh.RegionMap.size());
    if (regions > parameters.MaxSubregions)
        return pqFormat(
            "The number of regions (%d) in the mesh model is greater than the maximum sub-regions allowed (%d)",
            regions, parameters.MaxSubregions);
    if (static_cast<int>(mesh.PointMap.size()) >= MaxControlPoints)
        return pqFormat("Total number of control points in the mesh model must be less than %d", MaxControlPoints);
    if (static_cast<int>(mesh.CurveMap.size()) >= MaxCurves)
        return pqFormat("Total number of curves in the mesh model must be less than %d", MaxCurves);
    std::size_t internalPoints = 0;
    for (const auto& [id, region] : mesh.RegionMap)
        internalPoints += region.InternalPoints.size();
    if (internalPoints > static_cast<std::size_t>(MaxInternalPoints))
        return pqFormat("Total number of internal points cannnot exceed %d", MaxInternalPoints);
    for (const auto& [id, region] : mesh.RegionMap) {
        const char* name = region.Name.c_str();
        if (region.Trees.size() > static_cast<std::size_t>(MaxTreesPerRegion))
            return pqFormat("Region %s contains too many trees (%d)", name, MaxTreesPerRegion);
        if (region.Holes.size() > static_cast<std::size_t>(MaxHolesPerRegion))
            return pqFormat("Region %s contains too many holes (%d)", name, MaxHolesPerRegion);
        for (const auto& [hid, hole] : region.Holes)
            if (hole.CurveNames.size() > static_cast<std::size_t>(MaxCurvesPerHole))
                return pqFormat("Hole %s in region %s contains more curves than allowed (%d)", hole.Name.c_str(), name,
                                MaxCurvesPerHole);
        for (const auto& [tid, tree] : region.Trees)
            if (static_cast<int>(tree.CurveNames.size()) > parameters.MaxCurvesPerTree)
                return pqFormat("Tree %s in region %s contains more curves than allowed (%d)", tree.Name.c_str(), name,
                                parameters.MaxCurvesPerTree);
    }
    for (const auto& [id, region] : mesh.RegionMap)
        for (const auto& [tid, tree] : region.Trees)
            if (!isConnected(TreeMembers(mesh, region, tree)))
                return pqFormat("Unconnected tree are encountered in region %s", region.Name.c_str());
    // Names from an edited file that the mesh library could not hold.
    const std::string longName = FindTooLongName(mesh);
    if (!longName.empty())
        return "The name " + longName + " in the mesh model is longer than " + std::to_string(MeshNameLimit)
               + " characters";
    return {};
}

bool CheckMeshLimits(CMainDoc& document)
{
    const std::string message = FindMeshLimitViolation(document.MeshModel, document.MeshParameters);
    if (message.empty())
        return true;
    ShowBox(message);
    return false;
}

// ---- writing ----

std::string MakeMeshSurText(const pqMesh& mesh, const std::string& base)
{
    MeshPointMap points;
    MeshCurveMap curves;
    CollectActiveMeshEntities(mesh, points, curves);
    // The base path is a title line: the reader skips it, because it looks for the section
    // headers.
    std::string out = base + "\nPOINTS\n";
    for (const auto& [name, p] : points)
        out += name + " " + Number(p.x) + " " + Number(p.y) + " " + Number(p.z) + "\n";
    // Only active regions: the file has no subregion for the others to name.
    for (const auto& [id, region] : mesh.RegionMap) {
        if (region.MeshInactive || region.InternalPoints.empty())
            continue;
        // Lines starting with '*' are remarks that the readers skip, so names placed in them do
        // not come back on loading.
        out += "*** internal points in region " + region.Name + "\n";
        for (const pqMeshInternalPoint& p : region.InternalPoints)
            out += "PINT" + std::to_string(p.Id) + " " + Number(p.x) + " " + Number(p.y) + " " + Number(p.z) + " R"
                   + std::to_string(id) + " STEP " + Number(p.STEP) + " RAD " + Number(p.RAD) + "\n";
    }
    out += "CURVES\n";
    for (const auto& [name, c] : curves) {
        // A line is written with two points and an arc with three. A curve of another type, or one
        // short of points, is left out, as the reader would refuse its line.
        const std::size_t count = c.Type == MESH_CURVE_LINE ? 2 : c.Type == MESH_CURVE_ARC ? 3 : 0;
        if (count == 0 || c.PointIds.size() < count)
            continue;
        out += name;
        for (std::size_t i = 0; i < count; ++i)
            out += " P" + std::to_string(c.PointIds[i]);
        out += " STEP " + Number(c.STEP) + "\n";
    }
    out += "SUBREGIONS\n";
    for (const auto& [id, region] : mesh.RegionMap) {
        if (region.MeshInactive)
            continue;
        out += "*** region: " + region.Name + "\nR" + std::to_string(id) + " PLANE ";
        for (const std::string& name : region.BoundaryCurves)
            out += name + " ";
        out += " REF " + Number(region.REF) + "\n";
        for (const auto& [hid, hole] : region.Holes) {
            out += "*** hole: " + hole.Name + "\nH" + std::to_string(hid) + " ";
            for (const std::string& name : hole.CurveNames)
                out += name + " ";
            out += "\n";
        }
        for (const auto& [tid, tree] : region.Trees) {
            out += "*** tree: " + tree.Name + "\nT" + std::to_string(tid) + " ";
            for (const std::string& name : tree.CurveNames)
                out += name + " ";
            out += "\n";
        }
    }
    out += "END\n";
    return out;
}

namespace {

// The files beside base that a mesh run writes or removes: ".SUR", ".m3d" and ".LOG" in any
// letter case (the library's may come back so), ".ptc" and ".minmax".
std::vector<std::string> MeshSideFiles(const std::string& base)
{
    namespace fs = std::filesystem;
    // These names are listed whether or not the files exist, and the folder search may add the
    // same file again, so users of the list must cope with absent and repeated entries.
    std::vector<std::string> files = {base + ".SUR", base + ".LOG", base + ".ptc", base + ".minmax"};
    const fs::path basePath(base);
    const fs::path folder = basePath.has_parent_path() ? basePath.parent_path() : fs::path(".");
    const std::string name = basePath.filename().string();
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the search then just
    // ends, and the fixed names above remain.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string found = it->path().filename().string();
        for (const char* extension : {".m3d", ".LOG", ".SUR"})
            if (EqualsNoCase(found, name + extension))
                files.push_back(it->path().string());
    }
    return files;
}

}  // namespace

bool MeshFilesSpareModel(const std::string& base, const std::string& model)
{
    // Has to run before the side files are deleted or written: if one of them is the model file,
    // the user is told and the mesh run stops with nothing touched.
    for (const std::string& file : MeshSideFiles(base)) {
        std::string error;
        if (pqIsModelItself(file, model, &error)) {
            ShowBox("No mesh was generated: " + error);
            return false;
        }
    }
    return true;
}

void DeleteMeshSideFiles(const std::string& base)
{
    for (const std::string& file : MeshSideFiles(base))
        if (!EqualsNoCase(file.substr(base.size()), ".SUR"))
            pqRemoveFileIfPresent(file);
}

bool WriteMeshSurFile(CMainDoc& document, const std::string& base)
{
    return WriteMeshSurFile(document, base, document.MeshModel);
}

bool WriteMeshSurFile(CMainDoc& document, const std::string& base, const pqMesh& mesh)
{
    if (mesh.RegionMap.empty()) {
        ShowBox("There is no mesh region defined.");
        return false;
    }
    std::string text;
    try {
        MeshPointMap points;
        MeshCurveMap curves;
        CollectActiveMeshEntities(mesh, points, curves);
        if (!CheckMeshLimits(document))
            return false;
        // The text is complete before the disk is touched, so a mesh that throws here leaves the
        // files of the last run in place.
        text = MakeMeshSurText(mesh, base);
    } catch (const MeshModelError& error) {
        ShowBox(error.what());
        return false;
    }
    if (!MeshFilesSpareModel(base, ModelFilePath(document)))
        return false;
    // Comes after the check against the model file, because this step removes files for good.
    DeleteMeshSideFiles(base);
    const std::string path = base + ".SUR";
    pqSafeFile file;
    if (!file.Open(path, true, ModelFilePath(document))) {
        ShowBox("Error open file " + path + "\n" + file.Error());
        return false;
    }
    file.Stream() << text;
    // Success is judged here alone; the stream is not tested after the text goes in.
    if (!file.Commit()) {
        ShowBox("Error open file " + path);
        return false;
    }
    return true;
}

// ---- reading ----

bool SeekSurSection(std::istream& in, const std::string& word)
{
    // A search that ran to the end of the file leaves the stream failed, and seekg does nothing on
    // a failed stream. Clearing first lets each search start from the top and find sections in
    // whatever order they stand.
    in.clear();
    in.seekg(0);
    std::string line;
    bool tooLong = false;
    while (ReadLine(in, line, tooLong)) {
        if (line.empty() || line[0] == '*')
            continue;
        // The stream is left just below the header, where ReadSectionLines takes over.
        if (EqualsNoCase(line, word))
            return true;
    }
    return false;
}

bool ReadMeshPoints(pqMesh& mesh, MeshInternalPointMap& internalPoints, std::istream& in)
{
    if (!SeekSurSection(in, "POINTS"))
        return true;
    return ReadSectionLines(in, [&](const std::vector<std::string>& w) {
        return ReadPointLine(mesh, internalPoints, w);
    });
}

bool ReadMeshCurves(pqMesh& mesh, std::istream& in)
{
    if (!SeekSurSection(in, "CURVES"))
        return true;
    return ReadSectionLines(in, [&](const std::vector<std::string>& w) { return ReadCurveLine(mesh, w); });
}

bool ReadMeshRegions(pqMesh& mesh, std::istream& in)
{
    if (!SeekSurSection(in, "SUBREGIONS"))
        return true;
    // No region has been read yet, so a hole or tree line above the first region line looks for
    // region -1 and normally fails.
    int32_t current = -1;
    return ReadSectionLines(in, [&](const std::vector<std::string>& w) { return ReadRegionLine(mesh, current, w); });
}

// `message` must not be null; it is written on failure and left alone on success.
bool LoadMeshSurStream(pqMesh& mesh, std::istream& in, std::string* message)
{
    if (!HasAnySection(in)) {
        *message = "Error loading file";
        return false;
    }
    // The readers write straight into `mesh`, so a fault in CURVES would otherwise leave the
    // points already read behind. The copy undoes all sections at once.
    const pqMesh kept = mesh;
    MeshInternalPointMap internalPoints;
    bool pointsOk = ReadMeshPoints(mesh, internalPoints, in);
    if (!pointsOk) {
        *message = "Error reading POINTS section in the file";
    } else if (!ReadMeshCurves(mesh, in)) {
        *message = "Error reading CURVES section in the file";
    } else if (!ReadMeshRegions(mesh, in)) {
        *message = "Error reading Regions section in the file";
    } else {
        // An internal point must lie in a region the file or the model has.
        for (const auto& [regionId, list] : internalPoints)
            if (!mesh.RegionMap.count(regionId)) {
                *message = "Error reading POINTS section in the file";
                mesh = kept;
                return false;
            }
        // Runs only after the loop above has found each region, so the brackets do not create an
        // empty one here. The list from the file replaces the region's internal points and is not
        // added to them.
        for (auto& [regionId, list] : internalPoints)
            mesh.RegionMap[regionId].InternalPoints = std::move(list);
        return true;
    }
    mesh = kept;
    return false;
}

// ---- commands ----

void OnMeshSaveFile(CMainDoc& document)
{
    CFileDialog dialog(FALSE, "SUR", "*.SUR", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "SUR Files (*.SUR)|*.SUR||");
    dialog.m_title = "Save Mesh Model to File";
    if (dialog.DoModal() != IDOK)
        return;
    // The extension comes off because the writer adds ".SUR" itself: "/work/plate.sur" is saved as
    // "/work/plate.SUR". The result can be ignored, since the writer shows its own messages.
    WriteMeshSurFile(document, StripExtension(std::string(dialog.GetPathName())));
}

void OnMeshLoadFile(CMainDoc& document)
{
    // The question comes before the file dialog, and only when the model has regions to lose.
    if (!document.MeshModel.RegionMap.empty()
        && AfxMessageBox("The current mesh would be overridden by the content of the mesh file.\nDo you want to continue?",
                         MB_YESNO)
               != IDYES)
        return;
    CFileDialog dialog(TRUE, "SUR", "*.SUR", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "SUR Files (*.SUR)|*.SUR||");
    dialog.m_title = "Load Mesh Model from File";
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path(dialog.GetPathName());
    pqInputFile in(path);
    if (!in.IsOpen()) {
        ShowBox("Error loading file");
        return;
    }
    std::string message;
    if (!LoadMeshSurStream(document.MeshModel, in.Stream(), &message)) {
        ShowBox(message);
        return;
    }
    // Reached only after a successful load; on failure the old mesh is back in place, so there is
    // no change to announce.
    NotifyChange(document, ModelChange::Model, -1);
}
