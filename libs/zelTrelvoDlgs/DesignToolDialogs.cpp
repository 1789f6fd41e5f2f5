// The calculation tools the document keeps: K from the alignment chart, the required steel of
// a rectangular or T beam, and the check and design of one steel member from the section table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "libs/zelFEM/design/steel/SteelMemberCheck.h"
#include "libs/zelRC/AciFlexure.h"
#include "libs/zelRC/AlignmentChart.h"
#include "libs/zelRC/RebarDatabase.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqSteelTable.h"
#include "libs/zelTrelvoDlgs/CDataTableDlg.h"
#include "libs/zelTrelvoDlgs/ToolDialogs.h"

namespace {

// Conversions into the flexure engine's lb and in: 4 ksi becomes 4000 psi, and 100 kip-ft becomes
// 100 * 12000 = 1,200,000 lb-in.
constexpr double KsiToPsi = 1000.0;
constexpr double KipFtToLbIn = 12000.0;
constexpr double FtToIn = 12.0;

// Tests only the first n values, so a caller can leave out the result slots at the end of its
// array. It has to run before range tests such as "v <= 0", because every ordered comparison with
// NaN is false and a NaN would slip through them.
bool Finite(const double* v, std::size_t n)
{
    return std::all_of(v, v + n, [](double x) { return std::isfinite(x); });
}

// Every edit works the result out again at once. The form's fields are its own (not const): it
// only hands them out read-only.
void RecomputeOnChange(DialogForm& form, const std::function<void()>& compute)
{
    // Only fields already in the form get the handler, so the call belongs after the last editable
    // field. Tables are passed over: an edited load row does not run compute through this handler,
    // but OnAccept works the result out again.
    for (const DialogField& f : form.Fields())
        if (!f.readOnly && f.kind != DialogField::Kind::Table)
            const_cast<DialogField&>(f).onChange = compute;
}

void AddResultField(DialogForm& form, CString& result)
{
    form.AddText("Result", "Result", result).readOnly = true;
}

// ---- concrete ----

aci::Edition EditionOf(int code)
{
    // The code is the position in CodeChoices below: 1 is ACI 318-14, and every other value falls
    // back to ACI 318-19. Reordering that list would change the meaning of stored options.
    return code == 1 ? aci::Edition::Aci318_14 : aci::Edition::Aci318_19;
}

const std::vector<CString> CodeChoices = {"ACI 318-19", "ACI 318-14"};

// The flexure engine on values in in, ksi and kip-ft; As and As' in in^2, or a message.
struct BeamFlexure {
    // Stays false until every test in DesignBeam has passed. While it is false, message holds the
    // reason and r must not be used as a result.
    bool ok = false;
    std::string message;
    aci::FlexureResult r;
};

// Tests the strengths and the moment, converts to psi and lb-in, runs the engine and turns its
// status bits into one message. The section's sizes stay in inches. Callers rule out NaN first
// with Finite; Mu = 0 is accepted.
BeamFlexure DesignBeam(int code, const aci::Shape& shape, double d, double dComp, double fc, double fy, double Mu)
{
    BeamFlexure out;
    if (fc <= 0 || fy <= 0) {
        out.message = "f'c and fy must be positive.";
        return out;
    }
    if (Mu < 0) {
        out.message = "Mu must not be negative.";
        return out;
    }
    aci::Materials m;
    m.fc = fc * KsiToPsi;
    m.fy = fy * KsiToPsi;
    aci::FlexureInput in;
    in.Mu = Mu * KipFtToLbIn;
    in.d = d;
    in.dComp = dComp;
    out.r = aci::DesignFlexure(EditionOf(code), m, shape, in);
    // The status is a set of bits, so each is tested on its own. Invalid sizes are reported first,
    // since a capacity message would mean nothing for a section that cannot exist.
    if (out.r.status & aci::FLEXURE_INVALID_INPUT) {
        out.message = "The section's sizes are not valid.";
        return out;
    }
    if (out.r.status & aci::FLEXURE_NOT_DESIGNABLE) {
        out.message = pqFormat("Mu = %g kip-ft is beyond the section's capacity (compression steel would exceed %g %% "
                               "of b d).",
                               Mu, aci::MaxCompressionSteelRatio * 100);
        return out;
    }
    out.ok = true;
    return out;
}

// Text both beam tools share. The As' line appears only when compression steel is needed, so a
// singly reinforced beam shows As, c and the strain alone.
std::string FlexureLines(const aci::FlexureResult& r)
{
    std::string text = pqFormat("As = %.2f in^2", r.As);
    if (r.AsComp > 0)
        text += pqFormat("\nAs' = %.2f in^2 (compression steel)", r.AsComp);
    text += pqFormat("\nc = %.2f in, net tensile strain %.5f", r.c, r.epsT);
    if (r.status & aci::FLEXURE_MINIMUM_GOVERNS)
        text += "\nThe minimum steel governs.";
    return text;
}

// The dialogs hold the bar database as an untyped pointer and the cast checks nothing, so that
// pointer must really be a pqBarDatabase. Null stays null, and the callers test for it.
const pqBarDatabase* BarsOf(const void* database)
{
    return static_cast<const pqBarDatabase*>(database);
}

}  // namespace

