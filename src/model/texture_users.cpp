// What the texture records ask of their users: the world model's objects, surfaces and surface
// features rebuild their texture data or take another texture when a record asks them to.
#include "model/free_notice.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "textures/texture_record.h"
#include "walk/model_holder.h"

namespace {

// The pointer arrives untyped and the cast checks nothing, so only a model object may be passed;
// the other handlers cast to their own class in the same way.
void RefreshObject(void* object) {
    static_cast<K_ModelObject*>(object)->RefreshTextureCoords();
}

void RefreshSurface(void* surface) {
    static_cast<K_Surface*>(surface)->RefreshTextureCoords();
}

void RefreshFeature(void* feature) {
    static_cast<K_SurfaceFeature*>(feature)->UpdateTextureMapping();
}

void ReplaceOnObject(void* user, TextureRecord* from, TextureRecord* to) {
    auto* object = static_cast<K_ModelObject*>(user);
    // The sides are tested one by one: if side 0 holds `from` and side 2 holds another texture,
    // only side 0 changes.
    for (const std::int32_t side : {0, 2})
        if (object->GetTexture(side) == from) object->SetTexture(to, side);
}

void ReplaceOnSurface(void* user, TextureRecord* from, TextureRecord* to) {
    auto* surface = static_cast<K_Surface*>(user);
    for (const std::int32_t side : {0, 2})
        if (surface->OverrideTexture(side) == from) surface->SetTextureOverride(to, side);
}

void ReplaceOnFeature(void* user, TextureRecord* from, TextureRecord* to) {
    auto* feature = static_cast<K_SurfaceFeature*>(user);
    if (feature->GetTexture() == from) feature->SetTexture(to);
}

// Returns false when the object has no holder, and then nothing is stamped.
bool BumpChangeStamp(void* user) {
    K_ModelHolder* holder = static_cast<K_ModelObject*>(user)->Owner();
    if (!holder) return false;
    holder->BumpChangeStamp();
    return true;
}

// Accepts null, because SceneOfSurface passes on its surface's owner unchecked. A missing object
// or holder gives null.
const void* SceneOfObject(void* user) {
    K_ModelHolder* holder = user ? static_cast<K_ModelObject*>(user)->Owner() : nullptr;
    return holder ? holder->Owner() : nullptr;
}

const void* SceneOfSurface(void* user) {
    return SceneOfObject(static_cast<K_Surface*>(user)->Owner());
}

// Climbs from feature to surface, object, holder and the holder's owner. The surface is tested
// here because SceneOfSurface reads through its argument at once.
const void* SceneOfFeature(void* user) {
    K_Surface* surface = static_cast<K_SurfaceFeature*>(user)->Owner();
    return surface ? SceneOfSurface(surface) : nullptr;
}

void ReleasingTexture(const TextureRecord* texture) {
    TellFreeing(texture);
}

}  // namespace

// The handlers of one group share a signature, so one stored in the wrong slot could still compile
// and would then cast its pointer to the wrong class.
void InstallTextureUserHooks() {
    gTextureUserHooks.sceneOfObject = SceneOfObject;
    gTextureUserHooks.sceneOfSurface = SceneOfSurface;
    gTextureUserHooks.sceneOfFeature = SceneOfFeature;
    gTextureUserHooks.refreshObject = RefreshObject;
    gTextureUserHooks.refreshSurface = RefreshSurface;
    gTextureUserHooks.refreshFeature = RefreshFeature;
    gTextureUserHooks.replaceOnObject = ReplaceOnObject;
    gTextureUserHooks.replaceOnSurface = ReplaceOnSurface;
    gTextureUserHooks.replaceOnFeature = ReplaceOnFeature;
    gTextureUserHooks.bumpChangeStamp = BumpChangeStamp;
    gTextureUserHooks.releasing = ReleasingTexture;
}
