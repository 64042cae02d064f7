// The texture gallery bar's list and choices.
#include "textures/bars/texture_gallery_choice.h"

#include <cctype>

std::vector<std::string> TextureGalleryComboItems(const std::vector<std::string>& galleryNames) {
    std::vector<std::string> items;
    items.reserve(galleryNames.size() + 1);
    for (std::string name : galleryNames) {
        // The cast to unsigned char keeps toupper defined for bytes above 127, negative where char
        // is signed.
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        items.push_back(std::move(name));
    }
    items.emplace_back("CUSTOM");
    return items;
}

bool ChooseTextureGallery(std::int32_t item, std::int32_t galleryCount,
                          std::int32_t* currentGallery) {
    // With 3 galleries, item 3 stores index 2, while item 4 is "CUSTOM" and fails the upper bound.
    if (!currentGallery || item < 1 || item > galleryCount) return false;
    *currentGallery = item - 1;
    return true;
}
