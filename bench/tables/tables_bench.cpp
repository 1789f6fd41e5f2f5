// The keyed data tables at 200,000 rows in the real form: the nodal loads of one case (several
// rows per node) and the supports (one row per node). Prints the time to open the table (built,
// shown, painted), to scroll to the end, to add rows (each new key found), and to press OK (every
// row checked, then sorted by key).
// Needs a display (xvfb-run, or QT_QPA_PLATFORM=offscreen).
// Usage: tables_bench [rows] [nodal-load-table.png]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include "framework/qt/DialogFormWidget.h"
#include "libs/zelTrelvoDlgs/AttributeDataDlgs.h"
#include "libs/zelTrelvoDlgs/LoadDataDlgs.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void Settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct Times {
    double open = 0, scroll = 0, add = 0, ok = 0;
};

// Opens the dialog's form, scrolls to the end, adds `added` rows at the end and presses OK.
Times Measure(CDialog& dialog, const char* table, int added, const char* picture = nullptr)
{
    Times times;
    auto t = Clock::now();
    auto* form = new fwqt::CQtDialogForm(dialog, nullptr, true);
    form->resize(1000, 700);
    form->show();
    Settle();
    form->repaint();
    times.open = Ms(t);

    QTableView* view = form->TableEditor(table);
    QScrollBar* bar = view->verticalScrollBar();
    t = Clock::now();
    bar->setValue(bar->maximum());
    Settle();
    view->viewport()->repaint();
    times.scroll = Ms(t);
    if (picture)
        form->grab().save(QString::fromLocal8Bit(picture));

    const int rows = view->model()->rowCount();
    t = Clock::now();
    form->SetRowCount(table, rows + added);
    times.add = Ms(t);

    t = Clock::now();
    form->accept();
    times.ok = Ms(t);
    if (!form->ErrorText().isEmpty())
        std::printf("refused: %s\n", form->ErrorText().toStdString().c_str());
    delete form;
    Settle();
    return times;
}

void Print(const char* what, const Times& t, int added)
{
    std::printf("%s\n  open %.1f ms, scroll to end %.1f ms, add %d rows %.1f ms, OK %.1f ms\n", what, t.open, t.scroll,
                added, t.add, t.ok);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;

    IdSortedRecordVector<pqNd> nodes(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        nodes[static_cast<std::size_t>(i)].Id = i + 1;
    IdSortedRecordVector<pqLoadCase> cases(1);
    cases[0].Id = 1;
    std::vector<pqCaseLoad> caseLoads(1);
    auto& loads = caseLoads[0].NodalLoads;
    loads.resize(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        pqNdLoad& l = loads[static_cast<std::size_t>(i)];
        l.Id = i / 2 + 1;
        l.Direction = i % 3;
        l.Value = -0.5 * i;
    }
    // The process's first form loads fonts and style: kept out of the figures.
    {
        CDialog warm;
        fwqt::CQtDialogForm form(warm, nullptr, true);
        form.show();
        Settle();
    }

    CNodalLoadDataDlg loadTable;
    loadTable.Nodes = &nodes;
    loadTable.LoadCases = &cases;
    loadTable.CaseLoads = &caseLoads;
    Print("nodal loads (200,000 rows, two per node)", Measure(loadTable, "Loads", 10, argc > 2 ? argv[2] : nullptr),
          10);

    IdSortedRecordVector<pqSupt> supports(static_cast<std::size_t>(rows) - 100);
    for (std::size_t i = 0; i < supports.size(); ++i)
        supports[i].Id = static_cast<int32_t>(i + 1);
    CSuptDataDlg supportTable;
    supportTable.Nodes = &nodes;
    supportTable.Supports = &supports;
    Print("supports (one per node, the new rows on the 100 free nodes)", Measure(supportTable, "Supports", 100), 100);
    std::printf("check: %zu loads, %zu supports, last support on node %d\n", loads.size(), supports.size(),
                supports.back().Id);
    return 0;
}
