// The steel design run over the model's members, the pool search and the readers of its
// results.
#include "libs/zelFEM/SteelDesignRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelFEM/SteelMemberDesign.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelFEM/solver/FeThreadPolicy.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqFormat.h"
#include "libs/zelTools/pqSteelTable.h"

namespace {

using namespace steel;

// Indexed by SectionCheck::kind, so the order must follow the STEEL_CHECK_ constants. Entry 0 is
// for a member where no check came to a result.
const char* const CheckNames[] = {"no check completed",  "axial",       "major flexure", "minor flexure",
                                  "interaction",         "major shear", "minor shear",   "total-load deflection",
                                  "live-load deflection"};

// The array order must match the table's shape codes, and the 15 in the bound must grow with the
// array. A code outside 0 to 14 gives "unknown" instead of reading past the end.
const char* ShapeFamilyName(int32_t shape)
{
    static const char* const names[] = {"W",         "M",    "S",         "HP", "C",  "MC",
                                        "L",         "WT",   "MT",        "ST", "2L", "rectangular HSS",
                                        "round HSS", "pipe", "square HSS"};
    return shape >= 0 && shape < 15 ? names[shape] : "unknown";
}

// A path set in the model wins. Otherwise the table is expected next to the executable, or in the
// current directory when the /proc link can't be read. The error_code overloads keep a failed
// lookup from throwing here.
std::filesystem::path TablePath(const CpqStruct& m)
{
    if (!m.SteelSectionTablePath.empty())
        return m.SteelSectionTablePath;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path(ec) : exe.parent_path()) / "aisc16.tbl";
}

// Model records refer to each other by 1-based position. In a list of 3, position 3 gives list[2],
// while 0, -1 and 4 give nullptr, so callers must test the result. The pointer goes stale if the
// list reallocates.
template <class Record>
const Record* ByPosition(const std::vector<Record>& list, int32_t position)
{
    return position >= 1 && position <= static_cast<int32_t>(list.size()) ? &list[position - 1] : nullptr;
}

// Holds the model by reference, so it must not outlive it. The parallel design loop shares one
// context between its threads and only reads it. Prepare fills it by aggregate initialization, so
// the field order here must match the order there.
struct RunContext {
    const CpqStruct& m;
    DesignSettings settings;
    std::vector<int32_t> combinations;
    // toWork scales model values into the steel working units, toModel scales results back. Mixing
    // them up would still compile.
    pqUnitScale toWork, toModel;
    std::shared_ptr<const pqSteelSectionTable> table;
};

DesignSettings SettingsOf(const pqSteelDesignOptions& o)
{
    DesignSettings s;
    s.method = o.IsAsd() ? METHOD_ASD : METHOD_LRFD;
    s.allowedRatio = o.AllowedRatio();
    s.applyB1 = o.ApplyB1();
    s.directAnalysis = o.DirectAnalysis();
    s.totalLimit = o.TotalDeflectionLimit();
    s.liveLimit = o.LiveDeflectionLimit();
    return s;
}

// The checks every run makes before it touches a member.
RunContext Prepare(const CpqStruct& m)
{
    // An unusable design code is reported before anything else, since no later step makes sense
    // without one.
    const std::string codeError = m.SteelDesignOptions.DesignCodeError();
    if (!codeError.empty())
        throw pqException(codeError);
    // Forces count as present only when each load combination has a result record holding one
    // member force entry per beam. Beams added since the analysis therefore make the run refuse
    // instead of reading past the stored forces.
    bool forces = m.HasStaticSolution() && m.CombinationResults.size() >= m.LoadCombinations.size();
    std::vector<int32_t> combos;
    for (size_t c = 0; forces && c < m.LoadCombinations.size(); ++c) {
        if (m.CombinationResults[c].MemberForces.size() != m.Beams.size())
            forces = false;
        // Stored as 0-based indices, valid for both LoadCombinations and CombinationResults, in
        // ascending order.
        if (m.LoadCombinations[c].SteelDesign)
            combos.push_back(static_cast<int32_t>(c));
    }
    // Must come before the test for marked combinations: the loop above stops at the first bad
    // record, so combos may be incomplete when forces is false.
    if (!forces || m.LoadCombinations.empty())
        throw pqException("Run the static analysis before the steel design.");
    if (combos.empty())
        throw pqException("No load combination is marked for steel design.");
    const pqUnit work = SteelWorkingUnits();
    RunContext c {m,
                  SettingsOf(m.SteelDesignOptions),
                  std::move(combos),
                  pqUnitScale(m.Units, work),
                  pqUnitScale(work, m.Units),
                  pqSteelSectionTable::Open(TablePath(m))};
    // Done here so that the design run and the later trace of one member start from the same
    // preparation.
    ReadModelForDesign(m, c.settings);
    return c;
}

