// Compiled into MZW.exe alone: the document makes its walk windows as K_WalkWindows, which stand
// above the shell in the floors.
#include "walk/window/walk_window.h"

namespace {

const bool gWalkWindowMakerInstalled = (InstallWalkWindowMaker(), true);

}  // namespace
