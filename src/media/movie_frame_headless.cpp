// Without a display there are no off-screens to draw frames into.
#include "media/movie_writer.h"

K_MovieFrame* NewPlatformMovieFrame(const IntRect&) {
    return nullptr;
}
