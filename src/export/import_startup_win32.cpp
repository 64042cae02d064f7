// Compiled into MZW.exe alone: the document frame's imports get the option dialogs of the
// export family before the program starts (the shell may not include the floors above it).
#include "app/document_frame.h"
#include "quake/export_command.h"

namespace {

bool InstallImportOptions() {
    gDocumentOptionSetMaker = MakeOptionSet;
    return true;
}

const bool gImportOptionsInstalled = InstallImportOptions();

}  // namespace
