#pragma once
// Slabs with a mesh model, in the units, concrete and sections of examples/slab_outline.trv (kN,
// m; 24 kN/m3), for meshing a region again: what the new mesh must keep of the old one.
//
//   CpqStruct m;
//   ReadExampleModel("slab_outline.trv", m);
//   MakeTurnedSlab(m);
//   WriteModel(m, dir / "slab.trv");
#include <filesystem>
#include <fstream>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/StructBuilder.h"

namespace trelvo::test {

// The example's model; WriteModel writes back the view settings and colours the last read
// found, so that a view shows the new model as it showed the example.
struct ExampleFileParts {
    pqModelFileExtras Extras;
    pqModelFileHooks Hooks;
};

inline ExampleFileParts& ExampleParts()
{
    static ExampleFileParts parts;
    return parts;
}

inline void ReadExampleModel(const std::string& example, CpqStruct& model)
{
    std::ifstream in(std::filesystem::path(TRELVO_SOURCE_DIR) / "examples" / example, std::ios::binary);
    ExampleParts() = ExampleFileParts {};
    ReadModelFile(in, model, ExampleParts().Extras, ExampleParts().Hooks);
}

inline void WriteModel(CpqStruct& model, const std::filesystem::path& path)
{
    SaveModelFile(path.string(), model, ExampleParts().Extras, ExampleParts().Hooks);
}

// Everything but the units, materials, sections, thicknesses, criteria and load case 1 goes.
inline void ClearToSettings(CpqStruct& model)
{
    model.Nodes.clear();
    model.Beams.clear();
    model.Shell4s.clear();
    model.Supports.clear();
    model.MeshModel.clear();
    model.LoadCases.resize(1);
    model.CaseLoads.assign(1, pqCaseLoad {});
    model.LoadCombinations.clear();
}

inline void MeshPoint(CpqStruct& model, int id, double x, double y)
{
    pqMeshPoint p;
    p.Id = id;
    p.Name = "P" + std::to_string(id);
    p.x = x;
    p.y = y;
    model.MeshModel.PointMap[p.Name] = p;
}

inline std::string MeshLine(CpqStruct& model, int id, int from, int to, double step)
{
    pqMeshCurve c;
    c.Id = id;
    c.Name = "QL" + std::to_string(id);
    c.Type = MESH_CURVE_LINE;
    c.PointIds = {from, to};
    c.STEP = step;
    model.MeshModel.CurveMap[c.Name] = c;
    return c.Name;
}

inline pqMeshRegion& MeshRegion(CpqStruct& model, int id, const std::string& name, std::vector<std::string> curves)
{
    pqMeshRegion& r = model.MeshModel.RegionMap[id];
    r.Id = id;
    r.Name = name;
    r.REF = 0.1;
    r.BoundaryCurves = std::move(curves);
    return r;
}

// A 6 x 4 m slab in the XY plane, six 2 m Shell4s of "Slab 300" (thickness 2) numbered row by
// row, drawn counter-clockwise seen from above (local z up) or turned face down as Align Local
// z-Axes with a reference point below leaves them, with the small angles Match Local x-Axes
// writes on all but the first. Supports 111000 at the corners and two columns, at (2, 2) and
// (4, 2); weightless edge members; the mesh model, a region of STEP 0.8 with an internal point
// at the column (4, 2) only, so that a new mesh keeps that column and not the other. Cases: Dead
// (self weight), Live (on the turned slab 5 kN/m2 in local +z, that is downwards; none on the
// drawn one) and Point (10 kN downwards on the column at (2, 2), where a new mesh of STEP 0.8 has
// no node); one combination each.
inline void MakeSixShellSlab(CpqStruct& model, bool turned)
{
    ClearToSettings(model);
    StructBuilder b(model);
    pqThick slab;
    slab.Id = 2;
    slab.Label = "Slab 300";
    slab.fThick = 300;
    model.Thicknesses.resize(1);
    model.Thicknesses.push_back(slab);
    int id = 1;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 3; ++i)
            b.Node(id++, 2.0 * i, 2.0 * j, 0);
    id = 1;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            const int a = 1 + i + 4 * j;
            // Clockwise seen from above, local z down, when turned.
            pqShell4& s = turned ? b.Shell4(id, a, a + 4, a + 5, a + 1) : b.Shell4(id, a, a + 1, a + 5, a + 4);
            s.Thick = 2;
            s.Angle = id == 1 || !turned ? 0.0 : 2.5e-6 * id;
            ++id;
        }
    for (int node : {1, 4, 9, 12, 6, 7})
        b.Support(node, "111000");
    // Edge members, weightless, so that the slab shows in a view.
    const int edge[10][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 8}, {8, 12}, {12, 11}, {11, 10}, {10, 9}, {9, 5}, {5, 1}};
    for (int i = 0; i < 10; ++i)
        b.Beam(i + 1, edge[i][0], edge[i][1]).SelfWeightExcluded = 1;
    b.LoadCase("Dead");
    b.LoadCase("Live");
    for (int s = 1; turned && s <= 6; ++s) {
        pqShellLoad& live = b.Shell4Load("Live", s, DIR_Z, 5);
        live.CoordSystem = COORD_LOCAL;
    }
    b.NodalLoad("Point", 6, DIR_Z, -10);
    b.Combination("Dead", {{"Dead", 1.0}});
    b.Combination("Live", {{"Live", 1.0}});
    b.Combination("Point", {{"Point", 1.0}});

    MeshPoint(model, 1, 0, 0);
    MeshPoint(model, 2, 6, 0);
    MeshPoint(model, 3, 6, 4);
    MeshPoint(model, 4, 0, 4);
    std::vector<std::string> outline;
    for (int k = 0; k < 4; ++k)
        outline.push_back(MeshLine(model, k + 1, k + 1, (k + 1) % 4 + 1, 0.8));
    pqMeshRegion& region = MeshRegion(model, 1, "SLAB", outline);
    pqMeshInternalPoint column;
    column.Id = 1;
    column.Name = "PINT1";
    column.x = 4;
    column.y = 2;
    column.RegionId = 1;
    column.STEP = 0.8;
    region.InternalPoints.push_back(column);
}

