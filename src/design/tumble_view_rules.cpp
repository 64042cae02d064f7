/*
 * Works out how a tumble drag or spin turns the object, keeps the list of selected faces, and
 * picks the subjects and texts of the strips. A drag first passes its pixel through the Shift
 * constraint, which settles a direction; the next-move step then turns that direction into locks,
 * and the trackball turn applies them. The caller owns the state that lasts between moves (spin,
 * direction, held point, face list) and hands it in by pointer. Appearance changes take a separate
 * path and run as one undo step.
 */
#include "design/tumble_view_rules.h"

#include <algorithm>
#include <cstdlib>

#include "core/array.h"
#include "design/edit_view_drags.h"
#include "math/angles.h"
#include "math/rotation.h"
#include "model/editable_surface.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/surface.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"

namespace {

// The family of records an object step attaches the edited object to.
constexpr std::int32_t kObjectFamily = 1;
// Colour and shading changes go to this side of the surfaces or the object.
constexpr std::int16_t kAppearanceSide = 1;

// The code decides which record class the step makes, and FillSurfaceRecord casts to that class
// unchecked, so a new kind must be added to both.
std::int16_t SurfaceCodeOf(TumbleAppearance::Kind kind) {
    return kind == TumbleAppearance::kShading   ? ActShading
           : kind == TumbleAppearance::kOpacity ? ActOpacity
                                                : ActColour;
}

// An object's opacity shares the colour code because its colour record holds both values;
// FillObjectRecord therefore casts to the colour record for either kind.
std::int16_t ObjectCodeOf(TumbleAppearance::Kind kind) {
    return kind == TumbleAppearance::kShading ? ActShading : ActColour;
}

void FillSurfaceRecord(K_UndoRecord* record, const TumbleAppearance& change) {
    switch (change.kind) {
        case TumbleAppearance::kColour:
            static_cast<K_SurfaceColourUndoRecord*>(record)->SetColour(change.colour,
                                                                       kAppearanceSide);
            break;
        case TumbleAppearance::kShading:
            static_cast<K_SurfaceValueUndoRecord*>(record)->SetValues(
                static_cast<std::uint16_t>(change.value), kAppearanceSide);
            break;
        case TumbleAppearance::kOpacity:
            static_cast<K_FeatureColourUndoRecord*>(record)->SetOpacity(
                static_cast<std::uint32_t>(change.value));
            break;
    }
}

void FillObjectRecord(K_UndoRecord* record, const K_ObjectNode* node,
                      const TumbleAppearance& change) {
    switch (change.kind) {
        case TumbleAppearance::kColour:
            // The record sets colour and opacity together, so the node's present opacity is passed
            // along to keep it.
            static_cast<K_ColourUndoRecord*>(record)->SetColour(change.colour, node->GetOpacity(),
                                                                kAppearanceSide);
            break;
        case TumbleAppearance::kShading:
            static_cast<K_ShadingUndoRecord*>(record)->SetShading(
                static_cast<std::uint8_t>(change.value), kAppearanceSide);
            break;
        case TumbleAppearance::kOpacity:
            static_cast<K_ColourUndoRecord*>(record)->SetColour(
                node->GetColour(1), static_cast<std::uint16_t>(change.value), kAppearanceSide);
            break;
    }
}

}  // namespace

// The one free axis replaces the window's mask and is not combined with it, so the direction wins
// even over an axis the window holds locked.
std::int32_t TumbleTurnLocks(std::int32_t direction, std::int32_t windowLocks) {
    switch (direction) {
        case kDirectionHorizontal:
            return kTurnXFree;
        case kDirectionVertical:
            return kTurnZFree;
        case kDirectionDiagonal:
            return kTurnYFree;
        default:
            return windowLocks;
    }
}

std::int32_t TumbleDragDirection(IntPoint start, IntPoint pixel, IntPoint centre,
                                 std::int32_t radius) {
    const std::int64_t dh = start.h - centre.h;
    const std::int64_t dv = start.v - centre.v;
    // Squares are compared in 64 bits to avoid overflow and a root. With radius 50, a press 60
    // pixels from the centre gives 3600 > 2500 and is diagonal; one exactly on the rim counts as
    // inside.
    if (dh * dh + dv * dv > std::int64_t{radius} * radius) return kDirectionDiagonal;
    const IntPoint d{pixel.h - start.h, pixel.v - start.v};
    // Equal parts include no movement at all; the choice then stays open and the next move
    // decides.
    if (std::abs(d.h) == std::abs(d.v)) return kDirectionNone;
    return std::abs(d.v) < std::abs(d.h) ? kDirectionHorizontal : kDirectionVertical;
}

