/*
 * Turns a .SUR file into nodes and Shell4s of the model, whether the file is written from the
 * document's own mesh description or picked by the user. Both commands end in
 * GenerateMeshFromSurFile, which runs the library into a separate M3dMesh, may mesh a second time
 * to fit neighbouring regions, checks the ids and only then edits the model inside one
 * RunModelStep. A failure before that step leaves the model's nodes and Shell4s alone. Notifying
 * the document is left to the commands, once the function has returned.
 */
#include "analysis/MeshGeneration.h"

#include <algorithm>

#include "analysis/MeshGenerationLibrary.h"
#include "analysis/MeshJoints.h"
#include "analysis/MeshReplacement.h"
#include "analysis/MeshSurFile.h"
#include "analysis/SolverWindow.h"
#include "document/CMainDoc.h"
#include "document/ModelFilePath.h"
#include "document/ModelEngineFrame.h"
#include "document/ShellLocalAxes.h"
#include "framework/core/Dialog.h"
#include "framework/core/LongJob.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqText.h"
#include "libs/zelTrelvoDlgs/MeshGenerationDialogs.h"

namespace {

const char* const MergeQuestion =
    "It is highly recommended to merge nodes and elements after mesh generation\n"
    "Do you want to merge nodes and elements now?";

// A new mesh that kept the ids of old nodes may name nodes the group lists already.
void AppendMissing(std::vector<int32_t>& list, const std::vector<int32_t>& ids)
{
    // The lookup uses a sorted copy, so the list keeps its own order: {5, 2} with ids {2, 9}
    // becomes {5, 2, 9}. The copy is not updated in the loop, so `ids` must be free of duplicates
    // itself.
    std::vector<int32_t> listed = list;
    std::sort(listed.begin(), listed.end());
    for (int32_t id : ids)
        if (!std::binary_search(listed.begin(), listed.end(), id))
            list.push_back(id);
}

void AddToNamedSelection(CMainDoc& document, const MeshIds& ids)
{
    const std::string name(document.MeshSelectionName);
    if (name.empty())
        return;
    // Names match without regard to case, and the first match takes the ids; a new group is made
    // only when there is none.
    for (pqNamedSelection& group : document.GroupList)
        if (pqCompareNoCase(group.Name, name) == 0) {
            AppendMissing(group.Nodes, ids.Nodes);
            AppendMissing(group.Shell4s, ids.Shell4s);
            return;
        }
    pqNamedSelection group;
    group.Name = name.substr(0, 127);
    group.Nodes = ids.Nodes;
    group.Shell4s = ids.Shell4s;
    document.GroupList.push_back(std::move(group));
}

// A dot counts only in the last part of the path: "/a.b/mesh" is refused because its dot comes
// before the last slash. A true result also guarantees the four trailing characters that
// OnMeshGenerateFromFile cuts off.
bool HasExtensionSur(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    return pqCompareNoCase(path.substr(dot + 1), "SUR") == 0;
}

// A region meshed again beside one that is not must meet its mesh: the lines they share are
// meshed again as the neighbour's mesh divides them, where one step does; what stays open is
// said. The text for the question.
std::string MeetNeighbours(CMainDoc& document, const std::string& path, M3dMesh& mesh,
                           std::vector<int32_t>& underneath)
{
    std::vector<MeshJoint> first = FindOpenMeshJoints(document, document.MeshModel, mesh, underneath);
    bool changed = false;
    const pqMesh matched = WithMatchingSteps(document.MeshModel, first, changed);
    if (!changed)
        return DescribeMeshJoints({}, first);
    const std::size_t dot = path.rfind('.');
    const std::string base = dot != std::string::npos && dot > 0 ? path.substr(0, dot) : path;
    // The second run fills its own mesh, so if it fails the first mesh and its `underneath` list
    // are still a matching pair and the import goes on with them.
    M3dMesh again;
    if (!WriteMeshSurFile(document, base, matched) || !RunMeshLibrary(document, path, 0, again))
        return DescribeMeshJoints({}, first);
    mesh = std::move(again);
    // The old list was found for the mesh just replaced, and the joint search below takes it as
    // input, so it is renewed first.
    underneath = FindShell4sUnderMesh(document, mesh);
    const std::vector<MeshJoint> open = FindOpenMeshJoints(document, document.MeshModel, mesh, underneath);
    // What remains in `first` are the curves the second run closed: with 3 and 5 open before and 5
    // and 8 open now, 3 is reported as matched and 5 and 8 as open.
    std::erase_if(first, [&](const MeshJoint& j) {
        return std::any_of(open.begin(), open.end(), [&](const MeshJoint& o) { return o.Curve == j.Curve; });
    });
    return DescribeMeshJoints(first, open);
}

}  // namespace

