#include "view/KeptLists.h"

#include <algorithm>
#include <iterator>

#include "document/CMainDoc.h"

bool KeptLists::Keepable(int slot)
{
    switch (slot) {
    case SLOT_NODES:
    case SLOT_MEMBER_LINES:
    case SLOT_SHELLS:
    case SLOT_BRICKS:
    case SLOT_SUPPORTS:
    case SLOT_SURFACE_LOADS:
    case SLOT_NODE_LABELS:
        return true;
    default:
        return false;
    }
}

std::vector<COLORREF> KeptLists::ColoursOf(const CMainDoc& doc)
{
    std::vector<COLORREF> colours(std::begin(doc.ColorTable), std::end(doc.ColorTable));
    colours.insert(colours.end(), doc.CaseColorList.begin(), doc.CaseColorList.end());
    return colours;
}

bool KeptLists::SameState(const CMainDoc& doc, const ViewSetting& settings, bool deformed, unsigned fonts) const
{
    return Drawn.Input && Drawn.Deformed == deformed && Drawn.Fonts == fonts && Drawn.Settings == settings
           && Drawn.Colours == ColoursOf(doc) && doc.HasSameInputBytes(*Drawn.Input);
}

void KeptLists::Check(const CMainDoc& doc, const ViewSetting& settings, const std::vector<pqNd>& nodeCopy,
                      bool deformed, unsigned fonts)
{
    CompiledNow.reset();
    Keeping = std::equal(nodeCopy.begin(), nodeCopy.end(), doc.Nodes.begin(), doc.Nodes.end());
    StateSeen = Keeping && Kept.any() && SameState(doc, settings, deformed, fonts);
    if (!StateSeen)
        Kept.reset();
}

void KeptLists::Compiled(int slot)
{
    if (Keeping && Keepable(slot))
        CompiledNow.set(static_cast<std::size_t>(slot));
}

void KeptLists::Forget(int slot)
{
    Kept.reset(static_cast<std::size_t>(slot));
    CompiledNow.reset(static_cast<std::size_t>(slot));
}

void KeptLists::ForgetAll()
{
    Kept.reset();
    CompiledNow.reset();
    StateSeen = false;
}

void KeptLists::Commit(const CMainDoc& doc, const ViewSetting& settings, bool deformed, unsigned fonts)
{
    if (CompiledNow.none())
        return;
    if (!StateSeen) {
        // Only an input the undo history already holds is kept (every change that takes a
        // checkpoint, an analysis among them): a copy of the model's lists here would cost a
        // selection on a big model more than the lists it keeps.
        std::shared_ptr<const CpqInputSnapshot> latest = doc.LatestInputSnapshot();
        if (!latest || !doc.HasSameInputBytes(*latest)) {
            CompiledNow.reset();
            return;
        }
        Drawn.Input = std::move(latest);
        Drawn.Settings = settings;
        Drawn.Colours = ColoursOf(doc);
        Drawn.Deformed = deformed;
        Drawn.Fonts = fonts;
        StateSeen = true;
    }
    Kept |= CompiledNow;
    CompiledNow.reset();
}
