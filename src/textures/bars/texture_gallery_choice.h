// The texture gallery bar's drop-down list: every texture gallery's name in upper case, then
// "CUSTOM"; items count from 1, so the current item is the current gallery + 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

std::vector<std::string> TextureGalleryComboItems(const std::vector<std::string>& galleryNames);
// The combo's item for the current gallery.
inline std::int32_t TextureGalleryComboItem(std::int32_t currentGallery) {
    return currentGallery + 1;
}
// A choice of item k: a gallery item makes its gallery current and answers true (the frame is
// then told to redo its texture lists); "CUSTOM" and items outside the list change nothing.
bool ChooseTextureGallery(std::int32_t item, std::int32_t galleryCount,
                          std::int32_t* currentGallery);
