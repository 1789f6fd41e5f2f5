// A material label of one word of 200,000 characters (the model reader takes lines of up to
// 1 MiB): the report is written, both kinds, and the label whole in the .docx. Breaking the
// word into lines took time in the square of its length (past a minute); the time-out only
// keeps a run that never ends from holding up the suite.
#include "tests/docx_reader/DocxReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

int RunTool(const fs::path& model, const fs::path& out)
{
    const std::string cmd = "timeout -s KILL 300 " + std::string(SCRIVANE_REPORT) + " '" + model.string() + "' '"
                            + out.string() + "' >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(ScrivaneReport, AMaterialLabelOfOneLongWord)
{
    const fs::path dir = fs::temp_directory_path() / ("scrivane-label-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string label;
    while (label.size() < 200000)
        label += "S355JRSteelGrade";
    std::ifstream in(std::string(EXAMPLES_DIR) + "/frame3d.trv");
    std::stringstream text;
    text << in.rdbuf();
    std::string model = text.str();
    const std::size_t at = model.find("1 Steel 2e+08");
    ASSERT_NE(at, std::string::npos);
    model.replace(at + 2, 5, label);
    const fs::path path = dir / "label.trv";
    std::ofstream(path) << model;

    const fs::path pdf = dir / "label.pdf", docx = dir / "label.docx";
    ASSERT_EQ(RunTool(path, pdf), 0);
    std::ifstream pdfIn(pdf);
    std::string magic(4, '\0');
    pdfIn.read(magic.data(), 4);
    EXPECT_EQ(magic, "%PDF");

    ASSERT_EQ(RunTool(path, docx), 0);
    docx_test::DocxReader reader(docx.string());
    auto doc = reader.Xml("word/document.xml");
    EXPECT_EQ(doc->String("//w:p[normalize-space(.)='Materials']/following-sibling::w:tbl[1]/w:tr[2]/w:tc[2]"), label);
    fs::remove_all(dir);
}
