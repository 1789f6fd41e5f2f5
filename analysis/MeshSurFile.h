#pragma once
// The mesh model's limits, its mesh input file (.SUR) writer and the reader that loads such a
// file back into the mesh model.
#include <istream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "libs/zelFEM/pqModelSettings.h"
#include "libs/zelTools/pqMeshRecords.h"

class CMainDoc;

// A mesh model that names a curve it does not hold, or a tree curve that is not straight.
class MeshModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using MeshPointMap = std::map<std::string, pqMeshPoint, pqLessNoCase>;
using MeshCurveMap = std::map<std::string, pqMeshCurve, pqLessNoCase>;
using MeshInternalPointMap = std::map<int32_t, std::vector<pqMeshInternalPoint>>;

// The curves the active regions use, and the points of every curve. MeshModelError ("invalid
// curve id ...") when an active region names a curve the model lacks.
void CollectActiveMeshEntities(const pqMesh& mesh, MeshPointMap& points, MeshCurveMap& curves);

// The message of the first limit the model breaks, "" when it keeps them all. MeshModelError
// ("invalid mesh curve type ...") when a tree names a missing or curved curve.
std::string FindMeshLimitViolation(const pqMesh& mesh, const pqMeshParameters& parameters);
// False after showing the message of the first broken limit in a box.
bool CheckMeshLimits(CMainDoc& document);

// The file's text for the title line `base`. MeshModelError as above.
std::string MakeMeshSurText(const pqMesh& mesh, const std::string& base);
// Writes base + ".SUR" (safely: an old file is replaced only by a complete new one) after the
// limits passed and the mesh library's old side files were removed. Every refusal shows its
// box; true when the file was written.
bool WriteMeshSurFile(CMainDoc& document, const std::string& base);
// The same for a mesh model other than the document's own (its steps changed for one run).
bool WriteMeshSurFile(CMainDoc& document, const std::string& base, const pqMesh& mesh);
// Removes base + ".m3d" (any letter case), ".LOG", ".ptc" and ".minmax"; the run's own
// ".log" stays.
void DeleteMeshSideFiles(const std::string& base);
// False, after a box naming both, when a file a mesh run beside base writes or removes is the
// model file itself (a model named m.SUR or m.m3d); nothing is then removed or written.
bool MeshFilesSpareModel(const std::string& base, const std::string& model);

// Rewinds and reads up to the line that is the section word (no case); false when none is.
bool SeekSurSection(std::istream& in, const std::string& word);
// Each reads its section into the mesh model, adding to what is there; false at a failing
// line. Internal points go to `internalPoints` by region id.
bool ReadMeshPoints(pqMesh& mesh, MeshInternalPointMap& internalPoints, std::istream& in);
bool ReadMeshCurves(pqMesh& mesh, std::istream& in);
bool ReadMeshRegions(pqMesh& mesh, std::istream& in);
// The three readers in turn, then the internal points moved into their regions. On failure
// the message of the failing section and the mesh model exactly as before.
bool LoadMeshSurStream(pqMesh& mesh, std::istream& in, std::string* message);

// Geometry > Auto-Mesh Shell4s > Save Mesh Model To File and Load Mesh Model From File.
void OnMeshSaveFile(CMainDoc& document);
void OnMeshLoadFile(CMainDoc& document);
