// The gallery host: its observer, its emptiness and the preview world it rebuilds.
#include "gallery/gallery.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "core/file.h"
#include "core/path.h"
#include "model/model_object.h"
#include "textures/texture_list.h"
#include "walk/observer.h"

namespace {

// Reports a fixed item count and ignores the stream, so the host's emptiness and its write path
// can be driven without a real window.
class ShownItems : public K_Gallery::WalkWindow {
public:
    explicit ShownItems(std::int32_t count) : count_(count) {}
    // 7 is a marker: seeing it come back from ReadWrite shows that the call reached this window.
    std::int32_t TransferLibrary(K_Stream*) override { return 7; }
    std::int32_t ItemCount() const override { return count_; }

private:
    std::int32_t count_;
};

class GalleryHost : public ::testing::Test {
protected:
    // A failed Init skips the test body, but TearDown still runs and calls Free on the gallery.
    void SetUp() override {
        gallery_ = new K_Gallery;
        ASSERT_EQ(gallery_->Init(nullptr), 0);
    }
    void TearDown() override { gallery_->Free(); }
    K_Gallery* gallery_ = nullptr;
};

TEST_F(GalleryHost, TheObserverStandsAtYMinus120WithItsFractionKept) {
    FixedVector3 home = gallery_->SceneSettings()->Defaults()->home;
    FixedVector3 position;
    FixedVector3 angles;
    gallery_->GetObserverPlacement(&position, &angles);
    // Coordinates are 16.16 fixed point, and the shift rounds down: 0xFF884000 is -119.75, yet its
    // high half reads -120 and its low half 0x4000.
    EXPECT_EQ(position.y >> 16, -120);
    EXPECT_EQ(position.y & 0xFFFF, home.y & 0xFFFF);
    EXPECT_EQ(position.x, home.x);
    EXPECT_EQ(gallery_->LibraryFile(), nullptr);
}

TEST_F(GalleryHost, IsEmptyUntilItsWalkWindowShowsItems) {
    EXPECT_EQ(gallery_->IsUntouched(), 1);
    // With no walk window set there is nothing to pass the transfer to, and the result is -1.
    EXPECT_EQ(gallery_->ReadWrite(nullptr), -1);
    ShownItems none(0);
    gallery_->SetWalkWindow(&none);
    EXPECT_EQ(gallery_->IsUntouched(), 1);
    ShownItems three(3);
    gallery_->SetWalkWindow(&three);
    EXPECT_EQ(gallery_->IsUntouched(), 0);
    EXPECT_EQ(gallery_->ReadWrite(nullptr), 7);
    // Both windows are locals that die before TearDown runs, so the gallery must let go of its
    // pointer first.
    gallery_->SetWalkWindow(nullptr);
}

TEST_F(GalleryHost, TheLibraryFileNamesTheGallery) {
    K_File* file = NewFile(kFileDirect, 0, 0, "", "");
    K_Path path;
    path.SetText("C:\\MZW\\3GALLERY\\ARCHES.SLB");
    file->SetPath(path);
    gallery_->SetLibraryFile(file);
    EXPECT_EQ(gallery_->LibraryFile(), file);
    char title[kControllerTitleSize];
    // Only the last part of the path becomes the title; the folders are dropped.
    gallery_->GetTitle(title);
    EXPECT_STREQ(title, "ARCHES.SLB");
    file->Destroy();
}

TEST_F(GalleryHost, APreviewWorldForAFeatureHasOneWhitePrism) {
    K_ModelObject* root = nullptr;
    K_ModelObject* prism = nullptr;
    ASSERT_EQ(gallery_->ResetPreviewWorld(true, &root, &prism), 0);
    ASSERT_NE(prism, nullptr);
    EXPECT_EQ(root, gallery_->World());
    EXPECT_EQ(root->ChildCount(), 1);
    EXPECT_EQ(root->ChildAt(0), prism);
    EXPECT_TRUE(prism->IsValid());
    const RgbColor white = prism->GetColour(0);
    EXPECT_EQ(white.red, 0xFFFF);
    EXPECT_EQ(white.blue, 0xFFFF);
    EXPECT_EQ(root->GetUnits(), nullptr);
    EXPECT_EQ(gallery_->Observer()->Holder(), gallery_->Holder());
    EXPECT_EQ(gallery_->Record()->world, root);

    // The second call reuses both pointers: prism must be overwritten with null, and the first
    // world's prism must not carry over into the new root.
    ASSERT_EQ(gallery_->ResetPreviewWorld(false, &root, &prism), 0);
    EXPECT_EQ(prism, nullptr);
    EXPECT_EQ(root->ChildCount(), 0);
    EXPECT_EQ(gallery_->TextureList(0)->Owner(), gallery_);
}

}  // namespace
