#pragma once
// File > Append File: a second model file joined to the open model, renumbered to follow its
// ids, converted to its units, moved, with properties, criteria, load cases and combinations
// matched by label (RecordMatching.h). The file is read whole into a scratch document before
// the open model changes; the append itself runs in the editing frame, so a failure leaves the
// open model as it was and takes no checkpoint, and a good append is one Undo.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/core/CmdTarget.h"
#include "libs/zelFEM/CpqStruct.h"

class CMainDoc;

struct AppendOptions {
    // First ids of the appended nodes, members, Shell4s and bricks (Shell3s follow the open
    // model's last).
    int32_t StartIds[4] = {1, 1, 1, 1};
    bool Loads = true;  // load cases, loads, masses and combinations
    bool Merge = true;
    double Offset[3] = {0, 0, 0};
    // Called after each numbered step of the append (7 to 17); tests throw from it.
    std::function<void(int step)> StepDone;
};

// What the user is told after the append: the label clashes of properties and criteria, and
// the combinations that were left out because their names exist.
struct AppendMessages {
    std::string Clashes;
    std::string ExistingCombinations;
};

// Appends `file` (already in the open model's units, every record selected) to `open`. Throws
// what the model library throws; the caller restores.
AppendMessages AppendModel(CMainDoc& open, CpqStruct& file, const AppendOptions& options);

// Reads a model file into `scratch` without its result files and converts it to `units`, every
// record selected for the append. Throws pqException naming the block and line.
void ReadAppendedModel(const std::string& path, CMainDoc& scratch, const pqUnit& units);

// The append in the editing frame, its messages and the notification; false when it failed
// (the model put back, the reason in the command history).
bool RunAppend(CMainDoc& open, CpqStruct& file, const AppendOptions& options);

// The handler: the dialog, the file, the append.
void AppendModelFile(CMainDoc& document);

std::vector<CommandMap::Entry> AppendFileCommandEntries();
