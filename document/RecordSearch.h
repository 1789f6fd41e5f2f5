#pragma once
// The key search lives with the records; this name stays for the document's callers.
#include "libs/zelTools/pqRecordSearch.h"
