// The Texture menu without a window: its items and command keys, the enabling by selection and
// the removal question.
#include "app/texture_menu_rules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/menu.h"

namespace {

// Each menu test fills a fresh menu through BuildTextureMenuItems and reads it back by item
// number, counted from 1. The kTextureMenu constants are used as those numbers, so they hold only
// while the build order stays the same. MenuPtr ends a menu through Dispose instead of delete,
// also when a failed ASSERT leaves the test early.
struct MenuDisposer {
    void operator()(K_Menu* menu) const { menu->Dispose(); }
};
using MenuPtr = std::unique_ptr<K_Menu, MenuDisposer>;

TEST(TextureMenuRules, ItemsCarryTheirCommandKeysWithASeparatorBeforeTheOptions) {
    MenuPtr menu(NewMenu("Texture", nullptr));
    ASSERT_EQ(BuildTextureMenuItems(menu.get()), 0);
    std::vector<std::string> items;
    std::string keys;
    for (std::int32_t i = 1; i <= menu->ItemCount(); ++i) {
        const MenuItemRecord* item = menu->ItemAt(i);
        items.push_back(item->separator ? "-" : menu->GetItemText(i));
        // An item without a command key adds a dot, so the separator in fourth place gives the dot
        // in "LXD.O".
        keys += item->commandChar ? static_cast<char>(item->commandChar) : '.';
    }
    EXPECT_EQ(items, (std::vector<std::string>{"Add Textures...", "Remove Texture...",
                                               "Duplicate Texture", "-", "Texture Options..."}));
    EXPECT_EQ(keys, "LXD.O");
    // The separator counts as an item, so the options are number 5, not 4.
    EXPECT_EQ(menu->GetItemText(kTextureMenuOptions), "Texture Options...");
}

TEST(TextureMenuRules, OnlyAddingNeedsNoSelectedTexture) {
    MenuPtr menu(NewMenu("Texture", nullptr));
    ASSERT_EQ(BuildTextureMenuItems(menu.get()), 0);
    // The second false shows that items once enabled are disabled again.
    for (const bool selected : {false, true, false}) {
        UpdateTextureMenuItems(menu.get(), selected);
        EXPECT_TRUE(menu->ItemAt(kTextureMenuAdd)->IsEnabled());
        for (std::int32_t item : {kTextureMenuRemove, kTextureMenuDuplicate, kTextureMenuOptions})
            EXPECT_EQ(menu->ItemAt(item)->IsEnabled(), selected) << item << " " << selected;
    }
}

TEST(TextureMenuRules, RemovingAHeldTextureWarnsThatObjectsLoseIt) {
    EXPECT_EQ(RemoveTextureQuestion("brick", false), "Remove texture \"brick\"?");
    EXPECT_EQ(RemoveTextureQuestion("brick", true),
              "Remove texture \"brick\"?  Objects using this texture will no longer be textured.");
    // The longest name a texture has still fits whole.
    const std::string name(63, 'n');
    // Matching the text on both sides of the closing quote catches a cut in the name or after it.
    EXPECT_NE(RemoveTextureQuestion(name.c_str(), true).find(name + "\"?  Objects"),
              std::string::npos);
}

}  // namespace