// ---- K calculator ----

bool CComputeKDlg::Compute()
{
    // Slots 0 and 1 are the inputs, 2 and 3 the results. The results are cleared first so that
    // refused input leaves zeros and not the K values of the previous edit.
    Values[2] = Values[3] = 0;
    if (!Finite(Values, 2) || Values[0] < 0 || Values[1] < 0) {
        Result = "psi A and psi B must be numbers, 0 or more (0: a fixed end).";
        return false;
    }
    const aci::EffectiveLength braced = aci::AlignmentChartK(Values[0], Values[1], aci::FrameKind::Braced);
    const aci::EffectiveLength sway = aci::AlignmentChartK(Values[0], Values[1], aci::FrameKind::Sway);
    Values[2] = braced.K;
    // The sway K has no finite value when both ends are pinned. The slot then holds 0, which a
    // reader of Values must take as "none" and not as a length factor.
    Values[3] = sway.valid ? sway.K : 0.0;
    std::string text = pqFormat("K braced = %.3f", braced.K);
    text += sway.valid ? pqFormat("\nK sway = %.3f", sway.K)
                       : std::string("\nK sway: no finite value (pinned at both ends)");
    Result = CString(text.c_str());
    return true;
}

// Edits and Compute write straight into Values while the dialog is open, so Cancel can only be
// honoured by putting back a copy taken beforehand. The copy must have as many slots as Values.
int CComputeKDlg::DoModal()
{
    double kept[4];
    std::copy(std::begin(Values), std::end(Values), kept);
    const int result = CDialog::DoModal();
    if (result != IDOK)
        std::copy(std::begin(kept), std::end(kept), Values);
    return result;
}

BOOL CComputeKDlg::OnInitDialog()
{
    // Fills in the result for the starting values, as the change handlers run only after an edit.
    Compute();
    return TRUE;
}

bool CComputeKDlg::OnAccept(CString*)
{
    // Compute's return value is not used: OK is accepted even with refused inputs, and then the K
    // slots are 0 and Result holds the reason. The other tools in these dialogs accept in the same
    // way.
    Compute();
    return true;
}

void CComputeKDlg::DescribeFields(DialogForm& form)
{
    form.AddReal("PsiA", "psi A (end A)", Values[0]);
    form.AddReal("PsiB", "psi B (end B)", Values[1]);
    RecomputeOnChange(form, [this] { Compute(); });
    AddResultField(form, Result);
}

// ---- quick R-beam ----

