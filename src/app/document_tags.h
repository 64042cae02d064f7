// The chunk tags of the native document (".MZW"): the outer chunk and its form type, the
// version, the compressed part, the scene host's chunks and the main document's own.
#pragma once

#include <cstdint>

#include "core/four_char_code.h"

inline constexpr std::uint32_t kTagDocument = FourCC("MZW ");
inline constexpr std::uint32_t kFormModel = FourCC("KMDL");
inline constexpr std::uint32_t kTagVersion = FourCC("VERS");
inline constexpr std::uint32_t kTagCompressed = FourCC("CMPR");
inline constexpr std::uint32_t kTagZlib = FourCC("ZLIB");
inline constexpr std::uint32_t kTagGzip = FourCC("GZIP");
inline constexpr std::uint32_t kTagCompressedData = FourCC("CMPD");
inline constexpr std::uint32_t kTagPreferences = FourCC("PREF");
inline constexpr std::uint32_t kTagSettingsRecord = FourCC("CPRF");
inline constexpr std::uint32_t kTagObserver = FourCC("KPRF");
inline constexpr std::uint32_t kTagWorldRoot = FourCC("ROOT");
inline constexpr std::uint32_t kTagTextureTable = FourCC("TXTB");
// The main document's chunks.
inline constexpr std::uint32_t kTagCredits = FourCC("CRED");
inline constexpr std::uint32_t kTagCreditsPicture = FourCC("BMAP");
inline constexpr std::uint32_t kTagCreditsText = FourCC("TEXT");
inline constexpr std::uint32_t kTagLayers = FourCC("LAYR");
inline constexpr std::uint32_t kTagTracing = FourCC("TRAC");
inline constexpr std::uint32_t kTagViewpoints = FourCC("VWPT");

// The native document's file type, creator and filter.
inline constexpr std::uint32_t kDocumentFileType = FourCC("MZW\0");
inline constexpr const char* kDocumentFilter = "Mazewright (*.MZW)|*.MZW|";