// What a member needs besides its forces, or why it is not designed (a key for a summary
// line; empty when it takes part).
struct MemberSetup {
    // Both pointers lead into the model's own lists, so the model's sections and materials must
    // stay unchanged while a setup is in use.
    const pqSect* sect = nullptr;
    const pqMat* mat = nullptr;
    pqSteelCrit crit;
    // The table's record for the section label. The design works from this one and not only from
    // the model's section.
    pqSect_AISC own;
    std::string skip;
    // A note doesn't stop the design; it is logged ahead of the member's result line. Only a
    // non-empty skip leaves the member out.
    std::string note;
};

// The first failed test decides the reason. The skip texts leave out the member number on purpose:
// the run counts equal texts, so three beams with a bad section 7 become the one line "Section 7
// does not exist: 3 members not designed."
MemberSetup Setup(const RunContext& c, const pqBm& b)
{
    MemberSetup s;
    s.sect = ByPosition(c.m.Sections, b.Sect);
    if (!s.sect) {
        s.skip = pqFormat("Section %d does not exist", b.Sect);
        return s;
    }
    if (!c.table->Find(s.sect->Label, s.own)) {
        s.skip = "Section " + s.sect->Label + " is not in the steel section table";
        return s;
    }
    s.mat = ByPosition(c.m.Materials, b.Mat);
    if (!s.mat) {
        s.skip = pqFormat("Material %d does not exist", b.Mat);
        return s;
    }
    const SteelMaterial sm = SteelMaterialOf(*s.mat);
    // Written as !(x > 0) so that NaN is refused along with zero and negative values.
    if (!(sm.Fy > 0.0) || !(sm.Fu > 0.0) || !(sm.E > 0.0) || !(sm.G > 0.0)) {
        s.skip = "Material " + s.mat->Label + " needs positive Fy (fy), Fu (fys), E and 1 + Poisson";
        return s;
    }
    // A missing criteria record is no reason to skip the member: the first record stands in for
    // it. With no criteria in the model at all, crit keeps its default-constructed values.
    if (const pqSteelCrit* crit = ByPosition(c.m.SteelCriteria, b.SteelCrit)) {
        s.crit = *crit;
    } else {
        if (!c.m.SteelCriteria.empty())
            s.crit = c.m.SteelCriteria.front();
        s.note = pqFormat("Member %d: steel criteria %d does not exist; criteria 1 is used.", b.Id, b.SteelCrit);
    }
    return s;
}

bool TakesPart(const pqBm& b)
{
    return !b.Inactive && !b.SteelExcluded;
}

// The pool sections of the table, each once, in pool order.
struct Pool {
    // Candidate lists hold pointers into this vector, so it must not change once the design loop
    // has started.
    std::vector<pqSect_AISC> sections;
    std::vector<std::string> missing;
};

Pool ReadPool(const RunContext& c)
{
    Pool p;
    // Duplicates are found by the table's own name, ignoring case, and not by the text in the
    // pool. Two spellings that the table resolves to the same section are therefore checked once.
    std::set<std::string, pqLessNoCase> seen;
    for (const auto& [key, name] : c.m.SteelSectionPool) {
        pqSect_AISC s;
        if (!c.table->Find(name, s)) {
            p.missing.push_back(name);
            continue;
        }
        if (seen.insert(s.Name).second)
            p.sections.push_back(s);
    }
    return p;
}

