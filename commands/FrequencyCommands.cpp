/*
 * Starts the frequency analysis from its menu command, after resetting the response spectrum run
 * flag that the driver would otherwise find still set.
 */
#include "commands/FrequencyCommands.h"

#include "analysis/RunDrivers.h"
#include "commands/CommandEntries.h"
#include "document/CommandIds.h"

void OnFrequencyAnalysis(CMainDoc& document)
{
    document.ResponseSpectrumSettings.ResponseSpectrumRun = 0;
    RunFrequencyAnalysis(&document, true, false, true);
}

std::vector<CommandMap::Entry> FrequencyCommandEntries()
{
    return {DocumentCommandEntry<&OnFrequencyAnalysis>(ID_FREQUENCY)};
}
