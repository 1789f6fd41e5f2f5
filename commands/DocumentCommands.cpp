/*
 * Collects the command entries of the separate command modules and adds them to the main
 * document's handlers, once per process. It also holds two handlers of its own, static analysis
 * and clearing the model, which are registered first. Static analysis checks the load combinations
 * before it starts the driver.
 */
#include "commands/DocumentCommands.h"

#include "analysis/RunDrivers.h"
#include "commands/AttributeDataCommands.h"
#include "commands/ElementFlagCommands.h"
#include "commands/LoadDataCommands.h"
#include "commands/BoundaryCommands.h"
#include "commands/CleanupCommands.h"
#include "commands/CommandEntries.h"
#include "commands/CopyCommands.h"
#include "commands/GenerateCommands.h"
#include "commands/TransformCommands.h"
#include "commands/DataCommands.h"
#include "commands/DesignInputCommands.h"
#include "commands/DesignRunCommands.h"
#include "commands/ExtrudeCommands.h"
#include "commands/FrequencyCommands.h"
#include "commands/HousekeepingCommands.h"
#include "commands/ResultTableCommands.h"
#include "commands/GeometryCommands.h"
#include "commands/RenumberCommands.h"
#include "commands/SplitCommands.h"
#include "commands/LoadCaseCommands.h"
#include "commands/MeshModelCommandEntries.h"
#include "commands/MeshGenerationCommandEntries.h"
#include "commands/ModelSettingsCommands.h"
#include "commands/ModelStateCommands.h"
#include "commands/RsaCommands.h"
#include "commands/SelectionCommands.h"
#include "commands/ShellAxisCommands.h"
#include "commands/GroupCommands.h"
#include "commands/SelectionStateCommands.h"
#include "document/CMainDoc.h"
#include "document/CommandIds.h"
#include "document/ModelCommands.h"
#include "framework/core/WinApp.h"

namespace {

}  // namespace

void RegisterDocumentCommands()
{
    // The initializer of a local static runs on the first call only, so further calls cannot add
    // the handlers twice. The value itself carries no information; the lambda returns true just to
    // give the static something to hold.
    static const bool registered = [] {
        AddMainDocCommandHandlers({
            DocumentCommandEntry<&OnStaticAnalysis>(ID_RUN),
            DocumentCommandEntry<&OnClearEverything>(ID_CLEAR),
        });
        // Each module builds its own entry list, so a command added to a listed module needs no
        // change here, while a new module needs its own line.
        AddMainDocCommandHandlers(ModelStateCommandEntries());
        AddMainDocCommandHandlers(FrequencyCommandEntries());
        AddMainDocCommandHandlers(DesignRunCommandEntries());
        AddMainDocCommandHandlers(ResponseSpectrumCommandEntries());
        AddMainDocCommandHandlers(DataCommandEntries());
        AddMainDocCommandHandlers(AttributeDataCommandEntries());
        AddMainDocCommandHandlers(LoadDataCommandEntries());
        AddMainDocCommandHandlers(ElementFlagCommandEntries());
        AddMainDocCommandHandlers(BoundaryCommandEntries());
        AddMainDocCommandHandlers(CleanupCommandEntries());
        AddMainDocCommandHandlers(ExtrudeCommandEntries());
        AddMainDocCommandHandlers(SelectionCommandEntries());
        AddMainDocCommandHandlers(SelectionStateCommandEntries());
        AddMainDocCommandHandlers(GroupCommandEntries());
        AddMainDocCommandHandlers(LoadCaseCommandEntries());
        AddMainDocCommandHandlers(ModelSettingsCommandEntries());
        AddMainDocCommandHandlers(ShellAxisCommandEntries());
        AddMainDocCommandHandlers(ResultTableCommandEntries());
        AddMainDocCommandHandlers(HousekeepingCommandEntries());
        AddMainDocCommandHandlers(DesignInputCommandEntries());
        AddMainDocCommandHandlers(CopyCommandEntries());
        AddMainDocCommandHandlers(GenerateCommandEntries());
        AddMainDocCommandHandlers(TransformCommandEntries());
        AddMainDocCommandHandlers(RenumberCommandEntries());
        AddMainDocCommandHandlers(GeometryCommandEntries());
        AddMainDocCommandHandlers(SplitCommandEntries());
        AddMainDocCommandHandlers(MeshModelCommandEntries());
        AddMainDocCommandHandlers(MeshGenerationCommandEntries());
        return true;
    }();
    (void)registered;
}

// A const pointer at namespace scope is normally private to its source file; the extern
// declaration in the included header is what lets other files use this one.
const char* const ResponseSpectrumRunNeeded =
    "The model contains load combinations that have non-zero Response Spectrum Load Factor and require Response "
    "Spectrum Analysis. You must run Response Spectrum Analysis which will run Static Analysis automatically as "
    "well.";

void OnStaticAnalysis(CMainDoc& document)
{
    // The check comes before the driver is called, so a refused run computes nothing. One
    // combination with a non-zero response spectrum factor is enough to refuse, and the message
    // names the analysis to run instead.
    if (document.HasResponseSpectrumLoadCombination()) {
        AfxMessageBox(ResponseSpectrumRunNeeded);
        return;
    }
    RunStaticAnalysis(&document, true);
}

void OnClearEverything(CMainDoc& document)
{
    // The contents must go first, so that the notification reports the emptied model and not the
    // old one.
    document.DeleteContents();
    document.NotifyModelChanged(-1);
}
