// The member segmental result table of the 30-storey, 10 x 10-bay frame of bench/frame
// (10,230 members, 11 stations, 2 load combinations: 225,060 rows): the time to open it, to
// draw the last screen of rows and to copy it all, and the memory above the model's.
// The results are made up: the table is measured, not the solver.
// Usage: resulttables_bench [storeys] [bays]

#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "framework/core/Clipboard.h"
#include "framework/core/Dialog.h"
#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelTrelvoDlgs/CResultsDlg.h"

namespace {

long PeakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time of this process: what the work costs on a machine shared with others.
double CpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

void BuildFrame(CpqStruct& m, int storeys, int bays)
{
    const double bay = 240.0, storey = 140.0;
    const int per = bays + 1;
    auto node = [&](int i, int j, int k) { return (k * per + j) * per + i + 1; };
    for (int k = 0; k <= storeys; ++k)
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i) {
                pqNd n;
                n.Id = static_cast<int>(m.Nodes.size()) + 1;
                n.x = i * bay, n.y = j * bay, n.z = k * storey;
                m.Nodes.push_back(n);
            }
    auto member = [&](int a, int b) {
        pqBm mb;
        mb.Id = static_cast<int>(m.Beams.size()) + 1;
        mb.Nodes[0] = a, mb.Nodes[1] = b;
        m.Beams.push_back(mb);
    };
    for (int k = 1; k <= storeys; ++k) {
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < per; ++i)
                member(node(i, j, k - 1), node(i, j, k));
        for (int j = 0; j < per; ++j)
            for (int i = 0; i < bays; ++i) {
                member(node(i, j, k), node(i + 1, j, k));
                member(node(j, i, k), node(j, i + 1, k));
            }
    }
    m.LoadCombinations = {pqLoadComb {"Dead + Live"}, pqLoadComb {"Dead + Wind"}};
    m.CombinationResults.resize(2);
    for (size_t c = 0; c < 2; ++c)
        for (const pqBm& b : m.Beams) {
            pqBmVMD f;
            f.Id = b.Id;
            for (int s = 0; s <= 10; ++s) {
                pqVMD st;
                st.Values[0] = 10.0 * s;
                for (int k = 1; k < 9; ++k)
                    st.Values[k] = (c + 1) * (b.Id % 97) * (s - 5) * 0.37 * k;
                f.Stations.push_back(st);
            }
            m.CombinationResults[c].MemberForces.push_back(std::move(f));
        }
}

}  // namespace

int main(int argc, char** argv)
{
    const int storeys = argc > 1 ? std::atoi(argv[1]) : 30;
    const int bays = argc > 2 ? std::atoi(argv[2]) : 10;
    CpqStruct model;
    BuildFrame(model, storeys, bays);
    const long modelKb = PeakKb();

    auto t0 = std::chrono::steady_clock::now();
    CResultsDlg dialog;
    dialog.Model = &model;
    dialog.ResultTableNumber = 7;
    DialogForm form;
    dialog.DescribeFields(form);
    const DialogTable& table = *form.Find("Results")->table;
    const size_t rows = table.rowCount();
    const double open = Seconds(t0);

    // The last screen of rows, as the table view asks for them.
    t0 = std::chrono::steady_clock::now();
    size_t chars = 0;
    for (size_t r = rows > 40 ? rows - 40 : 0; r < rows; ++r)
        for (const DialogTable::Column& c : table.columns)
            chars += c.get(r).GetLength();
    const double scroll = Seconds(t0);

    // The text alone, then the whole Copy as the button and Ctrl+C run it (text and clipboard).
    t0 = std::chrono::steady_clock::now();
    double cpu0 = CpuSeconds();
    const size_t textLength = dialog.CopyText({}).GetLength();
    const double text = Seconds(t0), textCpu = CpuSeconds() - cpu0;
    t0 = std::chrono::steady_clock::now();
    cpu0 = CpuSeconds();
    table.copy({});
    const double copy = Seconds(t0), copyCpu = CpuSeconds() - cpu0;
    const size_t copied = GetClipboardText().GetLength();

    std::printf("members %zu, rows %zu (cells drawn: %zu characters)\n", model.Beams.size(), rows, chars);
    std::printf("open %.3f s, last screen %.4f s\n", open, scroll);
    std::printf("copy all: text %.3f s (cpu %.3f s, %zu characters), with the clipboard %.3f s (cpu %.3f s, %zu characters)\n",
                text, textCpu, textLength, copy, copyCpu, copied);
    std::printf("memory: model %.1f MB, peak %.1f MB, above the model %.1f MB\n", modelKb / 1024.0,
                PeakKb() / 1024.0, (PeakKb() - modelKb) / 1024.0);
    return 0;
}
