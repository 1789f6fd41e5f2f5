/*
 * Reduces many values of one response to a single value. A ModalCombiner does this over the modes,
 * with the CQC correlation matrix prepared once in its constructor; SignedModalValue and
 * CombineDirections add signs and the step over the directions. CombineResultRecords is
 * independent of the rule: it applies any given function to each quantity of whole result sets,
 * matched by position.
 */
#include "libs/zelFEM/ModalCombination.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

double CqcCoefficient(double wi, double wj, double zeta)
{
    // A frequency that is not positive allows no ratio: two equal ones count as fully correlated,
    // otherwise as uncorrelated.
    if (!(wi > 0) || !(wj > 0))
        return wi == wj ? 1.0 : 0.0;
    // Equal frequencies at zeta = 0.05 give r = 1, num = 8 * 0.0025 * 2 = 0.04 and den = 4 *
    // 0.0025 * 4 = 0.04, so 1. With zeta = 0 different modes give 0, which leaves plain SRSS;
    // equal ones make den 0, caught by the return.
    const double r = wj / wi;
    const double z2 = zeta * zeta;
    const double num = 8 * z2 * (1 + r) * std::pow(r, 1.5);
    const double den = (1 - r * r) * (1 - r * r) + 4 * z2 * r * (1 + r) * (1 + r);
    return den > 0 ? num / den : 1.0;
}

ModalCombiner::ModalCombiner(int method, const std::vector<double>& omega, double zeta)
    : m_method(method), m_modes(static_cast<int>(omega.size()))
{
    if (m_method != 0)
        return;
    m_rho.resize(static_cast<size_t>(m_modes) * m_modes);
    for (int i = 0; i < m_modes; ++i)
        for (int j = 0; j < m_modes; ++j)
            m_rho[static_cast<size_t>(i) * m_modes + j] = i == j ? 1.0 : CqcCoefficient(omega[i], omega[j], zeta);
}

double ModalCombiner::Combine(const double* v) const
{
    double sum = 0;
    switch (m_method) {
    case 2:
        for (int i = 0; i < m_modes; ++i)
            sum += std::abs(v[i]);
        return sum;
    case 1:
        for (int i = 0; i < m_modes; ++i)
            sum += v[i] * v[i];
        return std::sqrt(sum);
    default:
        for (int i = 0; i < m_modes; ++i) {
            // A zero response contributes nothing, so its whole matrix row is skipped.
            if (v[i] == 0)
                continue;
            const double* rho = &m_rho[static_cast<size_t>(i) * m_modes];
            double row = 0;
            for (int j = 0; j < m_modes; ++j)
                row += rho[j] * v[j];
            sum += v[i] * row;
        }
        // Cancelling terms of opposite sign can leave a sum just below zero by round-off; the
        // clamp keeps the root from being NaN.
        return std::sqrt(std::max(sum, 0.0));
    }
}

double SignedModalValue(const ModalCombiner& c, const double* values, int dominant)
{
    const double r = c.Combine(values);
    return dominant >= 0 && values[dominant] < 0 ? -r : r;
}

double CombineDirections(const double* values, int count, bool signage)
{
    double sum = 0, largest = 0;
    for (int d = 0; d < count; ++d) {
        sum += values[d] * values[d];
        // The strict comparison keeps the first of two equal magnitudes. Values -4 and 3 give 5,
        // and -5 with signage.
        if (std::abs(values[d]) > std::abs(largest))
            largest = values[d];
    }
    const double r = std::sqrt(sum);
    return signage && largest < 0 ? -r : r;
}

namespace {

// Walks the records of one list in every source alongside the output.
template <class Rec, class Values>
void CombineList(std::vector<Rec> pqCombResult::*list, const std::vector<const pqCombResult*>& src,
                 pqCombResult& out, const std::function<double(const double*)>& f, Values values,
                 std::vector<double>& buffer)
{
    // The copy brings the ids and the shape; the values are then overwritten from the sources,
    // never from `out`.
    out.*list = src[0]->*list;
    auto& target = out.*list;
    for (size_t r = 0; r < target.size(); ++r) {
        auto [first, count] = values(target[r]);
        for (size_t k = 0; k < count; ++k) {
            for (size_t s = 0; s < src.size(); ++s) {
                const auto& other = src[s]->*list;
                // Records are matched by position, not by id, and a source with a shorter list
                // counts as 0. The cast only lets the accessor take a const record; nothing is
                // written through it.
                buffer[s] = r < other.size() ? values(const_cast<Rec&>(other[r])).first[k] : 0.0;
            }
            first[k] = f(buffer.data());
        }
    }
}

template <class Rec>
std::pair<double*, size_t> ArrayValues(Rec& r)
{
    return {r.Values, std::size(r.Values)};
}

std::pair<double*, size_t> ConstraintValues(pqMultiDofConstraintForce& r)
{
    return {r.Forces, 2};
}

}  // namespace

void CombineResultRecords(const std::vector<const pqCombResult*>& src, pqCombResult& out,
                          const std::function<double(const double*)>& f)
{
    // The output is cleared before the sources are read, so it must not be one of them. No sources
    // leave it empty.
    out = pqCombResult {};
    if (src.empty())
        return;
    std::vector<double> buffer(src.size());
    for (auto list : {&pqCombResult::NodalDisplacements, &pqCombResult::SupportReactions,
                      &pqCombResult::NodalSpringReactions, &pqCombResult::CoupledSpringReactions,
                      &pqCombResult::LineSpringReactions, &pqCombResult::Shell3SpringReactions,
                      &pqCombResult::Shell4SpringReactions})
        CombineList(list, src, out, f, ArrayValues<pqResult6Val>, buffer);
    CombineList(&pqCombResult::ConstraintForces, src, out, f, ConstraintValues, buffer);
    CombineList(&pqCombResult::Shell3Stresses, src, out, f, ArrayValues<pqShellStress>, buffer);
    CombineList(&pqCombResult::Shell4Stresses, src, out, f, ArrayValues<pqShellStress>, buffer);
    CombineList(&pqCombResult::BrickStresses, src, out, f, ArrayValues<pqBrickStress>, buffer);
    CombineList(&pqCombResult::MemberEndForces, src, out, f, ArrayValues<pqBmEndForces>, buffer);
    CombineList(&pqCombResult::MemberEndValues, src, out, f, ArrayValues<pqBmEndVMD>, buffer);

    // Stations: the position (value 0) is the first source's; the rest combine.
    out.MemberForces = src[0]->MemberForces;
    for (size_t m = 0; m < out.MemberForces.size(); ++m) {
        auto& stations = out.MemberForces[m].Stations;
        for (size_t st = 0; st < stations.size(); ++st)
            for (size_t k = 1; k < std::size(stations[st].Values); ++k) {
                for (size_t s = 0; s < src.size(); ++s) {
                    const auto& o = src[s]->MemberForces;
                    // A member or station that a source does not have counts as 0, as in
                    // CombineList.
                    buffer[s] = m < o.size() && st < o[m].Stations.size() ? o[m].Stations[st].Values[k] : 0.0;
                }
                stations[st].Values[k] = f(buffer.data());
            }
    }
}
