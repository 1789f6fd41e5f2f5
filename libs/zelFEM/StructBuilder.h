#pragma once
// Builds a CpqStruct model in a few words, for the tests and the verification models of the
// manuals alike:
//   StructBuilder b(doc);
//   b.Node(1, 0, 0, 0); b.Beam(1, 1, 2); b.Support(1, "111000"); b.NodalLoad("H", 4, DIR_X, 10);
// Load cases are made on first mention (ids in order) and keep their load lists one per case.
// Records come back by reference for the fields a caller sets beyond these. The record makers
// (NodeRecord and the like) make one record without adding it, for lists built by hand.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"

class StructBuilder {
public:
    explicit StructBuilder(CpqStruct& model) : m_model(model) {}

    CpqStruct& Model() { return m_model; }

    static pqNd NodeRecord(int id, double x, double y, double z, uint32_t flags = 0)
    {
        pqNd n;
        n.Id = id;
        n.x = x;
        n.y = y;
        n.z = z;
        n.Flags = flags;
        return n;
    }
    static pqBm BeamRecord(int id, int node1, int node2, uint32_t flags = 0)
    {
        pqBm b;
        b.Id = id;
        b.Nodes[0] = node1;
        b.Nodes[1] = node2;
        b.Flags = flags;
        return b;
    }
    static pqShell4 Shell4Record(int id, int node1, int node2, int node3, int node4, uint32_t flags = 0)
    {
        pqShell4 s;
        s.Id = id;
        s.Nodes[0] = node1;
        s.Nodes[1] = node2;
        s.Nodes[2] = node3;
        s.Nodes[3] = node4;
        s.Flags = flags;
        return s;
    }
    static pqDiaphragm DiaphragmRecord(int id, int node1, int node2, int node3, int node4, uint32_t flags = 0)
    {
        pqDiaphragm d;
        d.Id = id;
        d.Nodes[0] = node1;
        d.Nodes[1] = node2;
        d.Nodes[2] = node3;
        d.Nodes[3] = node4;
        d.Flags = flags;
        return d;
    }

    pqNd& Node(int id, double x, double y, double z)
    {
        m_model.Nodes.push_back(NodeRecord(id, x, y, z));
        return m_model.Nodes.back();
    }

    pqBm& Beam(int id, int node1, int node2)
    {
        m_model.Beams.push_back(BeamRecord(id, node1, node2));
        return m_model.Beams.back();
    }

    // restraint: six characters, '1' held, '0' free.
    pqSupt& Support(int node, const char* restraint = "111111")
    {
        pqSupt s;
        s.Id = node;
        std::snprintf(s.Restraint, sizeof s.Restraint, "%s", restraint);
        m_model.Supports.push_back(s);
        return m_model.Supports.back();
    }

    pqShell4& Shell4(int id, int node1, int node2, int node3, int node4)
    {
        m_model.Shell4s.push_back(Shell4Record(id, node1, node2, node3, node4));
        return m_model.Shell4s.back();
    }

    pqBrick& Brick(int id, const std::array<int, 8>& nodes)
    {
        pqBrick b;
        b.Id = id;
        for (int k = 0; k < 8; ++k)
            b.Nodes[k] = nodes[k];
        m_model.Bricks.push_back(b);
        return m_model.Bricks.back();
    }

    pqMat& Material(int id, double E, double density)
    {
        pqMat m;
        m.Id = id;
        m.E = E;
        m.Density = density;
        m_model.Materials.push_back(m);
        return m_model.Materials.back();
    }

    pqSect& Section(int id, double A, double Ix, double Iy, double J)
    {
        pqSect s;
        s.Id = id;
        s.A = A;
        s.Ix = Ix;
        s.Iy = Iy;
        s.J = J;
        m_model.Sections.push_back(s);
        return m_model.Sections.back();
    }

    // Index of the load case of that label, made when missing.
    int LoadCase(const std::string& label)
    {
        for (size_t i = 0; i < m_model.LoadCases.size(); ++i)
            if (m_model.LoadCases[i].Label == label)
                return static_cast<int>(i);
        pqLoadCase lc;
        lc.Id = static_cast<int>(m_model.LoadCases.size()) + 1;
        lc.Label = label;
        m_model.LoadCases.push_back(lc);
        m_model.CaseLoads.resize(m_model.LoadCases.size());
        return static_cast<int>(m_model.LoadCases.size()) - 1;
    }

    pqNdLoad& NodalLoad(const std::string& loadCase, int node, int direction, double value)
    {
        pqNdLoad p;
        p.Id = node;
        p.Direction = direction;
        p.Value = value;
        auto& loads = m_model.CaseLoads[LoadCase(loadCase)].NodalLoads;
        loads.push_back(p);
        return loads.back();
    }

    // A uniform load along a global axis over the whole member, per unit length.
    pqLnLoad& LineLoad(const std::string& loadCase, int member, int direction, double value)
    {
        pqLnLoad l;
        l.Id = member;
        l.CoordSystem = COORD_GLOBAL;
        l.DistanceType = DISTANCE_RELATIVE;
        l.Direction = direction;
        l.Value[0] = l.Value[1] = value;
        auto& loads = m_model.CaseLoads[LoadCase(loadCase)].LineLoads;
        loads.push_back(l);
        return loads.back();
    }

    // A force along a global axis at a fraction of the member's length from its node 1.
    pqPtLoad& PointLoad(const std::string& loadCase, int member, int direction, double fraction, double value)
    {
        pqPtLoad p;
        p.Id = member;
        p.CoordSystem = COORD_GLOBAL;
        p.DistanceType = DISTANCE_RELATIVE;
        p.Direction = direction;
        p.Distance = fraction;
        p.Value = value;
        auto& loads = m_model.CaseLoads[LoadCase(loadCase)].PointLoads;
        loads.push_back(p);
        return loads.back();
    }

    // An additional mass at a node along a direction.
    pqNdLoad& Mass(int node, int direction, double value)
    {
        pqNdLoad m;
        m.Id = node;
        m.Direction = direction;
        m.Value = value;
        m_model.Masses.push_back(m);
        return m_model.Masses.back();
    }

    // A pressure on a Shell4 along a global axis.
    pqShellLoad& Shell4Load(const std::string& loadCase, int shell, int direction, double value)
    {
        pqShellLoad p;
        p.Id = shell;
        p.CoordSystem = COORD_GLOBAL;
        p.Direction = direction;
        p.Value = value;
        auto& loads = m_model.CaseLoads[LoadCase(loadCase)].Shell4Loads;
        loads.push_back(p);
        return loads.back();
    }

    pqLoadComb& Combination(const std::string& label, std::vector<pqLoadCombTerm> terms)
    {
        pqLoadComb c;
        c.Label = label;
        c.Terms = std::move(terms);
        m_model.LoadCombinations.push_back(c);
        m_model.OnLoadCombinationsChanged();
        return m_model.LoadCombinations.back();
    }

private:
    CpqStruct& m_model;
};
