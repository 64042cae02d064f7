// The flag word an editing view gives its window's menus for the check marks of the objects it
// has selected: how they are turned, scaled and sheared, the profile and outline of prisms, how
// opaque they are, groups, and whether more than one is selected.
#pragma once

#include <cstdint>

class K_Array;
class K_ModelObject;

enum SelectionFlag : std::int32_t {
    kSelectionExtruded = 0x1,
    kSelectionConvex = 0x2,      // single or double convex profile
    kSelectionElliptic = 0x4,    // with 0x4000
    kSelectionOpaque = 0x10,     // opacity 0xF000 and above
    kSelectionPatterned = 0x20,  // 0x1000 to 0xEFFF
    kSelectionClear = 0x40,      // below 0x1000
    kSelectionSheared = 0x100,
    kSelectionScaled = 0x200,
    kSelectionRotated = 0x400,
    kSelectionSingleEnded = 0x1000,  // every profile but the double ones
    kSelectionDoubleEnded = 0x2000,
    kSelectionEllipticToo = 0x4000,
    kSelectionRegularPolygon = 0x8000,
    kSelectionGroup = 0x10000,
    kSelectionSeveral = 0x20000,
};

// The flags of one object.
std::int32_t ObjectSelectionFlags(const K_ModelObject& object);
// The flags of every object of the list (K_ModelObject pointers) ORed, and 0x20000 for two or
// more; 0 for no list or an empty one.
std::int32_t SelectionFlags(const K_Array* selection);
