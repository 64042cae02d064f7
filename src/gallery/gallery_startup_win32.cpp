// Compiled into MZW.exe alone: the shell's icon strips are the galleries' strips, and a library
// frame's host is a gallery, installed before the program starts (the shell may not include the
// floors above it).
#include "app/gallery_services.h"
#include "app/library_frame.h"
#include "gallery/gallery.h"
#include "gallery/icon_strip.h"

namespace {

K_SceneHost* MakeGalleryHost(K_LibraryFrame* frame, K_File* file, bool threeD) {
    return NewLibraryGallery(frame, file, threeD);
}

const bool gIconStripsInstalled = (InstallIconStripServices(IconStripServices{
                                       MakeGalleryIconStrips, FreeGalleryIconStrips,
                                       BeginLoadingGalleryStrips, EndLoadingGalleryStrips}),
                                   true);
const bool gGalleryHostInstalled = (gLibraryHostMaker = MakeGalleryHost, true);

}  // namespace
