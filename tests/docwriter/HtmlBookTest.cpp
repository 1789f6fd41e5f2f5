// A long web page cut into a book of pages: every row once and in order, heading rows again at
// the top of a page a table runs onto, contents and page links that land, the same book whether
// the document is streamed or built whole, and no stray or stale files.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "docwriter/DocError.h"
#include "docwriter/Document.h"
#include "docwriter/DocumentBuilder.h"
#include "tests/docwriter/ReportFixture.h"

namespace fs = std::filesystem;

namespace {

const dw::WebPageOptions kSmallPages{1500, 4};
constexpr int kRows = 60;

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Contents, a table of `count` rows under one repeated heading row, a second heading.
void BuildNodes(dw::Document& doc, int count = kRows)
{
    dw::DocumentBuilder b(doc);
    b.InsertTableOfContents("\\o \"1-2\" \\h \\z \\u");
    b.Writeln();
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back({std::to_string(i), std::to_string(i * 0.5)});
    dwtest::WriteHeading(b, 1, "Nodes");
    dwtest::WriteTable(b, {{"Node", "", 60}, {"X", "m", 80}}, rows, 0, true);
    dwtest::WriteHeading(b, 1, "Members");
    b.Writeln("None.");
}

// The rows and headings of each page, read by an independent parser.
std::vector<std::vector<std::string>> Read(const std::vector<fs::path>& pages)
{
    std::string command = "python3 '" + std::string(TRELVO_SOURCE_DIR) + "/tests/exchange/read_report.py'";
    for (const fs::path& p : pages) command += " '" + p.string() + "'";
    std::istringstream lines(dwtest::Run(command));
    std::vector<std::vector<std::string>> out;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("F ", 0) == 0)
            out.emplace_back();
        else if (!out.empty())
            out.back().push_back(line);
    }
    return out;
}

// href -> text of every link on a page.
std::multimap<std::string, std::string> Links(const fs::path& page)
{
    static const std::regex link(R"re(<a href="([^"]*)">([^<]*)</a>)re");
    std::multimap<std::string, std::string> out;
    const std::string html = Slurp(page);
    for (std::sregex_iterator it(html.begin(), html.end(), link), end; it != end; ++it) out.emplace((*it)[1], (*it)[2]);
    return out;
}

std::string LinkNamed(const fs::path& page, const std::string& text)
{
    for (const auto& [href, t] : Links(page))
        if (t == text) return href;
    return "";
}

std::set<std::string> FilesUnder(const fs::path& folder)
{
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) out.insert(fs::relative(e.path(), folder).string());
    return out;
}

}  // namespace

