// Reading a BMP, JPEG or PNG file for a texture: the drawing layer's picture readers deliver
// the picture as an 8-bit memory off-screen of colour-table entries, the form every texture
// image takes, so that pictures load without a display as well.  Portable.
#pragma once

#include <cstdint>

class K_Offscreen;
class K_Stream;

// Reads the picture file of that texture kind (BMP, JPEG or PNG) from the open stream.  0 and
// the picture (the caller disposes it); -1 when the file cannot be read (after the reader's
// alert), a picture declaring more pixels than the largest texture among them; -108 without
// memory.
std::int32_t ReadTexturePicture(std::int32_t kind, K_Stream* file, K_Offscreen** picture);
