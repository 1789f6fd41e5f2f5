// The shipped examples as a new user meets them: each opens on a camera that shows the whole
// model, with load arrows and symbols a readable fraction of its size, real colours, one unit
// system, a round-off that hides the solver's noise and a legible report font; and each runs
// its analyses in batch mode.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "document/CMainDoc.h"
#include "document/SharedTables.h"
#include "libs/zelTools/pqUnitTables.h"

namespace {

struct Example {
    const char* file;
    std::vector<std::vector<std::string>> runs;  // the switches of each batch run
    const char* output;                          // a file the runs write beside the model
};

const Example Examples[] = {
    {"frame3d.trv", {{"/[batch]"}}, "frame3d.trv.txt"},
    {"modal_frame.trv", {{"/[batch]"}, {"/[batch]", "/[freq]"}}, "modal_frame.log"},
    {"steel_frame.trv", {{"/[batch]"}}, "steel_frame.trv.txt"},
    {"block.trv", {{"/[batch]"}}, "block.trv.txt"},
    {"slab.trv", {{"/[batch]"}}, "slab.trv.txt"},
    {"plate.trv", {{"/[batch]"}}, "plate.trv.txt"},
    // Its slab is meshed in the window (meshgenerate) before it solves; batch mode has no mesher.
    {"slab_outline.trv", {}, nullptr},
    {"slab_rc.trv", {{"/[batch]"}, {"/[batch]", "/[rc]"}}, "slab_rc.trv.con.txt"},
};

// One example read as the program opens it, and its largest extent.
struct Opened {
    explicit Opened(const Example& ex) : file(ex.file)
    {
        loaded = doc.LoadModelForBatch((fs::path(TRELVO_SOURCE_DIR) / "examples" / file).c_str()) == 1;
        double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
        for (const pqNd& n : doc.Nodes)
            for (int k = 0; k < 3; ++k) {
                const double v = k == 0 ? n.x : k == 1 ? n.y : n.z;
                lo[k] = std::min(lo[k], v);
                hi[k] = std::max(hi[k], v);
            }
        for (int k = 0; k < 3; ++k)
            size = std::max(size, hi[k] - lo[k]);
    }

    // A drawn length (model units) a user can read: neither a speck nor longer than the model.
    void ExpectReadable(double length, const char* what) const
    {
        EXPECT_GE(length, 0.01 * size) << file << ": " << what;
        EXPECT_LE(length, 0.3 * size) << file << ": " << what;
    }

