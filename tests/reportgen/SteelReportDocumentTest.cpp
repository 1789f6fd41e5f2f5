// The steel member report as a document: the body's sections per loading, the step tables in
// the .docx, and the sample report read back.
#include "framework/core/DialogHost.h"
#include "reportgen/CSteelReportGenerator.h"
#include "reportgen/SteelEquationScales.h"
#include "docwriter/PngInfo.h"
#include "tests/docx_reader/DocxReader.h"
#include "tests/reportgen/ReportFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;
using report_test::Headings;

namespace {

CalculationStep Step(const char* text, const std::string& equation = "x", bool image = false)
{
    CalculationStep s;
    s.stepText = text;
    s.equation = equation.c_str();
    s.value = 1;
    s.equationIsImage = image;
    return s;
}

struct Body {
    fs::path dir = fs::temp_directory_path() / ("steel-body-" + std::to_string(getpid()));
    HeadlessDialogHost host;
    ScopedDialogHost scope{host};
    SteelDesignData data;
    explicit Body(std::size_t loadings)
    {
        fs::create_directories(dir);
        data.sectionName = "W8X10";
        data.sectionProperties.assign(loadings, {{"A", 2.96, "in^2"}});
        data.designInputs.assign(loadings, {});
        for (StepsPerLoading* l : {&data.axialSteps, &data.momentSteps, &data.majorFlexureSteps, &data.minorFlexureSteps,
                                   &data.interactionSteps, &data.majorShearSteps, &data.minorShearSteps,
                                   &data.totalLoadDeflectionSteps, &data.liveLoadDeflectionSteps,
                                   &data.principalWFlexureSteps, &data.principalZFlexureSteps})
            l->assign(loadings, {});
    }
    ~Body() { fs::remove_all(dir); }
    std::vector<std::string> Generate(std::shared_ptr<CSteelReportGenerator>* keep = nullptr)
    {
        auto g = std::make_shared<CSteelReportGenerator>();
        SteelReportSettings s;
        s.outputPath = (dir / "r.docx").string().c_str();
        s.tableOfContents = 0;
        s.designData = &data;
        g->SetReportData(s);
        EXPECT_TRUE(g->Generate());
        std::vector<std::string> out;
        for (const auto& [level, text] : Headings(g->GetDocument())) out.push_back(text);
        if (keep) *keep = g;
        return out;
    }
};

std::string Shell(const std::string& command)
{
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return out;
}

const std::vector<std::string> kAlways = {"Axial Capacity Calculation", "Flexural and Axial Interaction Calculation",
                                          "Major Shear Capacity Calculation", "Minor Shear Capacity Calculation"};

}  // namespace

TEST(SteelReportBody, SectionsPerLoading)
{
    {
        Body b(0);
        EXPECT_EQ(b.Generate(), (std::vector<std::string>{"General Info"}));
    }
    {
        Body b(1);
        std::vector<std::string> expected = {"General Info", "Section Property - W8X10", "Design Input"};
        expected.insert(expected.end(), kAlways.begin(), kAlways.end());
        EXPECT_EQ(b.Generate(), expected);
    }
    {
        Body b(3);
        b.data.momentSteps[1] = {Step("m")};
        b.data.momentTransformation = {true, false};
        b.data.liveLoadDeflectionSteps[2] = {Step("l")};
        b.data.interactionNoteFlag = true;
        b.data.interactionNote = "* note";
        b.data.loadingNotes = {"Forces of load combination 1.2D+1.6L at 0 in from node 1 (node 1)", ""};
        std::shared_ptr<CSteelReportGenerator> g;
        std::vector<std::string> h = b.Generate(&g);
        std::vector<std::string> expected = {"General Info", "Section Property - W8X10"};
        for (int i = 1; i <= 3; ++i) {
            expected.push_back("Loading " + std::to_string(i));
            expected.push_back("Design Input");
            expected.push_back(kAlways[0]);
            if (i == 2) expected.push_back("Moment Magnification Calculation");
            expected.insert(expected.end(), kAlways.begin() + 1, kAlways.end());
            if (i == 3) expected.push_back("Live Load Deflection Check");
        }
        EXPECT_EQ(h, expected);
        std::vector<std::string> texts = report_test::PlainTexts(g->GetDocument());
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "* note"), 3);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "* Lcx = Kx * Lx; Lcy = Ky * Ly; Lcz = Kz * Lz"), 3);
        // A loading's note follows its design input's footnote; an empty or missing one adds nothing.
        const auto lcx = std::find(texts.begin(), texts.end(), "* Lcx = Kx * Lx; Lcy = Ky * Ly; Lcz = Kz * Lz");
        ASSERT_NE(lcx, texts.end());
        EXPECT_EQ(*(lcx + 1), "Forces of load combination 1.2D+1.6L at 0 in from node 1 (node 1)");
        EXPECT_EQ(
            std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.rfind("Forces", 0) == 0; }),
            1);
    }
}

