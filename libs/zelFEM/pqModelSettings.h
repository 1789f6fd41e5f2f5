#pragma once
// Settings blocks of the model. Each block is what one settings dialog edits and what the
// model file stores together; positions that only the file and the dialogs interpret carry
// positional names.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Model types of pqAnalysisOptions::ModelType.
enum pqModelType : int32_t {
    MODEL_3D_FRAME = 0,
    MODEL_2D_FRAME = 1,
    MODEL_3D_TRUSS = 2,
    MODEL_2D_TRUSS = 3,
    MODEL_PLATE_BENDING = 4,
    MODEL_PLANE_STRESS = 5,
    MODEL_BRICK = 6,
    MODEL_GRILLAGE = 7,
};

// Solvers of pqAnalysisOptions::SolverType.
enum pqSolverType : int32_t {
    SOLVER_DENSE_64 = 0,
    SOLVER_DENSE_128 = 1,
    SOLVER_SPARSE_64 = 2,
};

// Where the shell and brick result tables report stresses
// (pqAnalysisOptions::ElementOutputLocation).
enum pqElementOutputLocation : int32_t {
    OUTPUT_CENTER = 0,
    OUTPUT_NODES = 1,
    OUTPUT_CENTER_AND_NODES = 2,
};

// Static analysis options (Analysis Options dialog).
struct pqAnalysisOptions {
    int32_t ModelType = MODEL_3D_FRAME;
    int32_t UseThinPlate = 0;                     // thin-plate bending for rectangular shells
    int32_t UseCompatibleModes = 1;               // incompatible membrane modes for shells
    int32_t ConsiderBeamShearDeformation = 0;
    int32_t ConsiderRigidDiaphragms = 1;
    int32_t ApplyStiffnessFactors = 1;            // stiffness modification and cracking factors
    int32_t UseOoc = 0;                           // out-of-core solver
    uint32_t MaximumPDeltaIterations = 0;         // 0: linear analysis
    double PDeltaToleranceInPercentage = 0.1;
    int32_t AverageStressMode = 1;                // shell and brick stress averaging
    uint32_t NumberOfSegmentsForBeamOutput = 10;
    int32_t SolverType = SOLVER_SPARSE_64;
    // No dialog edits it yet, so the model file does not store it.
    int32_t ElementOutputLocation = OUTPUT_CENTER_AND_NODES;

    bool operator==(const pqAnalysisOptions&) const = default;
};

// Data options (Data Options dialog).
struct pqDataOptions {
    int32_t SpreadsheetSelectedOnly = 0;
    double ModelTolerance = 0.001;                // length: coincidence and snap radius
    int32_t UndoLevels = 100;
    int32_t GeneralSetting2 = 0;                  // carried for the dialog and the file
    double RoundOffValue = 1e-300;                // length: rounding step of typed coordinates
    double FictitiousOzFactor = 1e-7;             // drilling stiffness of shells, 0 < f <= 0.001
    double DiaphragmStiffnessFactor = 10000.0;    // 0 <= f <= 1e20
    int32_t SaveResults = 1;

    bool operator==(const pqDataOptions&) const = default;
};

// Frequency analysis options (frequency options dialog).
struct pqFrequencyOptions {
    int32_t EigenNumber = 3;                      // number of modes
    double EigenTolerance = 1e-6;
    int32_t MassCombinationIndex = 0;             // load combination whose loads become masses
    uint32_t MaximumSubspaceIterations = 40;
    uint32_t IterationVectors = 0;                // 0: chosen from EigenNumber
    int32_t ConvertLoadToMass = 0;

    bool operator==(const pqFrequencyOptions&) const = default;
};

// Self weight: which load case takes it, along which global direction, by what multiplier.
struct pqGravitySettings {
    int32_t LoadCase = 0;
    int32_t Direction = 1;                        // direction code, 0..5
    double Multiplier = 0.0;                      // 0: no self weight; -1: downwards

    bool operator==(const pqGravitySettings&) const = default;
};

// Concrete design settings as the model file's concrete design block holds them, the three
// current criteria indexes excepted (they live with the model). The reserved settings are
// carried unchanged. Where a count or a ratio is not positive the design uses its default.
struct pqConcreteDesignOptions {
    int32_t DesignCode = 1;                       // 1 ACI 318-19, 2 ACI 318-14; 3..6 not built
    int32_t NeutralAxisSteps = 30;                // column interaction: neutral-axis depths
    int32_t BiaxialAngleSteps = 24;               // column interaction: angles, a multiple of 4
    uint32_t RebarDatabaseIndex = 0;              // into the rebar database list
    uint32_t ExcludeDisplacedConcrete = 1;        // compression steel: deduct 0.85 f'c
    uint32_t DesignTorsion = 1;
    int32_t Setting7 = 0;
    double ColumnMinRatio = 0.01;                 // longitudinal steel ratio limits of columns
    double ColumnMaxRatio = 0.08;
    int32_t Setting10 = 0;
    int32_t Setting11 = 0;
    int32_t Setting12 = 0;
    int32_t Setting13 = 0;
    int32_t Setting14 = 0;
    double LightweightFactor = 1.0;               // lambda
    double Setting16 = 0.0;
    int32_t Setting17 = 0;
    int32_t Setting18 = 0;
    int32_t Setting19 = 0;

