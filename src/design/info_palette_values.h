// The object info palette's numbers: what each of its 20 fields shows for an info record (the
// drag's anchor, the point under the pointer, the drag's angles and the resize tool's second
// handle), and the format each field prints with.  Portable; the pane is info_palette_win32.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "design/number_format.h"
#include "math/fixed.h"
#include "math/fixed_vector.h"

class ViewRecord;

inline constexpr std::int32_t kInfoFieldCount = 20;
inline constexpr std::int32_t kInfoLayoutSize = 8;

// What the editing view, the rulers and the editor window hand the palette.
struct InfoRecord {
    FixedVector3 anchor{};
    FixedVector3 current{};
    FixedVector3 angles{};  // the third is the one shown, in degrees
    FixedVector3 secondAnchor{};
    std::uint8_t force = 0;  // bit 0: redraw every visible field
};

// The design box along each axis (index 0 x, 1 y, 2 z), as the design window keeps it.
struct InfoDesignBox {
    Fixed from[3] = {};
    Fixed to[3] = {};
};

// What the values need besides the record: the view (projection and kind), its depth axis
// (1 x, 2 y, 3 z, 0 none) and the window's design box (only design windows have one).
struct InfoContext {
    const ViewRecord* view = nullptr;
    std::int32_t depthAxis = 0;
    bool hasDesignBox = false;
    InfoDesignBox box;
};

// The field's one-letter label and whether it carries the marker.
const char* InfoFieldLabel(std::int32_t index);
bool InfoFieldMarked(std::int32_t index);

// The value field `index` computes for the record; 0 for an index outside 0-19.
Fixed InfoFieldValue(std::int32_t index, const InfoRecord& record, const InfoContext& context);

// The palette's five formats.
struct InfoFormats {
    NumberFormat horizontal, vertical, plain, angle, percentage;
    // Horizontal, vertical and plain as `NumberFormat::Init` leaves them; angle in degrees,
    // style 0; percentage with the unit name "%", style 0, factor 100.
    InfoFormats();
};

// The text field `index` shows for `value` in a view of that kind: fields 0 and 4 negated in the
// mirrored kinds 2, 4, 6 and 7.
std::string FormatInfoField(std::int32_t index, Fixed value, std::int32_t viewKind,
                            const InfoFormats& formats);
