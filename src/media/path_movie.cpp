// The recording protocol of a path movie.
#include "media/path_movie.h"

#include <algorithm>

#include "app/settings.h"
#include "core/array.h"
#include "core/progress.h"
#include "core/result.h"
#include "draw/bmp_writer.h"
#include "draw/offscreen.h"
#include "media/flc_writer.h"
#include "media/movie_writer.h"
#include "media/observer_path.h"
#include "media/pics_writer.h"
#include "walk/observer.h"

namespace {

// The walk view drawn at placement i of the frame path.
class PathScene : public K_MovieScene {
public:
    PathScene(K_Observer* observer, K_Pane* pane, K_Array* path)
        : observer_(observer), pane_(pane), path_(path) {}
    void GoToPlacement(std::int32_t index) override {
        // An index outside the path leaves the observer at its previous placement.
        if (index < 0 || index >= path_->Count()) return;
        FixedVector3 position, angles;
        static_cast<K_Viewpoint*>(path_->PointerAt(index))->GetPlacement(&position, &angles);
        observer_->MoveToNoRecord(position, angles);
    }
    std::int32_t DrawInto(K_MovieFrame* frame) override {
        // A missing pane or frame, or a frame without a drawable, fails here before any drawing is
        // tried.
        if (!pane_ || !frame || !frame->Drawable()) return kResultFailed;
        return DrawPaneToPort(pane_, frame->Drawable());
    }

private:
    // All three pointers are borrowed. RunPathMovie frees the path itself, so the scene must not
    // be used after that.
    K_Observer* observer_;
    K_Pane* pane_;
    K_Array* path_;
};

// The observer's viewpoints as a list of (not owned) pointers.
K_Array* ViewpointList(const K_Observer& observer) {
    K_Array* list = NewArray(0, kPointerSize, 4);
    if (!list) return nullptr;
    for (std::int32_t i = 0; i < observer.ViewpointCount(); ++i)
        if (list->AppendPointer(observer.ViewpointAt(i)) < 0) {
            // Only the list is given up on a failed append; the viewpoints in it still belong to
            // the observer.
            list->Destroy();
            return nullptr;
        }
    return list;
}

}  // namespace

K_MovieWriter* NewMovieWriter(std::int32_t format) {
    switch (format) {
        case kMoviePics:
            return new K_PicsWriter;
        case kMovieQuickTime:
            return new K_QuickTimeWriter;
        case kMovieAnimator:
            return new K_FlcWriter;
        default:
            // AVI has no case of its own and gets here with the unknown codes, so the result can
            // be null and callers have to check it.
            return NewPlatformMovieWriter(format);
    }
}

IntRect PictureRectOf(const K_ExportSettings& settings, const IntRect& screen,
                      const IntRect& window) {
    auto size = [](std::int32_t w, std::int32_t h) { return IntRect{0, 0, w, h}; };
    // Preset 0 and unknown presets return the stored rectangle unchanged, wherever its corner
    // lies. The others start at (0, 0): with preset 5, a window of (100, 50, 740, 530) gives (0,
    // 0, 640, 480).
    switch (settings.pictureSizePreset) {
        case 0:
            return settings.pictureRect;
        case 1:
            return size(512, 342);
        case 2:
            return size(512, 384);
        case 3:
        case 7:
            return size(640, 480);
        case 4:
            return size(screen.right - screen.left, screen.bottom - screen.top);
        case 5:
            return size(window.right - window.left, window.bottom - window.top);
        case 6:
            return size(320, 200);
        case 8:
            return size(800, 600);
        case 9:
            return size(1024, 768);
        default:
            return settings.pictureRect;
    }
}

