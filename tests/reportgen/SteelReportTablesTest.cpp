// The steel member report's parts: the picture scale tables, the pictures, the table builders,
// the check of incomplete data and the size options.
#include "docwriter/PngInfo.h"
#include "framework/core/DialogHost.h"
#include "reportgen/CSteelReportGenerator.h"
#include "reportgen/SteelEquationScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Counts, for one table, how many rows carry each scale. An entry of 0 or less marks a picture the
// table does not hold and is left out, so the counts add up to the number of pictures held. The
// keys are exact doubles, which works as long as the expected scales are written as the same
// decimal literals.
std::map<double, int> Histogram(int table)
{
    std::map<double, int> h;
    for (const EquationScaleRow& r : EquationImageScales)
        if (r.scale[table] > 0) ++h[r.scale[table]];
    return h;
}

// Builds a step from text that is already a C string, with its own value and unit. Status 0 and a
// shown value are the defaults, so a test names only what it varies.
CalculationStep Step(const char* text, const char* equation, double value, const char* unit, int status = 0,
                     bool hide = false)
{
    CalculationStep s;
    s.stepText = text;
    s.equation = equation;
    s.value = value;
    s.unit = unit;
    s.statusColour = status;
    s.hideValue = hide;
    return s;
}

// One generator with the data it reports on, in a directory named after the process. Each Fixture
// in a process uses the same path and deletes it at the end, so two must not be alive together.
// The generator works on `data` through a pointer; it is declared after `data` and is therefore
// destroyed before it.
struct Fixture {
    fs::path dir = fs::temp_directory_path() / ("steel-report-" + std::to_string(getpid()));
    HeadlessDialogHost host;
    ScopedDialogHost scope{host};
    SteelDesignData data;
    std::shared_ptr<CSteelReportGenerator> g = std::make_shared<CSteelReportGenerator>();
    Fixture()
    {
        fs::create_directories(dir);
        OneLoading();
    }
    ~Fixture() { fs::remove_all(dir); }
    // Gives every per-loading list exactly one entry, the smallest data the generator accepts. The
    // step lists hold one empty loading, which differs from an empty list: an empty list is a
    // length mismatch and gets the data refused.
    void OneLoading()
    {
        data.sectionProperties = {{{"A", 38.8, "in^2"}}};
        data.designInputs = {{}};
        for (StepsPerLoading* l : {&data.axialSteps, &data.momentSteps, &data.majorFlexureSteps, &data.minorFlexureSteps,
                                   &data.interactionSteps, &data.majorShearSteps, &data.minorShearSteps,
                                   &data.totalLoadDeflectionSteps, &data.liveLoadDeflectionSteps,
                                   &data.principalWFlexureSteps, &data.principalZFlexureSteps})
            *l = {{}};
    }
    // Hands the generator the address of `data`, not a snapshot, so a test may go on changing
    // `data` after this call.
    void Set(const std::string& out = "steel.docx", int fontSizeOption = 2)
    {
        SteelReportSettings s;
        s.outputPath = (dir / out).string().c_str();
        s.fontSizeOption = fontSizeOption;
        s.designData = &data;
        g->SetReportData(s);
    }
};

}  // namespace