    // The values the design uses: defaults in place of values that are not positive.
    int32_t NeutralAxisStepsOrDefault() const { return NeutralAxisSteps > 0 ? NeutralAxisSteps : 30; }
    int32_t BiaxialAngleStepsOrDefault() const
    {
        const int32_t n = BiaxialAngleSteps > 0 ? BiaxialAngleSteps : 24;
        return (n + 3) / 4 * 4;
    }
    double ColumnMinRatioOrDefault() const { return ColumnMinRatio > 0 ? ColumnMinRatio : 0.01; }
    double ColumnMaxRatioOrDefault() const { return ColumnMaxRatio > 0 ? ColumnMaxRatio : 0.08; }
    double LightweightFactorOrDefault() const { return LightweightFactor > 0 ? LightweightFactor : 1.0; }

    bool operator==(const pqConcreteDesignOptions&) const = default;
};

// Steel design settings as the model file's steel design block holds them, the current
// criteria index excepted. Settings 4, 5, 7 and 8 read as their defaults when not positive.
struct pqSteelDesignOptions {
    int32_t DesignCode = 0;                       // 0 "AISC 360-16 LRFD", 1 "AISC 360-16 ASD"
    int32_t Setting2 = 0;                         // direct analysis method: K = 1 for flexural buckling
    int32_t Setting3 = 0;                         // apply B1
    double Setting4 = 0.0;                        // allowed unity ratio (1.0)
    int32_t Setting5 = 0;                         // passing pool sections kept per member (5)
    int32_t Setting6 = 0;                         // pool: 0 the members' own sections, 1 also choose from the pool
    double Setting7 = 0.0;                        // total-load deflection limit, span ratio (240)
    double Setting8 = 0.0;                        // live-load deflection limit, span ratio (360)
    int32_t Setting9 = 0;                         // 9 to 11 reserved
    int32_t Setting10 = 0;
    int32_t Setting11 = 0;

    static constexpr int32_t CodeLrfd = 0;
    static constexpr int32_t CodeAsd = 1;
    static const char* CodeName(int32_t code)
    {
        return code == CodeLrfd ? "AISC 360-16 LRFD" : (code == CodeAsd ? "AISC 360-16 ASD" : "");
    }
    // Empty when the design code is one the design knows, else the message that refuses it.
    std::string DesignCodeError() const
    {
        return *CodeName(DesignCode) ? std::string() : "Steel design code " + std::to_string(DesignCode) + " is not defined.";
    }
    bool IsAsd() const { return DesignCode == CodeAsd; }
    bool DirectAnalysis() const { return Setting2 != 0; }
    bool ApplyB1() const { return Setting3 != 0; }
    double AllowedRatio() const { return Setting4 > 0 ? Setting4 : 1.0; }
    int32_t PoolSectionsKept() const { return Setting5 > 0 ? Setting5 : 5; }
    bool ChooseFromPool() const { return Setting6 == 1; }
    double TotalDeflectionLimit() const { return Setting7 > 0 ? Setting7 : 240.0; }
    double LiveDeflectionLimit() const { return Setting8 > 0 ? Setting8 : 360.0; }

    bool operator==(const pqSteelDesignOptions&) const = default;
};

// One response spectrum: period and spectral acceleration (in g) pairs.
struct pqSpectrum {
    std::string Name;                             // at most 127 characters
    int32_t bBuiltIn = 0;
    std::vector<std::pair<double, double>> Points;

    bool operator==(const pqSpectrum&) const = default;
};

enum pqModalCombination : int32_t { MODAL_CQC = 0, MODAL_SRSS = 1, MODAL_ABSOLUTE_SUM = 2 };

struct pqResponseSpectrumSettings {
    // Settings 1-3: the spectra's positions iX, iY, iZ in the user's library, -1 when absent.
    int32_t Setting1 = 0;
    int32_t Setting2 = 0;
    int32_t Setting3 = 0;
    int32_t bUseDominantModeForSignage = 1;
    double DampingRatio = 0.05;
    int32_t ModalCombination = MODAL_CQC;
    // Settings 4-6: directional factors for X, Y, Z on the spectrum ordinates; 0 switches a
    // direction off.
    double Setting4 = 1.0;
    double Setting5 = 0.0;
    double Setting6 = 0.0;
    pqSpectrum Spectra[3];                        // x, y and z directions
    int32_t ResponseSpectrumRun = 0;              // not stored in the model file

    bool operator==(const pqResponseSpectrumSettings&) const = default;
};

// The four texts of File > General Information.
enum pqGeneralInfoText { INFO_PROJECT = 0, INFO_SECOND = 1, INFO_ENGINEER = 2, INFO_NOTES = 3, INFO_TEXT_COUNT = 4 };

// Limits handed to the mesh library.
struct pqMeshParameters {
    int32_t MaxSubregions = 200;
    int32_t MaxCurvesPerTree = 150;
    int32_t MaxPointsPerTree = 150;
    int32_t MaxGlobalNodes = 1000000;             // nodes and elements of the global mesh

    bool operator==(const pqMeshParameters&) const = default;
};
