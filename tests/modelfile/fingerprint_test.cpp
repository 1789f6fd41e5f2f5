// The fingerprint of what each run reads, which the results' stamps and the result files carry:
// the same for a model written, read back and written again, under any locale and for edits of
// what no run reads; another for each family whose run reads the field edited, and for no other.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale>

#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "model_file_fixture.h"

namespace {

// Commas for points and dots between thousands, as a German locale writes numbers.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

std::string ExampleText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Prints {
    pqModelFingerprint Of[pqResultFamilyCount];
    explicit Prints(const CpqStruct& m)
    {
        for (pqResultFamily f : pqResultFamilies)
            Of[static_cast<int>(f)] = AnalysisInputFingerprint(m, f);
    }
    // The families whose fingerprints differ, as "static+steel".
    std::string Changed(const Prints& other) const
    {
        static const char* const names[] = {"frequency", "spectrum", "static", "concrete", "steel"};
        std::string out;
        for (int i = 0; i < pqResultFamilyCount; ++i)
            if (!(Of[i] == other.Of[i]))
                out += std::string(out.empty() ? "" : "+") + names[i];
        return out;
    }
};

TEST(AnalysisInputFingerprint, TheSameForTheModelAsSavedAndOpenedAgain)
{
    // Every example, and the model of every section, written, read and written again.
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRELVO_SOURCE_DIR) + "/examples"))
        if (entry.path().extension() == ".trv")
            texts.push_back(ExampleText(entry.path()));
    LoadedModel full;
    BuildFullModel(full);
    texts.push_back(WriteToString(full));
    ASSERT_GE(texts.size(), 5u);
    for (const std::string& text : texts) {
        auto once = ReadFromString(text);
        const Prints prints(*once->Model);
        auto twice = ReadFromString(WriteToString(*once));
        EXPECT_EQ(Prints(*twice->Model).Changed(prints), "");
        const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
        const Prints underLocale(*twice->Model);
        std::locale::global(before);
        EXPECT_EQ(underLocale.Changed(prints), "");
    }

    // Settings the file keeps to ten digits: a value of more is the value read back.
    auto model = ReadFromString(WriteToString(full));
    model->Model->DataOptions.ModelTolerance = 1.0 / 3.0;
    model->Model->LoadCombinations[0].Terms[0].Factor = 2.0 / 3.0;
    const Prints exact(*model->Model);
    EXPECT_EQ(Prints(*ReadFromString(WriteToString(*model))->Model).Changed(exact), "");
}

