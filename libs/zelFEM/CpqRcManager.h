#pragma once
// Reading the stored column interaction data of a concrete design.
#include <string>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"

struct pqMxMyContour {
    bool found = false;             // the section and its P-M data exist
    bool inside = true;             // false: Pu lies outside the diagram, P is its nearest end
    double P = 0.0;                 // the axial force of the contour, model units
    std::vector<pqPoint2D> points;  // (Mux, Muy), one per angle step, model units
};

class CpqRcManager {
public:
    explicit CpqRcManager(const CpqStruct& model) : m_model(model) { }

    // The design Mux-Muy contour of the named section at Pu (compression positive).
    pqMxMyContour GetMxMy(const std::string& sectionName, double Pu) const;

private:
    const CpqStruct& m_model;
};
