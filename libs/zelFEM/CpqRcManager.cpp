#include "libs/zelFEM/CpqRcManager.h"

#include "libs/zelFEM/ConcreteColumnDesign.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelTools/pqText.h"

pqMxMyContour CpqRcManager::GetMxMy(const std::string& sectionName, double Pu) const
{
    pqMxMyContour out;
    const CpqStruct& m = m_model;
    for (size_t i = 0; i < m.ConcreteSections.size() && i < m.PMSections.size(); ++i) {
        if (pqGetFixedText(m.ConcreteSections[i].Name) != sectionName)
            continue;
        const std::vector<P_M_Int>& design = m.PMSections[i].Lists[0];
        if (design.empty())
            return out;
        // The contour is found in one unit system; the model's own is as good as any.
        const pqUnitScale same(m.Units, m.Units);
        const aci::Contour c = aci::ContourAt(CurvesOf(design, same), Pu);
        out.found = true;
        out.inside = c.inside;
        out.P = c.P;
        for (const aci::Point2& p : c.points)
            out.points.push_back({p.x, p.y});
        return out;
    }
    return out;
}
