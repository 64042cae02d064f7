// The internal-clipboard form of surface features: the marker 'FEAT' (no chunk), a 'VERS' chunk
// with the version word 0x01000000, a 'UNIT' chunk with the edited object's units, one 'FEAT'
// chunk per feature from the last selected to the first (the feature's own transfer) and the
// texture block 'TXTB' of the textures they use.  Without features only the marker and the
// texture block are written.  A reader takes the chunks in any order and passes over others.
// Portable.
#pragma once

#include <cstdint>

class K_Array;
class K_ModelObject;
class K_Scale;
class K_Stream;
class K_Surface;
class K_TextureList;
class K_UndoStep;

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
// `textures`.  With `world`, the document's world they are to join, the features taken count
// against one read of the document with what the world holds (DocumentGrowth), as a Paste of
// objects does: past it nothing is taken and the alert names the bound.  0; 1 when no feature was
// taken; a negative failure (a damaged feature, units whose ratio has no 16.16 value, or
// kResultPastReadBound past the document's bound, after its alert) after which every feature read
// is disposed and `features` holds what it held before.
std::int32_t ReadFeatureClipboard(K_Stream* stream, K_Surface* surface, const K_Scale& objectUnits,
                                  bool take, K_Array* features, K_TextureList* textures,
                                  const K_ModelObject* world = nullptr);

// Runs a step of the surface editor (its records applied to every feature it names) as one
// batch: the surface's object makes its boxes and relights its features once, when the step
// ends, so that a step over n features (a Paste, its undo and redo) takes time linear in n.
// The step's result.
std::int32_t RunFeatureStep(K_UndoStep* step, K_Surface* surface);
