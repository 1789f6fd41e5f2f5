// The one member splitter: a member becomes pieces along its line, and what hangs on it (releases,
// springs, loads, groups) follows the pieces so that the model carries the same loads.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/MemberPieces.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"

namespace {

using member_pieces::Piece;

// Length is the distance between the member's two end nodes, and Pieces run from start to end
// without gaps. The first piece carries the member's own id, which is why later steps can treat
// piece 0 as the original record.
struct Split {
    double Length = 0;
    std::vector<Piece> Pieces;
};

using SplitMap = std::unordered_map<int32_t, Split>;

double Distance(const pqNd& a, const pqNd& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Binary search, so the list must be sorted by Id. The result points into the vector and is null
// when the id is absent; it goes stale as soon as the vector reallocates.
const pqBm* FindBeam(const IdSortedRecordVector<pqBm>& beams, int32_t id)
{
    auto it = std::lower_bound(beams.begin(), beams.end(), id, [](const pqBm& b, int32_t v) { return b.Id < v; });
    return it != beams.end() && it->Id == id ? &*it : nullptr;
}

// Throws on the first problem and changes nothing in the model. `seen` is shared by the calls for
// one batch, so that a member named by two cuts is caught.
void CheckCut(const CpqStruct& m, const pqBeamCut& cut, std::unordered_map<int32_t, int>& seen)
{
    if (!FindBeam(m.Beams, cut.Member))
        throw pqException::Format("Member %d to split does not exist.", cut.Member);
    // The counter is created as 0 on first sight and raised after the test, so the second cut of
    // the same member finds 1 and throws.
    if (seen[cut.Member]++)
        throw pqException::Format("Member %d is to be split twice at once.", cut.Member);
    // Starting at 0 and comparing each fraction with the one before forces strictly rising values
    // between 0 and 1, ends excluded: 0.25, 0.5 passes, while 0.5, 0.5 fails at the second. Every
    // piece thus has a positive share of the length.
    double last = 0;
    for (double f : cut.Fractions) {
        if (!std::isfinite(f) || !(f > last) || !(f < 1))
            throw pqException::Format("Member %d cannot be split at %g of its length.", cut.Member, f);
        last = f;
    }
    // No nodes given means that SplitBeams makes them; otherwise there must be exactly one per
    // cut, because they are matched by index.
    if (!cut.AtNodes.empty() && cut.AtNodes.size() != cut.Fractions.size())
        throw pqException::Format("Member %d: %zu nodes given for %zu cuts.", cut.Member, cut.AtNodes.size(),
                                  cut.Fractions.size());
    pqNd n;
    for (int32_t id : cut.AtNodes)
        FindNodeById(n, m.Nodes, id, true);
}

using member_pieces::AlongMember;
using member_pieces::OnPiece;
using member_pieces::PieceAt;

// Stable, so that several records of one member keep their order among themselves.
template <class Record>
void SortById(IdSortedRecordVector<Record>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const Record& a, const Record& b) { return a.Id < b.Id; });
}

// Each load's position is turned into a length along the whole member, the piece there is looked
// up, and the position is rewritten relative to that piece in the load's own distance type.
void MovePointLoads(IdSortedRecordVector<pqPtLoad>& loads, const SplitMap& splits)
{
    bool moved = false;
    for (pqPtLoad& load : loads) {
        auto s = splits.find(load.Id);
        if (s == splits.end())
            continue;
        const double along = AlongMember(load.Distance, load.DistanceType, s->second.Length);
        const Piece& p = PieceAt(s->second.Pieces, along);
        load.Id = p.Id;
        load.Distance = OnPiece(along, load.DistanceType, p);
        moved = true;
    }
    // New ids break the order by id that the list type promises; without a move the sort is
    // spared.
    if (moved)
        SortById(loads);
}