TEST(SteelReportBody, AMissingPictureStopsTheReportAndKeepsTheOldFile)
{
    Body b(1);
    b.data.axialSteps[0] = {Step("s", (b.dir / "Eq.F2-2.png").string(), true)};
    std::ofstream(b.dir / "r.docx") << "old";
    auto g = std::make_shared<CSteelReportGenerator>();
    SteelReportSettings s;
    s.outputPath = (b.dir / "r.docx").string().c_str();
    s.designData = &b.data;
    g->SetReportData(s);
    EXPECT_THROW(g->Generate(), std::exception);
    std::ifstream in(b.dir / "r.docx");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "old");
}

// The step tables in the .docx: a note row, a step without a name, the status colours, the
// paddings and the pictures' sizes.
TEST(SteelReportTables, StepTablesInTheDocx)
{
    Body b(2);
    const std::string eq = (fs::path(TRELVO_BIN_DIR) / "equations").string() + "/";
    auto step = [](const char* text, const std::string& equation, double value, int status, bool image,
                   const char* note = "", bool hide = false) {
        CalculationStep s;
        s.stepText = text;
        s.equation = equation.c_str();
        s.value = value;
        s.statusColour = status;
        s.equationIsImage = image;
        s.note = note;
        s.hideValue = hide;
        return s;
    };
    b.data.equationImageTable = 1;
    b.data.sectionProperties[0] = {{"A", 38.8, "in^2"}, {"Ix", 1530, "in^4"}};
    b.data.axialSteps = {{step("Slenderness", "Lcy/ry", 95.7, 0, false),
                          step("Elastic buckling stress", eq + "Eq.E4-3.png", 31.2, 0, true)},
                         {}};
    b.data.majorFlexureSteps = {{step("Compact section", eq + "Mp_equal_FyZx_less_than_1.6FySxc.png", 975.0, 0, true),
                                 step("Web slenderness limit", eq + "TblB4.1b.16pw.png", 90.6, 0, true, "chapter B"),
                                 step("Lateral-torsional buckling", eq + "Eq.F2-2.png", 871.0, 0, true),
                                 step("", eq + "Eq.F2-6_clean.png", 0, 0, true, "Lr for F2-2", true)},
                                {}};
    b.data.interactionSteps = {{step("Interaction", eq + "Eq.H1-1a.png", 0.97, 2, true, "OK, near the limit"),
                                step("Governing combination 1.2D + 1.6L; interaction by H1-1a", "", 0, 0, false)},
                               {step("Interaction", eq + "Eq.H1-1b_clean.png", 0.47, 1, true, "OK")}};
    b.data.majorShearSteps = {{step("Web shear coefficient", eq + "Eq.G2-6-with-notes.png", 1.0, 0, true),
                               step("Shear ratio", "Vr/Vc", 1.2, 3, false, "Not OK")},
                              {}};
    b.Generate();
    const std::string out = (b.dir / "r.docx").string();
    docx_test::DocxReader r(out);
    auto doc = r.Xml("word/document.xml");
    // The note row under the interaction steps: one cell across the four columns.
    EXPECT_GE(doc->Count("//w:tc[w:tcPr/w:gridSpan/@w:val='4'][.//w:t[starts-with(., 'Governing combination')]]"), 1);
    // The step without a name: a Step cell of next to nothing and an Equation cell of the room
    // the Step and Equation columns of a named step take together, once the columns are fitted.
    auto widths = doc->Strings("(//w:tr[w:tc[2]//w:drawing][normalize-space(w:tc[1])=''])[1]/w:tc/w:tcPr/w:tcW/@w:w");
    auto named = doc->Strings("(//w:tr[w:tc[1]//w:t='Lateral-torsional buckling'])[1]/w:tc/w:tcPr/w:tcW/@w:w");
    ASSERT_EQ(widths.size(), 4u);
    ASSERT_EQ(named.size(), 4u);
    auto w = [](const std::vector<std::string>& v, int i) { return std::stod(v[static_cast<std::size_t>(i)]); };
    EXPECT_LT(w(widths, 0), 0.01 * w(widths, 1));
    EXPECT_NEAR(w(widths, 0) + w(widths, 1), w(named, 0) + w(named, 1), 2);
    EXPECT_NEAR(w(widths, 2), w(named, 2), 1);
    EXPECT_NEAR(w(widths, 3), w(named, 3), 1);
    // Body cells padded 5 pt (100 twips) with dotted rules; data-table headers padded 0.
    EXPECT_GE(doc->Count("//w:tc[.//w:t='Slenderness']/w:tcPr/w:tcMar/w:top[@w:w='100']"), 1);
    EXPECT_GE(doc->Count("//w:tc[.//w:t='Slenderness']/../../w:tr[1]/w:tc/w:tcPr/w:tcBorders/w:top[@w:val='dotted']"), 1);
    EXPECT_EQ(doc->Count("//w:tc[.//w:t='Property']/w:tcPr/w:tcMar/w:top[@w:w!='0']"), 0);
    EXPECT_GE(doc->Count("//w:tr/w:tc[4]//w:r[w:t='Not OK']/w:rPr/w:color[@w:val='FF0000']"), 1);
    EXPECT_GE(doc->Count("//w:tr/w:tc[4]//w:r[w:t='OK, near the limit']/w:rPr/w:color[@w:val='FFA500']"), 1);
    for (const char* colour : {"006400", "FFA500", "FF0000"})
        EXPECT_GE(doc->Count(std::string("//w:rPr/w:color[@w:val='") + colour + "']"), 1) << colour;
    EXPECT_EQ(doc->Count("//w:p[w:pPr/w:pStyle/@w:val='Heading1']//w:t[starts-with(., 'Section Property - ')]"), 1);
    EXPECT_EQ(doc->Count("//w:p[.//w:br[@w:type='page']]/following-sibling::w:p[1][.//w:t='Loading 2']"), 1);
    // A picture that fits its cell at its pixel size at its density times 0.55 times its table-1
    // scale.
    int pictures = 0;
    for (const std::string& cx : doc->Strings("//wp:extent/@cx")) {
        (void)cx;
        ++pictures;
    }
    EXPECT_GE(pictures, 8);
    const fs::path f22 = fs::path(TRELVO_BIN_DIR) / "equations" / "Eq.F2-2.png";
    dw::PngInfo png = dw::ReadPngInfo(f22.string());
    const double expectedEmu = png.width * 72.0 / png.dpiX * 0.55 * EquationImageScaleOf(1, "Eq.F2-2.png") * 12700;
    bool found = false;
    for (const std::string& cx : doc->Strings("//wp:extent/@cx")) found |= std::fabs(std::stod(cx) - expectedEmu) < 13;
    EXPECT_TRUE(found);
}

