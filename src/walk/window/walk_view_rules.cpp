/*
 * Computes the walk view's decisions from plain arguments and keeps no state between calls, so the
 * caller does the drawing and moving. Work on a hit runs from the finest thing found to the
 * coarsest: feature, then polygon or surface, then whole object, moving on when a level yields
 * nothing. The centre that WalkHitCentre finds has the form WalkAimFrom takes, which turns it and
 * the eye into 16-bit targets. Pointer handling and overlays return small value structs, and the
 * order of the overlay list is the drawing order.
 */
#include "walk/window/walk_view_rules.h"

#include <cmath>

#include "app/document.h"
#include "app/document_editor.h"
#include "core/array.h"
#include "draw/hit_test.h"
#include "math/fixed_vector.h"
#include "model/attachment.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/surface_feature.h"
#include "model/walk_face.h"
#include "walk/walk_node.h"
#include "walk/window/walk_view_pane.h"

namespace {

constexpr std::int32_t kInnerSurfaceEditorKind = 7;
constexpr std::int32_t kOuterSurfaceEditorKind = 8;

// The mean of a list of world points (FixedVector3) in whole units; false for an empty list.
bool MeanOfPoints(const K_Array* points, double centre[3]) {
    // An empty list is refused before the division below, and `centre` stays untouched, so the
    // caller can try its next source.
    if (!points || points->Count() == 0) return false;
    double sum[3] = {};
    for (std::int32_t i = 0; i < points->Count(); ++i) {
        const auto* point = static_cast<const FixedVector3*>(points->ElementAt(i));
        sum[0] += FixedToDouble(point->x);
        sum[1] += FixedToDouble(point->y);
        sum[2] += FixedToDouble(point->z);
    }
    for (std::int32_t k = 0; k < 3; ++k)
        centre[k] = sum[k] / points->Count();
    return true;
}

// The label text of the list into `text`, or false.
bool LabelOf(const K_AttachmentList* list, char* text, std::int32_t capacity) {
    // An empty string counts as no label, which lets WalkHoverLabel go on to the next candidate.
    // After a false result `text` may still have been written to.
    return list && list->GetText(text, capacity) == 1 && text[0] != 0;
}

std::int16_t Truncated(double value) {
    // Drops the fraction toward zero, so 2.7 gives 2 and -2.7 gives -2. The value must fit 32 bits
    // for the first cast.
    return static_cast<std::int16_t>(static_cast<std::int32_t>(value));
}

// A tick of the velocity grid: white, 11 pixels, under black, 7 pixels.
void AddTick(std::vector<WalkOverlayLine>* lines, IntPoint at, bool across) {
    // White goes first so that the shorter black line covers its middle and leaves two white
    // pixels at each end. The spans run from -5 to +6 and from -3 to +4: with the end point left
    // undrawn that is 11 and 7 pixels, both centred on `at`.
    for (const bool white : {true, false}) {
        const std::int32_t before = white ? 5 : 3;
        const std::int32_t after = white ? 6 : 4;
        if (across)
            lines->push_back({{at.h - before, at.v}, {at.h + after, at.v}, white});
        else
            lines->push_back({{at.h, at.v - before}, {at.h, at.v + after}, white});
    }
}

}  // namespace

bool WalkHitCentre(const HitRecord& hit, double centre[3]) {
    if (hit.feature && MeanOfPoints(hit.feature->WorldOutline(), centre)) return true;
    // The world points belong to the walk node's face, so the polygon needs both a surface in the
    // object and a face in the node; otherwise the box below decides. From here on `hit.object`
    // must not be null.
    if (hit.node && hit.polygon >= 0 && hit.object->FindSurface(hit.polygon))
        if (K_WalkFace* face = hit.node->FindFaceByIndex(hit.polygon))
            if (MeanOfPoints(face->GetWorldPoints(), centre)) return true;
    FixedVector3 low, high;
    hit.object->GetBounds(&low, &high);
    if (low.x > high.x) return false;  // nothing built
    // Converting before adding keeps the sum of two large fixed-point coordinates from
    // overflowing.
    centre[0] = (FixedToDouble(low.x) + FixedToDouble(high.x)) / 2;
    centre[1] = (FixedToDouble(low.y) + FixedToDouble(high.y)) / 2;
    centre[2] = (FixedToDouble(low.z) + FixedToDouble(high.z)) / 2;
    return true;
}

WalkAim WalkAimFrom(const std::int16_t eye[3], const double centre[3], bool ctrl) {
    WalkAim aim;
    for (std::int32_t k = 0; k < 3; ++k) {
        const double away = eye[k] - centre[k];
        // With the eye at 110 and the centre at 10, `away` is 100: the target is 10 + 20 = 30, or
        // 10 + 500 = 510 with Ctrl. Truncation comes last, on the finished sum.
        aim.hopTarget[k] = Truncated(centre[k] + (ctrl ? away * 5 : away / 5));
    }
    // The radius uses the centre before truncation and leaves out the height.
    aim.orbitDistance = std::hypot(eye[0] - centre[0], eye[1] - centre[1]);
    aim.orbitCentre[0] = Truncated(centre[0]);
    aim.orbitCentre[1] = Truncated(centre[1]);
    return aim;
}

