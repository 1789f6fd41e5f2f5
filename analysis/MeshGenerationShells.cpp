// Circular Shell4s (through the mesh library) and Shell4s Around a Ring (rings built here).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "analysis/MeshGeneration.h"
#include "analysis/MeshGenerationLibrary.h"
#include "analysis/MeshSurFile.h"
#include "analysis/SolverWindow.h"
#include "document/CMainDoc.h"
#include "document/ModelFilePath.h"
#include "document/ModelEngineFrame.h"
#include "document/ShellLocalAxes.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/Generators.h"
#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTools/pqSafeFile.h"
#include "libs/zelTrelvoDlgs/MeshGenerationDialogs.h"

namespace {

// These constants are rounded to nine decimals, so a ring point at 180 degrees gets a y of about
// -4e-10 times the radius instead of exactly 0.
constexpr double Pi = 3.141592654;
constexpr double TwoPi = 6.283185308;
constexpr double DegreeFactor = 0.017453293;
constexpr int RingHint = 0x4EF2D;

// The shortest text that reads back to the same double, as the .SUR writer writes its numbers.
std::string Number(double value)
{
    // The shortest form of a double needs at most 24 characters, so the buffer cannot run out and
    // the error code is not looked at. The decimal sign is a point in every locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Turns first and shifts afterwards; in the other order the origin offset would be turned too. The
// angle comes in degrees: 90 * 0.017453293 is about 1.570796 radians.
void Place(pqNd& node, const GeneratePlacementFields& placement)
{
    rotate(&node, 1, placement.Angle * DegreeFactor, placement.Axis);
    node.x += placement.Origin[0];
    node.y += placement.Origin[1];
    node.z += placement.Origin[2];
}

// Rim supports, kept in node order with the list.
void AddRimSupports(CMainDoc& document, const std::vector<pqNd>& nodes, double radius, int choice)
{
    // Any choice other than 1 or 2 means no supports.
    if (choice != 1 && choice != 2)
        return;
    // A node is on the rim when its distance from the origin equals the radius within one
    // millionth of it, so for radius 5 within 0.000005. The relative tolerance works the same for
    // any length unit.
    for (const pqNd& n : nodes)
        if (std::abs(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z) - radius) < radius * 1e-6) {
            pqSupt support;
            support.Id = n.Id;
            std::snprintf(support.Restraint, sizeof support.Restraint, choice == 1 ? "111001" : "111111");
            document.Supports.push_back(support);
        }
    // The stable sort leaves supports with the same node id in the order they had.
    std::stable_sort(document.Supports.begin(), document.Supports.end(),
                     [](const pqSupt& a, const pqSupt& b) { return a.Id < b.Id; });
}

// Works like AppendMeshToModel, but holds the nodes in a local list first, because the rim test
// needs them centred on the origin while the model needs them placed.
void ImportDisk(CMainDoc& document, const M3dMesh& mesh, int32_t nodeOffset, int32_t shellOffset,
                const CGenerateShellCircularDlg& dialog)
{
    document.SelectAll(0, 0);
    std::vector<pqNd> nodes;
    nodes.reserve(mesh.Nodes.size());
    for (const M3dNode& n : mesh.Nodes) {
        pqNd node;
        node.Id = n.Number + nodeOffset;
        node.x = n.x;
        node.y = n.y;
        node.z = n.z;
        nodes.push_back(node);
    }
    for (const M3dElement& e : mesh.Elements) {
        pqShell4 shell;
        shell.Id = e.Number + shellOffset;
        for (int i = 0; i < 4; ++i)
            shell.Nodes[i] = e.Nodes[i] + nodeOffset;
        shell.Flags |= RECORD_SELECTED;
        document.Shell4s.push_back(shell);
    }
    // The rim is found before the disk is placed.
    AddRimSupports(document, nodes, dialog.Radius, dialog.Supports);
    document.Nodes.reserve(document.Nodes.size() + nodes.size());
    for (pqNd& n : nodes) {
        Place(n, dialog.Placement);
        document.Nodes.push_back(n);
    }
    // Runs after the placed nodes are in the model, so the new Shell4s no longer name nodes that
    // are absent.
    if (!document.Shell4s.empty()) {
        TurnShellLocalZAxes(document, pqShell4(document.Shell4s.back()), false);
        for (pqShell4& s : document.Shell4s)
            if (s.Flags & RECORD_SELECTED) {
                // Swapping both pairs reverses the direction around the element without changing
                // its shape: corners 1, 2, 3, 4 become 2, 1, 4, 3, so its normal points the other
                // way. The selected flag set above picks out the new Shell4s.
                std::swap(s.Nodes[0], s.Nodes[1]);
                std::swap(s.Nodes[2], s.Nodes[3]);
            }
    }
    document.SelectAll(0, 0);
}

}  // namespace

