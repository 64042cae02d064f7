// Compiled into MZW.exe alone: the shell's icon strips are the galleries' strips, installed
// before the program starts (the shell may not include the floors above it).
#include "app/gallery_services.h"
#include "gallery/icon_strip.h"

namespace {

const bool gIconStripsInstalled = (InstallIconStripServices(IconStripServices{
                                       MakeGalleryIconStrips, FreeGalleryIconStrips,
                                       BeginLoadingGalleryStrips, EndLoadingGalleryStrips}),
                                   true);

}  // namespace