// While no direction is settled, each call starts again from the press, so small undecided moves
// leave no trace in the held point. Once settled, the direction stays until the caller clears it.
void HoldTumbleDrag(IntPoint* pixel, IntPoint start, IntPoint centre, std::int32_t radius,
                    std::int32_t* direction, IntPoint* held) {
    if (*direction == kDirectionNone) {
        *held = start;
        *direction = TumbleDragDirection(start, *pixel, centre, radius);
    }
    HoldToDirection(pixel, *held, *direction);
    *held = *pixel;
}

std::int32_t TumbleTrackballRadius(IntPoint centre, std::int32_t objectRadius) {
    const std::int32_t half = std::min(centre.h, centre.v);
    // The absolute difference makes the result at least the object's radius. A half pane of 150
    // gives 100 + 25 = 125 for an object of 100, and 200 + 25 = 225 for one of 200.
    return objectRadius + std::abs(half - objectRadius) / 2;
}

IntPoint DampedSpinMovement(IntPoint movement) {
    const auto damp = [](std::int32_t value) {
        // 0xC000 is 0.75 in 16.16 fixed point; the 64-bit product cannot overflow. The shift
        // rounds down, so 10 becomes 7.
        return static_cast<std::int32_t>((std::int64_t{value} * 0xC000) >> 16);
    };
    return IntPoint{damp(movement.h), damp(movement.v)};
}

TumbleTurn NextTumbleTurn(TumbleSpin* spin, bool buttonHeld, IntPoint previous, IntPoint point,
                          IntPoint world, bool sliceShown) {
    if (buttonHeld) {
        // Stored even when nil: holding the pointer still before the release leaves nothing for a
        // spin to repeat.
        spin->movement = IntPoint{point.h - previous.h, point.v - previous.v};
        spin->position = world;
        if (spin->movement == IntPoint{}) return TumbleTurn::kNone;
        spin->moved = true;
        return TumbleTurn::kDrag;
    }
    if (!(spin->flags & kSpinOn) || sliceShown || spin->movement == IntPoint{})
        return TumbleTurn::kNone;
    // Damping comes before the turn, so after a last drag of (8, 4) the first spin turn is already
    // (6, 3), and the stored value shrinks with each further turn.
    if (spin->flags & kSpinDamped) spin->movement = DampedSpinMovement(spin->movement);
    return TumbleTurn::kSpin;
}

TumbleMove NextTumbleMove(TumbleSpin* spin, bool buttonHeld, IntPoint previous, IntPoint point,
                          IntPoint world, bool sliceShown, std::int32_t direction,
                          std::int32_t windowLocks) {
    const TumbleTurn turn = NextTumbleTurn(spin, buttonHeld, previous, point, world, sliceShown);
    return TumbleMove{
        turn, turn == TumbleTurn::kDrag ? TumbleTurnLocks(direction, windowLocks) : windowLocks};
}

void TurnTrackball(FixedRotation* rotation, IntPoint position, IntPoint movement,
                   std::int32_t locks, std::int32_t radius) {
    // The drag takes its locks from the rotation itself, so they are swapped in for this call and
    // put back afterwards.
    const std::uint8_t own = rotation->AxisLocks();
    rotation->SetAxisLocks(static_cast<std::uint8_t>(locks));
    rotation->TrackballDrag(position.h, position.v, movement.h, movement.v, radius);
    rotation->SetAxisLocks(own);
}

Fixed ConstrainTumbleDrag(IntPoint* pixel, bool shiftHeld, IntPoint start, IntPoint centre,
                          std::int32_t radius, std::int32_t* direction, IntPoint* held) {
    // Forgetting the direction lets Shift, pressed again in the same drag, choose afresh from the
    // press point.
    if (!shiftHeld) {
        *direction = kDirectionNone;
        return 0;
    }
    HoldTumbleDrag(pixel, start, centre, radius, direction, held);
    // Runs after the hold, so the angle describes the constrained move, not the raw pointer.
    return static_cast<Fixed>(VectorAngleDegrees(pixel->h - start.h, pixel->v - start.v) *
                              kFixedOne);
}

