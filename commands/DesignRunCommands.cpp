/*
 * Passes the document to the concrete or steel design driver when its run command is chosen, and
 * supplies the entries binding both handlers to their ids.
 */
#include "commands/DesignRunCommands.h"

#include "analysis/RunDrivers.h"
#include "commands/CommandEntries.h"
#include "document/CommandIds.h"

void OnPerformConcreteDesign(CMainDoc& document)
{
    RunConcreteDesign(&document, true, true);
}

void OnPerformSteelDesign(CMainDoc& document)
{
    RunSteelDesign(&document);
}

std::vector<CommandMap::Entry> DesignRunCommandEntries()
{
    return {
        DocumentCommandEntry<&OnPerformConcreteDesign>(ID_RCRUN),
        DocumentCommandEntry<&OnPerformSteelDesign>(ID_SRUN),
    };
}
