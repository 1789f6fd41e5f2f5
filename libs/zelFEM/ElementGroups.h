#pragma once
// Element geometry as the drawing and the model operations need it. The local axes come from
// the solver's own functions, so that what is drawn and converted is what is analysed.

#include "libs/zelTools/pqAttributeRecords.h"
#include "libs/zelTools/pqGeometryRecords.h"

class CpqStruct;

// Local axes as rows: local x, y, z, each a unit vector in global axes.
using pqLocalAxes = double[3][3];

// A member with what drawing it needs: its end nodes, local axes, length and releases.
struct pqBmEx {
    pqBm Member;
    pqNd Nodes[2];
    pqLocalAxes Axes = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double Length = 0;
    bool HasRelease = false;  // Release holds the member's record
    pqRels Release;
};

class CpqBmGroup
{
public:
    // Fills 'ex' for 'member' of 'model' (document node positions). A missing end node
    // throws pqException("error finding node <id>") when mustExist is set; otherwise it
    // returns false with the nodes left as found.
    static bool GetBeamEx(pqBmEx& ex, const pqBm& member, const CpqStruct& model, int mustExist);
    // A member from node 1 to node 2 turned by beta (radians) about its own x axis. zUp is the
    // model's vertical axis (CpqStruct::VerticalAxis non-zero: Z, else Y): local y starts in
    // the vertical plane through the member, and a vertical member takes global X for it.
    // False, with the global axes given, when the two nodes coincide.
    static bool GetLocalAxis(pqLocalAxes axes, const pqNd& node1, const pqNd& node2, double beta,
                             bool zUp);
};

class CpqShell4Group
{
public:
    // A Shell4 with corners 1 to 4 in its node order and its angle (radians): local z is the
    // normal of the mean plane, local x from corner 1 towards corner 2 turned by the angle
    // within it. False, with the global axes given, when the corners span no plane (coincident
    // corners); a distorted shell still has axes.
    static bool GetLocalAxis(pqLocalAxes axes, const pqNd& c1, const pqNd& c2, const pqNd& c3,
                             const pqNd& c4, double angle);
    // False for a poorly shaped Shell4, by the limits of Shell4ShapeLimits.h (Shell4Shape.cpp).
    static bool IsGoodQuadShape(const pqNd& c1, const pqNd& c2, const pqNd& c3, const pqNd& c4, double angle);
};
