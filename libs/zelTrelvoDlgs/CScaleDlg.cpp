/*
 * Offers the graphic scales of a view as number fields labelled with their units, and refuses OK
 * until each one is usable. One index ties together the row table, the Scales array and the field
 * names, so the rows must keep the view's order.
 */
#include "libs/zelTrelvoDlgs/CScaleDlg.h"

#include <cmath>
#include <string>

#include "libs/zelTools/pqUnitTables.h"

namespace {

// Unit slots of the model's unit ids.
enum { LENGTH = 0, DIMENSION = 1, FORCE = 2, LINEAR_FORCE = 3, MOMENT = 4, LINEAR_MOMENT = 5, PRESSURE = 6 };

struct ScaleRow {
    const char* Label;
    int Numerator;      // unit slot, or -1 for a plain number
    int Denominator;    // unit slot per drawn length, or -1
    const char* Plain;  // the unit of a scale without slots ("pixels"), or null
};

// By the view's graphic scale index.
const ScaleRow ScaleRows[CScaleDlg::ScaleCount] = {
    {"Area load", PRESSURE, LENGTH, nullptr},
    {"Nodal force", FORCE, LENGTH, nullptr},
    {"Line force", LINEAR_FORCE, LENGTH, nullptr},
    {"Line moment", LINEAR_MOMENT, LENGTH, nullptr},
    {"Nodal moment", MOMENT, LENGTH, nullptr},
    {"Node point size", -1, -1, "pixels"},
    {"Support and spring symbol size", LENGTH, -1, nullptr},
    {"Local axes size", LENGTH, -1, nullptr},
    {"Release symbol size", LENGTH, -1, nullptr},
    {"Line width", -1, -1, "pixels"},
    {"Mass", -1, -1, nullptr},
    {"Rotational mass", -1, -1, nullptr},
    {"Flexural reinforcement", -1, -1, nullptr},
    {"Shear reinforcement", -1, -1, nullptr},
    {"Rigid link width", -1, -1, "pixels"},
    {"Force diagram", FORCE, LENGTH, nullptr},
    {"Moment diagram", MOMENT, LENGTH, nullptr},
};

// Without ids, or with an id outside the name table, the name is empty.
std::string UnitName(const int32_t* ids, int slot)
{
    const int32_t id = ids ? ids[slot] : -1;
    return id >= 0 && id < UNIT_COUNT ? UnitNameTable[id] : "";
}

// With units named kN and m, the second row reads "Nodal force (kN per m)". A fixed unit such as
// pixels wins over the slots, and a row with neither, like "Mass", stays bare, as does a slot row
// when ids is null.
CString ScaleLabel(const ScaleRow& row, const int32_t* ids)
{
    std::string label = row.Label;
    if (row.Plain)
        label += std::string(" (") + row.Plain + ")";
    else if (row.Numerator >= 0 && ids) {
        label += " (" + UnitName(ids, row.Numerator);
        if (row.Denominator >= 0)
            label += " per " + UnitName(ids, row.Denominator);
        label += ")";
    }
    return CString(label);
}

}  // namespace

void CScaleDlg::DescribeFields(DialogForm& form)
{
    for (int i = 0; i < ScaleCount; ++i)
        form.AddReal("Scale" + std::to_string(i), ScaleLabel(ScaleRows[i], UnitIds), Scales[i]);
    form.AddCheck("SaveAsDefault", "Save as the default scales of new models", SaveAsDefault);
}

bool CScaleDlg::OnAccept(CString* reason)
{
    // Written as !(x > 0) because NaN fails every comparison and is caught along with zero and
    // negatives; isfinite then stops infinity. The first bad scale ends the check and is the one
    // named.
    for (int i = 0; i < ScaleCount; ++i)
        if (!(Scales[i] > 0) || !std::isfinite(Scales[i])) {
            if (reason)
                *reason = CString("The scale \"") + ScaleRows[i].Label + "\" must be a number greater than 0.";
            return false;
        }
    return true;
}
