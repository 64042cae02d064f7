// Compiled into MZW.exe alone: the export command, on a floor below, gets the VRML writers
// of export kinds 11 and 12 before the program starts.
#include "export/vrml1_writer.h"
#include "export/vrml2_writer.h"

namespace {

bool InstallExportWriters() {
    InstallVrmlWriters();
    InstallVrml2Writer();
    return true;
}

const bool gExportWritersInstalled = InstallExportWriters();

}  // namespace
