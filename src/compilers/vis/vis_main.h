// The vis compiler's entry: works out which leafs each leaf can see from the portal file beside
// a compiled .bsp (the same path with ".prt"), sets the leafs' ambient sound levels and writes
// the .bsp back.  Its statistics (each portal's and each leaf's counts, the totals) and stage
// lines are information (VisNote), every one printed; only faults are reports (CompilerError),
// which the cap of repeated reports holds to a few of a kind.  Each text is followed by an extra
// line break.  The print hook is the caller's (standard output when none is installed).
#pragma once

// Runs on `bspPath` and gives the program's exit status: 0 when no error was reported and the
// .bsp was written, 1 otherwise.  A damaged or missing .bsp or portal file, or a table that
// would overflow, or a write that fails ("Error writing <path>: <reason>"), stops the run with
// "No vising performed." and leaves the .bsp as it was.
// Every table is freed before it returns, so it may run again in the same process.
int VisMain(const char* bspPath);
