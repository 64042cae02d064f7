// The program's texture manager for one test: made when none runs, disposed with its holder
// (which also clears gTextureManager), so that a test leaves the manager as it found it.
#pragma once

#include <gtest/gtest.h>

#include "textures/texture_manager.h"

class ScopedTextureManager {
public:
    ScopedTextureManager() {
        if (gTextureManager) return;
        gTextureManager = new TextureManager;
        EXPECT_EQ(gTextureManager->Init(), 0);
        owns_ = true;
    }
    ~ScopedTextureManager() {
        if (owns_ && gTextureManager) gTextureManager->Dispose();
    }
    ScopedTextureManager(const ScopedTextureManager&) = delete;
    ScopedTextureManager& operator=(const ScopedTextureManager&) = delete;

private:
    bool owns_ = false;
};
