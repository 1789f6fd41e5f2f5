#pragma once
// The display lists of a view that draw the model's input alone, kept from one rebuild to the
// next while nothing they draw from has changed. A finished analysis rebuilds every family, and
// on a model of 90,000 shells compiling the unchanged geometry, supports, pressures and node
// labels again cost a third of a second before "Solved" could show.
//
// What a keepable list draws from, and all that is compared: the model's input byte for byte
// (selection and freeze marks included), the view's node copy while it is the model's own nodes
// (never a deformed shape), whether a deformed shape is shown (the shadow lines), the view's
// settings, the colour table, the load case colours and the view's fonts. A slot is keepable
// only when its builder reads nothing else.
#include <bitset>
#include <memory>
#include <vector>

#include "document/ViewSetting.h"
#include "framework/core/WinTypes.h"
#include "view/DisplayLists.h"

class CMainDoc;
class CpqInputSnapshot;
struct pqNd;

class KeptLists {
public:
    static bool Keepable(int slot);

    // Before a rebuild: every list is forgotten when what they were compiled from differs
    // from the state now. With the node copy moved off the model's nodes nothing is kept.
    void Check(const CMainDoc& doc, const ViewSetting& settings, const std::vector<pqNd>& nodeCopy, bool deformed,
               unsigned fonts);
    bool IsKept(int slot) const { return Kept.test(static_cast<std::size_t>(slot)); }
    // A keepable list compiled during this rebuild, from the state Check saw.
    void Compiled(int slot);
    // A list compiled some other way (empty, or by hand).
    void Forget(int slot);
    void ForgetAll();
    // After a rebuild that finished: the lists compiled in it are kept, with the state they
    // were drawn from (taken now, after the builders' own corrections to it), when the model's
    // input is that of its latest snapshot.
    void Commit(const CMainDoc& doc, const ViewSetting& settings, bool deformed, unsigned fonts);

private:
    struct State {
        std::shared_ptr<const CpqInputSnapshot> Input;
        ViewSetting Settings;
        std::vector<COLORREF> Colours;
        bool Deformed = false;
        unsigned Fonts = 0;
    };
    static std::vector<COLORREF> ColoursOf(const CMainDoc& doc);
    bool SameState(const CMainDoc& doc, const ViewSetting& settings, bool deformed, unsigned fonts) const;

    State Drawn;
    bool Keeping = false;    // this rebuild may keep what it compiles
    bool StateSeen = false;  // the state Check saw is Drawn
    std::bitset<DisplayListCount> Kept;
    std::bitset<DisplayListCount> CompiledNow;
};
