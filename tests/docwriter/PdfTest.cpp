// The PDF read back with poppler's tools and rendered to pixels.
#include "docwriter/Document.h"
#include "docwriter/Layout.h"
#include "docwriter/TextShaper.h"
#include "tests/docwriter/ReportFixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace dw;

namespace {

// Builds the report and its PDF once for the tests of this file, and keeps what they compare: the
// file's path, the page count the document itself gives, and the text pdftotext finds on each
// page.
struct PdfFixture {
    std::string folder, path;
    dwtest::Fixture fx;
    int pages = 0;
    std::vector<std::string> pageText;  // index 0 is page 1

    static const PdfFixture& Get()
    {
        // A static local is set up on the first call only, so whichever test runs first pays for
        // the build. The Document is gone afterwards; the tests read the saved file and the stored
        // texts.
        static PdfFixture f = [] {
            PdfFixture p;
            p.folder = dwtest::TempFolder("pdf");
            Document doc;
            p.fx = dwtest::BuildReport(doc, p.folder);
            doc.UpdateFields();
            p.pages = doc.PageCount();
            p.path = p.folder + "/report.pdf";
            doc.Save(p.path);
            for (int i = 1; i <= p.pages; ++i)
                p.pageText.push_back(dwtest::Run("pdftotext -layout -f " + std::to_string(i) + " -l " + std::to_string(i) +
                                                 " '" + p.path + "' -"));
            return p;
        }();
        return f;
    }
};

// Gives the last line with text on it, without leading blanks and the form feed pdftotext puts at
// a page end. For a line of blanks only, find_first_not_of gives npos, erase clears the whole line
// and it is skipped. A page without text gives an empty string.
std::string LastLine(const std::string& text)
{
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line)) {
        line.erase(0, line.find_first_not_of(" \f"));
        if (!line.empty()) last = line;
    }
    return last;
}

}  // namespace

