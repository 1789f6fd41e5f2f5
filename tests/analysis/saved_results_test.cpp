// Every kind of result the program saves beside a model, made by real runs of the examples, saved,
// closed and opened again in a new document: each comes back value for value, and the response
// spectrum's tables and base shears have their results again.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "analysis_fixture.h"
#include "document/ResultFiles.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so no newline translation can hide a difference between two files. A file
// that can't be opened gives an empty string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

using Writer = bool (*)(const CpqStruct&, const std::string&, std::string*);

// What a family's writer makes of a model: every value the file keeps, in the file's order.
std::string Written(Writer write, const CpqStruct& model, const fs::path& path)
{
    // A writer that reports failure fails the test with its own message. One that succeeds without
    // making a file gives an empty string, so a family missing from both documents still compares
    // equal; the checks against Families are what catch a run that filled nothing.
    std::string error;
    EXPECT_TRUE(write(model, path.string(), &error)) << error;
    return fs::exists(path) ? Bytes(path.string()) : std::string();
}

struct Case {
    const char* Example;
    std::function<void(TestDoc&)> Run;
    const char* Families;  // the families the runs must have filled
};

// The order matters: the frequency run comes first, its inertia forces are converted, the static
// run follows, and the spectrum results are asked for last. A failed ASSERT here leaves only this
// function, so the caller has to look for it.
void RunSpectrum(TestDoc& doc)
{
    ASSERT_TRUE(RunFrequencyAnalysis(&doc, true, false, false));
    doc.ConvertInertiaForces();
    ASSERT_TRUE(RunStaticAnalysis(&doc, true));
    ASSERT_TRUE(doc.GetResponseSpectrumResults());
}

}  // namespace

TEST(SavedResults, EveryFamilyComesBackValueForValueAfterSaveCloseAndOpen)
{
    // Declared outside the loop, so the headless host outlives the documents opened in each turn.
    HeadlessDialogHost host;
    ScopedDialogHost use {host};
    const Case cases[] = {
        {"modal_frame.trv", RunSpectrum, "static frequency spectrum"},
        {"slab_rc.trv",
         [](TestDoc& doc) {
             ASSERT_TRUE(RunStaticAnalysis(&doc, true));
             ASSERT_TRUE(RunConcreteDesign(&doc, true, false));
         },
         "static concrete"},
        {"steel_frame.trv",
         [](TestDoc& doc) {
             doc.SteelSectionTablePath = std::string(TRELVO_SOURCE_DIR) + "/data/aisc16.tbl";
             ASSERT_TRUE(RunStaticAnalysis(&doc, true));
             ASSERT_TRUE(RunSteelDesign(&doc));
         },
         "static steel"},
    };
    // Each case goes through all four writers, also those whose family it never ran, so results
    // that turn up only after the reopen show as a difference.
    const std::pair<const char*, Writer> families[] = {{".rst", WriteStaticResults},
                                                       {".dyn", WriteFrequencyResults},
                                                       {".rcd", WriteConcreteResults},
                                                       {".rsd", WriteSteelResults}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Example);
        // A new folder for each case: the save below overwrites the copy and leaves the example in
        // the source tree as it was.
        RunFolder folder;
        const fs::path path = folder.Dir / c.Example;
        fs::copy_file(fs::path(TRELVO_SOURCE_DIR) / "examples" / c.Example, path);

        TestDoc solved;
        ASSERT_TRUE(solved.OnOpenDocument(path.c_str()));
        c.Run(solved);
        // An ASSERT inside Run returns from that function alone. Without this check the test would
        // go on with a half-solved document.
        if (HasFatalFailure())
            return;
        const std::string ran = c.Families;
        EXPECT_TRUE(solved.HasStaticSolution());
        // Checked both ways. For slab_rc.trv, Families is "static concrete", so "frequency" is not
        // found and EigenResults must be empty; for modal_frame.trv it is found and they must be
        // filled.
        EXPECT_EQ(!solved.EigenResults.empty(), ran.find("frequency") != std::string::npos);
        EXPECT_EQ(!solved.ResponseSpectrumResults.empty(), ran.find("spectrum") != std::string::npos);
        EXPECT_EQ(!solved.PlateRcResults.empty() || !solved.BeamRcResults.empty(),
                  ran.find("concrete") != std::string::npos);
        EXPECT_EQ(!solved.SteelResults.empty(), ran.find("steel") != std::string::npos);
        // Has to be set before the save, as the second document is given nothing but the path to
        // read from.
        solved.DataOptions.SaveResults = 1;
        ASSERT_TRUE(solved.OnSaveDocument(path.c_str()));
        StopSolverWindow(&solved);

        TestDoc opened;
        ASSERT_TRUE(opened.OnOpenDocument(path.c_str()));
        for (const auto& [extension, write] : families) {
            // Both documents are written out afresh under the names before and after, which keeps
            // the files saved beside the model out of the comparison.
            const std::string before = Written(write, solved, folder.Dir / (std::string("before") + extension));
            const std::string after = Written(write, opened, folder.Dir / (std::string("after") + extension));
            EXPECT_EQ(before.size(), after.size()) << extension;
            // Compared as a bool, so a failure prints the extension and not two binary files; the
            // sizes are reported by the line above.
            EXPECT_TRUE(before == after) << extension << " differs after the reopen";
        }
        // What the tables and Base Shears ask before they show anything.
        EXPECT_EQ(opened.GetResponseSpectrumResults(), solved.GetResponseSpectrumResults());
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(opened.ResponseSpectrumBaseShear[d], solved.ResponseSpectrumBaseShear[d]) << d;
        // For envelopes and Wood-Armer moments only the number of records is compared here, not
        // their values.
        EXPECT_EQ(opened.BeamRcEnvelopes.size(), solved.BeamRcEnvelopes.size());
        EXPECT_EQ(opened.WoodArmerMoments.size(), solved.WoodArmerMoments.size());
        StopSolverWindow(&opened);
    }
}
