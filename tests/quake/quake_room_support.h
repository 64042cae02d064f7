// The sealed room of the export tests: six walls of a texture of the default texture file
// ("brick1", with an image of its own) around 240 model units, and a player start inside.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "app/document.h"
#include "draw/offscreen.h"
#include "model/object_node.h"
#include "model_test_support.h"
#include "named_texture.h"
#include "quake/writer/quake_entity.h"
#include "textures/texture_item.h"
#include "textures/texture_record.h"

// A texture named after one of the default texture file, with an image of its own.

inline K_ObjectNode* AddRoomPrism(K_Document* document, K_Array* outline, double low, double high) {
    K_ModelObject* object = document->Holder()->NewModelObject();
    object->Init(document->Holder());
    auto* node = static_cast<K_ObjectNode*>(object);
    node->InitPrism(3, 1, outline, Units(high), Units(low));
    outline->Destroy();
    node->SetLayer(document->LayerAt(0), 0);
    document->World()->AddChild(node);
    return node;
}

// The room into the document's world; `leak` leaves a gap in one wall.
inline void BuildSealedRoom(K_Document* document, TextureRecord* wall, bool leak = false) {
    const double in = 120, out = 132, top = 252;
    const double wallTop = leak ? top - 48 : top;
    K_ObjectNode* walls[] = {
        AddRoomPrism(document, MakeOutline({{-out, -out}, {-out, out}, {out, out}, {out, -out}}), 0,
                     12),
        AddRoomPrism(document, MakeOutline({{-out, -out}, {-out, out}, {out, out}, {out, -out}}),
                     top, top + 12),
        AddRoomPrism(document, MakeOutline({{-out, -out}, {-out, out}, {-in, out}, {-in, -out}}),
                     12, wallTop),
        AddRoomPrism(document, MakeOutline({{in, -out}, {in, out}, {out, out}, {out, -out}}), 12,
                     top),
        AddRoomPrism(document, MakeOutline({{-in, -out}, {-in, -in}, {in, -in}, {in, -out}}), 12,
                     top),
        AddRoomPrism(document, MakeOutline({{-in, in}, {-in, out}, {in, out}, {in, in}}), 12, top),
    };
    for (K_ObjectNode* node : walls)
        node->SetTexture(wall, 1);
    QuakeEntityRecord start = DialogDefaultQuakeRecord();
    start.entityKind = kQuakePlayerStart;
    start.skillEasy = start.skillMedium = start.skillHard = start.deathmatch = 1;
    K_ObjectNode* box = AddRoomPrism(document, MakeSquare(8), 60, 72);
    ASSERT_TRUE(StoreQuakeRecord(box->GetAttachmentsForEdit(), start));
}
