#pragma once
// Symbols of loads, releases and local axes drawn into the current GL context with the
// current colour. Lengths and sizes are in the model's length unit; a direction or axis is a
// unit vector in global axes. Each load symbol returns where its value label belongs.
//
// Forces are arrows whose head touches the loaded point: the arrow points along the
// direction for a positive length and against it for a negative one, and the label point is
// the arrow's tail. Moments are double-headed arrows along their axis (right-hand rule),
// drawn the same way. A zero length draws nothing and returns the loaded point.
//
// The detail flag: on, arrow heads are drawn in two planes and distributed loads carry an
// arrow at every tenth of their span; off (many loads in one case), heads are drawn in one
// plane and distributed loads show their outline with arrows at the two ends and the middle,
// without heads.
//
// LineLoadStyle of distributed loads: 0 the outline only (the line through the tails and the
// two end arrows' shafts), 1 the outline with the inner arrows' shafts, 2 (default) the
// outline with full arrows. Any other value draws as 2.

// Gathers the lines of the load and release symbols drawn while it lives into GL_LINES blocks
// of a few thousand vertices, in the colour current when each block is given to GL (the last
// when the batch ends): a display list of thousands of symbols compiles and draws far faster
// so. A batch inside another adds to the outer one;
// texts printed meanwhile go to GL at once. Local axes are never gathered (they colour each axis).
class pqglLineBatch {
public:
    pqglLineBatch();
    ~pqglLineBatch();
    pqglLineBatch(const pqglLineBatch&) = delete;
    pqglLineBatch& operator=(const pqglLineBatch&) = delete;

private:
    bool Nested;
};

// A force arrow of signed 'length' along 'direction' ending at 'point'.
void pqglForce(double label[3], const double point[3], const double direction[3], double length, bool detail);

// A moment symbol of signed 'size' about 'axis' at 'point'.
void pqglMoment(double label[3], const double point[3], const double axis[3], double size);

// A distributed force from 'p1' to 'p2' along 'direction', of signed length 'length1' at p1
// varying linearly to 'length2' at p2; label1 and label2 are the tails at the two ends.
void pqglLnForce(double label1[3], double label2[3], const double p1[3], const double p2[3], const double direction[3],
                 double length1, double length2, int style, bool detail);

// A distributed moment about 'axis', sizes as for pqglLnForce.
void pqglLnMoment(double label1[3], double label2[3], const double p1[3], const double p2[3], const double axis[3],
                  double size1, double size2, int style);

// A pressure of signed 'length' along 'direction' over the quadrilateral of the corners (in
// order around it): the outline of the arrow tails and arrows at the corners, with more inside
// when 'detail' is on. 'labels' are the four tail corners; their mean is the label point.
void pqglAreaForce(double labels[4][3], const double corners[4][3], const double direction[3], double length,
                   bool detail);
// The same, drawing only the corner arrows (bits 0 to 3) and tail edges from corner k to k + 1
// (bits 4 to 7) that 'parts' holds: where neighbouring quads carry one pressure, their shared
// corners and edges are drawn once.
void pqglAreaForce(double labels[4][3], const double corners[4][3], const double direction[3], double length,
                   bool detail, unsigned parts);

// The end releases of a member from 'node1' to 'node2' with local axes 'axes' (rows x, y, z).
// Nothing is drawn without a record or with nothing released in it. At each end with a
// released degree of freedom, 'size' from the node along the member (a quarter of the length
// for a short member): a circle of radius size / 4 about each released local rotation axis,
// and a bar of length size / 2 along each released local translation.
struct pqRels;
void pqglRelease(const pqRels* release, const double node1[3], const double node2[3], const double axes[3][3],
                 double size);

// Local axes at 'origin': three lines of length 'size' along the rows of 'axes' in red
// (x), green (y) and blue (z). 'tips' receives their ends.
void pqglLocalAxes(double tips[3][3], const double origin[3], const double axes[3][3], double size);
