// The example frame edited by hand between its load sub-sections (an empty line, a comment)
// opens in the batch program and gives the results of the file as it was.
#include "batch_fixture.h"

namespace {

TEST(BatchBlankLines, EmptyAndCommentLinesInsideTheLoadsChangeNoResult)
{
    BatchFolder folder;
    const fs::path plain = folder.CopyExample("plain/frame3d.trv");
    const ProgramRun run = RunProgram(folder, {"/[batch]", "/[file]", plain.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const fs::path plainText = folder.Dir / "plain" / "frame3d.trv.txt";

    const std::string text = ReadFile(ExampleModel());
    const std::string after = "End [Nodal Load Block]\n";
    const std::size_t at = text.find(after);
    ASSERT_NE(at, std::string::npos);
    for (const char* inserted : {"\n", "// wind loads follow\n", "  \t\n// wind loads follow\n\n"}) {
        SCOPED_TRACE(inserted);
        std::string edited = text;
        edited.insert(at + after.size(), inserted);
        const fs::path model = folder.Dir / "edited" / "frame3d.trv";
        fs::create_directories(model.parent_path());
        std::ofstream(model, std::ios::binary) << edited;
        const ProgramRun edit = RunProgram(folder, {"/[batch]", "/[file]", model.string()});
        ASSERT_EQ(edit.exitCode, 0) << edit.err;
        EXPECT_TRUE(edit.err.empty()) << edit.err;
        const fs::path editedText = model.string() + ".txt";
        for (const char* block : {DisplacementBlock, ReactionBlock}) {
            const BlockValues expected = ReadTextBlocks(plainText, block);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(ReadTextBlocks(editedText, block), expected) << block;
        }
    }
}

}  // namespace
