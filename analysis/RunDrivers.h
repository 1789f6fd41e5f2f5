#pragma once
// The four run drivers: the only places where the program runs a solver. Each stops the
// document's solver message window and starts a new one, opens the solver log beside the model,
// makes the temporary changes the solver needs, runs on the calling (GUI) thread, reports a
// failure in a message box and clears that run's results, puts the temporary changes back,
// closes the log, takes an undo checkpoint when asked and redraws every view.
//
// A failure's box names the model ("frame3d.trv: ...") and its reason ends the log. A run that
// fails before the model library wrote anything to the log was refused (no analysis results to
// design from, nothing to design): the model's log stays as it was and the empty solver window
// is closed again.
//
// Each returns true when its solver ran to the end without a failure, false when the run
// failed or did not take place (log not opened, options dialog closed without running); callers
// that only need the model's state may ignore it (batch mode turns it into its exit code).
#include <functional>
#include <string>

class CMainDoc;
class CpqStruct;

bool RunStaticAnalysis(CMainDoc* document, bool checkpoint);
// forMassTable goes to the model library (masses for the Calculated Masses table: no dialog,
// no new solver window); askOptions shows the frequency options dialog (never in batch mode or
// while a response-spectrum run is on).
bool RunFrequencyAnalysis(CMainDoc* document, bool checkpoint, bool forMassTable, bool askOptions);
// interactive is not read: the design runs the same from a menu and from batch mode.
bool RunConcreteDesign(CMainDoc* document, bool checkpoint, bool interactive);
// Always takes an undo checkpoint.
bool RunSteelDesign(CMainDoc* document);

// Why the log of the document's last run could not be written to the model's log (which then
// stays as it was; the run showed it in a box), or "" when it was written or left alone.
std::string SolverLogFailure(const CMainDoc* document);

// Replaces the area loads of one load case by member line loads; false when a load could not be
// converted (the reasons go to the model's solver log). May throw pqException.
using AreaLoadConverter = std::function<bool(CpqStruct& model, int caseIndex, bool keepAreaLoads, bool first)>;
// The converter the static and frequency runs use for models with area loads: the model
// library's conversion onto the members along each area's sides unless another is installed
// (null puts the library's back).
void SetAreaLoadConverter(AreaLoadConverter converter);
