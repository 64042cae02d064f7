// An item read from a library into the gallery's preview world: its first object on the origin
// with its bottom at 0, the others kept beside it, the observer before it; features on the
// prism by the item's units; the camera's orbit of the rotate buttons.
#include "gallery/gallery_item_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/read_budget.h"
#include "core/stream.h"
#include "gallery/gallery.h"
#include "gallery/gallery_walk_window_rules.h"
#include "gallery/library_file.h"
#include "gallery_items_support.h"
#include "math/transform.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "walk/model_holder.h"

namespace {

using namespace library_test;

// Fixture that keeps a library and the stream it came from open together, because LoadLibraryItem
// takes both and reads the chosen item when asked. Tests build their chunks with holder_, call
// ReadLibrary, then load items by index into gallery_, whose world the preview points to.
class ItemPreviewRead : public ::testing::Test {
protected:
    void SetUp() override {
        gallery_ = new K_Gallery;
        ASSERT_EQ(gallery_->Init(nullptr), 0);
        holder_ = new K_ModelHolder;
        holder_->Init(nullptr);
    }
    // stream_ and library_ stay null until ReadLibrary runs, hence the checks; they are kept until
    // here because a test may load several items from them.
    void TearDown() override {
        holder_->Dispose();
        if (stream_) stream_->Destroy();
        if (library_) library_->Destroy();
        gallery_->Free();
    }
    // Writes the bytes into a memory stream, then rewinds it and turns it to reading so that
    // Transfer parses them from the start. The cast is needed because ReadWriteBytes takes one
    // mutable pointer for both directions. Call it once per test: a second call would overwrite
    // stream_ and library_ without destroying the first pair.
    void ReadLibrary(const Bytes& bytes) {
        stream_ = NewMemoryStream(kStreamWriting);
        stream_->ReadWriteBytes(const_cast<std::uint8_t*>(bytes.data()),
                                static_cast<std::int32_t>(bytes.size()));
        stream_->SetPosition(0);
        stream_->SetDirection(kStreamReading);
        library_ = K_LibraryFile::New();
        ASSERT_EQ(library_->Transfer(stream_), 0);
    }

