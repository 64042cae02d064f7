// The design view's rules that need no window: which object may join a selection, the extents
// and profile of a new prism, and the factors of a resize drag.  Portable.
#pragma once

#include <cstdint>

#include "math/fixed.h"
#include "math/fixed_vector.h"

class K_Array;
class K_ModelObject;
class K_UndoStep;

// 1 when `object` may not join the selection (K_ModelObject pointers): its container differs
// from that of the first selected object and neither container is the trace root.
std::int32_t SelectionRefuses(const K_Array* selection, const K_ModelObject* object,
                              const K_ModelObject* traceRoot);

// A new prism's profile kind from the palette's kind and mode (mode 3 makes the double forms of
// kinds 2 and 4), and its two extents about the middle of the depth range: (h, -h) for modes 1
// and 3, (-h, h) for mode 2.
std::int32_t NewPrismProfile(std::int32_t kind, std::int32_t mode);
void NewPrismExtents(std::int32_t mode, Fixed half, Fixed* first, Fixed* second);

// The profile records of the selected prisms, made in `step`: 13 (whole object) with the kind
// (1, 2, 4 or -1), the number of levels and the form or palette mode (-1; 3 double, 4 single;
// 1, 2 or 3 from the palette), then, when both kind and mode are given, 27 whose index is the
// mode: mode 1 flips unless the first extent is the greater, 2 unless the second is, 3 always.
void MakeProfileRecords(K_UndoStep* step, std::int32_t kind, std::int32_t form,
                        std::int32_t levels);

// The factors of a resize drag per world axis: released / pressed offsets from the anchor (0 on
// an axis where the press lies on the anchor); proportional makes all three the largest; a
// factor of 0 becomes 1.0.
FixedVector3 ResizeFactors(const FixedVector3& pressed, const FixedVector3& released,
                           bool proportional);

// The design view's tool tip over a point: the observer's text when the point is on the
// observer's picture, else the tool's (Ctrl exchanges the two zoom texts); null for no text.
const char* DesignViewToolTip(std::int32_t tool, bool ctrl, bool overObserver);

// The editor window kind a click of tool 61 (76, the surface editor), 74 (79, the lighting
// model) or 106 (77, the tumble editor) opens on the object grabbed; 0 for other tools.
std::int32_t EditorKindForClickTool(std::int32_t tool);
