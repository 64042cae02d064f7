// The light compiler's entry: lights a compiled BSP file and writes it back in place.
//
// Every run starts from a clean state (the tables, the switchable style names, the warnings
// given once), so lighting a file twice in one process gives the bytes of a fresh run.  The
// caller learns of failure from the printed texts (ClassifyLightMessage).  A damaged file is
// refused before any work; a run that stops (a full table, a lighting lump overrun, a write that
// fails: "Error writing <path>: <reason>") leaves the file as it was.
#pragma once

#include "compilers/common/compiler_report.h"

// Lights `bspPath`.  Stores both hooks for the run (either may be null) and returns 0 whatever
// happened.
int LightMain(const char* bspPath, CompilerPrintHook printHook, CompilerProgressHook progressHook);
