// The model file on disk: saving it safely and rewriting one.
#include "libs/zelFEM/CpqStructFile.h"

#include <fstream>
#include <memory>

#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSafeFile.h"

// --- files --------------------------------------------------------------------------------------

void SaveModelFile(const std::string& path, CpqStruct& model, const pqModelFileExtras& extras,
                   pqModelFileHooks& hooks)
{
    pqSafeFile file;
    if (!file.Open(path, true))
        throw pqException(file.Error());
    WriteModelFile(file.Stream(), model, extras, hooks);
    if (!file.Commit())
        throw pqException(file.Error());
}

void RewriteModelFile(const std::string& inPath, const std::string& outPath)
{
    std::ifstream in(inPath, std::ios::binary);
    if (!in)
        throw pqException("The model file " + inPath + " cannot be opened.");
    auto model = std::make_unique<CpqStruct>();
    pqModelFileExtras extras;
    pqModelFileHooks hooks;
    ReadModelFile(in, *model, extras, hooks);
    SaveModelFile(outPath, *model, extras, hooks);
}