std::int32_t WriteSnapshotBmp(K_ExportSettings* settings, K_Pane* pane, K_Stream* file,
                              const IntRect& screen, const IntRect& window) {
    if (!settings || !pane || !file) return kResultFailed;
    K_Offscreen* image = NewOffscreen();
    if (!image) return kResultFailed;
    // From here each step runs only while the result is 0, and every path reaches the Dispose
    // below, so the off-screen is released after a failure too.
    std::int32_t result = image->Init(PictureRectOf(*settings, screen, window), -1, nullptr);
    if (result == 0) result = DrawPaneToPort(pane, image);
    if (result == 0) {
        auto* writer = new K_BmpWriter;
        writer->Init(file, image);
        // The flag is turned round for the writer: a colourFlag of 0 passes 1, which asks for
        // grey, and any other value passes 0.
        result = writer->Write(settings->colourDepth, settings->colourFlag == 0 ? 1 : 0,
                               settings->compression);
        // The writer was initialised with the off-screen, so it goes before the image is disposed
        // of.
        writer->Free();
    }
    image->Dispose();
    // Whatever error code a step gave, the caller sees only 0 or kResultFailed.
    return result == 0 ? 0 : kResultFailed;
}

std::int32_t RunPathMovie(const PathMovieRequest& request) {
    K_ExportSettings* settings = request.settings;
    K_Observer* observer = request.observer;
    if (!settings || !observer) return kResultFailed;
    const IntRect frameRect = PictureRectOf(*settings, request.screen, request.window);
    K_Array* viewpoints = ViewpointList(*observer);
    if (!viewpoints) return kResultFailed;
    K_Array* path = nullptr;
    const std::int32_t count = viewpoints->Count();
    // With an empty list count - 1 would be -1, so no path is built and the null path ends the
    // function below.
    if (count > 0) {
        // The settings' numbers may outlive viewpoints deleted since: both paths take the range
        // clamped to the list, so a smooth path never meets a range it cannot resample.
        const std::int32_t first = std::min<std::int32_t>(settings->firstFrame, count - 1);
        // With 5 viewpoints and a stored lastFrame of 9, last becomes 4, the index of the final
        // viewpoint.
        const std::int32_t last = std::min<std::int32_t>(settings->lastFrame, count - 1);
        path = settings->smoothPath != 0 ? ResampleObserverPath(viewpoints, first, last, 2)
                                         : CopyObserverPath(viewpoints, first, last);
    }
    // The list served only to build the path; destroying it here covers the early returns that
    // follow.
    viewpoints->Destroy();
    // No saved viewpoints: nothing to record.
    if (!path || path->Count() == 0) {
        FreeFramePath(path);
        return kResultFailed;
    }
    K_MovieWriter* writer = NewMovieWriter(request.format);
    if (!writer) {
        FreeFramePath(path);
        return kResultFailed;
    }
    FixedVector3 position, angles;
    // Taken before the recording moves the observer from frame to frame, so that the user's own
    // placement can be put back afterwards.
    observer->GetPlacementRaw(&position, &angles);
    const std::int32_t frames = path->Count();
    SetProgressMaximum(frames);
    // No return lies between this call and endRecording, so a recording that has begun is also
    // ended. Both callbacks may be left empty.
    if (request.beginRecording) request.beginRecording();

    PathScene scene(observer, request.pane, path);
    writer->Init(settings, request.file);
    // The writer is told the frame count up front, the same number that the progress maximum was
    // set to.
    writer->Open(frameRect, settings->colourDepth, frames);
    // The writer drives the scene from here: GoToPlacement puts the observer at a path entry and
    // DrawInto draws the pane from there.
    writer->RecordFrames(&scene);

    // The observer returns before endRecording runs, so that callback already finds it at its old
    // placement.
    observer->MoveToNoRecord(position, angles);
    // Close's result is kept in a local because the writer is freed before the function returns
    // it.
    const std::int32_t result = writer->Close();
    writer->Free();
    // The path goes after the writer, since the scene given to RecordFrames reads its placements
    // from it.
    FreeFramePath(path);
    if (request.endRecording) request.endRecording();
    return result;
}