TEST(SteelEquationScales, TablesHoldTheirKeysAndHistograms)
{
    std::set<std::string> keys;
    // These count the combinations of tables that hold a row. A row held by tables 0 and 1 alone,
    // by 0 and 2 alone, or by none would raise no counter.
    int only0 = 0, only1 = 0, only2 = 0, both12 = 0, all = 0, differing = 0;
    for (const EquationScaleRow& r : EquationImageScales) {
        keys.insert(r.key);
        const bool in0 = r.scale[0] > 0, in1 = r.scale[1] > 0, in2 = r.scale[2] > 0;
        all += in0 && in1 && in2;
        only0 += in0 && !in1 && !in2;
        only1 += !in0 && in1 && !in2;
        only2 += !in0 && !in1 && in2;
        both12 += !in0 && in1 && in2;
        // Tables 1 and 2 may differ in which pictures they hold, but never in the scale of one
        // they share. Only table 0 may disagree, and `differing` counts how often it does.
        if (in1 && in2) {
            EXPECT_EQ(r.scale[1], r.scale[2]) << r.key;
        }
        if (in0 && in1 && r.scale[0] != r.scale[1]) ++differing;
        for (double s : r.scale)
            if (s > 0) {
                // A scale has at most two decimals. The product is compared with a tolerance
                // because a value such as 1.13 has no exact binary form.
                EXPECT_TRUE(s >= 0.9 && s <= 1.7 && std::fabs(s * 100 - std::round(s * 100)) < 1e-9) << r.key;
            }
    }
    // The five counts below add up to this: 69 + 17 + 27 + 2 + 10 = 125, so no row falls outside
    // the five combinations. When a row is added, the key count, one of these counters and the
    // histograms of its tables have to change together.
    EXPECT_EQ(keys.size(), 125u);
    EXPECT_EQ(all, 69);
    EXPECT_EQ(only0, 17);
    EXPECT_EQ(both12, 27);
    EXPECT_EQ(only1, 2);
    EXPECT_EQ(only2, 10);
    EXPECT_EQ(differing, 12);
    using H = std::map<double, int>;
    // The counts add up to the 69 + 17 = 86 pictures of table 0. In the same way table 1 has 69 +
    // 27 + 2 = 98 and table 2 has 69 + 27 + 10 = 106.
    EXPECT_EQ(Histogram(0), (H{{0.9, 4}, {1.05, 5}, {1.1, 17}, {1.13, 2}, {1.15, 17}, {1.2, 7}, {1.25, 17}, {1.3, 4},
                               {1.35, 9}, {1.42, 1}, {1.5, 2}, {1.7, 1}}));
    EXPECT_EQ(Histogram(1), (H{{0.9, 4}, {1.05, 5}, {1.1, 24}, {1.13, 1}, {1.15, 18}, {1.2, 6}, {1.25, 24}, {1.3, 2},
                               {1.31, 2}, {1.35, 8}, {1.42, 1}, {1.5, 2}, {1.7, 1}}));
    EXPECT_EQ(Histogram(2), (H{{0.9, 4}, {1.05, 5}, {1.1, 24}, {1.13, 1}, {1.15, 20}, {1.2, 8}, {1.25, 28}, {1.3, 2},
                               {1.31, 2}, {1.35, 8}, {1.42, 1}, {1.5, 2}, {1.7, 1}}));
}

TEST(SteelEquationScales, TellingRowsAndLookups)
{
    // The rows picked are mostly those where table 0 differs from the others, or where a name and
    // its _clean twin differ, so a lookup in the wrong table or a trimmed name shows up.
    struct Case {
        const char* key;
        double t0, t1, t2;  // 1.0: not held
    } cases[] = {
        {"Eq.F7-5.png", 1.35, 1.1, 1.1},          {"Eq.F9-6_clean.png", 1.25, 1.1, 1.1},
        {"Eq.F10-3.png", 1.15, 1.1, 1.1},         {"Eq.F10-6a.png", 1.3, 1.25, 1.25},
        {"Eq.F10-6a_clean.png", 1.15, 1.25, 1.25}, {"Eq.F10-6b.png", 1.25, 1.35, 1.35},
        {"Eq.F10-6b_clean.png", 1.2, 1.15, 1.15}, {"Eq.F13-9_clean.png", 1.25, 1.3, 1.3},
        {"Eq.G2-6-with-notes.png", 1.2, 1.1, 1.1}, {"Eq.G2-6-with-notes_clean.png", 1.3, 1.1, 1.1},
        {"TblB4.1b.16pw.png", 1.7, 1.7, 1.7},     {"kc_with_notes.png", 1.42, 1.42, 1.42},
        {"Eq.E4-6.png", 1.5, 1, 1},               {"Eq.E4-4_clean.png", 1, 1.5, 1.5},
        {"Eq.F9-14.png", 1, 1.31, 1.31},          {"Eq.F7-10.png", 1, 1.25, 1},
        {"Eq.F7-8.png", 1, 1, 1.25},              {"Eq.F2-2.png", 1.25, 1.25, 1.25},
        {"Eq.H1-2_clean.png", 1.1, 1.1, 1.1},
        {"1.10_sqrt_kvE_Fy_less_than_h_tw_less_than_1.37_sqrt_kvE_Fy.png", 1.1, 1.1, 1.1},
        {"2.45_sqrt_E_Fy_less_than_h_t_less_than_3.07_sqrt_E_Fy.png", 0.9, 0.9, 0.9},
        {"eq.f7-5.png", 1, 1, 1},  // names are compared with their case
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(EquationImageScaleOf(0, c.key), c.t0) << c.key;
        EXPECT_DOUBLE_EQ(EquationImageScaleOf(1, c.key), c.t1) << c.key;
        EXPECT_DOUBLE_EQ(EquationImageScaleOf(2, c.key), c.t2) << c.key;
    }
    Fixture f;
    f.Set();
    // Table numbers outside 0 to 2 give the neutral scale. This key has 1.7 in all three tables,
    // so 1.0 can only come from the refused table number.
    for (int table : {3, -1}) {
        f.data.equationImageTable = table;
        EXPECT_DOUBLE_EQ(f.g->GetEquationImageScale("eq/TblB4.1b.16pw.png"), 1.0);
    }
    f.data.equationImageTable = 0;
    // 1.35 from table 0 times the factor 0.55 is 0.7425. The directory has to be stripped at
    // either kind of slash: a path looked up whole would not be found and would give 1.0 * 0.55 =
    // 0.55.
    for (const char* path : {"/a/b/Eq.F7-5.png", "Eq.F7-5.png", "c:\\x\\Eq.F7-5.png"})
        EXPECT_DOUBLE_EQ(f.g->GetEquationImageScale(path) * f.g->equationImageFactor, 0.7425) << path;
}