bool CComputeRectAsDlg::Compute()
{
    // Slots 0 to 6 are b, h, d, d', f'c, fy and Mu; 7 and 8 receive As and As'. They are zeroed
    // first so that a failed run leaves no steel areas from an earlier one.
    Values[7] = Values[8] = 0;
    const double b = Values[0], h = Values[1], d = Values[2], dc = Values[3];
    std::string problem;
    // The first failing test gives the message. The finite test leads because the comparisons
    // after it would let NaN pass. With h = 20, d = 20 is refused, while d' = 0 is allowed.
    if (!Finite(Values, 7))
        problem = "Every value must be a number.";
    else if (b <= 0 || h <= 0)
        problem = "b and h must be positive.";
    else if (d <= 0 || d >= h)
        problem = "d must lie between 0 and h (the cover below the steel).";
    else if (dc < 0 || dc >= d)
        problem = "d' must lie between 0 and d.";
    BeamFlexure f;
    if (problem.empty()) {
        aci::Shape shape;
        shape.b = b;
        shape.h = h;
        f = DesignBeam(Option1, shape, d, dc, Values[4], Values[5], Values[6]);
        problem = f.message;
    }
    // If a size test failed, DesignBeam was not called and f is still the default with ok false,
    // so this one test covers both kinds of failure.
    if (!f.ok) {
        Result = CString(problem.c_str());
        return false;
    }
    Values[7] = f.r.As;
    Values[8] = f.r.AsComp;
    std::string text = FlexureLines(f.r);
    const pqBarDatabase* bars = BarsOf(RebarDatabase);
    // The bar line is optional: it needs a database, a valid index and an area above 0, which also
    // prevents a division by zero. HasIndex has to come before the cast to size_t and the array
    // access.
    if (bars && bars->HasIndex(Option2) && bars->Bars[static_cast<size_t>(Option2)].Area > 0) {
        const pqBar& bar = bars->Bars[static_cast<size_t>(Option2)];
        // Rounds up to whole bars: As = 2.50 with 0.79 in^2 bars gives 3.16, so 4 bars and 3.16
        // in^2. Taking off 1e-9 keeps rounding noise from adding a bar: a quotient of 3.0000000001
        // gives 3, not 4.
        text += pqFormat("\n%d bars %s (%.2f in^2)", static_cast<int>(std::ceil(f.r.As / bar.Area - 1e-9)),
                         bar.Label.c_str(), std::ceil(f.r.As / bar.Area - 1e-9) * bar.Area);
    }
    Result = CString(text.c_str());
    return true;
}

int CComputeRectAsDlg::DoModal()
{
    double kept[9];
    std::copy(std::begin(Values), std::end(Values), kept);
    // The code and bar choices are edited in place like Values, so they are kept and put back with
    // them on Cancel.
    const int o1 = Option1, o2 = Option2;
    const int result = CDialog::DoModal();
    if (result != IDOK) {
        std::copy(std::begin(kept), std::end(kept), Values);
        Option1 = o1;
        Option2 = o2;
    }
    return result;
}

BOOL CComputeRectAsDlg::OnInitDialog()
{
    // Zero or negative strengths mean none has been given yet and become 4 ksi and 60 ksi; a
    // positive stored value is kept. This has to precede Compute, which would refuse them.
    if (Values[4] <= 0)
        Values[4] = 4.0;
    if (Values[5] <= 0)
        Values[5] = 60.0;
    Compute();
    return TRUE;
}

bool CComputeRectAsDlg::OnAccept(CString*)
{
    Compute();
    return true;
}

void CComputeRectAsDlg::DescribeFields(DialogForm& form)
{
    if (!DatabaseNote.IsEmpty())
        form.AddText("DatabaseNote", "Note", DatabaseNote).readOnly = true;
    form.AddChoice("Code", "Design code", Option1, CodeChoices);
    form.AddReal("b", "b (in)", Values[0]);
    form.AddReal("h", "h (in)", Values[1]);
    form.AddReal("d", "d, to the tension steel (in)", Values[2]);
    form.AddReal("dc", "d', to the compression steel (in)", Values[3]);
    form.AddReal("fc", "f'c (ksi)", Values[4]);
    form.AddReal("fy", "fy (ksi)", Values[5]);
    form.AddReal("Mu", "Mu (kip-ft)", Values[6]);
    // Every bar is listed, in database order and without filtering, because Compute uses the
    // chosen position directly as an index into Bars. Without bars the choice is left out
    // altogether.
    std::vector<CString> bars;
    if (const pqBarDatabase* db = BarsOf(RebarDatabase))
        for (const pqBar& b : db->Bars)
            bars.emplace_back(b.Label.c_str());
    if (!bars.empty())
        form.AddChoice("Bar", "Bar", Option2, bars);
    RecomputeOnChange(form, [this] { Compute(); });
    AddResultField(form, Result);
}

// ---- quick T-beam ----

