/*
 * Brings the process-wide services up as a chain that stops at the first non-zero result, and
 * takes them down again. The makers return 0 at once when their global is already set, so an
 * existing object is kept. StopSubsystems is both the normal shutdown and the failure path, which
 * is why it tests each global it releases and clears it afterwards.
 */
#include "app/subsystems.h"

#include <new>

#include "app/gallery_services.h"
#include "app/splash.h"
#include "core/result.h"
#include "core/stream.h"
#include "model/object_undo_records.h"
#include "model/sound_list.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "raster/raster.h"
#include "textures/texture_list.h"
#include "textures/texture_manager.h"
#include "walk/camera_buffers.h"

std::int32_t gUntitledCounter = 0;
std::uint32_t gDocumentType = 0;
K_Stream* gClipboardStream = nullptr;

namespace {

std::int32_t MakeTextureList() {
    if (gTextureList) return 0;
    auto* list = new (std::nothrow) K_TextureList;
    // One branch serves both failures, since deleting null does nothing; the global is set only
    // once Init has succeeded.
    if (!list || list->Init() != 0) {
        delete list;
        return kResultNoMemory;
    }
    gTextureList = list;
    return 0;
}

std::int32_t MakeTextureManager() {
    if (gTextureManager) return 0;
    auto* manager = new (std::nothrow) TextureManager;
    if (!manager) return kResultNoMemory;
    if (manager->Init() != 0) {
        // A manager that fails Init is released by its own Dispose, and gTextureManager stays null
        // so a later start tries again.
        manager->Dispose();
        return kResultNoMemory;
    }
    gTextureManager = manager;
    return 0;
}

std::int32_t MakeSoundList() {
    if (gSoundList) return 0;
    gSoundList = new (std::nothrow) K_SoundList;
    if (!gSoundList) return kResultNoMemory;
    gSoundList->Init();
    return 0;
}

std::int32_t MakeClipboard() {
    if (gClipboardStream) return 0;
    auto* stream = new (std::nothrow) K_Stream;
    if (!stream) return kResultNoMemory;
    stream->Init(kStreamWriting);
    gClipboardStream = stream;
    return 0;
}

}  // namespace

std::int32_t StartSubsystems(std::int32_t (*makeStartupFrame)()) {
    gUntitledCounter = -1;
    CreateIconStrips();
    std::int32_t result = MakeTextureList();
    if (result == 0) result = MakeTextureManager();
    if (result == 0) result = MakeSoundList();
    if (result == 0 && StartRaster() != 0) result = kResultNoMemory;
    if (result == 0) result = AllocWalkWorkArrays();
    // The texture list and manager, sound list, raster and walk arrays exist before the hook makes
    // a frame; the clipboard and undo stack do not yet. A null hook counts as success.
    if (result == 0) {
        ShowSplashScreen();
        gDocumentType = kDocumentTypeMzw;
        if (makeStartupFrame) result = makeStartupFrame();
    }
    if (result == 0) result = MakeClipboard();
    if (result == 0) {
        // The three record families are registered before the undo stack is started; a stack that
        // already exists is kept.
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        RegisterUndoRecordFamily(kUndoKindSurfaces, &SurfaceUndoFamily());
        RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
        if (!gUndoStack && StartUndoStack() != 0) result = kResultNoMemory;
    }
    // Failures from the whole chain meet here, so the caller has nothing to stop after a non-zero
    // result.
    if (result != 0) {
        StopSubsystems();
        return result;
    }
    LoadGalleries();
    return 0;
}

// The texture manager goes before the texture list, the reverse of their making. Cleared pointers
// let a second call skip these objects and let StartSubsystems make new ones.
void StopSubsystems() {
    if (gSoundList) gSoundList->Destroy();
    gSoundList = nullptr;
    if (gClipboardStream) gClipboardStream->Destroy();
    gClipboardStream = nullptr;
    if (gTextureManager) gTextureManager->Dispose();
    gTextureManager = nullptr;
    if (gTextureList) gTextureList->Dispose();
    gTextureList = nullptr;
    StopRaster();
    FreeWalkWorkArrays();
    FreeGalleries();
    FreeIconStrips();
    ShutdownUndoStack();
}
