// Compiled into MZW.exe alone: the floors below get what they may not include before the
// program starts: the export command the VRML writers of export kinds 11 and 12, the document
// frame's imports the option dialogs of the export family.
#include "app/document_frame.h"
#include "export/vrml1_writer.h"
#include "export/vrml2_writer.h"
#include "quake/export_command.h"

namespace {

bool InstallExportWritersAndImportOptions() {
    InstallVrmlWriters();
    InstallVrml2Writer();
    gDocumentOptionSetMaker = MakeOptionSet;
    return true;
}

const bool gExportStartupDone = InstallExportWritersAndImportOptions();

}  // namespace
