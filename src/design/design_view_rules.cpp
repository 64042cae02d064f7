/*
 * Holds the decisions and arithmetic behind clicks, drags and commands in a design view, as free
 * functions that take what they need as arguments and leave windows and the running of undo steps
 * to their callers. Selections come in as arrays of object pointers and are changed in place; new
 * prisms and profile changes are written as records into a step the caller owns. View geometry
 * passes through a ViewRecord, where direction 0 takes a world point into the view plane and 1
 * brings it back, and a pane mapping then gives pixels. The rest are small tables keyed by tool,
 * key or command.
 */
#include "design/design_view_rules.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <unordered_set>

#include "app/document.h"
#include "app/notice_codes.h"
#include "core/array.h"
#include "core/cursor.h"
#include "design/document_observer.h"
#include "design/tool_codes.h"
#include "design/view_notices.h"
#include "design/view_pane_mapping.h"
#include "math/length_text.h"
#include "model/layer.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "walk/observer.h"

// The room rule compares containers with the first selected object alone. When that first object
// lies in the trace root, an object of whatever container may join, so later entries need not
// share one container. A missing or empty selection refuses nothing, because there is no room to
// match yet.
std::int32_t SelectionRefuses(const K_Array* selection, const K_ModelObject* object,
                              const K_ModelObject* traceRoot) {
    if (!selection || selection->Count() == 0 || !object) return 0;
    const auto* first = static_cast<const K_ModelObject*>(selection->PointerAt(0));
    const K_ModelObject* firstContainer = first->GetContainer();
    const K_ModelObject* container = object->GetContainer();
    if (container == firstContainer) return 0;
    // Trace objects (templates) lie beside every room.
    if (traceRoot && (container == traceRoot || firstContainer == traceRoot)) return 0;
    return 1;
}

// Works as a toggle for each entry, so the outcome depends on the order of the list. An object
// listed twice and not selected before is appended and then taken out again, and ends up in none
// of the three result lists. Null entries are skipped.
SelectionTurns SelectEachInTurn(K_Array* selection, const K_Array* objects,
                                const K_ModelObject* world, const K_ModelObject* traceRoot) {
    SelectionTurns turns;
    if (!selection || !objects) return turns;
    // The two sets together mirror the selection while the loop runs: one holds what was there at
    // the start, the other what this run appended. They must be kept apart, because an object that
    // this run both added and removed is no change for the caller, while one from before has to be
    // reported as removed.
    std::unordered_set<const void*> before;
    std::unordered_set<const void*> added;
    before.reserve(static_cast<std::size_t>(selection->Count()));
    for (std::int32_t i = 0; i < selection->Count(); ++i)
        before.insert(selection->PointerAt(i));
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        if (i % 256 == 0) SetCursorById(kBusyCursorId);
        auto* object = static_cast<K_ModelObject*>(objects->PointerAt(i));
        if (!object) continue;
        // An empty selection can neither hold the object nor refuse it, so both tests are skipped.
        // This is tested afresh each time, since removals may empty the list midway; the next
        // object then sets the room.
        if (selection->Count() > 0) {
            const bool wasThere = before.count(object) > 0;
            if (wasThere || added.count(object) > 0) {
                // Selected already: the click takes it out (a rare case, found in the list).
                const std::int32_t at = selection->FindPointer(object);
                if (at >= 0) selection->Delete(at);
                if (wasThere) {
                    before.erase(object);
                    turns.removed.push_back(object);
                } else {
                    added.erase(object);
                }
                continue;
            }
            if (SelectionRefuses(selection, object, traceRoot)) {
                turns.refused.push_back(object);
                continue;
            }
        }
        if (object == world || object == traceRoot) continue;
        // An object counts as added only if the append succeeded, so a failed append is not
        // reported as a new selection.
        if (selection->AppendPointer(object) >= 0) added.insert(object);
    }
    // The added objects are gathered from the selection itself because the set has no order of its
    // own; the walk is skipped when nothing was added.
    for (std::int32_t i = 0; i < selection->Count() && !added.empty(); ++i) {
        auto* object = static_cast<K_ModelObject*>(selection->PointerAt(i));
        if (added.count(object) > 0) turns.added.push_back(object);
    }
    return turns;
}