TEST(SteelEquationPictures, EveryKeyHasItsRowAndAPictureOfTheIntendedTextHeight)
{
    std::set<std::string> rows;
    std::ifstream in(std::string(TRELVO_SOURCE_DIR) + "/data/steel_equations.txt");
    // The key is the text before the first tab; a line without a tab counts whole. Blank lines and
    // lines starting with # are skipped. As `rows` is a set, a key listed twice is not noticed
    // here.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') rows.insert(line.substr(0, line.find('\t')));
    for (const EquationScaleRow& r : EquationImageScales) {
        EXPECT_EQ(rows.count(r.key), 1u) << "no equation row for " << r.key;
        const fs::path picture = fs::path(TRELVO_BIN_DIR) / "equations" / r.key;
        dw::PngInfo png = dw::ReadPngInfo(picture.string());
        EXPECT_GE(png.height, EquationPictureFontPixels) << r.key;
        // The em drawn at its density, shown at 0.55 times its scale in the table the reports
        // choose, is the 8 pt table text: one size for every picture.
        const double em =
            EquationPictureFontPixels * 72.0 / png.dpiY * 0.55 * EquationImageScaleOf(EquationPictureTable, r.key);
        // Pixels * 72 / density gives points. With a 40-pixel em and a scale of 1.25, the density
        // must be 40 * 72 * 0.55 * 1.25 / 8 = 247.5 dpi. Changing a scale without drawing the
        // picture again at the matching density breaks this.
        EXPECT_NEAR(em, 8.0, 0.01) << r.key;
        // PNG stores the density as whole pixels per metre, and one such step is 0.0254 dpi.
        // Rounding can therefore move it by up to 0.0127 dpi, which the tolerance has to allow.
        EXPECT_NEAR(png.dpiX, EquationPictureDensity(r.key), 0.02) << r.key;
    }
    // The 125 keys and the pictures of the interaction equations H1-1a and H1-1b.
    EXPECT_EQ(rows.size(), 129u);
    // These four have no row in the scale tables, so the lookup gives 1 and the density alone must
    // bring the em to 8 points: 40 * 72 / 198 * 0.55 = 8.
    for (const char* extra : {"Eq.H1-1a.png", "Eq.H1-1a_clean.png", "Eq.H1-1b.png", "Eq.H1-1b_clean.png"}) {
        EXPECT_EQ(rows.count(extra), 1u) << extra;
        dw::PngInfo png = dw::ReadPngInfo((fs::path(TRELVO_BIN_DIR) / "equations" / extra).string());
        EXPECT_NEAR(EquationPictureFontPixels * 72.0 / png.dpiY * 0.55 * EquationImageScaleOf(EquationPictureTable, extra),
                    8.0, 0.01)
            << extra;
    }
}

