/*
 * Turns the calculation traces of a steel member into the report's design data. Each trace adds
 * one entry to every per-loading list, with its quantities and steps copied and tiny values set to
 * 0. A step shows its equation picture where the file exists and the equation text otherwise.
 * After the loop come the parts that belong to the whole design: the deflection limits, the
 * governing ratio and the notes.
 */
#include "reportgen/steeltrace/SteelTraceReport.h"

#include <cmath>

#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "reportgen/SteelEquationScales.h"

namespace {

// The report prints five significant digits; as in the result tables, a value below half a
// unit of the fifth decimal is round-off (a shear of 1e-19 kip at a section where it is zero)
// and prints 0, never a sign.
double Shown(double value)
{
    return std::fabs(value) < 0.5e-5 ? 0.0 : value;
}

std::vector<DesignQuantity> Quantities(const std::vector<steel::DesignQuantity>& from)
{
    std::vector<DesignQuantity> out;
    for (const steel::DesignQuantity& q : from)
        out.push_back({q.name.c_str(), Shown(q.value), q.unit.c_str()});
    return out;
}

std::vector<CalculationStep> Steps(const std::vector<steel::CalculationStep>& from,
                                   const std::filesystem::path& pictures)
{
    std::vector<CalculationStep> out;
    for (const steel::CalculationStep& s : from) {
        CalculationStep step;
        step.stepText = s.text.c_str();
        step.equation = s.equation.c_str();
        std::error_code ec;
        // The error_code form of exists does not throw: a lookup that fails counts as no picture,
        // and the step keeps the equation text set above.
        if (!s.image.empty() && !pictures.empty() && std::filesystem::exists(pictures / s.image, ec)) {
            // The same field now carries the picture's path, so equationIsImage has to be set with
            // it, or the path would be taken for equation text.
            step.equation = (pictures / s.image).string().c_str();
            step.equationIsImage = true;
        }
        step.value = Shown(s.value);
        step.unit = s.unit.c_str();
        step.note = s.note.c_str();
        step.statusColour = s.status;
        out.push_back(step);
    }
    return out;
}

}  // namespace

SteelDesignData SteelDesignDataOf(const std::vector<steel::SteelTrace>& loadings, const SteelTraceDesign& design)
{
    SteelDesignData d;
    d.equationImageTable = EquationPictureTable;  // every picture at one size
    d.designCode = design.designCode;
    d.sectionName = design.sectionName;
    d.directAnalysisMethod = design.directAnalysis ? "Yes" : "No";
    d.multiplierB1 = design.applyB1 ? "Yes" : "No";
    const std::filesystem::path& pictures = design.pictureFolder;
    bool total = false, live = false;
    // Empty step lists are pushed too. This keeps index i the same loading in every list, so a new
    // list must also get exactly one entry per pass.
    for (const steel::SteelTrace& t : loadings) {
        d.sectionProperties.push_back(Quantities(t.sectionProperties));
        d.designInputs.push_back(Quantities(t.designInputs));
        d.loadingNotes.push_back(t.loading.c_str());
        d.axialSteps.push_back(Steps(t.axial, pictures));
        d.momentSteps.push_back(Steps(t.moment, pictures));
        d.momentTransformation.push_back(t.momentTransformation);
        d.majorFlexureSteps.push_back(Steps(t.majorFlexure, pictures));
        d.minorFlexureSteps.push_back(Steps(t.minorFlexure, pictures));
        d.principalWFlexureSteps.push_back(Steps(t.principalW, pictures));
        d.principalZFlexureSteps.push_back(Steps(t.principalZ, pictures));
        d.interactionSteps.push_back(Steps(t.interaction, pictures));
        d.majorShearSteps.push_back(Steps(t.majorShear, pictures));
        d.minorShearSteps.push_back(Steps(t.minorShear, pictures));
        d.totalLoadDeflectionSteps.push_back(Steps(t.totalDeflection, pictures));
        d.liveLoadDeflectionSteps.push_back(Steps(t.liveDeflection, pictures));
        total = total || !t.totalDeflection.empty();
        live = live || !t.liveDeflection.empty();
    }
    // One loading with deflection steps is enough for the limit to be given; 240 becomes "L/240".
    if (total)
        d.totalLoadDeflectionLimit.Format("L/%g", design.totalLimit);
    if (live)
        d.liveLoadDeflectionLimit.Format("L/%g", design.liveLimit);
    // The verdict covers all loadings but is added once, as the last step of the last loading's
    // interaction. The test for an empty list guards back() when there are no loadings.
    if (!design.governingCheck.IsEmpty() && !d.interactionSteps.empty()) {
        CalculationStep governing;
        governing.stepText = "Governing unity ratio (" + design.governingCheck + ")";
        governing.equation = "largest ratio of every check, station and combination";
        governing.value = design.governingRatio;
        governing.statusColour = steel::RatioStatus(design.governingRatio, design.allowedRatio);
        governing.note = steel::RatioVerdict(design.governingRatio, design.allowedRatio);
        d.interactionSteps.back().push_back(governing);
    }
    // Only the first loading's notes are taken. Two notes a and b become "* a" and "* b" on
    // separate lines.
    if (!loadings.empty() && !loadings.front().notes.empty()) {
        d.interactionNoteFlag = true;
        for (const std::string& n : loadings.front().notes)
            d.interactionNote += CString(d.interactionNote.IsEmpty() ? "* " : "\n* ") + n.c_str();
    }
    return d;
}
