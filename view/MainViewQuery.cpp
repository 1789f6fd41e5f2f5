// Query (mode 12): a click shows the results of the node or element under it; the entity
// shows selected while the dialog is up and has its former selection afterwards.
#include "document/CMainDoc.h"
#include "libs/zelTrelvoDlgs/CResultsDlg.h"
#include "view/ColorItems.h"
#include "view/MainView.h"
#include "view/Picking.h"

namespace {

struct QueryHit {
    int Kind = 0;  // 0x1 node, 0x2 member, 0x8 Shell4, 0x10 brick; 0 nothing
    int32_t Id = -1;
};

// Node, member, Shell4, brick: the first kind hit, toggled. Shell3s are not queried.
QueryHit ToggleFirstHit(CMainDoc& doc, const std::vector<pqNd>& projected, CRect square)
{
    QueryHit hit;
    if ((hit.Id = PickNearestNode(projected, doc.Nodes, square, 2)) != -1)
        hit.Kind = 0x1;
    else if ((hit.Id = PointPickBeam(projected, doc.Beams, square, 2)) != -1)
        hit.Kind = 0x2;
    else if ((hit.Id = PointPickShell4(projected, doc.Shell4s, square, 2)) != -1)
        hit.Kind = 0x8;
    else if ((hit.Id = PointPickBrick(projected, doc.Bricks, square, 2)) != -1)
        hit.Kind = 0x10;
    return hit;
}

int QueryTableOf(int kind)
{
    switch (kind) {
    case 0x1:
        return 31;
    case 0x2:
        return 32;
    case 0x8:
        return 33;
    default:
        return 34;
    }
}

}  // namespace

void CMainView::QueryClick(CPoint point)
{
    CMainDoc* doc = GetDocument();
    const std::vector<pqNd> projected = ProjectNodes();
    const CRect square = PickSquare(point);
    const QueryHit hit = ToggleFirstHit(*doc, projected, square);
    doc->UpdateAllViews(nullptr, hit.Kind);
    if (hit.Kind != 0)
        ShowQueryResults(doc, QueryTableOf(hit.Kind), hit.Id);
    // The same pick again toggles the entity back.
    const QueryHit again = ToggleFirstHit(*doc, projected, square);
    doc->UpdateAllViews(nullptr, hit.Kind | again.Kind);
}

void CMainView::ShowQueryResults(CMainDoc* doc, int tableNumber, int32_t id)
{
    CResultsDlg dialog(nullptr);
    dialog.AlternateRowColor = doc->ColorTable[COLOR_SPREADSHEET_ALTERNATE_BACKGROUND];
    dialog.ResultTableNumber = tableNumber;
    dialog.EntityId = id;
    dialog.Model = doc;
    dialog.DoModal();
}
