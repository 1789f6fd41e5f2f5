#pragma once
// Batch mode: the command line asks for one model to be analysed without any window; the text
// results go beside the model and the exit code tells the calling script what happened.
//
// Switches are found anywhere in the command line, by case-sensitive substring search:
// "/[batch]" batch mode, "/[freq]" frequency instead of static analysis, "/[rc]" concrete
// design after a successful static run, "/[file]" the model path: everything after it to the
// end of the command line, trimmed (so it comes last).
#include "framework/core/CString.h"

class CMainDoc;

enum BatchExitCodes {
    BatchSucceeded = 0,
    BatchNoModelFile = -1,     // "/[batch]" without "/[file]"
    BatchModelNotRead = -2,    // the model file could not be opened or read
    BatchTextNotWritten = -3,  // a text-result file could not be written
    BatchRunFailed = -4,       // the analysis or design itself failed
    BatchLogNotWritten = -5,   // results and text written, but the solver log could not be
                               // (the model's log stays as it was)
};

// False when the command line does not ask for batch mode. Otherwise runs it and returns true,
// whatever the outcome, which goes to *exitCode. Message boxes go to the active dialog host.
bool RunBatchCommandLine(const CString& commandLine, int* exitCode);
