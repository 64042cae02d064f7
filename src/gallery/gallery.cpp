/*
 * Hosts the preview scene of an object library: it sets up the observer, carries the library file
 * and walk window as borrowed pointers, and builds a fresh world for each previewed item. Library
 * transfer and the untouched test are passed on to the walk window, which must be set after Init
 * because Init clears it. ResetPreviewWorld tears down the holder and texture list and makes new
 * ones, so pointers to earlier preview objects are dead after it.
 */
#include "gallery/gallery.h"

#include <new>

#include "app/settings.h"
#include "core/array.h"
#include "core/file.h"
#include "core/result.h"
#include "math/fixed_vector.h"
#include "model/model_object.h"
#include "textures/texture_list.h"
#include "walk/model_holder.h"
#include "walk/observer.h"

namespace {

constexpr Fixed kWholeUnit = 0x10000;
constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr std::uint16_t kOpaque = 0xFFFF;
constexpr std::int32_t kBothSides = 1;

// The feature prism's outline, in 16.16 units.
constexpr FixedPoint2 kPrismOutline[] = {
    {0 * kWholeUnit, 120 * kWholeUnit},
    {120 * kWholeUnit, 120 * kWholeUnit},
    {120 * kWholeUnit, -120 * kWholeUnit},
    {0 * kWholeUnit, -120 * kWholeUnit},
};
constexpr std::int32_t kPrismAxis = 2;
constexpr std::int32_t kPrismForm = 1;
constexpr Fixed kPrismExtent1 = 350 * kWholeUnit;
constexpr Fixed kPrismExtent2 = 249 * kWholeUnit;

// The outline array is only needed while the prism is set up and is destroyed whether or not an
// object was made. Null means no memory.
K_ModelObject* MakeFeaturePrism(K_ModelHolder* holder) {
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), 4);
    if (!outline) return nullptr;
    for (const FixedPoint2& point : kPrismOutline)
        outline->Append(&point);
    K_ModelObject* prism = holder->NewModelObject();
    if (prism) {
        prism->Init(holder);
        prism->InitPrism(kPrismAxis, kPrismForm, outline, kPrismExtent1, kPrismExtent2);
        prism->SetColour(kWhite, kOpaque, kBothSides);
    }
    outline->Destroy();
    return prism;
}

}  // namespace

std::int32_t K_Gallery::Init(K_Object* owner) {
    const std::int32_t result = K_SceneHost::Init(owner);
    // Cleared before the result is looked at, so both are null even when the host's Init failed.
    libraryFile_ = nullptr;
    walkWindow_ = nullptr;
    if (result != 0) return result;
    FixedVector3 position;
    FixedVector3 angles;
    GetObserverPlacement(&position, &angles);
    // The whole part of y replaced, its fraction kept.
    position.y = kGalleryObserverY * kWholeUnit + (position.y & 0xFFFF);
    SetObserverPlacement(position, angles);
    return 0;
}

std::int32_t K_Gallery::ReadWrite(K_Stream* stream) {
    return walkWindow_ ? walkWindow_->TransferLibrary(stream) : kResultFailed;
}

std::int32_t K_Gallery::IsUntouched() {
    return !walkWindow_ || walkWindow_->ItemCount() == 0 ? 1 : 0;
}

void K_Gallery::SetLibraryFile(K_File* file) {
    libraryFile_ = file;
    char name[kFileNameLength] = {};
    if (file) file->NameWithExtension(name);
    SetTitle(name);
}

std::int32_t K_Gallery::ResetPreviewWorld(bool addPrism, K_ModelObject** root,
                                          K_ModelObject** prism) {
    if (root) *root = nullptr;
    if (prism) *prism = nullptr;
    const K_LightingSettings* lighting = settings_->Lighting();
    // The objects go before the texture records they use.
    if (holder_) holder_->Dispose();
    // Cleared at once, since the world came from the holder: a return further down must not leave
    // pointers to disposed objects.
    holder_ = nullptr;
    world_ = nullptr;
    if (textures_[0]) {
        textures_[0]->ReleaseAll(1);
        textures_[0]->Dispose();
    }
    textures_[0] = new (std::nothrow) K_TextureList;
    if (!textures_[0] || textures_[0]->Init() != 0) return kResultNoMemory;
    textures_[0]->SetOwner(this);

    holder_ = NewModelHolder();
    if (!holder_ || holder_->Init(this) != 0) return kResultNoMemory;
    world_ = holder_->Model();
    if (!world_) return kResultNoMemory;
    world_->SetColour(lighting->background, kOpaque, kBothSides);
    // A prism that cannot be made is no failure: the world stands without it and `prism` receives
    // null.
    K_ModelObject* added = addPrism ? MakeFeaturePrism(holder_) : nullptr;
    if (added) world_->AddChild(added);

    // The observer still refers to the disposed holder, so it gets the new one before the reset
    // notice goes out.
    if (observer_) {
        observer_->SetHolder(holder_);
        observer_->AttachModel();
    }
    FillControllerRecord(this);
    ReceiveCommand(nullptr, kNoticeEvent, kNoticeResetScene, 0);
    world_->ClearUnits();
    if (root) *root = world_;
    if (prism) *prism = added;
    return 0;
}

K_Gallery* NewLibraryGallery(K_Object* frame, K_File* file, bool threeD) {
    auto* gallery = new (std::nothrow) K_Gallery;
    if (!gallery) return nullptr;
    // A half-made gallery is freed here; the caller sees only null.
    if (gallery->Init(frame) != 0) {
        gallery->Free();
        return nullptr;
    }
    gallery->SetOwner(frame);
    gallery->SetThreeD(threeD);
    gallery->SetLibraryFile(file);
    return gallery;
}
