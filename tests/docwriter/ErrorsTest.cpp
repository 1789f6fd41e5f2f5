// Bad input throws DocError naming the file and the reason; nothing is written, no temporary
// file is left, an existing target is untouched. Links are followed; a full disk is a failure.
#include "docwriter/DocError.h"
#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "tests/docwriter/ReportFixture.h"
#include "tests/support/OtherUser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    fs::remove(folder + "/pipe.png");
    ASSERT_EQ(mkfifo((folder + "/pipe.png").c_str(), 0600), 0);
    struct Case {
        std::string file, reason;
    } cases[] = {{"absent.png", "cannot be opened"},
                 {"text.png", "not a PNG"},
                 {"cut.png", "truncated"},
                 {"pipe.png", "not a regular file"}};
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

namespace {

// A report of many pages, so that the file-size limit below falls inside its writing.
void FillPages(Document& doc, int paragraphs)
{
    DocumentBuilder b(doc);
    for (int i = 0; i < paragraphs; ++i)
        b.Writeln("Paragraph " + std::to_string(i) + " of a report long enough to pass the file-size limit.");
}

// Saves in a child process whose files may not grow past `limit` bytes (SIGXFSZ ignored, so
// the write fails with EFBIG as it would on a full disk); the child's exit code says whether
// Save threw.
int SaveUnderSizeLimit(Document& doc, const std::string& target, rlim_t limit)
{
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit r {
            limit, limit
        };
        setrlimit(RLIMIT_FSIZE, &r);
        try {
            doc.Save(target);
        } catch (const DocError&) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Content(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(DocErrors, WriteFailureNearTheEndKeepsTheOldFile)
{
    std::string folder = dwtest::TempFolder("sizelimit");
    for (const char* suffix : {".pdf", ".docx"}) {
        SCOPED_TRACE(suffix);
        const std::string target = folder + "/report" + suffix;
        Document doc;
        FillPages(doc, 400);
        doc.Save(target);
        const auto full = fs::file_size(target);
        std::ofstream(target, std::ios::trunc) << "old report";
        // A limit just short of the whole file: only the last buffer's write fails.
        EXPECT_EQ(SaveUnderSizeLimit(doc, target, full - 100), 1) << "a cut report passed for saved";
        EXPECT_EQ(Content(target), "old report");
        EXPECT_EQ(FilesIn(folder), 1) << "no temporary left";
        fs::remove(target);
    }
}

// A limit (or a full disk) met by the first buffers written: each writer stops at that write
// with its reason, never goes on drawing into a failed file or ends the process, and leaves
// the earlier file whole and nothing beside it (the web page's pages neither).
TEST(DocErrors, AnEarlyWriteFailureEndsEachWriterCleanly)
{
    std::string folder = dwtest::TempFolder("early-limit");
    for (const char* suffix : {".pdf", ".docx", ".htm"}) {
        const std::string target = folder + "/report" + suffix;
        std::ofstream(target) << "old report";
        for (const rlim_t kb : {8, 9, 10, 24}) {
            SCOPED_TRACE(std::string(suffix) + " under " + std::to_string(kb) + " KB");
            Document doc;
            doc.SetWebPageOptions({64 * 1024, 4});
            FillPages(doc, 2000);
            EXPECT_EQ(SaveUnderSizeLimit(doc, target, kb * 1024), 1);
            EXPECT_EQ(Content(target), "old report");
            std::vector<std::string> names;
            for (const auto& e : fs::directory_iterator(folder))
                names.push_back(e.path().filename().string());
            EXPECT_EQ(names, std::vector<std::string> {fs::path(target).filename().string()});
        }
        fs::remove(target);
    }
}

TEST(DocErrors, LinksAreFollowedAndOtherFilesRefused)
{
    std::string folder = dwtest::TempFolder("links");
    Document doc;
    FillPages(doc, 3);
    fs::create_directories(folder + "/real");
    std::ofstream(folder + "/real/report.pdf") << "old report";
    fs::create_symlink("real/report.pdf", folder + "/link.pdf");
    doc.Save(folder + "/link.pdf");
    EXPECT_TRUE(fs::is_symlink(folder + "/link.pdf")) << "the link was replaced by a plain file";
    EXPECT_EQ(Content(folder + "/real/report.pdf").substr(0, 5), "%PDF-");

    // A FIFO is refused at once: nothing waits for a reader.
    ASSERT_EQ(mkfifo((folder + "/fifo.pdf").c_str(), 0600), 0);
    std::string e = ErrorOf([&] { doc.Save(folder + "/fifo.pdf"); });
    EXPECT_NE(e.find("fifo.pdf"), std::string::npos) << e;
    EXPECT_NE(e.find("not a regular file"), std::string::npos) << e;
    EXPECT_TRUE(fs::is_fifo(folder + "/fifo.pdf"));
}

TEST(DocErrors, LongestLegalFileNameIsWritten)
{
    std::string folder = dwtest::TempFolder("longname");
    Document doc;
    FillPages(doc, 3);
    for (const char* suffix : {".pdf", ".docx", ".htm"}) {
        SCOPED_TRACE(suffix);
        std::string name = std::string(255 - std::strlen(suffix), 'r') + suffix;
        ASSERT_EQ(name.size(), 255u);
        doc.Save(folder + "/" + name);
        EXPECT_TRUE(fs::is_regular_file(folder + "/" + name));
    }
}

// Another user's report in a shared folder (user 4242, group 4343, 0660) written over by a
// member of the group: refused by name, never taken over; the old report stays, no temporary.
TEST(DocErrors, AnotherUsersReportIsNotTakenOver)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make files of other users and become them";
    std::string folder = dwtest::TempFolder("shared");
    fs::permissions(folder, fs::perms::all);
    for (const char* suffix : {".pdf", ".docx"}) {
        SCOPED_TRACE(suffix);
        const std::string target = folder + "/report" + suffix;
        std::ofstream(target) << "old report";
        ASSERT_EQ(chown(target.c_str(), 4242, 4343), 0);
        ASSERT_EQ(chmod(target.c_str(), 0660), 0);
        const auto run = trelvo::test::RunAsUser(4444, 4343, {4343}, [&](std::string& text) {
            Document doc;
            FillPages(doc, 3);
            text = ErrorOf([&] { doc.Save(target); });
            return text.empty() ? 0 : 1;
        });
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Text.find(target), std::string::npos) << run.Text;
        EXPECT_NE(run.Text.find("4242"), std::string::npos) << run.Text;
        EXPECT_EQ(Content(target), "old report");
        struct stat st { };
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 4242u);
        EXPECT_EQ(FilesIn(folder), 1) << "no temporary left";
        fs::remove(target);
    }
}