inline void MakeTurnedSlab(CpqStruct& model)
{
    MakeSixShellSlab(model, true);
}

// The slab as drawn, local z up, before the axis commands turn it.
inline void MakeDrawnSlab(CpqStruct& model)
{
    MakeSixShellSlab(model, false);
}

// An 8 x 4 m slab of "Slab 200" as two regions, LEFT (x 0 to 4) and RIGHT (x 4 to 8), that share
// the line x = 4 (QL2), all lines of STEP 0.5. Edge members "Edge 300x500" along the outline,
// supports 111000 at the six points; the self weight in Dead. No Shell4s yet.
inline void MakeTwoRegionSlab(CpqStruct& model)
{
    ClearToSettings(model);
    StructBuilder b(model);
    const double at[6][2] = {{0, 0}, {4, 0}, {8, 0}, {8, 4}, {4, 4}, {0, 4}};
    for (int i = 0; i < 6; ++i) {
        b.Node(i + 1, at[i][0], at[i][1], 0);
        b.Support(i + 1, "111000");
        MeshPoint(model, i + 1, at[i][0], at[i][1]);
    }
    const int ends[6][2] = {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 1}};
    for (int i = 0; i < 6; ++i)
        b.Beam(i + 1, ends[i][0], ends[i][1]);
    b.Combination("Dead", {{"Dead", 1.0}});
    const std::string q1 = MeshLine(model, 1, 1, 2, 0.5), q2 = MeshLine(model, 2, 2, 5, 0.5),
                      q3 = MeshLine(model, 3, 5, 6, 0.5), q4 = MeshLine(model, 4, 6, 1, 0.5),
                      q5 = MeshLine(model, 5, 2, 3, 0.5), q6 = MeshLine(model, 6, 3, 4, 0.5),
                      q7 = MeshLine(model, 7, 4, 5, 0.5);
    MeshRegion(model, 1, "LEFT", {q1, q2, q3, q4});
    MeshRegion(model, 2, "RIGHT", {q5, q6, q7, q2});
}

}  // namespace trelvo::test
