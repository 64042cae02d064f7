// Surfaces: overrides that fall back to the object, features, anchors, walk faces.
#include <gtest/gtest.h>

#include <cstring>

#include "model/attachment.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "model_test_support.h"

namespace {

using SurfaceTest = SceneTest;

constexpr RgbColor kRed{0xFFFF, 0, 0};
constexpr RgbColor kGreen{0, 0xFFFF, 0};
constexpr RgbColor kBlue{0, 0, 0xFFFF};

// A valid feature: a unit triangle at the surface frame's origin.
K_SurfaceFeature* NewTriangleFeature() {
    auto* feature = new K_SurfaceFeature;
    feature->Init();
    K_Array* points = MakeOutline({{0, 0}, {0, 0.5}, {0.5, 0}});
    feature->InitFromPoints(points, 0, 0);
    points->Destroy();
    return feature;
}

TEST_F(SurfaceTest, ColoursFallBackToTheObjectUntilOverridden) {
    struct Case {
        const char* what;
        // 0 is the inner side, 2 the outer and 1 both; the flags answer with bit 0x1 for an inner
        // colour and 0x4 for an outer one.
        std::int32_t side;
        std::uint16_t opacity;
        std::uint16_t flags;
        RgbColor inner, outer;
    };
    // The object is green inside and blue outside; the surface is given red.
    const Case cases[] = {
        {"inner only", 0, 0xFFFF, 0x1, kRed, kBlue},
        {"outer only", 2, 0xFFFF, 0x4, kGreen, kRed},
        {"both sides", 1, 0xFFFF, 0x5, kRed, kRed},
        {"translucent inner", 0, 0x8000, 0x5, kRed, kRed},
    };
    // The last row asks for the inner side alone yet ends with flags 0x5 and red on both sides: an
    // opacity below 0xFFFF makes the colour shared. The object's two colours differ so that a
    // fallback to the wrong side would show.
    for (const Case& c : cases) {
        K_ModelObject* box = NewBox(1, 0, 1);
        box->SetColour(kGreen, 0xFFFF, 0);
        box->SetColour(kBlue, 0xFFFF, 2);
        K_Surface* surface = box->GetSurface(0);
        EXPECT_EQ(surface->GetColour(0), kGreen) << c.what;
        EXPECT_EQ(surface->GetOpacity(), 0xFFFF) << c.what;
        surface->SetColour(kRed, c.opacity, c.side);
        EXPECT_EQ(surface->Flags(), c.flags) << c.what;
        EXPECT_EQ(surface->GetColour(0), c.inner) << c.what;
        EXPECT_EQ(surface->GetColour(2), c.outer) << c.what;
        // Side 1 means both sides when setting; when reading it answers with the outer colour, as
        // in the first row, where it gives blue and not red.
        EXPECT_EQ(surface->GetColour(1), c.outer) << c.what;
        EXPECT_EQ(surface->GetOpacity(), c.opacity) << c.what;
        // The polygon's walk face is relit with the new colours.
        EXPECT_EQ(box->GetFace(0)->Colour(0), c.inner) << c.what;
        box->Dispose();
    }
}

TEST_F(SurfaceTest, ResettingAndMatchingColours) {
    K_ModelObject* box = NewBox(1, 0, 1);
    K_Surface* surface = box->GetSurface(2);
    surface->SetColour(kRed, 0xFFFF, 0);
    surface->ResetColour(0);
    EXPECT_EQ(surface->Flags(), 0);
    // OwnOpacity is what the surface itself holds, 0 once the override is gone, while GetOpacity
    // falls back to the object's.
    EXPECT_EQ(surface->OwnOpacity(), 0);

    // A translucent object has one colour on both sides of its surfaces too.
    box->SetColour(kGreen, 0x8000, 1);
    // Only the outer side is asked for, with full opacity, which in the test above gave flags 0x4.
    // Here the box is translucent, so the inner side is overridden as well: 0x5.
    surface->SetColour(kRed, 0xFFFF, 2);
    EXPECT_EQ(surface->Flags(), 0x5);
    EXPECT_EQ(surface->GetColour(0), kRed);
    box->Dispose();
}

TEST_F(SurfaceTest, TextureOverridesAndTheirUsers) {
    TestTexture wall("wall");
    TestTexture floor("floor");
    K_ModelObject* box = NewBox(1, 0, 1);
    box->SetTexture(wall.record, 1);
    K_Surface* surface = box->GetSurface(3);
    EXPECT_EQ(surface->GetTexture(0), wall.record);

    // No texture on the inner side, although the object has one there.
    surface->SetTexture(nullptr, 0);
    // The flag is set although the texture is null: it is what tells "no texture here" from
    // "follow the object".
    EXPECT_EQ(surface->Flags() & kSurfaceTextureMask, kSurfaceInnerTexture);
    EXPECT_EQ(surface->GetTexture(0), nullptr);
    EXPECT_EQ(surface->GetTexture(2), wall.record);
    EXPECT_EQ(box->GetFace(3)->GetTexture(0), nullptr);

    surface->SetTexture(floor.record, 2);
    EXPECT_EQ(floor.record->SurfaceUserCount(surface), 1);
    surface->SetTexture(wall.record, 2);
    EXPECT_EQ(floor.record->SurfaceUserCount(nullptr), 0);
    // The surface joins the new texture's users and leaves the old one's. Surfaces are counted
    // apart from objects: further down this texture has no surface users while the box still wears
    // it.
    EXPECT_EQ(wall.record->SurfaceUserCount(surface), 1);
    char name[8];
    surface->GetTextureName(2, name, sizeof name);
    EXPECT_STREQ(name, "wall");

    surface->ClearTextureOverride(1);
    EXPECT_EQ(surface->Flags() & kSurfaceTextureMask, 0);
    EXPECT_EQ(wall.record->SurfaceUserCount(nullptr), 0);

    // Without an object texture a null override leaves the side plain.
    box->SetTexture(nullptr, 1);
    surface->SetTexture(floor.record, 1);
    surface->SetTexture(nullptr, 1);
    EXPECT_EQ(surface->Flags() & kSurfaceTextureMask, 0);
    surface->SetTexture(floor.record, 0);
    box->Dispose();  // the surface leaves its texture's users
    EXPECT_EQ(floor.record->SurfaceUserCount(nullptr), 0);
}

TEST_F(SurfaceTest, SmoothShadingOverridesFollowTheObject) {
    K_ModelObject* box = NewBox(1, 0, 1);
    K_Surface* surface = box->GetSurface(0);
    const K_WalkFace* face = box->GetFace(0);
    surface->SetSmoothShading(1, 0);
    EXPECT_EQ(surface->Flags(), kSurfaceInnerShading);
    EXPECT_EQ(face->IsSmoothShaded(0), 1);
    EXPECT_EQ(face->IsSmoothShaded(2), 0);
    // Shading that equals the object's is no override, so the flag goes away.
    surface->SetSmoothShading(0, 0);
    EXPECT_EQ(surface->Flags(), 0);
    box->SetSmoothShading(1, 2);
    EXPECT_EQ(face->IsSmoothShaded(2), 1);
    surface->SetSmoothShading(0, 1);  // off here, while the object shades smoothly outside
    EXPECT_EQ(surface->Flags(), kSurfaceShadingMask & ~0x2000);
    EXPECT_EQ(face->IsSmoothShaded(2), 0);
    box->Dispose();
}

TEST_F(SurfaceTest, FeatureListsAreMadeAndDroppedWithTheirFeatures) {
    K_ModelObject* box = NewBox(1, 0, 1);
    K_Surface* surface = box->GetSurface(0);
    auto* empty = new K_SurfaceFeature;
    empty->Init();
    // A feature without points is refused with -1, and a refusal leaves no flag and no empty list
    // behind. Ownership does not pass either, so the test disposes of it.
    EXPECT_EQ(surface->AddFeature(empty, 2), -1);
    EXPECT_EQ(surface->Flags(), 0);
    EXPECT_EQ(surface->FeatureList(2), nullptr);
    empty->Dispose();

    K_SurfaceFeature* a = NewTriangleFeature();
    K_SurfaceFeature* b = NewTriangleFeature();
    K_SurfaceFeature* c = NewTriangleFeature();
    for (K_SurfaceFeature* feature : {a, b, c})
        ASSERT_EQ(surface->AddFeature(feature, 2), 0);
    EXPECT_EQ(surface->Flags(), kSurfaceOuterFeatures);
    EXPECT_EQ(a->Owner(), surface);
    EXPECT_EQ(surface->FeatureCount(), 3);
    K_SurfaceFeature* stray = NewTriangleFeature();
    EXPECT_EQ(surface->AddFeature(stray, 5), -1);  // no such list: refused
    stray->Dispose();

    const K_Array* list = surface->FeatureList(2);
    // An offset beyond the ends is clamped: from index 0, +1000 stops at the last index, 2, and
    // -1000 brings the feature back to 0. A step of 1 then gives 1. The list is reordered in
    // place, which is why the pointer taken above stays good.
    surface->MoveFeature(a, 1000, 2);
    EXPECT_EQ(list->PointerAt(2), a);
    surface->MoveFeature(a, -1000, 2);
    EXPECT_EQ(list->PointerAt(0), a);
    surface->MoveFeature(a, 1, 2);
    EXPECT_EQ(list->PointerAt(1), a);

    for (K_SurfaceFeature* feature : {a, b, c}) {
        // Removal clears the owner and gives the feature back, hence the Dispose. With the last
        // one the list itself goes, so the pointer to it must not be read after this loop.
        surface->RemoveFeature(feature, 2);
        EXPECT_EQ(feature->Owner(), nullptr);
        feature->Dispose();
    }
    EXPECT_EQ(surface->FeatureList(2), nullptr);
    EXPECT_EQ(surface->Flags(), 0);

    ASSERT_EQ(surface->AddFeature(NewTriangleFeature(), 1), 0);  // freed with the surface
    EXPECT_EQ(surface->Flags(), kSurfaceBothFeatures);
    EXPECT_EQ(surface->NeedsSaving(), 1);
    box->Dispose();
}

TEST_F(SurfaceTest, AnchorsGoIntoBothAttachmentLists) {
    K_ModelObject* box = NewBox(1, 0, 1);
    K_Surface* surface = box->GetSurface(1);
    EXPECT_EQ(surface->NeedsSaving(), 0);
    EXPECT_EQ(surface->GetAnchorText(), nullptr);

    EXPECT_EQ(surface->SetAnchor("http://a.b"), 1);
    EXPECT_EQ(surface->HasAnchor(), 1);
    EXPECT_EQ(surface->HasExtraAttachments(), 1);
    EXPECT_EQ(surface->NeedsSaving(), 1);
    const K_Array* text = surface->GetAnchorText();
    ASSERT_NE(text, nullptr);
    // The text is held without a terminator, 10 characters for 10 entries, so it is compared with
    // memcmp and a length rather than as a C string.
    ASSERT_EQ(text->Count(), 10);
    EXPECT_EQ(std::memcmp(text->Data(), "http://a.b", 10), 0);

    surface->SetAnchor("");
    EXPECT_EQ(surface->HasAnchor(), 0);
    EXPECT_EQ(surface->HasAttachments(), 0);
    EXPECT_EQ(surface->HasExtraAttachments(), 0);
    EXPECT_EQ(surface->GetAnchorText(), nullptr);
    EXPECT_EQ(surface->NeedsSaving(), 0);
    EXPECT_EQ(surface->ReleaseAttachments(), nullptr);
    box->Dispose();
}

TEST_F(SurfaceTest, ASecondFaceTurnsTheSingleFaceIntoAList) {
    K_ModelObject* box = NewBox(1, 0, 1);
    K_Surface* surface = box->GetSurface(0);
    K_WalkFace* first = box->GetFace(0);
    K_WalkFace* second = box->GetFace(1);
    EXPECT_EQ(surface->FaceCount(), 1);
    // The face of polygon 0 is already tied to the surface, so this is the second. It goes to the
    // end: FaceAt(0) stays the first face, and after the removal the count falls back to 1.
    surface->AddFace(second);
    EXPECT_EQ(surface->FaceCount(), 2);
    EXPECT_EQ(surface->FaceAt(0), first);
    EXPECT_EQ(surface->FaceAt(1), second);
    surface->RemoveFace(second);
    EXPECT_EQ(surface->FaceCount(), 1);
    box->Dispose();
}

}  // namespace
