#pragma once

// The file a model comes from: the document's path name, else the file a batch load read last;
// "" for a model never saved. A file made from the model (auto-save copy, log, results, mesh
// input, captures) takes no more permission than this one and never takes its place.

#include <string>

class CMainDoc;

std::string ModelFilePath(const CMainDoc& document);
// Called by the batch load, whose document has no path name.
void RememberLoadedModelFile(const CMainDoc& document, const std::string& path);
// Called when the document goes.
void ForgetLoadedModelFile(const CMainDoc& document);
