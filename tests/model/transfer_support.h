// Helpers of the chunk-transfer tests: the byte strings of model payloads, the texture numbering
// of a transfer, and a document with layers whose scene is made of document objects.  The byte
// strings and memory streams themselves are stream_test_support.h's.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/document.h"
#include "core/stream.h"
#include "model/layer.h"
#include "model/object_node.h"
#include "model_test_support.h"
#include "stream_test_support.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"

// The 'POSN' payload of the identity placement.
inline Bytes IdentityPosition() {
    return Join({Zeros(36), Be32(0x10000), Be32(0x10000), Be32(0x10000)});
}

// A 'POLY' payload: a flat prism along z from 0 to 1 on the first `points` corners of a square,
// declaring `count` points.
inline Bytes SquarePoly(std::int32_t points, std::int32_t count) {
    const std::int32_t corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    Bytes payload =
        Join({Be16(1), {3, 1}, Be16(1), Be32(0x10000), Be32(0), Zeros(16), Be16(count)});
    for (std::int32_t k = 0; k < points; ++k)
        payload =
            Join({payload, Be32(corners[k % 4][0] * 0x10000), Be32(corners[k % 4][1] * 0x10000)});
    return payload;
}

// The texture numbering of one transfer, with the document's texture list that readers fill;
// the records the readers made are freed with it.
struct TextureTransfer {
    TextureTransfer() {
        list = new K_TextureList;
        list->Init();
        gTextureManager->BeginDocument(nullptr, list);
    }
    ~TextureTransfer() {
        gTextureManager->EndDocument(nullptr);
        list->DisposeAll();
        list->Dispose();
    }
    TextureTransfer(const TextureTransfer&) = delete;
    TextureTransfer& operator=(const TextureTransfer&) = delete;
    K_TextureList* list = nullptr;
};

// The world form of a world root, with its own texture numbering.
inline Bytes WorldBytes(K_ModelObject* world) {
    TextureTransfer numbering;
    std::int32_t result = -1;
    Bytes bytes =
        WriteBytes([&](K_Stream* stream) { return world->ReadWriteWorld(stream); }, &result);
    EXPECT_EQ(result, 0);
    return bytes;
}

// A document with five layers (numbered 0 to 4) whose scene is made of document objects, its
// world bare of units and lights.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        document_ = new K_Document;
        ASSERT_EQ(document_->Init(), 0);
        // As a document about to be read: the world without the settings' units and lights.
        document_->ReceiveCommand(nullptr, 4, kNoticeDocumentRead, 0);
        document_->EmptyLayers();  // the stand-in default layer gives way to the test's
        for (std::int32_t i = 0; i < 5; ++i) {
            auto* layer = new K_Layer;
            layer->Init(("layer " + std::to_string(i)).c_str());
            document_->AddLayer(layer);
        }
    }
    void TearDown() override { document_->Destroy(); }

    K_ObjectNode* World() const { return static_cast<K_ObjectNode*>(document_->World()); }
    K_Layer* Layer(std::int32_t number) const { return document_->LayerAt(number); }
    K_ObjectNode* NewNode() const {
        K_ModelObject* object = document_->Holder()->NewModelObject();
        object->Init(document_->Holder());
        return static_cast<K_ObjectNode*>(object);
    }
    K_ObjectNode* NewBoxNode(double half, double low, double high) const {
        K_ObjectNode* box = NewSquareBox(document_->Holder(), half, high, low);
        box->SetLayer(Layer(0), 0);
        return box;
    }

    ShadingTables tables_;
    K_Document* document_ = nullptr;
};
