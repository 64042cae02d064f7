// Reading one library item into the gallery host's preview world: the item's objects placed so
// that the first stands on the origin with its bottom at height 0, or its surface features on
// the white prism that carries them.  Portable.
#pragma once

#include <cstdint>

class K_Gallery;
class K_LibraryFile;
class K_ModelObject;
class K_Stream;

// What an item read leaves in the preview.
struct ItemPreview {
    K_ModelObject* root = nullptr;           // the shown world root
    K_ModelObject* featureHolder = nullptr;  // the prism of a feature item, else null
    std::int32_t objects = 0;                // objects added to the root
    std::int32_t features = 0;               // features added to the holder's last surface
    // The item is past a bound of one read (LastShareRefusal says which, PastBoundText says it).
    bool pastBound = false;
};

// Reads the chunks after an item's kind tag into `preview` (its root and feature holder set):
// 'PRSM' and 'PGRP' objects moved by the offset that puts the first one's stored position at
// x = y = 0 and its bottom at 0, the observer of `host` put at (0, -120, 66) with its y and z
// fractions kept and its angles 0; 'FEAT' polygons of three points or more onto the holder's
// last surface, scaled by the item's 'UNIT' to the preview's 0.0254; 'TXTB' the texture table.
// A failed texture table or feature read, or a spent read budget (the stream's), ends the loop.
// Nothing for a writing stream.
void ReadItemIntoPreview(K_Stream* stream, K_Gallery* host, ItemPreview* preview);

// Item `index` of `library`, read from the open `file` into a fresh preview world of `host`
// (Gallery::ResetPreviewWorld, with the feature prism for a 'FEAT' item), the file's texture
// table over the host's texture list, within the budget of one read
// (K_ModelObject::ReadLimitsOfOneRead).  -1 for an index outside the library, a tag that is no
// item kind or an item past the budget (its preview then left empty), 0 otherwise; the
// preview's fields are filled either way.
std::int32_t LoadLibraryItem(K_Gallery* host, K_LibraryFile* library, K_Stream* file,
                             std::int32_t index, ItemPreview* preview);
