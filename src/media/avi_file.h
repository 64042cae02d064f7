// K_AviFile: the disk file of an AVI movie, opened and closed through the AVI file library
// (avi_file_win32.cpp), which the movie's streams are written through.  Open and Close pair the
// library's start and end.
#pragma once

#include <cstdint>

#include "core/file.h"

class K_AviFile : public K_File {
public:
    // K_File::Init with these values; error 0.
    std::int32_t Init(std::int32_t kind, std::uint32_t type, std::uint32_t creator,
                      const char* filter, const char* prompt);
    // Starts the library and opens the file at folder, name and extension, for writing
    // (created) when the file's direction is writing.  0; -1 after the alert "An error
    // occurred while opening the file."
    std::int32_t OpenAvi();
    // Releases the file (when it opened) and ends the library.  The error: 0, -1 after a failed
    // open, or the references left by the release.
    std::int32_t CloseAvi();
    std::int32_t Error() const { return error_; }
    // The library's file (PAVIFILE), null unless open.
    void* Handle() const { return handle_; }
    bool IsAviOpen() const { return aviOpen_; }

private:
    std::int32_t error_ = 0;
    void* handle_ = nullptr;
    bool aviOpen_ = false;
};

inline constexpr const char* kAviOpenErrorText = "An error occurred while opening the file.";
