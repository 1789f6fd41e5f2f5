#pragma once
// The overlays of the model view: the snap marker and the rubber-band lines of a drawing
// command, and the band of a drag. They are plain data: the input steps change them and ask
// for a repaint, and the paint draws them on top of the model and resets the bookkeeping.
#include <cstdint>
#include <vector>

#include "framework/core/WinTypes.h"

// The bookkeeping of the marker and band lines, in the order the drawing steps use it. A paint
// sets Restart and clears both drawn flags: the next update must not erase anything.
struct RubberBandState {
    uint8_t Restart = 1;
    CPoint Anchor;
    CPoint Previous;
    CPoint LastNode;
    uint8_t LineDrawn = 0;
    uint8_t MarkerDrawn = 0;
    CPoint Marker;

    void ResetByPaint()
    {
        Restart = 1;
        LineDrawn = 0;
        MarkerDrawn = 0;
    }
};

// What the marker and the band lines show: drawing a shape that is there takes it away again,
// as drawing it twice with XOR did on the screen.
struct OverlayPicture {
    struct Line {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool operator==(const Line&) const = default;
    };
    std::vector<Line> Lines;
    std::vector<CPoint> Markers;

    void ToggleLine(const Line& line);
    void ToggleMarker(CPoint at);
    bool Empty() const { return Lines.empty() && Markers.empty(); }
    void Clear()
    {
        Lines.clear();
        Markers.clear();
    }
};

// The band of a drag in progress, in client coordinates.
struct DragBand {
    enum class Kind { None, Box, Line };
    Kind kind = Kind::None;
    CPoint From, To;
    // A box dragged from right to left is a crossing box: drawn dashed.
    bool CrossingDashed = false;
    // "UseTraditionalSelectionRectangle" 0: a translucent box; 1: a plain outline.
    bool Translucent = true;

    bool Dashed() const { return CrossingDashed && To.x < From.x; }
};

// What the cursor or a click snaps to in drawing: an existing node (frozen ones too), a
// drawing-grid point, a point dividing a member into Parts parts (J of them from node 1), or
// the foot of the perpendicular from the node picked last onto a member.
struct SnapTarget {
    enum class Kind { None, Node, Grid, Fraction, Perpendicular };
    Kind kind = Kind::None;
    int Index = -1;  // node or grid-point index
    double Model[3] = {0, 0, 0};
    double WindowX = 0, WindowY = 0;
    int J = 0, Parts = 0;
};
