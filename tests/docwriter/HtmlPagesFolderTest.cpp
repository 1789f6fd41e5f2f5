// The pages folder of a book as the report file itself is treated: a link another user planted
// in a shared sticky folder is never followed, nor is a folder another user made there written
// into, the user's own link is written through and stays, the folder is no more open than the
// model, and what a killed save left is removed by the next. The pictures beside the book are
// saved as the report file is.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "docwriter/DocError.h"
#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "tests/docwriter/ReportFixture.h"
#include "tests/support/LockHolder.h"
#include "tests/support/OtherUser.h"

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

mode_t ModeOf(const fs::path& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A report of `rows` rows in pages of about 1500 bytes (60 rows make three pages), made from
// the model `source`; the DocError's text, "" when it was saved.
std::string SaveReport(const fs::path& at, int rows, const fs::path& source = {})
{
    dw::Document doc;
    doc.SetWebPageOptions({1500, 4});
    doc.SetSourceFile(source.string());
    try {
        doc.StreamWebPage(at.string());
        dw::DocumentBuilder b(doc);
        std::vector<std::vector<std::string>> lines;
        for (int i = 1; i <= rows; ++i)
            lines.push_back({std::to_string(i), "row " + std::to_string(i)});
        dwtest::WriteHeading(b, 1, "Nodes");
        dwtest::WriteTable(b, {{"Node", "", 60}, {"Text", "", 80}}, lines, 0, true);
        doc.Save(at.string());
    } catch (const dw::DocError& e) {
        return e.what();
    }
    return "";
}

class HtmlPagesFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = dwtest::TempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        oldMask = ::umask(022);
    }
    void TearDown() override { ::umask(oldMask); }

    // The user's folder of pages: pages of their own site and a note.
    fs::path Site() const
    {
        const fs::path site = dir / "site";
        fs::remove_all(site);
        fs::create_directories(site);
        for (const char* name : {"page1.htm", "page2.htm", "page3.htm", "notes.txt"})
            std::ofstream(site / name) << "mine: " << name;
        return site;
    }

    fs::path dir;
    mode_t oldMask = 022;
};

}  // namespace

// In a shared sticky folder m_pages leads to a folder of the user's: planted there by user 4242
// it is never followed, whether the report is one page (which would remove the page files there)
// or a book (which would replace them); the user's own link is written through and stays.
TEST_F(HtmlPagesFolder, ALinkPlantedByAnotherUserIsNotFollowedAndTheUsersOwnStays)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make links of other users";
    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path report = shared / "m.htm", pages = shared / "m_pages";
    for (const bool own : {false, true}) {
        for (const int rows : {3, 60}) {
            SCOPED_TRACE(std::string(own ? "the user's own link" : "a planted link") + ", rows "
                         + std::to_string(rows));
            fs::remove(report);
            fs::remove(pages);
            const fs::path site = Site();
            fs::create_symlink(site, pages);
            if (!own) {
                ASSERT_EQ(::lchown(pages.c_str(), 4242, 4242), 0);
            }
            const std::string error = SaveReport(report, rows);
            EXPECT_TRUE(fs::is_symlink(pages));
            EXPECT_EQ(Slurp(site / "notes.txt"), "mine: notes.txt");
            if (!own) {
                EXPECT_NE(error.find("Cannot save through the link " + pages.string()), std::string::npos) << error;
                for (const char* name : {"page1.htm", "page2.htm", "page3.htm"})
                    EXPECT_EQ(Slurp(site / name), std::string("mine: ") + name);
                EXPECT_EQ(Names(shared), std::set<std::string> {"m_pages"}) << "nothing written";
                continue;
            }
            EXPECT_EQ(error, "");
            EXPECT_NE(Slurp(report).find("row 1<"), std::string::npos);
            if (rows == 3) {
                EXPECT_EQ(Names(site), std::set<std::string> {"notes.txt"}) << "the earlier pages removed";
            } else {
                EXPECT_NE(Slurp(site / "page2.htm").find("m - page 2"), std::string::npos);
                EXPECT_FALSE(fs::exists(site / "page1.htm"));
            }
            EXPECT_EQ(Names(shared), (std::set<std::string> {"m.htm", "m_pages"})) << "nothing left over";
        }
    }
}