// Clips one line load against every piece and interpolates its values at the cuts. A load from 2
// to 8 with values 10 to 40, on a member of length 10 cut at the middle, has 10 + 3 * 30 / 6 = 25
// at the cut: the first piece gets 2 to 5 with 10 to 25, the second 5 to 8 with 25 to 40.
void CutLineLoad(const pqLnLoad& load, const Split& s, IdSortedRecordVector<pqLnLoad>& out)
{
    const double d1 = AlongMember(load.Distance[0], load.DistanceType, s.Length);
    const double d2 = AlongMember(load.Distance[1], load.DistanceType, s.Length);
    // A load without extent goes whole to one piece. It has to leave here, since valueAt would
    // divide by d2 - d1.
    if (d1 == d2) {
        pqLnLoad piece = load;
        const Piece& p = PieceAt(s.Pieces, d1);
        piece.Id = p.Id;
        piece.Distance[0] = piece.Distance[1] = OnPiece(d1, load.DistanceType, p);
        out.push_back(piece);
        return;
    }
    // Works on the original ends, unsorted, so it also holds for a load described from its far
    // end.
    auto valueAt = [&](double x) { return load.Value[0] + (x - d1) * (load.Value[1] - load.Value[0]) / (d2 - d1); };
    const double lo = std::min(d1, d2), hi = std::max(d1, d2);
    for (std::size_t k = 0; k < s.Pieces.size(); ++k) {
        const Piece& p = s.Pieces[k];
        // The outer pieces keep what reaches past the member's ends.
        const double pieceStart = k == 0 ? std::min(p.Start, lo) : p.Start;
        const double pieceEnd = k + 1 == s.Pieces.size() ? std::max(p.End, hi) : p.End;
        const double a = std::max(lo, pieceStart), b = std::min(hi, pieceEnd);
        // A piece that the load merely touches at a point gets no record.
        if (!(b > a))
            continue;
        // Each cut keeps the load's direction of description (its start may lie past its end).
        const double from = d1 < d2 ? a : b, to = d1 < d2 ? b : a;
        pqLnLoad piece = load;
        piece.Id = p.Id;
        piece.Distance[0] = OnPiece(from, load.DistanceType, p);
        piece.Distance[1] = OnPiece(to, load.DistanceType, p);
        piece.Value[0] = valueAt(from);
        piece.Value[1] = valueAt(to);
        out.push_back(piece);
    }
}

// One load can become several, so the list is rebuilt rather than edited in place. It replaces the
// old one only if some load belonged to a split member.
void CutLineLoads(IdSortedRecordVector<pqLnLoad>& loads, const SplitMap& splits)
{
    IdSortedRecordVector<pqLnLoad> out;
    out.reserve(loads.size());
    bool cut = false;
    for (const pqLnLoad& load : loads) {
        auto s = splits.find(load.Id);
        if (s == splits.end()) {
            out.push_back(load);
            continue;
        }
        CutLineLoad(load, s->second, out);
        cut = true;
    }
    if (!cut)
        return;
    SortById(out);
    loads = std::move(out);
}

// A copy of every record of a split member for each of its other pieces.
template <class Record>
void CopyToPieces(IdSortedRecordVector<Record>& list, const SplitMap& splits)
{
    // The count is taken before anything is appended, so the loop does not walk over its own
    // copies.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto s = splits.find(list[i].Id);
        if (s == splits.end())
            continue;
        for (std::size_t k = 1; k < s->second.Pieces.size(); ++k) {
            // Copied out first, because push_back may move the list's storage. Starting at k = 1
            // leaves the original record to piece 0: two cuts make three pieces and two copies.
            Record copy = list[i];
            copy.Id = s->second.Pieces[k].Id;
            list.push_back(copy);
        }
    }
    if (list.size() != count)
        SortById(list);
}

// True if the code differs from six zeros or one of the six coefficients is non-zero, so a partial
// release given by coefficients alone counts too.
bool Releases(const pqDofCode code, const double* coef)
{
    return std::strcmp(code, "000000") != 0 || std::any_of(coef, coef + 6, [](double c) { return c != 0; });
}

// The start release stays on the first piece, the end release goes to the last.
void MoveEndReleases(IdSortedRecordVector<pqRels>& releases, const SplitMap& splits)
{
    IdSortedRecordVector<pqRels> out;
    out.reserve(releases.size());
    bool changed = false;
    for (const pqRels& r : releases) {
        auto s = splits.find(r.Id);
        if (s == splits.end()) {
            out.push_back(r);
            continue;
        }
        changed = true;
        // The record is doubled and each copy loses the other end's release. A copy left with
        // nothing to release is dropped below, so a record released at both ends becomes two, at
        // one end one, and an empty one disappears.
        pqRels first = r, last = r;
        std::strcpy(first.EndRelease, "000000");
        std::fill(std::begin(first.EndCoef), std::end(first.EndCoef), 0.0);
        std::strcpy(last.StartRelease, "000000");
        std::fill(std::begin(last.StartCoef), std::end(last.StartCoef), 0.0);
        last.Id = s->second.Pieces.back().Id;
        if (Releases(first.StartRelease, first.StartCoef))
            out.push_back(first);
        if (Releases(last.EndRelease, last.EndCoef))
            out.push_back(last);
    }
    if (!changed)
        return;
    SortById(out);
    releases = std::move(out);
}

// A group that holds a split member gets the ids of its further pieces at the end of its list; the
// first piece is already in it under the member's id.
void JoinGroups(std::vector<pqNamedSelection>& groups, const SplitMap& splits)
{
    for (pqNamedSelection& g : groups) {
        const std::size_t count = g.Beams.size();
        for (std::size_t i = 0; i < count; ++i) {
            auto s = splits.find(g.Beams[i]);
            if (s == splits.end())
                continue;
            for (std::size_t k = 1; k < s->second.Pieces.size(); ++k)
                g.Beams.push_back(s->second.Pieces[k].Id);
        }
    }
}

}  // namespace

