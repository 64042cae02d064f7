// Compiled into MZW.exe alone: the export command and the walk view, on floors below, get the
// AVI file of movie kind 24, the scene host's writer, the movie recorder and the option dialogs
// of the snapshot and movie kinds before the program starts.
#include "media/walk_view_media.h"

namespace {

bool InstallMedia() {
    InstallMediaServices();
    return true;
}

const bool gMediaInstalled = InstallMedia();

}  // namespace