// A folder m_pages that another user made in a shared sticky folder (open to all, so that the
// pages would land where they read and replace them) is refused before anything is written,
// for a book and for one page (which would remove the page files there); the writer's own
// folder, the sticky folder owner's, and another user's in a folder without the sticky bit
// take the pages.
TEST_F(HtmlPagesFolder, AFolderAnotherUserMadeInASharedFolderIsRefused)
{
    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make folders of other users";
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t pagesOwner;
        bool refused;
    } cases[] = {
        {"another user's folder in a shared sticky folder", 01777, 0, 4242, true},
        {"the writer's own folder there", 01777, 0, 0, false},
        {"the sticky folder owner's", 01777, 4343, 4343, false},
        {"another user's folder in a folder without the sticky bit", 0777, 0, 4242, false},
    };
    const fs::path shared = dir / "shared";
    const fs::path report = shared / "m.htm", pages = shared / "m_pages";
    for (const Case& c : cases) {
        for (const int rows : {3, 60}) {
            SCOPED_TRACE(std::string(c.what) + ", rows " + std::to_string(rows));
            fs::remove_all(shared);
            fs::create_directories(pages);
            std::ofstream(pages / "page2.htm") << "theirs";
            ASSERT_EQ(::chmod(pages.c_str(), 0777), 0);
            ASSERT_EQ(::chown(pages.c_str(), c.pagesOwner, c.pagesOwner), 0);
            ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
            ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
            const std::string error = SaveReport(report, rows);
            if (c.refused) {
                EXPECT_NE(error.find("Cannot save the pages of " + report.string() + ": the folder " + pages.string()
                                     + " belongs to user 4242"),
                          std::string::npos)
                    << error;
                EXPECT_EQ(Names(shared), std::set<std::string> {"m_pages"}) << "nothing written";
                EXPECT_EQ(Names(pages), std::set<std::string> {"page2.htm"});
                EXPECT_EQ(Slurp(pages / "page2.htm"), "theirs");
                continue;
            }
            EXPECT_EQ(error, "");
            EXPECT_NE(Slurp(report).find("row 1<"), std::string::npos);
            if (rows == 60) {
                EXPECT_NE(Slurp(pages / "page2.htm").find("m - page 2"), std::string::npos);
            }
        }
    }
}

