#include "app/texture_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/controller.h"
#include "compilers/common/wad2_file.h"
#include "core/file.h"
#include "draw/offscreen.h"
#include "scoped_texture_manager.h"
#include "textures/texture_item.h"
#include "textures/texture_list.h"

namespace {

using Notices = std::vector<std::pair<std::int32_t, std::int32_t>>;
const Notices kFourNotices{{5, 1002}, {5, 1008}, {5, 1015}, {5, 1013}};

// The document as the edit sees it: the notices it is told and whether it was marked modified.
class DocumentRecorder : public K_Controller {
public:
    void ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code, std::int32_t) override {
        notices.push_back({kind, code});
    }
    void SetModified(std::int32_t value) override { modified = value; }
    Notices notices;
    std::int32_t modified = 0;
};

std::int32_t gRefreshes = 0;

class TextureOptionsTest : public ::testing::Test {
protected:
    ScopedTextureManager textures_;  // outlives TearDown
    void SetUp() override {
        ASSERT_EQ(list_.Init(), 0);
        gTextureUserHooks = TextureUserHooks{};
        gTextureUserHooks.refreshObject = [](void*) { ++gRefreshes; };
        gRefreshes = 0;
    }
    void TearDown() override {
        edit_.End();
        list_.DisposeAll();
        gTextureUserHooks = savedHooks_;
        std::filesystem::remove_all("texture_options_wads");
    }
    TextureRecord* NewTexture(const char* name) {
        auto* texture = new TextureRecord;
        EXPECT_EQ(texture->Init(&list_), 0);
        texture->SetName(name);
        return texture;
    }
    // A texture of a WAD2 file in a folder of the test's own.
    TextureRecord* NewWadTexture(const char* name, K_Path* path) {
        std::filesystem::create_directories("texture_options_wads/q1");
        MipTextureImage image;
        image.name = name;
        image.width = image.height = 16;
        image.pixels.assign(16 * 16, 7);
        const std::vector<std::uint8_t> bytes = BuildWad2File({image});
        std::FILE* file = std::fopen("texture_options_wads/q1/opts.wad", "wb");
        EXPECT_NE(file, nullptr);
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        path->SetText("texture_options_wads/q1/opts.wad");
        TextureRecord* texture = NewTexture(name);
        EXPECT_EQ(texture->AttachFileByReference(*path), 0);
        return texture;
    }

    K_TextureList list_;
    TextureUserHooks savedHooks_ = gTextureUserHooks;
    DocumentRecorder document_;
    TextureOptionsEdit edit_;
    int user_ = 0;
};

TEST_F(TextureOptionsTest, FitThenOkKeepsTheChoiceAndMarksTheDocument) {
    TextureRecord* brick = NewTexture("BRICK");
    brick->AddObjectUser(&user_);
    edit_.Begin(brick, &document_);
    // A new texture tiles.
    EXPECT_FALSE(edit_.Fitted());
    edit_.ChooseFit();
    EXPECT_TRUE(edit_.Fitted());
    EXPECT_EQ(brick->settings.tileH, 1);  // only the working copy so far

    EXPECT_EQ(edit_.Finish(kTextureOptionsOk), 1);
    EXPECT_EQ(brick->settings.tileH, 0);
    EXPECT_EQ(brick->settings.tileV, 0);
    EXPECT_EQ(brick->settings.tileMode, 0);
    EXPECT_STREQ(brick->Name(), "BRICK");
    EXPECT_EQ(document_.modified, 1);
    EXPECT_TRUE(document_.notices.empty());
    edit_.SendClosingNotices();
    EXPECT_EQ(document_.notices, kFourNotices);
    EXPECT_EQ(gRefreshes, 1);
    brick->RemoveObjectUser(&user_);
}

TEST_F(TextureOptionsTest, ApplyTriesTheChoiceRevertAndCancelGoBack) {
    TextureRecord* brick = NewTexture("BRICK");
    brick->AddObjectUser(&user_);
    brick->settings.scaleH = 3 * kFixedOne;  // a setting the dialog does not show stays
    edit_.Begin(brick, &document_);
    const TextureSettings opened = brick->settings;

    edit_.ChooseFit();
    edit_.Apply();
    EXPECT_EQ(brick->settings.tileH, 0);
    EXPECT_EQ(brick->settings.tileMode, 0);
    EXPECT_EQ(gRefreshes, 1);
    EXPECT_EQ(document_.notices, kFourNotices);
    EXPECT_EQ(document_.modified, 0);

    // Revert: the working copy is the opening one again; the texture keeps what Apply gave it.
    edit_.Revert();
    EXPECT_FALSE(edit_.Fitted());
    EXPECT_EQ(edit_.Working(), edit_.Saved());
    EXPECT_EQ(brick->settings.tileH, 0);

    // A result that is neither OK nor Cancel keeps the dialog open and changes nothing.
    EXPECT_EQ(edit_.Finish(7), 0);
    EXPECT_EQ(brick->settings.tileH, 0);
    // Cancel: the settings of the opening, also after Apply; the users refreshed once more.
    edit_.ChooseFit();
    EXPECT_EQ(edit_.Finish(kTextureOptionsCancel), 1);
    EXPECT_EQ(brick->settings, opened);
    edit_.SendClosingNotices();
    EXPECT_EQ(gRefreshes, 2);
    EXPECT_EQ(document_.notices.size(), 8u);
    EXPECT_EQ(document_.modified, 0);
    brick->RemoveObjectUser(&user_);
}

