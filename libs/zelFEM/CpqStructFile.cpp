// The model file on disk: saving it safely and rewriting one.
#include "libs/zelFEM/CpqStructFile.h"

#include <iterator>
#include <memory>

#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqReadFile.h"
#include "libs/zelTools/pqSafeFile.h"

std::string ReadModelFileText(std::istream& in)
{
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure& e) {
        // A stream that cannot be read (a folder, a device error) throws from its buffer.
        throw pqException("The model file could not be read: " + e.code().message());
    }
    // The iterators above read the buffer directly and leave the stream's state alone, so this
    // catches a stream that was already bad on entry. An empty stream gives an empty string.
    if (in.bad())
        throw pqException("The model file could not be read.");
    return text;
}

// --- files --------------------------------------------------------------------------------------

void SaveModelFile(const std::string& path, CpqStruct& model, const pqModelFileExtras& extras,
                   pqModelFileHooks& hooks)
{
    pqSafeFile file;
    if (!file.Open(path, true))
        throw pqException(file.Error());
    try {
        WriteModelFile(file.Stream(), model, extras, hooks);
    } catch (const pqException& e) {
        // The writer's message lacks the path, so it is added here. Throwing skips Commit, which
        // leaves the existing file at `path` as it was.
        throw pqException(path + ": " + e.GetText());
    }
    if (!file.Commit())
        throw pqException(file.Error());
}

void RewriteModelFile(const std::string& inPath, const std::string& outPath)
{
    pqInputFile in(inPath);
    if (!in.IsOpen())
        throw pqException("The model file " + inPath + " cannot be opened: " + in.Error());
    auto model = std::make_unique<CpqStruct>();
    pqModelFileExtras extras;
    // One hooks object must serve both the read and the write: the default reader keeps the view
    // settings lines in it, and the default writer puts them back.
    pqModelFileHooks hooks;
    try {
        ReadModelFile(in.Stream(), *model, extras, hooks);
    } catch (const pqException& e) {
        throw pqException(inPath + ": " + e.GetText());
    }
    // Outside the try block, so that a failed save names outPath and not inPath.
    SaveModelFile(outPath, *model, extras, hooks);
}

