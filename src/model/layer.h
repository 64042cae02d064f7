// K_Layer, a layer of a document, and K_ViewpointCell, a saved viewpoint.  The document keeps
// both as lists (K_Array of pointers; the document owns the records) and stores them in its
// 'LAYR' and 'VWPT' chunks through the list transfers below.
//
// Every document object belongs to one layer: the layer's flags lock, hide, colour and exclude
// from rendering all its objects at once, and its number is what the objects' 'LNUM' chunks
// store.  A saved viewpoint is a named camera placement: where the camera stands and the point
// it looks at.  Both are rows of list panes (the layers and viewpoints palettes): each draws its
// own row (layer_row_win32.cpp; nothing without a display).
#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "draw/item_rows.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"

class K_Stream;

// Flag bits of a layer.
enum LayerFlags : std::uint16_t {
    kLayerLock = 0x01,      // its objects cannot be picked (they count as locked)
    kLayerHide = 0x02,      // its objects are not shown in the design views
    kLayerFeatures = 0x04,  // toggled by the row menu; nothing else reads it
    kLayerRender = 0x08,    // the walk view draws its objects
    kLayerColourByLayer = 0x10,
    kLayerTrace = 0x20,  // the tracing template's layer; never stored
    kLayerDefaultFlags = kLayerFeatures | kLayerRender | kLayerColourByLayer,
};

inline constexpr std::int32_t kLayerNameSize = 256;  // 255 characters and the terminator

class K_Layer : public K_ListCell {
public:
    // The name copied (cut to 255 characters; "Unnamed" for null), no host, flags 28, black.
    void Init(const char* name);
    // Tells every free listener (model/free_notice.h) first: windows, palettes and objects
    // outside the document may keep the layer.
    void Free() override;
    // The swatch (x 0 to 8: the colour, framed only when hidden, grey when locked, a white inset
    // box when not rendered) and the name from x 10.
    void Draw() override;
    // The row's rectangle right of the swatch.
    void TextRect(IntRect* rect);

    // The window controller told of changes (not owned), or null.
    void SetHost(void* host) { host_ = host; }
    void* Host() const { return host_; }
    void SetNumber(std::int16_t number) { number_ = number; }
    std::int16_t Number() const { return number_; }
    void SetColour(const RgbColor& colour) { colour_ = colour; }
    RgbColor Colour() const { return colour_; }
    const char* Name() const { return name_; }
    // The name copied (cut to 255 characters; "Unnamed" for null).
    void SetName(const char* name);
    // Copies the name into `buffer` of `capacity` bytes, cut to fit and terminated.
    void GetName(char* buffer, std::int32_t capacity) const;
    std::uint16_t GetFlags() const { return flags_; }
    // Sets (on) or clears the bits; returns the new flag word.
    std::uint16_t SetFlags(std::uint16_t bits, std::int32_t on);

    // The layer's payload: the name (padded text), the colour (0x00RRGGBB) and the stored flag
    // word, which keeps lock, hide and render inverted and colour-by-layer as "by object".
    // Writing returns 0 or the stream's result.  Reading rebuilds the flags from the stored word
    // (never a trace layer) and changes nothing when the payload is short or damaged; it returns
    // that failure.
    std::int32_t ReadWrite(K_Stream* stream) override;
    // The stored word of a flag word, and the flag word of a stored word.
    static std::uint16_t StoredFlags(std::uint16_t flags);
    static std::uint16_t FlagsFromStored(std::uint16_t stored);

private:
    char name_[kLayerNameSize] = {};
    void* host_ = nullptr;
    RgbColor colour_;
    std::int16_t number_ = 0;
    std::uint16_t flags_ = 0;
};

class K_ViewpointCell : public K_ListCell {
public:
    // The name copied (cut to 255 characters), no host.
    void SetName(const char* name);
    // The name from x 10.
    void Draw() override;
    void TextRect(IntRect* rect);

    void SetHost(void* host) { host_ = host; }
    void* Host() const { return host_; }
    const char* Name() const { return name_; }
    void GetName(char* buffer, std::int32_t capacity) const;
    void SetPosition(const FixedVector3& point) { position_ = point; }
    void GetPosition(FixedVector3* point) const { *point = position_; }
    void SetTarget(const FixedVector3& point) { target_ = point; }
    void GetTarget(FixedVector3* point) const { *point = target_; }
    // Position and target (0, 0, 0).
    void ClearPlacement();

    // The viewpoint's payload: the name (padded text), the position and the target (three 16.16
    // values each).  As K_Layer::ReadWrite: a failed read changes nothing and is returned.
    std::int32_t ReadWrite(K_Stream* stream) override;

private:
    char name_[kLayerNameSize] = {};
    void* host_ = nullptr;
    FixedVector3 position_;
    FixedVector3 target_;
};

// How an export describes a layer to its writer: the layer's name, its colour and the flags
// (bit 0 when the layer is not locked, bit 1 when it is not hidden).  The table's index is the
// layer number the writer's objects carry.
struct LayerExportRecord {
    char name[kLayerNameSize] = {};
    RgbColor colour;
    std::uint16_t flags = 0;
};
inline constexpr std::uint16_t kExportLayerUnlocked = 0x01;
inline constexpr std::uint16_t kExportLayerShown = 0x02;

// The document's 'LAYR' payload: a 16-bit count, then one payload per layer that is not a trace
// layer, each numbered by its place among the written layers first.  Reading appends a new layer
// per payload, numbered by its place in `layers`.  0, or the first failure (-1 for a negative
// count or a count the chunk cannot hold, -4 without memory); layers read before a failure stay.
std::int32_t ReadWriteLayerList(K_Stream* stream, K_Array* layers);
// The document's 'VWPT' payload: a 16-bit count, then one payload per viewpoint.  As above.
std::int32_t ReadWriteViewpointList(K_Stream* stream, K_Array* viewpoints);