// Result and log lines of one member. Worker threads collect their text here instead of writing
// it, so that the log can be written afterwards in member order.
struct MemberOutcome {
    bool designed = false;
    pqSteelResult result;
    std::vector<std::string> lines;
};

// The passing pool sections of the member's family, lightest first, at most `keep`.
void SearchPool(const MemberDesignInput& d, const SectionCheck& own, const std::vector<const pqSect_AISC*>& candidates,
                int keep, const pqUnitScale& toModel, MemberOutcome& out)
{
    // Expects the own section to be in r.Sections already; passing pool sections are appended
    // after it. The candidates must arrive sorted by weight, because the search ends as soon as
    // `keep` of them have passed.
    pqSteelResult& r = out.result;
    int found = 0;
    for (const pqSect_AISC* s : candidates) {
        if (found >= keep)
            break;
        // a failing section shows itself at the own section's governing station first
        const SectionCheck full = CheckSection(d, *s, false, own.station, true);
        if (!full.passes)
            continue;
        r.Sections.push_back(MakeSectionResult(d, *s, full, toModel));
        ++found;
    }
    // Keeps apart a pool with nothing to offer this member's family and one whose sections were
    // tried without success.
    r.PoolOutcome = candidates.empty() ? STEEL_POOL_NO_CANDIDATE
                    : found > 0        ? STEEL_POOL_FOUND
                                       : STEEL_POOL_NONE_PASSES;
    // Index 0 is the own section, so index 1 is the first pool section that passed, which is the
    // lightest. With two found, Sections holds three entries.
    if (found > 0)
        out.lines.push_back(pqFormat("  lightest passing pool section: %s (unity ratio %.4f)",
                                     pqGetFixedText(r.Sections[1].Section).c_str(), r.Sections[1].UnityRatio));
    else if (!candidates.empty())
        out.lines.push_back("  no pool section of its family passes.");
}

