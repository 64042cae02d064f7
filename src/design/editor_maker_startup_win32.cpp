// Compiled into MZW.exe alone: the document makes its design editors as design windows, which
// stand above the shell in the floors.
#include "design/design_window.h"

namespace {

const bool gDesignEditorMakerInstalled = (InstallDesignEditorMaker(), true);

}  // namespace
