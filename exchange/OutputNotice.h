#pragma once
// Where an output went: the file a command wrote, named in the model's command history and in
// the status bar before the desktop is asked to open it, so that the user learns it even when
// no viewer opens.
#include "framework/core/CString.h"

class CMainDoc;

// "<what> written to <path>" in both places.
void TellOutputWritten(CMainDoc& document, const CString& what, const CString& path);
