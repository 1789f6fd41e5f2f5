#include "analysis/RunDrivers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "analysis/FrequencyOptionsDlg.h"
#include "analysis/ProgressWindow.h"
#include "analysis/SolverWindow.h"
#include "document/CMainDoc.h"
#include "document/ModelFilePath.h"
#include "framework/core/WinApp.h"
#include "libs/zelFEM/AreaLoadConversion.h"
#include "libs/zelFEM/AnalysisInputFingerprint.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSafeFile.h"

namespace {

// The drivers' boxes stay up over every window of the program.
constexpr UINT SystemModalOk = MB_OK | 0x00001000;
// A framework error message is read into a buffer of this many characters.
constexpr std::size_t FrameworkMessageLimit = 1024;

// The model library's conversion along the members.
AreaLoadConverter LibraryConverter()
{
    return static_cast<bool (*)(CpqStruct&, int, bool, bool)>(&::ConvertAreaLoads);
}

AreaLoadConverter& Converter()
{
    static AreaLoadConverter converter = LibraryConverter();
    return converter;
}

enum class Failure { None, Model, Framework, Other };

struct Outcome {
    Failure Kind = Failure::None;
    std::string Text;
};

template <class Run>
Outcome Guarded(Run&& run)
{
    Outcome outcome;
    try {
        run();
    } catch (const pqException& e) {
        outcome = {Failure::Model, e.GetText()};
    } catch (const std::bad_alloc&) {
        outcome = {Failure::Framework, "Not enough memory for the run."};
    } catch (const std::exception& e) {
        outcome = {Failure::Framework, e.what()};
    } catch (...) {
        outcome = {Failure::Other, {}};
    }
    return outcome;
}

// The model's file name, so that a box of a batch over several models says whose it is.
std::string ModelName(const CMainDoc& doc)
{
    const std::string path = doc.GetPathName().IsEmpty() ? doc.ModelBasePath : doc.GetPathName().str();
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A failure's box names the model; the text without the name goes to the log.
void ShowFailure(const CMainDoc& doc, const std::string& text)
{
    const std::string name = ModelName(doc);
    AfxMessageBox((name.empty() ? text : name + ": " + text).c_str(), SystemModalOk);
}

// The log is written to a file of its own and renamed over the model's log when the run ends,
// so that runs of one model at once (other processes, batch scripts) never mix their lines.
std::map<const CMainDoc*, std::string>& PendingLogs()
{
    static std::map<const CMainDoc*, std::string> pending;
    return pending;
}

// Why a run's log could not replace the model's log.
std::map<const CMainDoc*, std::string>& LogFailures()
{
    static std::map<const CMainDoc*, std::string> failures;
    return failures;
}

bool OpenLog(CMainDoc& doc)
{
    LogFailures().erase(&doc);
    const std::string path = doc.CompanionBasePath() + ".log";
    if (doc.SolverLog.is_open())
        doc.SolverLog.close();
    doc.SolverLog.clear();
    std::string error;
    const std::string temp = pqMakeTempFileBeside(path, &error, ModelFilePath(doc));
    if (!temp.empty())
        doc.SolverLog.open(temp, std::ios::out | std::ios::trunc);
    if (doc.SolverLog.is_open()) {
        PendingLogs()[&doc] = temp;
        return true;
    }
    if (!temp.empty())
        pqRemoveFileIfPresent(temp);
    CString text;
    text.Format("Error opening file %s", path.c_str());
    text += "\nMake sure you have rights to access the folder or file.";
    if (!error.empty())
        text += "\n" + error;
    AfxMessageBox(text.c_str(), SystemModalOk);
    doc.SolverLog.clear();
    return false;
}

// Whether the model library wrote anything to the run's log: a run that failed before it did
// was refused (no results to design from, nothing to design) and never began.
bool LogWritten(CMainDoc& doc)
{
    if (!doc.SolverLog.is_open())
        return false;
    doc.SolverLog.flush();
    const std::streampos end = doc.SolverLog.tellp();
    return end != std::streampos(-1) && end > 0;
}

// The model library refuses a model it cannot run by its own exception, before a line of log.
bool Refused(CMainDoc& doc, const Outcome& outcome)
{
    return outcome.Kind == Failure::Model && !LogWritten(doc);
}

// The log of a run that took place replaces the model's log, with the reason of its failure at
// the end; a refused run leaves the model's log as it was. A log that could not be written
// whole (a full disk, a file-size limit) never replaces the model's log: the run says so.
void CloseLog(CMainDoc& doc, const std::string& failure = {}, bool keep = true)
{
    if (keep && !failure.empty() && doc.SolverLog.is_open())
        doc.SolverLog << (failure.rfind("*ERROR*", 0) == 0 ? "" : "*ERROR*: ") << failure << '\n';
    errno = 0;
    bool written = true;
    if (doc.SolverLog.is_open()) {
        doc.SolverLog.flush();
        written = doc.SolverLog.good();
    }
    const int reason = errno;
    doc.SolverLog.close();
    written = written && !doc.SolverLog.fail();
    auto pending = PendingLogs().find(&doc);
    if (pending == PendingLogs().end())
        return;
    const std::string temp = pending->second;
    PendingLogs().erase(pending);
    if (!keep) {
        pqRemoveFileIfPresent(temp);
        return;
    }
    const std::string path = doc.ModelBasePath + ".log";
    std::string error;
    if (!written) {
        const std::string why = pqWriteFailureReason(temp, reason);
        pqRemoveFileIfPresent(temp);
        error = "writing it failed" + (!why.empty() ? ": " + why : std::string(" (disk full or file size limit?)"));
    } else if (pqReplaceFile(temp, path, &error, ModelFilePath(doc))) {
        return;
    }
    LogFailures()[&doc] = error;
    AfxMessageBox(
        ("The solver log " + path + " could not be written, " + error + "; the log of an earlier run is kept.").c_str(),
        SystemModalOk);
}

bool SameFrequencyOptions(const pqFrequencyOptions& a, const pqFrequencyOptions& b)
{
    return a.EigenNumber == b.EigenNumber && a.EigenTolerance == b.EigenTolerance
           && a.MassCombinationIndex == b.MassCombinationIndex
           && a.MaximumSubspaceIterations == b.MaximumSubspaceIterations
           && a.IterationVectors == b.IterationVectors && a.ConvertLoadToMass == b.ConvertLoadToMass;
}

bool IsTrussModel(const CMainDoc& doc)
{
    return doc.AnalysisOptions.ModelType == MODEL_3D_TRUSS || doc.AnalysisOptions.ModelType == MODEL_2D_TRUSS;
}

// Truss members carry no moments: every member gets the pinned releases for the run.
std::vector<pqRels> ReleaseTrussMembers(CMainDoc& doc)
{
    std::vector<pqRels> kept = std::move(doc.Releases);
    doc.Releases.clear();
    doc.Releases.reserve(doc.Beams.size());
    for (const pqBm& member : doc.Beams) {
        pqRels r;
        r.Id = member.Id;
        std::copy_n("000111", 7, r.StartRelease);
        std::copy_n("000011", 7, r.EndRelease);
        doc.Releases.push_back(r);
    }
    return kept;
}

// Converts every load case even after a failure; one message for all of them.
void ConvertAllAreaLoads(CMainDoc& doc)
{
    bool allConverted = true;
    const int count = static_cast<int>(doc.CaseLoads.size());
    for (int i = 0; i < count; ++i) {
        const bool converted = Converter()(doc, i, false, i == 0);
        allConverted = allConverted && converted;
    }
    if (!allConverted)
        AfxMessageBox("Error(s) encountered converting area loads to line loads.\nSee log file for details.",
                      SystemModalOk);
}

void ConvertUnitsBack(CMainDoc& doc, const pqUnit& from)
{
    if (!doc.UnitsConverted)
        return;
    pqUnit to;
    for (int i = 0; i < UnitSlotCount; ++i) {
        to.UnitIds[i] = doc.Units.UnitIds[i];
        to.UnitPrecisions[i] = doc.Units.UnitPrecisions[i];
        to.UnitOptions[i] = 1;
    }
    doc.ConvertUnits(from, to);
    doc.UnitsConverted = 0;
}

// The working units of the design libraries: kip, kip-ft, kip-ft/ft and kip/in^2.
pqUnit DesignWorkingUnits()
{
    pqUnit u;
    u.UnitIds[UNIT_FORCE] = 16;
    u.UnitIds[UNIT_MOMENT] = 24;
    u.UnitIds[UNIT_LINEAR_MOMENT] = 56;
    u.UnitIds[UNIT_MODULUS] = 71;
    return u;
}

void UpdateViews(CMainDoc& doc)
{
    doc.UpdateAllViews(nullptr, -1);
}

// The failure ladder of every run: a failure of the model library shows its text and then
// repairs the model (analyses) or clears the run's results (designs); a framework error shows
// "*ERROR*: ..." and clears; anything else shows the run's own message and clears, the
// frequency run clearing before its box.
enum class ClearOrder { AfterBox, BeforeBox };

// Returns the text shown (empty after a run without failure).
std::string ReportFailure(CMainDoc& doc, const Outcome& outcome, bool repairOnModelFailure, void (CpqStruct::*clear)(),
                          const char* abnormal, ClearOrder order = ClearOrder::AfterBox)
{
    std::string text;
    // A solver window left standing ends with the failure, not with the step it stopped in.
    auto endWindow = [&doc](const std::string& line) {
        doc.list_msg(line.rfind("*ERROR*", 0) == 0 ? line : "*ERROR*: " + line, "");
    };
    switch (outcome.Kind) {
    case Failure::None:
        break;
    case Failure::Model:
        text = outcome.Text;
        endWindow(text);
        ShowFailure(doc, text);
        if (repairOnModelFailure)
            doc.RepaireData();
        else
            (doc.*clear)();
        break;
    case Failure::Framework:
        text = "*ERROR*: " + outcome.Text.substr(0, FrameworkMessageLimit - 1);
        endWindow(text);
        ShowFailure(doc, text);
        (doc.*clear)();
        break;
    case Failure::Other:
        text = abnormal;
        endWindow(text);
        if (order == ClearOrder::BeforeBox)
            (doc.*clear)();
        ShowFailure(doc, text);
        if (order == ClearOrder::AfterBox)
            (doc.*clear)();
        break;
    }
    return text;
}

// Solver 2 shows a progress window, started by the model library's first progress call; the
// callback stays installed after the run but starts no thread once another solver is chosen.
void InstallProgress(CMainDoc& doc)
{
    if (doc.GetSolver() != SOLVER_SPARSE_64)
        return;
    doc.ProgressWindow = InstallProgressWindow(doc);
    doc.ProgressCallback = [&doc, show = std::move(doc.ProgressCallback)](int percent, const std::string& text) {
        if (doc.GetSolver() == SOLVER_SPARSE_64)
            show(percent, text);
    };
}

// After any run: a progress thread that a callback started, whichever run it was, ends here.
void QuitProgress(CMainDoc& doc)
{
    if (doc.ProgressWindow && doc.ProgressWindow->ThreadId != 0)
        QuitProgressWindow(*doc.ProgressWindow);
}

// Runs an analysis on the model with its area loads converted for the run; the loads as they
// were go to kept (converted tells whether they must be put back).
Outcome RunWithConvertedAreaLoads(CMainDoc& doc, std::vector<pqCaseLoad>& kept, bool& converted,
                                  const std::function<void()>& run)
{
    return Guarded([&] {
        if (doc.HasAreaLoads()) {
            kept = doc.CaseLoads;
            converted = true;
            ConvertAllAreaLoads(doc);
        }
        run();
    });
}

// The design runs share everything but their entry point, clearing call and message.
bool RunDesign(CMainDoc& doc, bool checkpoint, int (CpqStruct::*execute)(), void (CpqStruct::*clear)(),
               const char* abnormal)
{
    StopSolverWindow(&doc);
    StartSolverWindow(&doc);
    if (!OpenLog(doc))
        return false;
    const Outcome outcome = Guarded([&] { (doc.*execute)(); });
    const bool refused = Refused(doc, outcome);
    // Nothing ran: an empty message window would only stand behind the box.
    if (refused)
        StopSolverWindow(&doc);
    const std::string failure = ReportFailure(doc, outcome, false, clear, abnormal);
    ConvertUnitsBack(doc, DesignWorkingUnits());
    CloseLog(doc, failure, !refused);
    if (checkpoint)
        doc.CheckPoint();
    UpdateViews(doc);
    return outcome.Kind == Failure::None;
}

}  // namespace

std::string SolverLogFailure(const CMainDoc* document)
{
    const auto failure = LogFailures().find(document);
    return failure == LogFailures().end() ? std::string() : failure->second;
}

void SetAreaLoadConverter(AreaLoadConverter converter)
{
    Converter() = converter ? std::move(converter) : LibraryConverter();
}

bool RunStaticAnalysis(CMainDoc* document, bool checkpoint)
{
    CMainDoc& doc = *document;
    StopSolverWindow(&doc);
    StartSolverWindow(&doc);
    InstallProgress(doc);
    if (!OpenLog(doc))
        return false;

    // Never a run on results of another state (a combination's spectrum part); the results
    // belong to the model as the user has it, not as the run adapts it.
    doc.ClearStaleResults();
    const pqModelFingerprint analysed = AnalysisInputFingerprint(doc, pqResultFamily::Static);
    const bool truss = IsTrussModel(doc);
    std::vector<pqRels> keptReleases;
    if (truss)
        keptReleases = ReleaseTrussMembers(doc);

    bool convertedAreaLoads = false;
    std::vector<pqCaseLoad> keptCaseLoads;
    const Outcome outcome =
        RunWithConvertedAreaLoads(doc, keptCaseLoads, convertedAreaLoads, [&] { doc.ExecuteStatic(); });
    const bool refused = Refused(doc, outcome);
    if (refused)
        StopSolverWindow(&doc);
    const std::string failure =
        ReportFailure(doc, outcome, true, &CpqStruct::ClearStaticResult, "Static Solver terminated abnormally.");

    ConvertUnitsBack(doc, pqUnit());
    if (truss)
        doc.Releases = std::move(keptReleases);
    if (convertedAreaLoads)
        doc.CaseLoads = std::move(keptCaseLoads);
    if (doc.ResultStamps.Static)
        doc.ResultStamps.Static = analysed;
    doc.ClearStaleResults();  // the designs of other static results
    CloseLog(doc, failure, !refused);
    if (checkpoint)
        doc.CheckPoint();
    UpdateViews(doc);
    QuitProgress(doc);
    return outcome.Kind == Failure::None;
}

bool RunFrequencyAnalysis(CMainDoc* document, bool checkpoint, bool forMassTable, bool askOptions)
{
    CMainDoc& doc = *document;
    StopSolverWindow(&doc);
    if (!forMassTable) {
        if (doc.ResponseSpectrumSettings.ResponseSpectrumRun == 0 && doc.BatchMode == 0) {
            pqFrequencyOptions& options = doc.FrequencyOptions;
            CDynamicDlg dialog;
            dialog.EigenNumber = options.EigenNumber;
            dialog.EigenTolerance = options.EigenTolerance;
            dialog.MassCombinationIndex = options.MassCombinationIndex;
            dialog.MaximumSubspaceIterations = static_cast<int>(options.MaximumSubspaceIterations);
            dialog.IterationVectors = static_cast<int>(options.IterationVectors);
            dialog.ConvertLoadToMass = options.ConvertLoadToMass;
            dialog.LoadCombinations = &doc.LoadCombinations;
            const int result = askOptions ? dialog.DoModal() : CDynamicDlg::RunResult;
            if (result == IDCANCEL)
                return false;
            const pqFrequencyOptions before = options;
            options.EigenNumber = dialog.EigenNumber;
            options.EigenTolerance = dialog.EigenTolerance;
            options.MassCombinationIndex = dialog.MassCombinationIndex;
            options.MaximumSubspaceIterations = static_cast<uint32_t>(std::max(0, dialog.MaximumSubspaceIterations));
            options.IterationVectors = static_cast<uint32_t>(std::max(0, dialog.IterationVectors));
            options.ConvertLoadToMass = dialog.ConvertLoadToMass;
            if (result == IDOK) {
                doc.NotifyFrequencyInputChanged(0);
                return false;
            }
            // Settings changed on the way to a run: what was built on the old modes goes now,
            // also where the run fails.
            if (!SameFrequencyOptions(before, options))
                doc.NotifyFrequencyInputChanged(0);
        }
        StartSolverWindow(&doc);
        InstallProgress(doc);
    }
    if (!OpenLog(doc))
        return false;

    // The masses of the mass table alone are no family's results: the rule is left to the
    // command that shows them.
    if (!forMassTable)
        doc.ClearStaleResults();
    const pqModelFingerprint analysed = AnalysisInputFingerprint(doc, pqResultFamily::Frequency);
    const bool truss = IsTrussModel(doc);
    std::vector<pqRels> keptReleases;
    if (truss)
        keptReleases = ReleaseTrussMembers(doc);
    // The frequency solver reads "2" as a support that holds the mass too.
    std::vector<pqSupt> keptSupports = doc.Supports;
    for (pqSupt& s : doc.Supports)
        for (int i = 0; i < 6; ++i)
            if (s.Restraint[i] == '1')
                s.Restraint[i] = '2';

    bool convertedAreaLoads = false;
    std::vector<pqCaseLoad> keptCaseLoads;
    const Outcome outcome = RunWithConvertedAreaLoads(doc, keptCaseLoads, convertedAreaLoads,
                                                      [&] { doc.ExecuteFrequency(forMassTable); });
    const bool refused = Refused(doc, outcome);
    if (refused)
        StopSolverWindow(&doc);
    const std::string failure = ReportFailure(doc, outcome, true, &CpqStruct::ClearFrequencyResult,
                                              "Frequency Solver terminated abnormally.", ClearOrder::BeforeBox);

    ConvertUnitsBack(doc, pqUnit());
    if (truss)
        doc.Releases = std::move(keptReleases);
    doc.Supports = std::move(keptSupports);
    if (convertedAreaLoads)
        doc.CaseLoads = std::move(keptCaseLoads);
    if (doc.ResultStamps.Frequency)
        doc.ResultStamps.Frequency = analysed;
    if (!forMassTable)
        doc.ClearStaleResults();  // what was built on the modes before
    CloseLog(doc, failure, !refused);
    if (checkpoint)
        doc.CheckPoint();
    doc.SetModifiedFlag(TRUE);
    UpdateViews(doc);
    QuitProgress(doc);
    return outcome.Kind == Failure::None;
}

bool RunConcreteDesign(CMainDoc* document, bool checkpoint, bool /*interactive*/)
{
    return RunDesign(*document, checkpoint, &CpqStruct::ExecuteConcreteDesign, &CpqStruct::ClearConcreteResult,
                     "RC Solver was terminated abnormally.");
}

bool RunSteelDesign(CMainDoc* document)
{
    return RunDesign(*document, true, &CpqStruct::ExecuteSteelDesign, &CpqStruct::ClearSteelResult,
                     "Steel Solver was terminated abnormally.");
}
