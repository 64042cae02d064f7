// The DIB section's side of off-screen images: its colour table and its rows through GetDIBits
// and SetDIBits, with the section out of its memory context while rows move.  Scan lines count
// from the bottom (a positive height in the bitmap description).
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/cursor.h"
#include "core/result.h"
#include "core/stream.h"
#include "draw/dib_rows_win32.h"
#include "draw/offscreen.h"
#include "draw/row_stream.h"

// Moves the colour table of an image of up to 8 bits; deeper images have none and succeed without
// touching the stream. Reading only fills the caller's array, so it needs no DIB section but fails
// on a null array. Writing sends 1 << depth entries, 16 for depth 4, and stops at the first stream
// error.
std::int32_t K_Offscreen::TransferColorMap(K_Stream* stream, K_Array* fill, std::int32_t depth) {
    if (depth > 8) return 0;
    if (!stream->IsWriting()) return fill ? ReadColorMapEntries(stream, fill) : kResultFailed;
    if (!dc_ || !dib_) return kResultFailed;
    const std::int32_t entries = 1 << depth;
    DibDescription description;
    FillDibDescription(&description, pixelMap_.width, pixelMap_.height, depth);
    HDC dc = static_cast<HDC>(dc_);
    // GetDIBits requires a bitmap that is not selected into a device context, so the context's
    // original bitmap stands in during the call. The section goes back before any of the returns
    // below.
    HGDIOBJ previous = SelectObject(dc, static_cast<HGDIOBJ>(replacedBitmap_));
    // With a null bit pointer no pixels are copied; the call only fills in the description and its
    // colour table.
    const int lines = GetDIBits(dc, static_cast<HBITMAP>(dib_), 0, 1, nullptr,
                                DibInfo(&description), DIB_RGB_COLORS);
    SelectObject(dc, previous);
    if (lines == 0) {
        PALETTEENTRY system[256] = {};
        if (GetSystemPaletteEntries(dc, 0, static_cast<UINT>(entries), system) <
            static_cast<UINT>(entries))
            return kResultFailed;
        for (std::int32_t i = 0; i < entries; ++i)
            description.colors[i] =
                RGBQUAD{system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
    }
    for (std::int32_t i = 0; i < entries; ++i) {
        if (i % 16 == 0) SetCursorById(kBusyCursorId);
        const RGBQUAD& quad = description.colors[i];
        // A byte moves to the high half of the 16-bit component, so 0xFF becomes 0xFF00.
        // TransferRows takes it back with >> 8, which makes the round trip exact.
        const RgbColor colour{static_cast<std::uint16_t>(quad.rgbRed << 8),
                              static_cast<std::uint16_t>(quad.rgbGreen << 8),
                              static_cast<std::uint16_t>(quad.rgbBlue << 8)};
        const std::int32_t result = WriteColorMapEntry(stream, colour);
        if (result != 0) return result;
    }
    return 0;
}

// Moves height rows between the stream and the section in bands, where rowBytes is the row size in
// the stream and dibRowBytes the packed size GDI works with. The two may differ: writing pads each
// row with zeros, reading drops the surplus or leaves the missing tail zero. firstRow is a scan
// line number, and the range must lie inside the pixel map.
std::int32_t K_Offscreen::TransferRows(K_Stream* stream, K_Array* colours, std::int32_t,
                                       std::int32_t rowBytes, std::int32_t firstRow,
                                       std::int32_t height, std::int32_t, std::int32_t depth) {
    if (!dc_ || !dib_ || rowBytes < 0 || height < 0 || firstRow < 0 ||
        firstRow + height > pixelMap_.height)
        return kResultFailed;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return kResultFailed;
    DibDescription description;
    FillDibDescription(&description, pixelMap_.width, pixelMap_.height, depth);
    const std::int32_t dibRowBytes = PackedRowBytes(pixelMap_.width, depth);
    const bool writing = stream->IsWriting();
    // A stream row too short for the packed row would lose pixels, so writing refuses it; reading
    // accepts it.
    if (writing && rowBytes < dibRowBytes) return kResultFailed;
    if (!writing) {
        if (!colours) return kResultFailed;
        // The description has room for 256 colours: never more.
        const std::int32_t count = std::min(colours->Count(), 256);
        for (std::int32_t i = 0; i < count; ++i) {
            RgbColor colour;
            colours->Get(i, &colour);
            description.colors[i] =
                RGBQUAD{static_cast<BYTE>(colour.blue >> 8), static_cast<BYTE>(colour.green >> 8),
                        static_cast<BYTE>(colour.red >> 8), 0};
        }
        if (depth <= 8) description.header.biClrUsed = static_cast<DWORD>(count);
    }
    // Both sizes are raised to at least 1 so that an empty image still asks for a real buffer. The
    // loop below uses the row count bandRows holds after the call.
    std::int32_t bandRows = std::max(height, 1);
    K_Array* band = AllocBandBuffer(&bandRows, std::max(dibRowBytes, 1));
    if (!band) return kResultFailed;
    auto* data = static_cast<std::uint8_t*>(band->Data());
    const std::vector<std::uint8_t> padding(
        static_cast<std::size_t>(std::max(rowBytes - dibRowBytes, 0)));
    BeginDrawing();
    HDC dc = static_cast<HDC>(dc_);
    // From here on errors only set result. Returning early would leave the section out of its
    // context, the drawing nesting open and the band allocated.
    HGDIOBJ previous = SelectObject(dc, static_cast<HGDIOBJ>(replacedBitmap_));
    std::int32_t result = 0;
    // Bands from the bottom of the range upward; within a band the stream holds the top row
    // first, so the band's rows go last first.
    for (std::int32_t remaining = height; remaining > 0 && result == 0;) {
        const std::int32_t n = std::min(remaining, bandRows);
        remaining -= n;
        const auto scan = static_cast<UINT>(firstRow + remaining);
        if (writing) {
            if (GetDIBits(dc, static_cast<HBITMAP>(dib_), scan, static_cast<UINT>(n), data,
                          DibInfo(&description), DIB_RGB_COLORS) != n)
                result = kResultFailed;
            for (std::int32_t j = n - 1; j >= 0 && result == 0; --j) {
                if (j % 16 == 0) SetCursorById(kBusyCursorId);
                result = stream->ReadWriteBytes(data + static_cast<std::ptrdiff_t>(j) * dibRowBytes,
                                                dibRowBytes);
                if (result == 0 && !padding.empty())
                    result = stream->ReadWriteBytes(const_cast<std::uint8_t*>(padding.data()),
                                                    static_cast<std::int32_t>(padding.size()));
            }
        } else {
            // Clearing the band first keeps the previous band's pixels out of rows that the stream
            // fills only in part.
            std::memset(data, 0, static_cast<std::size_t>(n) * dibRowBytes);
            const std::int32_t kept = std::min(rowBytes, dibRowBytes);
            for (std::int32_t j = n - 1; j >= 0 && result == 0; --j) {
                if (j % 16 == 0) SetCursorById(kBusyCursorId);
                const std::int32_t start = stream->Position();
                result = stream->ReadWriteBytes(data + static_cast<std::ptrdiff_t>(j) * dibRowBytes,
                                                kept);
                // The position is set from the row's start, so the next row begins rowBytes
                // further on however few bytes were kept.
                if (result == 0) stream->SetPosition(start + rowBytes);
            }
            if (result == 0 && SetDIBits(dc, static_cast<HBITMAP>(dib_), scan, static_cast<UINT>(n),
                                         data, DibInfo(&description), DIB_RGB_COLORS) != n)
                result = kResultFailed;
        }
    }
    SelectObject(dc, previous);
    EndDrawing();
    band->Destroy();
    return result;
}
