// The installed video compressors: listing them, telling which can take frames of a size and
// depth, finding one by handler, and each one's default quality and description.  Entries are
// the platform's ICINFO records followed by a usable flag.  Win32 only.
#pragma once

#include <windows.h>

#include <vfw.h>

#include <cstdint>

class K_Array;

struct CompressorEntry {
    ICINFO info;
    std::int32_t usable;  // 1 when the compressor took the frames of the latest check
};

#if defined(__i386__)
// The product's records are the platform's.
static_assert(sizeof(ICINFO) == 568);
static_assert(sizeof(CompressorEntry) == 572);
static_assert(sizeof(AVISTREAMINFOA) == 140);
static_assert(sizeof(AVICOMPRESSOPTIONS) == 44);
#endif

// A list for compressor entries.
K_Array* NewCompressorList();
// Empties the list and appends every compressor of the type that opens.  The number of entries.
std::int32_t EnumerateCompressors(K_Array* list, DWORD type);
// Marks each entry usable when it opens, is a 'vidc' and answers the compress query for frames
// of the rectangle at `depth` bits.  1 when any flag changed (and for every entry that does not
// open), 0 when none did, -1 without memory for the query's header.
std::int32_t CheckCompressors(K_Array* list, const RECT& frame, std::int32_t depth);
// The index of the last entry with the handler, or -1.
std::int32_t FindCompressor(const K_Array* list, DWORD handler);
// The compressor's default quality (0 to 10000), or -1 when it has none or does not open.
std::int32_t CompressorDefaultQuality(const CompressorEntry* entry);
// The entry's description in the ANSI code page into `text` (`size` bytes).  0, or -1.
std::int32_t CompressorDescription(const CompressorEntry* entry, char* text, std::int32_t size);
