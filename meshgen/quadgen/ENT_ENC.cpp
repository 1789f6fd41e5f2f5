// Entity checks and the closed counter-clockwise entity sequence of every subregion.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string_view>
#include <unordered_map>

#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"
#include "meshgen/quadgen/qg_util.h"

namespace tessaline {

int check_entity_points(int num_points, const QuadGenPoint* points, QuadGenPointWork* point_work, int num_entities,
                        const QuadGenEntity* entities, QuadGenEntityWork* entity_work, int* ret_code)
{
    // Name to number, the later of equal names winning (a mesher's boundary may hold many
    // thousands of points and entities, too many for a scan per entity).
    std::unordered_map<std::string_view, int> by_name;
    try {
        by_name.reserve(static_cast<size_t>(num_points));
        for (int j = 1; j <= num_points; ++j)
            by_name[std::string_view(points[j].name, strnlen(points[j].name, sizeof points[j].name))] = j;
    } catch (const std::bad_alloc&) {
        *ret_code = 2;
        return 0;
    }
    auto point_number = [&](const char* name) {
        auto it = by_name.find(std::string_view(name, strnlen(name, 9)));
        return it == by_name.end() ? 0 : it->second;
    };
    for (int k = 1; k <= num_entities; ++k) {
        const QuadGenEntity& e = entities[k];
        QuadGenEntityWork& w = entity_work[k];
        w.start = point_number(e.start_point);
        w.end = point_number(e.end_point);
        w.third = point_number(e.third_point);
        if (std::strcmp(e.start_point, e.end_point) == 0 || std::strcmp(e.start_point, e.third_point) == 0 ||
            std::strcmp(e.end_point, e.third_point) == 0) {
            print_formatted(" Entity %s: Coincident points:\n Start=%s; End=%s; 3-rd or center=%s.\n", e.name,
                            e.start_point, e.end_point, e.third_point);
            *ret_code = 6;
            return 0;
        }
        if (w.start == 0) {
            print_formatted(" Entity %s: Start point %s not defined in POINTS structure.\n", e.name, e.start_point);
            *ret_code = 15;
            return 0;
        }
        if (w.end == 0) {
            print_formatted(" Entity %s: End point %s not defined in POINTS structure.\n", e.name, e.end_point);
            *ret_code = 16;
            return 0;
        }
        if ((e.type == QG_ARC_CCW || e.type == QG_ARC_CW) && w.third == 0) {
            print_formatted(" Entity %s: Third/center point %s not defined in POINTS structure.\n", e.name,
                            e.third_point);
            *ret_code = 17;
            return 0;
        }
        // Only points named P... become boundary nodes; any other end point would leave node 0
        // in the boundary lists.
        if (points[w.start].name[0] != 'P') {
            print_formatted(" Entity %s: Start point %s is not named with a leading P.\n", e.name, e.start_point);
            *ret_code = 15;
            return 0;
        }
        if (points[w.end].name[0] != 'P') {
            print_formatted(" Entity %s: End point %s is not named with a leading P.\n", e.name, e.end_point);
            *ret_code = 16;
            return 0;
        }
    }
    (void)point_work;
    return 1;
}

int compute_arc_centres(const QuadGenPoint* points, int num_entities, const QuadGenEntity* entities,
                        QuadGenEntityWork* entity_work, int* ret_code)
{
    for (int k = 1; k <= num_entities; ++k) {
        const QuadGenEntity& e = entities[k];
        if (e.type != QG_ARC_CCW && e.type != QG_ARC_CW)
            continue;
        QuadGenEntityWork& w = entity_work[k];
        if (e.third_point_kind == QG_M_POINT) {
            const QuadGenPoint& s = points[w.start];
            const QuadGenPoint& en = points[w.end];
            const QuadGenPoint& t = points[w.third];
            double det = (t.v - en.v) * (t.u - s.u) - (t.u - en.u) * (t.v - s.v);
            // The chords' turn at the middle point, whatever the unit: in line, no circle.
            const double chords = std::hypot(t.u - s.u, t.v - s.v) * std::hypot(t.u - en.u, t.v - en.v);
            if (!(std::fabs(det) > 1e-9 * chords)) {
                print_formatted(" Arc entity %s: too large radius\n", e.name);
                *ret_code = 7;
                return 0;
            }
            double h = (t.u * t.u - en.u * en.u + t.v * t.v - en.v * en.v) / 2;
            double l = (t.u * t.u - s.u * s.u + t.v * t.v - s.v * s.v) / 2;
            w.centre_u = (l * (t.v - en.v) - h * (t.v - s.v)) / det;
            w.centre_v = (h * (t.u - s.u) - l * (t.u - en.u)) / det;
        } else if (e.third_point_kind == QG_CENTRE_POINT) {
            w.centre_u = points[w.third].u;
            w.centre_v = points[w.third].v;
        } else {
            w.centre_u = 0;
            w.centre_v = 0;
        }
    }
    return 1;
}

int ent_enc(int num_entities, const QuadGenEntity* entities, QuadGenEntityWork* entity_work, int num_subregions,
            const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work, int* ret_code)
{
    for (int k = 1; k <= num_entities; ++k)
        entity_work[k].num_subregions = 0;
    for (int i = 1; i <= num_subregions; ++i)
        for (int j = 1; j <= subregions[i].num_entities; ++j) {
            int e = subregion_work[i].entity_index[j];
            ++entity_work[e].num_subregions;
            if (entity_work[e].num_subregions > MAX_SUBREGIONS) {
                print_message("Increase MAX_SUBREGIONS in TESSALIN\n   (error identified in ENT_ENC)\n");
                *ret_code = 2;
                return 0;
            }
        }
    for (int k = 1; k <= num_entities; ++k) {
        if (entity_work[k].num_subregions < 1) {
            print_formatted(" Entity %s  is redundant.\n No action taken.\n", entities[k].name);
        } else if (entity_work[k].num_subregions > 2) {
            print_formatted(" Error: entity %s encountered more than twice.  Stop.\n", entities[k].name);
            *ret_code = 8;
            return 0;
        }
    }
    return 1;
}

double leaving_angle(int end_flag, int type, int entity, const QuadGenEntityWork* entity_work, double pu, double pv,
                     double ou, double ov)
{
    double angle;
    if (type == QG_STRAIGHT) {
        angle = std::atan2(ov - pv, ou - pu);
    } else if ((type == QG_ARC_CCW || type == QG_ARC_CW) && (end_flag == 0 || end_flag == 1)) {
        const QuadGenEntityWork& w = entity_work[entity];
        angle = std::atan2(w.centre_v - pv, w.centre_u - pu);
        bool minus = (type == QG_ARC_CCW && end_flag == 0) || (type == QG_ARC_CW && end_flag == 1);
        angle += minus ? -QG_HALF_PI : QG_HALF_PI;
    } else {
        return 1e32;
    }
    if (std::fabs(angle) < 1e-5)
        return 0;
    if (angle < 0)
        angle += QG_TWO_PI;
    return angle;
}

int entorder(const QuadGenPoint* points, const QuadGenEntity* entities, QuadGenEntityWork* entity_work,
             int num_subregions, const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work,
             int* ret_code)
{
    for (int i = 1; i <= num_subregions; ++i) {
        const QuadGenSubregion& sub = subregions[i];
        QuadGenSubregionWork& sw = subregion_work[i];
        const int m = sub.num_entities;
        int32_t* list = sw.entity_index;

        int low = 0;
        for (int p = 1; p <= m; ++p) {
            const QuadGenEntityWork& w = entity_work[list[p]];
            for (int pt : {w.start, w.end})
                if (low == 0 || points[pt].v < points[low].v)
                    low = pt;
        }
        if (low == 0) {
            print_formatted(" Subregion %s  unclosed.\n", sub.name);
            *ret_code = 10;
            return 0;
        }
        const double vmin = points[low].v;
        for (int p = 1; p <= m; ++p) {
            const QuadGenEntityWork& w = entity_work[list[p]];
            for (int pt : {w.start, w.end})
                if (points[pt].v == vmin && points[pt].u > points[low].u)
                    low = pt;
        }
        const QuadGenPoint& P = points[low];

        int count = 0;
        int att_entity[2] = {0, 0}, att_type[2] = {0, 0}, att_end[2] = {0, 0}, att_pos[2] = {0, 0};
        for (int p = 1; p <= m; ++p) {
            int e = list[p];
            const QuadGenEntityWork& w = entity_work[e];
            if (w.start != low && w.end != low)
                continue;
            if (count < 2) {
                att_entity[count] = e;
                att_type[count] = entities[e].type;
                att_end[count] = w.end == low ? 1 : 0;
                att_pos[count] = p;
            }
            ++count;
        }
        if (count != 2) {
            print_formatted(" Subregion %s:  Error: point %s has %i\n entities attached (must be 2).\n", sub.name,
                            P.name, count);
            *ret_code = 9;
            return 0;
        }

        int first_entity = 0, first_position = 0, current = 0;
        double best_v = 0;
        for (int p = 1; p <= m; ++p) {
            int e = list[p];
            int type = entities[e].type;
            if (type != QG_ARC_CCW && type != QG_ARC_CW)
                continue;
            const QuadGenEntityWork& w = entity_work[e];
            double as = std::atan2(points[w.start].v - w.centre_v, points[w.start].u - w.centre_u);
            double ae = std::atan2(points[w.end].v - w.centre_v, points[w.end].u - w.centre_u);
            double a = type == QG_ARC_CCW ? as : ae;
            double b = type == QG_ARC_CCW ? ae : as;
            if (a > b)
                b += QG_TWO_PI;
            bool bottom = (a < -QG_HALF_PI && -QG_HALF_PI < b) || (b > 4.71238898038469 && a < 4.71238898038469);
            if (!bottom)
                continue;
            double lowest =
                w.centre_v - std::hypot(points[w.end].u - w.centre_u, points[w.end].v - w.centre_v);
            if (lowest < P.v && (first_entity == 0 || lowest < best_v)) {
                best_v = lowest;
                first_entity = e;
                first_position = p;
            }
        }
        if (first_entity != 0) {
            const QuadGenEntityWork& w = entity_work[first_entity];
            if (entities[first_entity].type == QG_ARC_CCW) {
                sw.sequence[1] = first_entity;
                current = w.end;
            } else {
                sw.sequence[1] = -first_entity;
                current = w.start;
            }
        } else {
            double angle[2];
            for (int c = 0; c < 2; ++c) {
                const QuadGenEntityWork& w = entity_work[att_entity[c]];
                int other = att_end[c] ? w.start : w.end;
                angle[c] = leaving_angle(att_end[c], att_type[c], att_entity[c], entity_work, P.u, P.v,
                                         points[other].u, points[other].v);
            }
            int c = angle[1] < angle[0] ? 1 : 0;
            int e = att_entity[c];
            const QuadGenEntityWork& w = entity_work[e];
            if (!att_end[c]) {
                sw.sequence[1] = e;
                current = w.end;
            } else {
                sw.sequence[1] = -e;
                current = w.start;
            }
            first_position = att_pos[c];
            for (int p = 1; p <= m; ++p)
                if (list[p] == e)
                    first_position = p;
        }
        if (!find_seq(i, current, first_position, entity_work, subregions, subregion_work, ret_code))
            return 0;
    }
    return 1;
}

int find_seq(int subregion, int current_point, int first_position, const QuadGenEntityWork* entity_work,
             const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work, int* ret_code)
{
    const QuadGenSubregion& sub = subregions[subregion];
    QuadGenSubregionWork& sw = subregion_work[subregion];
    const int m = sub.num_entities;
    char* used = qg_calloc<char>(m + 1);
    if (used == nullptr) {
        print_message(" Out of memory in 'find_seq'.\n");
        *ret_code = 2;
        return 0;
    }
    used[first_position] = 1;
    int current = current_point;
    for (int step = 2; step <= m; ++step) {
        int found = 0;
        for (int p = 1; p <= m && found == 0; ++p) {
            if (used[p])
                continue;
            int e = sw.entity_index[p];
            if (entity_work[e].start == current) {
                sw.sequence[step] = e;
                current = entity_work[e].end;
                found = p;
            } else if (entity_work[e].end == current) {
                sw.sequence[step] = -e;
                current = entity_work[e].start;
                found = p;
            }
        }
        if (found == 0) {
            std::free(used);
            print_formatted(" Subregion %s  unclosed.\n", sub.name);
            *ret_code = 10;
            return 0;
        }
        used[found] = 1;
    }
    std::free(used);
    int s1 = sw.sequence[1];
    int origin = s1 > 0 ? entity_work[s1].start : entity_work[-s1].end;
    if (current != origin) {
        print_formatted(" Region %s: unclosed (the first and the last points\n don't coincide.\n", sub.name);
        *ret_code = 10;
        return 0;
    }
    return 1;
}

}  // namespace tessaline
