#pragma once
// The mesh library binding and the commands that mesh through it: Generate Mesh, Generate
// Mesh From File and Circular Shell4s; and Shell4s Around a Ring, which builds its rings itself.
//
// libTessaline.so is loaded from the program's folder for one run and unloaded on every path.
// A mesh is imported only when the whole result file is sound; when nothing is imported the
// model, its results and the undo history stay as they were. A generation that imports takes
// one undo checkpoint, at its end.
#include <string>

class CMainDoc;

// Where libTessaline.so is loaded from; empty (the default) means beside the program.
void SetMeshLibraryPath(std::string path);
std::string MeshLibraryPath();

// The document whose solver window receives the library's messages during a run.
extern CMainDoc* MeshMessageDocument;
// The message sink handed to the library: lines holding ".C", "Global index=" or "(Ongoing)"
// are dropped, the others go to the solver window of MeshMessageDocument.
extern "C" void OnMeshLibraryMessage(const char* text);

// Meshes a .SUR file and imports the result as new nodes and Shell4s numbered past the model's
// largest ids, into the named selection MeshSelectionName when one is set; their local z axes
// are matched, and the user is asked whether to merge and split the members at the new nodes.
// Every failure shows its message. True when the model changed: the caller then notifies once.
bool GenerateMeshFromSurFile(CMainDoc& document, const std::string& path, bool fromUserFile);

// The .SUR text of a disk of radius R about the origin with n divisions around.
std::string MakeCircleSurText(const std::string& base, double radius, int divisions);

// Geometry > Auto-Mesh Shell4s > Generate Mesh (33494) and Generate Mesh From File (33499);
// Geometry > Generate > Circular Shell4s (33079) and Shell4s Around a Ring (33575).
void OnMeshGenerate(CMainDoc& document);
void OnMeshGenerateFromFile(CMainDoc& document);
void OnGenerateCircularShells(CMainDoc& document);
void OnGenerateRingShells(CMainDoc& document);
