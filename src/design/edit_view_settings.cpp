/*
 * Runs one path for both directions: the colour is packed before the stream call and unpacked
 * after it, so a read replaces it.
 */
#include "design/edit_view_settings.h"

#include "core/stream.h"

std::int32_t ReadWriteViewSettings(K_Stream* stream, std::uint8_t* viewFlags,
                                   RgbColor* gridColour) {
    if (const std::int32_t result = stream->ReadWriteValue(viewFlags, kValueByte)) return result;
    std::uint8_t colour[6];
    const std::uint16_t channels[3] = {gridColour->red, gridColour->green, gridColour->blue};
    for (std::int32_t i = 0; i < 3; ++i) {
        // Shifts fix the byte order on any machine: 0x1234 is stored as 0x12, 0x34.
        colour[2 * i] = static_cast<std::uint8_t>(channels[i] >> 8);
        colour[2 * i + 1] = static_cast<std::uint8_t>(channels[i]);
    }
    // A failure here returns before the caller's colour is touched.
    if (const std::int32_t result = stream->ReadWriteBytes(colour, 6)) return result;
    *gridColour = RgbColor{static_cast<std::uint16_t>(colour[0] << 8 | colour[1]),
                           static_cast<std::uint16_t>(colour[2] << 8 | colour[3]),
                           static_cast<std::uint16_t>(colour[4] << 8 | colour[5])};
    return 0;
}
