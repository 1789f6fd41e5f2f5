// The manuals' text markup and the generated commands chapter, read back from the PDF.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "app/MenuBars.h"
#include "document/CommandTable.h"
#include "manuals/CommandChapter.h"
#include "manuals/ManualText.h"

namespace fs = std::filesystem;

namespace {

std::string Shell(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get()))
        out += buffer;
    return out;
}

std::string PdfText(const fs::path& pdf)
{
    return Shell("pdftotext -layout '" + pdf.string() + "' -");
}

struct Folder {
    fs::path path = fs::temp_directory_path() / ("manual-text-" + std::to_string(getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
};

}  // namespace

TEST(ManualText, HeadingsParagraphsBulletsCodeTablesAndGeneratedParts)
{
    Folder folder;
    std::istringstream text("# Chapter one\n"
                            "First line of a paragraph\n"
                            "and its second line.\n"
                            "\n"
                            "## A section\n"
                            "- a bullet that\n"
                            "  goes on\n"
                            "    code line   kept as typed\n"
                            "| Exit code | Meaning |\n"
                            "| -2 | not read |\n"
                            "@generated\n");
    ManualBook book("Title", "Subtitle");
    int hooks = 0;
    WriteManualText(book, text, "one.txt", {{"generated", [&](ManualBook& b) {
                                                 ++hooks;
                                                 b.Paragraph("Written by the hook.");
                                             }}});
    EXPECT_EQ(hooks, 1);
    const fs::path pdf = folder.path / "m.pdf";
    book.Save(pdf.string());
    const std::string out = PdfText(pdf);
    for (const char* expected : {"Chapter one", "First line of a paragraph and its second line.", "A section",
                                 "a bullet that goes on", "code line", "Exit code", "not read", "Written by the hook."})
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    // Code in the fixed-pitch font.
    EXPECT_NE(Shell("pdffonts '" + pdf.string() + "'").find("Mono"), std::string::npos);
    // The contents list both headings with their pages.
    const std::size_t contents = out.find("Contents");
    ASSERT_NE(contents, std::string::npos);
    EXPECT_LT(out.find("A section", contents), out.find("First line"));
}

TEST(ManualText, AnUnknownGeneratedPartNamesItsSourceAndLine)
{
    std::istringstream text("# Chapter\n\n@nothing\n");
    ManualBook book("Title", "Subtitle");
    try {
        WriteManualText(book, text, "two.txt");
        FAIL() << "no error";
    } catch (const ManualTextError& e) {
        EXPECT_STREQ(e.what(), "two.txt, line 3: no generated part \"nothing\"");
    }
}

TEST(CommandChapter, EveryCommandWithItsAliasMenuPathAndWhatItDoes)
{
    std::istringstream descriptions("# comment\nrun: Runs it.\n\nmodeshape : Draws a mode.\n");
    const std::vector<CommandRow> rows = CommandRows(MainMenu(), ReadCommandDescriptions(descriptions));
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(COMMAND_TABLE_SIZE));
    auto row = [&](const std::string& keyword) {
        for (const CommandRow& r : rows)
            if (r.keyword == keyword)
                return r;
        ADD_FAILURE() << keyword;
        return CommandRow {};
    };
    EXPECT_EQ(row("modeshape").menuPath, "View > Result Diagrams > Mode Shape...");
    EXPECT_EQ(row("modeshape").description, "Draws a mode.");
    EXPECT_EQ(row("run").menuPath, "Analysis > Static Analysis");  // the key after the tab is not part of it
    EXPECT_EQ(row("run").description, "Runs it.");
    EXPECT_EQ(row("exit").alias, "q");
    EXPECT_EQ(row("save").alias, "") << "an alias equal to its keyword is not repeated";
    // Without a description of its own: from the menu item.
    EXPECT_EQ(row("unit").menuPath, "Settings > Units & Precisions...");
    EXPECT_EQ(row("unit").description, "Opens the Units & Precisions dialog.");
    EXPECT_EQ(row("vfront").description, "Preset Views: Front.");
    EXPECT_EQ(row("zoomextent").description, "Zoom: Extent.");
}

TEST(BuiltManuals, TheUserManualHoldsItsChaptersAndEveryTypedCommand)
{
    const fs::path pdf = fs::path(TRELVO_BIN_DIR) / "TrelvoManual.pdf";
    ASSERT_TRUE(fs::is_regular_file(pdf));
    const std::string out = PdfText(pdf);
    for (const char* chapter :
         {"Installing and starting", "A first model step by step", "Modelling", "Loads, load cases and combinations",
          "Units and precision", "Analyses and what each writes", "Results on screen and in tables",
          "Concrete and steel design", "Mesh generation", "Reports and exchange formats", "Files and settings",
          "Command reference", "Index", "Batch mode", "F10", "Exit code"})
        EXPECT_NE(out.find(chapter), std::string::npos) << chapter;
    for (const CommandRecord& r : CommandTable) {
        // A keyword stands as a word of its own in its row.
        const std::string keyword = r.Keyword.str();
        bool found = false;
        for (std::size_t at = out.find(keyword); at != std::string::npos && !found; at = out.find(keyword, at + 1))
            found = (at == 0 || std::isspace(static_cast<unsigned char>(out[at - 1])))
                    && (at + keyword.size() == out.size()
                        || std::isspace(static_cast<unsigned char>(out[at + keyword.size()])));
        EXPECT_TRUE(found) << keyword;
    }
}
