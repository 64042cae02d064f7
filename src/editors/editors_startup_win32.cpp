// Compiled into MZW.exe alone: the document makes its lighting-model and surface editors as the
// editors' windows, which stand above the shell in the floors.
#include "editors/lighting_model_window.h"
#include "editors/surface_editor_window.h"

namespace {

const bool gLightingEditorMakerInstalled = (InstallLightingEditorMaker(), true);
const bool gSurfaceEditorMakerInstalled = (InstallSurfaceEditorMaker(), true);

}  // namespace
