// Compiled into MZW.exe alone: the shell's export command gets the Quake level support's
// handler before the program starts (the shell may not include the floors above it).
#include "quake/export_command.h"

namespace {

const bool gExportHandlerInstalled = (InstallQuakeExportHandler(), true);

}  // namespace
