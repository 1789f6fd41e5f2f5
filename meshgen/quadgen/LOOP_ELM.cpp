// The boundary layer: one row of quadrilaterals along the whole boundary of a subregion, or
// the whole mesh at once when the boundary is small or rectangle-like.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "meshgen/library_state.h"
#include "meshgen/quadgen/QUAD_GEN.h"
#include "meshgen/quadgen/qg_util.h"

namespace tessaline {

namespace {

constexpr double DEG75 = 1.3089969389957472;
constexpr double DEG110 = 1.9198621771937625;
constexpr double DEG190 = 3.316125578789226;
constexpr double DEG240 = 4.1887902047863905;
constexpr double DEG300 = 5.235987755982989;
constexpr double DEG360 = 6.283185307179586;

bool in_110_240(double a)
{
    return a >= DEG110 && a < DEG240;
}

// A run of edges is a short piece of a side when their whole length is under this share of the
// edge either side of it.
constexpr double kShortPiece = 0.35;
// Beside a corner, whose element takes the piece as one edge, a longer run still is a piece.
constexpr double kShortPieceAtCorner = 0.5;
// How far from straight the side may turn at a node of a short piece for its partner to move.
constexpr double kStraightEnough = 0.5235987755982988;
// Beside a corner the partners of a short piece spread over up to this many of the long edges
// too, until the inner loop's edges there come to this share of the long edges.
constexpr int kWidest = 3;
constexpr double kEvenEnough = 0.4;

// Where the partners of the nodes of short pieces go, by boundary position (1-based), and where
// a corner beside a short piece puts the node its element cuts it with.
struct ShortPieces {
    enum Kind : char { NONE = 0, PARTNER = 1, CORNER = 2 };
    char* kind = nullptr;
    double* u = nullptr;
    double* v = nullptr;