bool CComputeTeeAsDlg::Compute()
{
    // The inputs fill all seven slots of Values, so Mu and the resulting As live in Values2[0] and
    // Values2[1]. Only As is stored; compression steel, if needed, appears in the text alone.
    Values2[1] = 0;
    const double bf = Values[0], hf = Values[1], bw = Values[2], h = Values[3], d = Values[4];
    std::string problem;
    if (!Finite(Values, 7) || !std::isfinite(Values2[0]))
        problem = "Every value must be a number.";
    else if (bw <= 0 || bf < bw || hf <= 0 || hf >= h)
        problem = "Sizes must satisfy bf >= bw > 0 and 0 < hf < h.";
    else if (d <= 0 || d >= h)
        problem = "d must lie between 0 and h (the cover below the steel).";
    BeamFlexure f;
    if (problem.empty()) {
        aci::Shape shape;
        shape.b = bw;
        shape.h = h;
        shape.bf = bf;
        shape.hf = hf;
        // There is no field for d', so the compression steel is taken to lie as far from the top
        // as the tension steel from the bottom: h = 24 and d = 21.5 give 2.5 in.
        f = DesignBeam(Option, shape, d, h - d, Values[5], Values[6], Values2[0]);
        problem = f.message;
    }
    if (!f.ok) {
        Result = CString(problem.c_str());
        return false;
    }
    Values2[1] = f.r.As;
    std::string text = FlexureLines(f.r);
    // The stress block depth is a = beta1 * c, and Beta1 takes f'c in psi. For 4 ksi beta1 is
    // 0.85, so c = 5 in gives a = 4.25 in, which reaches into the web when hf = 4 in. If c is 0
    // nothing is said about the block.
    const double a = f.r.c * aci::Beta1(Values[5] * KsiToPsi);
    if (f.r.c > 0)
        text += a > hf ? pqFormat("\nThe stress block (a = %.2f in) reaches into the web.", a)
                       : pqFormat("\nThe stress block (a = %.2f in) stays in the flange.", a);
    Result = CString(text.c_str());
    return true;
}

int CComputeTeeAsDlg::DoModal()
{
    // Both arrays are kept, as Mu and As sit in Values2; restoring Values alone would leave a
    // cancelled moment behind.
    double kept[7], kept2[2];
    std::copy(std::begin(Values), std::end(Values), kept);
    std::copy(std::begin(Values2), std::end(Values2), kept2);
    const int option = Option;
    const int result = CDialog::DoModal();
    if (result != IDOK) {
        std::copy(std::begin(kept), std::end(kept), Values);
        std::copy(std::begin(kept2), std::end(kept2), Values2);
        Option = option;
    }
    return result;
}

BOOL CComputeTeeAsDlg::OnInitDialog()
{
    if (Values[5] <= 0)
        Values[5] = 4.0;
    if (Values[6] <= 0)
        Values[6] = 60.0;
    Compute();
    return TRUE;
}

bool CComputeTeeAsDlg::OnAccept(CString*)
{
    Compute();
    return true;
}

void CComputeTeeAsDlg::DescribeFields(DialogForm& form)
{
    if (!DatabaseNote.IsEmpty())
        form.AddText("DatabaseNote", "Note", DatabaseNote).readOnly = true;
    form.AddChoice("Code", "Design code", Option, CodeChoices);
    form.AddReal("bf", "bf, flange width (in)", Values[0]);
    form.AddReal("hf", "hf, flange depth (in)", Values[1]);
    form.AddReal("bw", "bw, web width (in)", Values[2]);
    form.AddReal("h", "h (in)", Values[3]);
    form.AddReal("d", "d, to the tension steel (in)", Values[4]);
    form.AddReal("fc", "f'c (ksi)", Values[5]);
    form.AddReal("fy", "fy (ksi)", Values[6]);
    form.AddReal("Mu", "Mu (kip-ft)", Values2[0]);
    RecomputeOnChange(form, [this] { Compute(); });
    AddResultField(form, Result);
}

// ---- steel ----

