/*
 * Supplies texture images for two file kinds. The PICT source checks a file's header and, when the
 * frame is sound, holds an 8-bit white image sized from that frame; the pixels in the file are
 * never read. LoadImage opens the file, hands the header bytes to ReadPictFrame, builds the image
 * and closes the file again. The movie source passes its calls on to a movie file object when it
 * has one and otherwise does next to nothing.
 */
#include "textures/pict_texture_source.h"

#include <algorithm>
#include <cstring>

#include "core/file.h"
#include "core/movie_file.h"
#include "core/result.h"
#include "draw/color_cube.h"
#include "draw/offscreen.h"

std::int32_t gRenderAbort = 0;

namespace {

constexpr std::size_t kPictPreambleBytes = 512;
// The 2 bytes skipped are the picture size, which is not checked against anything.
constexpr std::size_t kFrameOffset = kPictPreambleBytes + 2;
constexpr std::size_t kVersionOffset = kFrameOffset + 8;

std::int32_t SignedBig16(const std::uint8_t* bytes) {
    // The 16-bit cast restores the sign: bytes FF FE give -2, not 65534.
    return static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
}

// The caller must have made sure that size is at least kVersionOffset, or the unsigned subtraction
// would wrap to a huge count.
bool HasVersionOpcode(const std::uint8_t* bytes, std::size_t size) {
    const std::size_t left = size - kVersionOffset;
    const std::uint8_t* opcode = bytes + kVersionOffset;
    if (left >= 2 && opcode[0] == 0x11 && opcode[1] == 0x01) return true;  // version 1
    return left >= 4 && opcode[0] == 0x00 && opcode[1] == 0x11 && opcode[2] == 0x02 &&
           opcode[3] == 0xFF;  // version 2
}

}  // namespace

std::int32_t ReadPictFrame(const std::uint8_t* bytes, std::size_t size, IntRect* frame) {
    *frame = IntRect{};
    if (size < kVersionOffset) return kResultFailed;
    const std::uint8_t* at = bytes + kFrameOffset;
    // The file states top, left, bottom, right, while IntRect takes left, top, right, bottom,
    // hence the crossed offsets.
    const IntRect stated{SignedBig16(at + 2), SignedBig16(at), SignedBig16(at + 6),
                         SignedBig16(at + 4)};
    if (stated.right <= stated.left || stated.bottom <= stated.top) return kResultFailed;
    if (!HasVersionOpcode(bytes, size)) return kResultFailed;
    *frame = stated;
    return 0;
}

// ---- K_PictTextureSource -----------------------------------------------------------------------

std::int32_t K_PictTextureSource::Init() {
    const std::int32_t result = K_TextureFileSource::Init();
    SetKindName("PICT");
    return result;
}

std::int32_t K_PictTextureSource::LoadImage() {
    if (!file_) return kResultFailed;
    if (image_) return 0;
    std::int32_t result = file_->OpenToRead();
    if (result != 0) return result;
    std::uint8_t header[kPictHeaderBytes] = {};
    // A negative length counts as 0, so ReadPictFrame then rejects the file as too short.
    const std::int32_t length = std::max(file_->Length(), 0);
    const std::int32_t wanted = std::min(length, static_cast<std::int32_t>(kPictHeaderBytes));
    IntRect frame;
    if (file_->ReadWriteBytesAt(header, wanted, 0) != 0 ||
        ReadPictFrame(header, static_cast<std::size_t>(wanted), &frame) != 0) {
        result = kResultFailed;
    } else if (gRenderAbort != 0) {
        result = kTextureNoMemory;
    } else {
        // The picture data is not drawn: the texture is white.
        const IntRect held{0, 0, HeldTextureSide(SpanWidth(frame)),
                           HeldTextureSide(SpanHeight(frame))};
        K_MemoryOffscreen* image = NewMemoryOffscreen();
        if (!image || image->Init(held, 8) != 0) {
            // The image is not yet in image_, so it has to be disposed of here.
            if (image) image->Dispose();
            result = kTextureNoMemory;
        } else {
            // The fill goes by row bytes, not width, so any padding at the row ends is set too.
            std::memset(image->GetPixelBase(), kCubeWhiteIndex,
                        static_cast<std::size_t>(image->GetRowBytes()) * SpanHeight(held));
            image_ = image;
            // Keeps the frame as the file states it, which can differ from the size of the held
            // image.
            pictureBounds_ = frame;
        }
    }
    // Every path after a successful open comes through here. A close error is reported only when
    // the load itself succeeded, and the image stays held even then.
    const std::int32_t closed = file_->Close();
    return result != 0 ? result : closed;
}

std::int32_t K_PictTextureSource::DrawIcon(K_Offscreen* icon, IntRect* iconRect) {
    return DrawHeldIcon(icon, iconRect, false);
}

// ---- K_MovieTextureSource ----------------------------------------------------------------------

std::int32_t K_MovieTextureSource::Init() {
    // This calls K_TextureSource's Init, not that of the direct base K_TextureFileSource, so the
    // file members are set here.
    K_TextureSource::Init();
    SetKindName("Movie");
    file_ = nullptr;  // a movie file only with QuickTime, which this system never has
    movieFile_ = nullptr;
    path_.Clear();
    movieRect = IntRect{};
    movieOpen_ = 0;
    movieLoaded_ = 0;
    return 0;
}

void K_MovieTextureSource::Destroy() {
    if (movieFile_) movieFile_->Destroy();
    movieFile_ = nullptr;
    file_ = nullptr;
    K_TextureFileSource::Destroy();
}

std::int32_t K_MovieTextureSource::LoadImage() {
    return 0;
}

std::int32_t K_MovieTextureSource::OpenMovie() {
    // An already open movie is left as it is and answers 0.
    if (!movieFile_ || movieOpen_) return 0;
    pictureBounds_ = movieRect;
    const std::int32_t result = movieFile_->OpenMovie(movieRect, 8, 0);
    movieOpen_ = 1;
    movieLoaded_ = 1;
    return result;
}

std::int32_t K_MovieTextureSource::MovieStep() {
    if (!movieFile_) return kResultFailed;
    return movieLoaded_ ? movieFile_->AddMovieFrame() : 0;
}

void* K_MovieTextureSource::MovieHandle() const {
    return movieFile_ ? movieFile_->MovieFrame() : nullptr;
}