TEST_F(TextureOptionsTest, OnlyANameOfAnotherTextureThatWasNotTheTexturesOwnIsRefused) {
    NewTexture("BRICK");
    NewTexture("STONE");
    TextureRecord* twin = NewTexture("BRICK");  // two records of one name, as a document may hold
    edit_.Begin(twin, &document_);
    edit_.TakeName("BRICK");
    EXPECT_FALSE(edit_.NameTaken());
    edit_.TakeName("STONE");
    EXPECT_TRUE(edit_.NameTaken());
    edit_.TakeName("SLATE");
    EXPECT_FALSE(edit_.NameTaken());
    EXPECT_EQ(edit_.Finish(kTextureOptionsOk), 1);
    EXPECT_STREQ(twin->Name(), "SLATE");
}

TEST_F(TextureOptionsTest, TheTextsTellWhetherTheTextureIsUsedAndWhereItsImageComesFrom) {
    char source[kSourceTextSize];
    // No image at all (a level's texture its file lacked): no source to name.
    TextureRecord* bare = NewTexture("BARE");
    edit_.Begin(bare, &document_);
    EXPECT_STREQ(edit_.UseText(), "(not in use)");
    EXPECT_STREQ(edit_.FormatCaption(), "Type:");
    EXPECT_STREQ(edit_.DimensionsCaption(), "Channel:");
    edit_.SourceText(source);
    EXPECT_STREQ(source, "");

    // A picture embedded in a document: no file either.
    TextureRecord* picture = NewTexture("PICTURE");
    picture->holdCount = 1;
    ASSERT_EQ(picture->AttachEmbedded(), 0);
    K_MemoryOffscreen* pixels = NewMemoryOffscreen();
    ASSERT_EQ(pixels->Init(IntRect{0, 0, 16, 8}, 8), 0);
    ASSERT_EQ(picture->SetPicture(pixels), 0);
    pixels->Dispose();
    edit_.Begin(picture, &document_);
    EXPECT_STREQ(edit_.UseText(), "(in use)");
    EXPECT_EQ(edit_.ImageFile(), nullptr);
    edit_.SourceText(source);
    EXPECT_STREQ(source, "VDIG 16h x 8v");

    // A WAD2 texture: its file, with a blank after each separator.
    K_Path path = {};
    TextureRecord* wad = NewWadTexture("BRICK", &path);
    edit_.Begin(wad, &document_);
    ASSERT_NE(edit_.ImageFile(), nullptr);
    EXPECT_FALSE(edit_.OwnsImageFile());
    EXPECT_STREQ(edit_.FormatCaption(), "Format:");
    EXPECT_STREQ(edit_.DimensionsCaption(), "Dimensions:");
    edit_.SourceText(source);
    EXPECT_STREQ(source, "texture_options_wads/ q1/ opts.wad");
}

TEST_F(TextureOptionsTest, SourceTextsBreakAfterSeparatorsWithin254Characters) {
    const std::string x253(253, 'x');
    const struct {
        std::string text, shown;
    } cases[] = {
        {"C:\\QUAKE\\ID1\\gfx.wad", "C:\\ QUAKE\\ ID1\\ gfx.wad"},
        {"a/b\\c//", "a/ b\\ c/ / "},
        {"", ""},
        {std::string(300, 'x'), std::string(254, 'x')},
        // The separator is the 254th character: no room for its blank.
        {x253 + "\\tail", x253 + "\\"},
        {std::string(252, 'x') + "/tail", std::string(252, 'x') + "/ "},
    };
    for (const auto& c : cases) {
        char shown[kSourceTextSize];
        BreakAfterSlashes(c.text.c_str(), shown);
        EXPECT_EQ(shown, c.shown) << c.text;
    }
}

TEST_F(TextureOptionsTest, CancelKeepsAWad2TexturesImageItemAndItsCounts) {
    K_Path path = {};
    TextureRecord* wad = NewWadTexture("BRICK", &path);
    ASSERT_EQ(wad->AddObjectUser(&user_), 0);
    K_TextureItem* item = wad->Item();
    const std::int32_t items = gTextureManager->ItemCount();
    ASSERT_EQ(item->loadCount, 1);

    edit_.Begin(wad, &document_);
    edit_.ChooseFit();
    edit_.Apply();
    EXPECT_EQ(edit_.Finish(kTextureOptionsCancel), 1);
    // Attaching the same WAD2 file again would have made a second item of the same picture.
    EXPECT_EQ(wad->Item(), item);
    EXPECT_EQ(gTextureManager->ItemCount(), items);
    EXPECT_EQ(wad->RemoveObjectUser(&user_), 0);
    EXPECT_EQ(item->loadCount, 0);
    EXPECT_EQ(wad->GetImage(0), nullptr);

    // An image that did change meanwhile comes back from the file.
    edit_.Begin(wad, &document_);
    wad->SetItem(nullptr);
    EXPECT_EQ(edit_.Finish(kTextureOptionsCancel), 1);
    ASSERT_NE(wad->Item(), nullptr);
    EXPECT_EQ(wad->Item()->Kind(), kTextureWad2);
    EXPECT_NE(wad->GetImage(0), nullptr);
}

}  // namespace
