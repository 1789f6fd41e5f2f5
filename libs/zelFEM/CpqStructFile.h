#pragma once
// The model file (.trv): a text file of sections in a fixed order, written and read here.
//
// The file holds the model (CpqStruct) and what the document keeps around it (drawing grid,
// report options, colours, comments, view images, tool inputs, the view settings). The
// document hands the latter over as a pqModelFileExtras and takes the view settings section
// and the questions of the reader through pqModelFileHooks, so that this layer knows nothing
// of the document.
//
// Reading is all or nothing for the caller: ReadModelFile fills the objects it is given, which
// should be fresh ones (a new model's defaults); on failure it throws pqException, naming the
// line, and the caller drops them, keeping the model it had. Record lines are in the text
// form of pqRecordText.h; inline sections carry doubles with 10 significant digits.
//
// Files written by hand or by script: record lines may hold their named columns only (see
// pqRecordText.h); a load combination line may hold its label only; "End [Load Block]" ends
// the loads wherever it stands, so load sets after the last one written stay empty. Inside
// "[Load Block]" each load set still lists its sub-sections in the writer's order, as the
// file's version has them: such a file should start with the version block of this program,
// since a file without one is read as the oldest version (no area or thermal loads).
//
// Faults are reported as "input error, line = N" (inline sections) or "Error reading block
// [keyword], line = N" (record sections), with ": ..." telling more where there is more to
// tell (a missing end line, a negative count, a line over 1 MiB, a file that ends inside a
// section, a setting out of its range). Only finite numbers read. Counts that size work or
// output are bounded (member output segments 0 to 1000, eigenvalues 0 to 10000, iteration
// vectors 0 to 100000). Two nodes, members, Shell3s, Shell4s or bricks of one id are refused,
// naming the ids. A stream that cannot be read (a folder) ends as "The model file could not be
// read: <reason>"; the file functions below add the path.
//
// The code is split as the document's file code is: CpqStructFileRead.cpp (the section readers
// and the main loop), CpqStructFileWrite.cpp (the writer), CpqStructFile.cpp (saving and
// rewriting a file on disk); CpqStructFileFormat.h holds what reader and writer share.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "libs/zelFEM/CpqStruct.h"

// The file version this program writes; older files are read with the adaptations of their
// version (see CpqStructFile.cpp).
constexpr double ModelFileVersion = 2026.07;
// The characters of a load combination's label that the model file keeps.
constexpr int ModelFileCombinationLabelLength = 127;

// Inputs of the steel beam-column tools and the concrete calculation tools.
struct pqSteelCheckToolInput {
    std::string SectionName;
    int32_t Settings[3] = {0, 0, 0};
    double Values[11] = {};
    std::vector<pqSteelLoad> Loads;
};

struct pqSteelDesignToolInput {
    std::string SectionName;
    double Limits[4] = {0, 0, 0, 0};
    uint32_t Count = 0;
    int32_t Settings[4] = {0, 0, 0, 0};
    double Values[11] = {};
    std::vector<pqSteelLoad> Loads;
};

struct pqConcreteToolInput {
    double KValues[4] = {0, 0, 0, 0};             // K calculator
    int32_t RectOption1 = 0;                      // rectangular beam
    double RectValues[9] = {};
    int32_t RectOption2 = 0;
    double TeeValues[7] = {};                     // T beam
    int32_t TeeOption = 0;
    double TeeValues2[2] = {0, 0};
};

constexpr int ModelFileColorCount = 54;

// What the document keeps around the model and the file stores.
struct pqModelFileExtras {
    std::string VersionText;                      // identification of the writing program
    std::string GridSpans[3];                     // span lists along x, y, z ("20@5")
    double GridOrigin[3] = {0, 0, 0};
    int32_t GridAxis = 2;
    double GridAngle = 0.0;                       // degrees
    pqReport ReportOptions;
    int32_t ReportFontSize = 0;
    int32_t PrintBackground = 0;
    int32_t UseMaterialColorCue = 0;
    uint32_t ColorTable[ModelFileColorCount] = {};
    std::vector<uint32_t> CaseColors;             // one per load case
    std::vector<pqComment> Comments;
    std::vector<std::pair<std::string, std::string>> ViewImages;  // file suffix, caption
    pqSteelCheckToolInput SteelCheckTool;
    pqSteelDesignToolInput SteelDesignTool;
    pqConcreteToolInput ConcreteTool;
};

// The document's side of reading and writing. The defaults keep the view settings body as
// text lines (enough to rewrite a file without a document), answer No to the newer-version
// question and read no result file.
class pqModelFileHooks {
public:
    virtual ~pqModelFileHooks() = default;

    // Body of "[View_Setting]", between its header and end lines.
    virtual void WriteViewSetting(std::ostream& out, double version);
    // Reads the body; lineCounter is raised once per line read. The end line is left to the
    // caller.
    virtual void ReadViewSetting(std::istream& in, int& lineCounter, double version);
    // After reading: the view's load combination index is reset when it is past the
    // combinations (the other index resets are made on the model).
    virtual void ResetViewCombinationIndex(std::size_t combinationCount) {}
    // A file newer than this program: read its results all the same?
    virtual bool AskReadNewerResults() { return false; }
    // Reads one result file (".rst", ".dyn", ".rcd", ".rsd") beside the model; false when it
    // could not be read, and the model's results of that kind are then cleared.
    virtual bool ReadResultFile(CpqStruct& model, const std::string& extension, double version) { return false; }

    // The text lines of the default view settings reader, written back by the default writer.
    std::vector<std::string> ViewSettingLines;
};

// What a read found besides the model.
struct pqModelFileInfo {
    double Version = 0.0;                         // 0 when the file has no version block
    int32_t ResultsFlag = 1;
    bool NewerVersion = false;
    bool ReadResults = false;                     // result files were due to be read
    std::vector<std::string> ResultFilesRead;     // extensions read successfully
};

// Writes the whole model. Before the loads it gives the model one empty load set when it has
// none (the only change writing makes). Throws pqException when the stream fails.
void WriteModelFile(std::ostream& out, CpqStruct& model, const pqModelFileExtras& extras,
                    pqModelFileHooks& hooks);

// Reads a whole file into model and extras (see above). Throws pqException on a fault, and on
// a file that holds no section at all (an empty model in its place would be saved over it).
// Afterwards the model holds one load set per load case.
pqModelFileInfo ReadModelFile(std::istream& in, CpqStruct& model, pqModelFileExtras& extras,
                              pqModelFileHooks& hooks);

// The whole of a model file as text, to be read from a string stream; a stream that cannot be
// read throws pqException as ReadModelFile does.
std::string ReadModelFileText(std::istream& in);

// The model file of a model as text, as WriteModelFile writes it with the document's parts at
// their defaults; the model is left as it is.
std::string ModelFileText(const CpqStruct& model);

// Writes to a temporary file beside `path` and renames it over `path` (see pqSafeFile.h: links
// are followed, only a regular file is replaced), so that a failed write never leaves a
// damaged model file. Throws pqException naming the path and the reason on a fault.
void SaveModelFile(const std::string& path, CpqStruct& model, const pqModelFileExtras& extras,
                   pqModelFileHooks& hooks);

// Read `inPath` into a fresh model and write it to `outPath` (round-trip checks, tools). Throws
// pqException naming the path that failed; a path that is no readable regular file is refused
// before it is opened.
void RewriteModelFile(const std::string& inPath, const std::string& outPath);
