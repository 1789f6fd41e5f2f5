// manual_writer TEXT_FOLDER PICTURE_FOLDER FIGURE_FOLDER OUT.pdf: the user manual from the
// chapters in TEXT_FOLDER/manual (in file-name order), with the typed commands generated from the
// command table and the menu, the pictures of the program that this build took in PICTURE_FOLDER
// ("-": none taken, the pictures are left out), the drawings of figure_writer in FIGURE_FOLDER,
// and the index of TEXT_FOLDER/index.txt with the pages its headings came to.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/MenuBars.h"
#include "docwriter/DocError.h"
#include "manuals/CommandChapter.h"
#include "manuals/ManualIndex.h"
#include "manuals/ManualText.h"

namespace fs = std::filesystem;

namespace {

std::ifstream OpenSource(const fs::path& path)
{
    std::ifstream in(path);
    if (!in)
        throw ManualTextError(path.string() + " cannot be read");
    return in;
}

// The whole manual; the index shows the pages of pages (empty: dashes).
void WriteBook(ManualBook& book, const fs::path& folder, const std::string& pictures, const std::string& figures,
               const std::map<std::string, int>& pages)
{
    std::ifstream descriptions = OpenSource(folder / "commands.txt");
    const std::vector<CommandRow> rows = CommandRows(MainMenu(), ReadCommandDescriptions(descriptions));
    std::ifstream indexSource = OpenSource(folder / "index.txt");
    const std::vector<IndexEntry> index = ReadIndexEntries(indexSource, "index.txt");
    const ManualHooks hooks = {{"commands", [&](ManualBook& b) { WriteCommandTable(b, rows); }},
                               {"index", [&](ManualBook& b) { WriteIndex(b, index, pages); }}};
    std::vector<fs::path> chapters;
    for (const auto& e : fs::directory_iterator(folder / "manual"))
        if (e.path().extension() == ".txt")
            chapters.push_back(e.path());
    std::sort(chapters.begin(), chapters.end());
    if (chapters.empty())
        throw ManualTextError((folder / "manual").string() + " holds no chapter");
    for (const fs::path& chapter : chapters) {
        std::ifstream in = OpenSource(chapter);
        WriteManualText(book, in, chapter.filename().string(), hooks, pictures, figures);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: manual_writer TEXT_FOLDER PICTURE_FOLDER|- FIGURE_FOLDER OUT.pdf\n";
        return 2;
    }
    const fs::path folder = argv[1];
    const std::string pictures = std::string(argv[2]) == "-" ? std::string() : argv[2];
    const std::string figures = argv[3];
    const char* title = "Trelvo User Manual";
    const char* subtitle = "Structural analysis and design of frames, shells and bricks";
    try {
        // The index is the last chapter, so the pages of the headings it names are those of a
        // first writing.
        ManualBook draft(title, subtitle);
        WriteBook(draft, folder, pictures, figures, {});
        const std::map<std::string, int> pages = draft.HeadingPages();
        ManualBook book(title, subtitle);
        WriteBook(book, folder, pictures, figures, pages);
        book.Save(argv[4]);
    } catch (const std::exception& e) {
        std::cerr << "manual_writer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
