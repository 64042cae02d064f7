// Compiled into MZW.exe alone: the export command, on a floor below, gets the VRML 1.0 writer
// of export kind 11 before the program starts.
#include "export/vrml1_writer.h"

namespace {

bool InstallExportWriters() {
    InstallVrmlWriters();
    return true;
}

const bool gExportWritersInstalled = InstallExportWriters();

}  // namespace