// Runs on worker threads: it reads the shared context, setup and pool, and writes only to the
// outcome it returns. A pqException from the checks is left to the caller, which turns it into a
// log line.
MemberOutcome DesignMember(const RunContext& c, const pqBm& b, const MemberSetup& s, const Pool* pool)
{
    MemberOutcome out;
    if (!s.note.empty())
        out.lines.push_back(s.note);
    const MemberDesignInput d =
        ReadMemberDesign(c.m, b, *s.mat, *s.sect, s.own, s.crit, c.combinations, c.settings, c.toWork);
    // designed stays false, so the caller logs the line but stores no result for this member.
    if (d.stations.empty()) {
        out.lines.push_back(
            pqFormat("Member %d has no member forces in the steel design combinations: not designed.", b.Id));
        return out;
    }
    const SectionCheck own = CheckSection(d, s.own, true, 0, false);
    pqSteelResult& r = out.result;
    r.Id = b.Id;
    r.UnityRatio = own.unity;
    // The design works in working units throughout; lengths go back to model units when stored.
    // The K, Cb, Cm and B1 factors have no dimension and are copied as they are.
    r.Length = d.length * c.toModel.Length();
    r.Passes = own.passes ? 1 : 0;
    for (int i = 0; i < 3; ++i) {
        r.Lc[i] = d.Lc[i] * c.toModel.Length();
        r.K[i] = d.K[i];
    }
    // Lb and Cb of one and the same unbraced segment: the governing station's
    const DesignStation& at = d.stations[own.station];
    r.Lb = at.Lb * c.toModel.Length();
    r.Cb = at.Cb;
    r.Cmx = at.Cmx;
    r.Cmy = at.Cmy;
    r.B1 = own.maxB1;
    // The own section has to be the first entry: SearchPool reads its best find at index 1, and
    // SteelUnityRatios takes the front entry as the member's ratio.
    r.Sections.push_back(MakeSectionResult(d, s.own, own, c.toModel));
    out.designed = true;

    std::string line = pqFormat("Member %d (%s): unity ratio %.4f, %s; governing: %s", b.Id, s.own.Name.c_str(),
                                own.unity, own.passes ? "passes" : "fails", CheckNames[own.kind]);
    // Only strength checks name a combination. own.station points into the strength stations, and
    // deflections are taken from separate lists, so for a governing deflection this label would be
    // misleading.
    if (own.kind >= STEEL_CHECK_AXIAL && own.kind <= STEEL_CHECK_MINOR_SHEAR)
        line += " in " + c.m.LoadCombinations[at.combination].Label;
    // Keeps a criteria note, if there is one, ahead of the result line.
    out.lines.insert(out.lines.begin() + (s.note.empty() ? 0 : 1), line + ".");
    if (!own.error.empty())
        out.lines.push_back("  " + own.error);

    if (pool) {
        // Only sections of the same shape family compete, and the own section is left out since it
        // has already been checked.
        std::vector<const pqSect_AISC*> candidates;
        for (const pqSect_AISC& p : pool->sections)
            if (p.Shape == s.own.Shape && pqCompareNoCase(p.Name, s.own.Name) != 0)
                candidates.push_back(&p);
        // Equal weights are ordered by name, so the choice doesn't depend on the order in which
        // the pool was entered.
        std::stable_sort(candidates.begin(), candidates.end(), [](const pqSect_AISC* a, const pqSect_AISC* b) {
            return a->W != b->W ? a->W < b->W : pqCompareNoCase(a->Name, b->Name) < 0;
        });
        SearchPool(d, own, candidates, c.m.SteelDesignOptions.PoolSectionsKept(), c.toModel, out);
    }
    return out;
}

// "<lead><combination> at <x> in from node <n1>", naming the node where the station is one.
std::string StationText(const CpqStruct& m, const MemberDesignInput& d, int32_t combination, double x, const char* lead)
{
    // An index without a matching combination is printed as its 1-based number, so index 4 shows
    // as "5".
    const std::string label = combination >= 0 && combination < static_cast<int32_t>(m.LoadCombinations.size())
                                  ? m.LoadCombinations[combination].Label
                                  : pqFormat("%d", combination + 1);
    std::string text = pqFormat("%s%s at %.4g in from node %d", lead, label.c_str(), x, d.beam->Nodes[0]);
    // The tolerance scales with the member: at a length of 240 in, a station within 0.00024 in of
    // an end is named as that end's node.
    const double near = 1e-6 * d.length;
    if (std::abs(x) <= near)
        text += pqFormat(" (node %d)", d.beam->Nodes[0]);
    else if (std::abs(x - d.length) <= near)
        text += pqFormat(" (node %d)", d.beam->Nodes[1]);
    return text;
}

// How the deflections over `span` were measured, naming the nodes they were measured from (and
// the member an end rests on).
std::string DeflectionSpanText(const DeflectionSpan& span)
{
    // an end held by something that moves with the beam
    static_assert(kSupportMovement == 0.1, "the words say a tenth");
    const char* const moving = "by more than a tenth of the deflection";
    if (span.rule == DEFLECTION_FROM_SUPPORT) {
        // `free` is the index of the unheld end and 1 - free that of the support. If only end 1 is
        // free, the text names ends[0] as the support and ends[1] as the node that may move.
        const int free = span.free[0] ? 0 : 1;
        std::string text = pqFormat("deflection relative to the support at node %d (cantilever or overhang", span.ends[1 - free]);
        if (span.moves[free])
            text += pqFormat("; node %d moves %s", span.ends[free], moving);
        return text + ")";
    }
    if (span.free[0] && span.free[1])
        return pqFormat("deflection from the line through nodes %d and %d (neither end held%s)", span.ends[0],
                        span.ends[1], span.moves[0] || span.moves[1] ? pqFormat(" firmly: they move %s", moving).c_str() : "");
    std::string text =
        pqFormat("deflection from the line through the supports at nodes %d and %d", span.ends[0], span.ends[1]);
    // restsOn holds a member number, with 0 meaning that the end doesn't rest on another member.
    for (int e = 0; e < 2; ++e)
        if (span.restsOn[e])
            text += pqFormat(", node %d on member %d", span.ends[e], span.restsOn[e]);
    return text;
}