// The sample report says that it is one, and its numbers come from one design: the
// slenderness is the effective length over the radius of gyration of its own section
// properties, and the governing ratio closing the interaction is the largest ratio it shows.
TEST(SteelReportDemo, ASampleOfOneConsistentDesign)
{
    const fs::path dir = fs::temp_directory_path() / ("steel-demo-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "demo.pdf").string();
    Shell(std::string(STEEL_REPORT_DEMO) + " " + out);
    const std::string text = Shell("pdftotext -layout " + out + " -");
    EXPECT_NE(text.find("sample report"), std::string::npos) << text;
    EXPECT_NE(text.find("Sample loading: load combination 1.2D+1.6L at 180 in from node 1"), std::string::npos);
    EXPECT_TRUE(std::regex_search(text, std::regex(" Cb +Cb = 12.5 Mmax .* computed"))) << "Cb by F1-1, not given";
    std::smatch slenderness, ry, lcy;
    ASSERT_TRUE(std::regex_search(text, slenderness, std::regex("Slenderness about y +Lcy / ry +([0-9.]+)")));
    ASSERT_TRUE(std::regex_search(text, ry, std::regex(" ry +([0-9.]+) +in")));
    ASSERT_TRUE(std::regex_search(text, lcy, std::regex("Lcy\\* +([0-9.]+) +in")));
    EXPECT_NEAR(std::stod(slenderness[1]), std::stod(lcy[1]) / std::stod(ry[1]), 0.01);
    // One set of loads: the deflections give the service loads (D + L in all, L live, as
    // 5 w L^4 / (384 E Ix)), and the first loading's Mrx is w L^2 / 8 of 1.2D + 1.6L from them.
    std::smatch ix, mrx, total, live;
    ASSERT_TRUE(std::regex_search(text, ix, std::regex(" Ix +([0-9.]+) +in\\^4")));
    ASSERT_TRUE(std::regex_search(text, mrx, std::regex(" Mrx +([0-9.]+) +kip-in")));
    ASSERT_TRUE(std::regex_search(text, total, std::regex("Largest total-load deflection .* ([0-9.]+) in")));
    ASSERT_TRUE(std::regex_search(text, live, std::regex("Largest live-load deflection .* ([0-9.]+) in")));
    const double span = 360, perDeflection = 384 * 29000 * std::stod(ix[1]) / (5 * std::pow(span, 4));
    const double wTotal = std::stod(total[1]) * perDeflection, wLive = std::stod(live[1]) * perDeflection;
    const double wFactored = 1.2 * (wTotal - wLive) + 1.6 * wLive;
    EXPECT_NEAR(std::stod(mrx[1]), wFactored * span * span / 8, 1e-3 * std::stod(mrx[1])) << text;
    // Every ratio the report prints, and the governing one.
    double largest = 0, governing = -1;
    std::istringstream lines(text);
    static const std::regex ratio("^ *.* ratio .* ([0-9.]+) +(OK|Not OK|OK, near the limit)$");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, ratio))
            continue;
        const double v = std::stod(m[1]);
        if (line.find("Governing unity ratio") != std::string::npos)
            governing = v;
        else
            largest = std::max(largest, v);
    }
    EXPECT_GT(largest, 0.1) << text;
    EXPECT_NEAR(governing, largest, 1e-4) << text;
    // No flexure ratio above 1 beside an interaction that passes.
    EXPECT_EQ(text.find("Not OK"), std::string::npos) << text;
    fs::remove_all(dir);
}

