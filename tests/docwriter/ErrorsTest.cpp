// Bad input throws DocError naming the file and the reason; nothing is written, no temporary
// file is left, an existing target is untouched.
#include "docwriter/DocError.h"
#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "tests/docwriter/ReportFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace dw;
namespace fs = std::filesystem;

namespace {

std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const DocError& e) {
        return e.what();
    }
    return "";
}

int FilesIn(const std::string& folder)
{
    int n = 0;
    for (auto& e : fs::directory_iterator(folder)) n += e.is_regular_file();
    return n;
}

}  // namespace

TEST(DocErrors, UnknownSuffixAndUnwritableFolder)
{
    std::string folder = dwtest::TempFolder("errors");
    Document doc;
    { DocumentBuilder b(doc); b.Writeln("x"); }
    std::string e = ErrorOf([&] { doc.Save(folder + "/report.odt"); });
    EXPECT_NE(e.find("report.odt"), std::string::npos) << e;
    EXPECT_NE(e.find(".odt"), std::string::npos) << e;
    EXPECT_EQ(FilesIn(folder), 0);
    e = ErrorOf([&] { doc.Save(folder + "/missing/report.pdf"); });
    EXPECT_NE(e.find("cannot be written"), std::string::npos) << e;
    EXPECT_NE(e.find("missing"), std::string::npos) << e;
}

TEST(DocErrors, PicturesMissingNotPngOrTruncated)
{
    std::string folder = dwtest::TempFolder("pictures");
    Document doc;
    DocumentBuilder b(doc);
    std::string good = dwtest::MakePng(folder + "/good.png", 30, 20);
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(folder + "/cut.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(folder + "/text.png") << "not a picture";
    struct Case {
        std::string file, reason;
    } cases[] = {{"absent.png", "cannot be opened"}, {"text.png", "not a PNG"}, {"cut.png", "truncated"}};
    for (const Case& c : cases) {
        std::string e = ErrorOf([&] { b.InsertImage(folder + "/" + c.file); });
        EXPECT_NE(e.find(c.file), std::string::npos) << e;
        EXPECT_NE(e.find(c.reason), std::string::npos) << e;
    }
    // Size from the resolution: 120 px at 192 dpi is 45 pt; without pHYs 96 dpi.
    PictureHandle hi = b.InsertImage(dwtest::MakePng(folder + "/hi.png", 120, 60, 192));
    EXPECT_NEAR(hi.GetWidth(), 45, 0.05);
    EXPECT_NEAR(hi.GetHeight(), 22.5, 0.05);
    PictureHandle plain = b.InsertImage(good);
    EXPECT_NEAR(plain.GetWidth(), 22.5, 1e-9);
}

TEST(DocErrors, FailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    std::string folder = dwtest::TempFolder("keep");
    for (const char* suffix : {".docx", ".pdf"}) {
        std::string target = folder + "/report" + suffix;
        std::ofstream(target) << "old report";
        Document doc;
        {
            DocumentBuilder b(doc);
            b.InsertImage(dwtest::MakePng(folder + "/gone.png", 10, 10));
        }
        fs::remove(folder + "/gone.png");
        std::string e = ErrorOf([&] { doc.Save(target); });
        EXPECT_NE(e.find("gone.png"), std::string::npos) << suffix << ": " << e;
        std::ifstream in(target);
        std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, "old report") << suffix;
        EXPECT_EQ(FilesIn(folder), 1) << suffix;
        fs::remove(target);
    }
}
