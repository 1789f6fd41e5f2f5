/*
 * Describes the forms for project texts, run options and data options, and refuses unusable
 * numbers on OK. Most fields are bound straight to the dialog's Texts or Options. The two run
 * counts instead pass through int members, loaded when the form is described and written back once
 * the OK check has passed.
 */
#include "libs/zelTrelvoDlgs/ModelSettingsDialogs.h"

#include <cmath>

#include "libs/zelTools/pqUnitTables.h"

namespace {

bool Refuse(CString* reason, const char* text)
{
    if (reason)
        *reason = text;
    return false;
}

// Adds the unit name chosen by the first unit id, as in "Model tolerance (ft)". The -1 for a null
// pointer takes the same path as an id outside the name table: the label is returned without a
// unit.
CString LengthLabel(const char* label, const int32_t* unitIds)
{
    const int32_t id = unitIds ? unitIds[0] : -1;
    if (id < 0 || id >= UNIT_COUNT)
        return label;
    return CString(label) + " (" + UnitNameTable[id] + ")";
}

}  // namespace

void CGeneralInfo::DescribeFields(DialogForm& form)
{
    form.AddText("Project", "Project/Job", Texts[INFO_PROJECT]);
    form.AddText("Description", "Description", Texts[INFO_SECOND]);
    form.AddText("Engineer", "Engineer", Texts[INFO_ENGINEER]);
    form.AddText("Notes", "Notes", Texts[INFO_NOTES]);
}

void CRunOptionDlg::DescribeFields(DialogForm& form)
{
    // The integer fields edit these int copies, while Options holds the counts as unsigned. They
    // must be loaded before the fields are added, or the form would start from stale numbers.
    m_iterations = static_cast<int>(Options.MaximumPDeltaIterations);
    m_segments = static_cast<int>(Options.NumberOfSegmentsForBeamOutput);
    // By the model-type and solver codes.
    form.AddChoice("ModelType", "Model type", Options.ModelType,
                   {"3D frame", "2D frame", "3D truss", "2D truss", "Plate bending", "Plane stress", "Brick",
                    "Grillage"});
    form.AddCheck("UseThinPlate", "Use thin-plate bending for rectangular shells", Options.UseThinPlate);
    form.AddCheck("UseCompatibleModes", "Use incompatible membrane modes for shells", Options.UseCompatibleModes);
    form.AddCheck("ConsiderBeamShearDeformation", "Consider member shear deformations",
                  Options.ConsiderBeamShearDeformation);
    form.AddCheck("ConsiderRigidDiaphragms", "Consider rigid diaphragms", Options.ConsiderRigidDiaphragms);
    form.AddCheck("ApplyStiffnessFactors", "Apply stiffness modification factors and cracking factors",
                  Options.ApplyStiffnessFactors);
    form.AddCheck("UseOoc", "Use the out-of-core solver", Options.UseOoc);
    // The lower limits here and on the segments matter beyond the form: OnAccept casts both counts
    // to unsigned without testing them, and a negative would become a huge count.
    form.AddInteger("MaximumPDeltaIterations", "Maximum P-delta iterations (0: linear analysis)", m_iterations, 0,
                    1000);
    form.AddReal("PDeltaTolerance", "P-delta tolerance (%)", Options.PDeltaToleranceInPercentage);
    form.AddChoice("AverageStressMode", "Shell and brick stresses", Options.AverageStressMode,
                   {"Not averaged", "Averaged at nodes"});
    form.AddInteger("Segments", "Number of segments for member output", m_segments, 1, 100);
    form.AddChoice("SolverType", "Solver", Options.SolverType,
                   {"Dense, 64-bit", "Dense, 128-bit", "Sparse, 64-bit"});
    form.AddResultButton(RunResult, "OK and Run");
}

bool CRunOptionDlg::OnAccept(CString* reason)
{
    // Written as a negated "greater than" so that NaN, for which every comparison is false, is
    // refused along with 0 and negatives. Infinity passes that test and needs the second one.
    if (!(Options.PDeltaToleranceInPercentage > 0) || !std::isfinite(Options.PDeltaToleranceInPercentage))
        return Refuse(reason, "The P-delta tolerance must be a number greater than 0.");
    // Reached only after the tolerance is accepted, so a refused OK leaves both counts in Options
    // as they were.
    Options.MaximumPDeltaIterations = static_cast<uint32_t>(m_iterations);
    Options.NumberOfSegmentsForBeamOutput = static_cast<uint32_t>(m_segments);
    return true;
}

void CDataSettingsDlg::DescribeFields(DialogForm& form)
{
    form.AddCheck("SpreadsheetSelectedOnly", "Spreadsheets show selected records only", Options.SpreadsheetSelectedOnly);
    form.AddReal("ModelTolerance", LengthLabel("Model tolerance", UnitIds), Options.ModelTolerance);
    form.AddInteger("UndoLevels", "Undo levels", Options.UndoLevels, 0, 1000);
    form.AddInteger("GeneralSetting2", "General setting", Options.GeneralSetting2);
    form.AddReal("RoundOffValue", LengthLabel("Round-off value", UnitIds), Options.RoundOffValue);
    form.AddReal("FictitiousOzFactor", "Fictitious shell oz stiffness factor", Options.FictitiousOzFactor);
    form.AddReal("DiaphragmStiffnessFactor", "Diaphragm stiffness factor", Options.DiaphragmStiffnessFactor);
    form.AddCheck("SaveResults", "Save results with the model", Options.SaveResults);
}

bool CDataSettingsDlg::OnAccept(CString* reason)
{
    // The tests run in form order and stop at the first failure, so one message is given per OK.
    const pqDataOptions& o = Options;
    if (!(o.ModelTolerance > 0) || !std::isfinite(o.ModelTolerance))
        return Refuse(reason, "The model tolerance must be a number greater than 0.");
    if (!(o.RoundOffValue > 0) || !std::isfinite(o.RoundOffValue))
        return Refuse(reason, "The round-off value must be a number greater than 0.");
    // The upper bound already excludes infinity and the negation excludes NaN, so no finite test
    // is needed. 0.001 itself is accepted, 0 is not.
    if (!(o.FictitiousOzFactor > 0 && o.FictitiousOzFactor <= 0.001))
        return Refuse(reason, "The oz stiffness factor must be greater than 0 and at most 0.001.");
    // Unlike the values above, 0 is allowed here; both ends of the range are accepted.
    if (!(o.DiaphragmStiffnessFactor >= 0 && o.DiaphragmStiffnessFactor <= 1e20))
        return Refuse(reason, "The diaphragm stiffness factor must be from 0 to 1e20.");
    return true;
}
