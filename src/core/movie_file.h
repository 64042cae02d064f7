// K_MovieFile: the file of a QuickTime movie.  This system has no movie library: every movie
// operation answers -1, meaning that movies are not available, and the file holds no movie.
#pragma once

#include <cstdint>

#include "core/file.h"

struct IntRect;

class K_MovieFile : public K_File {
public:
    // Starts a movie of frames of the rectangle's size at `depth` bits with `timeScale` units a
    // second.  -1.
    std::int32_t OpenMovie(const IntRect& frameRect, std::int32_t depth, std::int32_t timeScale);
    // Adds the frame drawn into the movie's frame.  -1.
    std::int32_t AddMovieFrame();
    // Ends the movie after a recording whose status was `status`.  -1.
    std::int32_t CloseMovie(std::int32_t status);
    // What frames are drawn into; none.
    void* MovieFrame() const { return nullptr; }
};
