// The reader and writer roots, and the load-error message of the picture readers.
#include "draw/image_handler.h"

#include <cstdio>
#include <cstring>

#include "core/alert.h"
#include "core/file.h"

std::int32_t K_ImageHandler::Read(std::int32_t) {
    return 0;
}

// Resets the references and sets 72 over 1 both ways; the pixel limit keeps whatever
// SetLargestPicture gave it.
void K_ImageHandler::InitForRead(K_Stream* file) {
    file_ = file;
    image_ = nullptr;
    SetHorizontalResolution(72, 1);
    SetVerticalResolution(72, 1);
}

void K_ImageHandler::SetHorizontalResolution(std::int32_t resolution, std::int32_t scale) {
    horizontalResolution_ = resolution;
    horizontalScale_ = scale;
}

void K_ImageHandler::SetVerticalResolution(std::int32_t resolution, std::int32_t scale) {
    verticalResolution_ = resolution;
    verticalScale_ = scale;
}

// The handler deletes itself, so it must have been made with new and must not be touched
// afterwards.
void K_ImageHandler::Free() {
    file_ = nullptr;
    image_ = nullptr;
    delete this;
}

std::int32_t K_ImageWriter::Write() {
    return 0;
}

void K_ImageWriter::InitForWrite(K_Stream* file, K_Offscreen* image) {
    file_ = file;
    image_ = image;
    flags_ = 0;
}

void K_ImageWriter::Free() {
    file_ = nullptr;
    image_ = nullptr;
    delete this;
}

void ShowBitmapLoadError(K_Stream* file, const char* text) {
    char name[kFileNameLength + 8] = "";
    if (file && file->StreamKind() == 2)
        if (auto* disk = dynamic_cast<K_File*>(file)) disk->NameWithExtension(name);
    // The text is the program's own; only its one %s is replaced.
    const char* mark = std::strstr(text, "%s");
    // The text is passed as an argument and not as the format, so other percent signs print as
    // they stand. For "Cannot load bitmap %s" the first 19 characters are copied, then at most 63
    // of the name, then at most 120 of what follows the mark. Longer results are cut to fit the
    // buffer.
    char message[260];
    if (mark)
        std::snprintf(message, sizeof message, "%.*s%.63s%.120s", static_cast<int>(mark - text),
                      text, name, mark + 2);
    else
        std::snprintf(message, sizeof message, "%s", text);
    ShowAlert(message);
}