// In mode 3, kind 2 becomes 3 and kind 4 becomes 5. Other pairs pass through unchanged, so kind 1
// stays 1 in every mode.
std::int32_t NewPrismProfile(std::int32_t kind, std::int32_t mode) {
    if (mode == 3 && (kind == 2 || kind == 4)) return kind + 1;
    return kind;
}

void NewPrismExtents(std::int32_t mode, Fixed half, Fixed* first, Fixed* second) {
    *first = mode == 2 ? -half : half;
    *second = mode == 2 ? half : -half;
}

// The order of steps matters: the outline is oriented before the prism is built from it, and the
// object is shaped before the container search. Values can be set on each record without a null
// test, since a spare stands in for a missing one. The object is shaped even when a record is
// missing, so the false result is what tells the caller not to run the step.
bool MakeNewPrismRecords(K_UndoStep* step, K_ObjectNode* object, ViewRecord* view, K_Array* outline,
                         const NewPrismChoices& choices) {
    FixedVector3 centre = view->OrientOutline(outline, 0, 0, 0, 0);
    // Half the depth serves twice: it places the centre and gives the extents on both sides of it.
    // A design box from 10 to 30 gives half 10 and centre 20, and the extents 10 and -10 lead back
    // to 30 and 10.
    const Fixed half = (choices.maximum - choices.minimum) / 2;
    const std::int32_t axis = choices.axis;
    (axis == 1 ? centre.x : axis == 2 ? centre.y : centre.z) = choices.minimum + half;

    bool missing = false;
    // The same point index goes into the move, rotation and colour records, so that all three act
    // on the point this view selects.
    const auto index = static_cast<std::int16_t>(object->GetSelectedPointForView(view));
    auto* place = RecordOrSpare<K_PointEditUndoRecord>(step, ActMove, &missing);
    place->SetIndex(index);
    place->SetPoints(0, 0, 0, centre.x, centre.y, centre.z);
    RecordOrSpare<K_TransformUndoRecord>(step, ActSetRotation, &missing)->SetIndex(index);

    Fixed first = 0;
    Fixed second = 0;
    NewPrismExtents(choices.mode, half, &first, &second);
    object->InitPrism(axis, NewPrismProfile(choices.kind, choices.mode), outline, first, second);
    object->SetOutlineKind(choices.outlineKind);
    // The test uses the palette's kind, not the profile derived from it. Kind 4 in mode 3 is built
    // as profile 5 and still takes the levels; a negative level count leaves the prism as
    // InitPrism made it.
    if (choices.domeLevels >= 0 && (choices.kind == 4 || choices.kind == 5))
        object->SetDomeSegments(choices.domeLevels);

    auto* colour = RecordOrSpare<K_ColourUndoRecord>(step, ActColour, &missing);
    colour->SetIndex(index);
    colour->SetColour(choices.colour, choices.opacity, 1);
    // The search sees the prism's depth, so it comes after the shaping.
    IntPoint point = choices.point;
    // The new object is itself left out of the search, as are the dragged ones, so it cannot be
    // chosen as its own container. A null result falls back to the world below.
    K_ObjectNode* container =
        choices.world->FindAtPointExcluding(object, view, &point, choices.dragged);
    auto* insert = RecordOrSpare<K_InsertRemoveUndoRecord>(step, ActInsert, &missing);
    insert->SetContainer(container ? container : choices.world);
    insert->SetMode(0);
    RecordOrSpare<K_TextureUndoRecord>(step, ActTexture, &missing)->SetTexture(choices.texture, 1);
    RecordOrSpare<K_ShadingUndoRecord>(step, ActShading, &missing)->SetShading(choices.shading, 1);
    return !missing;
}

