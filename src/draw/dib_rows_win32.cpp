/*
 * Reads scan lines of a bitmap through GetDIBits. ReadDibRows builds a description on the stack,
 * and the call fills the caller's rows and the description's colour table.
 */
#include "draw/dib_rows_win32.h"

#include <cstring>

void FillDibDescription(DibDescription* description, std::int32_t width, std::int32_t height,
                        std::int32_t depth) {
    // Clearing leaves biClrUsed at 0, which means the full table for the depth.
    std::memset(description, 0, sizeof *description);
    description->header.biSize = sizeof(BITMAPINFOHEADER);
    description->header.biWidth = width;
    description->header.biHeight = height;
    description->header.biPlanes = 1;
    description->header.biBitCount = static_cast<WORD>(depth);
    description->header.biCompression = BI_RGB;
}

int ReadDibRows(HDC dc, HBITMAP bitmap, std::int32_t width, std::int32_t height, std::int32_t first,
                std::int32_t count, std::int32_t depth, std::uint8_t* rows, std::uint8_t* colours) {
    DibDescription description;
    FillDibDescription(&description, width, height, depth);
    const int lines = GetDIBits(dc, bitmap, static_cast<UINT>(first), static_cast<UINT>(count),
                                rows, DibInfo(&description), DIB_RGB_COLORS);
    // Copies 4 bytes per colour: 1024 at depth 8, so colours needs that room.
    if (depth <= 8 && colours) std::memcpy(colours, description.colors, sizeof(RGBQUAD) << depth);
    return lines;
}
