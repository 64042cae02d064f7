/*
 * Builds the Texture menu, enables its items to suit the selection and words the question asked
 * before a removal. Item positions count from 1 and must match the TextureMenuItem values, which
 * the enabling code uses.
 */
#include "app/texture_menu_rules.h"

#include <cstdio>

#include "ui/menu.h"

std::int32_t BuildTextureMenuItems(K_Menu* menu) {
    static constexpr struct {
        const char* text;
        char command;
    } kItems[] = {{"Add Textures...", 'L'},
                  {"Remove Texture...", 'X'},
                  {"Duplicate Texture", 'D'},
                  {nullptr, 0},
                  {"Texture Options...", 'O'}};
    std::int32_t position = 0;
    for (const auto& item : kItems) {
        // The separator takes a position too, which is why the last entry gets 5, the value of
        // kTextureMenuOptions.
        ++position;
        const std::int32_t result =
            item.text ? menu->AppendItem(item.text) : menu->AppendSeparator();
        if (result < 0) return result;
        if (item.command) menu->SetItemCommandChar(position, item.command);
    }
    return 0;
}

void UpdateTextureMenuItems(K_Menu* menu, bool textureSelected) {
    menu->EnableItem(kTextureMenuAdd, true);
    for (std::int32_t item : {kTextureMenuRemove, kTextureMenuDuplicate, kTextureMenuOptions})
        menu->EnableItem(item, textureSelected);
}

std::string RemoveTextureQuestion(const char* name, bool held) {
    // The longer text with a 63-character name takes 138 bytes including the terminator; anything
    // beyond the buffer is cut.
    char question[192];
    std::snprintf(question, sizeof question,
                  held ? "Remove texture \"%s\"?  Objects using this texture will no longer "
                         "be textured."
                       : "Remove texture \"%s\"?",
                  name ? name : "");
    return question;
}
