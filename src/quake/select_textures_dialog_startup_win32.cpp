// Compiled into MZW.exe alone: the texture import gets the "Select textures" dialog before the
// program starts (the textures may not include the floors above them).
#include "quake/select_textures_dialog.h"

namespace {

const bool gSelectTexturesDialogInstalled = (InstallSelectTexturesDialog(), true);

}  // namespace
