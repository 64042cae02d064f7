// The internal-clipboard form of surface features: the marker 'FEAT' (no chunk), a 'VERS' chunk
// with the version word 0x01000000, a 'UNIT' chunk with the edited object's units, one 'FEAT'
// chunk per feature from the last selected to the first (the feature's own transfer) and the
// texture block 'TXTB' of the textures they use.  Without features only the marker and the
// texture block are written.  A reader takes the chunks in any order and passes over others.
// Portable.
#pragma once

#include <cstdint>

class K_Array;
class K_Scale;
class K_Stream;
class K_Surface;
class K_TextureList;

inline constexpr std::uint32_t kFeatureClipboardVersion = 0x01000000;

// Writes the selection (K_SurfaceFeature pointers) at the stream's position, numbering textures
// over `textures` (a list of the writer's own when null).  0; 1 when no feature was written; or
// the first failure of the stream.
std::int32_t WriteFeatureClipboard(K_Stream* stream, const K_Scale& units, const K_Array* selection,
                                   K_TextureList* textures);

// Reads the chunks after the marker (the stream positioned past it).  Each feature is made by
// the surface (K_Surface::NewFeature, not added to it), scaled by the ratio of the clipboard's
// units to `objectUnits`, and with `take` inserted at the front of `features`, so that the list
// ends in the copied order; without `take` it is disposed.  Textures the document lacks join
// `textures`.  0; 1 when no feature was taken; a negative failure (a damaged feature, units whose
// ratio has no 16.16 value) after which every feature read is disposed and `features` holds what
// it held before.
std::int32_t ReadFeatureClipboard(K_Stream* stream, K_Surface* surface, const K_Scale& objectUnits,
                                  bool take, K_Array* features, K_TextureList* textures);
