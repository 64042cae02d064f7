// Shared helpers of the world-model tests: whole units as Fixed, outlines, meshes and a scene.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/array.h"
#include "draw/offscreen.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "model/attachment.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/view_record.h"
#include "textures/texture_item.h"
#include "textures/texture_manager.h"
#include "textures/texture_record.h"
#include "walk/model_holder.h"

inline constexpr Fixed Units(double value) {
    return static_cast<Fixed>(value * 65536.0);
}

// A view record of `kind` at zoom 1 over a 640 x 480 screen, clipped to +-1000 and scrolled to
// (h, v): by default the world's origin sits in the screen's middle.
inline void InitScreenView(ViewRecord* view, std::int16_t kind = kViewTop, std::int32_t h = -320,
                           std::int32_t v = -240) {
    view->Init();
    view->SetKind(kind);
    view->Update({0, 0, 640, 480}, {-1000, 1000, 1000, -1000}, h, v, kFixedOne, 32);
}

// An attachment's key and value bytes.
inline std::vector<std::uint8_t> AttachmentKey(const K_Attachment* attachment) {
    const std::uint8_t* key = nullptr;
    std::uint32_t size = 0;
    attachment->GetKey(&key, &size);
    return std::vector<std::uint8_t>(key, key + size);
}
inline std::vector<std::uint8_t> AttachmentValue(const K_Attachment* attachment) {
    const std::uint8_t* value = nullptr;
    std::uint32_t size = 0;
    attachment->GetValue(&value, &size);
    return std::vector<std::uint8_t>(value, value + size);
}

// An outline array of FixedPoint2 in whole units; the caller destroys it.
inline K_Array* MakeOutline(std::initializer_list<std::pair<double, double>> points) {
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    for (const auto& [u, v] : points) {
        const FixedPoint2 point{Units(u), Units(v)};
        outline->Append(&point);
    }
    return outline;
}

// A square outline of side 2 * half centred on the origin, clockwise with v upward.
inline K_Array* MakeSquare(double half) {
    return MakeOutline({{-half, -half}, {-half, half}, {half, half}, {half, -half}});
}

// A box prism from (left, bottom, low) to (right, top, high) (units), in no world yet.
inline K_ObjectNode* NewRectBox(K_ModelHolder* holder, double left, double bottom, double right,
                                double top, double low, double high) {
    auto* box = static_cast<K_ObjectNode*>(holder->NewModelObject());
    box->Init(holder);
    K_Array* outline = MakeOutline({{left, bottom}, {left, top}, {right, top}, {right, bottom}});
    box->InitPrism(3, 1, outline, Units(high), Units(low));
    outline->Destroy();
    return box;
}

// A box prism of half side `half` from `bottom` to `top` (units), in no world yet.
inline K_ObjectNode* NewSquareBox(K_ModelHolder* holder, double half, double top, double bottom) {
    return NewRectBox(holder, -half, -half, half, half, bottom, top);
}

// The same box on `layer`, added to `parent`.
inline K_ObjectNode* AddSquareBox(K_ModelHolder* holder, K_ModelObject* parent, K_Layer* layer,
                                  double half, double top, double bottom) {
    K_ObjectNode* box = NewSquareBox(holder, half, top, bottom);
    box->SetLayer(layer, 0);
    parent->AddChild(box);
    return box;
}

// Mesh vertices and polygons as InitMesh takes them over.
inline K_Array* MakeMeshVertices(std::initializer_list<FixedVector3> vertices) {
    K_Array* array = NewArray(0, sizeof(FixedVector3), 4);
    for (const FixedVector3& vertex : vertices)
        array->Append(&vertex);
    return array;
}

inline K_Array* MakeMeshPolygons(std::initializer_list<std::initializer_list<std::int16_t>> lists) {
    K_Array* polygons = NewArray(0, kPointerSize, 4);
    for (const auto& list : lists) {
        K_Array* indices = NewArray(0, 2, 4);
        for (const std::int16_t index : list)
            indices->Append(&index);
        polygons->AppendPointer(indices);
    }
    return polygons;
}

// A 64-bit FNV-1a digest of values, for results that both builds must reproduce exactly.
// A list of a grey ambient light (0x4000, without direction) and a sun that shines from
// (-100, 120, -200); `sun` gets the sun, which the caller colours.
inline K_LightList* NewAmbientAndSun(K_Light** sun) {
    K_LightList* lights = NewLightList();
    auto* ambient = new K_Light;
    ambient->Init();
    ambient->ClearDirection();
    ambient->SetGrey(0x4000);
    lights->Add(ambient);
    *sun = new K_Light;
    (*sun)->Init();
    (*sun)->SetDirection(-100, 120, -200);
    lights->Add(*sun);
    return lights;
}