// Returns one entry per cut, in the order given. Nodes and members are made first, with the pieces
// of each member noted in `splits`; only then are the attached records moved, since they need the
// finished piece lists.
std::vector<pqBeamPieces> CpqStruct::SplitBeams(const std::vector<pqBeamCut>& cuts)
{
    // Every check before any change.
    std::unordered_map<int32_t, int> seen;
    for (const pqBeamCut& cut : cuts)
        CheckCut(*this, cut, seen);
    // A second pass, because FindBeam's result is dereferenced here and only the first pass proves
    // that the members exist.
    for (const pqBeamCut& cut : cuts) {
        if (cut.Fractions.empty())
            continue;
        pqNd ends[2];
        FindBeamNodes(ends, Nodes, *FindBeam(Beams, cut.Member));
        if (!(Distance(ends[0], ends[1]) > 0))
            throw pqException::Format("Member %d has no length to split.", cut.Member);
    }

    int32_t nextNode = LargestNodeId(Nodes) + 1;
    int32_t nextBeam = LargestBeamId(Beams) + 1;
    std::size_t cutCount = 0, madeNodes = 0;
    for (const pqBeamCut& cut : cuts) {
        // Each cut adds one member, and one node unless existing nodes are given.
        cutCount += cut.Fractions.size();
        madeNodes += cut.AtNodes.empty() ? cut.Fractions.size() : 0;
    }
    // New nodes and pieces take ids past the largest, so appending them in place keeps both
    // lists sorted; with the room reserved, `member` below stays valid while pieces are added.
    Nodes.reserve(Nodes.size() + madeNodes);
    Beams.reserve(Beams.size() + cutCount);
    std::vector<pqBeamPieces> made;
    made.reserve(cuts.size());
    SplitMap splits;
    splits.reserve(cuts.size());
    for (const pqBeamCut& cut : cuts) {
        pqBeamPieces result;
        result.Member = cut.Member;
        result.Pieces.push_back(cut.Member);
        // A member without cuts is reported as its own single piece and stays out of `splits`, so
        // its loads and releases are not touched.
        if (cut.Fractions.empty()) {
            made.push_back(std::move(result));
            continue;
        }
        pqBm& member = Beams[FindBeam(Beams, cut.Member) - Beams.data()];
        pqNd ends[2];
        FindBeamNodes(ends, Nodes, member);
        Split& split = splits[cut.Member];
        split.Length = Distance(ends[0], ends[1]);
        // Read before the loop, which overwrites the member's end node at k = 0; the last piece
        // still needs the original one.
        const int32_t lastNode = member.Nodes[1];
        int32_t startNode = member.Nodes[0];
        double start = 0;
        // Runs once more than there are cuts. Length 8 with fractions 0.25 and 0.5 gives the
        // pieces 0 to 2, 2 to 4 and 4 to 8; the last end takes the length itself, free of
        // rounding.
        for (std::size_t k = 0; k <= cut.Fractions.size(); ++k) {
            const bool last = k == cut.Fractions.size();
            const double end = last ? split.Length : cut.Fractions[k] * split.Length;
            int32_t endNode = lastNode;
            if (!last && !cut.AtNodes.empty()) {
                endNode = cut.AtNodes[k];
            } else if (!last) {
                pqNd n;
                n.Id = endNode = nextNode++;
                n.RenumberTarget = -1;  // as every new node
                const double t = cut.Fractions[k];
                n.x = ends[0].x + t * (ends[1].x - ends[0].x);
                n.y = ends[0].y + t * (ends[1].y - ends[0].y);
                n.z = ends[0].z + t * (ends[1].z - ends[0].z);
                Nodes.push_back(n);
                result.NewNodes.push_back(n.Id);
            }
            if (k == 0) {
                // The existing record is shortened to become the first piece, so whatever refers
                // to the member by id still finds it.
                member.Nodes[1] = endNode;
                split.Pieces.push_back({start, end, member.Id});
            } else {
                // Copies the already shortened member for its properties, hence both nodes have to
                // be set again.
                pqBm piece = member;
                piece.Id = nextBeam++;
                piece.RenumberTarget = 0;
                piece.Nodes[0] = startNode;
                piece.Nodes[1] = endNode;
                Beams.push_back(piece);
                split.Pieces.push_back({start, end, piece.Id});
                result.Pieces.push_back(piece.Id);
            }
            start = end;
            startNode = endNode;
        }
        made.push_back(std::move(result));
    }

    // Inside this method `Releases` is the model's list, not the helper function of that name
    // above.
    MoveEndReleases(Releases, splits);
    CopyToPieces(LineSprings, splits);
    for (pqCaseLoad& c : CaseLoads) {
        MovePointLoads(c.PointLoads, splits);
        CutLineLoads(c.LineLoads, splits);
        CopyToPieces(c.MemberThermalLoads, splits);
    }
    JoinGroups(GroupList, splits);
    return made;
}