// Here a record that cannot be made is left out, and the other is still tried; no spare is used.
// The index -1 addresses the whole object. The values are narrowed to 8 and 16 bits, so callers
// must keep them within those ranges.
void MakeProfileRecords(K_UndoStep* step, std::int32_t kind, std::int32_t form,
                        std::int32_t levels) {
    if (!step) return;
    auto* profile = static_cast<K_PrismFormUndoRecord*>(step->MakeRecord(ActPrismForm));
    if (profile) {
        profile->SetIndex(-1);
        profile->SetValues(static_cast<std::int8_t>(kind), static_cast<std::int16_t>(levels),
                           static_cast<std::int16_t>(form));
    }
    // A -1 in either value means there is no full choice of profile, so no flip is recorded. Kind
    // 2 with form 3 makes both records, the second with index 3; kind -1 with form 3 makes the
    // first alone.
    if (kind == -1 || form == -1) return;
    if (auto* flip = static_cast<K_IndexUndoRecord*>(step->MakeRecord(ActFlipApex)))
        flip->SetIndexValue(static_cast<std::int16_t>(form));
}

// With offsets pressed (4, 2, 0) and released (8, 3, 5), the factors are 2, 1.5 and 0.
// Proportional makes all three 2; otherwise the result is (2, 1.5, 1), the last axis being left at
// its size.
FixedVector3 ResizeFactors(const FixedVector3& pressed, const FixedVector3& released,
                           bool proportional) {
    // Zero marks an axis that gives no ratio, which also avoids dividing by zero. It has to stay 0
    // until the largest factor is taken: were it 1.0 already, it would win over a proportional
    // shrink to 0.5.
    auto factor = [](Fixed from, Fixed to) { return from == 0 ? Fixed{0} : FixedDiv(to, from); };
    FixedVector3 f{factor(pressed.x, released.x), factor(pressed.y, released.y),
                   factor(pressed.z, released.z)};
    if (proportional) f.x = f.y = f.z = std::max({f.x, f.y, f.z});
    // This comes last, so that a factor of 0, whether from the guard or from a release level with
    // the anchor, cannot flatten the object.
    if (f.x == 0) f.x = kFixedOne;
    if (f.y == 0) f.y = kFixedOne;
    if (f.z == 0) f.z = kFixedOne;
    return f;
}

const char* DesignViewToolTip(std::int32_t tool, bool ctrl, bool overObserver) {
    constexpr const char* kZoomIn = "Click to zoom into an area by a factor of two.";
    constexpr const char* kZoomOut = "Click to zoom out from an area by a factor of two.";
    if (overObserver) return "The Observer represents your eyes in the virtual world.";
    switch (tool) {
        case kToolSelect:
            return "Click on an object to select and reshape it. Drag to select multiple objects.";
        case kToolEditSurface:
            return "Click on a surface to edit it, or click on the edge of an object to edit that "
                   "surface.";
        case kToolZoomOut:
            return ctrl ? kZoomIn : kZoomOut;
        case kToolZoomIn:
            return ctrl ? kZoomOut : kZoomIn;
        default:
            return nullptr;
    }
}

std::int32_t EditorKindForClickTool(std::int32_t tool) {
    switch (tool) {
        case kToolEditSurface:
            return kSurfaceEditorKind;
        case kToolLight:
            return kLightingEditorKind;
        case kToolLightingModel:
            return kTumbleEditorKind;
        default:
            return 0;
    }
}

namespace {

// How near (in pixels, each way) the pointer must be to the observer's picture to be over it.
constexpr std::int32_t kObserverReach = 8;

}  // namespace

// The corners may come in either order, since each side is picked by min or max. Corners (1.5, 4)
// and (-2, 7) give left -2, top 7, right 2 and bottom 4; the top is the larger value because v
// grows upward here.
IntRect ContentBoundsOfBox(const FixedVector3& first, const FixedVector3& second) {
    return IntRect{FixedRoundHalfUp(std::min(first.x, second.x)),
                   FixedRoundHalfUp(std::max(first.y, second.y)),
                   FixedRoundHalfUp(std::max(first.x, second.x)),
                   FixedRoundHalfUp(std::min(first.y, second.y))};
}