TEST(SteelReportBuilders, QuantityTables)
{
    Fixture f;
    // All quantities share a name and unit, so only the value tells which one landed in a cell.
    auto q = [](double v) { return DesignQuantity{"Q", v, "u"}; };
    struct Case {
        std::vector<DesignQuantity> inputs;
        std::size_t rows;
        std::vector<std::string> lastRow;
    } cases[] = {
        {{q(1), q(2), q(3), q(2.5)}, 2, {"Q", "2.5", "u", "", "", "", "", "", ""}},
        {{q(1), q(2), q(1e6)}, 1, {"Q", "1", "u", "Q", "2", "u", "Q", "1e+06", "u"}},
        {{}, 0, {}},
    };
    // Three quantities of three cells each stand side by side in a row. Four inputs need a second
    // row, whose unused six cells are filled with empty text so that every row has nine; three
    // inputs fill one row exactly.
    for (const Case& c : cases) {
        f.data.designInputs = {c.inputs};
        f.Set();
        ReportTable t = f.g->BuildDesignInputTable(0);
        ASSERT_EQ(t.columns.size(), 9u);
        EXPECT_EQ(t.groupWidth, 3);
        // Headers repeat per group: index 3 is the name column of the second group, and index 7 =
        // 2 * 3 + 1 is the value column of the third.
        EXPECT_EQ(t.columns[3].header, "Input");
        EXPECT_EQ(t.columns[7].header, "Value");
        ASSERT_EQ(t.rows.size(), c.rows);
        // Without inputs the table has its columns but no rows, and back() on an empty vector
        // would be undefined.
        if (c.rows == 0) continue;
        std::vector<std::string> last;
        for (const ReportCell& cell : t.rows.back()) last.push_back(cell.text);
        EXPECT_EQ(last, c.lastRow);
    }
    f.data.sectionProperties = {{q(7)}, {q(8)}};
    f.Set();
    // The argument 1 yields the first loading's 7, not the 8 stored at index 1. The design input
    // table above, by contrast, is asked for its first loading with 0.
    EXPECT_EQ(f.g->BuildSectionPropertyTable(1).rows[0][1].text, "7");
    EXPECT_EQ(f.g->BuildSectionPropertyTable(1).columns[0].header, "Property");
}

TEST(SteelReportBuilders, CalculationRowsAndGeneralInfo)
{
    // The steps cover each way a row can vary: with and without a unit, without an equation, with
    // a hidden value, and with statuses 0 to 4.
    StepsPerLoading steps = {{Step("a", "x", 2.0 / 3.0, "kip"), Step("b", "x", 2.0 / 3.0, ""), Step("c", "", 5, "kip"),
                              Step("d", "x", 5, "kip", 3), Step("e", "x", 5, "kip", 0, true), Step("f", "x", 1, "", 4),
                              Step("g", "x", 1, "", 1), Step("h", "x", 1, "", 2)}};
    ReportTable t = CSteelReportGenerator::BuildCalculationTable(steps, 0);
    ASSERT_EQ(t.rows.size(), 8u);
    EXPECT_EQ(t.columns[1].width, 300);
    EXPECT_EQ(t.rows[0][2].text, "0.66667 kip");
    // The space between value and unit stays even when the unit is empty.
    EXPECT_EQ(t.rows[1][2].text, "0.66667 ");
    EXPECT_EQ(t.rows[2][2].text, "");  // no equation, no value
    EXPECT_EQ(t.rows[4][2].text, "");  // hidden
    // The status colours the whole row, not just the note: 1 is dark green, 2 orange, 3 red.
    // Status 4 has no colour of its own and falls back to black.
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(t.rows[3][c].color, dw::Colors::Red);
        EXPECT_EQ(t.rows[5][c].color, dw::Colors::Black);
        EXPECT_EQ(t.rows[6][c].color, dw::Colors::DarkGreen);
        EXPECT_EQ(t.rows[7][c].color, dw::Colors::Orange);
    }
    EXPECT_TRUE(CSteelReportGenerator::BuildCalculationTable({{}}, 0).rows.empty());

    Fixture f;
    f.Set();
    ReportKeyValueTable info = f.g->BuildSteelGeneralInfoRows();
    std::vector<std::string> keys;
    // The rows appear in this order although the fixture fills in nothing for them.
    for (const auto& r : info.rows) keys.push_back(r.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"File Name", "Design Code", "Using Direct Analysis Method",
                                              "Consider Multiplier B1 for P-delta Effect", "Date & Time"}));
    EXPECT_EQ(info.keyWidth, 100);
}

