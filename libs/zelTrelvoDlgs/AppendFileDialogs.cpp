/*
 * Fills the append form and, on OK, checks that every appended id will land between the model's
 * first free id and the largest 32-bit id. The caller sets the first free ids, the units and the
 * span callback before the dialog opens. The checks run in order, and the first failure fills the
 * reason and keeps the dialog from accepting.
 */
#include "libs/zelTrelvoDlgs/AppendFileDialogs.h"

#include <limits>

#include "libs/zelTools/pqUnitTables.h"

namespace {

const char* const KindNames[CAppendFileDlg::KindCount] = {"node", "member", "Shell4", "brick"};

}  // namespace

void CAppendFileDlg::DescribeFields(DialogForm& form)
{
    form.AddFile("FilePath", "Model file", FilePath, "Trelvo Files (*.trv)|*.trv|All Files (*.*)|*.*||");
    form.AddInteger("NodeStart", "First node id", StartIds[Node]);
    form.AddInteger("MemberStart", "First member id", StartIds[Member]);
    form.AddInteger("Shell4Start", "First Shell4 id", StartIds[Shell4]);
    form.AddInteger("BrickStart", "First brick id", StartIds[Brick]);
    // Without unit choices index 0 is taken; an index outside 0 to 4 never reaches the table and
    // is labelled "in".
    const int unit = UnitIds ? UnitIds[0] : 0;
    const CString suffix = CString(" (") + (unit >= 0 && unit < 5 ? UnitNameTable[unit] : "in") + ")";
    form.AddReal("Dx", "Move along X" + suffix, Dx);
    form.AddReal("Dy", "Move along Y" + suffix, Dy);
    form.AddReal("Dz", "Move along Z" + suffix, Dz);
    form.AddCheck("Loads", "Append load cases, loads, masses and load combinations", Loads);
    form.AddCheck("Merge", "Merge coincident nodes and elements", Merge);
}

bool CAppendFileDlg::OnAccept(CString* reason)
{
    if (CString(FilePath).Trim().IsEmpty()) {
        if (reason)
            *reason = "Choose the model file to append.";
        return false;
    }
    constexpr long long largest = std::numeric_limits<int32_t>::max();
    for (int k = 0; k < KindCount; ++k) {
        // With a first free id of 101, a start of 100 is refused. A kind whose ids are used up is
        // skipped, since no start could satisfy it; the loop after the file is read handles it.
        if (StartIds[k] >= FirstFreeIds[k] || FirstFreeIds[k] > largest)
            continue;
        if (reason)
            reason->Format("The first %s id must be %lld or more: the model's %ss go up to %lld.", KindNames[k],
                           FirstFreeIds[k], KindNames[k], FirstFreeIds[k] - 1);
        return false;
    }
    long long spans[KindCount] = {-1, -1, -1, -1};
    const bool read = FileIdSpans && FileIdSpans(CString(FilePath).Trim(), spans);
    // An unreadable file counts as holding every kind, so a full kind is refused then too.
    for (int k = 0; k < KindCount; ++k) {
        // A model that already holds the largest id has room for none of the file's records of its kind.
        if (FirstFreeIds[k] <= largest || (read && spans[k] < 0))
            continue;
        if (reason)
            reason->Format("The model's %ss go up to %lld, the largest id: no id is left for appended %ss.",
                           KindNames[k], largest, KindNames[k]);
        return false;
    }
    if (!read)
        return true;  // a file that cannot be read is reported when the append reads it
    for (int k = 0; k < KindCount; ++k) {
        // The sum is taken in 64 bits, so it cannot wrap: start 2147483600 with span 100 gives
        // 2147483700, past 2147483647, and the message offers 2147483547 as the highest start.
        if (spans[k] < 0 || StartIds[k] + spans[k] <= largest)
            continue;
        if (reason)
            reason->Format("The first %s id must be %lld or less: the file's %ss would take ids up to %lld, and no "
                           "id can pass %lld.",
                           KindNames[k], largest - spans[k], KindNames[k], StartIds[k] + spans[k], largest);
        return false;
    }
    return true;
}
