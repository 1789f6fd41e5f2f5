#pragma once
// The pieces of a split member and how a load's distance moves onto them: one rule for every
// splitter, whatever ids each gives its pieces.
#include <cstdint>
#include <vector>

#include "libs/zelTools/pqLoadRecords.h"

namespace member_pieces {

// One piece as lengths along the original member from its first node.
struct Piece {
    double Start = 0, End = 0;
    int32_t Id = 0;
};

// Length along the member of a stored distance of this type.
inline double AlongMember(double distance, int32_t type, double length)
{
    return pqIsAbsoluteDistance(type) ? distance : distance * length;
}

// A length along the member as the piece's own distance of this type.
inline double OnPiece(double along, int32_t type, const Piece& p)
{
    const double x = along - p.Start;
    return pqIsAbsoluteDistance(type) ? x : x / (p.End - p.Start);
}

// A point on a cut belongs to the later piece, a point at or past the end to the last piece.
inline const Piece& PieceAt(const std::vector<Piece>& pieces, double along)
{
    for (const Piece& p : pieces)
        if (along < p.End)
            return p;
    return pieces.back();
}

}  // namespace member_pieces
