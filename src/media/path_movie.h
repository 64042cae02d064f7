// The recording of a path movie: the observer walks the frame path made from its saved
// viewpoints and the walk view is drawn into a movie writer once per frame.  The walk window's
// path-movie command calls RunPathMovie; the writer comes from the movie format code.
#pragma once

#include <cstdint>
#include <functional>

#include "math/int_types.h"

class K_Drawable;
class K_ExportSettings;
class K_MovieWriter;
class K_Observer;
class K_Pane;
class K_Stream;

// Movie format codes.
inline constexpr std::int32_t kMoviePics = 4;
inline constexpr std::int32_t kMovieQuickTime = 5;
inline constexpr std::int32_t kMovieAnimator = 22;
inline constexpr std::int32_t kMovieAvi = 24;

// The pane drawn into the port (K_Pane::DrawToPort): its result; -1 without a display.
std::int32_t DrawPaneToPort(K_Pane* pane, K_Drawable* port);

// A new writer for the format code (zero-filled, not yet initialised), or null for another code.
K_MovieWriter* NewMovieWriter(std::int32_t format);
// The writers over platform services (AVI over Video for Windows): null without them.
K_MovieWriter* NewPlatformMovieWriter(std::int32_t format);

// The picture rectangle of the export settings: the custom rectangle with preset 0, else
// (0, 0, width, height) of the preset's size; preset 4 is the screen's size and 5 the window's.
IntRect PictureRectOf(const K_ExportSettings& settings, const IntRect& screen,
                      const IntRect& window);

struct PathMovieRequest {
    K_ExportSettings* settings = nullptr;
    K_Observer* observer = nullptr;
    // Drawn into each frame (K_Pane::DrawToPort).
    K_Pane* pane = nullptr;
    K_Stream* file = nullptr;
    std::int32_t format = kMovieAnimator;
    IntRect screen;  // the sizes of presets 4 and 5
    IntRect window;
    // Around the recording: the walk view clears its option bits 2 and 4 and marks itself as
    // recording, and puts both back after.
    std::function<void()> beginRecording;
    std::function<void()> endRecording;
};

// A snapshot (kind 20): the pane drawn into a new off-screen of the picture rectangle at the
// screen's depth, written as BMP at `colourDepth`, grey when the colour flag is 0, compressed
// as `compression` asks.  0, or -1 (an off-screen that cannot be made, a failed drawing or
// write).
std::int32_t WriteSnapshotBmp(K_ExportSettings* settings, K_Pane* pane, K_Stream* file,
                              const IntRect& screen, const IntRect& window);

// Records the movie: the frame path (the resampled viewpoints with Smooth Path, else copies of
// the viewpoints from the first to the last, the indices clamped to the list), the progress
// maximum, the writer's Init, Open, RecordFrames and Close, and the observer put back where it
// was.  Close's result; -1 when there is no frame path (no saved viewpoints) or no writer for the
// format, without running a writer.
std::int32_t RunPathMovie(const PathMovieRequest& request);