// Each field edit changes the fingerprints of exactly the families whose runs read it; what no
// run reads (labels, display, report ticks, undo and spreadsheet settings, the current load
// case, selection and freeze marks) changes none.
TEST(AnalysisInputFingerprint, EachFieldCountsForTheRunsThatReadIt)
{
    LoadedModel full;
    BuildFullModel(full);
    const std::string text = WriteToString(full);
    struct Edit {
        const char* what;
        void (*edit)(CpqStruct&);
        const char* changed;
    };
    const Edit edits[] = {
        // Read by no run.
        {"a material's label", [](CpqStruct& m) { m.Materials[0].Label = "Other"; }, ""},
        {"a load case's description", [](CpqStruct& m) { m.LoadCases[0].Description = "Other"; }, ""},
        {"the report's combination tick", [](CpqStruct& m) { m.LoadCombinations[0].Option ^= 1; }, ""},
        {"a combination's name", [](CpqStruct& m) { m.LoadCombinations[1].Label = "Other"; }, ""},
        {"undo levels", [](CpqStruct& m) { m.DataOptions.UndoLevels = 7; }, ""},
        {"spreadsheet filter", [](CpqStruct& m) { m.DataOptions.SpreadsheetSelectedOnly ^= 1; }, ""},
        {"round-off", [](CpqStruct& m) { m.DataOptions.RoundOffValue = 0.5; }, ""},
        {"the current load case", [](CpqStruct& m) { m.CurrentLoadCase = 1; }, ""},
        {"the lock", [](CpqStruct& m) { m.ModelLocked ^= 1; }, ""},
        {"the solver", [](CpqStruct& m) { m.AnalysisOptions.SolverType = SOLVER_DENSE_64; }, ""},
        {"a precision", [](CpqStruct& m) { m.Units.UnitPrecisions[2] += 1; }, ""},
        {"the drift mark", [](CpqStruct& m) { m.Nodes[0].StoryDrift ^= 1; }, ""},
        {"a level", [](CpqStruct& m) { m.Levels[0].fElevation += 1; }, ""},
        {"selection and freeze", [](CpqStruct& m) { m.SelectAll(1, 1); }, ""},
        {"the project", [](CpqStruct& m) { m.GeneralInfoTexts[INFO_PROJECT] = "Other"; }, ""},
        {"a spectrum's place in the library", [](CpqStruct& m) { m.ResponseSpectrumSettings.Setting1 = 4; }, ""},
        {"a release coefficient", [](CpqStruct& m) { m.Releases[0].EndCoef[4] = 0.5; }, ""},
        // The structure: both analyses.
        {"a node moved", [](CpqStruct& m) { m.Nodes[0].x += 1e-6; }, "frequency+static"},
        {"E", [](CpqStruct& m) { m.Materials[0].E *= 2; }, "frequency+static"},
        {"a section's area", [](CpqStruct& m) { m.Sections[0].A *= 2; }, "frequency+static"},
        {"a support", [](CpqStruct& m) { std::strcpy(m.Supports[0].Restraint, "000111"); }, "frequency+static"},
        {"a release", [](CpqStruct& m) { m.Releases.clear(); }, "frequency+static"},
        {"the model type", [](CpqStruct& m) { m.AnalysisOptions.ModelType = MODEL_2D_FRAME; }, "frequency+static"},
        {"a unit", [](CpqStruct& m) { m.Units.UnitIds[0] += 1; }, "frequency+static+concrete+steel"},
        {"the vertical axis", [](CpqStruct& m) { m.VerticalAxis = 1 - m.VerticalAxis; }, "frequency+static"},
        {"the model tolerance (a diaphragm)", [](CpqStruct& m) { m.DataOptions.ModelTolerance *= 10; },
         "frequency+static"},
        // The static run alone.
        {"a load", [](CpqStruct& m) { m.CaseLoads[0].NodalLoads[0].Value *= 2; }, "static"},
        {"a combination's factor", [](CpqStruct& m) { m.LoadCombinations[0].Terms[0].Factor *= 2; }, "static"},
        {"a load case renamed from its terms", [](CpqStruct& m) { m.LoadCases[0].Label = "Other"; }, "static"},
        {"P-Delta", [](CpqStruct& m) { m.AnalysisOptions.MaximumPDeltaIterations += 1; }, "static"},
        {"a support settlement", [](CpqStruct& m) { m.Supports[0].Displacement[2] = -1; }, "static"},
        {"thermal expansion", [](CpqStruct& m) { m.Materials[0].Alpha *= 2; }, "static"},
        {"a member's tension only", [](CpqStruct& m) { m.Beams[1].Nonlinear = NONLINEAR_COMPRESSION_ONLY; }, "static"},
        {"output segments", [](CpqStruct& m) { m.AnalysisOptions.NumberOfSegmentsForBeamOutput = 4; }, "static"},
        // The frequency run alone.
        {"a mass", [](CpqStruct& m) { m.Masses.clear(); }, "frequency"},
        {"the number of modes", [](CpqStruct& m) { m.FrequencyOptions.EigenNumber += 1; }, "frequency"},
        // The spectrum: its factors, damping and combination.
        {"damping", [](CpqStruct& m) { m.ResponseSpectrumSettings.DampingRatio += 0.01; }, "spectrum"},
        // The designs.
        {"a steel criterion", [](CpqStruct& m) { m.SteelCriteria[0].Cb = 1.3; }, "steel"},
        {"a section's name", [](CpqStruct& m) { m.Sections[0].Label = "Other"; }, "concrete+steel"},
        {"an unused section's name", [](CpqStruct& m) { m.Sections[1].Label = "W10X12"; }, ""},
        {"f'c", [](CpqStruct& m) { m.Materials[0].fc *= 2; }, "concrete"},
        {"fy", [](CpqStruct& m) { m.Materials[0].fy *= 2; }, "concrete+steel"},
        {"a member's concrete criteria", [](CpqStruct& m) { m.Beams[0].RcCrit = 2; }, "concrete"},
        {"a combination's steel mark", [](CpqStruct& m) { m.LoadCombinations[0].SteelDesign ^= 1; }, "steel"},
        {"a combination's concrete mark", [](CpqStruct& m) { m.LoadCombinations[0].ConcreteDesign ^= 1; },
         "concrete"},
        {"the lightweight factor", [](CpqStruct& m) { m.ConcreteDesignOptions.LightweightFactor = 0.75; },
         "concrete"},
    };
    const Prints before(*ReadFromString(text)->Model);
    for (const Edit& e : edits) {
        auto other = ReadFromString(text);
        e.edit(*other->Model);
        // Counted as the file keeps it: the edit saved and opened again.
        auto reopened = ReadFromString(WriteToString(*other));
        EXPECT_EQ(Prints(*reopened->Model).Changed(before), e.changed) << e.what;
    }
}

// A family that reads another's results counts their stamp: a design stands while the static
// results it was made of stand, and goes when they go or are made of another input.
TEST(AnalysisInputFingerprint, ADesignCountsTheStaticResultsItRead)
{
    LoadedModel full;
    BuildFullModel(full);
    CpqStruct& m = *full.Model;
    const pqModelFingerprint without = AnalysisInputFingerprint(m, pqResultFamily::Steel);
    m.ResultStamps.Static = AnalysisInputFingerprint(m, pqResultFamily::Static);
    const pqModelFingerprint with = AnalysisInputFingerprint(m, pqResultFamily::Steel);
    EXPECT_NE(with, without);
    m.ResultStamps.Static = pqModelFingerprint {{1, 2}};
    EXPECT_NE(AnalysisInputFingerprint(m, pqResultFamily::Steel), with);

    // The combination with a spectrum part counts the spectrum results; without one, none.
    const pqModelFingerprint rs = AnalysisInputFingerprint(m, pqResultFamily::Static);
    m.ResultStamps.Spectrum = pqModelFingerprint {{3, 4}};
    EXPECT_NE(AnalysisInputFingerprint(m, pqResultFamily::Static), rs);
    m.LoadCombinations[0].RsFactor = 0;
    const pqModelFingerprint plain = AnalysisInputFingerprint(m, pqResultFamily::Static);
    m.ResultStamps.Spectrum.reset();
    EXPECT_EQ(AnalysisInputFingerprint(m, pqResultFamily::Static), plain);
}

}  // namespace
