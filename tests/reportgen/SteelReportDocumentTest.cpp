// The steel member report as a document: the body's sections per loading, and the demo's
// .docx and PDF read back.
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

TEST(SteelReportDemo, DocxReadBack)
{
    const fs::path dir = fs::temp_directory_path() / ("steel-demo-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string out = (dir / "demo.docx").string();
    Shell(std::string(STEEL_REPORT_DEMO) + " " + out);
    docx_test::DocxReader r(out);
    auto doc = r.Xml("word/document.xml");
    // The note row under the interaction steps: one cell across the four columns.
    EXPECT_GE(doc->Count("//w:tc[w:tcPr/w:gridSpan/@w:val='4'][.//w:t[starts-with(., 'Governing combination')]]"), 1);
    // The step without a name: 1 and 499 points for Step and Equation, 100 and 100 after them,
    // in proportion once the table is fitted to the text width.
    auto widths = doc->Strings("(//w:tr[w:tc[2]//w:drawing][normalize-space(w:tc[1])=''])[1]/w:tc/w:tcPr/w:tcW/@w:w");
    ASSERT_EQ(widths.size(), 4u);
    const double unit = std::stod(widths[2]) / 100.0;
    EXPECT_NEAR(std::stod(widths[0]) / unit, 1, 0.6);
    EXPECT_NEAR(std::stod(widths[1]) / unit, 499, 1);
    EXPECT_NEAR(std::stod(widths[3]) / unit, 100, 1);
    // Body cells padded 5 pt (100 twips) with dotted rules; data-table headers padded 0.
    EXPECT_GE(doc->Count("//w:tc[.//w:t='Slenderness']/w:tcPr/w:tcMar/w:top[@w:w='100']"), 1);
    EXPECT_GE(doc->Count("//w:tc[.//w:t='Slenderness']/../../w:tr[1]/w:tc/w:tcPr/w:tcBorders/w:top[@w:val='dotted']"), 1);
    EXPECT_EQ(doc->Count("//w:tc[.//w:t='Property']/w:tcPr/w:tcMar/w:top[@w:w!='0']"), 0);
    for (const char* colour : {"006400", "FFA500", "FF0000"})
        EXPECT_GE(doc->Count(std::string("//w:rPr/w:color[@w:val='") + colour + "']"), 1) << colour;
    EXPECT_EQ(doc->Count("//w:p[w:pPr/w:pStyle/@w:val='Heading1']//w:t[starts-with(., 'Section Property - ')]"), 1);
    EXPECT_EQ(doc->Count("//w:p[.//w:br[@w:type='page']]/following-sibling::w:p[1][.//w:t='Loading 2']"), 1);
    // A picture that fits its cell at its pixel size at its density times 0.55 times its table-1
    // scale (the step without a name gives its picture the wide cell).
    auto rels = r.Xml("word/_rels/document.xml.rels");
    int pictures = 0;
    for (const std::string& cx : doc->Strings("//wp:extent/@cx")) {
        (void)cx;
        ++pictures;
    }
    EXPECT_GE(pictures, 8);
    const fs::path f22 = fs::path(TRELVO_BIN_DIR) / "equations" / "Eq.F2-2_clean.png";
    dw::PngInfo png = dw::ReadPngInfo(f22.string());
    const double expectedEmu =
        png.width * 72.0 / png.dpiX * 0.55 * EquationImageScaleOf(1, "Eq.F2-2_clean.png") * 12700;
    bool found = false;
    for (const std::string& cx : doc->Strings("//wp:extent/@cx")) found |= std::fabs(std::stod(cx) - expectedEmu) < 13;
    EXPECT_TRUE(found);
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
    std::vector<std::string> order = {"General Info", "Section Property - W14X132", "Loading 1", "Design Input",
                                      "Axial Capacity Calculation", "Moment Magnification Calculation",
                                      "Major Flexure Capacity Calculation", "Minor Flexure Capacity Calculation",
                                      "Flexural and Axial Interaction Calculation", "Major Shear Capacity Calculation",
                                      "Minor Shear Capacity Calculation", "Total Load Deflection Check",
                                      "Live Load Deflection Check", "Loading 2", "Design Input",
                                      "Axial Capacity Calculation", "Moment Transformation Calculation"};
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
