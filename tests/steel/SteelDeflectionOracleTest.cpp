// The deflection check judged by the analysis itself. For every member of a table of models,
// its report names the nodes the deflection was measured from; in the batch's own nodal
// displacements (of the combination the deflection comes from) those nodes barely move along
// the direction measured, and the deflection reported is at least that of each of the member's
// nodes relative to their line. Nothing here asks the design which node holds what.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/ElementGroups.h"
#include "libs/zelFEM/SteelDesignRun.h"
#include "libs/zelFEM/SteelMemberDesign.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelTools/pqException.h"
#include "tests/steel/steel_run_fixture.h"

namespace {

// What a report's note says the deflection was measured from: "... nodes 4 and 2, node 2 on
// member 1" names nodes 4 and 2 and that node 2 rests on member 1; "... node 1 (...)" node 1.
struct MeasuredFrom {
    std::vector<int32_t> nodes;
    std::vector<std::pair<int32_t, int32_t>> restsOn;  // node, member
    bool held = true;                                  // "neither end held" says they are not supports
};

std::vector<int32_t> Numbers(const std::string& text)
{
    std::vector<int32_t> ids;
    for (size_t i = 0; i < text.size();) {
        if (text[i] >= '0' && text[i] <= '9') {
            size_t end = i;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9')
                ++end;
            ids.push_back(static_cast<int32_t>(std::stol(text.substr(i, end - i))));
            i = end;
        } else {
            ++i;
        }
    }
    return ids;
}

MeasuredFrom Parse(const std::string& note)
{
    MeasuredFrom f;
    const size_t comma = note.find(", node ");
    f.nodes = Numbers(note.substr(0, std::min(comma, note.find('('))));
    for (size_t at = comma; at != std::string::npos; at = note.find(", node ", at + 1)) {
        const std::vector<int32_t> pair = Numbers(note.substr(at, note.find(',', at + 1) - at));
        if (pair.size() == 2)
            f.restsOn.push_back({pair[0], pair[1]});
    }
    f.held = note.find("neither end held") == std::string::npos;
    return f;
}

const pqNd& NodeOf(const CpqStruct& m, int32_t id, size_t& index)
{
    for (size_t i = 0; i < m.Nodes.size(); ++i)
        if (m.Nodes[i].Id == id) {
            index = i;
            return m.Nodes[i];
        }
    ADD_FAILURE() << "no node " << id;
    index = 0;
    return m.Nodes.front();
}

// One member report's deflection check as the oracle reads it.
struct Report {
    const pqBm* beam = nullptr;
    pqBmEx ex;
    std::string note[2];  // along local y and local z
    MeasuredFrom from[2];
    double reported = 0.0;  // model units
    int combination = -1;
};

struct Verdict {
    double worstFraction = 0.0;  // of the measured-from nodes' movement to the deflection reported
    int members = 0;
};

// Judges every member report of a designed model; `fraction` is how far the nodes measured from
// may move, as a fraction of the largest deflection the reports measured from them give (the
// deflection of their span, which a member of it may show only in part). A node the report
// says the member rests on may move, besides, by as much as the member it rests on deflects and
// its own nodes move: that member's report answers for it.
void Judge(const CpqStruct& m, const std::string& name, double fraction, Verdict& v)
{
    const double toIn = pqUnitScale(m.Units, steel::SteelWorkingUnits())[UNIT_TRANSLATION];
    std::map<int32_t, Report> reports;
    for (const pqSteelResult& r : m.SteelResults) {
        const std::string section = pqGetFixedText(r.Sections.at(0).Section);
        const steel::SteelTrace trace = TraceSteelCheck(m, r.Id, section);
        if (trace.totalDeflection.empty())
            continue;
        const std::string where = name + " member " + std::to_string(r.Id);
        Report& report = reports[r.Id];
        const auto& steps = trace.totalDeflection;
        report.note[0] = report.note[1] = steps.front().note;
        std::string station;
        report.reported = -1.0;
        for (const auto& s : steps) {
            if (s.text == "Sideways span")
                report.note[1] = s.note;
            if (s.text.rfind("Largest", 0) == 0) {
                report.reported = s.value / toIn;
                station = s.note;
            }
        }
        ASSERT_GE(report.reported, 0.0) << where;
        if (std::getenv("ORACLE_SHOW"))
            std::printf("  %s: %s | %s | %.6g\n", where.c_str(), report.note[0].c_str(), report.note[1].c_str(),
                        report.reported);
        for (int k = 0; k < 2; ++k) {
            report.from[k] = Parse(report.note[k]);
            ASSERT_TRUE(report.from[k].nodes.size() == 1 || report.from[k].nodes.size() == 2)
                << where << ": " << report.note[k];
        }
        for (size_t c = 0; c < m.LoadCombinations.size(); ++c)
            if (station.rfind(m.LoadCombinations[c].Label + " at ", 0) == 0
                && (report.combination < 0
                    || m.LoadCombinations[c].Label.size() > m.LoadCombinations[report.combination].Label.size()))
                report.combination = static_cast<int>(c);
        ASSERT_GE(report.combination, 0) << where << ": " << station;
        for (const pqBm& b : m.Beams)
            if (b.Id == r.Id)
                report.beam = &b;
        ASSERT_TRUE(report.beam);
        ASSERT_TRUE(CpqBmGroup::GetBeamEx(report.ex, *report.beam, m, 0));
        ++v.members;
    }

    for (const auto& [id, report] : reports) {
        const std::string where = name + " member " + std::to_string(id);
        const pqCombResult& result = m.CombinationResults[report.combination];
        double largest = 0.0;
        for (const pqResult6Val& d : result.NodalDisplacements)
            largest = std::max(largest, std::hypot(d.Values[0], d.Values[1], d.Values[2]));
        const double floor = 1e-6 * largest + 1e-12;
        auto moved = [&](int32_t node, const pqBmEx& ex, int axis, const pqNd** at = nullptr) {
            size_t i = 0;
            const pqNd& n = NodeOf(m, node, i);
            if (at)
                *at = &n;
            const double* u = result.NodalDisplacements.at(i).Values;
            return u[0] * ex.Axes[axis][0] + u[1] * ex.Axes[axis][1] + u[2] * ex.Axes[axis][2];
        };
        double rel[2][2] = {{0, 0}, {0, 0}};  // [member node][y, z]
        for (int k = 0; k < 2; ++k) {
            const MeasuredFrom& from = report.from[k];
            // the span's deflection: the largest of the reports measured from the same nodes
            double span = report.reported;
            for (const auto& [other, o] : reports)
                if (o.note[k] == report.note[k] && o.combination == report.combination)
                    span = std::max(span, o.reported);
            for (int32_t n : from.nodes) {
                if (!from.held)
                    continue;
                double allowed = fraction * span + floor;
                for (const auto& [node, on] : from.restsOn) {
                    if (node != n)
                        continue;
                    const auto carrier = reports.find(on);
                    ASSERT_NE(carrier, reports.end()) << where << ": no report of member " << on;
                    double carried = carrier->second.reported;
                    for (int32_t c : carrier->second.from[0].nodes)
                        carried = std::max(carried, carrier->second.reported + std::abs(moved(c, report.ex, k + 1)));
                    allowed += carried;
                }
                const double u = std::abs(moved(n, report.ex, k + 1));
                EXPECT_LE(u, allowed) << where << (k ? " sideways" : "") << ": node " << n << " moves " << u
                                      << " for a deflection of " << span << " (" << report.note[k] << ")";
                if (span > floor && from.restsOn.empty())
                    v.worstFraction = std::max(v.worstFraction, u / span);
            }
            // each node of the member relative to the line through them
            const pqNd* a = nullptr;
            const double ua = moved(from.nodes.front(), report.ex, k + 1, &a);
            const pqNd* b = a;
            const double ub = from.nodes.size() == 2 ? moved(from.nodes.back(), report.ex, k + 1, &b) : ua;
            for (int e = 0; e < 2; ++e) {
                const pqNd* p = nullptr;
                const double up = moved(report.beam->Nodes[e], report.ex, k + 1, &p);
                const double ab[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
                const double ap[3] = {p->x - a->x, p->y - a->y, p->z - a->z};
                const double len2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
                const double t = len2 > 0.0 ? (ab[0] * ap[0] + ab[1] * ap[1] + ab[2] * ap[2]) / len2 : 0.0;
                rel[e][k] = up - (ua + t * (ub - ua));
            }
        }
        for (int e = 0; e < 2; ++e)
            EXPECT_LE(std::hypot(rel[e][0], rel[e][1]), report.reported * (1.0 + 1e-6) + floor)
                << where << ": node " << report.beam->Nodes[e] << " deflects more than reported";
    }
}

// The span of 240 in of the round-4 cases: W18X50 members 1 (nodes 1-2) and 2 (2-3), pinned at
// node 1, on a roller at node 3, 0.3 kip/in down, Lb 240 in, Cb computed.
void Span(SteelModel& t, double w = -300.0)
{
    const int sect = t.Section("W18X50");
    t.b.Node(1, 0, 0, 0);
    t.b.Node(2, 120, 0, 0);
    t.b.Node(3, 240, 0, 0);
    t.b.Beam(1, 1, 2).Sect = sect;
    t.b.Beam(2, 2, 3).Sect = sect;
    t.b.Support(1, "111100");
    t.b.Support(3, "011000");
    t.b.LineLoad("W", 1, DIR_Y, w);
    t.b.LineLoad("W", 2, DIR_Y, w);
    t.m.SteelCriteria[0].Lb = 240.0;
    t.m.SteelCriteria[0].Cb = 0.0;
}

// The same span of four members of 60 in (nodes 1 to 5).
void Span4(SteelModel& t)
{
    const int sect = t.Section("W18X50");
    for (int i = 0; i < 5; ++i)
        t.b.Node(i + 1, 60.0 * i, 0, 0);
    for (int i = 1; i <= 4; ++i) {
        t.b.Beam(i, i, i + 1).Sect = sect;
        t.b.LineLoad("W", i, DIR_Y, -300.0);
    }
    t.b.Support(1, "111100");
    t.b.Support(5, "011000");
    t.m.SteelCriteria[0].Lb = 240.0;
    t.m.SteelCriteria[0].Cb = 0.0;
}

void Spring(SteelModel& t, int node, int dof, double k, const char* nonlinear = "000000")
{
    pqSpring s;
    s.Id = node;
    s.K[dof] = k;
    std::snprintf(s.Nonlinear, sizeof s.Nonlinear, "%s", nonlinear);
    t.m.NodalSprings.push_back(s);
}

// A member from node a to node b of the section, with its nonlinear type and its releases.
pqBm& Member(SteelModel& t, int id, int a, int b, const std::string& section, int nonlinear = NONLINEAR_NONE,
             const char* startRelease = "000000", const char* endRelease = "000000")
{
    pqBm& m = t.b.Beam(id, a, b);
    m.Sect = t.Section(section);
    m.Nonlinear = nonlinear;
    if (std::string(startRelease) != "000000" || std::string(endRelease) != "000000") {
        pqRels r;
        r.Id = id;
        std::snprintf(r.StartRelease, sizeof r.StartRelease, "%s", startRelease);
        std::snprintf(r.EndRelease, sizeof r.EndRelease, "%s", endRelease);
        t.m.Releases.push_back(r);
    }
    return m;
}

// A steel plate 0.5 in thick of Shell4s in the plane z = 0 from x0 to x1 (steps of 60 in),
// between y0 and y1 (one row), its nodes numbered from `first`; its edge on y = 0 takes the
// beam's nodes (at 60 in steps, node 1 at x = 0).
void Plate(SteelModel& t, double x0, double x1, double y1, int first)
{
    pqThick th;
    th.Id = 1;
    th.fThick = 0.5;
    t.m.Thicknesses.push_back(th);
    int id = first, shell = 1;
    auto beamNode = [](double x) { return 1 + static_cast<int>(std::lround(x / 60.0)); };
    for (double x = x0; x <= x1 + 1e-9; x += 60.0)
        t.b.Node(id++, x, y1, 0);
    for (double x = x0; x < x1 - 1e-9; x += 60.0) {
        const int k = first + static_cast<int>(std::lround((x - x0) / 60.0));
        t.b.Shell4(shell++, beamNode(x), beamNode(x + 60.0), k + 1, k);
    }
}

// Steel bricks 10 in thick (z from 0 to 10) under or over the beam from x0 to x1, between y =
// 0 and y1, 60 in long: the beam runs along their edge at z = 0 and y = 0 through its nodes.
void Bricks(SteelModel& t, double x0, double x1, double y1, int first)
{
    int id = first, brick = 1;
    std::vector<std::array<int, 4>> rows;  // per x: (0, 0) (0, 10) (y1, 0) (y1, 10) in (y, z)
    for (double x = x0; x <= x1 + 1e-9; x += 60.0) {
        const std::array<int, 4> r {1 + static_cast<int>(std::lround(x / 60.0)), id, id + 1, id + 2};
        t.b.Node(id++, x, 0, 10);
        t.b.Node(id++, x, y1, 0);
        t.b.Node(id++, x, y1, 10);
        rows.push_back(r);
    }
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const auto& a = rows[i];
        const auto& c = rows[i + 1];
        t.b.Brick(brick++, {a[0], c[0], c[1], a[1], a[2], c[2], c[3], a[3]});
    }
}

struct OracleCase {
    const char* name;
    std::function<void(SteelModel&)> build;
};

const OracleCase Cases[] = {
    {"span alone", [](SteelModel& t) { Span(t); }},
    {"tension-only spring at mid-span",
     [](SteelModel& t) {
         Span(t);
         Spring(t, 2, 1, 1.0e6, "020000");
     }},
    {"tension-only post at mid-span",
     [](SteelModel& t) {
         Span(t);
         t.b.Node(4, 120, -120, 0);
         Member(t, 3, 4, 2, "W18X50", NONLINEAR_TENSION_ONLY);
         t.b.Support(4, "111111");
     }},
    {"post released along its axis at its top",
     [](SteelModel& t) {
         Span(t);
         t.b.Node(4, 120, -120, 0);
         Member(t, 3, 2, 4, "W18X50", NONLINEAR_NONE, "100000");
         t.b.Support(4, "111111");
     }},
    {"compression-only hanger",
     [](SteelModel& t) {
         Span(t);
         t.b.Node(4, 120, 120, 0);
         Member(t, 3, 2, 4, "W10X49", NONLINEAR_COMPRESSION_ONLY);
         t.b.Support(4, "111111");
     }},
    {"tension-only hanger",
     [](SteelModel& t) {
         Span(t);
         t.b.Node(4, 120, 120, 0);
         Member(t, 3, 2, 4, "W10X49", NONLINEAR_TENSION_ONLY);
         t.b.Support(4, "111111");
     }},
    {"column under mid-span",
     [](SteelModel& t) {
         Span(t);
         t.b.Node(4, 120, -120, 0);
         Member(t, 3, 4, 2, "W10X49");
         t.b.Support(4, "111111");
     }},
    {"stiff spring",
     [](SteelModel& t) {
         Span(t);
         Spring(t, 2, 1, 1.0e9);
     }},
    {"spring of 1000 kip/in",
     [](SteelModel& t) {
         Span(t);
         Spring(t, 2, 1, 1.0e6);
     }},
    {"soft spring",
     [](SteelModel& t) {
         Span(t);
         Spring(t, 2, 1, 1.0e4);
     }},
    {"compression-only spring under uplift",
     [](SteelModel& t) {
         Span(t, 300.0);
         Spring(t, 2, 1, 1.0e6, "010000");
     }},
    {"cantilever on a slack spring",
     [](SteelModel& t) {
         const int sect = t.Section("W18X50");
         t.b.Node(1, 0, 0, 0);
         t.b.Node(2, 120, 0, 0);
         t.b.Beam(1, 1, 2).Sect = sect;
         t.b.Support(1, "111111");
         Spring(t, 2, 1, 1.0e6, "020000");
         t.b.NodalLoad("W", 2, DIR_Y, -5000.0);
         t.m.SteelCriteria[0].Cb = 0.0;
     }},
    {"hanging plate",
     [](SteelModel& t) {
         Span4(t);
         Plate(t, 60, 180, -60, 10);
     }},
    {"wall under the middle half",
     [](SteelModel& t) {
         Span4(t);
         Plate(t, 60, 180, -60, 10);
         for (int n : {10, 11, 12})
             t.b.Support(n, "111000");
     }},
    {"hanging bricks",
     [](SteelModel& t) {
         Span4(t);
         Bricks(t, 60, 180, -30, 10);
         t.b.Support(15, "001000");  // the bricks would turn about the beam
     }},
    {"bricks under the middle half",
     [](SteelModel& t) {
         Span4(t);
         Bricks(t, 60, 180, -30, 10);
         for (int n = 10; n < 19; ++n)
             if ((n - 10) % 3)
                 t.b.Support(n, "111000");
     }},
    // spans of usual proportions: 2 x 360 in on a column of 144 in, on a spring of 1000 kip/in
    {"continuous beam on a column",
     [](SteelModel& t) {
         const int sect = t.Section("W18X50");
         for (int i = 0; i < 3; ++i)
             t.b.Node(i + 1, 360.0 * i, 0, 0);
         t.b.Beam(1, 1, 2).Sect = sect;
         t.b.Beam(2, 2, 3).Sect = sect;
         t.b.Support(1, "111100");
         t.b.Support(3, "011000");
         t.b.LineLoad("W", 1, DIR_Y, -300.0);
         t.b.LineLoad("W", 2, DIR_Y, -300.0);
         t.b.Node(4, 360, -144, 0);
         Member(t, 3, 4, 2, "W10X49");
         t.b.Support(4, "111111");
     }},
    {"continuous beam on a spring",
     [](SteelModel& t) {
         const int sect = t.Section("W18X50");
         for (int i = 0; i < 3; ++i)
             t.b.Node(i + 1, 360.0 * i, 0, 0);
         t.b.Beam(1, 1, 2).Sect = sect;
         t.b.Beam(2, 2, 3).Sect = sect;
         t.b.Support(1, "111100");
         t.b.Support(3, "011000");
         t.b.LineLoad("W", 1, DIR_Y, -300.0);
         Spring(t, 2, 1, 1.0e6);
     }},
    // last round's: a hanger at mid-span, cantilevers joined at their tips, a sideways support
    // at a tip, a hanger at a tip, a girder with a floor beam, an overhang
    {"hanger at mid-span",
     [](SteelModel& t) {
         const int w = t.Section("W18X50");
         t.b.Node(1, 0, 0, 0);
         t.b.Node(2, 240, 0, 0);
         t.b.Node(3, 480, 0, 0);
         t.b.Node(4, 240, -120, 0);
         t.b.Beam(1, 1, 2).Sect = w;
         t.b.Beam(2, 2, 3).Sect = w;
         t.b.Beam(3, 2, 4).Sect = w;
         t.b.Support(1, "111100");
         t.b.Support(3, "011000");
         t.b.NodalLoad("W", 4, DIR_Y, -30000.0);
     }},
    {"cantilevers joined at their tips",
     [](SteelModel& t) {
         const int w = t.Section("W18X50");
         t.b.Node(1, 0, 0, 0);
         t.b.Node(2, 120, 0, 0);
         t.b.Node(3, 0, 0, 120);
         t.b.Node(4, 120, 0, 120);
         t.b.Beam(1, 1, 2).Sect = w;
         t.b.Beam(2, 3, 4).Sect = w;
         t.b.Beam(3, 2, 4).Sect = w;
         t.b.Support(1, "111111");
         t.b.Support(3, "111111");
         t.b.NodalLoad("W", 2, DIR_Y, -25000.0);
         t.b.NodalLoad("W", 4, DIR_Y, -25000.0);
     }},
    {"sideways support at a tip",
     [](SteelModel& t) {
         t.b.Node(1, 0, 0, 0);
         t.b.Node(2, 120, 0, 0);
         t.b.Beam(1, 1, 2).Sect = t.Section("W18X50");
         t.b.Support(1, "111111");
         t.b.Support(2, "001000");
         t.b.NodalLoad("W", 2, DIR_Y, -25000.0);
     }},
    {"hanger at a tip",
     [](SteelModel& t) {
         const int w = t.Section("W18X50");
         t.b.Node(1, 0, 0, 0);
         t.b.Node(2, 240, 0, 0);
         t.b.Node(3, 240, -120, 0);
         t.b.Beam(1, 1, 2).Sect = w;
         t.b.Beam(2, 2, 3).Sect = w;
         t.b.Support(1, "111111");
         t.b.NodalLoad("W", 3, DIR_Y, -8000.0);
     }},
    {"girder with a floor beam",
     [](SteelModel& t) {
         const int w = t.Section("W18X50");
         t.b.Node(1, 0, 0, 0);
         t.b.Node(2, 120, 0, 0);
         t.b.Node(3, 240, 0, 0);
         t.b.Node(4, 120, 0, 60);
         t.b.Beam(1, 1, 2).Sect = w;
         t.b.Beam(2, 2, 3).Sect = w;
         t.b.Beam(3, 4, 2).Sect = w;
         t.b.Support(1, "111100");
         t.b.Support(3, "011000");
         t.b.Support(4, "111000");
         t.b.LineLoad("W", 3, DIR_Y, -500.0);
     }},
    {"overhang",
     [](SteelModel& t) {
         const int w = t.Section("W18X50");
         t.b.Node(1, 0, 0, 0);
         t.b.Node(2, 240, 0, 0);
         t.b.Node(3, 360, 0, 0);
         t.b.Beam(1, 1, 2).Sect = w;
         t.b.Beam(2, 2, 3).Sect = w;
         t.b.Support(1, "111100");
         t.b.Support(2, "011000");
         t.b.NodalLoad("W", 3, DIR_Y, -10000.0);
     }},
};

TEST(SteelDeflectionOracle, TheNodesADeflectionIsMeasuredFromBarelyMove)
{
    for (const OracleCase& c : Cases) {
        SteelModel t;
        c.build(t);
        pqLoadComb& comb = t.Combination("W", {{"W", 1.0}});
        comb.TotalDeflectionCheck = 1;
        t.Solve();
        t.Design();
        Verdict v;
        Judge(t.m, c.name, kSupportMovement, v);
        EXPECT_EQ(v.members, static_cast<int>(t.m.SteelResults.size())) << c.name;
        if (std::getenv("ORACLE_SHOW"))
            std::printf("%-45s members %d worst %.4g\n", c.name, v.members, v.worstFraction);
    }
}

// The examples with members, each combination checked for deflection too; sections that are no
// table sections are designed as W14X90 (the analysis keeps their own properties).
TEST(SteelDeflectionOracle, TheExamplesAreMeasuredFromNodesThatBarelyMove)
{
    for (const char* name : {"steel_frame.trv", "frame3d.trv", "modal_frame.trv", "slab_rc.trv"}) {
        CpqStruct m;
        std::ifstream in(std::string(TRELVO_SOURCE_DIR) + "/examples/" + name);
        ASSERT_TRUE(in) << name;
        pqModelFileExtras extras;
        pqModelFileHooks hooks;
        ReadModelFile(in, m, extras, hooks);
        m.SteelSectionTablePath = TablePath;
        pqSect_AISC found;
        for (pqSect& sect : m.Sections)
            if (!pqSteelSectionTable::Open(TablePath)->Find(sect.Label, found))
                sect.Label = "W14X90";
        if (m.SteelCriteria.empty()) {
            m.SteelCriteria.resize(1);
            m.SteelCriteria[0].Id = 1;
        }
        for (pqLoadComb& c : m.LoadCombinations) {
            c.SteelDesign = 1;
            c.TotalDeflectionCheck = 1;
        }
        if (m.LoadCombinations.empty())
            continue;
        m.ExecuteStatic();
        ASSERT_TRUE(m.HasStaticSolution()) << name;
        try {
            m.ExecuteSteelDesign();
        } catch (const pqException& e) {
            ADD_FAILURE() << name << ": " << e.what();
            continue;
        }
        Verdict v;
        Judge(m, name, kSupportMovement, v);
        if (std::getenv("ORACLE_SHOW"))
            std::printf("%-45s members %d worst %.4g\n", name, v.members, v.worstFraction);
    }
}

}  // namespace