// The pictures of a book, "m_1.png" ..., are saved as the report file is: written to temporaries
// beside them, which take their names with the book; the user's own link is written through and
// stays; a pipe or anything else that is no file of that name refuses the report, as do a link
// another user planted in a shared sticky folder and (for a writer who may not keep them as
// theirs) another user's picture; a refused report leaves every file as it was and no temporary.
TEST_F(HtmlPagesFolder, PicturesAreSavedAsTheReportFileIs)
{
    const std::string first = dwtest::MakePng((dir / "one.png").string(), 30, 20);
    const std::string second = dwtest::MakePng((dir / "two.png").string(), 20, 30);
    const auto save = [&](const fs::path& folder) {
        dw::Document doc;
        try {
            dw::DocumentBuilder b(doc);
            b.Writeln("Pictures");
            b.InsertImage(first);
            b.InsertImage(second);
            doc.Save((folder / "m.htm").string());
        } catch (const dw::DocError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    const auto leftovers = [](const fs::path& folder) {
        std::set<std::string> names;
        for (const std::string& name : Names(folder))
            if (name[0] == '.')
                names.insert(name);
        return names;
    };

    const fs::path plain = dir / "plain";
    fs::create_directories(plain / "elsewhere");
    fs::create_symlink("elsewhere/mine.png", plain / "m_1.png");
    ASSERT_EQ(save(plain), "");
    EXPECT_TRUE(fs::is_symlink(plain / "m_1.png"));
    EXPECT_EQ(Slurp(plain / "elsewhere" / "mine.png"), Slurp(first));
    EXPECT_EQ(Slurp(plain / "m_2.png"), Slurp(second));
    EXPECT_NE(Slurp(plain / "m.htm").find("<img src=\"m_2.png\""), std::string::npos);
    EXPECT_EQ(leftovers(plain), std::set<std::string> {});

    const fs::path piped = dir / "piped";
    fs::create_directories(piped);
    std::ofstream(piped / "m_1.png") << "earlier picture";
    ASSERT_EQ(::mkfifo((piped / "m_2.png").c_str(), 0600), 0);
    const std::string error = save(piped);
    EXPECT_NE(error.find((piped / "m_2.png").string() + ": it is not a regular file"), std::string::npos) << error;
    EXPECT_EQ(Names(piped), (std::set<std::string> {"m_1.png", "m_2.png"})) << "nothing written";
    EXPECT_EQ(Slurp(piped / "m_1.png"), "earlier picture");
    EXPECT_TRUE(fs::is_fifo(piped / "m_2.png"));

    if (!trelvo::test::RunsAsRoot())
        GTEST_SKIP() << "only root can make files of other users";
    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    std::ofstream(dir / "notes.txt") << "mine";
    fs::create_symlink(dir / "notes.txt", shared / "m_1.png");
    ASSERT_EQ(::lchown((shared / "m_1.png").c_str(), 4242, 4242), 0);
    const std::string planted = save(shared);
    EXPECT_NE(planted.find("Cannot save through the link " + (shared / "m_1.png").string()), std::string::npos)
        << planted;
    EXPECT_EQ(Slurp(dir / "notes.txt"), "mine");
    EXPECT_EQ(Names(shared), std::set<std::string> {"m_1.png"}) << "nothing written";

    // A user of the shared folder, not root, meets another user's picture there.
    fs::remove(shared / "m_1.png");
    std::ofstream(shared / "m_2.png") << "theirs";
    ASSERT_EQ(::chown((shared / "m_2.png").c_str(), 4242, 4242), 0);
    const trelvo::test::OtherUserRun run = trelvo::test::RunAsUser(4343, 4343, {}, [&](std::string& text) {
        text = save(shared);
        return 0;
    });
    EXPECT_NE(run.Text.find("Cannot save over " + (shared / "m_2.png").string() + ": it belongs to user 4242"),
              std::string::npos)
        << run.Text;
    EXPECT_EQ(Slurp(shared / "m_2.png"), "theirs");
    EXPECT_EQ(Names(shared), std::set<std::string> {"m_2.png"}) << "nothing written";
}

// The user's own link to a folder that is not there yet: the book's pages make it.
TEST_F(HtmlPagesFolder, AnOwnLinkToNoFolderYetGetsTheBook)
{
    fs::create_symlink("published", dir / "m_pages");
    EXPECT_EQ(SaveReport(dir / "m.htm", 60), "");
    EXPECT_TRUE(fs::is_symlink(dir / "m_pages"));
    EXPECT_TRUE(fs::exists(dir / "published" / "page2.htm"));
    EXPECT_EQ(Names(dir), (std::set<std::string> {"m.htm", "m_pages", "published"}));
}

// The pages folder and its pages as open as the model and the umask allow, no more.
TEST_F(HtmlPagesFolder, IsNoMoreOpenThanTheModel)
{
    struct Case {
        mode_t model, mask, folder, page;
    };
    for (const Case c : {Case {0644, 022, 0755, 0644}, Case {0600, 022, 0700, 0600}, Case {0640, 022, 0750, 0640},
                         Case {0664, 002, 0775, 0664}, Case {0644, 077, 0700, 0600}}) {
        SCOPED_TRACE("model " + std::to_string(c.model) + ", umask " + std::to_string(c.mask));
        const fs::path model = dir / "m.trv";
        std::ofstream(model) << "model";
        ASSERT_EQ(::chmod(model.c_str(), c.model), 0);
        fs::remove_all(dir / "m_pages");
        fs::remove(dir / "m.htm");
        ::umask(c.mask);
        ASSERT_EQ(SaveReport(dir / "m.htm", 60, model), "");
        EXPECT_EQ(ModeOf(dir / "m_pages"), c.folder);
        EXPECT_EQ(ModeOf(dir / "m_pages" / "page2.htm"), c.page);
        EXPECT_EQ(ModeOf(dir / "m.htm"), c.page);
    }
}

// What killed saves left: the folders of new and of replaced pages, removed by the next save of
// that report, of one page or a book, with the page files in them; kept when a save still holds
// one (locked), when it is another report's, or, in part, when something else is in it.
TEST_F(HtmlPagesFolder, TheNextSaveRemovesWhatAKilledOneLeft)
{
    for (const int rows : {3, 60}) {
        SCOPED_TRACE(rows);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto leftover = [&](const std::string& name, const std::string& file = "page2.htm") {
            fs::create_directories(dir / name);
            std::ofstream(dir / name / file) << "a killed run's";
            return dir / name;
        };
        // A save killed while it writes its pages.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            dw::Document doc;
            doc.SetWebPageOptions({1500, 4});
            doc.StreamWebPage((dir / "m.htm").string());
            dw::DocumentBuilder b(doc);
            for (int i = 0; i < 200; ++i)
                b.Writeln("A line of a long report, number " + std::to_string(i));
            const char written = 1;
            if (::write(ready[1], &written, 1) == 1)
                ::pause();
            ::_exit(1);
        }
        char written = 0;
        ASSERT_EQ(::read(ready[0], &written, 1), 1);
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(ready[0]);
        ::close(ready[1]);
        const std::set<std::string> killed = Names(dir);
        ASSERT_TRUE(std::any_of(killed.begin(), killed.end(), [](const std::string& n) {
            return n.rfind(".m_pages.tmp", 0) == 0;
        })) << "the killed save left its folder of pages";
        leftover(".m_pages.tmpAb3xYz");
        leftover(".m_pages.oldQ9w8E7");
        const fs::path held = leftover(".m_pages.tmpHELD01");
        const fs::path others = leftover(".mm_pages.tmpAb3xYz");
        const fs::path mixed = leftover(".m_pages.tmpMixed1");
        std::ofstream(mixed / "notes.txt") << "not a page";
        const fs::path longer = leftover(".m_pages.tmpAb3xYzW");
        trelvo::test::LockHolder lock(held);
        ASSERT_TRUE(lock.Holding());

        ASSERT_EQ(SaveReport(dir / "m.htm", rows), "");
        std::set<std::string> expected {"m.htm", held.filename().string(), others.filename().string(),
                                        mixed.filename().string(), longer.filename().string()};
        if (rows > 3)
            expected.insert("m_pages");
        EXPECT_EQ(Names(dir), expected);
        EXPECT_EQ(Names(mixed), std::set<std::string> {"notes.txt"});
        EXPECT_EQ(Names(held), std::set<std::string> {"page2.htm"});
    }
}
