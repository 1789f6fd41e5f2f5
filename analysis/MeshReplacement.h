#pragma once
// A new mesh replaces the Shell4s it lies over: meshing a region again must never leave two
// meshes on one slab. The Shell4s whose centres lie on the new mesh go, with the nodes only they
// used. What the user gave the old mesh as a whole (its thickness, material and other shell
// properties, its surface, thermal and spring loads on every shell alike) passes to the new
// Shell4s; each new Shell4 faces as the old one at its place did, and takes its local x-axis
// when the old ones were turned by angles, so that loads in local axes keep their sense;
// supports, nodal springs, loads and masses of a removed node pass to the new node at its
// place. What cannot pass is named, so that the question after the mesh can say so.
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/M3dImport.h"

class CpqStruct;

struct MeshReplacement {
    std::vector<int32_t> Shell4s;  // the Shell4s replaced, ascending
    std::vector<int32_t> Nodes;    // the nodes only they used, ascending
    bool PropertiesPassed = false; // their shared properties went to the new Shell4s
    bool AnglesFollowed = false;   // their local x-axes were turned: each new one follows the old one at its place
    int LoadsPassed = 0;           // shell loads, thermal loads and springs given to every new Shell4
    int LoadsDropped = 0;          // those that differed from shell to shell
    int NodeItemsDropped = 0;      // supports, springs, loads, masses with no new node at their place
    std::vector<std::string> Dropped;  // what did not pass, named for the question
};

// The Shell4s of `model` that the mesh (not yet in the model) lies over.
std::vector<int32_t> FindShell4sUnderMesh(const CpqStruct& model, const M3dMesh& mesh);

// Removes `replaced` and the nodes only they use, and puts what hung on them on the new Shell4s
// and nodes (`newShell4s`, `newNodes` ascending, already in the model). A new node at the place
// of a removed one takes its id: `newNodes` then holds the ids the mesh's nodes have. The model
// is repaired after.
MeshReplacement ReplaceMesh(CpqStruct& model, const std::vector<int32_t>& replaced,
                            const std::vector<int32_t>& newShell4s, std::vector<int32_t>& newNodes);

// What a replacement did, in a few lines for the question after the mesh ("" when nothing).
std::string DescribeMeshReplacement(const MeshReplacement& replacement);