TEST(SteelReportGenerator, IncompleteDataIsRefusedWithoutAFile)
{
    // Each case damages otherwise complete data in one place. The number of loadings is taken from
    // the section properties: adding one there makes the design inputs the list that is too short.
    // The moment flags are needed only once a loading has moment steps, which is why the fixture
    // passes without them.
    struct Case {
        std::function<void(SteelDesignData&)> breakIt;
        std::string message;
    } cases[] = {
        {[](SteelDesignData& d) { d.designInputs.clear(); }, "design inputs has 0 entries for 1 loadings"},
        {[](SteelDesignData& d) { d.sectionProperties.push_back({}); }, "design inputs has 1 entries for 2 loadings"},
        {[](SteelDesignData& d) { d.liveLoadDeflectionSteps.clear(); }, "live load deflection steps has 0 entries for 1 loadings"},
        {[](SteelDesignData& d) { d.momentSteps[0].push_back(Step("m", "x", 1, "")); },
         "moment transformation flags has 0 entries for 1 loadings"},
    };
    for (const Case& c : cases) {
        Fixture f;
        c.breakIt(f.data);
        f.Set();
        EXPECT_FALSE(f.g->Generate());
        // Only the first mismatch is reported. In the second case every list is one entry short,
        // yet a single message names the design inputs.
        ASSERT_EQ(f.host.Records().size(), 1u);
        EXPECT_EQ(std::string(f.host.Records()[0].name.GetString()), "Steel design data is incomplete: " + c.message);
        // The check runs before anything is written, so the output directory stays empty.
        EXPECT_TRUE(fs::is_empty(f.dir));
    }
    // With no design data set at all, the generator reports it in the same way instead of reading
    // through a null pointer.
    Fixture f;
    SteelReportSettings s;
    s.outputPath = (f.dir / "none.docx").string().c_str();
    f.g->SetReportData(s);
    EXPECT_FALSE(f.g->Generate());
    EXPECT_EQ(std::string(f.host.Records().at(0).name.GetString()), "Steel design data is incomplete: no design data");
}

TEST(SteelReportGenerator, SizeOptionsContentsAndTheOverwriteQuestion)
{
    // All three options end at the same sizes, so an out-of-range number still produces a report.
    for (int option : {3, 7, -1}) {
        Fixture f;
        f.Set("o.docx", option);
        ASSERT_TRUE(f.g->Generate());
        const ReportFontSizes& s = f.g->Sizes();
        EXPECT_EQ(std::make_tuple(s.contentsTitleSize, s.contentsEntrySize, s.tableTextSize, s.heading1Size),
                  std::make_tuple(16, 12, 10, 14));
        EXPECT_EQ(std::make_pair(s.headerRowHeight, s.bodyRowHeight), std::make_pair(24.0, 16.0));
        // Set leaves the contents setting at its default, which produces a table of contents and
        // updates its fields. The report below switches it off and must leave them alone.
        EXPECT_TRUE(f.g->GetDocument().FieldsUpdated());
    }
    Fixture f;
    SteelReportSettings s;
    s.outputPath = (f.dir / "plain.docx").string().c_str();
    s.tableOfContents = 0;
    s.designData = &f.data;
    f.g->SetReportData(s);
    ASSERT_TRUE(f.g->Generate());
    EXPECT_FALSE(f.g->GetDocument().FieldsUpdated());

    fs::path held = f.dir / "held.docx";
    std::ofstream(held) << "old";
    // A lock file of this name beside the document marks it as open in an editor, which makes the
    // generator ask before overwriting. Both streams are temporaries, so the files are closed and
    // complete before Generate runs.
    std::ofstream(f.dir / ".~lock.held.docx#") << "x";
    // The answer has to be queued before Generate asks. With No, Generate returns false and the
    // old content stays.
    f.host.ExpectMessageBox(IDNO);
    auto g = std::make_shared<CSteelReportGenerator>();
    s.outputPath = held.string().c_str();
    g->SetReportData(s);
    EXPECT_FALSE(g->Generate());
    std::ifstream in(held);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "old");
}

