#include "libs/zelFEM/LoadCaseGenerators.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/MemberChains.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqFormat.h"

namespace {

constexpr std::size_t MaxLabelLength = 127;

bool IsSelectedMember(const pqBm& m) { return IsRecordSelected(m); }

int NextCaseId(const CpqStruct& model)
{
    int id = 0;
    for (const pqLoadCase& c : model.LoadCases)
        id = std::max(id, c.Id);
    return id + 1;
}

// Names of the new cases and combinations must be new and fit the file's fields.
void CheckNewNames(const CpqStruct& model, const GeneratedLoadCases& g)
{
    for (const pqLoadCase& c : g.Cases) {
        if (c.Label.size() > MaxLabelLength)
            throw pqException::Format("The load case name %s is too long.", c.Label.c_str());
        for (const pqLoadCase& old : model.LoadCases)
            if (old.Label == c.Label)
                throw pqException::Format("A load case named %s exists already.", c.Label.c_str());
    }
    for (const pqLoadComb& c : g.Combinations) {
        if (c.Label.size() > MaxLabelLength)
            throw pqException::Format("The load combination name %s is too long.", c.Label.c_str());
        for (const pqLoadComb& old : model.LoadCombinations)
            if (old.Label == c.Label)
                throw pqException::Format("A load combination named %s exists already.", c.Label.c_str());
    }
}

void AddCase(const CpqStruct& model, GeneratedLoadCases& g, const std::string& label, const std::string& description,
             pqCaseLoad loads)
{
    pqLoadCase c;
    c.Id = NextCaseId(model) + static_cast<int>(g.Cases.size());
    c.Label = label;
    c.Description = description;
    g.Cases.push_back(std::move(c));
    g.Loads.push_back(std::move(loads));
}

const pqLoadComb* ChosenCombination(const CpqStruct& model, int index)
{
    if (index < 0)
        return nullptr;
    if (static_cast<std::size_t>(index) >= model.LoadCombinations.size())
        throw pqException("Choose a load combination.");
    return &model.LoadCombinations[index];
}

// ---- pattern loads -------------------------------------------------------------------------

struct Span {
    int Chain = 0;   // 0-based
    int Number = 1;  // 1-based within its chain
};

struct Pattern {
    std::string Description;
    std::vector<bool> Loaded;  // per span
};

bool HasTranslationSupport(const CpqStruct& model, int node)
{
    auto it = std::lower_bound(model.Supports.begin(), model.Supports.end(), node,
                               [](const pqSupt& s, int v) { return s.Id < v; });
    for (; it != model.Supports.end() && it->Id == node; ++it)
        if (it->Restraint[0] == '1' || it->Restraint[1] == '1' || it->Restraint[2] == '1')
            return true;
    return false;
}

std::unordered_set<int> NodesOfUnselectedMembers(const CpqStruct& model)
{
    std::unordered_set<int> nodes;
    for (const pqBm& m : model.Beams)
        if (!IsSelectedMember(m))
            nodes.insert(m.Nodes, m.Nodes + pqBm::NodeCount);
    return nodes;
}

struct SpanLayout {
    std::vector<Span> Spans;
    std::unordered_map<int, int> SpanOfMember;  // member id -> span
    // The node between spans s and s + 1 of one chain, by s.
    std::vector<std::pair<int, int>> InteriorBreaks;  // (span before, node)
};

SpanLayout LayOutSpans(const CpqStruct& model, const std::vector<MemberChain>& chains)
{
    const std::unordered_set<int> meeting = NodesOfUnselectedMembers(model);
    SpanLayout layout;
    for (std::size_t c = 0; c < chains.size(); ++c) {
        const MemberChain& chain = chains[c];
        layout.Spans.push_back({static_cast<int>(c), 1});
        for (std::size_t i = 0; i < chain.Members.size(); ++i) {
            if (i > 0) {
                const int node = chain.Nodes[i];
                if (HasTranslationSupport(model, node) || meeting.count(node)) {
                    layout.InteriorBreaks.push_back({static_cast<int>(layout.Spans.size()) - 1, node});
                    layout.Spans.push_back({static_cast<int>(c), layout.Spans.back().Number + 1});
                }
            }
            layout.SpanOfMember[model.Beams[chain.Members[i]].Id] = static_cast<int>(layout.Spans.size()) - 1;
        }
    }
    return layout;
}

std::vector<Pattern> LivePatterns(const SpanLayout& layout)
{
    const std::size_t n = layout.Spans.size();
    std::vector<Pattern> all;
    all.push_back({"all spans", std::vector<bool>(n, true)});
    Pattern odd {"odd spans", std::vector<bool>(n)};
    Pattern even {"even spans", std::vector<bool>(n)};
    for (std::size_t s = 0; s < n; ++s) {
        odd.Loaded[s] = layout.Spans[s].Number % 2 == 1;
        even.Loaded[s] = !odd.Loaded[s];
    }
    all.push_back(odd);
    all.push_back(even);
    for (const auto& [before, node] : layout.InteriorBreaks) {
        Pattern beside {"the spans beside node " + std::to_string(node), std::vector<bool>(n)};
        beside.Loaded[before] = beside.Loaded[before + 1] = true;
        all.push_back(beside);
    }
    std::vector<Pattern> kept;
    for (const Pattern& p : all) {
        const bool empty = std::none_of(p.Loaded.begin(), p.Loaded.end(), [](bool b) { return b; });
        const bool repeated = std::any_of(kept.begin(), kept.end(), [&](const Pattern& k) { return k.Loaded == p.Loaded; });
        if (!empty && !repeated)
            kept.push_back(p);
    }
    return kept;
}

template <class Load>
void CopyLoadsOnSpans(const std::vector<Load>& from, std::vector<Load>& to, const SpanLayout& layout,
                      const std::vector<bool>& loaded)
{
    for (const Load& l : from) {
        auto it = layout.SpanOfMember.find(l.Id);
        if (it != layout.SpanOfMember.end() && loaded[it->second])
            to.push_back(l);
    }
}

// ---- moving loads --------------------------------------------------------------------------

void CheckVehicle(const MovingLoadRequest& r)
{
    if (r.Distances.empty() || r.Distances.size() != r.Loads.size())
        throw pqException("Give at least one axle, each with its distance and load.");
    if (r.Distances[0] != 0.0)
        throw pqException("The first axle's distance must be 0.");
    for (std::size_t i = 0; i < r.Distances.size(); ++i) {
        if (!std::isfinite(r.Distances[i]) || !std::isfinite(r.Loads[i]))
            throw pqException("Axle distances and loads must be numbers.");
        if (i > 0 && r.Distances[i] <= r.Distances[i - 1])
            throw pqException("Axle distances must increase from the first axle to the last.");
    }
    if (!(r.Step > 0.0) || !std::isfinite(r.Step))
        throw pqException("The step must be greater than 0.");
    if (r.Prefix.empty())
        throw pqException("Give the name of the moving load cases.");
}

MemberChain TheRunFrom(const CpqStruct& model, int startNode)
{
    std::vector<MemberChain> chains = FindMemberChains(model.Nodes, model.Beams, IsSelectedMember);
    if (chains.empty())
        throw pqException("Select the members the load moves along.");
    if (chains.size() > 1)
        throw pqException::Format("The selected members must form one continuous run; they form %zu.", chains.size());
    MemberChain chain = std::move(chains.front());
    if (startNode == chain.Nodes.back() && startNode != chain.Nodes.front()) {
        std::reverse(chain.Nodes.begin(), chain.Nodes.end());
        std::reverse(chain.Members.begin(), chain.Members.end());
        std::reverse(chain.Reversed.begin(), chain.Reversed.end());
        chain.Reversed.flip();
    } else if (startNode != chain.Nodes.front()) {
        throw pqException::Format("Node %d is not an end of the selected members (%d or %d).", startNode,
                                  chain.Nodes.front(), chain.Nodes.back());
    }
    return chain;
}

// Members along the run with where each starts.
struct RunGeometry {
    MemberChain Chain;
    std::vector<double> Lengths;
    std::vector<double> Starts;  // running sum of the lengths before each member
    double Total = 0.0;
};

RunGeometry MeasureRun(const CpqStruct& model, MemberChain chain)
{
    RunGeometry run;
    run.Lengths = ChainMemberLengths(chain, model.Nodes, model.Beams);
    for (std::size_t i = 0; i < run.Lengths.size(); ++i) {
        if (!(run.Lengths[i] > 0.0))
            throw pqException::Format("Member %d has no length.", model.Beams[chain.Members[i]].Id);
        run.Starts.push_back(run.Total);
        run.Total += run.Lengths[i];
    }
    run.Chain = std::move(chain);
    return run;
}

// A point load for an axle at `s` along the run (0 <= s <= Total).
pqPtLoad AxleLoad(const CpqStruct& model, const RunGeometry& run, double s, double weight, int direction)
{
    auto it = std::upper_bound(run.Starts.begin(), run.Starts.end(), s);
    const std::size_t i = it == run.Starts.begin() ? 0 : static_cast<std::size_t>(it - run.Starts.begin()) - 1;
    const double along = std::clamp(s - run.Starts[i], 0.0, run.Lengths[i]);
    pqPtLoad l;
    l.Id = model.Beams[run.Chain.Members[i]].Id;
    l.CoordSystem = COORD_GLOBAL;
    l.DistanceType = DISTANCE_ABSOLUTE;
    l.Direction = direction;
    l.Distance = run.Chain.Reversed[i] ? run.Lengths[i] - along : along;
    l.Value = -weight;
    return l;
}

std::string NumberedLabel(const std::string& prefix, std::size_t number)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "_%03zu", number);
    return prefix + digits;
}

}  // namespace