// The deflection check the run made over `list` for section s, as the report shows it: the
// length and the nodes it was measured over, the largest ratio's deflection with the
// combination and station it comes from, the allowed one and the ratio. Empty when no
// combination is flagged for the check.
std::vector<CalculationStep> DeflectionSteps(const CpqStruct& m, const MemberDesignInput& d, const pqSect_AISC& s,
                                             bool own, const std::vector<DeflectionStation>& list, double limit,
                                             const char* what, const char* whatFirst)
{
    std::vector<CalculationStep> steps;
    if (list.empty())
        return steps;
    // Evaluated again from the station list instead of being read from the stored result, because
    // the report also needs the station and its span.
    const GoverningDeflection g = LargestDeflectionRatio(d, s, own, list, limit);
    const DeflectionStation* at = g.at;
    const double largest = g.deflection, ratio = g.ratio;
    // The stations share their measured spans by index; at() throws on an index outside the list.
    const MeasuredSpans& spans = d.measured.at(at->spans);
    // The vertical span sets the limit. With L = 240 in and a limit of 360 the allowed deflection
    // is 0.667 in, so a deflection of 0.5 in gives a ratio of 0.75.
    const double allowed = spans.y.length / limit;
    const double allowedRatio = d.base.allowedRatio;
    const std::string limitText = pqFormat("L / %g", limit);
    // The rule the deflections were measured by and the nodes they were measured from, on the
    // line of the length it goes with; the sideways span too where it differs.
    const DeflectionSpan& y = spans.y;
    const DeflectionSpan& z = spans.z;
    const bool fromSupport = y.rule == DEFLECTION_FROM_SUPPORT;
    steps.push_back({fromSupport ? "Cantilever length" : "Span length", "L", "", y.length, "in",
                     DeflectionSpanText(y), STEP_INFO});
    // Shown only when the sideways deflection was measured by another rule, between other nodes or
    // with other free ends; otherwise the line would repeat the one above.
    if (z.rule != y.rule || z.ends[0] != y.ends[0] || z.ends[1] != y.ends[1] || z.free[0] != y.free[0]
        || z.free[1] != y.free[1])
        steps.push_back({"Sideways span", "Lz", "", z.length, "in", "Δz " + DeflectionSpanText(z), STEP_INFO});
    steps.push_back({"Allowed deflection", limitText, "", allowed, "in", "", STEP_INFO});
    steps.push_back({pqFormat("Largest %s deflection", what), "Δ = √(Δy² + Δz²)", "", largest, "in",
                     StationText(m, d, at->combination, at->x, ""), STEP_INFO});
    // The verdict compares with the allowed ratio from the design options, which need not be 1.
    steps.push_back({pqFormat("%s deflection ratio", whatFirst), "Δ / (" + limitText + ")", "", ratio, "",
                     RatioVerdict(ratio, allowedRatio), RatioStatus(ratio, allowedRatio)});
    return steps;
}

// The ratios of one station in the order of the checks below; false where the check refuses it.
bool CheckRatios(const SteelCheckInput& in, double out[6])
{
    // A refused station is an expected outcome here, not an error. After false, `out` may be unset
    // and must not be read.
    try {
        StrengthRatios(*in.section, in, CheckSteelMember(in), out);
        return true;
    } catch (const pqException&) {
        return false;
    }
}