// Any axis other than 1 or 2 is read as z. Note the order of the results: the maximum comes before
// the minimum.
void RangeAlongAxis(const FixedVector3& first, const FixedVector3& second, std::int32_t axis,
                    Fixed* maximum, Fixed* minimum) {
    const Fixed a = axis == 1 ? first.x : axis == 2 ? first.y : first.z;
    const Fixed b = axis == 1 ? second.x : axis == 2 ? second.y : second.z;
    *maximum = std::max(a, b);
    *minimum = std::min(a, b);
}

bool PointerOverObserver(IntPoint pointer, IntPoint observer) {
    return std::abs(pointer.h - observer.h) <= kObserverReach &&
           std::abs(pointer.v - observer.v) <= kObserverReach;
}

// The offsets run from -7 to 8, so the figure is 15 pixels across and its middle lies half a pixel
// right of and below the point. For p at (100, 50) the first corner is (98, 43).
void ObserverLandingOctagon(IntPoint p, IntPoint corners[kLandingOctagonPoints]) {
    const IntPoint offsets[kLandingOctagonPoints] = {{-2, -7}, {3, -7}, {8, -2},  {8, 3},  {3, 8},
                                                     {-2, 8},  {-7, 3}, {-7, -2}, {-2, -7}};
    for (std::int32_t i = 0; i < kLandingOctagonPoints; ++i)
        corners[i] = IntPoint{p.h + offsets[i].h, p.v + offsets[i].v};
}

// Projection can swap which corner is lower on an axis; that does no harm, because the bounds are
// sorted again afterwards.
IntRect ContentBoundsInView(const FixedVector3& first, const FixedVector3& second,
                            const ViewRecord* record) {
    if (!record) return ContentBoundsOfBox(first, second);
    return ContentBoundsOfBox(record->ProjectPoint(0, first), record->ProjectPoint(0, second));
}

FixedVector3 BoxMiddle(const FixedVector3& low, const FixedVector3& high) {
    return FixedVector3{low.x + (high.x - low.x) / 2, low.y + (high.y - low.y) / 2,
                        low.z + (high.z - low.z) / 2};
}

// Starting from the inside-out box lets the first object set all six bounds without a special
// case. Every entry must be a non-null object node.
FixedVector3 ObjectsWholeMiddle(const K_Array* objects) {
    FixedVector3 low = kNoBoxFirst;
    FixedVector3 high = kNoBoxSecond;
    for (std::int32_t i = 0; i < objects->Count(); ++i) {
        FixedVector3 a;
        FixedVector3 b;
        static_cast<K_ObjectNode*>(objects->PointerAt(i))->GetBounds(&a, &b);
        low = FixedVector3{std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z)};
        high = FixedVector3{std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z)};
    }
    // The fractions are dropped before halving, so bounds of 3.75 and 8.25 count as 3 and 8, and
    // the middle is 3 + 5 / 2 = 5 whole units.
    auto whole = [](Fixed a, Fixed b) { return ((a >> 16) + ((b >> 16) - (a >> 16)) / 2) << 16; };
    return FixedVector3{whole(low.x, high.x), whole(low.y, high.y), whole(low.z, high.z)};
}

// The offset alone is turned into world axes and then added, so the point itself never makes a
// round trip through the view and picks up no rounding from one.
FixedVector3 MovedAlongViewPlane(const ViewRecord& record, const FixedVector3& point,
                                 FixedPoint2 from, FixedPoint2 to) {
    const FixedVector3 by = record.ProjectPlanePoint(1, to.x - from.x, to.y - from.y);
    return FixedVector3{point.x + by.x, point.y + by.y, point.z + by.z};
}

