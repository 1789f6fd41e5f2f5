// The text report (HTML) of a generated floor grid of about 20,000 nodes and 20,000 members
// with three solved load combinations, every section on, as File > Text Report writes it; then
// its first page shown in the report window's HTML view, offscreen, and its largest page too.
// Prints the write time, the sizes and the view's load and layout times.
// Usage: html_report_bench OUT.htm [side] [write]   (side x side nodes; 142 gives 20,164 nodes;
// "write" stops after the write)
// The window's time is the file read and parsed into the view's document (the view lays out
// lazily, so showing the end afterwards costs little).

#include <sys/resource.h>

#include <QApplication>
#include <QScrollBar>
#include <QTextDocument>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "framework/core/DialogHost.h"
#include "framework/qt/HtmlView.h"
#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/CReportGenerator.h"
#include "bench/report/full_report.h"
#include "tests/support/KnMUnits.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

// A floor of side x side nodes in kN and m: continuous beams along x between neighbours
// (side - 1 members per line), a support at every edge node, three load cases combined three
// ways. Side 142: 20,164 nodes, 20,022 members.
void BuildGrid(CpqStruct& m, int side)
{
    trelvo::test::SetKnM(m);
    m.VerticalAxis = 1;
    StructBuilder b(m);
    auto node = [side](int i, int j) { return j * side + i + 1; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) b.Node(node(i, j), 2.0 * i, 2.0 * j, 0);
    b.Material(1, 200e6, 78.5);
    b.Section(1, 1e-2, 8e-5, 2e-5, 1e-6);
    int id = 0;
    for (int j = 0; j < side; ++j)
        for (int i = 0; i + 1 < side; ++i) b.Beam(++id, node(i, j), node(i + 1, j));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            if (i == 0 || j == 0 || i + 1 == side || j + 1 == side) {
                b.Support(node(i, j));
                continue;
            }
            b.NodalLoad("Dead", node(i, j), DIR_Z, -10);
            b.NodalLoad("Live", node(i, j), DIR_Z, -4);
            if (j == side / 2) b.NodalLoad("Wind", node(i, j), DIR_X, 1);
        }
    b.Combination("1.4D", {{"Dead", 1.4}});
    b.Combination("1.2D+1.6L", {{"Dead", 1.2}, {"Live", 1.6}});
    b.Combination("1.2D+1.0L+1.0W", {{"Dead", 1.2}, {"Live", 1.0}, {"Wind", 1.0}});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: html_report_bench OUT.htm [side]\n");
        return 2;
    }
    const std::string out = argv[1];
    const int side = argc > 2 ? std::atoi(argv[2]) : 142;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    DialogHost::UseBatchHost();

    CpqStruct m;
    BuildGrid(m, side);
    const ReportSettings s = reportbench::FullReport(m, out, "grid.trv", false);
    auto t0 = std::chrono::steady_clock::now();
    m.ExecuteStatic();
    const double analysis = reportbench::Seconds(t0);

    CReportGenerator g;
    g.SetReportData(s);
    t0 = std::chrono::steady_clock::now();
    const bool saved = g.Generate();
    const double write = reportbench::Seconds(t0);
    std::error_code ec;
    if (argc > 3 && std::string(argv[3]) == "write") {
        std::printf("report written       %8.2f s, %s\n", write, saved ? "saved" : "NOT SAVED");
        return saved ? 0 : 1;
    }
    const double megabytes = static_cast<double>(std::filesystem::file_size(out, ec)) / (1024.0 * 1024.0);
    // The pages after the first, in the folder beside it.
    std::filesystem::path pages = std::filesystem::path(out).parent_path() / (std::filesystem::path(out).stem().string() + "_pages");
    std::uintmax_t pagesBytes = 0, largest = 0;
    int pageCount = 1;
    std::string largestPage = out;
    if (std::filesystem::is_directory(pages, ec))
        for (const auto& e : std::filesystem::directory_iterator(pages)) {
            ++pageCount;
            pagesBytes += e.file_size();
            if (e.file_size() > largest) {
                largest = e.file_size();
                largestPage = e.path().string();
            }
        }

    // The report window: the file read and parsed, then laid out at the window's width.
    fwqt::CQtHtmlView view;
    view.resize(1200, 900);
    t0 = std::chrono::steady_clock::now();
    const bool shown = view.Navigate(QString::fromStdString(out));
    const double load = reportbench::Seconds(t0);
    t0 = std::chrono::steady_clock::now();
    view.show();
    QApplication::processEvents();
    const double height = view.document()->size().height();
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QApplication::processEvents();
    const double layout = reportbench::Seconds(t0);
    // The largest later page, as following a link to it shows it.
    fwqt::CQtHtmlView other;
    other.resize(1200, 900);
    t0 = std::chrono::steady_clock::now();
    other.Navigate(QString::fromStdString(largestPage));
    other.show();
    QApplication::processEvents();
    const double largestShown = reportbench::Seconds(t0);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);

    std::printf("grid %d x %d: %zu nodes, %zu members, %zu combinations\n", side, side, m.Nodes.size(), m.Beams.size(),
                m.LoadCombinations.size());
    std::printf("static analysis      %8.2f s\n", analysis);
    std::printf("report written       %8.2f s, %s\n", write, saved ? "saved" : "NOT SAVED");
    std::printf("first page           %8.1f MB\n", megabytes);
    std::printf("pages                %8d, %.1f MB in all\n", pageCount, megabytes + pagesBytes / (1024.0 * 1024.0));
    std::printf("view: read + parse   %8.2f s, %s\n", load, shown ? "shown" : "NOT SHOWN");
    std::printf("view: layout, end    %8.2f s (document height %.0f px)\n", layout, height);
    std::printf("window total         %8.2f s\n", load + layout);
    std::printf("largest page shown   %8.2f s (%.1f MB)\n", largestShown, largest / (1024.0 * 1024.0));
    std::printf("peak memory          %8.1f MB\n", ru.ru_maxrss / 1024.0);
    return saved && shown ? 0 : 1;
}
