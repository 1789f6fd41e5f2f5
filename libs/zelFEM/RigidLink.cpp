// Rigid member offsets: the stiff "RIGID_LINK" section and the split of members into a flexible
// middle and rigid end pieces.

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/MemberPieces.h"
#include "libs/zelFEM/pqUnitTable.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqRecordLookups.h"
#include "libs/zelTools/pqText.h"

namespace {

constexpr double RigidLinkFactor = 1000.0;
constexpr const char* RigidLinkLabel = "RIGID_LINK";

// A section is recognised by its label alone, and case does not matter: "rigid_link" is found as
// well.
bool IsRigidLink(const pqSect& s)
{
    return pqCompareNoCase(s.Label, RigidLinkLabel) == 0;
}

using member_pieces::Piece;

// One cut member as it was before the cut: the loads still name it by this id and measure along
// this length while they are moved to the pieces. Pieces run from the member's start to its end
// without gaps.
struct Split {
    int32_t Id = 0;  // the original member
    double Length = 0;
    std::vector<Piece> Pieces;
};

// Binary search, so the splits must be in ascending id order; they are filled in the order of
// Beams and inherit its order. Null means the member was not cut and its loads stay untouched.
const Split* FindSplit(const std::vector<Split>& splits, int32_t id)
{
    auto it = std::lower_bound(splits.begin(), splits.end(), id, [](const Split& s, int32_t v) { return s.Id < v; });
    return it != splits.end() && it->Id == id ? &*it : nullptr;
}

double MemberLength(const pqNd* ends)
{
    return std::sqrt((ends[1].x - ends[0].x) * (ends[1].x - ends[0].x)
                     + (ends[1].y - ends[0].y) * (ends[1].y - ends[0].y)
                     + (ends[1].z - ends[0].z) * (ends[1].z - ends[0].z));
}

using member_pieces::AlongMember;
using member_pieces::OnPiece;
using member_pieces::PieceAt;

// Id and distance are rewritten together, since a distance only has meaning on the piece that
// carries the load. The position is first turned into a length along the old member, the piece
// there is looked up, and the position is stated again on that piece in the load's own distance
// type.
void MovePointLoads(IdSortedRecordVector<pqPtLoad>& loads, const std::vector<Split>& splits)
{
    for (pqPtLoad& load : loads) {
        const Split* s = FindSplit(splits, load.Id);
        if (!s)
            continue;
        const double along = AlongMember(load.Distance, load.DistanceType, s->Length);
        const Piece& p = PieceAt(s->Pieces, along);
        load.Id = p.Id;
        load.Distance = OnPiece(along, load.DistanceType, p);
    }
    // Rigid pieces have ids above the old ones, so a moved load can be out of place in a list kept
    // by id. The stable sort leaves loads of the same member in their former order.
    std::stable_sort(loads.begin(), loads.end(), [](const pqPtLoad& a, const pqPtLoad& b) { return a.Id < b.Id; });
}

// Builds a new list because one load can turn into as many as three, one for each piece it covers.
void CutLineLoads(IdSortedRecordVector<pqLnLoad>& loads, const std::vector<Split>& splits)
{
    IdSortedRecordVector<pqLnLoad> out;
    out.reserve(loads.size());
    for (const pqLnLoad& load : loads) {
        const Split* s = FindSplit(splits, load.Id);
        if (!s) {
            out.push_back(load);
            continue;
        }
        const double d1 = AlongMember(load.Distance[0], load.DistanceType, s->Length);
        const double d2 = AlongMember(load.Distance[1], load.DistanceType, s->Length);
        // A load without extent would be dropped by the overlap test below and would divide by
        // zero in valueAt, so it goes whole to the single piece at its position.
        if (d1 == d2) {
            pqLnLoad piece = load;
            const Piece& p = PieceAt(s->Pieces, d1);
            piece.Id = p.Id;
            piece.Distance[0] = piece.Distance[1] = OnPiece(d1, load.DistanceType, p);
            out.push_back(piece);
            continue;
        }
        // Linear along the load: with values 0 to 5 between 0 and 10, a cut at 2 gives 1 on both
        // sides, so neighbouring pieces meet at the same value.
        auto valueAt = [&](double x) { return load.Value[0] + (x - d1) * (load.Value[1] - load.Value[0]) / (d2 - d1); };
        const double lo = std::min(d1, d2), hi = std::max(d1, d2);
        for (const Piece& p : s->Pieces) {
            const double a = std::max(lo, p.Start), b = std::min(hi, p.End);
            // A piece that the load merely touches gives a equal to b and is skipped, so no load
            // of zero length is made.
            if (!(b > a))
                continue;
            // The cut keeps the load's direction of description (start may lie past end).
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
    std::stable_sort(out.begin(), out.end(), [](const pqLnLoad& a, const pqLnLoad& b) { return a.Id < b.Id; });
    loads = std::move(out);
}

pqNd PointAlong(const pqNd* ends, double t, int32_t id)
{
    pqNd n;
    n.Id = id;
    n.x = ends[0].x + t * (ends[1].x - ends[0].x);
    n.y = ends[0].y + t * (ends[1].y - ends[0].y);
    n.z = ends[0].z + t * (ends[1].z - ends[0].z);
    return n;
}

}  // namespace

bool CpqStruct::SafeCreateRigidLinkSection()
{
    for (const pqSect& s : Sections)
        if (IsRigidLink(s))
            return false;
    pqSect base;
    // Without sections to measure against, the defaults of pqSect are used, converted from the
    // default units to the model's.
    if (Sections.empty()) {
        ConvertRecord(base, pqUnitScale(pqUnit(), Units));
    } else {
        base = Sections.front();
        // The maximum is taken property by property, so the base can mix values from several
        // sections.
        for (const pqSect& s : Sections) {
            base.A = std::max(base.A, s.A);
            base.Ax = std::max(base.Ax, s.Ax);
            base.Ay = std::max(base.Ay, s.Ay);
            base.Ix = std::max(base.Ix, s.Ix);
            base.Iy = std::max(base.Iy, s.Iy);
            base.J = std::max(base.J, s.J);
            base.Cw = std::max(base.Cw, s.Cw);
            base.Width = std::max(base.Width, s.Width);
            base.Depth = std::max(base.Depth, s.Depth);
        }
    }
    pqSect link = base;
    // The last id plus one is free as long as Sections is in id order, and appending keeps that
    // order.
    link.Id = Sections.empty() ? 1 : Sections.back().Id + 1;
    link.Label = RigidLinkLabel;
    // Width and Depth are left at the largest values found; only these seven are multiplied. A
    // largest A of 20 becomes 20000.
    for (double* v : {&link.A, &link.Ax, &link.Ay, &link.Ix, &link.Iy, &link.J, &link.Cw})
        *v *= RigidLinkFactor;
    Sections.push_back(link);
    return true;
}

// Throws when no section bears the label, so the section must have been created beforehand, for
// instance by SafeCreateRigidLinkSection.
pqSect CpqStruct::GetRigidLinkSection() const
{
    for (const pqSect& s : Sections)
        if (IsRigidLink(s))
            return s;
    throw pqException("There is no section called 'RIGID_LINK'.");
}

void CpqStruct::CreateBeamRigidOffset(double offsetI, double offsetJ, int32_t sectionId)
{
    if (!std::isfinite(offsetI) || !std::isfinite(offsetJ) || offsetI < 0 || offsetJ < 0)
        throw pqException::Format("Rigid offsets must be zero or positive lengths (%g, %g).", offsetI, offsetJ);
    if (offsetI == 0 && offsetJ == 0)
        return;

    // Every check before any change.
    std::vector<Split> splits;
    // These pointers reach into Beams and stay valid only because nothing is inserted there until
    // the second loop is done.
    std::vector<const pqBm*> selected;
    for (const pqBm& b : Beams) {
        if (!IsRecordSelected(b))
            continue;
        pqNd ends[2];
        FindBeamNodes(ends, Nodes, b);
        const double length = MemberLength(ends);
        // The sum must stay strictly below the length so that a flexible middle remains: offsets 2
        // and 3 on a member of length 5 are refused.
        if (offsetI + offsetJ >= length)
            throw pqException::Format("The rigid offsets of member %d (%g and %g) reach its length %g.", b.Id, offsetI,
                                      offsetJ, length);
        selected.push_back(&b);
        splits.push_back({b.Id, length, {}});
    }

    // Ids above the largest in use let the new records be appended in ascending order.
    int32_t nextNode = LargestNodeId(Nodes) + 1;
    int32_t nextBeam = LargestBeamId(Beams) + 1;
    std::vector<pqNd> newNodes;
    std::vector<pqBm> newBeams;
    for (std::size_t k = 0; k < selected.size(); ++k) {
        pqBm& member = Beams[selected[k] - Beams.data()];
        Split& split = splits[k];
        pqNd ends[2];
        FindBeamNodes(ends, Nodes, member);
        // The piece starts as a copy of the member, so fields not set here carry over from it.
        // Each call uses up one beam id.
        auto rigidPiece = [&](int32_t n1, int32_t n2) {
            pqBm piece = member;
            piece.Id = nextBeam++;
            piece.Flags = 0;
            piece.RenumberTarget = 0;
            piece.Nodes[0] = n1;
            piece.Nodes[1] = n2;
            piece.Sect = sectionId;
            piece.SelfWeightExcluded = 1;
            newBeams.push_back(piece);
            return piece.Id;
        };
        // With length 10 and offsets 1 and 2 the pieces are 0 to 1, 1 to 8 and 8 to 10; a zero
        // offset gives no piece at that end.
        const double start = offsetI, end = split.Length - offsetJ;
        if (offsetI > 0) {
            newNodes.push_back(PointAlong(ends, start / split.Length, nextNode++));
            split.Pieces.push_back({0.0, start, rigidPiece(member.Nodes[0], newNodes.back().Id)});
            // The member lets go of its old end node only now, because the rigid piece above had
            // to read it first.
            member.Nodes[0] = newNodes.back().Id;
        }
        // The middle keeps the member's id and section, so a reference by id still finds the
        // flexible part.
        split.Pieces.push_back({start, end, member.Id});
        if (offsetJ > 0) {
            newNodes.push_back(PointAlong(ends, end / split.Length, nextNode++));
            split.Pieces.push_back({end, split.Length, rigidPiece(newNodes.back().Id, member.Nodes[1])});
            member.Nodes[1] = newNodes.back().Id;
        }
    }
    Nodes.insert(Nodes.end(), newNodes.begin(), newNodes.end());
    Beams.insert(Beams.end(), newBeams.begin(), newBeams.end());
    // The loads come last because they need the finished list of pieces with their new ids.
    for (pqCaseLoad& c : CaseLoads) {
        MovePointLoads(c.PointLoads, splits);
        CutLineLoads(c.LineLoads, splits);
    }
}
