// The document's model file: everything the document keeps comes back, and a file that fails
// leaves the document as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

#include "document/CMainDoc.h"
#include "libs/zelFEM/StaticAnalysisAdapter.h"
#include "model_file_fixture.h"

namespace {

std::string FullFixtureText()
{
    // Opened in binary so that line ends arrive unchanged; the first test compares the rewritten
    // file with this text byte for byte. The opening is not checked, so a fixture that cannot be
    // found gives an empty string.
    std::ifstream in(std::string(TRELVO_TEST_DATA_DIR) + "/data/full.trv", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class DocumentFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same version string that the first test reads out of the fixture, so the outcome
        // does not depend on the version of the build under test. The hook sits in services shared
        // by all documents, which is why TearDown clears it again.
        GetMainDocServices().GetVersionString = [] { return CString("Trelvo 2026.07 (64-bit)"); };
    }
    void TearDown() override { GetMainDocServices().GetVersionString = nullptr; }
};

TEST_F(DocumentFile, FullModelRewritesByteIdentically)
{
    const std::string text = FullFixtureText();
    CMainDoc doc;
    std::istringstream in(text);
    ASSERT_TRUE(doc.ReadModelFile(in));
    EXPECT_EQ(doc.ProductVersionText.str(), "Trelvo 2026.07 (64-bit)");
    // These spot checks show that values land in the document's own fields. The byte comparison
    // below cannot tell where a value was kept in between, only that it came back.
    EXPECT_EQ(doc.ViewSetting.LoadCaseShown, (std::vector<int>{1, 0}));
    EXPECT_EQ(doc.ViewSetting.ResultCombinationIndex, 1);
    EXPECT_EQ(doc.CommentList.size(), 2u);
    EXPECT_EQ(doc.SteelBeamColumnCheckDlg.Loads.size(), 1u);
    EXPECT_EQ(doc.ComputeRectAsDlg.Values[8], 60);
    EXPECT_EQ(doc.DrawingGridSettings.SpanY.str(), "3@4.5 2@6");
    EXPECT_EQ(doc.GetUndoLevels(), 60);
    std::ostringstream out;
    ASSERT_TRUE(doc.WriteModelFile(out));
    EXPECT_EQ(out.str(), text);
}

TEST_F(DocumentFile, APlaneFrameReadByTheDocumentHasItsSuppressedDofs)
{
    // Run once per vertical axis, because the axis decides which plane the frame lies in and so
    // which degrees of freedom are suppressed.
    for (int vertical : {0, 1}) {
        CMainDoc written;
        written.DeleteContents();
        written.AnalysisOptions.ModelType = MODEL_2D_FRAME;
        written.VerticalAxis = vertical;
        std::ostringstream out;
        ASSERT_TRUE(written.WriteModelFile(out));

        CMainDoc doc;
        std::istringstream in(out.str());
        ASSERT_TRUE(doc.ReadModelFile(in));
        const std::array<bool, 6> expected = FindSuppressedDofs(MODEL_2D_FRAME, vertical != 0);
        // A plane frame keeps two translations and one rotation of the six degrees of freedom, so
        // three are suppressed. The count guards the comparison below, which would also pass if
        // both sides were wrongly all false.
        EXPECT_EQ(std::count(expected.begin(), expected.end(), true), 3);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), std::begin(doc.SuppressedDofs))) << vertical;
    }
}

TEST_F(DocumentFile, FailedReadLeavesTheDocumentAsItWas)
{
    CMainDoc doc;
    doc.DeleteContents();
    // One value in the model and one in the view settings, so that a failed read that replaced
    // either part would show in the text written afterwards.
    doc.Nodes.push_back(pqNd{7});
    doc.ViewSetting.PanX = 3;
    std::ostringstream before;
    doc.WriteModelFile(before);

    std::string text = FullFixtureText();
    text.resize(text.find("PINT1"));  // the file ends inside the mesh section
    std::istringstream in(text);
    // The sections ahead of the cut are intact, so the reader has already taken in much of the
    // file when it throws. The test therefore covers undoing or holding back a long partial read,
    // not just a refusal at the start.
    EXPECT_THROW(doc.ReadModelFile(in), pqException);
    std::ostringstream after;
    doc.WriteModelFile(after);
    EXPECT_EQ(after.str(), before.str());
}

TEST_F(DocumentFile, ViewCombinationIndexPastTheCombinationsIsReset)
{
    std::string text = FullFixtureText();
    CMainDoc doc;
    doc.ModelBasePath = "/nonexistent/m";
    // Two combinations in the file; the view shows the sixth.
    const std::size_t body = text.find("[View_Setting]\n") + 15;
    // Only the first line of the section's body is split, at whitespace. Its eleventh value, index
    // 10, is the combination shown, counted from zero, so "5" means the sixth.
    std::istringstream line1(text.substr(body, text.find('\n', body) - body));
    std::vector<std::string> values{std::istream_iterator<std::string>(line1), {}};
    values[10] = "5";
    std::string replaced;
    for (const std::string& v : values)
        replaced += v + " ";
    // Replaces the line up to but not including its line end, so the lines after it stay where
    // they were even though the joined values may differ in length and end with a blank.
    text.replace(body, text.find('\n', body) - body, replaced);
    std::istringstream in(text);
    doc.ReadModelFile(in);
    // The untouched fixture holds 1 here, as the first test checks, so 0 can only come from the
    // reset.
    EXPECT_EQ(doc.ViewSetting.ResultCombinationIndex, 0);
}

}  // namespace

namespace {

// Damaged copies read by the document, the view settings body included: a read either
// succeeds or fails with pqException, and one that fails leaves the document as it was.
TEST_F(DocumentFile, DamagedCopiesNeverHarmTheDocument)
{
    // The document first holds the intact fixture, and its written form is the reference that each
    // failed read is compared with.
    const std::string text = FullFixtureText();
    CMainDoc doc;
    {
        std::istringstream in(text);
        doc.ReadModelFile(in);
    }
    std::ostringstream before;
    doc.WriteModelFile(before);

    const std::size_t from = text.find("[ENVELOP_REPORT]");
    const std::size_t to = text.find("[Named_Selection Block]");
    // A fixed seed makes the sequence the same in each run, so the index printed with a failure
    // identifies the damaged copy.
    uint64_t state = 12345;
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Takes the upper 31 bits, since the low bits of a generator that wraps at a power of two
        // repeat after short periods.
        return static_cast<std::size_t>(state >> 33);
    };
    const char replacements[] = {'\n', ' ', '-', '9', 'x', '.', '\r'};
    // Of the 600 copies, 200 are cut off somewhere in the range and 400 have one character
    // replaced. A replacement can equal the character it replaces, in which case the copy is
    // simply the fixture and reads.
    for (int i = 0; i < 600; ++i) {
        std::string damaged = text;
        if (i % 3 == 0) {
            damaged.resize(from + next() % (to - from));
        } else {
            damaged[from + next() % (to - from)] = replacements[next() % sizeof replacements];
        }
        std::istringstream in(damaged);
        try {
            // Only pqException is caught; another exception type leaves the test body and fails
            // it.
            doc.ReadModelFile(in);
        } catch (const pqException&) {
            std::ostringstream after;
            doc.WriteModelFile(after);
            ASSERT_EQ(after.str(), before.str()) << i;
            // No reload is needed here, because the assertion has just shown that the document
            // still writes the fixture's state.
            continue;
        }
        std::istringstream original(text);  // a copy that read: back to the fixture
        doc.ReadModelFile(original);
    }
}

}  // namespace