TEST(Pdf, PagesSizeAndEmbeddedFonts)
{
    const PdfFixture& f = PdfFixture::Get();
    std::string info = dwtest::Run("pdfinfo '" + f.path + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+" + std::to_string(f.pages) + "\\n"))) << info;
    EXPECT_NE(info.find("595.3 x 841.9 pts (A4)"), std::string::npos) << info;
    EXPECT_GE(f.pages, 5);  // title, contents, three pages of nodes at least
    std::string fonts = dwtest::Run("pdffonts '" + f.path + "'");
    // The report asks for Arial, and Liberation Sans is expected in its place. The two "yes"
    // columns of pdffonts say that the font is embedded and that it is a subset.
    EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(LiberationSans\s.*yes\s+yes)"))) << fonts;
    EXPECT_TRUE(std::regex_search(fonts, std::regex(R"(LiberationSans-Bold\s.*yes\s+yes)"))) << fonts;
}

TEST(Pdf, LongTableRepeatsItsHeaderOnEveryPage)
{
    const PdfFixture& f = PdfFixture::Get();
    int tablePages = 0;
    for (const std::string& text : f.pageText) {
        // A page belongs to the node table if it shows a node name such as N12; each such page
        // must also carry the header's "Node".
        if (!std::regex_search(text, std::regex(R"(\bN\d+\b)"))) continue;
        ++tablePages;
        EXPECT_NE(text.find("Node"), std::string::npos) << text;
    }
    EXPECT_GE(tablePages, 3);
    // Page three, after the title and the contents, starts the table. The blank after N1 keeps N10
    // or N100 from matching.
    EXPECT_NE(f.pageText[2].find("N1 "), std::string::npos);
    // Each row holds two nodes, so the last number is twice the row count.
    std::string last = "N" + std::to_string(2 * f.fx.longTableRows);
    bool found = false;
    for (const std::string& text : f.pageText) found |= text.find(last) != std::string::npos;
    EXPECT_TRUE(found);
}

TEST(Pdf, PageNumbersInFootersFromPageTwo)
{
    const PdfFixture& f = PdfFixture::Get();
    EXPECT_NE(LastLine(f.pageText[0]), "1");
    for (int i = 2; i <= f.pages; ++i) EXPECT_EQ(LastLine(f.pageText[i - 1]), std::to_string(i)) << "page " << i;
}

TEST(Pdf, ContentsEntriesGiveThePageOfTheirHeading)
{
    const PdfFixture& f = PdfFixture::Get();
    const std::string& contents = f.pageText[1];
    ASSERT_NE(contents.find("Table of Contents"), std::string::npos);
    for (const std::string& h : f.fx.headings) {
        std::smatch m;
        // Matches the heading, at least three leader dots and then the page number, which is
        // captured. The heading goes into the pattern as it stands, so the fixture's headings must
        // be free of characters special to regular expressions.
        ASSERT_TRUE(std::regex_search(contents, m, std::regex(h + R"(\s*\.{3,}\s*(\d+))"))) << h << "\n" << contents;
        int page = std::stoi(m[1]);
        ASSERT_GE(page, 3);
        ASSERT_LE(page, f.pages);
        EXPECT_NE(f.pageText[page - 1].find(h), std::string::npos) << h << " on page " << page;
        // The heading must not stand on the page before the one given. Page three is left out
        // because the page before it is the contents, which lists every heading.
        if (page > 3) {
            EXPECT_EQ(f.pageText[page - 2].find(h), std::string::npos) << h << " already on page " << page - 1;
        }
    }
}

TEST(Pdf, PicturesAtTheirSize)
{
    const PdfFixture& f = PdfFixture::Get();
    std::string list = dwtest::Run("pdfimages -list '" + f.path + "'");
    // pdfimages prints two title lines before its entries. The two left are the picture in the
    // calculation table and the one under the "Picture" heading.
    EXPECT_EQ(std::count(list.begin(), list.end(), '\n') - 2, 2) << list;
    EXPECT_TRUE(std::regex_search(list, std::regex(R"(\bimage\s+120\s+40\b)"))) << list;
}

namespace {

// Owns the cairo surface read from a PNG and frees it with the object.
struct Pixels {
    cairo_surface_t* s;
    explicit Pixels(const std::string& png) : s(cairo_image_surface_create_from_png(png.c_str())) {}
    ~Pixels() { cairo_surface_destroy(s); }
    Color At(double xPt, double yPt, double scale) const
    {
        // Turns points into pixels: at scale 2, 100.25 points is 200.5 and is cut to pixel 200.
        // Each pixel is a 32-bit word with red in bits 16 to 23, green below it and blue lowest.
        int x = static_cast<int>(xPt * scale), y = static_cast<int>(yPt * scale);
        const unsigned char* d = cairo_image_surface_get_data(s);
        const std::uint32_t px = *reinterpret_cast<const std::uint32_t*>(d + y * cairo_image_surface_get_stride(s) + 4 * x);
        return {static_cast<std::uint8_t>(px >> 16), static_cast<std::uint8_t>(px >> 8), static_cast<std::uint8_t>(px)};
    }
};

void ExpectNear(const Color& got, const Color& want, int tol, const char* what)
{
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

}  // namespace

TEST(Pdf, PixelsOfRuleShadingAndRedText)
{
    const PdfFixture& f = PdfFixture::Get();
    // Where things are, from a layout of the same document.
    Document doc;
    // The same build gives the same layout, so positions found here hold for the shared PDF. The
    // folder needs a name other than "pdf", since TempFolder empties a folder of the same name and
    // would take that PDF with it.
    dwtest::BuildReport(doc, dwtest::TempFolder("pixels"));
    doc.UpdateFields();
    TextShaper shaper(doc);
    LayoutResult layout = LayoutEngine(doc, shaper).Run();
    const double scale = 2;  // 144 dpi
    auto render = [&](int page) {
        std::string stem = f.folder + "/page" + std::to_string(page);
        dwtest::Run("pdftoppm -r 144 -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                    f.path + "' '" + stem + "'");
        return stem + ".png";
    };
    // The heavy rule's middle stroke on the title page.
    Pixels title(render(1));
    const PlacedLine* rule = nullptr;
    for (auto& item : layout.pages[0].items)
        if (auto* l = std::get_if<PlacedLine>(&item); l && l->color == Colors::DarkGray && l->width == 1 && !rule) rule = l;
    ASSERT_NE(rule, nullptr);
    // Sampled halfway along the rule and a quarter point, half a pixel, below y1.
    ExpectNear(title.At((rule->x1 + rule->x2) / 2, rule->y1 + 0.25, scale), Colors::DarkGray, 16, "heavy rule");
    // Header shading of the nodes table and the red cell's text.
    bool shaded = false, red = false;
    // Starts at index 2, past title and contents. Index p is page p + 1 for pdftoppm, and a page
    // is rendered once at most, when something on it is first needed.
    for (std::size_t p = 2; p < layout.pages.size() && !(shaded && red); ++p) {
        std::unique_ptr<Pixels> img;
        for (auto& item : layout.pages[p].items) {
            if (auto* fill = std::get_if<PlacedFill>(&item); fill && fill->color == Colors::WhiteSmoke && !shaded) {
                if (!img) img = std::make_unique<Pixels>(render(static_cast<int>(p + 1)));
                ExpectNear(img->At(fill->x + 1.5, fill->y + 1.5, scale), Colors::WhiteSmoke, 2, "header shading");
                shaded = true;
            }
            if (auto* t = std::get_if<PlacedText>(&item); t && t->piece->text == "FAILS") {
                if (!img) img = std::make_unique<Pixels>(render(static_cast<int>(p + 1)));
                int reddish = 0;
                // Steps of half a point visit each pixel once at this scale. Letters are thin with
                // blended edges, so the test counts clearly red pixels over an area instead of
                // trusting one point.
                for (double x = 0; x < t->piece->width; x += 0.5)
                    for (double y = 0; y < 10; y += 0.5) {
                        Color c = img->At(t->x + x, t->y + y, scale);
                        reddish += c.r > 180 && c.g < 90 && c.b < 90;
                    }
                EXPECT_GT(reddish, 10) << "red text";
                red = true;
            }
        }
    }
    EXPECT_TRUE(shaded);
    EXPECT_TRUE(red);
}
