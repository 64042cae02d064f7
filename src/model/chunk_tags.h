// The chunk tags of the scene's persistent forms: objects, surfaces, surface features and the
// document objects' own chunks.
#pragma once

#include <cstdint>

#include "core/four_char_code.h"

// Objects (the object, world and item forms).
inline constexpr std::uint32_t kTagName = FourCC("NAME");
// Tags are part of the stored form: changing the text of one cuts off the chunks already written
// under it.
inline constexpr std::uint32_t kTagData = FourCC("DATA");
inline constexpr std::uint32_t kTagUnits = FourCC("UNIT");
inline constexpr std::uint32_t kTagLights = FourCC("LGHT");
inline constexpr std::uint32_t kTagColours = FourCC("COLR");
inline constexpr std::uint32_t kTagShading = FourCC("PLGR");
inline constexpr std::uint32_t kTagOutline = FourCC("POLY");
inline constexpr std::uint32_t kTagMesh = FourCC("MESH");
inline constexpr std::uint32_t kTagSlices = FourCC("SLIC");
inline constexpr std::uint32_t kTagTextures = FourCC("PLTX");
inline constexpr std::uint32_t kTagSurface = FourCC("SURF");
inline constexpr std::uint32_t kTagPosition = FourCC("POSN");
inline constexpr std::uint32_t kTagAnchor = FourCC("VRAN");
inline constexpr std::uint32_t kTagAttachments = FourCC("TDAT");
inline constexpr std::uint32_t kTagPrism = FourCC("PRSM");
inline constexpr std::uint32_t kTagGroup = FourCC("PGRP");
inline constexpr std::uint32_t kTagConnections = FourCC("CONN");

// Document objects.
inline constexpr std::uint32_t kTagLock = FourCC("LOCK");
inline constexpr std::uint32_t kTagRigid = FourCC("RIGD");
inline constexpr std::uint32_t kTagLayerNumber = FourCC("LNUM");
inline constexpr std::uint32_t kTagLightStates = FourCC("ELGT");
inline constexpr std::uint32_t kTagSliceStates = FourCC("ESLC");

// Surfaces and surface features.
inline constexpr std::uint32_t kTagSurfaceTextures = FourCC("SUTX");
inline constexpr std::uint32_t kTagFeatureTexture = FourCC("SFTX");
// ReadTextureChunks acts on this tag and kTagOuterTexture alone; the payload it reads is one
// big-endian 32-bit transfer number.
inline constexpr std::uint32_t kTagInnerTexture = FourCC("TXID");
inline constexpr std::uint32_t kTagOuterTexture = FourCC("TXOD");
// ReadTextureChunks returns 0 for this tag without reading, and EndChunk then passes over the
// payload.
inline constexpr std::uint32_t kTagTextureAttributes = FourCC("TATR");
inline constexpr std::uint32_t kTagSurfaceShading = FourCC("SUGR");
// The payload takes 22 bytes: three 16-bit words (6) and two doubles (16). ReadWriteQuakeAlignment
// fixes their order.
inline constexpr std::uint32_t kTagQuakeAlignment = FourCC("MZWD");
// ReadWriteSourcePlane transfers nine doubles for it, 72 bytes, with no count in front.
inline constexpr std::uint32_t kTagSourcePlane = FourCC("MZPL");
inline constexpr std::uint32_t kTagFeature = FourCC("FEAT");