TEST(SteelReportDemo, PdfPicturesHeadingsAndPages)
{
    const fs::path dir = fs::temp_directory_path() / ("steel-demo-pdf-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "demo.pdf").string();
    Shell(std::string(STEEL_REPORT_DEMO) + " " + out);
    const std::string images = Shell("pdfimages -list " + out);
    EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 2 + 8);
    const std::string text = Shell("pdftotext -layout " + out + " -");
    std::vector<std::string> order = {"General Info",
                                      "Section Property - W14X132",
                                      "Loading 1",
                                      "Design Input",
                                      "Axial Capacity Calculation",
                                      "Moment Magnification Calculation",
                                      "Major Flexure Capacity Calculation",
                                      "Minor Flexure Capacity Calculation",
                                      "Flexural and Axial Interaction Calculation",
                                      "Major Shear Capacity Calculation",
                                      "Minor Shear Capacity Calculation",
                                      "Total Load Deflection Check",
                                      "Live Load Deflection Check",
                                      "Loading 2",
                                      "Design Input",
                                      "Axial Capacity Calculation",
                                      "Moment Magnification Calculation"};
    // The body starts after the title page and the contents.
    std::size_t at = text.find('\f', text.find('\f') + 1);
    ASSERT_NE(at, std::string::npos);
    const std::size_t body = at;
    for (const std::string& h : order) {
        std::size_t next = text.find(h, at);
        ASSERT_NE(next, std::string::npos) << h;
        at = next + h.size();
    }
    // The page of loading 2 begins with its heading.
    std::size_t loading2 = text.find("Loading 2", body);
    std::size_t pageStart = text.rfind('\f', loading2);
    ASSERT_NE(pageStart, std::string::npos);
    EXPECT_EQ(text.substr(pageStart + 1, loading2 - pageStart - 1).find_first_not_of(" \n"), std::string::npos);
    fs::remove_all(dir);
}

