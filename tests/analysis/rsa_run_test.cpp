// The example frame's response spectrum analysis through the run drivers and the document:
// frequency run, modal responses, static run with "D + E", then a save and a reopen.
#include <filesystem>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "analysis_fixture.h"
#include "libs/zelFEM/RsaCurve.h"

TEST(ResponseSpectrumRun, ExampleFrameThroughTheDriversSavedAndReopened)
{
    RunFolder folder;
    HeadlessDialogHost host;
    ScopedDialogHost use{host};
    const std::string path = (folder.Dir / "modal_frame.trv").string();
    std::filesystem::copy_file(std::string(TRELVO_SOURCE_DIR) + "/examples/modal_frame.trv", path);

    TestDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    pqResponseSpectrumSettings& rs = doc.ResponseSpectrumSettings;
    rs.Spectra[0] = DesignShapeSpectrum();
    rs.Setting4 = 1;  // X only
    rs.Setting5 = 0;
    rs.Setting6 = 0;
    ASSERT_FALSE(doc.LoadCombinations.empty());
    doc.LoadCombinations[0].RsFactor = 1.0;

    ASSERT_TRUE(RunFrequencyAnalysis(&doc, true, false, false));
    ASSERT_FALSE(doc.EigenResults.empty());
    doc.ConvertInertiaForces();
    ASSERT_FALSE(doc.ResponseSpectrumResults.empty());
    ASSERT_TRUE(RunStaticAnalysis(&doc, true));
    ASSERT_TRUE(doc.GetResponseSpectrumResults());
    EXPECT_GT(doc.ResponseSpectrumBaseShear[0], 0.0);
    EXPECT_NEAR(doc.ResponseSpectrumBaseShear[1], 0.0, 1e-9 * doc.ResponseSpectrumBaseShear[0]) << "Y is switched off";

    // The combination carries the combined response on top of its own loads.
    const pqCombResult& combined = doc.ResponseSpectrumCombinedResult;
    const pqCombResult& withE = doc.CombinationResults[0];
    ASSERT_FALSE(combined.NodalDisplacements.empty());
    double largest = 0;
    for (std::size_t i = 0; i < combined.NodalDisplacements.size(); ++i)
        largest = std::max(largest, std::abs(combined.NodalDisplacements[i].Values[0]));
    EXPECT_GT(largest, 0.0);

    doc.DataOptions.SaveResults = 1;
    ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    StopSolverWindow(&doc);

    TestDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path.c_str()));
    // The modes, the modal responses and their combination come back from the dynamic results,
    // the combinations with their response spectrum part from the static results.
    ASSERT_EQ(again.ResponseSpectrumResults.size(), doc.ResponseSpectrumResults.size());
    EXPECT_EQ(again.ResponseSpectrumResults[0].Eigenvalue, doc.ResponseSpectrumResults[0].Eigenvalue);
    ASSERT_EQ(again.CombinationResults.size(), doc.CombinationResults.size());
    for (std::size_t i = 0; i < withE.NodalDisplacements.size(); ++i)
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(again.CombinationResults[0].NodalDisplacements[i].Values[k], withE.NodalDisplacements[i].Values[k]);
    ASSERT_TRUE(again.GetResponseSpectrumResults());
    EXPECT_EQ(again.ResponseSpectrumBaseShear[0], doc.ResponseSpectrumBaseShear[0]);
    ASSERT_EQ(again.ResponseSpectrumCombinedResult.NodalDisplacements.size(), combined.NodalDisplacements.size());
    for (std::size_t i = 0; i < combined.NodalDisplacements.size(); ++i)
        EXPECT_EQ(again.ResponseSpectrumCombinedResult.NodalDisplacements[i].Values[0],
                  combined.NodalDisplacements[i].Values[0]);
}
