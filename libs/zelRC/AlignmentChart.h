#pragma once
// The effective length factor K of a column from the stiffness ratios psi at its two ends
// (AISC 360-16 Commentary, Appendix 7, the alignment-chart equations), solved to 1e-9 in K.
// psi = 0 is a fully fixed end; large psi approaches a pinned one.

namespace aci {

enum class FrameKind { Braced, Sway };

struct EffectiveLength {
    double K = 0.0;
    bool valid = false;  // false: psi negative or not finite, or a sway column pinned at both ends
};

EffectiveLength AlignmentChartK(double psiA, double psiB, FrameKind kind);

}  // namespace aci