// On A4 portrait the calculation table is shrunk to the text width: every equation picture
// must still fit inside its cell's padding, in the .docx and in the PDF alike.
TEST(SteelReportDemo, EquationPicturesFitTheirCellsInDocxAndPdf)
{
    const fs::path dir = fs::temp_directory_path() / ("steel-demo-fit-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string docx = (dir / "demo.docx").string(), pdf = (dir / "demo.pdf").string();
    Shell(std::string(STEEL_REPORT_DEMO) + " " + docx);
    Shell(std::string(STEEL_REPORT_DEMO) + " " + pdf);

    docx_test::DocxReader r(docx);
    auto doc = r.Xml("word/document.xml");
    const int cells = doc->Count("//w:tc[.//w:drawing]");
    ASSERT_GE(cells, 8);
    std::vector<double> docxWidths;  // points
    double widestRoom = 0;
    for (int i = 1; i <= cells; ++i) {
        const std::string cell = "(//w:tc[.//w:drawing])[" + std::to_string(i) + "]";
        auto twips = [&](const std::string& margin) {
            const std::string v = doc->String(cell + "/w:tcPr/w:tcMar/w:" + margin + "/@w:w");
            return v.empty() ? 108.0 : std::stod(v);
        };
        const double room = (std::stod(doc->String(cell + "/w:tcPr/w:tcW/@w:w")) - twips("left") - twips("right")) / 20;
        widestRoom = std::max(widestRoom, room);
        for (const std::string& cx : doc->Strings(cell + "//wp:extent/@cx")) {
            const double width = std::stod(cx) / 12700;
            EXPECT_LE(width, room + 0.5) << "picture " << i;
            docxWidths.push_back(width);
        }
    }

    // pdfimages: the drawn width is the pixel width at the drawn density.
    std::vector<double> pdfWidths;
    std::istringstream list(Shell("pdfimages -list " + pdf));
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream f(line);
        std::string page, num, type, w, h, color, comp, bpc, enc, interp, object, id, ppi;
        if (!(f >> page >> num >> type >> w >> h >> color >> comp >> bpc >> enc >> interp >> object >> id >> ppi)
            || type != "image")
            continue;
        pdfWidths.push_back(std::stod(w) * 72 / std::stod(ppi));
    }
    ASSERT_EQ(pdfWidths.size(), docxWidths.size());
    std::sort(pdfWidths.begin(), pdfWidths.end());
    std::sort(docxWidths.begin(), docxWidths.end());
    for (std::size_t i = 0; i < pdfWidths.size(); ++i) {
        EXPECT_NEAR(pdfWidths[i], docxWidths[i], docxWidths[i] * 0.015 + 0.5) << i;
        EXPECT_LE(pdfWidths[i], widestRoom * 1.015 + 0.5) << i;
    }
    fs::remove_all(dir);
}

namespace {

// The media part of the .docx that holds the bytes of the equation picture `name`, "" when none.
std::string MediaOf(const docx_test::DocxReader& r, const std::string& name)
{
    std::ifstream in(fs::path(TRELVO_BIN_DIR) / "equations" / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& part : r.Names())
        if (part.rfind("word/media/", 0) == 0 && r.Raw(part) == bytes) return part;
    return "";
}

}  // namespace

