// Without a display there are no off-screens to draw frames into.
#include "media/movie_writer.h"
#include "media/path_movie.h"

K_MovieFrame* NewPlatformMovieFrame(const IntRect&) {
    return nullptr;
}

// Without a display there is no Video for Windows either.
K_MovieWriter* NewPlatformMovieWriter(std::int32_t) {
    return nullptr;
}

// Without a display no pane draws.
std::int32_t DrawPaneToPort(K_Pane*, K_Drawable*) {
    return -1;
}
