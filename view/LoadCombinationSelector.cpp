#include "view/LoadCombinationSelector.h"

#include "document/CMainDoc.h"
#include "framework/core/CommandBars.h"
#include "framework/core/FrameWnd.h"
#include "framework/core/WindowPeers.h"
#include "view/MainView.h"

bool InstallLoadCombinationCombo(CToolBarDesc& bar)
{
    for (CToolBarButtonDesc& button : bar.buttons)
        if (button.id == ID_LOADCOMB_PLACEHOLDER) {
            const CString image = button.image;   // the selector keeps the place holder's picture
            button = CToolBarButtonDesc::ComboBox(ID_LOADCOMB_COMBO, "LoadComb ComboBox (Keep)",
                                                  LoadCombinationComboWidth);
            button.image = image;
            return true;
        }
    return false;
}

void FillLoadCombinationCombo(IComboBoxPeer* combo, const std::vector<pqLoadComb>& combinations, int current)
{
    if (!combo)
        return;
    combo->ResetContent();
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        CString text;
        text.Format("LC %d: %s", static_cast<int>(i + 1), combinations[i].Label.c_str());
        combo->AddString(text);
    }
    if (current >= 0 && current < static_cast<int>(combinations.size()))
        combo->SetCurSel(current);
    combo->SetDroppedWidth(300);
    combo->SetMinVisible(10);
}

bool SelectLoadCombination(CMDIFrameWnd& frame, int index)
{
    CMDIChildWnd* child = frame.MDIGetActive();
    auto* view = child ? dynamic_cast<CMainView*>(child->GetActiveView()) : nullptr;
    CMainDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc || index < 0 || index >= static_cast<int>(doc->LoadCombinations.size()))
        return false;
    view->Settings.ResultCombinationIndex = index;
    view->BuildDisplayLists(LF_ALL);
    view->OnPaint();
    doc->SetModifiedFlag(TRUE);
    return true;
}