namespace {

// One run's shared inputs. The pointers borrow the dialog's own Settings and Values arrays, so a
// setup must not outlive the dialog; Compute builds a new one on each run.
struct SteelSetup {
    const int* settings = nullptr;
    const double* values = nullptr;
    double allowed = 1.0;
};

// What is wrong with the shared values, or empty.
std::string SteelValuesProblem(const int* settings, const double* values)
{
    // The eleven slots are Fy, Fu, E, Lx, Ly, Kx, Ky, Lb, Cb, Cmx and Cmy, the same in both steel
    // tools. SteelInput relies on these tests having passed.
    if (!Finite(values, 11))
        return "Every value must be a number.";
    if (values[0] <= 0 || values[1] <= 0 || values[2] <= 0)
        return "Fy, Fu and E must be positive.";
    if (values[3] <= 0 || values[4] <= 0)
        return "The unbraced lengths Lx and Ly must be positive.";
    // Direct analysis replaces both K factors by 1, so whatever is in their slots is ignored and
    // not refused.
    if (!settings[2] && (values[5] <= 0 || values[6] <= 0))
        return "Kx and Ky must be positive.";
    // Lb and Cb may be 0 because SteelInput reads 0 as "work it out": Lb becomes Ly, and Cb comes
    // from the end moments.
    if (values[7] < 0 || values[8] < 0 || values[9] <= 0 || values[10] <= 0)
        return "Lb and Cb must not be negative; Cmx and Cmy must be positive.";
    return "";
}

// Translates the form's values into one check in kips and inches: lengths and moments are
// multiplied by 12, stresses stay in ksi. The input keeps a pointer to section, which therefore
// has to live until the check is done.
steel::SteelCheckInput SteelInput(const SteelSetup& s, const pqSect_AISC& section, const pqSteelLoad& load)
{
    const double* v = s.values;
    steel::SteelCheckInput in;
    in.section = &section;
    in.sectionName = section.Name;
    in.Fy = v[0];
    in.Fu = v[1];
    in.E = v[2];
    // G = E / (2 (1 + nu)), so E = 29000 ksi gives about 11154 ksi.
    in.G = v[2] / 2.6;  // nu = 0.3
    in.method = s.settings[0] == 1 ? steel::METHOD_ASD : steel::METHOD_LRFD;
    in.applyB1 = s.settings[1] != 0;
    in.directAnalysis = s.settings[2] != 0;
    const double kx = in.directAnalysis ? 1.0 : v[5], ky = in.directAnalysis ? 1.0 : v[6];
    in.Lcx = kx * v[3] * FtToIn;
    in.Lcy = ky * v[4] * FtToIn;
    // Torsional buckling has no length of its own in the form and uses the one about y: Ky = 1 and
    // Ly = 15 ft make both 180 in.
    in.Lcz = in.Lcy;
    // An Lb of 0 takes the plain unbraced length Ly, without the Ky factor that goes into Lcy.
    in.Lb = (v[7] > 0 ? v[7] : v[4]) * FtToIn;
    const double m1 = load.Values[5], m2 = load.Values[6];
    // An entered Cb wins. With no end moments Cb is 1.0, the value for uniform moment. Otherwise
    // five moments are laid on a straight line between the ends for the check to work from: 100
    // and 20 give 100, 80, 60, 40, 20.
    if (v[8] > 0)
        in.Cb = v[8];
    else if (m1 == 0 && m2 == 0)
        in.Cb = 1.0;
    else
        for (int i = 0; i <= 4; ++i)
            in.momentsAlongLb.push_back(m1 + (m2 - m1) * i / 4.0);
    in.Cmx = v[9];
    in.Cmy = v[10];
    in.Pr = load.Values[0];
    in.Mrx = load.Values[1] * FtToIn;
    in.Mry = load.Values[2] * FtToIn;
    in.Vrx = load.Values[3];
    in.Vry = load.Values[4];
    in.allowedRatio = s.allowed;
    in.forceUnit = "kips";
    in.lengthUnit = "in";
    return in;
}

// Loads checked in order; none: the section's strengths alone.
std::vector<steel::SteelCheckResult> CheckAllLoads(const SteelSetup& s, const pqSect_AISC& section,
                                                   const std::vector<pqSteelLoad>& loads)
{
    // Result i belongs to load i, and the list is never empty: without loads a default one is
    // checked, so callers may use front(). A pqException from a check passes through to the
    // caller, which has to catch it.
    std::vector<steel::SteelCheckResult> results;
    if (loads.empty())
        results.push_back(steel::CheckSteelMember(SteelInput(s, section, pqSteelLoad {})));
    for (const pqSteelLoad& load : loads)
        results.push_back(steel::CheckSteelMember(SteelInput(s, section, load)));
    return results;
}

std::string StrengthLine(const char* what, const char* lrfd, const char* asd, bool asdMethod,
                         const steel::Strength& s, double factor, const char* unit)
{
    // A strength of zero or less yields no line at all, so the text lists only the limit states
    // that gave a value.
    if (s.available <= 0)
        return "";
    return pqFormat("%s: %s = %.1f %s (%s)\n", what, asdMethod ? asd : lrfd, s.available * factor, unit,
                    s.limitState.c_str());
}

std::string StrengthText(const steel::SteelCheckResult& r, bool asd)
{
    std::string t;
    t += StrengthLine("Compression", "phi Pn", "Pn/Omega", asd, r.compression, 1.0, "kips");
    t += StrengthLine("Tension", "phi Pn", "Pn/Omega", asd, r.tension, 1.0, "kips");
    // Flexural strengths arrive in kip-in, and the factor 1/12 shows them in kip-ft: 3600 becomes
    // 300.0.
    t += StrengthLine("Flexure x", "phi Mnx", "Mnx/Omega", asd, r.flexureX, 1.0 / FtToIn, "kip-ft");
    t += StrengthLine("Flexure y", "phi Mny", "Mny/Omega", asd, r.flexureY, 1.0 / FtToIn, "kip-ft");
    t += StrengthLine("Shear along the web", "phi Vn", "Vn/Omega", asd, r.shearX, 1.0, "kips");
    t += StrengthLine("Shear across", "phi Vn", "Vn/Omega", asd, r.shearY, 1.0, "kips");
    return t;
}

}  // namespace

