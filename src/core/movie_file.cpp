// The movie file without a movie library.
#include "core/movie_file.h"

std::int32_t K_MovieFile::OpenMovie(const IntRect&, std::int32_t, std::int32_t) {
    return -1;
}

std::int32_t K_MovieFile::AddMovieFrame() {
    return -1;
}

std::int32_t K_MovieFile::CloseMovie(std::int32_t) {
    return -1;
}
