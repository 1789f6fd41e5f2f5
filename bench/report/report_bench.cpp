// The full analysis report of a generated 30-storey, 10 x 10-bay building frame (3,751 nodes,
// 10,230 members, 2 load combinations) after its static analysis, every section on: prints
// the analysis and report times, the page count and the peak memory of the process.
// Usage: report_bench OUT.docx|OUT.pdf [storeys] [bays]
// One format per run, so that the peak memory is that format's.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "docwriter/Document.h"
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/CReportGenerator.h"
#include "bench/report/full_report.h"
#include "tests/support/KnMUnits.h"
#include "libs/zelFEM/StructBuilder.h"

namespace {

// Builds a regular building frame in memory, solves it and writes its full report, timing the
// solve and the report separately. BuildFrame lays out nodes, base supports, columns, beams, loads
// and two combinations. main then flags every case and combination through FullReport, which is
// why the model must be complete by then, runs the static analysis, and hands the settings to the
// generator. The settings point at the model, so it has to outlive the generator's work.
void BuildFrame(CpqStruct& m, int storeys, int bays)
{
    trelvo::test::SetKnM(m);
    m.VerticalAxis = 1;
    StructBuilder b(m);
    const double bay = 6.0, storey = 3.5;
    const int per = bays + 1;
    // Ids are 1-based and run along x, then y, then up the storeys. With 10 bays per is 11, so
    // node(0, 0, 1) = (1 * 11 + 0) * 11 + 0 + 1 = 122, the first id after the 121 base nodes.
    auto node = [&](int i, int j, int k) { return (k * per + j) * per + i + 1; };
    for (int k = 0; k <= storeys; ++k)
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i) b.Node(node(i, j, k), i * bay, j * bay, k * storey);
    b.Material(1, 30e6, 24).Poisson = 0.2;
    b.Section(1, 360000, 1.08e10, 1.08e10, 1.8e10);  // 600 x 600 column
    b.Section(2, 180000, 1.35e9, 5.4e9, 3e9);        // 300 x 600 beam
    int id = 0;
    for (int j = 0; j < per; ++j)
        for (int i = 0; i < per; ++i) b.Support(node(i, j, 0));
    // Starts at 1 because level 0 holds only the supports. Each level adds 121 columns and 2 * 11
    // * 10 = 220 beams at 10 bays, so 30 storeys give 30 * 341 = 10,230 members.
    for (int k = 1; k <= storeys; ++k) {
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i) {
                pqBm& c = b.Beam(++id, node(i, j, k - 1), node(i, j, k));
                c.Mat = 1, c.Sect = 1;
            }
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < bays; ++i) {
                pqBm& x = b.Beam(++id, node(i, j, k), node(i + 1, j, k));
                // The index roles swap here: j picks the line in x and i steps along y, so one
                // loop covers the beams of both directions.
                pqBm& y = b.Beam(++id, node(j, i, k), node(j, i + 1, k));
                x.Mat = y.Mat = 1;
                x.Sect = y.Sect = 2;
            }
        for (int j = 0; j < per; ++j) {
            for (int i = 0; i < per; ++i) {
                b.NodalLoad("Dead", node(i, j, k), DIR_Z, -200);
                b.NodalLoad("Live", node(i, j, k), DIR_Z, -90);
            }
            // Only the x = 0 face is loaded, growing linearly with height: at 30 storeys, level 15
            // gets 2.5 and level 30 gets 5. The 5.0 keeps the division in floating point.
            b.NodalLoad("Wind X", node(0, j, k), DIR_X, 5.0 * k / storeys);
        }
    }
    b.Combination("1.2D+1.6L", {{"Dead", 1.2}, {"Live", 1.6}});
    b.Combination("1.2D+1.0L+1.0W", {{"Dead", 1.2}, {"Live", 1.0}, {"Wind X", 1.0}});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: report_bench OUT.docx|OUT.pdf [storeys] [bays]\n");
        return 2;
    }
    const std::string out = argv[1];
    const int storeys = argc > 2 ? std::atoi(argv[2]) : 30, bays = argc > 3 ? std::atoi(argv[3]) : 10;
    DialogHost::UseBatchHost();
    CpqStruct m;
    BuildFrame(m, storeys, bays);
    const ReportSettings s = reportbench::FullReport(m, out, "frame30.trv", true);

    auto t0 = std::chrono::steady_clock::now();
    m.ExecuteStatic();
    const double analysis = reportbench::Seconds(t0);

    CReportGenerator g;
    g.SetReportData(s);
    // The clock restarts after SetReportData, so the report time covers Generate alone.
    t0 = std::chrono::steady_clock::now();
    const bool saved = g.Generate();
    const double report = reportbench::Seconds(t0);
    rusage ru{};
    // Read before PageCount is called, so the peak covers the model, the analysis and the report
    // but not that call. Linux gives ru_maxrss in kilobytes, hence the single division by 1024 for
    // MB.
    getrusage(RUSAGE_SELF, &ru);
    // Pages of the layout the file was written from.
    const int pages = const_cast<dw::Document&>(g.GetDocument()).PageCount();

    std::printf("frame %d storeys, %d x %d bays: %zu nodes, %zu members, %zu combinations\n", storeys, bays, bays,
                m.Nodes.size(), m.Beams.size(), m.LoadCombinations.size());
    std::printf("static analysis %8.2f s\n", analysis);
    std::printf("report (%s)   %8.2f s, %s\n", out.c_str(), report, saved ? "saved" : "NOT SAVED");
    std::printf("pages           %8d\n", pages);
    std::printf("peak memory     %8.1f MB\n", ru.ru_maxrss / 1024.0);
    return saved ? 0 : 1;
}