std::int32_t TumbleContentExtent(const FixedVector3& low, const FixedVector3& high) {
    // Negated low bounds turn reach on the negative side into a positive distance. A low x of -7.5
    // with no other bound beyond 4 gives 7.5, rounded to 8.
    const Fixed largest = std::max({high.x, high.y, high.z, -low.x, -low.y, -low.z});
    return FixedRoundHalfUp(largest);
}

std::int32_t FaceNumberAt(const K_Array* faces, std::int32_t i) {
    std::int32_t face = 0;
    faces->Get(i, &face);
    return face;
}

// A null list counts as empty and gives -1.
std::int32_t FaceIndexIn(const K_Array* faces, std::int32_t face) {
    for (std::int32_t i = 0; faces && i < faces->Count(); ++i)
        if (FaceNumberAt(faces, i) == face) return i;
    return -1;
}

// With replace the face goes in even if it is already listed, so the caller must empty the list
// first or it appears twice. Otherwise 4, 7 becomes 9, 4, 7 on a hit of 9, and then 9, 7 on a hit
// of 4.
std::int32_t ToggleFace(K_Array* faces, std::int32_t face, bool replace) {
    const std::int32_t at = FaceIndexIn(faces, face);
    if (replace || at < 0) {
        faces->Insert(0, &face);
        return 1;
    }
    faces->Delete(at);
    return 0;
}

std::int32_t PickedColourSide(std::int32_t modifiers) {
    return (modifiers & kPickInnerSide) ? 0 : 2;
}

// The object must not be null for the anchor and label strips when no surface is given, since it
// is read directly.
void TumbleStripText(InfoStripKind strip, K_ModelObject* object, K_Surface* surface, char* text) {
    switch (strip) {
        case kAnchorStrip:
            AnchorStripTextOf(surface ? surface->GetAnchorText() : object->GetAnchorText(), text);
            break;
        case kLabelStrip:
            LabelStripText(surface ? surface->GetAttachments() : object->GetAttachments(), text);
            break;
        default:
            StatusStripText(object, text);
            break;
    }
}

TumbleStripSubject TumbleStripSubjectAt(InfoStripKind strip, std::int32_t face, bool refresh,
                                        const void* shown, const K_ModelObject* object,
                                        const std::function<K_Surface*(std::int32_t)>& surfaceOf) {
    if (refresh) {
        // The shown pointer carries no type, so comparing it with the object is what tells the two
        // apart. Anything else is cast to a surface and may be read, so the caller must drop it
        // once it is freed.
        auto* surface =
            shown != object ? static_cast<K_Surface*>(const_cast<void*>(shown)) : nullptr;
        return TumbleStripSubject{shown, surface};
    }
    K_Surface* surface = strip == kStatusStrip || face < 0 ? nullptr : surfaceOf(face);
    // A face whose surface comes back null falls back to the object.
    return TumbleStripSubject{surface ? static_cast<const void*>(surface) : object, surface};
}

// The order matters: the record is made and filled, the targets are attached, and Run comes last
// to act on them. A null node stops the step even when faces are selected.
bool RunTumbleAppearanceStep(K_ObjectNode* node, const K_Array* faces,
                             const std::function<K_Surface*(std::int32_t)>& surfaceOf,
                             const TumbleAppearance& change) {
    if (!node) return false;
    const bool onFaces = faces && faces->Count() > 0;
    K_UndoStep* step = BeginUndoStep(onFaces ? kUndoKindSurfaces : kUndoKindObjects);
    if (!step) return false;
    K_UndoRecord* record =
        step->MakeRecord(onFaces ? SurfaceCodeOf(change.kind) : ObjectCodeOf(change.kind));
    if (!record) return false;
    if (onFaces) {
        FillSurfaceRecord(record, change);
        for (std::int32_t i = 0; i < faces->Count(); ++i) {
            auto* surface = dynamic_cast<K_EditableSurface*>(surfaceOf(FaceNumberAt(faces, i)));
            // Surfaces that are null or not editable are skipped; the step still runs for the rest
            // and the result is true.
            if (surface) step->AttachSurfaceTargets(surface, nullptr);
        }
    } else {
        FillObjectRecord(record, node, change);
        step->AttachTargetToAll(node, nullptr, kObjectFamily);
    }
    step->Run();
    return true;
}
