/*
 * Walks the model's lists in a fixed order and writes a line per record into one stream.
 * ListNodesOf serves records compared by their nodes, ListIds those compared by id alone, and both
 * end the line with ListMark. Values of loads and springs are not written, so two models that
 * differ just there give the same text.
 */
#pragma once
// A short text of a model's geometry, boundary and load lists, one record a line, for tests
// that compare a model with a golden text: "N 11 6 0 0 *" is node 11 at (6, 0, 0), selected.
// Lists that are empty are left out; loads are prefixed with their case's index.
#include <cstdio>
#include <sstream>
#include <string>

#include "libs/zelFEM/CpqStruct.h"

namespace trelvo::test {

inline std::string ListNumber(double v)
{
    char text[32];
    // The test v == 0 also holds for -0.0, which would otherwise print as "-0". Ten significant
    // digits drop rounding noise: 0.1 + 0.2 prints as 0.3.
    std::snprintf(text, sizeof text, "%.10g", v == 0 ? 0.0 : v);
    return text;
}

inline const char* ListMark(uint32_t flags)
{
    return (flags & RECORD_SELECTED) ? " *" : "";
}

template <class Record>
void ListIds(std::ostringstream& out, const char* tag, const IdSortedRecordVector<Record>& list)
{
    for (const Record& r : list)
        out << tag << ' ' << r.Id << ListMark(r.Flags) << '\n';
}

template <class Record>
void ListNodesOf(std::ostringstream& out, const char* tag, const IdSortedRecordVector<Record>& list)
{
    for (const Record& r : list) {
        // With tag "B", a selected beam 3 from node 3 to node 4 gives "B 3: 3 4 *".
        out << tag << ' ' << r.Id << ':';
        for (int32_t n : r.Nodes)
            out << ' ' << n;
        out << ListMark(r.Flags) << '\n';
    }
}

inline std::string ModelListText(const CpqStruct& m)
{
    std::ostringstream out;
    for (const pqNd& n : m.Nodes)
        out << "N " << n.Id << ' ' << ListNumber(n.x) << ' ' << ListNumber(n.y) << ' ' << ListNumber(n.z)
            << ListMark(n.Flags) << '\n';
    ListNodesOf(out, "B", m.Beams);
    ListNodesOf(out, "S3", m.Shell3s);
    ListNodesOf(out, "S4", m.Shell4s);
    ListNodesOf(out, "BR", m.Bricks);
    for (const pqSupt& s : m.Supports)
        out << "SU " << s.Id << ' ' << s.Restraint << ListMark(s.Flags) << '\n';
    ListNodesOf(out, "D", m.Diaphragms);
    ListNodesOf(out, "C", m.MultiDofConstraints);
    ListIds(out, "NS", m.NodalSprings);
    ListIds(out, "CS", m.CoupledSprings);
    ListIds(out, "LS", m.LineSprings);
    ListIds(out, "R", m.Releases);
    ListIds(out, "S3S", m.Shell3Springs);
    ListIds(out, "S4S", m.Shell4Springs);
    for (size_t c = 0; c < m.CaseLoads.size(); ++c) {
        const pqCaseLoad& l = m.CaseLoads[c];
        // Cases count from 1 here: nodal load 7 of CaseLoads[0] reads "L1 NL 7".
        const std::string p = "L" + std::to_string(c + 1) + " ";
        // The joined string is a temporary that lives until the call returns, so its c_str() stays
        // valid inside ListIds.
        ListIds(out, (p + "NL").c_str(), l.NodalLoads);
        ListIds(out, (p + "PL").c_str(), l.PointLoads);
        ListIds(out, (p + "LL").c_str(), l.LineLoads);
        ListIds(out, (p + "BT").c_str(), l.MemberThermalLoads);
        ListIds(out, (p + "S4T").c_str(), l.Shell4ThermalLoads);
        ListIds(out, (p + "BRT").c_str(), l.BrickThermalLoads);
        ListIds(out, (p + "S3L").c_str(), l.Shell3Loads);
        ListIds(out, (p + "S4L").c_str(), l.Shell4Loads);
        ListNodesOf(out, (p + "AL").c_str(), l.AreaLoads);
    }
    ListIds(out, "M", m.Masses);
    return out.str();
}

}  // namespace trelvo::test