bool CSteelBeamColumnCheckDlg::Compute()
{
    // Each precondition ends the run with its own message: the table, then the section's name,
    // then the values. The table's own load error is preferred when there is one.
    if (!Table) {
        Result = TableError.IsEmpty() ? CString("The steel section table is not available.") : TableError;
        return false;
    }
    pqSect_AISC section;
    const std::string name = SectionName.str();
    if (!Table->Find(name, section)) {
        Result = CString(pqFormat("\"%s\" is not in the steel section table.", name.c_str()).c_str());
        return false;
    }
    const std::string problem = SteelValuesProblem(Settings, Values);
    if (!problem.empty()) {
        Result = CString(problem.c_str());
        return false;
    }
    try {
        const SteelSetup setup {Settings, Values};
        const std::vector<steel::SteelCheckResult> results = CheckAllLoads(setup, section, Loads);
        std::string text = pqFormat("%s, %.1f lb/ft\n", section.Name.c_str(), section.W);
        // The strengths shown are those of the first load. With Cb left at 0 they can differ
        // between loads, since each load brings its own end moments.
        text += StrengthText(results.front(), Settings[0] == 1);
        // Loops over Loads and not over results, so the extra result made when there are no loads
        // does not show up as "Load 1".
        for (std::size_t i = 0; i < Loads.size(); ++i) {
            const steel::SteelCheckResult& r = results[i];
            text += pqFormat("Load %d: ratio %.3f, %s (%s)%s\n", static_cast<int>(i + 1), r.maxRatio,
                             r.governing.c_str(), r.interactionEquation.c_str(), r.passes ? "" : "  fails");
        }
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        Result = CString(text.c_str());
        return true;
    } catch (const pqException& e) {
        // A section or value the checks reject is reported in the result box instead of ending the
        // dialog.
        Result = CString(e.GetText().c_str());
        return false;
    }
}

namespace {

// Fills unset material values with 50, 65 and 29000 ksi and unset K and Cm factors with 1. Lx and
// Ly get no default, so the user is asked for them; Lb and Cb are left alone because 0 has a
// meaning there.
template <class Dialog>
void DefaultSteelValues(Dialog& d)
{
    double* v = d.Values;
    if (v[0] <= 0)
        v[0] = 50.0;
    if (v[1] <= 0)
        v[1] = 65.0;
    if (v[2] <= 0)
        v[2] = 29000.0;
    for (int i : {5, 6, 9, 10})
        if (v[i] <= 0)
            v[i] = 1.0;
}

// The inputs both steel tools show, and their loads table.
template <class Dialog>
void SteelFields(DialogForm& form, Dialog& d, std::vector<pqSteelLoad>& loads)
{
    form.AddChoice("Method", "Method", d.Settings[0], {"LRFD", "ASD"});
    form.AddCheck("ApplyB1", "Apply B1", d.Settings[1]);
    form.AddCheck("DirectAnalysis", "Direct analysis (K = 1)", d.Settings[2]);
    // The position in these lists is the slot in Values, so both must keep the order that
    // SteelValuesProblem and SteelInput read. A new value needs a longer array and a new count in
    // each of them.
    const char* names[11] = {"Fy", "Fu", "E", "Lx", "Ly", "Kx", "Ky", "Lb", "Cb", "Cmx", "Cmy"};
    const char* labels[11] = {"Fy (ksi)",      "Fu (ksi)",  "E (ksi)", "Lx, unbraced about x (ft)",
                              "Ly, unbraced about y (ft)", "Kx", "Ky", "Lb, laterally unbraced (ft; 0: Ly)",
                              "Cb (0: from the end moments)", "Cmx", "Cmy"};
    for (int i = 0; i < 11; ++i)
        form.AddReal(names[i], labels[i], d.Values[i]);
    auto b = form.AddTable("Loads", "Loads (Pr compression positive)", loads).Column("Id", "Load", &pqSteelLoad::Id).ReadOnly();
    (void)b;
    DialogTable& t = LastTable(form);
    const char* columns[7] = {"Pr", "Mrx", "Mry", "Vrx", "Vry", "M1x", "M2x"};
    const char* headings[7] = {"Pr (kips)",  "Mrx (kip-ft)", "Mry (kip-ft)",       "Vrx (kips)",
                               "Vry (kips)", "Mx at Lb start (kip-ft)", "Mx at Lb end (kip-ft)"};
    // Column k edits slot k of a load, in the order SteelInput reads: Pr, the two moments, the two
    // shears, then the moments at both ends of Lb. The lambdas take k by value because they run
    // after the loop has ended.
    for (std::size_t k = 0; k < 7; ++k)
        AddColumn<pqSteelLoad>(
            t, loads, columns[k], headings[k], DialogField::Kind::Real,
            [k](const pqSteelLoad& l) { return DialogValueText(l.Values[k]); },
            [k](pqSteelLoad& l, const CString& text, CString* error) {
                double v = 0;
                // Parsing goes into a local first, so text that is not a number leaves the load as
                // it was.
                if (!DialogParseReal(text, v)) {
                    if (error)
                        *error = "not a number: " + text;
                    return false;
                }
                l.Values[k] = v;
                return true;
            });
    t.newRow = NextIdOnNewRow(1);
    t.alternateRows = true;
    t.alternateBackground = d.AlternateRowColor;
}

}  // namespace

