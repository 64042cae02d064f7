// Compiled into MZW.exe alone: the document makes its walk windows as K_WalkWindows, which stand
// above the shell in the floors, and a viewpoint that is not there (a play with nothing recorded)
// sounds the program's alert.
#include "ui/event_utilities.h"
#include "walk/observer.h"
#include "walk/window/walk_window.h"

namespace {

const bool gWalkWindowMakerInstalled =
    (InstallWalkWindowMaker(), gObserverServices.alert = PlayAlertBeep, true);

}  // namespace
