// The compressor functions over the installed Video for Windows interface.
#include "media/video_compressors_win32.h"

#include <cstring>
#include <vector>

#include "core/array.h"
#include "media/video_for_windows_win32.h"

namespace {

constexpr DWORD kVidc = mmioFOURCC('v', 'i', 'd', 'c');

}  // namespace

K_Array* NewCompressorList() {
    // The element size is a whole CompressorEntry, which the casts of ElementAt in the functions
    // below depend on.
    return NewArray(0, static_cast<std::int32_t>(sizeof(CompressorEntry)), 4);
}

std::int32_t EnumerateCompressors(K_Array* list, DWORD type) {
    if (!list) return 0;
    list->SetCount(0);
    CompressorEntry entry;
    std::memset(&entry, 0, sizeof entry);
    entry.info.dwSize = sizeof(ICINFO);
    // Info takes the running number in place of a handler code and returns false past the last
    // compressor, which ends the loop.
    for (DWORD i = 0; Vfw().Info(type, i, &entry.info); ++i) {
        HIC compressor = Vfw().Open(entry.info.fccType, entry.info.fccHandler, ICMODE_QUERY);
        // A compressor that does not open gets no entry, so list positions can differ from i: if
        // number 1 of 0 to 2 fails, number 2 lands at position 1.
        if (!compressor) continue;
        // The opened compressor fills in the record itself; its description and handler are what
        // the later functions read.
        Vfw().GetInfo(compressor, &entry.info, sizeof(ICINFO));
        Vfw().Close(compressor);
        entry.usable = 1;
        list->Append(&entry);
    }
    return list->Count();
}

std::int32_t CheckCompressors(K_Array* list, const RECT& frame, std::int32_t depth) {
    if (!list) return 0;
    // Only palette depths need a colour table after the header. Depth 8 gives 1 << 8 = 256
    // colours, so 40 + 4 * 256 = 1064 bytes; depth 24 gives 0 colours and 40 bytes.
    const std::int32_t colours = depth == 1 || depth == 4 || depth == 8 ? 1 << depth : 0;
    std::vector<std::uint8_t> header;
    try {
        header.assign(sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD) * colours, 0);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
    info->biSize = sizeof(BITMAPINFOHEADER);
    // The right and bottom edges lie outside the frame, so {0, 0, 320, 240} gives 320 x 240
    // without adding 1.
    info->biWidth = frame.right - frame.left;
    info->biHeight = frame.bottom - frame.top;
    info->biPlanes = 1;
    info->biBitCount = static_cast<WORD>(depth);
    info->biCompression = BI_RGB;
    std::int32_t changed = 0;
    for (std::int32_t i = 0; i < list->Count(); ++i) {
        auto* entry = static_cast<CompressorEntry*>(list->ElementAt(i));
        HIC compressor = Vfw().Open(entry->info.fccType, entry->info.fccHandler, ICMODE_QUERY);
        if (compressor && entry->info.fccType == kVidc) {
            // The query only asks whether the input format is acceptable; the 0 in place of an
            // output format leaves that choice to the compressor.
            const std::int32_t usable = Vfw().Send(compressor, ICM_COMPRESS_QUERY,
                                                   reinterpret_cast<DWORD_PTR>(info), 0) == ICERR_OK
                                            ? 1
                                            : 0;
            // Compared before the flag is overwritten. Entries start at 1 from
            // EnumerateCompressors, so on a first check a refusal counts as a change and an
            // acceptance does not.
            if (usable != entry->usable) changed = 1;
            entry->usable = usable;
        } else {
            entry->usable = 0;
            changed = 1;
        }
        if (compressor) Vfw().Close(compressor);
    }
    return changed;
}

std::int32_t FindCompressor(const K_Array* list, DWORD handler) {
    if (!list) return -1;
    std::int32_t found = -1;
    // The loop runs on after a match, so with the handler at positions 1 and 3 the result is 3.
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if (static_cast<const CompressorEntry*>(list->ElementAt(i))->info.fccHandler == handler)
            found = i;
    return found;
}

std::int32_t CompressorDefaultQuality(const CompressorEntry* entry) {
    if (!entry) return -1;
    HIC compressor = Vfw().Open(entry->info.fccType, entry->info.fccHandler, ICMODE_QUERY);
    if (!compressor) return -1;
    std::int32_t quality = -1;
    if (entry->info.fccType == kVidc) {
        ICINFO info;
        // Cleared first, so that if GetInfo fills in nothing the quality flag reads as unset and
        // the result stays -1.
        std::memset(&info, 0, sizeof info);
        info.dwSize = sizeof info;
        Vfw().GetInfo(compressor, &info, sizeof info);
        DWORD value = 0;
        if ((info.dwFlags & VIDCF_QUALITY) != 0 &&
            Vfw().Send(compressor, ICM_GETDEFAULTQUALITY, reinterpret_cast<DWORD_PTR>(&value), 0) ==
                ICERR_OK)
            quality = static_cast<std::int32_t>(value);
    }
    Vfw().Close(compressor);
    return quality;
}

std::int32_t CompressorDescription(const CompressorEntry* entry, char* text, std::int32_t size) {
    if (!entry || !text || size <= 0) return -1;
    // The length -1 converts up to and including the terminator, so even an empty description
    // gives 1 and 0 means failure, such as a buffer that is too small.
    const int n =
        WideCharToMultiByte(CP_ACP, 0, entry->info.szDescription, -1, text, size, nullptr, nullptr);
    if (n == 0) {
        // A failed conversion may leave part of the text behind, so the caller gets an empty
        // string instead.
        text[0] = '\0';
        return -1;
    }
    return 0;
}