int CSteelBeamColumnCheckDlg::DoModal()
{
    // Everything the user can edit is copied, the load rows included, because the form works on
    // the members themselves.
    const CString name = SectionName;
    int settings[3];
    double values[11];
    std::copy(std::begin(Settings), std::end(Settings), settings);
    std::copy(std::begin(Values), std::end(Values), values);
    const std::vector<pqSteelLoad> loads = Loads;
    const int result = CDialog::DoModal();
    if (result != IDOK) {
        SectionName = name;
        std::copy(std::begin(settings), std::end(settings), Settings);
        std::copy(std::begin(values), std::end(values), Values);
        Loads = loads;
    }
    return result;
}

BOOL CSteelBeamColumnCheckDlg::OnInitDialog()
{
    DefaultSteelValues(*this);
    Compute();
    return TRUE;
}

bool CSteelBeamColumnCheckDlg::OnAccept(CString*)
{
    Compute();
    return true;
}

void CSteelBeamColumnCheckDlg::DescribeFields(DialogForm& form)
{
    form.AddText("SectionName", "Section", SectionName);
    SteelFields(form, *this, Loads);
    RecomputeOnChange(form, [this] { Compute(); });
    AddResultField(form, Result);
}

bool CSteelBeamColumnDesignDlg::Compute()
{
    // Tries the table's sections one by one and lists the lightest that carry every load. Passing
    // is emptied before any test, so after a failed run it does not offer sections from an earlier
    // one.
    Passing.clear();
    if (!Table) {
        Result = TableError.IsEmpty() ? CString("The steel section table is not available.") : TableError;
        return false;
    }
    std::string problem = SteelValuesProblem(Settings, Values);
    // The first three limits bound depth, flange width and weight, with 0 meaning no bound; the
    // fourth is the allowed ratio.
    if (problem.empty() && (!Finite(Limits, 4) || Limits[0] < 0 || Limits[1] < 0 || Limits[2] < 0 || Limits[3] < 0))
        problem = "The limits must not be negative.";
    if (!problem.empty()) {
        Result = CString(problem.c_str());
        return false;
    }
    // A limit of 0 means the usual ratio of 1.0. An entry of 0.9 asks for a tenth in reserve in
    // every check.
    const SteelSetup setup {Settings, Values, Limits[3] > 0 ? Limits[3] : 1.0};
    // The cases follow the order of the "Shapes tried" choice in DescribeFields; its last entry,
    // every shape, is the default case.
    auto family = [this](int32_t shape) {
        switch (Settings[3]) {
        case 0: return shape == AISC_W;
        case 1: return IsAiscIShape(shape);
        case 2: return IsAiscBoxHss(shape);
        case 3: return IsAiscRoundHss(shape);
        default: return true;
        }
    };
    struct Passed {
        const pqSect_AISC* section;
        double ratio;
    };
    std::vector<Passed> passed;
    for (const pqSect_AISC& s : Table->Sections()) {
        // The size limits come before the strength checks, so unsuitable shapes cost no
        // calculation. A section exactly at a limit is kept.
        if (!family(s.Shape) || (Limits[0] > 0 && s.d > Limits[0]) || (Limits[1] > 0 && s.bf > Limits[1]) ||
            (Limits[2] > 0 && s.W > Limits[2]))
            continue;
        try {
            double worst = 0;
            bool ok = true;
            // A section must pass under every load and is listed with its worst ratio: 0.62 and
            // 0.91 give 0.91. It is added only after the loop, so an exception on any load drops
            // it entirely.
            for (const steel::SteelCheckResult& r : CheckAllLoads(setup, s, Loads)) {
                worst = std::max(worst, r.maxRatio);
                ok = ok && r.passes;
            }
            if (ok)
                passed.push_back({&s, worst});
        } catch (const pqException&) {
            // A shape the checks do not cover (or whose strength is zero here) is not offered.
        }
    }
    // Lightest first; the stable sort keeps sections of equal weight in table order, so the same
    // input gives the same list.
    std::stable_sort(passed.begin(), passed.end(),
                     [](const Passed& a, const Passed& b) { return a.section->W < b.section->W; });
    // A Count of 0 lists up to 10. If 25 sections pass, the heading still says 25 but ten are
    // shown.
    const std::size_t shown = std::min<std::size_t>(passed.size(), Count > 0 ? Count : 10);
    if (shown == 0) {
        Result = "No section of the table passes every load within the limits.";
        return false;
    }
    std::string text = pqFormat("%d sections pass; the lightest:", static_cast<int>(passed.size()));
    for (std::size_t i = 0; i < shown; ++i) {
        const pqSect_AISC& s = *passed[i].section;
        Passing.push_back(s.Name);
        text += pqFormat("\n%-18s %7.1f lb/ft  ratio %.3f", s.Name.c_str(), s.W, passed[i].ratio);
    }
    // At least one section is shown at this point, so front() exists; it is the lightest and
    // becomes the tool's answer.
    SectionName = CString(Passing.front().c_str());
    Result = CString(text.c_str());
    return true;
}