bool GenerateMeshFromSurFile(CMainDoc& document, const std::string& path, bool fromUserFile)
{
    StopSolverWindow(&document);
    MeshMessageDocument = &document;
    StartSolverWindow(&document);

    M3dMesh mesh;
    if (!RunMeshLibrary(document, path, fromUserFile ? 1 : 0, mesh))
        return false;
    std::vector<int32_t> underneath = FindShell4sUnderMesh(document, mesh);
    std::string joints;
    // Fitting rewrites the .SUR file from the document's MeshModel, which would overwrite a file
    // the user picked, so it is done only for a generated one.
    if (!fromUserFile)
        joints = MeetNeighbours(document, path, mesh, underneath);
    // Checked after the fitting, since a second run may have brought a mesh with other numbers.
    int32_t nodeOffset = 0, shellOffset = 0;
    if (!MeshOffsets(document, mesh, nodeOffset, shellOffset))
        return false;
    return RunModelStep(document, [&] {
        MeshIds ids = AppendMeshToModel(document, mesh, nodeOffset, shellOffset);
        // The reference Shell4 is passed as a copy, so it does not change while the list it came
        // from is being turned.
        if (!document.Shell4s.empty())
            TurnShellLocalZAxes(document, pqShell4(document.Shell4s.back()), true);
        // After the turn: a replacing mesh faces as the mesh it replaces.
        const MeshReplacement replaced = ReplaceMesh(document, underneath, ids.Shell4s, ids.Nodes);
        AddToNamedSelection(document, ids);
        // The question is about the new mesh: the views show it, and the library's last lines
        // stay readable, while the question is up.
        document.UpdateAllViews(nullptr, -1);
        KeepWindowsAlive();
        const std::string question = DescribeMeshReplacement(replaced) + joints + MergeQuestion;
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            // Splitting works on selected beams, so everything is selected first; the selection is
            // cleared below whatever the answer was.
            document.Merge(0);
            document.SelectAll(1, 0);
            document.ExplodeSelectedBeamsAtNodes();
        }
        document.SelectAll(0, 0);
    });
}

void OnMeshGenerate(CMainDoc& document)
{
    StopSolverWindow(&document);
    CMeshGenerationDlg dialog;
    pqMeshParameters& p = document.MeshParameters;
    dialog.MaxSubregions = p.MaxSubregions;
    dialog.MaxCurvesPerTree = p.MaxCurvesPerTree;
    dialog.MaxPointsPerTree = p.MaxPointsPerTree;
    dialog.MaxGlobalNodes = p.MaxGlobalNodes;
    dialog.SelectionName = document.MeshSelectionName;
    const int result = dialog.DoModal();
    if (result == IDCANCEL)
        return;
    // `p` refers to the document's own parameters, so the old values must be copied before they
    // are overwritten to tell later whether anything changed.
    const pqMeshParameters kept = p;
    const CString keptName = document.MeshSelectionName;
    p.MaxSubregions = dialog.MaxSubregions;
    p.MaxCurvesPerTree = dialog.MaxCurvesPerTree;
    p.MaxPointsPerTree = dialog.MaxPointsPerTree;
    p.MaxGlobalNodes = dialog.MaxGlobalNodes;
    document.MeshSelectionName = dialog.SelectionName;
    if (result != CMeshGenerationDlg::GenerateResult) {
        document.NotifyModelChanged(-1);
        return;
    }
    const bool stored = !(p == kept) || document.MeshSelectionName != keptName;
    const std::string base = document.ModelBasePath;
    bool meshed = false;
    if (WriteMeshSurFile(document, base))
        meshed = GenerateMeshFromSurFile(document, base + ".SUR", false);
    // Changed settings count even when the meshing failed, because they are already stored in the
    // document.
    if (meshed || stored)
        document.NotifyModelChanged(-1);
}

void OnMeshGenerateFromFile(CMainDoc& document)
{
    CFileDialog dialog(TRUE, "SUR", "*.SUR", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "SUR Files (*.SUR)|*.SUR||");
    dialog.m_title = "Open Mesh File";
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path(dialog.GetPathName());
    if (!HasExtensionSur(path)) {
        AfxMessageBox("File extension must be SUR", MB_OK);
        return;
    }
    if (!MeshFilesSpareModel(path.substr(0, path.size() - 4), ModelFilePath(document)))
        return;
    if (GenerateMeshFromSurFile(document, path, true))
        document.NotifyModelChanged(-1);
}
