#pragma once
// One run of libTessaline.so on a .SUR file, shared by the commands that mesh through it.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/M3dImport.h"

class CMainDoc;

// Loads the library, binds its three exports, hands it the model's limits with `flag` and the
// message sink, runs it with the .SUR file's folder as the current directory and reads the
// result file back, checked; the library is unloaded and the folder restored on every path.
// False after showing the reason (a load failure, a missing export, a path of 512 bytes or
// more, a missing or damaged result file) or when the library reported a failure through the
// sink; `mesh` then holds nothing.
bool RunMeshLibrary(CMainDoc& document, const std::string& surPath, char flag, M3dMesh& mesh);

// The model's largest node and Shell4 ids; false after a message when the mesh's numbers
// would take ids past 2^31 - 1.
bool MeshOffsets(const CMainDoc& document, const M3dMesh& mesh, int32_t& nodeOffset, int32_t& shellOffset);

// The ids a mesh took in the model.
struct MeshIds {
    std::vector<int32_t> Nodes;
    std::vector<int32_t> Shell4s;
};
// Appends the mesh past the offsets: the new Shell4s selected and nothing else.
MeshIds AppendMeshToModel(CMainDoc& document, const M3dMesh& mesh, int32_t nodeOffset, int32_t shellOffset);

// Shows a refusal or failure in a box.
void ShowMeshMessage(const std::string& text);