int CSteelBeamColumnDesignDlg::DoModal()
{
    // SectionName is kept too, although the user cannot type in it here, because each successful
    // Compute overwrites it.
    const CString name = SectionName;
    double limits[4], values[11];
    int settings[4];
    std::copy(std::begin(Limits), std::end(Limits), limits);
    std::copy(std::begin(Settings), std::end(Settings), settings);
    std::copy(std::begin(Values), std::end(Values), values);
    const unsigned count = Count;
    const std::vector<pqSteelLoad> loads = Loads;
    const int result = CDialog::DoModal();
    if (result != IDOK) {
        SectionName = name;
        std::copy(std::begin(limits), std::end(limits), Limits);
        std::copy(std::begin(settings), std::end(settings), Settings);
        std::copy(std::begin(values), std::end(values), Values);
        Count = count;
        Loads = loads;
    }
    return result;
}

BOOL CSteelBeamColumnDesignDlg::OnInitDialog()
{
    DefaultSteelValues(*this);
    Compute();
    return TRUE;
}

bool CSteelBeamColumnDesignDlg::OnAccept(CString*)
{
    Compute();
    return true;
}

void CSteelBeamColumnDesignDlg::DescribeFields(DialogForm& form)
{
    form.AddChoice("Shapes", "Shapes tried", Settings[3],
                   {"W", "W, M, S and HP", "Rectangular and square HSS", "Round HSS and pipes", "Every shape"});
    form.AddReal("MaxDepth", "Largest depth d (in; 0: any)", Limits[0]);
    form.AddReal("MaxWidth", "Largest flange width bf (in; 0: any)", Limits[1]);
    form.AddReal("MaxWeight", "Largest weight (lb/ft; 0: any)", Limits[2]);
    form.AddReal("AllowedRatio", "Ratio allowed (0: 1.0)", Limits[3]);
    // The form edits an int while Count is unsigned. The language lets the signed and unsigned
    // forms of one type share storage, so the cast edits Count in place.
    form.AddInteger("Count", "Sections listed (0: 10)", reinterpret_cast<int&>(Count));
    SteelFields(form, *this, Loads);
    RecomputeOnChange(form, [this] { Compute(); });
    // Read-only because Compute sets it, unlike in the check tool, where the section is an input.
    form.AddText("SectionName", "Lightest passing section", SectionName).readOnly = true;
    AddResultField(form, Result);
}
