#include "document/ModelFilePath.h"

#include <map>

#include "document/CMainDoc.h"

namespace {

std::map<const CMainDoc*, std::string>& LoadedFiles()
{
    static std::map<const CMainDoc*, std::string> files;
    return files;
}

}  // namespace

std::string ModelFilePath(const CMainDoc& document)
{
    if (!document.GetPathName().IsEmpty())
        return document.GetPathName().str();
    const auto found = LoadedFiles().find(&document);
    return found == LoadedFiles().end() ? std::string() : found->second;
}

void RememberLoadedModelFile(const CMainDoc& document, const std::string& path)
{
    LoadedFiles()[&document] = path;
}

void ForgetLoadedModelFile(const CMainDoc& document)
{
    LoadedFiles().erase(&document);
}
