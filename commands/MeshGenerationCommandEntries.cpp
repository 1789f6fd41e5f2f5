/*
 * Ties four generating commands to their handlers and gives three of them a lock rule;
 * ID_GENCIRSHELL has no rule here because the document's own list of editing commands already
 * covers it.
 */
#include "commands/MeshGenerationCommandEntries.h"

#include "analysis/MeshGeneration.h"
#include "commands/CommandEntries.h"
#include "document/CommandIds.h"

std::vector<CommandMap::Entry> MeshGenerationCommandEntries()
{
    return {
        DocumentCommandEntry<&OnMeshGenerate>(ID_MESHGENERATE),
        DocumentCommandEntry<&OnMeshGenerateFromFile>(ID_MESHGENERATEFROMFILE),
        DocumentCommandEntry<&OnGenerateCircularShells>(ID_GENCIRSHELL),
        DocumentCommandEntry<&OnGenerateRingShells>(ID_GENRINGSHELL),
        ModelLockUpdateEntry(ID_MESHGENERATE),
        ModelLockUpdateEntry(ID_MESHGENERATEFROMFILE),
        ModelLockUpdateEntry(ID_GENRINGSHELL),
    };
}