    K_Gallery* gallery_ = nullptr;
    K_ModelHolder* holder_ = nullptr;
    K_Stream* stream_ = nullptr;
    K_LibraryFile* library_ = nullptr;
};

TEST_F(ItemPreviewRead, TheFirstObjectStandsOnTheOriginAndTheObserverBeforeIt) {
    FixedVector3 firstLow;
    FixedVector3 secondLow;
    // A box of 64 units a side at (100, 50, 30) and one of 32 at (200, 50, 30). Neither touches
    // the origin, so the checks below can tell a moved object from one left where it was stored.
    const Bytes first = BoxChunk(holder_, 100, 50, 30, 164, 114, 94, &firstLow);
    const Bytes second = BoxChunk(holder_, 200, 50, 30, 232, 82, 62, &secondLow);
    ReadLibrary(Library({Item("PRSM", Join({VersChunk(), NameChunk("Room"), first, second})),
                         Item("PRSM", Join({VersChunk(), first}))}));
    // Taken before the load, since the check on the observer's y compares its fraction with the
    // old one.
    FixedVector3 before;
    FixedVector3 angles;
    gallery_->GetObserverPlacement(&before, &angles);

    ItemPreview preview;
    ASSERT_EQ(LoadLibraryItem(gallery_, library_, stream_, 0, &preview), 0);
    ASSERT_NE(preview.root, nullptr);
    EXPECT_EQ(preview.root, gallery_->World());
    EXPECT_EQ(preview.featureHolder, nullptr);
    EXPECT_EQ(preview.objects, 2);
    ASSERT_EQ(preview.root->ChildCount(), 2);
    K_ModelObject* a = preview.root->ChildAt(0);
    K_ModelObject* b = preview.root->ChildAt(1);
    EXPECT_EQ(a->LocalTransform()->GetPosition().x, 0);
    EXPECT_EQ(a->LocalTransform()->GetPosition().y, 0);
    FixedVector3 low;
    FixedVector3 high;
    a->GetBounds(&low, &high);
    EXPECT_EQ(low.z, 0);
    // The second keeps its place beside the first.
    FixedVector3 lowB;
    FixedVector3 highB;
    b->GetBounds(&lowB, &highB);
    EXPECT_EQ(lowB.x - low.x, secondLow.x - firstLow.x);
    EXPECT_EQ(lowB.y - low.y, secondLow.y - firstLow.y);
    EXPECT_EQ(lowB.z - low.z, secondLow.z - firstLow.z);

    FixedVector3 position;
    gallery_->GetObserverPlacement(&position, &angles);
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(position.y >> 16, -120);
    // Positions are 16.16 fixed point: the whole part of y becomes -120 while the low 16 bits keep
    // what the observer had before the load.
    EXPECT_EQ(position.y & 0xFFFF, before.y & 0xFFFF);
    EXPECT_EQ(position.z >> 16, 66);
    EXPECT_EQ(angles, FixedVector3{});

    // Another item replaces the world; an index outside the library reads nothing.
    ASSERT_EQ(LoadLibraryItem(gallery_, library_, stream_, 1, &preview), 0);
    EXPECT_EQ(preview.root->ChildCount(), 1);
    EXPECT_EQ(LoadLibraryItem(gallery_, library_, stream_, 2, &preview), -1);
    // An index past the end leaves no root at all, unlike an item that overruns its read budget,
    // which leaves an empty one.
    EXPECT_EQ(preview.root, nullptr);
}

TEST_F(ItemPreviewRead, AFeatureItemGetsThePrismAndAnUnreadableOneNoObjects) {
    // Both items have a sound frame around a payload too short to be a real feature or prism.
    // Damage of this kind costs the item its contents, but the load still returns 0.
    ReadLibrary(Library({Item("FEAT", Join({VersChunk(), Chunk("FEAT", {1, 2, 3})})),
                         Item("PRSM", Join({VersChunk(), Chunk("PRSM", {9})}))}));
    ItemPreview preview;
    ASSERT_EQ(LoadLibraryItem(gallery_, library_, stream_, 0, &preview), 0);
    ASSERT_NE(preview.featureHolder, nullptr);
    EXPECT_EQ(preview.root->ChildCount(), 1);  // the prism alone: the damaged feature is dropped
    EXPECT_EQ(preview.features, 0);
    ASSERT_EQ(LoadLibraryItem(gallery_, library_, stream_, 1, &preview), 0);
    EXPECT_EQ(preview.featureHolder, nullptr);
    EXPECT_EQ(preview.root->ChildCount(), 0);
}

// An item read has the budget of a document's read: past it the preview shows nothing rather than
// the part read.  Here the bound on objects, small, given to the stream (a read keeps a budget
// its stream already carries).
TEST_F(ItemPreviewRead, AnItemPastItsReadBudgetShowsNothing) {
    FixedVector3 low;
    const Bytes box = BoxChunk(holder_, 0, 0, 0, 32, 32, 32, &low);
    ReadLibrary(Library({Item("PRSM", Join({VersChunk(), box, box, box}))}));
    // The item holds three boxes. A bound of 3 is met exactly and passes; a bound of 2 is passed
    // by the third box, and the two already read must go as well, so the count is 0 and not 2.
    for (const std::int64_t most : {3, 2}) {
        SCOPED_TRACE(most);
        // Starting from the usual limits leaves the bound on objects as the one changed here.
        ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
        limits.objects = most;
        ReadBudget budget(limits);
        // Declared after the budget so that it ends first, before the budget it refers to is gone;
        // each round then gives the stream its own.
        const ReadBudgetScope scope(stream_, &budget);
        ItemPreview preview;
        EXPECT_EQ(LoadLibraryItem(gallery_, library_, stream_, 0, &preview), most == 3 ? 0 : -1);
        ASSERT_NE(preview.root, nullptr);
        EXPECT_EQ(preview.root->ChildCount(), most == 3 ? 3 : 0);
        EXPECT_EQ(preview.objects, most == 3 ? 3 : 0);
    }
}

// A feature item's features each stand in front of those read before it, and each counts against
// the item's budget: past its cost share the preview shows none of them.
TEST_F(ItemPreviewRead, AFeatureItemsLastFeatureStandsInFrontAndEachCountsAgainstTheBudget) {
    // A right triangle with corners (0, 0), (size, 0) and (0, size) in 16.16 fixed point. Its
    // largest x equals its size, which identifies the feature after the read.
    const auto triangle = [](std::int32_t size) {
        return Chunk("FEAT",
                     Chunk("POLY", Join({Be16(0), Be16(3), Be32(0), Be32(0), Be32(size << 16),
                                         Be32(0), Be32(0), Be32(size << 16)})));
    };
    ReadLibrary(
        Library({Item("FEAT", Join({VersChunk(), triangle(1), triangle(2), triangle(3)}))}));
    ItemPreview preview;
    ASSERT_EQ(LoadLibraryItem(gallery_, library_, stream_, 0, &preview), 0);
    EXPECT_EQ(preview.features, 3);
    K_ModelObject* holder = preview.featureHolder;
    ASSERT_NE(holder, nullptr);
    // The features are looked for on the surface of the prism's last polygon.
    const K_Surface* surface = holder->FindSurface(holder->PolygonCount() - 1);
    ASSERT_NE(surface, nullptr);
    const K_Array* list = surface->FeatureList(1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Count(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        const K_Array* outline = static_cast<K_SurfaceFeature*>(list->PointerAt(i))->Outline();
        // The largest x of the outline tells which triangle this is. The list runs from the last
        // read to the first: index 0 has size 3, index 1 size 2 and index 2 size 1.
        Fixed widest = 0;
        for (std::int32_t k = 0; k < outline->Count(); ++k)
            widest = std::max(widest, static_cast<const FixedPoint2*>(outline->ElementAt(k))->x);
        EXPECT_EQ(widest, (3 - i) << 16) << "feature " << i;
    }

    ReadLimits limits = K_ModelObject::ReadLimitsOfOneRead();
    // One byte is less than a feature costs, so the same item that loaded above now fails. The
    // preview is reused, which also shows that its count of 3 is reset.
    limits.costBytes = 1;
    ReadBudget budget(limits);
    const ReadBudgetScope scope(stream_, &budget);
    EXPECT_EQ(LoadLibraryItem(gallery_, library_, stream_, 0, &preview), -1);
    EXPECT_EQ(preview.features, 0);
    // Tells this failure from a damaged feature, which is dropped without failing the load.
    EXPECT_TRUE(budget.IsSpent());
}

// A turn has 256 steps. A second argument of 0 adds 4 and 1 takes 4 away, modulo 256: 252 + 4
// gives 0, and 0 - 4 gives 252.
TEST(GalleryRotation, StepsOfFourWrapAtATurnAndOrbitTheCentre) {
    EXPECT_EQ(StepGalleryRotation(0, 0), 4);
    EXPECT_EQ(StepGalleryRotation(4, 0), 8);
    EXPECT_EQ(StepGalleryRotation(8, 1), 4);
    EXPECT_EQ(StepGalleryRotation(0, 1), 252);
    EXPECT_EQ(StepGalleryRotation(252, 0), 0);

    // The camera is offset from the centre by (100, -100). At rotation 64, a quarter turn, the
    // offset becomes (100, 100) and the camera stands at (110, 110); at 128 it stands at (-90,
    // 110).
    const IconRecord stored{110, -90, 40};
    const IconRecord centre{10, 10, 20};
    for (const std::int32_t rotation : {0, 8, 64, 128, 200}) {
        SCOPED_TRACE(rotation);
        const double angle = rotation / 256.0 * 2.0 * 3.14159265358979;
        const double dx = stored.x - centre.x;
        const double dy = stored.y - centre.y;
        const IconRecord place = RotatedCameraPosition(stored, centre, 55, rotation);
        // The expected place is computed in floating point, so a difference of up to one unit is
        // allowed for rounding.
        EXPECT_NEAR(place.x, centre.x + dx * std::cos(angle) - dy * std::sin(angle), 1.0);
        EXPECT_NEAR(place.y, centre.y + dx * std::sin(angle) + dy * std::cos(angle), 1.0);
        // The height is the third argument, 55, whatever the rotation; neither the stored 40 nor
        // the centre's 20 is used.
        EXPECT_EQ(place.z, 55);
    }
    // Without rotation x and y must come back exactly, with no rounding allowance.
    EXPECT_EQ(RotatedCameraPosition(stored, centre, 55, 0), (IconRecord{110, -90, 55}));
}

}  // namespace
