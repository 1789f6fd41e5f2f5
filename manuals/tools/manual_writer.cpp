// manual_writer TEXT_FOLDER OUT.pdf: the user manual from the chapters in TEXT_FOLDER/manual
// (in file-name order), with the typed commands generated from the command table and the menu.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/MenuBars.h"
#include "docwriter/DocError.h"
#include "manuals/CommandChapter.h"
#include "manuals/ManualText.h"

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: manual_writer TEXT_FOLDER OUT.pdf\n";
        return 2;
    }
    const fs::path folder = argv[1];
    try {
        std::ifstream descriptions(folder / "commands.txt");
        if (!descriptions)
            throw ManualTextError((folder / "commands.txt").string() + " cannot be read");
        const std::vector<CommandRow> rows = CommandRows(MainMenu(), ReadCommandDescriptions(descriptions));
        ManualBook book("Trelvo User Manual", "Structural analysis and design of frames, shells and bricks");
        const ManualHooks hooks = {{"commands", [&](ManualBook& b) { WriteCommandTable(b, rows); }}};
        std::vector<fs::path> chapters;
        for (const auto& e : fs::directory_iterator(folder / "manual"))
            if (e.path().extension() == ".txt")
                chapters.push_back(e.path());
        std::sort(chapters.begin(), chapters.end());
        if (chapters.empty())
            throw ManualTextError((folder / "manual").string() + " holds no chapter");
        for (const fs::path& chapter : chapters) {
            std::ifstream in(chapter);
            if (!in)
                throw ManualTextError(chapter.string() + " cannot be read");
            WriteManualText(book, in, chapter.filename().string(), hooks);
        }
        book.Save(argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "manual_writer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
