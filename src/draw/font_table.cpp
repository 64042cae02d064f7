/*
 * Maps font numbers to faces and hands out font handles, creating one only when neither the last
 * request nor the cache has it. The cache array and the last-request record share the same
 * handles, so creating or disposing the cache resets both together. CreateFontCache has to run
 * first for new fonts to be recorded in the cache.
 */
#include "draw/font_table.h"

#include "core/result.h"

K_Array* gFontCache = nullptr;

namespace {

// A one-entry shortcut ahead of the cache scan. A null handle marks it as empty, so the -1 values
// cannot match a request by accident.
struct LastRequest {
    std::int32_t number = -1;
    std::int32_t size = -1;
    std::int32_t style = -1;
    NativeObject handle = nullptr;
};
LastRequest gLastRequest;

}  // namespace

FontFace FontFaceOf(std::int32_t number) {
    switch (number) {
        case 2:
            return {"KMonaco", kOemCharset};
        case 3:
            return {"Courier", kOemCharset};
        case 4:
            return {"KTimes", kOemCharset};
        case 6:
            return {"Chicago", kOemCharset};
        case 125:
            return {"BtnFnt", kOemCharset};
        case 126:
            return {"VertFnt", kOemCharset};
        default:  // 1, 5, 7 and the numbers without a face of their own
            return {"MS Sans Serif", kAnsiCharset};
    }
}

std::int32_t CreateFontCache() {
    if (gFontCache) return 0;
    gFontCache = NewArray(0, sizeof(FontCacheEntry), 4);
    gLastRequest = LastRequest{};
    return gFontCache ? 0 : kResultNoMemory;
}

NativeObject LookUpFont(std::int32_t number, std::int32_t size, std::int32_t style,
                        FontCreator create) {
    if (number == gLastRequest.number && size == gLastRequest.size && style == gLastRequest.style &&
        gLastRequest.handle)
        return gLastRequest.handle;
    NativeObject handle = nullptr;
    if (gFontCache) {
        const auto* entries = static_cast<const FontCacheEntry*>(gFontCache->Lock());
        // The scan stops at the first match, because a non-null handle ends the loop. The entries
        // pointer is used only between Lock and Unlock; Append comes later.
        for (std::int32_t i = 0; i < gFontCache->Count() && !handle; ++i)
            if (entries[i].number == number && entries[i].size == size && entries[i].style == style)
                handle = entries[i].handle;
        gFontCache->Unlock();
    }
    if (!handle && create) {
        handle = create(number, size, style);
        if (handle && gFontCache) {
            const FontCacheEntry entry{static_cast<std::int16_t>(number),
                                       static_cast<std::int16_t>(size),
                                       static_cast<std::int16_t>(style), handle};
            gFontCache->Append(&entry);
        }
    }
    // A failed creation is not remembered, so the next request for the same font tries again.
    if (handle) gLastRequest = LastRequest{number, size, style, handle};
    return handle;
}

void DisposeFontCache(FontDeleter destroy) {
    if (gFontCache) {
        const auto* entries = static_cast<const FontCacheEntry*>(gFontCache->Data());
        for (std::int32_t i = 0; i < gFontCache->Count(); ++i)
            if (destroy) destroy(entries[i].handle);
        gFontCache->Destroy();
    }
    gFontCache = nullptr;
    // The record must be cleared as well, or LookUpFont could return a handle already passed to
    // the deleter.
    gLastRequest = LastRequest{};
}
