// Texture sources of Macintosh-style files: K_PictTextureSource takes a PICT picture file into a
// texture whose sides are powers of two; K_MovieTextureSource would take its image from a
// QuickTime movie, which this system cannot open, so it stays inert.
//
// The picture data of a PICT file is not drawn here: the source reads the file's header (the
// 512-byte preamble skipped, the picture size, the frame and the version opcode) and holds a
// white texture of the frame's power-of-two size.  No buffer larger than the texture is made,
// whatever frame the file states.
#pragma once

#include <cstddef>
#include <cstdint>

#include "math/int_types.h"
#include "textures/texture_item.h"

class K_MovieFile;

// The walk camera's program-wide abort flag, set while the user interrupts a render: a PICT
// load gives up with -108 when it is non-zero.
extern std::int32_t gRenderAbort;

// The bytes a PICT header takes: the preamble, the picture size, the frame and the longer
// (version 2) opcode.
inline constexpr std::size_t kPictHeaderBytes = 526;

// Reads the frame of a PICT file from its first `size` bytes: 0 and the frame (top, left,
// bottom, right, big-endian after the preamble and the 16-bit size), or -1 for a file too short,
// an empty or inverted frame, or no version opcode (0x1101, or 0x0011 0x02FF).
std::int32_t ReadPictFrame(const std::uint8_t* bytes, std::size_t size, IntRect* frame);

class K_PictTextureSource : public K_TextureFileSource {
public:
    std::int32_t Init() override;
    // 0, -1 (no file, a damaged header), -108 (no memory, or the abort flag), or the file's
    // error; 0 at once when an image is held.
    std::int32_t LoadImage() override;
    // Loads, draws the image into the icon keeping its proportions, describes the held size
    // ("64h x 32v"), unloads.
    std::int32_t DrawIcon(K_Offscreen* icon, IntRect* iconRect) override;

protected:
    std::int32_t ReadFilePicture(K_File*, K_Offscreen**) override { return -1; }
};

class K_MovieTextureSource : public K_TextureFileSource {
public:
    // Kind "Movie"; no movie file without QuickTime; a cleared path; both flags 0.
    std::int32_t Init() override;
    void Destroy() override;
    // No movie file: nothing, 0.
    std::int32_t LoadImage() override;
    std::int32_t OpenMovie();
    void CloseMovie() { movieOpen_ = 0; }
    // -1 without a movie file; the movie file's frame step once loaded, else 0.
    std::int32_t MovieStep();
    // The movie file's movie handle; 0 without a movie file.
    void* MovieHandle() const;

    IntRect movieRect;

protected:
    std::int32_t ReadFilePicture(K_File*, K_Offscreen**) override { return -1; }

private:
    K_MovieFile* movieFile_ = nullptr;
    std::int32_t movieOpen_ = 0;
    std::int32_t movieLoaded_ = 0;
};
