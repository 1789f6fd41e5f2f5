// The example frame through frequency, modal responses and static run, and its response
// spectrum settings through the model file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "libs/zelFEM/CpqStruct.h"
#include "libs/zelFEM/CpqStructFile.h"
#include "libs/zelFEM/RsaCurve.h"

namespace {

// Loads the example frame, gives it two spectra and a combination factor, and runs the whole
// response spectrum sequence on it. The model is then written to a string and read into a second
// model, whose settings must equal the first one's. Both reads go through one helper with fresh
// extras and hooks, so nothing carries over between them.
void Read(std::istream& in, CpqStruct& m)
{
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    ReadModelFile(in, m, extras, hooks);
}

TEST(ResponseSpectrumExample, FrameRunsAndItsSettingsRoundTrip)
{
    CpqStruct m;
    std::ifstream in(std::string(TRELVO_SOURCE_DIR) + "/examples/modal_frame.trv");
    ASSERT_TRUE(in);
    Read(in, m);
    pqResponseSpectrumSettings& rs = m.ResponseSpectrumSettings;
    rs.Spectra[0] = DesignShapeSpectrum();
    rs.Spectra[1] = FlatSpectrum();
    rs.Setting4 = 1;
    rs.Setting5 = 0.5;
    rs.ModalCombination = MODAL_SRSS;
    ASSERT_FALSE(m.LoadCombinations.empty());
    m.LoadCombinations[0].RsFactor = -1;
    // The order matters: the conversion needs the frequency results, and the static run comes last
    // so that it can use the converted forces.
    m.ExecuteFrequency(false);
    m.ConvertInertiaForces();
    m.ExecuteStatic();
    ASSERT_FALSE(m.ResponseSpectrumResults.empty());
    ASSERT_TRUE(m.GetResponseSpectrumResults());
    EXPECT_GT(m.ResponseSpectrumBaseShear[0], 0.0);
    EXPECT_GT(m.ResponseSpectrumBaseShear[1], 0.0);

    std::ostringstream out;
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    WriteModelFile(out, m, extras, hooks);
    CpqStruct back;
    std::istringstream again(out.str());
    Read(again, back);
    // The reference rs still points into the first model, so this compares the two models
    // directly.
    EXPECT_EQ(back.ResponseSpectrumSettings.Spectra[0], rs.Spectra[0]);
    EXPECT_EQ(back.ResponseSpectrumSettings.Setting5, 0.5);
    EXPECT_EQ(back.ResponseSpectrumSettings.ModalCombination, MODAL_SRSS);
    EXPECT_EQ(back.LoadCombinations[0].RsFactor, -1.0);
}

}  // namespace
