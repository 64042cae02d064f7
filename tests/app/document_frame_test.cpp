// The scene frame's portable rules: where its commands go, which modes its Open opens, and
// when two files are the same document.
#include "app/document_frame.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/file.h"
#include "core/four_char_code.h"

namespace {

TEST(DocumentFrameRules, AGalleryFramePassesEveryCommandToItsParent) {
    const struct {
        std::int32_t code;
        bool parent;
        SceneFrameCommand command;
    } cases[] = {
        {kShowGallery2DCommand, false, SceneFrameCommand::kShowGallery2D},
        {kShowGallery3DCommand, false, SceneFrameCommand::kShowGallery3D},
        {kSelectTextureLibraryCommand, false, SceneFrameCommand::kSelectTextureLibrary},
        {-139, false, SceneFrameCommand::kFrame},
        {0, false, SceneFrameCommand::kFrame},
        {kShowGallery2DCommand, true, SceneFrameCommand::kToParent},
        {7, true, SceneFrameCommand::kToParent},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SceneFrameCommandOf(c.code, c.parent), c.command)
            << c.code << " parent " << c.parent;
}

TEST(DocumentFrameRules, OpenTakesModes5_6_9And500As6) {
    const struct {
        std::int32_t mode, opened;
    } cases[] = {{5, 5}, {6, 6}, {9, 9}, {500, 6}, {0, 0}, {7, 0}, {8, 0}, {501, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(SceneFrameOpenMode(c.mode), c.opened) << c.mode;
}

struct FileDestroy {
    void operator()(K_File* file) const { file->Destroy(); }
};
using FilePtr = std::unique_ptr<K_File, FileDestroy>;

// A file at the path, or unnamed without one.
FilePtr FileAt(const char* path) {
    FilePtr file(NewFile(kFileDirect, FourCC("????"), FourCC("????"), "", ""));
    K_Path record;
    if (file && path && record.SetText(path) == 0) file->SetPath(record);
    return file;
}

TEST(DocumentFrameRules, TwoFilesAreOneDocumentByNameAndExtension) {
    const FilePtr house = FileAt("C:\\MAPS\\HOUSE.MZW");
    // The folder does not count: a document is known by its file's name.
    const struct {
        const char* other;
        std::int32_t same;
    } cases[] = {{"C:\\MAPS\\HOUSE.MZW", 1}, {"D:\\OLD\\HOUSE.MZW", 1},  {"C:\\MAPS\\HOUSE.MAP", 0},
                 {"C:\\MAPS\\HOUSE", 0},     {"C:\\MAPS\\house.MZW", 0}, {nullptr, 0}};
    for (const auto& c : cases) {
        const FilePtr other = FileAt(c.other);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(SameDocumentFile(house.get(), other.get()), c.same)
            << (c.other ? c.other : "unnamed");
    }
    EXPECT_EQ(SameDocumentFile(house.get(), nullptr), 0);
    EXPECT_EQ(SameDocumentFile(nullptr, house.get()), 0);
}

TEST(DocumentFrameRules, TheBarsLayoutFollowsTheGalleryShownAfterAToggle) {
    const struct {
        std::int32_t toggle;
        bool gallery, shown, textures;
        bool flip, besideAfter, galleryToSide, texturesToSide;
    } cases[] = {
        // toggle, gallery, shown, textures visible: flip, beside, gallery to the side, textures
        // to the side
        {1, true, false, false, true, true, true, true},       // shown by a toggle
        {1, true, true, true, true, false, false, false},      // hidden by a toggle
        {0, true, true, false, false, true, true, true},       // a move: stays
        {0, true, false, true, false, false, false, false},    // a hidden gallery
        {1, false, false, true, false, false, false, true},    // no gallery: no flip
        {0, false, false, false, false, false, false, false},  // the gallery went
    };
    for (const auto& c : cases) {
        const SceneBarsPlan plan = PlanSceneBars(c.toggle, c.gallery, c.shown, c.textures);
        const auto row = &c - cases;
        EXPECT_EQ(plan.flipGallery, c.flip) << row;
        EXPECT_EQ(plan.besideGallery, c.besideAfter) << row;
        EXPECT_EQ(plan.galleryToSide, c.galleryToSide) << row;
        EXPECT_EQ(plan.texturesToSide, c.texturesToSide) << row;
    }
}

}  // namespace
