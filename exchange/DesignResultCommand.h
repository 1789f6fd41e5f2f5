#pragma once
// Steel Design > Design Result (CMainDoc::OnDesignResult): the design results shown, the
// designed sections added to the section pool and the chosen sections taken from the steel
// section table into the model.
#include <vector>

#include "framework/core/CmdTarget.h"

// The command table row of Design Result.
std::vector<CommandMap::Entry> DesignResultCommandEntries();
