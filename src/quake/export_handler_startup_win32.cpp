// Compiled into MZW.exe alone: the shell's export and import commands get the Quake level
// support's handlers before the program starts (the shell may not include the floors above it).
#include "app/document_editor.h"
#include "quake/export_command.h"
#include "quake/map_import.h"
#include "quake/quake_properties_dialog.h"

namespace {

const bool gExportHandlerInstalled = (InstallQuakeExportHandler(), true);
const bool gImportHandlerInstalled = (InstallQuakeImportHandler(), true);
const bool gObjectPropertiesInstalled = (gObjectPropertiesRunner = RunQuakeObjectProperties, true);

}  // namespace