// Only builds text and checks nothing: `divisions` must not be zero, since the step is divided by
// it.
std::string MakeCircleSurText(const std::string& base, double radius, int divisions)
{
    std::string text = base + "\nPOINTS\n";
    // Six points at 30-degree steps from 0 to 150 degrees; the three arcs close the circle.
    for (int i = 0; i < 6; ++i)
        text += "P" + std::to_string(i + 1) + " " + Number(radius * std::cos(i * Pi / 6)) + " "
                + Number(radius * std::sin(i * Pi / 6)) + " 0\n";
    text += "PINT0 0 0 0\nCURVES\n";
    // The step is the length of arc per division: radius 2 with 12 divisions gives 12.566370616 /
    // 12, about 1.0472.
    const std::string step = " STEP " + Number(radius * TwoPi / divisions) + "\n";
    // Each arc runs through its three points in the order named. C1 goes from 0 degrees backwards
    // through 150 to 120, the long way round, and covers 240 degrees; C2 and C3 cover 60 each,
    // which makes 360.
    text += "C1 P1 P6 P5" + step;
    text += "C2 P5 P4 P3" + step;
    text += "C3 P3 P2 P1" + step;
    text += "SUBREGIONS\nR1 PLANE C1 C2 C3 REF 0\nEND\n";
    return text;
}

void OnGenerateCircularShells(CMainDoc& document)
{
    CGenerateShellCircularDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    const std::string base = document.ModelBasePath;
    // Has to come before the deletion below: from there on, files that share the model's base path
    // are removed and written anew.
    if (!MeshFilesSpareModel(base, ModelFilePath(document)))
        return;
    DeleteMeshSideFiles(base);
    const std::string path = base + ".SUR";
    {
        pqSafeFile file;
        bool written = file.Open(path, true, ModelFilePath(document));
        // Commit's result counts as well as Open's, so the library is not run on a file that could
        // not be finished.
        if (written) {
            file.Stream() << MakeCircleSurText(base, dialog.Radius, dialog.Divisions);
            written = file.Commit();
        }
        if (!written) {
            AfxMessageBox(("Error open file " + path).c_str(), MB_OK);
            return;
        }
    }
    // The library's messages need a window to reach.
    StopSolverWindow(&document);
    MeshMessageDocument = &document;
    StartSolverWindow(&document);
    M3dMesh mesh;
    int32_t nodeOffset = 0, shellOffset = 0;
    // The offsets are worked out only for a mesh that was read successfully, and either failure
    // returns before the model is edited.
    if (!RunMeshLibrary(document, path, 0, mesh) || !MeshOffsets(document, mesh, nodeOffset, shellOffset))
        return;
    RunModelEngine(
        document, [&] { ImportDisk(document, mesh, nodeOffset, shellOffset, dialog); }, ModelChange::Model, -1);
}

// Needs no library, file or solver window: it builds concentric rings of points about the origin,
// lets GenerateShell join them, then numbers and places the result.
void OnGenerateRingShells(CMainDoc& document)
{
    CGenerateShellAroundRingDlg dialog;
    dialog.UnitIds = document.Units.UnitIds;
    if (dialog.DoModal() != IDOK)
        return;
    const double r1 = dialog.InnerRadius, r2 = dialog.OuterRadius;
    const int m = dialog.Around, k = dialog.Across;
    const int32_t nodeOffset = document.Nodes.empty() ? 0 : document.Nodes.back().Id;
    const int32_t shellOffset = document.Shell4s.empty() ? 0 : document.Shell4s.back().Id;
    const int64_t largest = std::numeric_limits<int32_t>::max();
    // There are k + 1 rings of m nodes and k bands of m Shell4s: m = 12 and k = 3 need 48 node ids
    // and 36 Shell4 ids. The products are taken in 64 bits so that they cannot wrap before the
    // comparison.
    if (nodeOffset + int64_t(m) * (k + 1) > largest || shellOffset + int64_t(m) * k > largest) {
        ShowMeshMessage("The ring would need ids above 2147483647. Renumber the model first.");
        return;
    }
    RunModelEngine(
        document,
        [&] {
            std::vector<std::vector<pqNd>> rings(static_cast<std::size_t>(k) + 1);
            for (int i = 0; i <= k; ++i) {
                // The radii are evenly spaced and include both edges: from 1 to 2 with k = 4 they
                // are 1, 1.25, 1.5, 1.75 and 2.
                const double r = r1 + (r2 - r1) / k * i;
                // The point at 360 degrees is left out, as it would repeat the first one; the band
                // has to close from the last point back to the first.
                for (int j = 0; j < m; ++j) {
                    pqNd p;
                    p.x = r * std::cos(j * 2 * Pi / m);
                    p.y = r * std::sin(j * 2 * Pi / m);
                    p.z = 0;
                    rings[i].push_back(p);
                }
            }
            std::vector<pqNd> nodes;
            std::vector<pqShell4> shells;
            GenerateShell(nodes, shells, rings, true);
            document.Nodes.reserve(document.Nodes.size() + nodes.size());
            // Works on copies, so the offset and the placement are applied once to each node on
            // its way into the model.
            for (pqNd n : nodes) {
                n.Id += nodeOffset;
                Place(n, dialog.Placement);
                document.Nodes.push_back(n);
            }
            document.Shell4s.reserve(document.Shell4s.size() + shells.size());
            for (pqShell4 s : shells) {
                s.Id += shellOffset;
                // The corners take the node offset, not the Shell4 offset, to keep naming the
                // nodes renumbered above.
                for (int32_t& n : s.Nodes)
                    n += nodeOffset;
                document.Shell4s.push_back(s);
            }
        },
        ModelChange::Model, RingHint);
}
