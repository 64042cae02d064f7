/*
 * Checks how gallery names become combo items and how a chosen item turns back into a gallery
 * index. Items count from 1 and galleries from 0, and the item after the last gallery is CUSTOM.
 */
#include "textures/bars/texture_gallery_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(TextureGalleryChoice, ItemsAreTheGalleriesInUpperCaseThenCustom) {
    EXPECT_EQ(TextureGalleryComboItems({"Base", "metal 2"}),
              (std::vector<std::string>{"BASE", "METAL 2", "CUSTOM"}));
    EXPECT_EQ(TextureGalleryComboItems({}), std::vector<std::string>{"CUSTOM"});
    EXPECT_EQ(TextureGalleryComboItem(0), 1);
}

TEST(TextureGalleryChoice, AGalleryItemMakesItsGalleryCurrentCustomNothing) {
    // With two galleries item 3 is CUSTOM; it, 0 and -2 return false and leave the starting 7
    // untouched.
    const struct {
        std::int32_t item;
        bool changed;
        std::int32_t current;
    } cases[] = {{1, true, 0}, {2, true, 1}, {3, false, 7}, {0, false, 7}, {-2, false, 7}};
    for (const auto& c : cases) {
        std::int32_t current = 7;
        EXPECT_EQ(ChooseTextureGallery(c.item, 2, &current), c.changed) << c.item;
        EXPECT_EQ(current, c.current) << c.item;
    }
}

}  // namespace
