#pragma once
// The document's commands that live here, and their joining to the document's routing.

class CMainDoc;

// Adds this module's handlers to the document's extension table; later calls do nothing.
void RegisterDocumentCommands();

// The message of a static run refused because the combinations need the response spectrum run.
extern const char* const ResponseSpectrumRunNeeded;

// Analysis > Static Analysis ("run", F10). A model whose combinations need the response
// spectrum run is told so and not run.
void OnStaticAnalysis(CMainDoc& document);

// Edit > Clear Everything ("clear"): the model a user starts from, without asking; Undo brings
// the old one back.
void OnClearEverything(CMainDoc& document);
