#pragma once
// The document's commands that live here, and their joining to the document's routing.

class CMainDoc;

// Adds this module's handlers to the document's extension table; later calls do nothing.
void RegisterDocumentCommands();

// Analysis > Static Analysis ("run", F10). A model whose combinations need the response
// spectrum run is told so and not run.
void OnStaticAnalysis(CMainDoc& document);