struct Digest {
    std::uint64_t value = 0xCBF29CE484222325ull;
    // Adds the eight bytes of `number`, lowest first.
    void Add(std::int64_t number) {
        for (std::int32_t b = 0; b < 8; ++b)
            value = (value ^ ((number >> (8 * b)) & 0xFF)) * 0x100000001B3ull;
    }
};

// The vertex indices of a walk face as a vector.
inline std::vector<std::int16_t> FaceIndices(const K_Array* indices) {
    std::vector<std::int16_t> out(indices->Count());
    for (std::int32_t i = 0; i < indices->Count(); ++i)
        indices->Get(i, &out[i]);
    return out;
}

// The program's shading tables for the length of a test.
struct ShadingTables {
    ShadingTables() {
        gTextureManager = new TextureManager;
        gTextureManager->Init();
    }
    ~ShadingTables() {
        gTextureManager->Dispose();
        gTextureManager = nullptr;
    }
    ShadingTables(const ShadingTables&) = delete;
    ShadingTables& operator=(const ShadingTables&) = delete;
    const ShadingLevel* Row(std::int32_t row) const { return gTextureManager->ShadingRow(row); }
};

// A texture record, freed with the test.  `withImage` attaches a 64 x 32 image of texels
// (u & 15) | (v & 15) << 4; the second form a `width` x `height` image of texels texel(u, v).
struct TestTexture {
    explicit TestTexture(const char* name, bool withImage = false) {
        record = new TextureRecord;
        record->Init(nullptr);
        record->SetName(name);
        if (withImage)
            AttachImage(64, 32, [](int u, int v) {
                return static_cast<std::uint8_t>((u & 15) | (v & 15) << 4);
            });
    }
    TestTexture(const char* name, std::int32_t width, std::int32_t height,
                std::uint8_t (*texel)(int u, int v))
        : TestTexture(name) {
        AttachImage(width, height, texel);
    }
    ~TestTexture() {
        record->Dispose();
        if (item) item->Dispose();
    }
    TestTexture(const TestTexture&) = delete;
    TestTexture& operator=(const TestTexture&) = delete;
    TextureRecord* record = nullptr;
    K_TextureItem* item = nullptr;
    K_MemoryOffscreen* image = nullptr;

private:
    template <typename Texel>
    void AttachImage(std::int32_t width, std::int32_t height, Texel texel) {
        K_MemoryOffscreen* picture = NewMemoryOffscreen();
        item = new K_TextureItem;
        if (!picture || picture->Init(IntRect{0, 0, width, height}, 8) != 0 ||
            item->Init(kTextureEmbedded) != 0 || item->SetPicture(picture) != 0)
            return;
        picture->Dispose();
        image = item->GetImage(0);
        for (int v = 0; v < height; ++v)
            for (int u = 0; u < width; ++u)
                image->GetRowTable()[v][u] = texel(u, v);
        record->SetItem(item);
    }
};

// A plain model holder with its world root, freed at the end of each test.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        holder_ = new K_ModelHolder;
        ASSERT_EQ(holder_->Init(nullptr), 0);
    }
    void TearDown() override { holder_->Dispose(); }

    K_ModelObject* World() const { return holder_->Model(); }
    // A fresh scene, for tests that run their steps in several orders.
    void ResetScene() {
        TearDown();
        SetUp();
    }

    // A new object of the scene, not yet in the tree.
    K_ModelObject* NewObject() const {
        K_ModelObject* object = holder_->NewModelObject();
        object->Init(holder_);
        return object;
    }
    // A flat box prism along z: square of side 2 * half, from z = low to z = high, at x, y, z.
    K_ModelObject* NewBox(double half, double low, double high, FixedVector3 at = {}) const {
        K_ModelObject* box = NewObject();
        K_Array* outline = MakeSquare(half);
        box->InitPrism(3, 1, outline, Units(high), Units(low));
        outline->Destroy();
        if (!(at == FixedVector3{})) box->SetPosition(at.x, at.y, at.z);
        return box;
    }
    // A prism on the square of side 2 made into `form` with `segments` segments.
    K_ModelObject* NewDome(std::int32_t form, std::int32_t segments, double extent1,
                           double extent2) const {
        K_ModelObject* prism = NewBox(1, extent2, extent1);
        prism->SetPrismForm(form, segments);
        return prism;
    }
    K_ModelObject* NewGroup() const {
        K_ModelObject* group = NewObject();
        group->MakeGroup();
        return group;
    }

    K_ModelHolder* holder_ = nullptr;
};
