// The full model is written, read and written again byte for byte; the written text is also
// held against a stored copy, so that a change of the file layout shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "model_file_fixture.h"

namespace {

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string, which then shows up as a difference in the comparison.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string FullFixture = std::string(TRELVO_TEST_DATA_DIR) + "/data/full.trv";

TEST(ModelFileRoundTrip, FullModelRewritesByteIdentically)
{
    LoadedModel original;
    BuildFullModel(original);
    const std::string text = WriteToString(original);
    // Setting this variable rewrites the stored copy from the current writer. The temporary stream
    // closes at the end of the statement, so the text is on disk before ReadFile below opens it.
    if (std::getenv("TRELVO_UPDATE_FIXTURES")) {
        std::ofstream(FullFixture, std::ios::binary) << text;
    }
    EXPECT_EQ(text, ReadFile(FullFixture)) << "the written layout differs from data/full.trv";

    auto read = ReadFromString(text);
    // Reading and writing must cancel out, so a value lost or changed on the way shows here as
    // different text, provided the writer puts it in the file.
    EXPECT_EQ(WriteToString(*read), text);

    // Spot checks that the values, not only the text, came back.
    const CpqStruct& m = *read->Model;
    // ASSERT and not EXPECT, since the lines below index into Materials and would run past the end
    // of a shorter list.
    ASSERT_EQ(m.Materials.size(), 3u);
    EXPECT_EQ(m.Materials[2].Label, "End [Material Block]");
    EXPECT_EQ(m.Materials[1].Label, "Stahl \"S355\" [EN] ü");
    EXPECT_EQ(m.Materials[1].E, 29000000.123456789);
    EXPECT_EQ(m.Sections[1].Label, "");
    EXPECT_EQ(m.Thicknesses[0].Label, "//slab\ttab\\");
    EXPECT_EQ(m.Nodes[1].y, 1.0 / 3.0 * 2);
    // The sign bit is tested because -0.0 == 0.0 holds, so a plain comparison would miss a lost
    // sign.
    EXPECT_TRUE(std::signbit(m.Nodes[0].z));
    EXPECT_EQ(m.Nodes[1].z, 1e-300);
    EXPECT_EQ(m.Beams[0].Flags, RECORD_FROZEN);
    EXPECT_EQ(m.Beams[1].RcDesignType, ' ');
    EXPECT_EQ(std::string(m.Supports[1].Restraint), "110000");
    EXPECT_EQ(m.LoadCombinations[0].Terms[1].Name, "Live load");
    EXPECT_EQ(m.CaseLoads.size(), 2u);
    EXPECT_EQ(m.CaseLoads[0].AreaLoads[0].Id, 7);
    // The note holds an empty line and a line that looks like a section keyword; both must come
    // back as text and not start a section.
    EXPECT_EQ(m.GeneralInfoTexts[INFO_NOTES], "first line\n\n[Node Block]\nlast");
    // 4000000000 does not fit a signed 32-bit integer, so this fails if the field passes through
    // one.
    EXPECT_EQ(m.ConcreteDesignOptions.RebarDatabaseIndex, 4000000000u);
    EXPECT_EQ(m.ConcreteDesignOptions.Setting19, -1);
    EXPECT_EQ(m.GeneralSetting3, 4294967295u);
    EXPECT_EQ(m.CurrentThickness, -1);
    EXPECT_EQ(m.SteelSectionPool.size(), 3u);
    EXPECT_EQ(m.MeshModel.RegionMap.at(1).Trees.at(2).CurveNames.size(), 2u);
    EXPECT_EQ(read->Extras.ReportOptions.Words, original.Extras.ReportOptions.Words);
    EXPECT_EQ(read->Extras.ReportFontSize, 2);
    EXPECT_EQ(read->Extras.ColorTable[53], original.Extras.ColorTable[53]);
    EXPECT_EQ(read->Hooks.ViewSettingLines, original.Hooks.ViewSettingLines);
    EXPECT_EQ(read->Info.Version, ModelFileVersion);
    EXPECT_EQ(read->Info.ResultsFlag, 2);
}

TEST(ModelFileRoundTrip, WriterLayout)
{
    LoadedModel l;
    BuildFullModel(l);
    const std::string text = WriteToString(l);
    // Version block, fillers and the last line as the file carries them.
    EXPECT_EQ(text.rfind("[VERSION Block]\nTrelvo 2026.07 (64-bit)\n2026.07 2 0 0 0 0 0\nEnd [VERSION Block]\n", 0), 0u);
    // The leading newline in these patterns ties a match to the start of a line, so a change in an
    // earlier column of that line is noticed as well.
    EXPECT_NE(text.find("\n3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20  0 0 0 0 0 0 0 0 0 0 \n"), std::string::npos);
    EXPECT_NE(text.find("\n1.5 -2.25 1e-07 1 30  0 0 0 0 0 0 0 0\nEnd [Grid Block]\n"), std::string::npos);
    EXPECT_NE(text.find("[Point Load Block]\n//beam_no, coordinate_type(local, global, projected), distance_type\t=>\n"
                        "//direction, distance, value\n"),
              std::string::npos);
    // Distance type 1: a length of 48; a new line load's type 0: fractions 0 to 1.
    EXPECT_NE(text.find("\n1 0 1 2 48 -2 0\nEnd [Point Load Block]\n"), std::string::npos);
    EXPECT_NE(text.find("\n2 1 0 0 0 1 -0.1 -0.2 0\nEnd [Line Load Block]\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"Roof beams\" 2 0 0 0 1  0 0 0 0 0 0 0 0 0 0 0\n2 0 0 0\n4 0 0 0\n3 0 0 0\n"), std::string::npos);
    EXPECT_NE(text.find("\n\"1.2DL + 1.6LL\" 1 1 1 3 0.5 1 0 0.25  0 0 0 0 0 0 0 0 0 0 0\n2\nDL 1.2  0"), std::string::npos);
    // The number is the shortest text for the double that 29000000.123456789 rounds to. Doubles of
    // this size lie about 3.7e-9 apart, so the last digit may differ while the value is the same.
    EXPECT_NE(text.find("\n2 \"Stahl \\\"S355\\\" \\x5BEN] ü\" 29000000.123456787 "), std::string::npos);
    EXPECT_NE(text.find("[Misc"), std::string::npos);
    // 14 is the length of the last line with its newline. The size is tested first because size()
    // - 14 would wrap around on a shorter text and make substr throw.
    EXPECT_TRUE(text.size() > 14 && text.substr(text.size() - 14) == "//end of file\n");
}

TEST(ModelFileRoundTrip, WritingGivesAModelWithoutLoadSetsOne)
{
    LoadedModel l;
    ASSERT_TRUE(l.Model->CaseLoads.empty());
    const std::string text = WriteToString(l);
    // Writing changes the model passed in: the load set is added to the caller's object, not just
    // to the text.
    EXPECT_EQ(l.Model->CaseLoads.size(), 1u);
    EXPECT_NE(text.find("[Load Block]\n[Nodal Load Block]\n"), std::string::npos);
}

TEST(ModelFileRoundTrip, CrLfAndByteOrderMarkReadLikeLf)
{
    LoadedModel l;
    BuildFullModel(l);
    const std::string text = WriteToString(l);
    // The line ends are converted by hand, so the test does the same on all platforms. The
    // expected result is the text with plain \n, as the writer does not keep the line ends it
    // read.
    std::string crlf;
    for (char c : text) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    auto read = ReadFromString(crlf);
    EXPECT_EQ(WriteToString(*read), text);
    // A byte order mark before the first line, as some editors write one.
    auto marked = ReadFromString("\xEF\xBB\xBF" + crlf);
    EXPECT_EQ(WriteToString(*marked), text);
}

// A stream that refuses every byte after the first `room`.
class FullDisk : public std::streambuf {
public:
    explicit FullDisk(std::size_t room) : m_room(room) {}

protected:
    // No buffer is set up, so the base class passes the characters here one at a time. They are
    // dropped and counted against the room left; returning eof then makes the ostream set its bad
    // bit, as a full disk would.
    int_type overflow(int_type c) override
    {
        if (m_room == 0)
            return traits_type::eof();
        --m_room;
        return c;
    }

private:
    std::size_t m_room;
};

TEST(ModelFileRoundTrip, WriteFailuresReachTheCaller)
{
    LoadedModel l;
    BuildFullModel(l);
    // The room runs out in the middle of the model, so the error arises during writing and not on
    // opening.
    FullDisk disk(1000);
    std::ostream out(&disk);
    EXPECT_THROW(WriteModelFile(out, *l.Model, l.Extras, l.Hooks), pqException);

    const auto dir = std::filesystem::temp_directory_path() / "trelvo_modelfile_test";
    std::filesystem::create_directories(dir);
    // The folder "missing" is not created, so this save has nowhere to put its file.
    EXPECT_THROW(SaveModelFile((dir / "missing" / "m.trv").string(), *l.Model, l.Extras, l.Hooks), pqException);

    // A save replaces the file whole and leaves no temporary file behind.
    const std::string path = (dir / "m.trv").string();
    SaveModelFile(path, *l.Model, l.Extras, l.Hooks);
    RewriteModelFile(path, (dir / "m2.trv").string());
    EXPECT_EQ(ReadFile(path), ReadFile((dir / "m2.trv").string()));
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++files;
    // The two files are m.trv and m2.trv; a third entry would be a temporary file left by a save.
    EXPECT_EQ(files, 2);
    std::filesystem::remove_all(dir);
}

} // namespace
