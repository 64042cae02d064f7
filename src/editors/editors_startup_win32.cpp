// Compiled into MZW.exe alone: the document makes its lighting-model editors as lighting-model
// windows, which stand above the shell in the floors.
#include "editors/lighting_model_window.h"

namespace {

const bool gLightingEditorMakerInstalled = (InstallLightingEditorMaker(), true);

}  // namespace