// Each check of the trace is shown at the station of its own largest ratio (the governing
// station where it ties), headed by that station: the shear of a beam governed by flexure at
// midspan is shown at its support.
template <class InputAt>
void ShowEachCheckWhereItGoverns(const CpqStruct& m, const MemberDesignInput& d, const DesignStation& governing,
                                 const InputAt& inputAt, SteelTrace& trace)
{
    // Single angles are shown about their principal axes w and z, so their flexure steps sit in
    // other trace fields than those of the other shapes.
    const bool angle = inputAt(governing).section->Shape == AISC_L;
    struct Part {
        // A pointer to member lets the same table entry pick the part out of two traces, the one
        // shown and the one made for another station.
        std::vector<CalculationStep> SteelTrace::*steps;
        const char* what;
    };
    // The order must match the six ratios that CheckRatios fills, since k indexes both.
    const Part parts[6] = {
        {&SteelTrace::axial, "axial"},
        {angle ? &SteelTrace::principalW : &SteelTrace::majorFlexure, angle ? "w-w flexural" : "major flexural"},
        {angle ? &SteelTrace::principalZ : &SteelTrace::minorFlexure, angle ? "z-z flexural" : "minor flexural"},
        {&SteelTrace::interaction, "interaction"},
        {&SteelTrace::majorShear, "major shear"},
        {&SteelTrace::minorShear, "minor shear"},
    };
    double best[6];
    // Without ratios at the governing station there is nothing to compare with, so the trace stays
    // as the caller filled it.
    if (!CheckRatios(inputAt(governing), best))
        return;
    const DesignStation* where[6];
    std::fill(std::begin(where), std::end(where), &governing);
    for (const DesignStation& st : d.stations) {
        double ratios[6];
        if (!CheckRatios(inputAt(st), ratios))
            continue;
        // Another station must win by more than rounding. Against a best of 0.8 it needs over
        // 0.8000000008; otherwise the check stays at the governing station, and equal values don't
        // scatter the report over several stations.
        for (int k = 0; k < 6; ++k)
            if (ratios[k] > best[k] * (1.0 + 1e-9)) {
                best[k] = ratios[k];
                where[k] = &st;
            }
    }
    for (int k = 0; k < 6; ++k) {
        std::vector<CalculationStep>& steps = trace.*parts[k].steps;
        // The check is run again at the other station and only this one part is taken over; the
        // remaining parts keep their own stations.
        if (where[k] != &governing) {
            SteelTrace other;
            CheckSteelMember(inputAt(*where[k]), &other);
            steps = other.*parts[k].steps;
        }
        // A check without steps gets no station heading either.
        if (steps.empty())
            continue;
        const std::string text = pqFormat("Station of the largest %s ratio", parts[k].what);
        steps.insert(steps.begin(), CalculationStep {text, "x", "", where[k]->x, "in",
                                                     StationText(m, d, where[k]->combination, where[k]->x, ""),
                                                     STEP_INFO});
    }
}

}  // namespace

