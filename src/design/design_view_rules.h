// The design view's rules that need no window: which object may join a selection; the profile,
// extents and undo records of a new prism and the depth text the info bar then shows; the factors
// of a resize drag; the tool tips and the editors a click opens; the design box's bounds and the
// middles of boxes and selections; moves and placings in the view plane and headings in turn
// units; the observer's marker, its landing octagon and drag lines; which presses a rigid
// selection ignores; how the lock and hide tools commit; what the layer commands do to the
// selection; and the arrow keys' nudges.  Portable.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "math/fixed.h"
#include "math/fixed_vector.h"
#include "math/int_types.h"
#include "model/undo.h"

class K_Array;
class K_Layer;
class K_ModelObject;
class K_Observer;
class ViewPaneMapping;
class K_ObjectNode;
class K_UndoStep;
struct TextureRecord;
struct ViewRecord;

// A record of `step`, or, when it cannot be made (no memory), a spare of the same class that
// takes the values an edit gives and is never run; `*missing` then becomes true, and the edit
// must end without running the step.
template <typename Record>
Record* RecordOrSpare(K_UndoStep* step, std::int16_t code, bool* missing) {
    if (auto* record = static_cast<Record*>(step->MakeRecord(code))) return record;
    *missing = true;
    static Record spare;
    return &spare;
}

// 1 when `object` may not join the selection (K_ModelObject pointers): its container differs
// from that of the first selected object and neither container is the trace root.
std::int32_t SelectionRefuses(const K_Array* selection, const K_ModelObject* object,
                              const K_ModelObject* traceRoot);

// What clicking each of `objects` (K_ModelObject pointers) in turn does to `selection`, the
// clicks' drawing left to the caller: an object already selected leaves it, one that
// SelectionRefuses keeps out stays out, `world` and `traceRoot` are passed over, and the rest
// are appended in turn.  Whether an object is selected is found in a set, so that a long run
// (Select All, a band) costs a few steps an object; the busy cursor turns as it goes.
struct SelectionTurns {
    std::vector<K_ModelObject*> added;    // newly selected, in the selection's order
    std::vector<K_ModelObject*> removed;  // selected before the run, and no more
    std::vector<K_ModelObject*> refused;  // kept out by the room rule
};
SelectionTurns SelectEachInTurn(K_Array* selection, const K_Array* objects,
                                const K_ModelObject* world, const K_ModelObject* traceRoot);

// A new prism's profile kind from the palette's kind and mode (mode 3 makes the double forms of
// kinds 2 and 4), and its two extents about the middle of the depth range: (h, -h) for modes 1
// and 3, (-h, h) for mode 2.
std::int32_t NewPrismProfile(std::int32_t kind, std::int32_t mode);
void NewPrismExtents(std::int32_t mode, Fixed half, Fixed* first, Fixed* second);

// What a new prism takes from the view, its palettes and the document when it is drawn.
struct NewPrismChoices {
    std::int32_t axis = 3;  // the view's depth axis: 1 x, 2 y, 3 z
    std::int32_t kind = 1;  // the profile palette's kind and mode
    std::int32_t mode = 1;
    std::int16_t outlineKind = 3;  // the drawing tool: 1 polygon, 2 rectangle, 3 oval
    std::int32_t domeLevels = -1;  // the levels of a kind 4 or 5 dome; -1: the prism's own
    Fixed minimum = 0;             // the design box along the depth axis
    Fixed maximum = 0;
    RgbColor colour{};
    std::uint16_t opacity = 0xFFFF;
    std::uint8_t shading = 0;
    TextureRecord* texture = nullptr;  // the selected texture, or null (not owned)
    K_ObjectNode* world = nullptr;     // the view's world (not owned)
    IntPoint point{};                  // where the outline was drawn, in world pixels
    const K_Array* dragged = nullptr;  // objects that cannot hold the prism, or null
};

// Shapes `object`, new and in no container yet, as the prism over `outline` (FixedPoint2 in the
// view's plane, oriented in place) with its depth the middle of the design box, and makes in
// `step` the six records that put it in the world as one edit: the move of its view point from
// the origin to the outline's centre, the rotation reset, its colour, its insertion, its texture
// and its shading.  It goes into the innermost object under the point that holds it in depth,
// else into the world.  False when a record could not be made: the step must then not run.
// The caller attaches the object to the records and runs the step.
bool MakeNewPrismRecords(K_UndoStep* step, K_ObjectNode* object, ViewRecord* view, K_Array* outline,
                         const NewPrismChoices& choices);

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

// The content extent (whole units, v up, left/top the smaller h and larger v) of a design box
// whose corners, projected into the view plane, are `first` and `second`; halves round up.
IntRect ContentBoundsOfBox(const FixedVector3& first, const FixedVector3& second);
// The corners a design box keeps while the document gives none: turned inside out, as wide as
// the world, so that every bound met narrows it.
inline constexpr FixedVector3 kNoBoxFirst{32767 * kFixedOne, 32767 * kFixedOne, 32767 * kFixedOne};
inline constexpr FixedVector3 kNoBoxSecond{-32767 * kFixedOne, -32767 * kFixedOne,
                                           -32767 * kFixedOne};
