/*
 * Decision rules for scene and document frames, worked out from plain arguments with no window
 * calls and no state kept between calls, so the caller carries out each answer itself.
 */
#include "app/document_frame.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/file.h"

// Edits the caller's buffer: "HOUSE-08" becomes "HOUSE" and gives 8. A number too large is still
// cut off though the answer is 0, so 0 alone does not tell whether the text changed.
std::int32_t ParseNumberSuffix(char* text) {
    char* hyphen = std::strrchr(text, '-');
    if (!hyphen) return 0;
    for (const char* c = hyphen + 1; *c; ++c)
        if (*c < '0' || *c > '9') return 0;
    // Decimal, so that "-08" continues at 8; a number past 32 bits gives 0.
    errno = 0;
    const long long number = hyphen[1] ? std::strtoll(hyphen + 1, nullptr, 10) : 0;
    *hyphen = '\0';
    // Only digits got this far, so the number cannot be negative and the upper bound is enough.
    return errno == 0 && number <= INT32_MAX ? static_cast<std::int32_t>(number) : 0;
}

SceneFrameCommand SceneFrameCommandOf(std::int32_t code, bool hasParent) {
    // Tested before the codes, so a gallery frame never acts on even the gallery commands itself.
    if (hasParent) return SceneFrameCommand::kToParent;
    switch (code) {
        case kShowGallery2DCommand:
            return SceneFrameCommand::kShowGallery2D;
        case kShowGallery3DCommand:
            return SceneFrameCommand::kShowGallery3D;
        case kSelectTextureLibraryCommand:
            return SceneFrameCommand::kSelectTextureLibrary;
        default:
            return SceneFrameCommand::kFrame;
    }
}

std::int32_t SceneFrameOpenMode(std::int32_t mode) {
    if (mode == 500) return 6;
    return mode == 5 || mode == 6 || mode == 9 ? mode : 0;
}

std::int32_t SameDocumentFile(const K_File* mine, const K_File* theirs) {
    // A missing file matches nothing, not even another missing one.
    if (!mine || !theirs) return 0;
    if (mine->GetDialogChoice() != theirs->GetDialogChoice()) return 0;
    char mineName[kFileNameLength] = {};
    char theirName[kFileNameLength] = {};
    mine->NameWithExtension(mineName);
    theirs->NameWithExtension(theirName);
    return std::strcmp(mineName, theirName) == 0 ? 1 : 0;
}

SceneBarsPlan PlanSceneBars(std::int32_t toggle, bool hasGallery, bool galleryShown,
                            bool texturesVisible) {
    SceneBarsPlan plan;
    plan.flipGallery = toggle == 1 && hasGallery;
    // Uses the state after the flip: toggle 1 on a shown gallery gives false, which also keeps
    // visible textures out of the side bar.
    plan.besideGallery = hasGallery && (plan.flipGallery ? !galleryShown : galleryShown);
    plan.galleryToSide = plan.besideGallery;
    plan.texturesToSide = plan.besideGallery || (!hasGallery && texturesVisible);
    return plan;
}
