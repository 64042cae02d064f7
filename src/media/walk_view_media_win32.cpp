// The walk view and the export command joined to the movie writers.
#include "media/walk_view_media.h"

#include <windows.h>

#include <new>

#include "app/controller.h"
#include "app/settings.h"
#include "core/file.h"
#include "core/result.h"
#include "media/avi_file.h"
#include "media/option_dialog.h"
#include "media/path_movie.h"
#include "quake/export_command.h"
#include "walk/observer.h"
#include "walk/window/walk_view_export.h"
#include "walk/window/walk_view_pane.h"

namespace {

K_File* NewAviFile(std::int32_t fileKind, std::uint32_t type, std::uint32_t creator,
                   const char* filter, const char* prompt) {
    auto* file = new (std::nothrow) K_AviFile;
    // Init runs only on a file that was really allocated; without memory the caller gets null.
    if (file) file->Init(fileKind, type, creator, filter, prompt);
    return file;
}

std::int32_t OpenAvi(K_File* file) {
    auto* avi = dynamic_cast<K_AviFile*>(file);
    // A file of another class, or a null one, gives -1 instead of a call; CloseAvi answers the
    // same way.
    return avi ? avi->OpenAvi() : -1;
}

std::int32_t CloseAvi(K_File* file) {
    auto* avi = dynamic_cast<K_AviFile*>(file);
    return avi ? avi->CloseAvi() : -1;
}

std::int32_t WriteSceneHostFile(K_SceneHost* host, K_File* file, std::int32_t kind) {
    return WriteFromFrontWalkView(host, file, kind);
}

}  // namespace

std::int32_t RecordWalkViewMovie(K_WalkViewPane* pane, K_Stream* file, std::int32_t format) {
    if (!pane || !file) return kResultFailed;
    K_Controller* owner = pane->Owner();
    // The owner may be missing or keep settings of another class. The request then carries null
    // settings, and recording is still attempted.
    auto* settings = owner ? dynamic_cast<K_Settings*>(owner->Settings()) : nullptr;
    PathMovieRequest request;
    request.settings = settings ? settings->Export() : nullptr;
    // This is null when the pane's camera is not an observer, and RunPathMovie receives it like
    // that.
    request.observer = dynamic_cast<K_Observer*>(pane->Camera());
    request.pane = pane;
    request.file = file;
    request.format = format;
    // The size of the primary display in pixels, measured anew for each recording.
    request.screen = IntRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    request.window = pane->ContentRect();
    // Both callbacks hold the bare pane pointer, so the pane must stay alive for as long as the
    // request is in use.
    request.beginRecording = [pane] { pane->BeginRecording(); };
    request.endRecording = [pane] { pane->EndRecording(); };
    return RunPathMovie(request);
}

void InstallMediaServices() {
    // Walk view recordings take this route, while the export command goes through the service
    // table below.
    SetWalkMovieRecorder(RecordWalkViewMovie);
    SnapshotMovieServices services;
    services.newAviFile = NewAviFile;
    services.openAvi = OpenAvi;
    services.closeAvi = CloseAvi;
    services.write = WriteSceneHostFile;
    services.makeOptionSet = RunOptionSet;
    // The table is handed over only after its five functions are set, so the export command does
    // not see it half filled.
    SetSnapshotMovieServices(services);
}
