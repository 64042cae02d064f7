// A texture record named as the tests ask, with an embedded 64 x 64 image of its own; fitted
// textures do not tile.
#pragma once

#include <gtest/gtest.h>

#include "draw/offscreen.h"
#include "textures/texture_item.h"
#include "textures/texture_record.h"

struct NamedTexture {
    explicit NamedTexture(const char* name, bool fitted = false) {
        record = new TextureRecord;
        record->Init(nullptr);
        record->SetName(name);
        if (fitted) record->settings.tileH = record->settings.tileV = record->settings.tileMode = 0;
        K_MemoryOffscreen* picture = NewMemoryOffscreen();
        item = new K_TextureItem;
        if (!picture || picture->Init(IntRect{0, 0, 64, 64}, 8) != 0 ||
            item->Init(kTextureEmbedded) != 0 || item->SetPicture(picture) != 0)
            ADD_FAILURE() << "no texture image";
        if (picture) picture->Dispose();
        record->SetItem(item);
    }
    ~NamedTexture() {
        record->Dispose();
        item->Dispose();
    }
    NamedTexture(const NamedTexture&) = delete;
    NamedTexture& operator=(const NamedTexture&) = delete;
    TextureRecord* record = nullptr;
    K_TextureItem* item = nullptr;
};