// Drives the document layer directly, without a generator, and reads the formats back from the
// document model. The two tables are written through one builder because the second checks what
// the first leaves behind.
TEST(SteelCalculationTable, MergeWidthsBordersPaddingAndColours)
{
    dw::Document doc;
    dw::DocumentBuilder b(doc);
    pqReport page;
    page.Words.fill(0);
    ReportFontSizes sizes;
    CReportDocumentLayer layer(doc, b, page, sizes, nullptr);
    ReportTable t;
    t.columns = {{"Step", "", 200, 0}, {"Equation", "", 300, 2}, {"Value", "", 100, 2}, {"Note", "", 100, 2}};
    auto cell = [](const char* text, dw::Color c = dw::Colors::Black) { return ReportCell{false, text, c}; };
    t.rows = {{cell("a"), cell(""), cell("1"), cell("n")},                              // no equation: merged
              {cell("b")},                                                              // one cell: merged
              {cell(""), cell("eq"), cell("2"), cell("")},                              // no step name
              {cell("c", dw::Colors::Red), cell("eq", dw::Colors::Red), cell("3"), cell("")},  // red, then black
              {cell(""), cell(""), cell(""), cell("")}};                                // both empty: merged
    auto unit = [](const std::string&) { return 1.0; };
    layer.WriteCalculationTable(t, unit, 0.55);
    ReportTable empty = t;
    empty.rows.clear();
    layer.WriteCalculationTable(empty, unit, 0.55);

    std::vector<const dw::Table*> tables;
    // The body also holds blocks that are not tables; only the tables are collected, in document
    // order.
    for (const dw::Block& block : doc.GetStory(dw::StoryType::Body).blocks)
        if (auto* p = std::get_if<std::unique_ptr<dw::Table>>(&block)) tables.push_back(p->get());
    ASSERT_EQ(tables.size(), 2u);
    const dw::Table& first = *tables[0];
    // A cell stores an index into the document's shared list of formats, not the format itself.
    auto format = [&](const dw::Table& table, int r, int c) { return doc.cellFormats[table.rows[r].cells[c].format]; };
    using M = dw::HMerge;
    // One entry per body row. First opens a merged range and Previous continues it. A row is
    // merged when its equation is empty, whether or not it has a step name; the row of a single
    // cell gets First with nothing to continue it.
    std::vector<std::vector<M>> merges = {{M::First, M::Previous, M::Previous, M::Previous},
                                          {M::First},
                                          {M::None, M::None, M::None, M::None},
                                          {M::None, M::None, M::None, M::None},
                                          {M::First, M::Previous, M::Previous, M::Previous}};
    // Row 0 is the header, so body row r is checked against merges[r - 1].
    for (int r = 1; r <= 5; ++r)
        for (std::size_t c = 0; c < merges[r - 1].size(); ++c) {
            dw::CellFormat f = format(first, r, static_cast<int>(c));
            EXPECT_EQ(f.horizontalMerge, merges[r - 1][c]) << r << "," << c;
            EXPECT_EQ(f.topPadding, 5);
            EXPECT_EQ(f.borders.top.width, 0);
            // Only the last body row draws a bottom rule; the rows between have no rules, though
            // their style is dotted all the same.
            EXPECT_EQ(f.borders.bottom.width, r == 5 ? 0.1 : 0);
            EXPECT_EQ(f.borders.top.style, dw::LineStyle::Dot);
        }
    // Without a step name the Step cell shrinks to 1 and the Equation cell takes the rest, 200 +
    // 300 - 1 = 499. The sum stays 500, so Value and Note keep their places under the header.
    EXPECT_EQ(format(first, 3, 0).width, 1);
    EXPECT_EQ(format(first, 3, 1).width, 499);
    EXPECT_EQ(format(first, 3, 2).width, 100);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(format(first, 0, c).borders.top.width, 0.1);
        EXPECT_EQ(format(first, 0, c).borders.bottom.width, 0.1);
        EXPECT_EQ(format(first, 0, c).topPadding, 0);  // nothing set it before the first table
    }
    // The red cell's text is red; the next cell's text is in the colour before it.
    auto runColour = [&](int r, int c) {
        const auto& run = std::get<dw::Run>(first.rows[r].cells[c].paragraphs.at(0).items.at(0));
        return doc.fonts[run.font].color;
    };
    EXPECT_EQ(runColour(4, 1), dw::Colors::Red);
    EXPECT_EQ(runColour(4, 2), dw::Colors::Black);
    // A table without steps is its header, and that header starts from the padding the last
    // body cell left in the builder.
    ASSERT_EQ(tables[1]->rows.size(), 1u);
    EXPECT_EQ(format(*tables[1], 0, 0).topPadding, 5);
}