// The report a reader can trust on paper: every equation picture at one size (its 40-pixel em
// shown at 8 points, the table text), the interaction equation's picture of each loading, each
// equation shown once, and the verdicts in words beside their colour.
TEST(SteelReportDemo, OneSizeTheGoverningEquationOnceAndVerdictsInWords)
{
    const fs::path dir = fs::temp_directory_path() / ("steel-demo-size-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string docx = (dir / "demo.docx").string(), pdf = (dir / "demo.pdf").string();
    Shell(std::string(STEEL_REPORT_DEMO) + " " + docx);
    Shell(std::string(STEEL_REPORT_DEMO) + " " + pdf);

    docx_test::DocxReader r(docx);
    auto doc = r.Xml("word/document.xml");
    auto rels = r.Xml("word/_rels/document.xml.rels");
    const auto extents = doc->Strings("//w:drawing//wp:extent/@cx");
    const auto embeds = doc->Strings("//w:drawing//a:blip/@r:embed");
    ASSERT_EQ(extents.size(), embeds.size());
    ASSERT_GE(extents.size(), 8u);
    for (std::size_t i = 0; i < extents.size(); ++i) {
        const std::string media = "word/" + rels->String("//rel:Relationship[@Id='" + embeds[i] + "']/@Target");
        const std::string png = r.Raw(media);
        ASSERT_GE(png.size(), 24u);
        const auto byte = [&](int k) { return static_cast<unsigned char>(png[static_cast<std::size_t>(k)]); };
        const double pixels = byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19);
        const double em = EquationPictureFontPixels * std::stod(extents[i]) / 12700 / pixels;
        EXPECT_NEAR(em, 8.0, 0.05) << media;
    }
    // Loading 1's interaction: H1-1a (Pr/Pc >= 0.2) with its picture; loading 2's is H1-1b.
    // H1-2 (out-of-plane buckling) is not the check made.
    const std::string h11a = MediaOf(r, "Eq.H1-1a.png"), h11b = MediaOf(r, "Eq.H1-1b.png");
    ASSERT_NE(h11a, "");
    ASSERT_NE(h11b, "");
    EXPECT_EQ(MediaOf(r, "Eq.H1-2.png"), "");
    EXPECT_EQ(MediaOf(r, "Eq.H1-2_clean.png"), "");
    auto rowPicture = [&](int row) {
        const std::string id = doc->String("(//w:tr[w:tc[1]//w:t[starts-with(., 'Interaction ratio by H1-1')]])[" + std::to_string(row)
                                           + "]//a:blip/@r:embed");
        return "word/" + rels->String("//rel:Relationship[@Id='" + id + "']/@Target");
    };
    EXPECT_EQ(rowPicture(1), h11a);
    EXPECT_EQ(rowPicture(2), h11b);
    // F2-2 once in each loading's major flexure table, and in no row of its own.
    const std::string f22 = MediaOf(r, "Eq.F2-2.png");
    ASSERT_NE(f22, "");
    EXPECT_EQ(MediaOf(r, "Eq.F2-2_clean.png"), "");
    int f22Rows = 0;
    for (const std::string& id : embeds)
        f22Rows += "word/" + rels->String("//rel:Relationship[@Id='" + id + "']/@Target") == f22;
    EXPECT_EQ(f22Rows, 2);
    // Verdicts in words in the Note column, in the row's colour.
    EXPECT_GE(doc->Count("//w:tr/w:tc[4]//w:r[w:t='OK']/w:rPr/w:color[@w:val='006400']"), 5);

    // The PDF: every picture drawn at one density, the em 8 points tall.
    std::istringstream list(Shell("pdfimages -list " + pdf));
    int images = 0;
    for (std::string line; std::getline(list, line);) {
        std::istringstream f(line);
        std::string page, num, type, w, h, color, comp, bpc, enc, interp, object, id, xppi, yppi;
        if (!(f >> page >> num >> type >> w >> h >> color >> comp >> bpc >> enc >> interp >> object >> id >> xppi >> yppi) ||
            type != "image")
            continue;
        ++images;
        EXPECT_NEAR(EquationPictureFontPixels * 72 / std::stod(yppi), 8.0, 0.05) << line;
    }
    EXPECT_EQ(static_cast<std::size_t>(images), extents.size());
    fs::remove_all(dir);
}
