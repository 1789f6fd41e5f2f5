#pragma once
// Combination of modal responses: per direction over the modes (CQC, SRSS or absolute sum),
// then over the directions by SRSS, with the signs of the dominant modes when asked.

#include <functional>
#include <vector>

#include "libs/zelTools/pqResultRecords.h"

// CQC correlation of modes with circular frequencies wi and wj at damping ratio zeta.
double CqcCoefficient(double wi, double wj, double zeta);

class ModalCombiner {
public:
    // method: 0 CQC, 1 SRSS, 2 absolute sum; omega: the modes' circular frequencies.
    ModalCombiner(int method, const std::vector<double>& omega, double zeta);
    // The combined magnitude of one response, values[i] being mode i's.
    double Combine(const double* values) const;
    int Modes() const { return m_modes; }

private:
    int m_method;
    int m_modes;
    std::vector<double> m_rho;  // modes x modes, CQC only
};

// The directional value: the combined magnitude, with the sign the response has in the
// dominant mode when `dominant` >= 0.
double SignedModalValue(const ModalCombiner& c, const double* values, int dominant);
// The directions' values combined by SRSS; with signage, the sign of the largest of them.
double CombineDirections(const double* values, int count, bool signage);

// Builds `out` in the shape of *sources[0] and sets each result value (not the station
// positions along members) to f(values of that quantity in every source, in source order).
void CombineResultRecords(const std::vector<const pqCombResult*>& sources, pqCombResult& out,
                          const std::function<double(const double*)>& f);
