#pragma once
// The result tables of the Analysis Result menu, Concrete Design > Design Output and File >
// Statistics: one handler per table number, the response-spectrum gate, the envelope tables
// with their settings dialog, and Base Shears. None changes model data or takes a checkpoint.
#include <vector>

#include "framework/core/CmdTarget.h"

class CMainDoc;

// Shows the numbered table; only a changed "show only selected entities" marks the document
// modified.
void OpenResultsTable(CMainDoc& document, int tableNumber);

// Modal Combinations > Base Shears: the three base shears of the response-spectrum modal
// combination in a message box.
void OnBaseShears(CMainDoc& document);

inline constexpr const char* NoResponseSpectrumResults = "No response spectrum analysis results are available";

// The table number of each command id, in the menus' order; id 32942 (table 4) is in the
// list though no menu item, button or keyword sends it.
struct ResultTableCommand {
    unsigned id;
    int table;
    enum Gate { Plain, ResponseSpectrum, Envelope } gate;
};
const std::vector<ResultTableCommand>& ResultTableCommands();

std::vector<CommandMap::Entry> ResultTableCommandEntries();