// The point goes into the view, has its two plane coordinates replaced, and comes back. The
// untouched z is its depth in the view.
FixedVector3 PlacedInViewPlane(const ViewRecord& record, const FixedVector3& point,
                               FixedPoint2 at) {
    FixedVector3 inView = record.ProjectPoint(0, point);
    inView.x = at.x;
    inView.y = at.y;
    return record.ProjectPoint(1, inView);
}

// The input and result share the same fixed-point scale, so one plain multiplication is enough:
// half a turn, about 3.1416, becomes about 128. The fraction below one raw unit is cut off, and
// the angle is not wrapped into a single turn.
Fixed HeadingInTurnUnits(Fixed radians) {
    constexpr double kTurnsPerRadian = 256.0 / (2.0 * 3.14159265358979323846);
    return static_cast<Fixed>(radians * kTurnsPerRadian);
}

// An empty result means there is nothing to draw. The turning line has two points; the landing
// figure has ten, the starting point followed by the nine corners.
std::vector<IntPoint> ObserverDragOutline(std::int32_t tool, IntPoint p, IntPoint observer) {
    if (tool == kToolObserverTurn) return {observer, p};
    if (tool != kToolObserverMove) return {};
    IntPoint corners[kLandingOctagonPoints];
    ObserverLandingOctagon(p, corners);
    // The pen starts on the first corner and draws to every corner, the first one included.
    std::vector<IntPoint> outline{corners[0]};
    outline.insert(outline.end(), std::begin(corners), std::end(corners));
    return outline;
}

FixedVector3 ObserverInViewPlane(const K_Observer& observer, const ViewRecord& record) {
    FixedVector3 position{};
    FixedVector3 angles{};
    observer.GetPlacement(&position, &angles);
    return record.ProjectPoint(0, position);
}

IntPoint ObserverPixelIn(const K_Observer& observer, const ViewRecord& record,
                         const ViewPaneMapping& mapping) {
    const FixedVector3 o = ObserverInViewPlane(observer, record);
    return mapping.WorldToScreen(o.x, o.y, kPanePoint);
}

// The pixel and the heading come from separate reads of the observer: the raw placement is used
// for its angles alone, which are cut to whole units by the shifts.
ObserverMarker ObserverMarkerIn(const K_Observer& observer, const ViewRecord& record,
                                const ViewPaneMapping& mapping) {
    FixedVector3 position{};
    FixedVector3 angles{};
    observer.GetPlacementRaw(&position, &angles);
    return ObserverMarker{
        ObserverPixelIn(observer, record, mapping),
        ObserverHeadingOffset(record.DepthAxis(), angles.x >> 16, angles.y >> 16, angles.z >> 16)};
}

// The tools listed are the exceptions, so a tool added later is refused on rigid objects until it
// is named here.
bool RigidSelectionRefusesPress(std::int32_t tool) {
    switch (tool) {
        case kToolSelect:
        case kToolHandle:
        case kToolZoomOut:
        case kToolZoomIn:
        case kToolRectangle:
        case kToolPolygon:
        case kToolRegularPolygon:
        case kToolSlice:
        case kToolUnshownDrawing:
            return false;
        default:
            return true;
    }
}

std::string NewObjectDepthText(Fixed from, Fixed to) {
    char low[kLengthTextSize];
    char high[kLengthTextSize];
    FormatLength(low, from, kLengthFeetInches);
    FormatLength(high, to, kLengthFeetInches);
    char text[160];
    std::snprintf(text, sizeof text,
                  "New object: depth%s to%s, the design box on the depth ruler (drag its marks "
                  "to change it).",
                  low, high);
    return text;
}

bool DrawsNewObjects(std::int32_t tool) {
    return tool == kToolRectangle || tool == kToolPolygon || tool == kToolRegularPolygon;
}

