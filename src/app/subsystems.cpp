#include "app/subsystems.h"

#include <new>

#include "core/result.h"
#include "model/object_undo_records.h"
#include "model/sound_list.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "raster/raster.h"

std::int32_t StartSubsystems() {
    if (!gSoundList) {
        gSoundList = new (std::nothrow) K_SoundList;
        if (!gSoundList) return kResultNoMemory;
        gSoundList->Init();
    }
    RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
    RegisterUndoRecordFamily(kUndoKindSurfaces, &SurfaceUndoFamily());
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    if (StartRaster() != 0) {
        StopSubsystems();
        return kResultNoMemory;
    }
    if (!gUndoStack && StartUndoStack() != 0) {
        StopSubsystems();
        return kResultNoMemory;
    }
    return 0;
}

void StopSubsystems() {
    if (gSoundList) gSoundList->Destroy();
    gSoundList = nullptr;
    ShutdownUndoStack();
    StopRaster();
}
