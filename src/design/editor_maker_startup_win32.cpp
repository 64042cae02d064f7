// Compiled into MZW.exe alone: the document makes its design and tumble editors as design and
// tumble windows, which stand above the shell in the floors.
#include "design/design_window.h"
#include "design/tumble_window.h"

namespace {

const bool gDesignEditorMakerInstalled = (InstallDesignEditorMaker(), true);
const bool gTumbleEditorMakerInstalled = (InstallTumbleEditorMaker(), true);

}  // namespace
