// A long report through both writers: 20 sections of 1,000 table rows (about 500 pages).
// Prints the time of each stage, pages per second and the peak memory.
#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace dw;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a)
{
    return std::chrono::duration<double>(Clock::now() - a).count();
}

void Build(Document& doc, int sections, int rowsPerSection)
{
    DocumentBuilder b(doc);
    b.GetPageSetup().differentFirstPageHeaderFooter = true;
    b.GetPageSetup().topMargin = b.GetPageSetup().bottomMargin = 36;
    b.GetFont().name = "Arial";
    b.GetFont().size = 22;
    b.Writeln("Benchmark report");
    b.InsertPageBreak();
    b.GetFont().size = 8;
    b.InsertTableOfContents("\\o \"1-3\" \\h \\z \\u");
    b.InsertPageBreak();
    for (int s = 0; s < sections; ++s) {
        b.GetParagraphFormat().style = StyleId::Heading1;
        b.GetFont().bold = true;
        b.Writeln("Section " + std::to_string(s + 1));
        b.GetFont().bold = false;
        b.GetParagraphFormat().style = StyleId::Normal;
        Table& t = b.StartTable();
        for (int r = 0; r <= rowsPerSection; ++r) {
            b.GetRowFormat().headingFormat = r == 0;
            b.GetRowFormat().height = r == 0 ? 20 : 18.5;
            for (int c = 0; c < 8; ++c) {
                b.InsertCell();
                t.preferredWidthPercent = 100;
                t.allowAutoFit = false;
                b.GetCellFormat().width = 100;
                b.GetCellFormat().SetShading(r == 0 ? Colors::WhiteSmoke : Colors::White);
                b.GetCellFormat().borders.top.width = r == 0 ? 0.1 : 0;
                b.GetCellFormat().borders.bottom.width = r == 0 || r == rowsPerSection ? 0.1 : 0;
                b.GetParagraphFormat().alignment = Align::Right;
                if (r == 0)
                    b.Write("Column " + std::to_string(c + 1));
                else
                    b.Write(std::to_string(r * 8 + c) + "." + std::to_string((r * 37 + c * 11) % 1000));
            }
            b.EndRow();
        }
        b.EndTable();
    }
    b.MoveToHeaderFooter(StoryType::FooterPrimary);
    b.GetParagraphFormat().alignment = Align::Center;
    b.InsertField("PAGE");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const int sections = 20, rows = 1000;
    auto t0 = Clock::now();
    Document doc;
    Build(doc, sections, rows);
    double build = Seconds(t0);
    t0 = Clock::now();
    doc.UpdateFields();
    double update = Seconds(t0);
    t0 = Clock::now();
    int pages = doc.PageCount();
    double layout = Seconds(t0);
    t0 = Clock::now();
    doc.Save(folder + "/bench.pdf");
    double pdf = Seconds(t0);
    t0 = Clock::now();
    doc.Save(folder + "/bench.docx");
    double docx = Seconds(t0);
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("rows %d, pages %d\n", sections * rows, pages);
    std::printf("build %.2f s, update fields %.2f s, one layout %.2f s\n", build, update, layout);
    std::printf("pdf %.2f s (%.0f pages/s), docx %.2f s (%.0f pages/s)\n", pdf, pages / pdf, docx, pages / docx);
    std::printf("pdf %.1f MB, docx %.1f MB, peak RSS %.0f MB\n",
                std::filesystem::file_size(folder + "/bench.pdf") / 1e6, std::filesystem::file_size(folder + "/bench.docx") / 1e6,
                ru.ru_maxrss / 1024.0);
    std::filesystem::remove(folder + "/bench.pdf");
    std::filesystem::remove(folder + "/bench.docx");
}
