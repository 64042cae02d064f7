#include "app/gallery_services.h"

namespace {

bool gIconStripsMade = false;

}  // namespace

void CreateIconStrips() {
    gIconStripsMade = true;
}

void FreeIconStrips() {
    gIconStripsMade = false;
}

void LoadGalleries() {}

void FreeGalleries() {}

bool IconStripsMade() {
    return gIconStripsMade;
}
