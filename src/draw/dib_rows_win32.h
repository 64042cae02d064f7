// Scan lines of a DIB section read back with GetDIBits: the bitmap description they are read
// with (room for 256 colours) and the read itself.  Win32 only.
#pragma once

#include <windows.h>

#include <cstdint>

struct DibDescription {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// A bottom-up, uncompressed description of that size and depth, the colours cleared.
void FillDibDescription(DibDescription* description, std::int32_t width, std::int32_t height,
                        std::int32_t depth);

inline BITMAPINFO* DibInfo(DibDescription* description) {
    return reinterpret_cast<BITMAPINFO*>(description);
}

// Reads `count` lines from `first` (from the bottom) of the bitmap, which must be selected out of
// `dc`, at the depth into `rows`; at 8 bits or fewer its colour table goes to `colours` when one
// is given.  The number of lines read.
int ReadDibRows(HDC dc, HBITMAP bitmap, std::int32_t width, std::int32_t height, std::int32_t first,
                std::int32_t count, std::int32_t depth, std::uint8_t* rows, std::uint8_t* colours);