int CpqStruct::ExecuteSteelDesign()
{
    // Comes before Prepare, which can throw, so that a refused run doesn't leave the results of an
    // earlier one standing.
    ClearSteelResult();
    const RunContext c = Prepare(*this);
    const bool usePool = SteelDesignOptions.ChooseFromPool();

    std::ostream* log = SolverLog.is_open() ? &SolverLog : nullptr;
    auto note = [&](const std::string& line) {
        if (log)
            *log << line << '\n';
    };
    // For messages the user should see as well as the log; note writes to the log alone. Both are
    // called only outside the parallel loop.
    auto tell = [&](const std::string& line) {
        note(line);
        list_msg(line, "");
    };
    const char* codeName = pqSteelDesignOptions::CodeName(SteelDesignOptions.DesignCode);
    list_msg("Steel design", pqFormat("(%s)", codeName));
    note(std::string("Steel design, ") + codeName);
    for (const std::string& w : c.table->Warnings())
        note(w);

    // Who takes part; the others are counted by reason.
    std::vector<size_t> members;
    // Indexed like Beams, with unfilled entries for beams that take no part. `members` lists the
    // beam indices that do, and `outcomes` further down is indexed by position in `members`.
    std::vector<MemberSetup> setups(Beams.size());
    std::map<std::string, int> skipped;
    // The map sorts reasons alphabetically; this list keeps them in the order they first occur,
    // each once, because a reason is added only when its count was still 0.
    std::vector<std::string> order;
    int inactive = 0;
    for (size_t i = 0; i < Beams.size(); ++i) {
        if (!TakesPart(Beams[i])) {
            ++inactive;
            continue;
        }
        setups[i] = Setup(c, Beams[i]);
        if (setups[i].skip.empty()) {
            members.push_back(i);
        } else if (skipped[setups[i].skip]++ == 0) {
            order.push_back(setups[i].skip);
        }
    }
    for (const std::string& reason : order) {
        const int n = skipped[reason];
        tell(pqFormat("%s: %d member%s not designed.", reason.c_str(), n, n == 1 ? "" : "s"));
    }
    if (inactive > 0)
        note(pqFormat("%d inactive or excluded members are not designed.", inactive));

    Pool pool;
    if (usePool) {
        pool = ReadPool(c);
        for (const std::string& name : pool.missing)
            tell("Pool section " + name + " is not in the steel section table.");
        // Counts, per pool section, the designed members it can't serve. With 4 W members and 6
        // pipes, a W section in the pool is reported as skipped for 6 members.
        std::map<std::string, int, pqLessNoCase> otherFamily;
        for (size_t i : members)
            for (const pqSect_AISC& p : pool.sections)
                if (p.Shape != setups[i].own.Shape)
                    ++otherFamily[p.Name];
        // Walks the pool instead of the map so that the messages follow pool order.
        for (const pqSect_AISC& p : pool.sections)
            if (const auto it = otherFamily.find(p.Name); it != otherFamily.end())
                tell(pqFormat("Pool section %s (%s) is skipped for %d member%s of another shape family.",
                              p.Name.c_str(), ShapeFamilyName(p.Shape), it->second, it->second == 1 ? "" : "s"));
        tell("The pool sections are checked with the member forces of the current analysis; "
             "rerun the analysis after adopting sections.");
    }

    std::vector<MemberOutcome> outcomes(members.size());
    const int threads = fe::ElementLoopThreads(static_cast<long>(members.size()) * 40, 0);
    // Each pass writes only outcomes[k], sized beforehand, so no locking is needed. Nothing in
    // here may log or change the model.
    fe::ParallelFor(static_cast<long>(members.size()), threads, [&](long k) {
        const size_t i = members[k];
        // Caught per member, so that one refused member costs only its own result and the others
        // are still designed.
        try {
            outcomes[k] = DesignMember(c, Beams[i], setups[i], usePool ? &pool : nullptr);
        } catch (const pqException& e) {
            outcomes[k].lines.push_back(pqFormat("Member %d not designed: %s", Beams[i].Id, e.what()));
        }
    });

    std::vector<pqSteelResult> results;
    results.reserve(members.size());
    int failing = 0;
    // Back on one thread: log lines and results follow the order of the beams, whichever thread
    // finished first. Lines of undesigned members are written too.
    for (MemberOutcome& o : outcomes) {
        for (const std::string& line : o.lines)
            note(line);
        if (!o.designed)
            continue;
        if (!o.result.Passes)
            ++failing;
        results.push_back(std::move(o.result));
    }
    SteelResults = std::move(results);
    // Reached only when the run got through, so a run ended by an exception sets no new stamp.
    ResultStamps.Steel = AnalysisInputFingerprint(*this, pqResultFamily::Steel);
    tell(pqFormat("Steel design completed: %zu members designed, %d of them fail.", SteelResults.size(), failing));
    if (log)
        log->flush();
    return 0;
}

