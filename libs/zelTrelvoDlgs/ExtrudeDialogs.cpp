/*
 * Lays out the extrude and revolve dialogs and decides on OK whether their values can drive a
 * sweep. Extrude turns its step text into StepValues through ParseExtrudeSteps, whose refusals
 * quote the values read up to that point. Revolve parses nothing and lets
 * CpqStruct::RevolveSegments judge its two angles. A failed check returns false and fills the
 * reason only if the caller passed one.
 */
#include "libs/zelTrelvoDlgs/ExtrudeDialogs.h"

#include <cmath>
#include <string>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/GeometryTools.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqUnitTables.h"

namespace {

CString LengthLabel(const CString& label, const int32_t* unitIds)
{
    if (!unitIds)
        return label;
    // The id is range-checked before it indexes UnitNameTable; an id outside the table leaves the
    // label without a unit.
    const int32_t id = unitIds[UNIT_LENGTH];
    return id >= 0 && id < UNIT_COUNT ? label + " (" + UnitNameTable[id] + ")" : label;
}

// The values read so far, the first few of them, for a reason text.
CString ReadSoFar(const std::vector<double>& values)
{
    if (values.empty())
        return "nothing";
    CString text;
    // Caps the length of the message: of 10 values the first 8 are listed, followed by " and 2
    // more".
    const std::size_t shown = std::min<std::size_t>(values.size(), 8);
    for (std::size_t i = 0; i < shown; ++i) {
        CString v;
        v.Format("%g", values[i]);
        text += (i ? ", " : "") + v;
    }
    if (shown < values.size()) {
        CString more;
        more.Format(" and %d more", static_cast<int>(values.size() - shown));
        text += more;
    }
    return text;
}

bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n';
}

}  // namespace

bool ParseExtrudeSteps(const CString& text, std::vector<double>& steps, CString* reason)
{
    steps.clear();
    const std::string s = text.c_str();
    // Item by item, so that text the list reader stops at is not silently dropped.
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsSeparator(s[i]))
            ++i;
        std::size_t j = i;
        while (j < s.size() && !IsSeparator(s[j]))
            ++j;
        // Only separators were left, as after a trailing blank or comma, so there is no further
        // item.
        if (j == i)
            break;
        const std::string item = s.substr(i, j - i);
        i = j;
        // Swapping the count for 1 shows whether the part after "0@" is readable: "0@5" is probed
        // as "1@5" in this scratch list and accepted. A text of nothing but such items still ends
        // with no steps and is refused below.
        std::vector<double> probe;
        // "0@v" is a readable item that adds nothing.
        const bool emptyRepeat = item.rfind("0@", 0) == 0 && ParseList(probe, "1@" + item.substr(2)) == 1;
        if (ParseList(steps, item) == 0 && !emptyRepeat) {
            if (reason)
                *reason = "The steps could not be read past \"" + CString(item.c_str()) + "\"; read: " + ReadSoFar(steps)
                          + ".";
            return false;
        }
    }
    if (steps.empty()) {
        if (reason)
            *reason = "Enter at least one step length; read: nothing.";
        return false;
    }
    // The negated comparison catches NaN as well as zero and negative values; isfinite adds
    // infinity.
    for (double v : steps)
        if (!std::isfinite(v) || !(v > 0)) {
            if (reason)
                *reason = "Every step must be a positive length; read: " + ReadSoFar(steps) + ".";
            return false;
        }
    return true;
}

void CExtrudeDlg::DescribeFields(DialogForm& form)
{
    static const char* const titles[] = {"Extrude Nodes to Members", "Extrude Members to Shell4s",
                                         "Extrude Shell4s to Bricks"};
    // A Mode outside 0 to 2 falls back to the first title instead of reading past the array.
    SetDialogTitle(titles[Mode >= 0 && Mode <= 2 ? Mode : 0]);
    form.AddText("Steps", LengthLabel("Steps, e.g. 3 3 2.5 or 4@3", UnitIds), Steps);
    form.AddChoice("Direction", "Direction", Direction, {"X", "Y", "Z"});
    form.AddCheck("Merge", "Merge coincident nodes and elements", Merge);
    if (Mode != MODE_NODES)
        form.AddCheck("DeleteSource", Mode == MODE_MEMBERS ? "Delete the extruded members" : "Delete the extruded Shell4s",
                      DeleteSource);
}

bool CExtrudeDlg::OnAccept(CString* reason)
{
    return ParseExtrudeSteps(Steps, StepValues, reason);
}

void CRevolveDlg::DescribeFields(DialogForm& form)
{
    SetDialogTitle(SourceKind == SOURCE_SHELL4S ? "Revolve Shell4s to Bricks" : "Revolve Members to Shell4s");
    form.AddReal("Sweep", "Sweep angle (degrees, right-handed about the axis)", Sweep);
    form.AddReal("Segment", "Angle of one segment (degrees)", Segment);
    form.AddChoice("Axis", "Axis through the origin", Axis, {"X", "Y", "Z"});
    form.AddCheck("DeleteSource", SourceKind == SOURCE_SHELL4S ? "Delete the revolved Shell4s" : "Delete the revolved members",
                  DeleteSource);
}

bool CRevolveDlg::OnAccept(CString* reason)
{
    try {
        // Called only to see whether it throws, so the result is dropped and the user gets the
        // exception's own text.
        CpqStruct::RevolveSegments(Sweep, Segment);
    } catch (const pqException& e) {
        if (reason)
            *reason = e.GetText().c_str();
        return false;
    }
    return true;
}
