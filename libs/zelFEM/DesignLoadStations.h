#pragma once
// The stations the member designs read: each member's output stations of a combination and one
// more at every point load, at both ends of every partial line load and wherever a moment or
// the torsion peaks between stations (a point of zero shear under a line load, in any
// combination), so that the largest values do not depend on the number of output segments. An added station's forces come from its two
// neighbours and the loads between them by statics (the moment the straight line between the
// neighbours' moments plus that of a simple span carrying those loads; forces and torsion the
// left neighbour's less the loads up to the station); its deflections are interpolated. The
// part of a P-Delta moment that the displacements add is interpolated too.

#include <array>
#include <cstddef>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"

class DesignLoadStations {
public:
    // Reads the model's member loads as the static analysis takes them. A model whose input the
    // analysis would refuse (changed since its run) gives the output stations alone.
    explicit DesignLoadStations(const CpqStruct& m);

    // The stations of member `beam` (its position in Beams) under load combination
    // `combination`, in the model's units; empty where the combination has no stations for it.
    // Every combination of a member gets the same added positions.
    std::vector<pqVMD> Stations(size_t beam, size_t combination) const;

    // The forces of member `beam` under `combination` at `fraction` of its length, by statics
    // from the output stations around it; false where the combination has no stations for it.
    bool At(size_t beam, size_t combination, double fraction, pqVMD& out) const;

    // The factored point forces (local x, y, z, model units) exactly at the member's start and
    // end, which the end stations hold on their outer side.
    struct EndForces {
        std::array<double, 3> start {0, 0, 0}, end {0, 0, 0};
    };
    EndForces EndPointForces(size_t beam, size_t combination) const;

    // The positions added to the member (fractions of its length, ascending).
    const std::vector<double>& AddedPositions(size_t beam) const;

private:
    struct PointLoad {
        double a = 0.0;  // along the flexible length
        std::array<double, 3> force {0, 0, 0}, moment {0, 0, 0};
    };
    struct LineLoad {
        double a = 0.0, b = 0.0;
        std::array<double, 3> q1 {0, 0, 0}, q2 {0, 0, 0}, m1 {0, 0, 0}, m2 {0, 0, 0};
    };
    struct CaseLoads {
        std::vector<PointLoad> points;
        std::vector<LineLoad> lines;
    };
    struct Member {
        double offset1 = 0.0, flexible = 0.0, total = 0.0;  // working units
        std::vector<CaseLoads> cases;                       // per load set of the analysis
        std::vector<double> added;                          // fractions
    };

    CaseLoads Combined(const Member& mb, size_t combination) const;
    // The forces at `position` (a fraction of the length) between stations a and b by statics.
    pqVMD Between(const Member& mb, const CaseLoads& loads, const pqVMD& a, const pqVMD& b, double position) const;
    // The positions between the stations of each combination where a moment or the torsion peaks.
    void AddPeaks();

    const CpqStruct& m_model;
    std::vector<Member> m_members;                                  // per Beams entry
    std::vector<std::vector<std::pair<int, double>>> m_terms;       // per combination: load set, factor
    double m_force = 1.0, m_moment = 1.0;                           // working to model units
    bool m_loaded = false;
};
