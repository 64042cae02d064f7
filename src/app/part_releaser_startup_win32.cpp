// Compiled into MZW.exe alone: a closed document's shared parts are released through the window
// layer's classes.
#include "app/part_releaser.h"

namespace {

const bool gPartReleaserInstalled = (InstallPartReleaser(), true);

}  // namespace