    ~ShortPieces()
    {
        std::free(kind);
        std::free(u);
        std::free(v);
    }
};

// Finds the short pieces of a boundary (n nodes, counter-clockwise) and places their nodes'
// partners, spread evenly from the partner of the node before the piece to that of the node
// after it, as deep as theirs. A piece that starts or ends at a corner spreads them up to the
// node that cuts the corner, placed as if the piece were one long edge. 0 when memory ran out.
int spread_short_pieces(int n, const int32_t* B, const QuadGenNode* nodes, double a, ShortPieces* pieces)
{
    pieces->kind = qg_calloc<char>(static_cast<size_t>(n) + 1);
    pieces->u = qg_calloc<double>(static_cast<size_t>(n) + 1);
    pieces->v = qg_calloc<double>(static_cast<size_t>(n) + 1);
    if (pieces->kind == nullptr || pieces->u == nullptr || pieces->v == nullptr)
        return 0;
    if (n < 6)
        return 1;
    auto pos = [&](int k) { return ((k - 1) % n + n) % n + 1; };
    auto at = [&](int k) { return B[pos(k)]; };
    auto edge = [&](int k) { return qg_dist(nodes, at(k), at(k + 1)); };
    auto angle = [&](int k) { return qg_angle(nodes, at(k), at(k + 1), at(k - 1)); };
    auto straight = [&](int k) { return std::fabs(angle(k) - QG_PI) <= kStraightEnough; };
    auto corner = [&](int k) { return angle(k) >= DEG75 && angle(k) < DEG110; };
    auto free_at = [&](int k) { return pieces->kind[pos(k)] == ShortPieces::NONE; };
    // The partner the row gives an ordinary node.
    auto ordinary = [&](int k, double* u, double* v) {
        const int c = at(k), q = at(k + 1), p = at(k - 1);
        double xu, xv;
        bisector_point(nodes[c].u, nodes[c].v, nodes[q].u, nodes[q].v, nodes[p].u, nodes[p].v, angle(k), 1, &xu, &xv);
        *u = nodes[c].u + a * (xu - nodes[c].u);
        *v = nodes[c].v + a * (xv - nodes[c].v);
    };
    // The node cutting the corner at k, its sides taken as long as given.
    auto corner_node = [&](int k, double length_back, double length_on, double* u, double* v) {
        const int c = at(k), q = at(k + 1), p = at(k - 1);
        const double lq = edge(k), lp = edge(k - 1);
        *u = nodes[c].u + 1.5 * a * length_on * (nodes[q].u - nodes[c].u) / lq
             + 1.5 * a * length_back * (nodes[p].u - nodes[c].u) / lp;
        *v = nodes[c].v + 1.5 * a * length_on * (nodes[q].v - nodes[c].v) / lq
             + 1.5 * a * length_back * (nodes[p].v - nodes[c].v) / lp;
    };
    auto mark = [&](int k, ShortPieces::Kind kind, double u, double v) {
        pieces->kind[pos(k)] = kind;
        pieces->u[pos(k)] = u;
        pieces->v[pos(k)] = v;
    };
    // Partners of the positions from..to spread evenly between (u0, v0) and (u1, v1).
    auto spread = [&](int from, int to, double u0, double v0, double u1, double v1) {
        const int count = to - from + 1;
        for (int l = 0; l < count; ++l) {
            const double t = (l + 1.0) / (count + 1.0);
            mark(from + l, ShortPieces::PARTNER, u0 + t * (u1 - u0), v0 + t * (v1 - v0));
        }
    };
    // The partners of the nodes c + 2..j + 1 of a piece after the corner at c, whose element's
    // node is at (u0, v0), spread up to the partner after the piece, over up to kWidest long edges
    // more; the last edge spread over.
    auto spread_from_corner = [&](int c, int j, double u0, double v0) {
        const double after = edge(j + 1);
        double u1, v1;
        int k = 0;
        ordinary(j + 2, &u1, &v1);
        while (k < kWidest && std::hypot(u1 - u0, v1 - v0) < kEvenEnough * after * (k + j - c + 1)
               && straight(j + 2 + k) && free_at(j + 3 + k) && in_110_240(angle(j + 3 + k))) {
            ++k;
            ordinary(j + 2 + k, &u1, &v1);
        }
        spread(c + 2, j + 1 + k, u0, v0, u1, v1);
        return j + k;
    };
    // From the longest edge on, so that a piece is found from its start, not from within it.
    int longest = 1;
    for (int k = 2; k <= n; ++k)
        if (edge(k) > edge(longest))
            longest = k;
    for (int i = longest + 1; i <= longest + n; ++i) {
        const double before = edge(i - 1);
        if (!(edge(i) < kShortPiece * before))
            continue;
        // The piece: edges i..j, its nodes at positions i..j + 1; the longest that is short
        // beside both its neighbours (a piece beside a shorter side ends where that side does).
        // Beside a corner the share is larger and the edge across the corner is not weighed:
        // the corner's element takes the piece (and a short run after the corner) as if it were
        // one long edge.
        double sum = 0;
        int j = 0;
        for (int k = i; k < i + n / 2; ++k) {
            sum += edge(k);
            const double next = edge(k + 1);
            if (!(sum < before))
                break;
            const bool by_corner = corner(i) || corner(k + 1);
            const double share = by_corner ? kShortPieceAtCorner : kShortPiece;
            if ((sum < share * before || corner(i)) && (sum < share * next || corner(k + 1)))
                j = k;
            if (!straight(k + 1))
                break;
        }
        if (j == 0)
            continue;
        const double after = edge(j + 1);
        // A node between a corner and the piece is taken into the corner's element: the piece
        // then starts at the corner.
        int f = i;
        if (!corner(i) && straight(i - 1) && corner(i - 2) && free_at(i - 2) && free_at(i - 3))
            f = i - 2;
        bool inner_straight = true;
        for (int k = f + 1; k <= j && inner_straight; ++k)
            inner_straight = straight(k) && free_at(k);
        const bool first_straight = straight(f), last_straight = straight(j + 1);
        if (!inner_straight || !free_at(f) || !free_at(j + 1) || !free_at(f - 1) || !free_at(j + 2))
            continue;
        const bool outer_ordinary = in_110_240(angle(f - 1)) && in_110_240(angle(j + 2));
        double u0, v0, u1, v1;
        if (first_straight && last_straight) {
            const int P = at(i - 1), Q = at(j + 2);
            const double du = nodes[Q].u - nodes[P].u, dv = nodes[Q].v - nodes[P].v, span = std::hypot(du, dv);
            if (!(span > 0))
                continue;
            const double depth = a * (before + after) / 2;
            const double nu = -dv / span, nv = du / span;  // towards the inside
            spread(i, j + 1, nodes[P].u + depth * nu, nodes[P].v + depth * nv, nodes[Q].u + depth * nu,
                   nodes[Q].v + depth * nv);
        } else if (corner(j + 1) && first_straight && outer_ordinary) {
            // Ends at a corner: the node before the corner gives its partner to the corner. A
            // short run after the corner goes with it, the corner cut as if both were long edges.
            const int c = j + 1;
            int j2 = 0;
            double sum2 = 0;
            for (int k = c; k < c + n / 2; ++k) {
                sum2 += edge(k);
                if (!(sum2 < kShortPieceAtCorner * before))
                    break;
                if (sum2 < kShortPieceAtCorner * edge(k + 1))
                    j2 = k;
                if (!straight(k + 1) || !free_at(k + 1))
                    break;
            }
            const bool through = j2 > 0 && straight(j2 + 1) && free_at(j2 + 2) && in_110_240(angle(j2 + 2));
            corner_node(c, before, edge(through ? j2 + 1 : c), &u1, &v1);
            int k = 0;
            ordinary(i - 1, &u0, &v0);
            while (k < kWidest && std::hypot(u1 - u0, v1 - v0) < kEvenEnough * before * (k + j - i + 1)
                   && straight(i - 1 - k) && free_at(i - 2 - k) && in_110_240(angle(i - 2 - k))) {
                ++k;
                ordinary(i - 1 - k, &u0, &v0);
            }
            spread(i - k, j - 1, u0, v0, u1, v1);
            mark(j, ShortPieces::PARTNER, u1, v1);
            mark(c, ShortPieces::CORNER, u1, v1);
            if (through)
                j = spread_from_corner(c, j2, u1, v1);
        } else if (corner(f) && last_straight && outer_ordinary) {
            // Starts at a corner: its element takes the piece's first node.
            corner_node(f, edge(f - 1), after, &u0, &v0);
            mark(f, ShortPieces::CORNER, u0, v0);
            j = spread_from_corner(f, j, u0, v0);
        } else {
            continue;
        }
        i = j + 1;
    }
    return 1;
}

}  // namespace

void bisector_point(double pu, double pv, double qu, double qv, double ru, double rv, double alpha, double f,
                    double* xu, double* xv)
{
    double theta = std::atan2(qv - pv, qu - pu);
    double d = f * (std::hypot(qu - pu, qv - pv) + std::hypot(ru - pu, rv - pv)) / 2;
    *xu = pu + std::cos(theta + alpha / 2) * d;
    *xv = pv + std::sin(theta + alpha / 2) * d;
}

int find_start_node(int subregion, QuadGenNode** nodes, QuadGenSubregionWork* subregion_work, int* good_start,
                    double small_angle_degrees)
{
    QuadGenSubregionWork& sw = subregion_work[subregion];
    const int n = sw.num_boundary;
    int32_t* B = sw.boundary;
    double* ang = qg_calloc<double>(n + 100);
    if (ang == nullptr) {
        print_message(" OUT OF MEMORY in find_start_node()\n");
        return 0;
    }
    int32_t* copy = qg_calloc<int32_t>(n + 100);
    if (copy == nullptr) {
        std::free(ang);
        print_message(" Out of memory in find_start_node().\n");
        return 0;
    }
    auto cyc = [n](int i) { return ((i - 1) % n + n) % n + 1; };
    for (int i = 1; i <= n; ++i)
        ang[i] = qg_angle(*nodes, B[i], B[cyc(i + 1)], B[cyc(i - 1)]);
    auto A = [&](int i) { return ang[cyc(i)]; };
    const double small = small_angle_degrees * QG_PI / 180.0;
    int accepted = 0, remembered = 0;
    for (int i = 1; i <= n; ++i) {
        if (!(in_110_240(A(i)) && in_110_240(A(i - 1)) && A(i + 1) >= DEG110))
            continue;
        if ((A(i - 2) >= small && A(i + 2) >= DEG110) || (A(i - 2) >= DEG110 && A(i + 2) >= small)) {
            *good_start = 1;
            accepted = i;
            break;
        }
        *good_start = 0;
        remembered = i;
    }
    int chosen = accepted != 0 ? accepted : remembered;
    if (chosen == 0) {
        std::free(ang);
        std::free(copy);
        print_message("Warning! no appropriate nodes found in loop_elm()\n to generate a boundary layer of elements !\n");
        print_message("Make sure that each entity has at least 4 steps \nto be generated on it. Try to turn off "
                      "INTERIOR_SPARSE option\nif it is activated.\n");
        return 0;
    }
    std::memcpy(copy, B, (static_cast<size_t>(n) + 1) * sizeof(int32_t));
    int to = 1;
    for (int k = chosen; k <= n; ++k)
        B[to++] = copy[k];
    for (int k = 1; k < chosen; ++k)
        B[to++] = copy[k];
    std::free(ang);
    std::free(copy);
    return 1;
}

int loop_elm_layer(double a, int good_start, int* num_nodes, int* num_nodes_allocated, QuadGenNode** nodes,
                   int subregion, const char* name, QuadGenSubregionWork* subregion_work, int* num_elements,
                   int* num_elements_allocated, QuadGenElement** elements, int* ret_code)
{
    QuadGenSubregionWork& sw = subregion_work[subregion];
    const int n = sw.num_boundary;
    const int32_t* B = sw.boundary;
    double* alfa = qg_calloc<double>(n + 100);
    if (alfa == nullptr) {
        qg_stdout("Out of memory in loop_elm() for alfa_array[]\n");
        *ret_code = 2;
        return 0;
    }
    const int N0 = *num_nodes;
    const int E0 = *num_elements;

    auto fail = [&](int code) {
        std::free(alfa);
        *ret_code = code;
        return 0;
    };
    auto U = [&](int k) { return (*nodes)[k].u; };
    auto V = [&](int k) { return (*nodes)[k].v; };
    auto angle_at = [&](int c, int next, int prev) { return qg_angle(*nodes, c, next, prev); };
    auto new_node = [&](double u, double v) {
        return qg_add_node(num_nodes, num_nodes_allocated, nodes, u, v, QG_NODE_INTERIOR, name);
    };
    auto push = [&](int node) {
        if (sw.num_inner + 1 >= sw.inner_room) {
            print_formatted(" In LOOP_ELM: subregion %s:\nIncrease k2 in reallocate_subregions1() (currently %i)\n",
                            name, sw.inner_room - 102);
            return 0;
        }
        sw.inner[++sw.num_inner] = node;
        return 1;
    };
    auto elem = [&](int p1, int p2, int p3, int p4) {
        return add_elem(num_elements, num_elements_allocated, elements, p1, p2, p3, p4, name, subregion);
    };
    auto move = [&](int k, double u, double v) {
        (*nodes)[k].u = u;
        (*nodes)[k].v = v;
    };
    auto same_place = [&](int p, int q) { return U(p) == U(q) && V(p) == V(q); };
    // A node between two much longer neighbours (a short piece of a side) would get a partner
    // far shallower than theirs: a spike in the inner loop that no division line can leave.
    // Its partner goes as deep as the shallower of theirs instead.
    auto at = [&](int k) { return B[(k - 1 + 2 * n) % n + 1]; };
    auto mean_edge = [&](int k) {
        const int c = at(k), p = at(k - 1), q = at(k + 1);
        return (std::hypot(U(q) - U(c), V(q) - V(c)) + std::hypot(U(p) - U(c), V(p) - V(c))) / 2;
    };
    auto depth_factor = [&](int k) {
        const double own = mean_edge(k), neighbours = std::min(mean_edge(k - 1), mean_edge(k + 1));
        return own > 0 && own < 0.25 * neighbours ? neighbours / own : 1.0;
    };
    // A short piece of a side (edges whose whole length is much shorter than the edge either side
    // of it) would carry its length into the inner loop: a notch no division line leaves
    // soundly. The partners of its nodes go as deep as the long neighbours' and are spread
    // evenly between theirs, so that the inner loop keeps an even spacing there.
    ShortPieces pieces;
    if (!spread_short_pieces(n, B, *nodes, a, &pieces)) {
        qg_stdout("Out of memory in loop_elm()\n");
        return fail(2);
    }
    // Where the partner of the node at position k (its interior angle ang) goes.
    auto partner = [&](int k, double ang, double* pu, double* pv) {
        if (pieces.kind[k] == ShortPieces::PARTNER) {
            *pu = pieces.u[k];
            *pv = pieces.v[k];
            return;
        }
        const int c = at(k), q = at(k + 1), p = at(k - 1);
        double xu, xv;
        bisector_point(U(c), V(c), U(q), V(q), U(p), V(p), ang, depth_factor(k), &xu, &xv);
        *pu = U(c) + a * (xu - U(c));
        *pv = V(c) + a * (xv - V(c));
    };

    // First position: its partner only.
    double ang = angle_at(B[1], B[2], B[n]);
    if (!in_110_240(ang)) {
        qg_stdout(" Internal error in 'loop_elm': i=1, alfa=%7.0lf degs.\n", ang * 180 / QG_PI);
        return fail(11);
    }
    alfa[1] = ang;
    {
        double xu, xv;
        partner(1, ang, &xu, &xv);
        if (!new_node(xu, xv)) {
            qg_stdout("Out of memory in loop_elm() for nodes[]\n");
            return fail(2);
        }
        if (!push(*num_nodes))
            return fail(2);
    }

    int last_sharp = -1000;
    bool complete = false;
    int i = 2;
    while (i <= n - 1) {
        const int C = B[i], P = B[i - 1], Q = B[i + 1];
        ang = same_place(P, Q) ? DEG360 : angle_at(C, Q, P);
        alfa[i] = ang;
        int N = *num_nodes;

        if (ang < DEG75 && alfa[i - 1] != DEG360 && alfa[i - 1] >= DEG110 && 3 < i && i < n - 2 &&
            i - last_sharp >= 5 && good_start == 1) {
            double at2 = angle_at(B[i + 2], B[i + 3], B[i + 1]);
            double at1 = angle_at(B[i + 1], B[i + 2], C);
            if (at2 >= DEG110 && at2 <= DEG190 && at1 <= DEG240) {
                // Very sharp corner: the row turns on the corner's bisector.
                double x1u, x1v, x2u, x2v;
                bisector_point(U(C), V(C), U(Q), V(Q), U(P), V(P), ang, 1, &x1u, &x1v);
                bisector_point(U(C), V(C), U(B[i + 2]), V(B[i + 2]), U(B[i - 2]), V(B[i - 2]), ang, 1, &x2u, &x2v);
                move(N, x2u, x2v);
                move(N - 1, x1u, x1v);
                sw.inner[sw.num_inner - 1] = sw.inner[sw.num_inner];
                --sw.num_inner;
                const int before = *num_elements;
                if (!elem(P, C, Q, N - 1) || !elem(Q, B[i + 2], N, N - 1))
                    return fail(2);
                if (before > E0) {
                    int32_t* q = (*elements)[before].nodes;
                    for (int k = 0; k < 4; ++k)
                        q[k] = q[k] == N - 1 ? N : (q[k] == N ? N - 1 : q[k]);
                }
                for (int e = E0 + 1; e < before; ++e)
                    for (int k = 0; k < 4; ++k)
                        if ((*elements)[e].nodes[k] == N - 1)
                            (*elements)[e].nodes[k] = N;
                alfa[i + 1] = at1;
                alfa[i + 2] = at2;
                if (i + 2 == n) {
                    if (!elem(B[n], B[1], N0 + 1, N))
                        return fail(2);
                    complete = true;
                    break;
                }
                last_sharp = i;
                i += 3;
                continue;
            }
        }

        if (ang < DEG110) {
            // Narrow corner: one element cuts it and consumes the next boundary node.
            if (alfa[i - 1] == DEG360) {
                if (!push(P))
                    return fail(2);
                if (!new_node(U(P), V(P))) {
                    qg_stdout("Out of memory in loop_elm() for nodes[]  (2)\n");
                    return fail(2);
                }
                if (!push(*num_nodes))
                    return fail(2);
                N = *num_nodes;
            }
            double qu = U(C) + 1.5 * a * (U(Q) - U(C)) + 1.5 * a * (U(P) - U(C));
            double qv = V(C) + 1.5 * a * (V(Q) - V(C)) + 1.5 * a * (V(P) - V(C));
            if (pieces.kind[i] == ShortPieces::CORNER) {
                qu = pieces.u[i];
                qv = pieces.v[i];
            }
            if (i > 2 && alfa[i - 2] < DEG110)
                move(N, (U(N) + qu) / 2, (V(N) + qv) / 2);
            else
                move(N, qu, qv);
            if (!elem(C, Q, N, P))
                return fail(2);
            if (i + 1 == n) {
                alfa[i + 1] = angle_at(Q, B[1], C);
                if (!elem(B[n], B[1], N0 + 1, N))
                    return fail(2);
                complete = true;
                break;
            }
            double aq = angle_at(Q, B[i + 2], C);
            alfa[i + 1] = aq;
            if (aq >= DEG240) {
                double d1 = qg_dist(*nodes, C, Q), d2 = qg_dist(*nodes, Q, B[i + 2]);
                double s = a * (d1 + d2) / 2;
                double t = std::atan2(V(Q) - V(C), U(Q) - U(C));
                double nau = U(N) + s * std::cos(t), nav = V(N) + s * std::sin(t);
                double nbu = U(Q) + s * std::cos(t), nbv = V(Q) + s * std::sin(t);
                if (!new_node(nau, nav)) {
                    qg_stdout("Out of memory in loop_elm() for nodes[]  (3)\n");
                    return fail(2);
                }
                const int Na = *num_nodes;
                if (!new_node(nbu, nbv)) {
                    qg_stdout("Out of memory in loop_elm() for nodes[]  (4)\n");
                    return fail(2);
                }
                const int Nb = *num_nodes;
                if (!push(Na) || !push(Nb) || !elem(Q, Nb, Na, N))
                    return fail(2);
            }
            if (std::fabs(alfa[i + 1]) < 1e-12)
                alfa[i + 1] = DEG360;
            i += 2;
            continue;
        }

        if (ang < DEG240) {
            double xu, xv;
            partner(i, ang, &xu, &xv);
            if (!new_node(xu, xv))
                return fail(2);
            if (!push(*num_nodes) || !elem(P, C, *num_nodes, N))
                return fail(2);
            ++i;
            continue;
        }

        // Reflex corner: a fan of partners around it.
        const bool moderate = ang <= DEG300;
        double mu = 0, mv = 0;
        if (moderate)
            bisector_point(U(C), V(C), U(Q), V(Q), U(P), V(P), ang, 1, &mu, &mv);
        double s1u, s1v, s3u, s3v;
        if (same_place(P, Q)) {
            double t = std::atan2(V(C) - V(P), U(C) - U(P));
            double s = 1.25 * a * qg_dist(*nodes, C, P);
            s1u = U(C) + s * std::cos(t + QG_HALF_PI);
            s1v = V(C) + s * std::sin(t + QG_HALF_PI);
            s3u = U(C) + s * std::cos(t - QG_HALF_PI);
            s3v = V(C) + s * std::sin(t - QG_HALF_PI);
        } else {
            double t = std::atan2(V(Q) - V(C), U(Q) - U(C));
            double s = (qg_dist(*nodes, Q, C) + qg_dist(*nodes, P, C)) / 2;
            s1u = U(C) + s * std::cos(t + 0.73 * ang);
            s1v = V(C) + s * std::sin(t + 0.73 * ang);
            s3u = U(C) + s * std::cos(t + 0.27 * ang);
            s3v = V(C) + s * std::sin(t + 0.27 * ang);
        }
        const double g = moderate ? 1.25 * a : 1.25 * 0.8;
        if (!new_node(U(C) + g * (s1u - U(C)), V(C) + g * (s1v - V(C))))
            return fail(2);
        const int N1 = *num_nodes;
        if (!push(N1) || !elem(P, C, N1, N1 - 1))
            return fail(2);
        int N2 = 0;
        if (moderate) {
            if (!new_node(U(C) + 1.65 * a * (mu - U(C)), V(C) + 1.65 * a * (mv - V(C))))
                return fail(2);
            N2 = *num_nodes;
            if (!push(N2))
                return fail(2);
        } else if (!push(C)) {
            return fail(2);
        }
        if (!new_node(U(C) + g * (s3u - U(C)), V(C) + g * (s3v - V(C))))
            return fail(2);
        const int N3 = *num_nodes;
        if (!push(N3))
            return fail(2);
        if (moderate && !elem(C, N3, N2, N1))
            return fail(2);
        ++i;
    }

    if (!complete) {
        ang = angle_at(B[n], B[1], B[n - 1]);
        if (!in_110_240(ang)) {
            qg_stdout(" LOOP_ELM: Internal error: i=1, alfa=%7.0lf degs.\n", ang * 180 / QG_PI);
            return fail(18);
        }
        alfa[n] = ang;
        double xu, xv;
        partner(n, ang, &xu, &xv);
        const int prev = *num_nodes;
        if (!new_node(xu, xv))
            return fail(2);
        const int N = *num_nodes;
        if (!push(N) || !elem(B[n - 1], B[n], N, prev) || !elem(B[n], B[1], N0 + 1, N))
            return fail(2);
    }
    std::free(alfa);
    return 1;
}

int loop_elm(double layer_factor, int* num_nodes, int* num_nodes_allocated, QuadGenNode** nodes, int num_subregions,
             const QuadGenSubregion* subregions, QuadGenSubregionWork* subregion_work, int* num_elements,
             int* num_elements_allocated, QuadGenElement** elements, int* layer_flags, int* ret_code)
{
    *ret_code = 1;
    for (int i = 1; i <= num_subregions; ++i) {
        QuadGenSubregionWork& sw = subregion_work[i];
        const int n = sw.num_boundary;
        const char* name = subregions[i].name;
        int32_t* copy = qg_calloc<int32_t>(n + 100);
        if (copy == nullptr) {
            qg_stdout("Out of memory in loop_elm()\n");
            *ret_code = 2;
            return 0;
        }
        std::memcpy(copy, sw.boundary, (static_cast<size_t>(n) + 1) * sizeof(int32_t));
        if (n == 4 || n == 6) {
            int ok = loop_46(num_nodes, num_nodes_allocated, nodes, num_elements, num_elements_allocated, elements, n,
                             copy, name, i, ret_code);
            std::free(copy);
            if (!ok)
                return 0;
            layer_flags[i] = 0;
            sw.num_inner = 0;
            continue;
        }
        int rect = is_rectangular(n, copy, nodes, num_nodes, num_nodes_allocated, elements, num_elements,
                                  num_elements_allocated, name, i, ret_code);
        std::free(copy);
        if (rect) {
            layer_flags[i] = 0;
            sw.num_inner = 0;
            continue;
        }
        if (*ret_code != 1)
            return 0;
        sw.num_inner = 0;
        int good_start = 0;
        if (!find_start_node(i, nodes, subregion_work, &good_start, 75.0)) {
            if (n + 1 > sw.inner_room) {
                print_formatted(" In LOOP_ELM: subregion %s:\nIncrease k2 in reallocate_subregions1() (currently %i)\n",
                                name, sw.inner_room - 102);
                *ret_code = 2;
                return 0;
            }
            std::memcpy(sw.inner, sw.boundary, (static_cast<size_t>(n) + 1) * sizeof(int32_t));
            sw.num_inner = n;
            layer_flags[i] = 0;
            continue;
        }
        if (!loop_elm_layer(layer_factor, good_start, num_nodes, num_nodes_allocated, nodes, i, name, subregion_work,
                            num_elements, num_elements_allocated, elements, ret_code))
            return 0;
        layer_flags[i] = 1;
    }
    return 1;
}

}  // namespace tessaline
