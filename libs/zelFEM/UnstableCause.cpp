#include "libs/zelFEM/UnstableCause.h"
#include "libs/zelTools/pqFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <unordered_map>

namespace {

// A stiffness term beyond 1e150 (or below 1e-150) in the working units over- or underflows in
// the factorisation, which multiplies terms together; real structures stay within 1e-20 to 1e20
// of them. Sizes are powers of ten, so that the sums themselves cannot underflow.
constexpr double kStiffnessRange = 150;
// A value this far from 1 (or its part of a term, as the shear modulus's share of Poisson's
// ratio) is out of all physical bounds in any units.
constexpr double kExtreme = 100;

// One record value in a stiffness term; named only for the message.
struct Factor {
    const char* kind = "";  // "Material"
    int id = 0;
    const char* field = "";  // "E"
    double given = 0;        // as the user gave it
    double part = 0;         // its share of the term, in the working units
    bool poisson = false;
};

// A stiffness term of an element: a geometric part times up to three record values.
struct Term {
    const char* kind = "";  // "member"
    int id = 0;
    double geometry = 1;
    std::array<Factor, 3> factors;
    int count = 0;
};

std::string Number(double v)
{
    return pqFormat("%g", v);
}

// The power of ten of a part of a term: an infinite part counts as beyond every bound.
double Magnitude(double part)
{
    return std::isfinite(part) ? std::log10(std::abs(part)) : HUGE_VAL;
}

// The value that carries the term out of range, named with what it does; none where the term
// stands within range, lacks a value (a zero is no stiffness, which other checks name) or no
// value alone is extreme.
std::optional<std::string> Culprit(const Term& term, bool overflowOnly)
{
    double size = Magnitude(term.geometry);
    for (int k = 0; k < term.count; ++k) {
        const double part = term.factors[k].part;
        if (part == 0 || std::isnan(part))
            return std::nullopt;
        size += Magnitude(part);
    }
    const bool over = size > kStiffnessRange;
    const bool under = size < -kStiffnessRange;
    if (!over && (!under || overflowOnly))
        return std::nullopt;
    const Factor* worst = nullptr;
    for (int k = 0; k < term.count; ++k) {
        const Factor& f = term.factors[k];
        const double part = Magnitude(f.part);
        const bool extreme = over ? part > kExtreme : part < -kExtreme;
        if (extreme && (!worst || (over ? part > Magnitude(worst->part) : part < Magnitude(worst->part))))
            worst = &f;
    }
    if (!worst)
        return std::nullopt;
    std::string text =
        std::string(worst->kind) + " " + std::to_string(worst->id) + ": " + worst->field + " = " + Number(worst->given);
    if (worst->poisson)
        text += worst->given <= -1 ? " is not above -1 and" : " is not below 0.5 and";
    return text + " makes the stiffness of " + term.kind + " " + std::to_string(term.id)
           + (over ? " overflow" : " underflow");
}

struct Properties {
    const CpqStruct& model;
    const CpqStruct& work;
    std::unordered_map<int, int> nodeIndex;

    Properties(const CpqStruct& m, const CpqStruct& w) : model(m), work(w)
    {
        for (size_t i = 0; i < work.Nodes.size(); ++i)
            nodeIndex.emplace(work.Nodes[i].Id, static_cast<int>(i));
    }

    // Position of a record that another refers to by its place in the list, or -1.
    template <class List>
    static int Place(int pos, const List& list)
    {
        return pos >= 1 && pos <= static_cast<int>(list.size()) ? pos - 1 : -1;
    }

    // The largest distance between the element's nodes (0 where one is missing).
    template <size_t N>
    double Size(const int32_t (&nodes)[N]) const
    {
        double size = 0;
        for (size_t a = 0; a < N; ++a)
            for (size_t b = a + 1; b < N; ++b) {
                const auto p = nodeIndex.find(nodes[a]), q = nodeIndex.find(nodes[b]);
                if (p == nodeIndex.end() || q == nodeIndex.end())
                    return 0;
                const pqNd& u = work.Nodes[p->second];
                const pqNd& v = work.Nodes[q->second];
                size = std::max(size, std::hypot(u.x - v.x, u.y - v.y, u.z - v.z));
            }
        return size;
    }