GeneratedLoadCases GeneratePatternLoads(const CpqStruct& model, const PatternLoadRequest& request)
{
    if (request.LiveCase < 0 || static_cast<std::size_t>(request.LiveCase) >= model.LoadCases.size()
        || model.CaseLoads.size() != model.LoadCases.size())
        throw pqException("Choose the live load case.");
    const std::vector<MemberChain> chains = FindMemberChains(model.Nodes, model.Beams, IsSelectedMember);
    if (chains.empty())
        throw pqException("Select the beams to load in patterns.");
    const SpanLayout layout = LayOutSpans(model, chains);
    const std::string& live = model.LoadCases[request.LiveCase].Label;
    const pqCaseLoad& liveLoads = model.CaseLoads[request.LiveCase];
    const std::vector<bool> everySpan(layout.Spans.size(), true);
    pqCaseLoad onSelection;
    CopyLoadsOnSpans(liveLoads.PointLoads, onSelection.PointLoads, layout, everySpan);
    CopyLoadsOnSpans(liveLoads.LineLoads, onSelection.LineLoads, layout, everySpan);
    if (onSelection.PointLoads.empty() && onSelection.LineLoads.empty())
        throw pqException::Format("The load case %s has no point or line loads on the selected members.", live.c_str());
    const pqLoadComb* combination = ChosenCombination(model, request.Combination);
    if (combination
        && std::none_of(combination->Terms.begin(), combination->Terms.end(),
                        [&](const pqLoadCombTerm& t) { return t.Name == live; }))
        throw pqException::Format("The load combination %s does not use the load case %s.",
                                  combination->Label.c_str(), live.c_str());

    GeneratedLoadCases g;
    const std::vector<Pattern> patterns = LivePatterns(layout);
    for (std::size_t k = 0; k < patterns.size(); ++k) {
        const std::string suffix = "_P" + std::to_string(k + 1);
        pqCaseLoad loads;
        CopyLoadsOnSpans(liveLoads.PointLoads, loads.PointLoads, layout, patterns[k].Loaded);
        CopyLoadsOnSpans(liveLoads.LineLoads, loads.LineLoads, layout, patterns[k].Loaded);
        const std::size_t count = loads.PointLoads.size() + loads.LineLoads.size();
        AddCase(model, g, live + suffix, live + " on " + patterns[k].Description, std::move(loads));
        g.Summary.push_back(live + suffix + ": " + patterns[k].Description + " (" + std::to_string(count) + " loads)");
        if (combination) {
            pqLoadComb copy = *combination;
            copy.Label = combination->Label + suffix;
            for (pqLoadCombTerm& t : copy.Terms)
                if (t.Name == live)
                    t.Name = live + suffix;
            g.Combinations.push_back(std::move(copy));
        }
    }
    CheckNewNames(model, g);
    return g;
}

