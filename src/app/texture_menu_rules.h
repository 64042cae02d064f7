// The Texture menu of the Textures bar's info pane as far as it needs no window: its items
// ("Add Textures...", "Remove Texture...", "Duplicate Texture", "Texture Options..."), which of
// them a selection enables, and the question a removal asks.  Portable, so the menu is tested
// without a display (the pane and its menu: texture_info_pane.h).
#pragma once

#include <cstdint>
#include <string>

class K_Menu;

// Items of the Texture menu.
enum TextureMenuItem : std::int32_t {
    kTextureMenuAdd = 1,
    kTextureMenuRemove = 2,
    kTextureMenuDuplicate = 3,
    kTextureMenuOptions = 5,
};

// Appends the items, a separator before "Texture Options...", each with its command key (L, X,
// D, O).  0, or the menu's negative result.
std::int32_t BuildTextureMenuItems(K_Menu* menu);
// "Add Textures..." always; the others only with a texture selected (not "No Texture").
void UpdateTextureMenuItems(K_Menu* menu, bool textureSelected);
// The question before a texture goes; a texture that objects hold warns that they lose it.
std::string RemoveTextureQuestion(const char* name, bool held);
