/*
 * Runs the mesh library once on a .SUR file and carries its result into the model. RunMeshLibrary
 * loads the library, points its messages at the document's solver window, runs it in the file's
 * folder and reads the .m3d result into an M3dMesh without touching the model's nodes or Shell4s.
 * A caller then asks MeshOffsets for the id offsets and passes them to AppendMeshToModel, in that
 * order, since appending does no range check of its own. The message document and the library path
 * are shared by the whole program.
 */
#include "analysis/MeshGenerationLibrary.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>

#include "analysis/MeshGeneration.h"
#include "document/CMainDoc.h"
#include "framework/core/WinApp.h"
#include "meshgen/tessaline_api.h"

// Does not own the document; while it is null, OnMeshLibraryMessage drops every text.
CMainDoc* MeshMessageDocument = nullptr;

namespace {

constexpr std::size_t ArgumentBufferSize = 512;
constexpr const char* LibraryName = "libTessaline.so";

// A static inside the function is built on first use, so the setting can be reached even while
// other globals are still being initialised.
std::string& LibraryPathSetting()
{
    static std::string path;
    return path;
}

// unique_ptr does not call its deleter for a null handle, so a failed dlopen never leads to
// dlclose.
struct LibraryCloser {
    void operator()(void* handle) const { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

// The library writes its working file into the current directory: the .SUR file's folder for
// the run, the program's own again on every way out.
class CurrentFolder {
public:
    // The current directory belongs to the whole process. If it cannot be read, m_kept stays empty
    // and the folder is not changed, so the destructor has nothing to restore.
    explicit CurrentFolder(const std::filesystem::path& folder)
    {
        std::error_code ec;
        m_kept = std::filesystem::current_path(ec);
        if (!ec)
            std::filesystem::current_path(folder, ec);
    }
    ~CurrentFolder()
    {
        std::error_code ec;
        if (!m_kept.empty())
            std::filesystem::current_path(m_kept, ec);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    std::filesystem::path m_kept;
};

// Messages the user need not read: source positions, progress, numbering.
bool IsQuietMessage(const std::string& text)
{
    return text.find(".C") != std::string::npos || text.find("Global index=") != std::string::npos
           || text.find("(Ongoing)") != std::string::npos;
}

// Gives null for a missing export, which the caller must test. The cast is unchecked: Export has
// to match the library's real signature.
template <class Export>
Export Bind(void* handle, const char* name)
{
    return reinterpret_cast<Export>(dlsym(handle, name));
}

}  // namespace

void SetMeshLibraryPath(std::string path) { LibraryPathSetting() = std::move(path); }

// A path that was set names the library file itself, not its folder. The default joins folder and
// name without adding a separator, so the folder must end with one.
std::string MeshLibraryPath()
{
    const std::string& set = LibraryPathSetting();
    return set.empty() ? std::string(CWinApp::GetExecutableFolder()) + LibraryName : set;
}

extern "C" void OnMeshLibraryMessage(const char* text)
{
    if (!text || !MeshMessageDocument)
        return;
    const std::string message(text);
    // The test covers the whole text, so one quiet mark drops all the lines that came with it.
    if (IsQuietMessage(message))
        return;
    // One window line per text line; the library ends most texts with a line feed.
    std::size_t start = 0;
    // Empty lines are skipped and a trailing carriage return is cut: "a\r\n\nb\n" gives the two
    // lines "a" and "b".
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos)
            end = message.size();
        std::string line = message.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            MeshMessageDocument->list_msg(line, "");
        start = end + 1;
    }
}

void ShowMeshMessage(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION); }

// Takes the last entry of each list as the largest id, so the model's and the mesh's lists must be
// in ascending order.
bool MeshOffsets(const CMainDoc& document, const M3dMesh& mesh, int32_t& nodeOffset, int32_t& shellOffset)
{
    nodeOffset = document.Nodes.empty() ? 0 : document.Nodes.back().Id;
    shellOffset = document.Shell4s.empty() ? 0 : document.Shell4s.back().Id;
    const int64_t largest = std::numeric_limits<int32_t>::max();
    const int64_t lastNode = mesh.Nodes.empty() ? 0 : mesh.Nodes.back().Number;
    const int64_t lastShell = mesh.Elements.empty() ? 0 : mesh.Elements.back().Number;
    // The mesh numbers are 64-bit, so the sums cannot wrap: 2147483000 + 1000 gives 2147484000,
    // which is above the limit and refused.
    if (nodeOffset + lastNode > largest || shellOffset + lastShell > largest) {
        ShowMeshMessage("The mesh would need ids above 2147483647. Renumber the model first. Nothing was imported.");
        return false;
    }
    return true;
}

