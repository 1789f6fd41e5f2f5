#include "analysis/BatchMode.h"

#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/RunDrivers.h"
#include "analysis/SolverWindow.h"
#include "document/BatchText.h"
#include "document/CMainDoc.h"
#include "framework/core/WinApp.h"
#include "libs/zelTools/pqException.h"
#include "libs/zelTools/pqSafeFile.h"

namespace {

int Outcome(bool ran, bool written)
{
    if (!ran)
        return BatchRunFailed;
    return written ? BatchSucceeded : BatchTextNotWritten;
}

// A result that refers to a record the model lacks stops the writer with the reader's kind of
// message; the batch then reports the text as not written. Either way the user learns which
// file and why. After a failed run the writer still runs (it removes the text of an earlier
// run), but its failure is no news.
template <class Write>
bool WriteText(const std::string& path, bool report, Write&& write)
{
    std::string error;
    try {
        if (write(&error))
            return true;
    } catch (const pqException& e) {
        error = e.GetText();
    } catch (const std::bad_alloc&) {
        error = "Not enough memory";
    }
    if (report) {
        const std::string text = "The text results could not be written to " + path + ": " +
                                 (error.empty() ? std::string("unknown reason") : error);
        AfxMessageBox(text.c_str());
    }
    return false;
}

// A model named like one of its outputs (results.log, whose log is results.log) is refused before
// anything runs or is written.
bool OutputIsModel(const std::string& model, const std::vector<std::string>& outputs)
{
    for (const std::string& output : outputs) {
        std::string error;
        if (pqIsModelItself(output, model, &error)) {
            AfxMessageBox(("Nothing was run: " + error).c_str());
            return true;
        }
    }
    return false;
}

// Reads the model and runs what the command line asks; `stopped` is the exit code of the step
// under way.
void RunModel(const std::string& line, std::size_t file, int* exitCode, int& stopped)
{
    CString path(line.substr(file + 7));
    path.Trim();

    auto document = std::make_unique<CMainDoc>();
    // No window thread may outlive the document it writes to, whatever ends the run.
    struct StopWindow {
        CMainDoc* document;
        ~StopWindow() { StopSolverWindow(document); }
    } stop {document.get()};
    document->BatchMode = 1;
    if (!document->LoadModelForBatch(path.c_str())) {
        *exitCode = BatchModelNotRead;
        return;
    }
    const std::string textPath = path.str() + ".txt";
    if (OutputIsModel(path.str(), {textPath, path.str() + ".con.txt", document->ModelBasePath + ".log"})) {
        *exitCode = BatchTextNotWritten;
        return;
    }
    stopped = BatchRunFailed;
    document->ClearResult();

    bool logFailed = false;
    auto noteLogFailure = [&] { logFailed = logFailed || !SolverLogFailure(document.get()).empty(); };
    if (line.find("/[freq]") == std::string::npos) {
        const bool ran = RunStaticAnalysis(document.get(), false);
        noteLogFailure();
        *exitCode = Outcome(ran, WriteText(textPath, ran, [&](std::string* error) {
                                     return WriteBatchStaticText(*document, textPath, error, path.str());
                                 }));
        if (*exitCode == BatchSucceeded && line.find("/[rc]") != std::string::npos) {
            const bool designed = RunConcreteDesign(document.get(), false, false);
            noteLogFailure();
            const std::string concretePath = path.str() + ".con.txt";
            *exitCode = Outcome(designed, WriteText(concretePath, designed, [&](std::string* error) {
                                              return WriteBatchConcreteText(*document, concretePath, error, path.str());
                                          }));
        }
    } else {
        const bool ran = RunFrequencyAnalysis(document.get(), false, false, true);
        noteLogFailure();
        *exitCode = Outcome(ran, WriteText(textPath, ran, [&](std::string* error) {
                                     return WriteBatchEigenText(*document, textPath, error, path.str());
                                 }));
    }
    // A run whose results stand but whose log could not be written says so in its exit code.
    if (*exitCode == BatchSucceeded && logFailed)
        *exitCode = BatchLogNotWritten;
}

}  // namespace

bool RunBatchCommandLine(const CString& commandLine, int* exitCode)
{
    const std::string& line = commandLine.str();
    if (line.find("/[batch]") == std::string::npos)
        return false;
    *exitCode = BatchSucceeded;
    const std::size_t file = line.find("/[file]");
    if (file == std::string::npos) {
        AfxMessageBox("No model file named: the batch command line needs \"/[file]\" followed by the model's path.");
        *exitCode = BatchNoModelFile;
        return true;
    }
    // Memory that runs out (under a limit of the process) where no step says so ends the run
    // with the code of the step it stopped.
    int stopped = BatchModelNotRead;
    try {
        RunModel(line, file, exitCode, stopped);
    } catch (const std::bad_alloc&) {
        *exitCode = stopped;
        try {
            AfxMessageBox("Not enough memory for the batch run.");
        } catch (...) {
            std::fputs("Not enough memory for the batch run.\n", stderr);
        }
    }
    return true;
}
