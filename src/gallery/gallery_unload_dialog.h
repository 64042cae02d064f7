// The "Remove galleries from the list" dialog of the gallery chooser: the titles of a gallery
// list in a list box of several selections; OK takes the selected galleries out of the list (the
// files stay on disk).  Win32 (gallery_unload_dialog_win32.cpp).
#pragma once

#include <cstdint>

class K_GalleryList;

// 1 after OK (the selected galleries removed, *current following its gallery, clamped to the
// list and 0 for an empty one), 0 after Cancel or when either argument is null.
std::int32_t RunUnloadGalleriesDialog(K_GalleryList* list, std::int32_t* current);