TEST(HtmlBook, PagesHoldEveryRowOnceAndTheirLinksLand)
{
    const fs::path folder = dwtest::TempFolder("book");
    const fs::path first = folder / "report.htm";
    dw::Document doc;
    doc.SetWebPageOptions(kSmallPages);
    doc.StreamWebPage(first.string());
    BuildNodes(doc);
    doc.Save(first.string());

    // Walk the book by its Next links; each page's Previous link leads back.
    std::vector<fs::path> pages{first};
    for (std::string next; !(next = LinkNamed(pages.back(), "Next page")).empty();) {
        const fs::path page = fs::weakly_canonical(pages.back().parent_path() / next);
        ASSERT_TRUE(fs::exists(page)) << next;
        EXPECT_EQ(fs::weakly_canonical(page.parent_path() / LinkNamed(page, "Previous page")), fs::weakly_canonical(pages.back()));
        EXPECT_EQ(fs::weakly_canonical(page.parent_path() / LinkNamed(page, "First page")), fs::weakly_canonical(first));
        pages.push_back(page);
        ASSERT_LT(pages.size(), 100u);
    }
    ASSERT_GT(pages.size(), 3u);
    EXPECT_EQ(FilesUnder(folder / "report_pages").size(), pages.size() - 1) << "every page file is reached";

    // Every body row once, in order; a page the table runs onto starts with its heading row.
    const std::string header = "R Node|Xm";
    std::vector<std::string> body;
    const std::vector<std::vector<std::string>> read = Read(pages);
    ASSERT_EQ(read.size(), pages.size());
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::vector<std::string>& lines = read[p];
        bool firstRow = true;
        for (const std::string& line : lines) {
            if (line[0] != 'R') continue;
            if (line == header) {
                EXPECT_TRUE(firstRow) << "page " << p + 1;
            } else {
                EXPECT_FALSE(firstRow && p > 0 && line.rfind("R 1|", 0) != 0 && body.size() < kRows)
                    << "page " << p + 1 << " continues the table without its heading row";
                body.push_back(line);
            }
            firstRow = false;
        }
    }
    std::vector<std::string> expected;
    for (int i = 1; i <= kRows; ++i) expected.push_back("R " + std::to_string(i) + "|" + std::to_string(i * 0.5));
    EXPECT_EQ(body, expected);

    // The contents on the first page link to headings on whichever page holds them, and the
    // page list names every later page.
    int contents = 0, listed = 0;
    for (const auto& [href, text] : Links(first)) {
        const auto hash = href.find('#');
        if (hash != std::string::npos) {
            ++contents;
            const fs::path target = hash == 0 ? first : folder / href.substr(0, hash);
            const std::string html = Slurp(target);
            const auto at = html.find(" id=\"" + href.substr(hash + 1) + "\"");
            ASSERT_NE(at, std::string::npos) << href;
            const std::string heading = html.substr(at, html.find("</h1>", at) - at);
            EXPECT_NE(heading.find(">" + text + "<"), std::string::npos) << href;
        } else if (text.rfind("Page ", 0) == 0) {
            ++listed;
            EXPECT_TRUE(fs::exists(folder / href)) << href;
        }
    }
    EXPECT_EQ(contents, 2);
    EXPECT_EQ(listed, static_cast<int>(pages.size()) - 1);
    EXPECT_NE(LinkNamed(first, "Members").find("report_pages/page"), std::string::npos) << "the last heading is on a later page";
}

TEST(HtmlBook, StreamedBookEqualsTheBookOfTheWholeDocument)
{
    const fs::path whole = dwtest::TempFolder("book-whole"), streamed = dwtest::TempFolder("book-streamed");
    {
        dw::Document doc;
        doc.SetWebPageOptions({6000, 7});
        dwtest::BuildReport(doc, whole.string());
        doc.Save((whole / "report.htm").string());
    }
    {
        dw::Document doc;
        doc.SetWebPageOptions({6000, 7});
        doc.StreamWebPage((streamed / "report.htm").string());
        dwtest::BuildReport(doc, streamed.string());
        doc.Save((streamed / "report.htm").string());
        EXPECT_THROW(doc.Save((streamed / "report.htm").string()), dw::DocError);
    }
    const std::set<std::string> files = FilesUnder(whole);
    ASSERT_EQ(files, FilesUnder(streamed));
    EXPECT_TRUE(files.count("report_pages/page2.htm"));
    for (const std::string& f : files)
        if (f.ends_with(".htm")) {
            EXPECT_EQ(Slurp(whole / f), Slurp(streamed / f)) << f;
        }
}

TEST(HtmlBook, LeavesNoStrayFilesAndOnlyItsOwnStalePages)
{
    const fs::path folder = dwtest::TempFolder("book-files");
    const fs::path first = folder / "report.htm";
    {
        dw::Document doc;
        doc.SetWebPageOptions(kSmallPages);
        BuildNodes(doc);
        doc.Save(first.string());
    }
    ASSERT_TRUE(fs::exists(folder / "report_pages" / "page2.htm"));
    const std::string book = Slurp(first);

    // A stream abandoned before Save leaves the report as it was and nothing beside it.
    {
        dw::Document doc;
        doc.StreamWebPage(first.string());
        dw::DocumentBuilder b(doc);
        b.Writeln("Half a report");
    }
    EXPECT_EQ(Slurp(first), book);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"report.htm", "report_pages"}));

    // A later report of one page removes the page files of the longer one, not the user's.
    { std::ofstream(folder / "report_pages" / "notes.txt") << "mine"; }
    {
        dw::Document doc;
        dw::DocumentBuilder b(doc);
        b.Writeln("Short");
        doc.Save(first.string());
    }
    EXPECT_EQ(FilesUnder(folder / "report_pages"), std::set<std::string>{"notes.txt"});
    fs::remove(folder / "report_pages" / "notes.txt");
    {
        dw::Document doc;
        dw::DocumentBuilder b(doc);
        b.Writeln("Short again");
        doc.Save(first.string());
    }
    EXPECT_FALSE(fs::exists(folder / "report_pages"));
    EXPECT_NE(Slurp(first).find("Short again"), std::string::npos);

    // Saved with a table still open and its builder alive, as a report generator may: the table
    // ends in the book, and the builder outlives the save.
    dw::Document doc;
    doc.StreamWebPage(first.string());
    dw::DocumentBuilder b(doc);
    b.StartTable();
    b.InsertCell();
    b.Write("open");
    doc.Save(first.string());
    EXPECT_NE(Slurp(first).find(">open</td></tr>\n</table>"), std::string::npos);
}

