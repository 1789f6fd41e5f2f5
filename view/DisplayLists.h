#pragma once
// The display lists of a model view: 39 consecutive list names, each slot drawing one thing,
// grouped into families that a ListFamily mask names. A change anywhere in the program ends
// with a mask (the update hint); the views rebuild the lists of those families.

// ListFamily bits.
enum ListFamilyMask : int {
    LF_NODES = 0x1,
    LF_MEMBERS = 0x2,
    LF_SHELL3_SELECTION = 0x4,  // no list of its own: refreshes the node copy and the selector
    LF_SHELLS = 0x8,
    LF_BRICKS = 0x10,
    LF_NODAL_LOADS = 0x20,
    LF_POINT_LOADS = 0x40,
    LF_LINE_LOADS = 0x80,
    LF_SURFACE_LOADS = 0x100,
    LF_AREA_LOADS = 0x200,
    LF_THERMAL_LOADS = 0x400,
    LF_SUPPORTS = 0x800,
    LF_RELEASES = 0x1000,
    LF_SPRINGS = 0x2000,
    LF_DIAPHRAGMS = 0x4000,
    LF_CONSTRAINTS = 0x8000,
    LF_DRAWING_TRACE = 0x10000,
    LF_DRAWING_GRID = 0x20000,
    LF_LABELS = 0x40000,
    LF_MEMBER_DIAGRAMS = 0x80000,
    LF_DEFLECTIONS = 0x100000,
    LF_CONTOURS = 0x200000,
    LF_UNITY_CHECK = 0x400000,
    LF_RC_ENVELOPES = 0x800000,
    LF_RC_PLATE_CONTOURS = 0x1000000,
    LF_CONCRETE_RESULTS = 0x2000000,
    LF_MESH_REGIONS = 0x4000000,
    LF_ALL = -1,
};

// List slots: slot k is list name base + k.
enum ListSlot : int {
    SLOT_DRAWING_GRID = 0,
    SLOT_NODES = 1,
    SLOT_MEMBER_LINES = 2,
    SLOT_MEMBERS_RENDERED = 3,
    SLOT_RESERVED_4 = 4,
    SLOT_DRAWING_TRACE = 5,
    SLOT_SHELLS = 6,
    SLOT_SHELLS_RENDERED = 7,
    SLOT_BRICKS = 8,
    SLOT_BRICKS_RENDERED = 9,
    SLOT_SUPPORTS = 10,
    SLOT_SPRINGS = 11,
    SLOT_NODAL_LOADS = 12,
    SLOT_MEMBER_LOADS = 13,
    SLOT_RESERVED_14 = 14,
    SLOT_RELEASES = 15,
    SLOT_SURFACE_LOADS = 16,
    SLOT_NODE_LABELS = 17,
    SLOT_MEMBER_LABELS = 18,
    SLOT_RESERVED_19 = 19,
    SLOT_SHELL_LABELS = 20,
    SLOT_BRICK_LABELS = 21,
    SLOT_MEMBER_DIAGRAMS = 22,
    SLOT_DEFLECTIONS = 23,
    SLOT_CONTOURS = 24,
    SLOT_MEMBRANE_RESULTANTS = 25,
    SLOT_BENDING_RESULTANTS = 26,
    SLOT_UNITY_CHECK = 27,
    SLOT_RC_ENVELOPES = 28,
    SLOT_RC_PLATE_CONTOURS = 29,
    SLOT_CONCRETE_RESULTS = 30,
    SLOT_REACTION_LABELS = 31,
    SLOT_COMMENTS = 32,
    SLOT_AREA_LOADS = 33,
    SLOT_DIAPHRAGMS = 34,
    SLOT_THERMAL_LOADS = 35,
    SLOT_CONSTRAINTS = 36,
    SLOT_MESH_REGIONS = 37,
    SLOT_MESH_LABELS = 38,
    DisplayListCount = 39,
};

// How a family chooses the slots it compiles.
enum class ListRule {
    Plain,               // every slot of the row
    Pair,                // plain (first) or rendered (second) form; the other compiled empty
    WithoutEnvelopes,    // only while RC member envelopes are not shown
    WithEnvelopes,       // only while they are
    WithoutPlateDesign,  // only while RC plate contours are not shown
    WithPlateDesign,     // only while they are
};

struct ListFamilyRow {
    int Mask;
    ListRule Rule;
    int Slots[9];
    int SlotCount;
};

// The families in the order they are rebuilt.
constexpr int ListFamilyCount = 25;
extern const ListFamilyRow ListFamilyTable[ListFamilyCount];

// The one rule deciding whether an element family is drawn in its rendered form: the render
// switch is on and the family's render value is greater than 0 (a NaN value is not).
inline bool IsRenderedForm(int renderOn, double renderValue)
{
    return renderOn != 0 && renderValue > 0;
}
