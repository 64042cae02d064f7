// What one input of a fuzz entry over the program's readers leaves behind, cleared when it ends:
// the headless alerts it showed and the texture items it added (the texture manager keeps a
// document's items loaded for the next document; an input's must not outlive the input).  With
// nothing kept between inputs, libFuzzer keeps its leak detection on.  The manager is made at
// the first input and kept: its shading tables are the same for every input.
#pragma once

#include <cstdint>

#include "textures/texture_item.h"
#include "textures/texture_manager.h"
#include "ui/alert_headless.h"

class FuzzInputScope {
public:
    FuzzInputScope() {
        SetHeadlessAlertEcho(false);
        if (!gTextureManager) {
            gTextureManager = new TextureManager;
            gTextureManager->Init();
        }
        items_ = gTextureManager->ItemCount();
    }
    FuzzInputScope(const FuzzInputScope&) = delete;
    FuzzInputScope& operator=(const FuzzInputScope&) = delete;
    // Call once the input's texture lists are gone: their records use the items.
    ~FuzzInputScope() {
        while (gTextureManager->ItemCount() > items_)
            gTextureManager->ItemAt(gTextureManager->ItemCount() - 1)->Dispose();
        ResetHeadlessAlerts();
    }

private:
    std::int32_t items_ = 0;
};
