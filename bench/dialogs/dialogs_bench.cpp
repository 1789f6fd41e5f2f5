// A record table of 200,000 rows x 8 columns in the generic dialog form: prints the time to open
// it (built, shown and painted), to scroll to the middle and the end, to edit cells, to press OK
// and to close, and the memory the form takes beside the rows themselves.
// Needs a display (xvfb-run, or QT_QPA_PLATFORM=offscreen).
// Usage: dialogs_bench [rows] [screenshot.png]

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>
#include <QTableView>

#include "framework/core/Dialog.h"
#include "framework/qt/DialogFormWidget.h"
#include "framework/qt/DialogTableModel.h"

namespace {

struct LoadRow {
    int Id = 0;
    int Node = 0;
    double Fx = 0, Fy = 0, Fz = 0;
    int Direction = 0;
    int Global = 1;
    CString Note;
};

class CLoadTableDlg : public CDialog {
public:
    std::vector<LoadRow> Rows;
    void DescribeFields(DialogForm& form) override
    {
        form.AddTable("Loads", "Nodal loads", Rows)
            .Column("Id", "Id", &LoadRow::Id)
            .ReadOnly()
            .Column("Node", "Node", &LoadRow::Node)
            .Column("Fx", "Fx", &LoadRow::Fx)
            .Column("Fy", "Fy", &LoadRow::Fy)
            .Column("Fz", "Fz", &LoadRow::Fz)
            .Column("Direction", "Direction", &LoadRow::Direction, DialogField::Kind::Choice, {"X", "Y", "Z", "Gravity"})
            .Column("Global", "Global", &LoadRow::Global, DialogField::Kind::Check)
            .Column("Note", "Note", &LoadRow::Note);
    }
};

double RssMb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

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

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 200000;
    const char* screenshot = argc > 2 ? argv[2] : nullptr;

    // The process's first form loads fonts and style: timed apart from the table's own cost.
    auto t = Clock::now();
    {
        CLoadTableDlg small;
        small.Rows.resize(10);
        fwqt::CQtDialogForm warm(small, nullptr, true);
        warm.show();
        Settle();
        warm.repaint();
    }
    const double firstFormMs = Ms(t);

    CLoadTableDlg dlg;
    dlg.Rows.resize(static_cast<size_t>(rows));
    for (int i = 0; i < rows; ++i)
        dlg.Rows[static_cast<size_t>(i)] = LoadRow{i + 1, 1000 + i, 0.5 * i, -1.25, 10.0, i % 4, i % 2, (i % 100) ? "" : "check"};
    const double rssRows = RssMb();

    t = Clock::now();
    auto* form = new fwqt::CQtDialogForm(dlg, nullptr, true);
    form->resize(900, 600);
    form->show();
    Settle();
    form->repaint();
    const double openMs = Ms(t);
    const double rssOpen = RssMb();

    QTableView* view = form->TableEditor("Loads");
    QScrollBar* bar = view->verticalScrollBar();
    t = Clock::now();
    bar->setValue(bar->maximum() / 2);
    Settle();
    view->viewport()->repaint();
    bar->setValue(bar->maximum());
    Settle();
    view->viewport()->repaint();
    const double scrollMs = Ms(t);
    if (screenshot)
        form->grab().save(QString::fromLocal8Bit(screenshot));

    t = Clock::now();
    for (int i = 0; i < 1000; ++i)
        form->SetCellText("Loads", i * (rows / 1000), "Fx", QString::number(i * 0.25));
    const double editMs = Ms(t);
    const double rssEdited = RssMb();
    const size_t edited = form->TableModel("Loads")->EditedCells();

    t = Clock::now();
    form->accept();
    const double okMs = Ms(t);

    t = Clock::now();
    delete form;
    Settle();
    const double closeMs = Ms(t);

    std::printf("rows x columns        %d x 8\n", rows);
    std::printf("first form (Qt start) %.1f ms (10 rows)\n", firstFormMs);
    std::printf("open (built, shown)   %.1f ms\n", openMs);
    std::printf("scroll middle + end   %.1f ms\n", scrollMs);
    std::printf("1000 cell edits       %.1f ms (%zu cells kept)\n", editMs, edited);
    std::printf("OK (check + write)    %.1f ms\n", okMs);
    std::printf("close                 %.1f ms\n", closeMs);
    std::printf("memory: rows %.1f MB; open form +%.1f MB; 1000 edits +%.1f MB\n", rssRows, rssOpen - rssRows,
                rssEdited - rssOpen);
    std::printf("check: row %d Fx = %g\n", rows / 2, dlg.Rows[static_cast<size_t>((rows / 1000) * 500)].Fx);
    return 0;
}
