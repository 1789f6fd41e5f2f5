#pragma once
// The record lookups live with the records; this name stays for the document's callers.
#include "libs/zelTools/pqRecordLookups.h"
