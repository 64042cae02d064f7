// The BSP statistics tool: loads BSP files and reports their table sizes.
#pragma once

// For each path argument (".bsp" added when it has no extension): loads the file and prints
// its table sizes between two rule lines.  With no path reports the usage.  Returns
// `argumentCount`; the loads' failures are reported through the print hook.
int BspInfoMain(int argumentCount, char** arguments);
