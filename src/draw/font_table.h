// The program's fonts by number: the face and character set of each number, and the cache that
// creates each (number, size, style) once and serves it from then on.  Portable; the Win32
// port creates and deletes the font objects.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "draw/drawable.h"

inline constexpr std::int32_t kSystemFontNumber = 0;
inline constexpr std::int32_t kAnsiCharset = 0;
inline constexpr std::int32_t kOemCharset = 255;
inline constexpr char kFontFileName[] = "KRX.FON";

// Style bits.
inline constexpr std::int32_t kFontBold = 1;
inline constexpr std::int32_t kFontItalic = 2;
inline constexpr std::int32_t kFontUnderline = 4;

struct FontFace {
    const char* face;
    std::int32_t charset;
};

// The face of a font number; numbers outside the table get the dialog face "MS Sans Serif".
FontFace FontFaceOf(std::int32_t number);

struct FontCacheEntry {
    std::int16_t number;
    std::int16_t size;
    std::int16_t style;
    NativeObject handle;
};

// Makes a font object for (number, size, style); null when it cannot.
using FontCreator = NativeObject (*)(std::int32_t number, std::int32_t size, std::int32_t style);
using FontDeleter = void (*)(NativeObject handle);

// The cache (a K_Array of FontCacheEntry, growth step 4), or null before CreateFontCache.
extern K_Array* gFontCache;

// 0, or -3 when the cache cannot be made.
std::int32_t CreateFontCache();
// The font of the last request, of a cache entry, or a new one from `create` (appended); null
// when creation fails (nothing is cached then).
NativeObject LookUpFont(std::int32_t number, std::int32_t size, std::int32_t style,
                        FontCreator create);
// Hands every cached handle to `destroy`, then frees the cache.
void DisposeFontCache(FontDeleter destroy);
