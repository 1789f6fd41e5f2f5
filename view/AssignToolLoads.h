#pragma once
// Loads added to the selected entities, shared by the assign tool's load appliers and the
// Loads menu commands: each selected entity gets its records and is deselected, and the list
// ends sorted by entity id (loads of one entity in no promised order). Existing loads stay.
#include <algorithm>
#include <vector>

#include "framework/core/CString.h"
#include "libs/zelTools/pqRecords.h"

class CMainDoc;
class CFluidLoadDlg;

// `make(id, list)` appends the records of entity `id`. The number of selected entities.
template <class Entity, class Record, class Make>
int AppendLoadsToSelected(std::vector<Entity>& entities, std::vector<Record>& list, Make make)
{
    const auto firstNew = static_cast<std::ptrdiff_t>(list.size());
    int selected = 0;
    for (Entity& e : entities) {
        if (!IsRecordSelected(e))
            continue;
        make(e.Id, list);
        e.Flags &= ~RECORD_SELECTED;
        ++selected;
    }
    // Entities come in id order, so the new records are sorted already: one linear merge.
    std::inplace_merge(list.begin(), list.begin() + firstNew, list.end(),
                       [](const Record& a, const Record& b) { return a.Id < b.Id; });
    return selected;
}

// True when `index` is one of the model's load cases; otherwise a history line says that no
// load was added.
bool CheckLoadCase(CMainDoc& doc, int index);

// The pressure of the fluid dialog at each selected Shell4, in list order, all computed before
// anything changes. pqException naming the Shell4 when one of its nodes is missing.
std::vector<double> FluidPressures(const CMainDoc& doc, const CFluidLoadDlg& dialog);

// The mass records of the checked directions: translations take the translational mass,
// rotations the rotational one.
void AppendMasses(std::vector<pqNdLoad>& list, int32_t node, const int directions[6], double translational,
                  double rotational);
