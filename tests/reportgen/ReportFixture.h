/*
 * Builds a small model in memory and sets up a report generator over it, so that tests can check
 * tables without an input file. A test adds records through the Model helpers, sets the entries of
 * options it needs, and then calls Generator(). The generator is given a pointer to the model, so
 * the Model must outlive it. The free functions reduce a table to strings that can be compared in
 * one line.
 */
#pragma once
// A model and a generator over it for the report's table and section tests.
#include "framework/core/DialogHost.h"
#include "libs/zelFEM/CpqStruct.h"
#include "reportgen/CReportGenerator.h"

#include <array>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace report_test {

struct Model {
    CpqStruct m;
    HeadlessDialogHost host;
    // Declared after host, so it is set up once host exists and is undone before host is
    // destroyed.
    ScopedDialogHost scope{host};
    pqReport options;
    // The process id keeps test programs that run side by side apart. Models within one process
    // share the folder, and the end of one removes it.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("reportgen-tables-" + std::to_string(getpid()));

    // Every option starts at 0, so a test sets just those it is about.
    Model() { options.Words.fill(0); }
    ~Model() { std::filesystem::remove_all(dir); }

    // Returns the stored record so that a test can set further fields. Use the reference at once:
    // the next Node() may move the elements. The other helpers work the same way.
    pqNd& Node(int id, double x = 0, double y = 0, double z = 0, bool selected = false)
    {
        pqNd n;
        n.Id = id;
        n.x = x, n.y = y, n.z = z;
        n.Flags = selected ? RECORD_SELECTED : 0;
        m.Nodes.push_back(n);
        return m.Nodes.back();
    }
    pqBm& Beam(int id, int n1, int n2, bool selected = false)
    {
        pqBm b;
        b.Id = id;
        b.Nodes[0] = n1, b.Nodes[1] = n2;
        b.Flags = selected ? RECORD_SELECTED : 0;
        m.Beams.push_back(b);
        return m.Beams.back();
    }
    pqShell4& Shell4(int id, std::array<int, 4> nodes, bool selected = false)
    {
        pqShell4 s;
        s.Id = id;
        for (int k = 0; k < 4; ++k) s.Nodes[k] = nodes[k];
        s.Flags = selected ? RECORD_SELECTED : 0;
        m.Shell4s.push_back(s);
        return m.Shell4s.back();
    }
    // Takes no node list: the corners are always nodes 1 to 8, which the test has to add itself if
    // they are looked up.
    pqBrick& Brick(int id, bool selected = false)
    {
        pqBrick b;
        b.Id = id;
        for (int k = 0; k < 8; ++k) b.Nodes[k] = k + 1;
        b.Flags = selected ? RECORD_SELECTED : 0;
        m.Bricks.push_back(b);
        return m.Bricks.back();
    }
    // A load case with its load lists; flag is its report flag.
    pqCaseLoad& Case(const std::string& label, int flag = 1)
    {
        pqLoadCase c;
        c.Id = static_cast<int>(m.LoadCases.size()) + 1;
        c.Label = label;
        c.Flag = flag;
        m.LoadCases.push_back(c);
        m.CaseLoads.emplace_back();
        return m.CaseLoads.back();
    }

    // Each call makes a new generator from the options as they are now. The output folder is
    // created here, not in the constructor.
    std::shared_ptr<CReportGenerator> Generator(const std::string& out = "report.docx")
    {
        std::filesystem::create_directories(dir);
        auto g = std::make_shared<CReportGenerator>();
        ReportSettings s;
        s.titleLine = "Trelvo v26.07";
        s.subtitle = "A Structural Analysis and Design Program";
        s.fileName = "model.trv";
        s.outputPath = (dir / out).string();
        s.options = options;
        s.model = &m;
        g->SetReportData(s);
        return g;
    }
};

// A row index past the end throws from at(), which fails the test instead of reading outside the
// table.
inline std::vector<std::string> RowTexts(const ReportTable& t, std::size_t row)
{
    std::vector<std::string> out;
    for (const ReportCell& c : t.rows.at(row)) out.push_back(c.text);
    return out;
}

inline std::vector<std::string> Headers(const ReportTable& t)
{
    std::vector<std::string> out;
    for (const ReportColumn& c : t.columns) out.push_back(c.header);
    return out;
}

// Every input list non-empty; everything selected.
void FillEverything(Model& f);

// The body's headings, each as its level and text, in document order.
std::vector<std::pair<int, std::string>> Headings(const dw::Document& doc);
// The body's paragraphs that are not headings and not inside tables.
std::vector<std::string> PlainTexts(const dw::Document& doc);

}  // namespace report_test
