#pragma once
// The main frame's auto-save: at each period every open model is written, whole, to its base
// path followed by ".trv.trv", through a temporary file renamed over the copy. The model's own
// path, title and modified mark stay as they are; result files are not written.
//
// A copy that fails is reported in a message box the first time for that model; while it keeps
// failing, only the status bar's message pane says so, until a copy succeeds.
#include <set>
#include <string>
#include <vector>

class CMainDoc;

// Every model document of every template, in order.
std::vector<CMainDoc*> AllModelDocuments();

// The auto-save copy of a model: its base path + ".trv.trv".
std::string AutoSavePath(const CMainDoc& document);

class CAutoSave {
public:
    // Writes each document's copy; returns how many were written.
    int SaveAll(const std::vector<CMainDoc*>& documents);
    // Writes one copy; false with 'error' set.
    static bool SaveCopy(CMainDoc& document, std::string& error);

private:
    std::set<const CMainDoc*> m_failing;
};