bool RunMeshLibrary(CMainDoc& document, const std::string& surPath, char flag, M3dMesh& mesh)
{
    namespace fs = std::filesystem;
    mesh = M3dMesh();
    std::error_code ec;
    // Absolute, since the run changes the current directory.
    const fs::path sur = fs::absolute(fs::path(surPath), ec);
    const std::string path = ec ? surPath : sur.string();
    // A path may have at most 511 bytes, which leaves one byte of the buffer for the terminating
    // zero.
    if (path.size() >= ArgumentBufferSize) {
        ShowMeshMessage("The path of the mesh file is too long for the mesh library (at most "
                        + std::to_string(ArgumentBufferSize - 1) + " bytes): " + path);
        return false;
    }

    // Clears any older error, so that the text read after a failed dlopen belongs to that call.
    dlerror();
    LibraryHandle library(dlopen(MeshLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!library) {
        const char* reason = dlerror();
        ShowMeshMessage(std::string("Error loading ") + LibraryName + " (" + (reason ? reason : "unknown error") + ")");
        return false;
    }
    const auto setParameters = Bind<SetMeshParametersFn>(library.get(), "SetMeshParameters");
    const auto setCallback = Bind<SetMessageCallbackFn>(library.get(), "SetMessageCallback");
    const auto generate = Bind<GenerateQuadsFn>(library.get(), "GenerateQuads");
    for (auto [bound, name] : {std::pair{setParameters != nullptr, "SetMeshParameters"},
                               std::pair{setCallback != nullptr, "SetMessageCallback"},
                               std::pair{generate != nullptr, "GenerateQuads"}})
        if (!bound) {
            ShowMeshMessage(std::string("Error loading ") + LibraryName + " (the export " + name + " is missing)");
            return false;
        }

    const pqMeshParameters& p = document.MeshParameters;
    setParameters(flag, p.MaxSubregions, p.MaxCurvesPerTree, p.MaxPointsPerTree, p.MaxGlobalNodes);
    // The path's own UTF-8 bytes, zero-terminated.
    char buffer[ArgumentBufferSize] = {};
    std::memcpy(buffer, path.data(), path.size());
    char* arguments[2] = {nullptr, buffer};
    MeshMessageDocument = &document;
    setCallback(&OnMeshLibraryMessage);
    int result = 1;
    {
        // The inner block ends the folder change right after the run, before the result is looked
        // for.
        CurrentFolder current(fs::path(path).parent_path());
        result = generate(2, arguments);
    }
    // The sink is taken back while the library is still loaded; `library` closes it only when the
    // function returns.
    setCallback(nullptr);
    // No box here: the library has already sent its reason through the message sink.
    if (result != 0)
        return false;

    // The result is looked for under the .SUR path without its extension: "/a/plate.SUR" leads to
    // "/a/plate".
    const std::size_t dot = path.rfind('.');
    const std::string base = dot != std::string::npos && dot > 0 ? path.substr(0, dot) : path;
    const std::string m3d = FindM3dFile(base);
    if (m3d.empty()) {
        ShowMeshMessage("Error opening file " + base + ".m3d");
        return false;
    }
    std::string message;
    if (!ReadM3dFile(m3d, mesh, &message)) {
        ShowMeshMessage(message);
        return false;
    }
    return true;
}

// Nodes and element corners get the same node offset, so the connections hold: with offset 100,
// mesh node 5 becomes 105 and an element naming 5 names 105. As the offsets are the largest ids in
// use, appending keeps the lists in ascending order if the mesh's numbers ascend from 1.
MeshIds AppendMeshToModel(CMainDoc& document, const M3dMesh& mesh, int32_t nodeOffset, int32_t shellOffset)
{
    MeshIds ids;
    document.SelectAll(0, 0);
    document.Nodes.reserve(document.Nodes.size() + mesh.Nodes.size());
    ids.Nodes.reserve(mesh.Nodes.size());
    for (const M3dNode& n : mesh.Nodes) {
        pqNd node;
        node.Id = n.Number + nodeOffset;
        node.x = n.x;
        node.y = n.y;
        node.z = n.z;
        document.Nodes.push_back(node);
        ids.Nodes.push_back(node.Id);
    }
    document.Shell4s.reserve(document.Shell4s.size() + mesh.Elements.size());
    ids.Shell4s.reserve(mesh.Elements.size());
    for (const M3dElement& e : mesh.Elements) {
        pqShell4 shell;
        shell.Id = e.Number + shellOffset;
        for (int i = 0; i < 4; ++i)
            shell.Nodes[i] = e.Nodes[i] + nodeOffset;
        shell.Flags |= RECORD_SELECTED;
        document.Shell4s.push_back(shell);
        ids.Shell4s.push_back(shell.Id);
    }
    return ids;
}