// The pages folder is the user's too: a book saved over a longer one replaces the page files and
// removes those the shorter book no longer has, and leaves the user's notes and pictures there;
// a save that fails there (a folder of the user's named like a page) puts the earlier book back. Something of the
// folder's name that is no folder is left as it is, and the report is refused naming it.
TEST(HtmlBook, ThePagesFolderKeepsTheUsersFiles)
{
    const fs::path folder = dwtest::TempFolder("book-users-files");
    const fs::path first = folder / "report.htm", pages = folder / "report_pages";
    const auto save = [&](int rows) {
        dw::Document doc;
        doc.SetWebPageOptions(kSmallPages);
        BuildNodes(doc, rows);
        doc.Save(first.string());
    };
    save(3 * kRows);
    const std::set<std::string> longer = FilesUnder(pages);
    fs::create_directories(pages / "photos");
    {
        std::ofstream(pages / "notes.txt") << "mine";
    }
    {
        std::ofstream(pages / "photos" / "site.jpg") << "a photo";
    }

    save(kRows);
    std::set<std::string> pageFiles;
    for (const std::string& f : FilesUnder(pages))
        if (f != "notes.txt" && f != "photos" && f != "photos/site.jpg")
            pageFiles.insert(f);
    EXPECT_EQ(Slurp(pages / "notes.txt"), "mine");
    EXPECT_EQ(Slurp(pages / "photos" / "site.jpg"), "a photo");
    EXPECT_LT(pageFiles.size(), longer.size());
    for (const std::string& f : pageFiles)
        EXPECT_TRUE(std::regex_match(f, std::regex("page[0-9]+\\.htm"))) << f;
    std::set<std::string> reached;  // by the book's Next links
    fs::path page = first;
    for (std::string next; !(next = LinkNamed(page, "Next page")).empty() && reached.size() < 100;) {
        page = page.parent_path() / next;
        reached.insert(page.filename().string());
    }
    EXPECT_EQ(reached, pageFiles) << "the page files are the book's";
    std::set<std::string> beside;
    for (const auto& e : fs::directory_iterator(folder))
        beside.insert(e.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string> {"report.htm", "report_pages"})) << "nothing left over";

    const std::string book = Slurp(first);
    const auto failedSave = [&] {
        try {
            save(2 * kRows);
        } catch (const dw::DocError& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // A folder of the user's where a page is to go: the save fails there, the earlier book whole.
    fs::remove(pages / "page3.htm");
    fs::create_directories(pages / "page3.htm");
    const std::set<std::string> earlier = FilesUnder(pages);
    std::string error = failedSave();
    EXPECT_NE(error.find("page3.htm"), std::string::npos) << error;
    EXPECT_EQ(FilesUnder(pages), earlier);
    EXPECT_EQ(Slurp(first), book);

    // A pages folder that is a file of the user's.
    fs::rename(pages, folder / "kept");
    {
        std::ofstream(pages) << "my file";
    }
    error = failedSave();
    EXPECT_NE(error.find(pages.string()), std::string::npos) << error;
    EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
    EXPECT_EQ(Slurp(pages), "my file");
    EXPECT_EQ(Slurp(first), book);
    beside.clear();
    for (const auto& e : fs::directory_iterator(folder))
        beside.insert(e.path().filename().string());
    EXPECT_EQ(beside, (std::set<std::string> {"report.htm", "report_pages", "kept"})) << "nothing left over";
}