GeneratedLoadCases GenerateMovingLoads(const CpqStruct& model, const MovingLoadRequest& request)
{
    CheckVehicle(request);
    if (model.CaseLoads.size() != model.LoadCases.size())
        throw pqException("The load cases and their loads do not match.");
    const RunGeometry run = MeasureRun(model, TheRunFrom(model, request.StartNode));
    const pqLoadComb* combination = ChosenCombination(model, request.Combination);
    const double last = request.Distances.back();
    const double tolerance = 1e-9 * std::max(run.Total, last);
    const std::size_t steps = static_cast<std::size_t>(std::floor((run.Total + last) / request.Step + 1e-9)) + 1;
    const std::size_t passes = request.Reverse ? 2 : 1;
    if (steps > MaxGeneratedLoadCases / passes)
        throw pqException::Format("The step gives more than %zu load cases; choose a longer step.",
                                  MaxGeneratedLoadCases);
    const int direction = model.VerticalAxis ? DIR_Z : DIR_Y;

    GeneratedLoadCases g;
    for (std::size_t pass = 0; pass < passes; ++pass) {
        for (std::size_t k = 0; k < steps; ++k) {
            const double front = static_cast<double>(k) * request.Step;
            pqCaseLoad loads;
            double weight = 0.0;
            for (std::size_t a = 0; a < request.Distances.size(); ++a) {
                double s = front - request.Distances[a];
                if (s < -tolerance || s > run.Total + tolerance)
                    continue;
                s = std::clamp(s, 0.0, run.Total);
                if (pass == 1)
                    s = run.Total - s;
                loads.PointLoads.push_back(AxleLoad(model, run, s, request.Loads[a], direction));
                weight += request.Loads[a];
            }
            if (loads.PointLoads.empty())
                continue;
            std::stable_sort(loads.PointLoads.begin(), loads.PointLoads.end(),
                             [](const pqPtLoad& x, const pqPtLoad& y) { return x.Id < y.Id; });
            const std::string label = NumberedLabel(request.Prefix, g.Cases.size() + 1);
            const std::string where =
                pqFormat("first axle at %g from node %d%s", front,
                         pass == 0 ? run.Chain.Nodes.front() : run.Chain.Nodes.back(), pass == 0 ? "" : ", back");
            const std::size_t axles = loads.PointLoads.size();
            AddCase(model, g, label, where, std::move(loads));
            g.Summary.push_back(pqFormat("%s: %s (%zu %s, %g)", label.c_str(), where.c_str(), axles,
                                         axles == 1 ? "axle" : "axles", weight));
            if (combination) {
                pqLoadComb copy = *combination;
                copy.Label = combination->Label + "_" + label;
                copy.Terms.push_back({label, request.CombinationFactor});
                g.Combinations.push_back(std::move(copy));
            }
        }
    }
    CheckNewNames(model, g);
    return g;
}

void AddGeneratedLoadCases(CpqStruct& model, const GeneratedLoadCases& generated)
{
    model.LoadCases.insert(model.LoadCases.end(), generated.Cases.begin(), generated.Cases.end());
    model.CaseLoads.resize(model.LoadCases.size() - generated.Cases.size());
    model.CaseLoads.insert(model.CaseLoads.end(), generated.Loads.begin(), generated.Loads.end());
    model.LoadCombinations.insert(model.LoadCombinations.end(), generated.Combinations.begin(),
                                  generated.Combinations.end());
}