    Factor Modulus(int m) const
    {
        return {"Material", model.Materials[m].Id, "E", model.Materials[m].E, work.Materials[m].E};
    }
    // The shear modulus's share of a term: E / (2 (1 + nu)) with E counted apart.
    Factor Poisson(int m) const
    {
        const double nu = work.Materials[m].Poisson;
        return {"Material", model.Materials[m].Id, "Poisson's ratio", model.Materials[m].Poisson, 1 / (2 * (1 + nu)),
                true};
    }
    Factor SectionValue(int s, const char* field, double pqSect::*value) const
    {
        return {"Section", model.Sections[s].Id, field, model.Sections[s].*value, work.Sections[s].*value};
    }

    // The first culprit among the stiffness terms of the active elements at the node, or of
    // every one.
    std::optional<std::string> Find(int nodeId, bool everywhere) const
    {
        std::optional<std::string> found;
        auto at = [&](const auto& nodes) {
            return everywhere || std::find(std::begin(nodes), std::end(nodes), nodeId) != std::end(nodes);
        };
        auto term = [&](const char* kind, int id, double geometry, std::initializer_list<Factor> factors) {
            if (found)
                return;
            Term t {kind, id, geometry, {}, 0};
            for (const Factor& f : factors)
                t.factors[t.count++] = f;
            found = Culprit(t, everywhere);
        };
        const bool shear = work.AnalysisOptions.ConsiderBeamShearDeformation != 0;
        for (const pqBm& b : work.Beams) {
            const int m = Place(b.Mat, work.Materials), s = Place(b.Sect, work.Sections);
            const double L = Size(b.Nodes);
            if (b.Inactive || !at(b.Nodes) || m < 0 || s < 0 || !(L > 0))
                continue;
            // A truss member's bending terms are condensed out, through the same arithmetic.
            term("member", b.Id, 1 / L, {Modulus(m), SectionValue(s, "A", &pqSect::A)});
            term("member", b.Id, 1 / L, {Modulus(m), SectionValue(s, "Iz", &pqSect::Ix)});
            term("member", b.Id, 1 / L, {Modulus(m), SectionValue(s, "Iy", &pqSect::Iy)});
            term("member", b.Id, 1 / L, {Modulus(m), Poisson(m), SectionValue(s, "J", &pqSect::J)});
            if (shear) {
                term("member", b.Id, 1 / L, {Modulus(m), Poisson(m), SectionValue(s, "Az", &pqSect::Ax)});
                term("member", b.Id, 1 / L, {Modulus(m), Poisson(m), SectionValue(s, "Ay", &pqSect::Ay)});
            }
        }
        auto shells = [&](const auto& list, const char* kind) {
            for (const auto& e : list) {
                const int m = Place(e.Mat, work.Materials), t = Place(e.Thick, work.Thicknesses);
                const double size = Size(e.Nodes);
                if (e.Inactive || !at(e.Nodes) || m < 0 || t < 0 || !(size > 0))
                    continue;
                const int id = model.Thicknesses[t].Id;
                const double given = model.Thicknesses[t].fThick, h = work.Thicknesses[t].fThick;
                term(kind, e.Id, 1, {Modulus(m), {"Thickness", id, "the thickness", given, h}});
                term(kind, e.Id, 1 / (size * size), {Modulus(m), {"Thickness", id, "the thickness", given, h * h * h}});
            }
        };
        shells(work.Shell3s, "Shell3");
        shells(work.Shell4s, "Shell4");
        for (const pqBrick& e : work.Bricks) {
            const int m = Place(e.Mat, work.Materials);
            const double size = Size(e.Nodes);
            if (!e.Inactive && at(e.Nodes) && m >= 0 && size > 0)
                term("brick", e.Id, size, {Modulus(m)});
        }
        return found;
    }
};

}  // namespace

std::string ExplainInstability(const CpqStruct& model, const CpqStruct& work, int nodeId, const std::string& unstable)
{
    if (model.Materials.size() != work.Materials.size() || model.Sections.size() != work.Sections.size()
        || model.Thicknesses.size() != work.Thicknesses.size())
        return unstable;
    const Properties properties(model, work);
    std::optional<std::string> cause = properties.Find(nodeId, false);
    if (!cause)
        cause = properties.Find(nodeId, true);
    if (!cause)
        return unstable;
    std::string rest = unstable;
    if (rest.rfind("The ", 0) == 0)
        rest[0] = 't';
    return *cause + ", and " + rest;
}