// Repeats the check of one stored result with all its steps. The section must be among those
// stored for the member, either its own or a pool section that was kept. Prepare runs again, so
// the analysis results must still be there too.
steel::SteelTrace TraceSteelCheck(const CpqStruct& model, int32_t memberId, const std::string& section)
{
    const auto result = std::find_if(model.SteelResults.begin(), model.SteelResults.end(),
                                     [&](const pqSteelResult& r) { return r.Id == memberId; });
    const auto notFound = [&] {
        return pqException(pqFormat("Member %d has no steel design result for section %s.", memberId, section.c_str()));
    };
    if (result == model.SteelResults.end())
        throw notFound();
    const auto sr = std::find_if(result->Sections.begin(), result->Sections.end(), [&](const pqSteelSectionResult& s) {
        return pqCompareNoCase(pqGetFixedText(s.Section), section) == 0;
    });
    if (sr == result->Sections.end())
        throw notFound();

    const RunContext c = Prepare(model);
    // The binary search relies on Beams being sorted by ascending Id.
    const auto beam = std::lower_bound(model.Beams.begin(), model.Beams.end(), memberId,
                                       [](const pqBm& b, int32_t id) { return b.Id < id; });
    if (beam == model.Beams.end() || beam->Id != memberId)
        throw pqException(pqFormat("error finding member %d", memberId));
    const MemberSetup s = Setup(c, *beam);
    if (!s.skip.empty())
        throw pqException(s.skip + ".");
    // The section to show may come from the pool. The member's design data below is still read
    // with its own section s.own, as in the run, so both see the same forces.
    pqSect_AISC checked;
    if (!c.table->Find(section, checked))
        throw pqException("Section " + section + " is not in the steel section table.");
    const MemberDesignInput d =
        ReadMemberDesign(model, *beam, *s.mat, *s.sect, s.own, s.crit, c.combinations, c.settings, c.toWork);

    // the stored station, found again by combination and position
    const int32_t combination = static_cast<int32_t>(std::lround(sr->Values[SV_COMBINATION]));
    // The stored position is in model units, while the stations are in working units.
    const double x = sr->Values[SV_STATION] * c.toWork.Length();
    const DesignStation* at = nullptr;
    // Takes the nearest station of that combination instead of testing for equality, because
    // converting the position to model units and back can change its last digits.
    for (const DesignStation& st : d.stations)
        if (st.combination == combination && (!at || std::abs(st.x - x) < std::abs(at->x - x)))
            at = &st;
    // Happens when the stored combination no longer has stations, for instance because it isn't
    // marked for steel design any more.
    if (!at)
        throw notFound();

    // Labels the values with the working units, for the text of the steps.
    auto inputAt = [&](const DesignStation& st) {
        SteelCheckInput in = StationInput(d, checked, st);
        in.forceUnit = "kip";
        in.lengthUnit = "in";
        return in;
    };
    steel::SteelTrace trace;
    CheckSteelMember(inputAt(*at), &trace);
    trace.loading = StationText(model, d, at->combination, at->x, "Forces of load combination ");
    // Needs the trace already filled at the governing station, since it replaces only the parts
    // that peak elsewhere.
    ShowEachCheckWhereItGoverns(model, d, *at, inputAt, trace);
    // Deflections depend on whether the checked section is the one analysed, so the own section is
    // recognised by its table name.
    const bool own = pqCompareNoCase(checked.Name, s.own.Name) == 0;
    trace.totalDeflection =
        DeflectionSteps(model, d, checked, own, d.total, c.settings.totalLimit, "total-load", "Total-load");
    trace.liveDeflection =
        DeflectionSteps(model, d, checked, own, d.live, c.settings.liveLimit, "live-load", "Live-load");
    return trace;
}

std::map<int32_t, double> SteelUnityRatios(const CpqStruct& model)
{
    std::map<int32_t, double> ratios;
    // The front entry is the member's own section, so pool finds never show up here. Members
    // without a design result are absent from the map instead of having ratio 0.
    for (const pqSteelResult& r : model.SteelResults)
        if (!r.Sections.empty())
            ratios[r.Id] = r.Sections.front().UnityRatio;
    return ratios;
}