    std::string file;
    CMainDoc doc;
    bool loaded = false;
    double size = 0;  // the model's largest extent
};

// The system a word of a unit name belongs to ("" for rad, deg and the like).
std::string SystemOf(const std::string& word)
{
    static const std::set<std::string> us = {"in", "ft", "lb", "kip", "F"};
    static const std::set<std::string> si = {"mm", "cm", "m", "N", "kN", "MT", "Kgf", "C"};
    return us.count(word) ? "US" : si.count(word) ? "SI" : "";
}

std::vector<std::string> Words(const std::string& unit)
{
    std::vector<std::string> words;
    std::string w;
    for (char c : unit + "-") {
        if (c == '-' || c == '/' || c == '^') {
            if (!w.empty() && !std::isdigit(static_cast<unsigned char>(w[0])))
                words.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return words;
}

}  // namespace

TEST(Examples, OpenOnACameraThatShowsTheWholeModel)
{
    for (const Example& ex : Examples) {
        Opened o(ex);
        ASSERT_TRUE(o.loaded) << ex.file;
        CMainDoc& doc = o.doc;
        SCOPED_TRACE(ex.file);
        const ViewSetting& v = doc.ViewSetting;
        if (!(v.HalfSize > 0 && v.Scale > 0)) {
            ADD_FAILURE() << "a camera of zeros shows a speck";
            continue;
        }
        doc.GetRotatedModelExtents(v.RotX, v.RotY, v.RotZ);
        const double* e = doc.ModelExtents;
        // Where the box lands in a square window whose side spans 2 HalfSize.
        const double a = v.HalfSize, s = v.Scale;
        const double x0 = a * v.PanX + s * e[0], x1 = a * v.PanX + s * e[3];
        const double y0 = a * v.PanY + s * e[1], y1 = a * v.PanY + s * e[4];
        // The fit a user gets from Zoom Extent, for the file's camera.
        const double fitHalf = std::max(e[3] - e[0], e[4] - e[1]);
        const std::string fit = "fitted: " + std::to_string(-(e[0] + e[3]) / 2 / fitHalf * 1.8) + " "
                                + std::to_string(-(e[1] + e[4]) / 2 / fitHalf * 1.8) + " ... 1.8 "
                                + std::to_string(fitHalf);
        for (double c : {x0, x1, y0, y1})
            EXPECT_LE(std::fabs(c), a * 1.0001) << "part of the model is outside the window; " << fit;
        EXPECT_GE(std::max(x1 - x0, y1 - y0), a) << "the model fills less than half the window; " << fit;
    }
}

TEST(Examples, DrawLoadsAndSymbolsAtAReadableSize)
{
    for (const Example& ex : Examples) {
        Opened o(ex);
        ASSERT_TRUE(o.loaded) << ex.file;
        CMainDoc& doc = o.doc;
        SCOPED_TRACE(ex.file);
        const ViewSetting& v = doc.ViewSetting;
        const double* g = v.GraphicScales;
        ASSERT_EQ(v.LoadSizeSlider, 50) << "the slider's factor 1 is assumed below";
        double line = 0, lineMoment = 0, nodal = 0, nodalMoment = 0, area = 0;
        for (const pqCaseLoad& c : doc.CaseLoads) {
            for (const pqLnLoad& l : c.LineLoads)
                (l.Direction < 3 ? line : lineMoment) = std::max(
                    l.Direction < 3 ? line : lineMoment, std::max(std::fabs(l.Value[0]), std::fabs(l.Value[1])));
            for (const pqNdLoad& l : c.NodalLoads)
                (l.Direction < 3 ? nodal : nodalMoment) =
                    std::max(l.Direction < 3 ? nodal : nodalMoment, std::fabs(l.Value));
            for (const pqShellLoad& l : c.Shell4Loads)
                area = std::max(area, std::fabs(l.Value));
        }
        double mass = 0;
        for (const pqNdLoad& m : doc.Masses)
            if (m.Direction < 3)
                mass = std::max(mass, std::fabs(m.Value));
        if (line > 0)
            o.ExpectReadable(line / g[LineForceScale], "line load arrows");
        if (lineMoment > 0)
            o.ExpectReadable(lineMoment / g[LineMomentScale], "line moment symbols");
        if (nodal > 0)
            o.ExpectReadable(nodal / g[ForceScale], "nodal force arrows");
        if (nodalMoment > 0)
            o.ExpectReadable(nodalMoment / g[MomentScale], "nodal moment symbols");
        if (area > 0)
            o.ExpectReadable(area / g[AreaLoadScale], "surface load arrows");
        if (mass > 0)
            o.ExpectReadable(mass / g[MassScale], "mass arrows");
        if (!doc.Supports.empty())
            o.ExpectReadable(g[SymbolSize], "support symbols");
    }
}

TEST(Examples, HaveRealColoursOneUnitSystemAQuietRoundOffAndALegibleReport)
{
    for (const Example& ex : Examples) {
        Opened o(ex);
        ASSERT_TRUE(o.loaded) << ex.file;
        CMainDoc& doc = o.doc;
        SCOPED_TRACE(ex.file);
        // Everything drawn over the background differs from it; the alternate table rows too.
        for (int item = 1; item <= 22; ++item)
            EXPECT_NE(doc.ColorTable[item], doc.ColorTable[0]) << ColorItemTable[item];
        EXPECT_NE(doc.ColorTable[48], 0u) << "alternate rows black on black";

        std::set<std::string> systems, forces;
        for (int slot = 0; slot < 18; ++slot) {
            const std::vector<std::string> words = Words(UnitNameTable[doc.Units.UnitIds[slot]]);
            for (const std::string& w : words)
                if (!SystemOf(w).empty())
                    systems.insert(SystemOf(w));
            if (slot == 2 || slot == 4)
                forces.insert(words.front());
        }
        EXPECT_EQ(systems.size(), 1u) << "units of both systems";
        EXPECT_EQ(forces.size(), 1u) << "two force units";

        EXPECT_GE(doc.DataOptions.RoundOffValue, 1e-9) << "noise such as -2.3e-18 would be printed";
        EXPECT_LE(doc.DataOptions.RoundOffValue, 1e-4);
        EXPECT_GE(doc.ReportFontSize, 1) << "5-pt report tables";
    }
}

TEST(Examples, RunTheirAnalysesInBatchMode)
{
    BatchFolder folder;
    for (const Example& ex : Examples) {
        const fs::path model = folder.Dir / "m" / ex.file;
        fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples" / ex.file, model);
        for (std::vector<std::string> args : ex.runs) {
            args.insert(args.end(), {"/[file]", model.string()});
            const ProgramRun run = RunProgram(folder, args);
            EXPECT_EQ(run.exitCode, 0) << ex.file << " " << args[args.size() - 3] << ": " << run.err;
        }
        if (ex.output) {
            EXPECT_TRUE(fs::exists(model.parent_path() / ex.output)) << ex.file << ": " << ex.output;
        }
    }
}
