#pragma once
// What each family of results is computed from, field by field: the fields its run reads of the
// model, and nothing else (not labels, display, report, undo, selection or spreadsheet settings,
// the current load case, the report's combination ticks). The lists, derived from the runs:
//
// Static run (CpqStruct::ExecuteStatic, with the drivers' area-load conversion):
//   units (the unit of each quantity, not the precisions or result options); model type,
//   vertical axis; nodes (id, x, y, z); the materials, sections and thicknesses that elements
//   refer to, by position (E, Poisson's ratio, thermal expansion when there are temperature
//   loads, the weight density when there is a self weight; A, Ix, Iy, J, the shear areas with shear deformation; the thickness);
//   members (id, nodes, material, section, angle, inactive, self weight excluded,
//   tension/compression only; stiffness factors (those of the shear areas with shear
//   deformation) and cracking factor when the options apply them); Shell3s and Shell4s (id, nodes, thickness, material, angle, inactive, self weight
//   excluded; factors as for members); bricks (id, nodes, material, inactive, self weight
//   excluded); releases (not in truss models, where every end is pinned); supports (restraint,
//   the prescribed displacements of the directions held); springs (stiffness and behaviour of
//   the directions the element takes); diaphragms with the model tolerance, when rigid
//   diaphragms are considered; multi-DOF constraints; the shell options (thin plate,
//   incompatible modes, drilling factor) in a model with shells; stress averaging in a model
//   with shells or bricks; member output segments; the iteration limit and tolerance in a model
//   that iterates; every load of every case, with the model tolerance when there are area
//   loads; the self weight (multiplier, and its case and direction when there is one); each
//   combination's cases (as the case each term names) and factors, its P-Delta mark while
//   P-Delta is allowed; and, where a combination has a spectrum factor and there are response
//   spectrum results, those results and the factors.
// Frequency run: units, model type, vertical axis, everything the stiffness and the self mass
//   are made of (as above, without the prescribed displacements, thermal expansion and
//   behaviours; the self mass weighs by the size of the multiplier), the additional masses, the
//   number of modes, the tolerance, the iteration limits; with loads converted to masses also
//   the mass combination, its loads and the self weight.
// Spectrum (CpqStruct::ConvertInertiaForces, and the modal combination of the static run): the
//   modes, the directional factors and the spectrum of each direction taken, the damping, the
//   modal combination and the dominant-mode signs.
// Concrete design: the static results, units, the design settings the design uses (code, rebar
//   database, displaced concrete, torsion, lambda, column steel limits, interaction steps),
//   each combination's concrete-design mark and sustained factor, members' design kind,
//   criteria and exclusion, sections' width and depth and whether they are steel pool
//   sections, materials' f'c, fy and fys, the three kinds of concrete criteria (not their
//   labels), Shell4s' plate criteria and exclusion.
// Steel design: the static results, units, the steel design settings, each combination's
//   steel-design and deflection marks, members' criteria and exclusion, section names (the
//   table's shapes), materials' fy and fys, the steel criteria (not their labels), and the
//   pool's sections when the design chooses from it.
//
// Numbers are counted as the model file keeps them (settings to ten digits, records exactly),
// so a model saved and opened again has the fingerprint it was saved with.
#include <optional>

#include "libs/zelFEM/pqModelFingerprint.h"

class CpqStruct;

// The fingerprints of one model as it is now, each taken when first asked for. A family that
// reads another family's results counts that family's stamp (or none), as the model holds it
// when asked: after the results a family read are gone or made again, it is another input.
class pqAnalysisInput {
public:
    // `stamps`, when given, stand in for the model's own.
    explicit pqAnalysisInput(const CpqStruct& model, const pqResultStamps* stamps = nullptr)
        : m_model(model), m_stamps(stamps)
    { }
    pqModelFingerprint Of(pqResultFamily family);

private:
    const CpqStruct& m_model;
    const pqResultStamps* m_stamps;
    // What the static and frequency runs share: the stiffness of the model.
    std::optional<pqModelFingerprint> m_stiffness;
};

// One family's fingerprint of the model as it is now.
pqModelFingerprint AnalysisInputFingerprint(const CpqStruct& model, pqResultFamily family);

// The model's stamps, with results made without a run (by hand: they carry none) taken as
// computed from the model as it is, family by family in order.
pqResultStamps StampsTakingResultsAsTheModels(const CpqStruct& model);