std::int32_t WalkTextureSide(std::int32_t hitSide, std::int32_t modifiers, bool drop) {
    const bool shift = (modifiers & kWalkShift) != 0;
    // Shift and drop cancel out: a plain press or a drop with Shift gives 1, while a press with
    // Shift or a plain drop gives the side hit.
    return shift != drop ? hitSide : 1;
}

std::int32_t WalkSurfaceEditorKind(std::int32_t side) {
    if (side == 0) return kInnerSurfaceEditorKind;
    if (side == 2) return kOuterSurfaceEditorKind;
    return kSurfaceEditorKind;
}

Fixed WalkSurfaceEditorScale(const K_Document& document) {
    for (std::int32_t i = 0; i < document.ChildCount(); ++i) {
        auto* editor = dynamic_cast<K_DocumentEditor*>(document.ChildAt(i));
        // The first match in child order decides, whichever of the two kinds it is; children that
        // are not editors are skipped by the cast.
        if (editor && (editor->Kind() == kSurfaceEditorKind || editor->Kind() == kDesignEditorKind))
            return DoubleToFixed(editor->ZoomFactor());
    }
    return kFixedOne;
}

K_ModelObject* OutermostGroupOf(K_ModelObject* object) {
    // Stops one level below the world: for a part in group A in group B under the world the result
    // is B. An object with no parent, or directly under the world, is returned itself. `object`
    // must not be null.
    while (object->Parent() && !object->Parent()->IsWorld())
        object = object->Parent();
    return object;
}

const void* WalkHoverLabel(const HitRecord& hit, char* text, std::int32_t capacity) {
    if (hit.feature && LabelOf(hit.feature->GetAttachments(), text, capacity)) return hit.feature;
    K_Surface* surface =
        hit.object && hit.polygon >= 0 ? hit.object->FindSurface(hit.polygon) : nullptr;
    // Only the list of the side hit is tried; without a label there the object's own is next, not
    // the other side's.
    if (surface &&
        LabelOf(hit.side == 2 ? surface->GetExtraAttachments() : surface->GetAttachments(), text,
                capacity))
        return surface;
    if (hit.object && LabelOf(hit.object->GetAttachments(), text, capacity)) return hit.object;
    return nullptr;
}

WalkPointerStep WalkPointerStepOf(std::int32_t tool, std::int32_t modifiers, bool inPane,
                                  bool buttonDownOption) {
    WalkPointerStep step;
    const bool anyButton = (modifiers & (kWalkLeftButton | kWalkRightButton)) != 0;
    // While a button is held, or with the Orbit tool, the label stays at kKeep, so a drag neither
    // shows nor hides it.
    if (!anyButton && tool != kWalkToolOrbit)
        step.label = inPane ? WalkHover::kShow : WalkHover::kHide;
    if (tool != kWalkToolWalk) {
        step.cursor = WalkPointerCursor::kArrow;
        return step;
    }
    if (!inPane) return step;
    step.cursor = WalkPointerCursor::kWalk;
    const bool buttonHeld = (modifiers & kWalkLeftButton) != 0;
    // Only the left button counts here: without the option, a held right button still lets the
    // camera move, though it freezes the label above.
    step.move = buttonDownOption ? buttonHeld : !buttonHeld;
    return step;
}

std::vector<WalkOverlayLine> WalkOverlayLines(IntPoint centre, const WalkZones& zones,
                                              std::int32_t options) {
    std::vector<WalkOverlayLine> lines;
    const std::int32_t cx = centre.h;
    const std::int32_t cy = centre.v;
    if (options & kWalkCrossHair) {
        lines.push_back({{cx - 10, cy}, {cx + 10, cy}, false});
        lines.push_back({{cx, cy - 10}, {cx, cy + 10}, false});
        lines.push_back({{cx - 10, cy}, {cx - 13, cy}, true});
        lines.push_back({{cx + 10, cy}, {cx + 13, cy}, true});
        lines.push_back({{cx, cy - 10}, {cx, cy - 13}, true});
        lines.push_back({{cx, cy + 10}, {cx, cy + 13}, true});
    }
    if (options & kWalkVelocityGrid) {
        // Starting at 1 leaves the centre itself free of ticks. With a zone width of 40 and cx at
        // 200, the first columns fall at 160 and 240.
        for (std::int32_t i = 1; i <= 6; ++i) {
            const std::int32_t dx = i * zones.width;
            const std::int32_t dy = i * zones.height;
            for (const std::int32_t y : {cy - dy, cy + dy})
                AddTick(&lines, {cx, y}, true);
            // The sixth step adds rows only, which gives six rows but five columns on either side.
            if (i == 6) break;
            for (const std::int32_t x : {cx - dx, cx + dx})
                AddTick(&lines, {x, cy}, false);
        }
    }
    return lines;
}