LockOrHideCommit LockOrHideCommitFor(bool lock, bool ctrl) {
    LockOrHideCommit commit;
    // Lock and hide differ in the action alone; Ctrl decides the rest. Hide with Ctrl gives
    // ActNoRender, keeps the selection and sends kNoticeEdit, while plain hide gives ActHide,
    // drops the selection and sends kNoticeChange.
    commit.action = lock ? (ctrl ? ActUnlock : ActLock) : (ctrl ? ActNoRender : ActHide);
    commit.leaveSelection = !ctrl;
    commit.noticeKind = commit.leaveSelection ? kNoticeChange : kNoticeEdit;
    return commit;
}

// Either flag is enough to refuse, and an object without a layer is never refused.
bool LayerRefusesSelection(const K_ObjectNode& object) {
    const K_Layer* layer = object.GetLayer();
    return layer && (layer->GetFlags() & (kLayerLock | kLayerHide)) != 0;
}

namespace {

void PutSelectionOnLayer(const K_Array* selection, K_Layer* layer, const K_ObjectNode* traceRoot) {
    // The test covers the target layer as a whole, so the command ends here without touching a
    // single object.
    if ((layer->GetFlags() & kLayerTrace) != 0) return;
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        auto* object = static_cast<K_ObjectNode*>(selection->PointerAt(i));
        // A template's object belongs to the template's layer, which deletes it with the
        // template.
        if (traceRoot && object->Parent() == traceRoot) continue;
        object->SetLayer(layer, 0);
        object->ApplyLayerVisibility(layer);
    }
}

}  // namespace

// The result tells whether the command was one of the three handled here, not whether anything
// changed: a missing selection or layer still gives 1.
std::int32_t ApplyLayerCommandToSelection(K_Array* selection, K_Layer* layer, std::int32_t command,
                                          const K_ObjectNode* traceRoot,
                                          const std::function<void(K_ObjectNode*)>& erase) {
    if (command != kLayerCommandMoveSelection && command != kLayerCommandFlags &&
        command != kLayerCommandDelete)
        return 0;
    if (!selection || !layer) return 1;
    // The move comes before the sweep below, so objects just put on a locked or hidden layer are
    // found there and leave the selection in the same call.
    if (command == kLayerCommandMoveSelection) PutSelectionOnLayer(selection, layer, traceRoot);
    // A layer being deleted takes all its objects; another only those it now refuses.
    const bool deleting = command == kLayerCommandDelete;
    // Walking from the end keeps the remaining indexes valid, since a deletion shifts only entries
    // already visited.
    for (std::int32_t i = selection->Count(); i-- > 0;) {
        auto* object = static_cast<K_ObjectNode*>(selection->PointerAt(i));
        if (object->GetLayer() != layer || !(deleting || LayerRefusesSelection(*object))) continue;
        // Calling an empty std::function would throw, so a caller with nothing to erase may pass
        // none. The call must come before the state is reset, as the drawing of the marks depends
        // on it.
        if (erase) erase(object);
        object->SetSelectionState(kPartNone);
        selection->Delete(i);
    }
    return 1;
}

namespace {

// These are the Windows virtual-key codes of the arrow keys.
constexpr std::int32_t kKeyLeft = 37;
constexpr std::int32_t kKeyUp = 38;
constexpr std::int32_t kKeyRight = 39;
constexpr std::int32_t kKeyDown = 40;

}  // namespace

// Up is -1 because pixel rows grow downward.
IntPoint ArrowKeyPixels(std::int32_t key) {
    return IntPoint{key == kKeyLeft    ? -1
                    : key == kKeyRight ? 1
                                       : 0,
                    key == kKeyUp     ? -1
                    : key == kKeyDown ? 1
                                      : 0};
}

// The vertical sign is the reverse of the pixel version because v grows upward in the view plane:
// with a step of 0.5, the up key gives (0, 0.5). The two steps are separate, as the rulers may
// differ.
FixedPoint2 ArrowKeyRulerStep(std::int32_t key, Fixed stepH, Fixed stepV) {
    return FixedPoint2{key == kKeyLeft    ? -stepH
                       : key == kKeyRight ? stepH
                                          : 0,
                       key == kKeyUp     ? stepV
                       : key == kKeyDown ? -stepV
                                         : 0};
}