// ContentBoundsOfBox of a world box seen through a view record (its corners as they stand
// without one).
IntRect ContentBoundsInView(const FixedVector3& first, const FixedVector3& second,
                            const ViewRecord* record);
// The middle of a box, each half rounded toward the low corner.
FixedVector3 BoxMiddle(const FixedVector3& low, const FixedVector3& high);
// The middle of the bounds of a non-empty list of objects (K_ObjectNode pointers) in whole
// units, as the objects' boxes are kept.
FixedVector3 ObjectsWholeMiddle(const K_Array* objects);
// A world point moved by the view-plane offset from `from` to `to` of a view record.
FixedVector3 MovedAlongViewPlane(const ViewRecord& record, const FixedVector3& point,
                                 FixedPoint2 from, FixedPoint2 to);
// A world point moved in the view plane to `at`, its depth in the view kept.
FixedVector3 PlacedInViewPlane(const ViewRecord& record, const FixedVector3& point, FixedPoint2 at);
// A heading in radians (Fixed) as the observer's angle units, 256 to the turn.
Fixed HeadingInTurnUnits(Fixed radians);
// The larger and smaller coordinate along world axis `axis` (1 x, 2 y, 3 z) of two corners.
void RangeAlongAxis(const FixedVector3& first, const FixedVector3& second, std::int32_t axis,
                    Fixed* maximum, Fixed* minimum);
// Whether the pointer lies over the observer's picture: within 8 pixels of it each way.
bool PointerOverObserver(IntPoint pointer, IntPoint observer);
// The octagon (closed: its first corner again at the end) drawn around the point where a moved
// observer would land.
inline constexpr std::int32_t kLandingOctagonPoints = 9;
void ObserverLandingOctagon(IntPoint p, IntPoint corners[kLandingOctagonPoints]);
// The observer's position projected into a view (v up); its pixel in a pane's mapping.
FixedVector3 ObserverInViewPlane(const K_Observer& observer, const ViewRecord& record);
IntPoint ObserverPixelIn(const K_Observer& observer, const ViewRecord& record,
                         const ViewPaneMapping& mapping);
// The observer's marker in a view: its pixel and the end of its heading line from it, turned by
// its angles about the view's depth axis.
struct ObserverMarker {
    IntPoint pixel;
    IntPoint heading;
};
ObserverMarker ObserverMarkerIn(const K_Observer& observer, const ViewRecord& record,
                                const ViewPaneMapping& mapping);
// The line a drag of an observer tool shows at pixel `p`, its first point where the pen starts:
// the landing octagon when moving, the line from the observer when turning; none for others.
std::vector<IntPoint> ObserverDragOutline(std::int32_t tool, IntPoint p, IntPoint observer);

// Whether a press on a rigid selected object is ignored: by every tool that would reshape it
// (all but the select, handle, zoom, drawing, slice and unshown drawing tools).
bool RigidSelectionRefusesPress(std::int32_t tool);

// The info bar's text after a new object is drawn, and while a tool that draws new objects is
// over the view: its depth range along the view's depth axis, which the view does not show.
std::string NewObjectDepthText(Fixed from, Fixed to);
// Whether the tool draws new objects (rectangle, polygon, regular polygon).
bool DrawsNewObjects(std::int32_t tool);

// How the lock and hide tools commit: the record's action (Ctrl unlocks, or turns rendering
// off), and whether the objects leave the selection (not with Ctrl: a change), else they stay
// selected (an edit), with the notice kind the window is then sent.
struct LockOrHideCommit {
    std::int16_t action = 0;
    bool leaveSelection = false;
    std::int32_t noticeKind = 0;
};
LockOrHideCommit LockOrHideCommitFor(bool lock, bool ctrl);

// The layer commands' work on the selection (K_ObjectNode pointers); the deletion of a layer's
// objects is the view's.  Whether an object can be neither seen nor picked through its layer:
// the layer is locked or hidden.
bool LayerRefusesSelection(const K_ObjectNode& object);
// kLayerCommandMoveSelection puts every selected object on `layer`, a group with its children,
// and gives it the layer's drawing in the walk view; objects of the trace root keep their trace
// layer, and nothing moves onto a trace layer.  Then, for that command and kLayerCommandFlags
// (the layer became locked or hidden), the selected objects on `layer` leave the selection when
// it refuses them; for kLayerCommandDelete (the layer's objects are about to be deleted) every
// selected object on `layer` leaves it, and the others stay.  They leave from the end of the
// list, each with the selection state 0; `erase` is called on each just before, while its marks
// still show.  Returns 0 for other commands, else 1.
std::int32_t ApplyLayerCommandToSelection(K_Array* selection, K_Layer* layer, std::int32_t command,
                                          const K_ObjectNode* traceRoot,
                                          const std::function<void(K_ObjectNode*)>& erase);

// An arrow key's nudge (keys 37 left, 38 up, 39 right, 40 down): one pane pixel (v down), or,
// with Ctrl, one ruler step `stepH` or `stepV` in the view plane (v up).  Other keys move nothing.
IntPoint ArrowKeyPixels(std::int32_t key);
FixedPoint2 ArrowKeyRulerStep(std::int32_t key, Fixed stepH, Fixed stepV);
