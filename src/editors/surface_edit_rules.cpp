/*
 * Answers the surface editor's questions from values passed in, keeping no state between calls.
 * One group converts between view kinds, sides and surface plane coordinates, and the paste, drag
 * and arrow key arithmetic builds on the same conventions. Another reads a feature selection or a
 * clipboard stream to give menu flags or a paste side. The rest are tables that map commands,
 * notices and window events to an action, which the caller then carries out.
 */
#include "editors/surface_edit_rules.h"

#include "app/controller.h"

#include <algorithm>
#include <cstdio>

#include "app/notice_codes.h"
#include "core/array.h"
#include "core/stream.h"
#include "design/view_notices.h"
#include "design/view_pane_mapping.h"
#include "math/scale_plane.h"
#include "math/transform.h"
#include "model/surface_feature.h"

namespace {

constexpr std::uint16_t kOpaqueFrom = 0xF000;
constexpr std::uint16_t kTransparentUpTo = 0x0FFF;

const K_SurfaceFeature* FeatureAt(const K_Array* list, std::int32_t i) {
    return static_cast<const K_SurfaceFeature*>(list->PointerAt(i));
}

// Both limits belong to the outer classes: 0xF000 is opaque, 0xEFFF and 0x1000 are translucent,
// and 0x0FFF is transparent.
std::int32_t OpacityClass(std::uint16_t opacity) {
    if (opacity >= kOpaqueFrom) return kMenuFlagOpaque;
    if (opacity > kTransparentUpTo) return kMenuFlagTranslucent;
    return kMenuFlagTransparent;
}

}  // namespace

// A kind other than 7 counts as the outer view, not just 8.
std::int32_t ShownSideOfView(std::int32_t viewKind) {
    return viewKind == kSurfaceInnerView ? kSideInner : kSideOuter;
}

// Mirroring twice gives the value back, so the same call converts from plane to view and from view
// to plane.
Fixed MirrorForView(Fixed h, std::int32_t viewKind) {
    return viewKind == kSurfaceInnerView ? -h : h;
}

FixedPoint2 MirrorForView(const FixedPoint2& point, std::int32_t viewKind) {
    return {MirrorForView(point.x, viewKind), point.y};
}

// The leaving side is the one the new view does not show. For an unknown code *change is left as
// it was.
bool SideCommandChange(std::uint32_t code, std::int32_t shownKind, SideChange* change) {
    switch (code) {
        case FourCC("VINS"):
            *change = {kSurfaceInnerView, kSideOuter, kSideInner};
            return true;
        case FourCC("VOUT"):
            *change = {kSurfaceOuterView, kSideInner, kSideOuter};
            return true;
        // Both sides are edited from the outer view, even when the inner one was shown.
        case FourCC("BOTH"):
            *change = {kSurfaceOuterView, kSideInner, kSideBoth};
            return true;
        case FourCC("VOPP"):
            // Turns to the opposite view from the one shown; -1 leaves the edit mode alone.
            if (shownKind == kSurfaceInnerView)
                *change = {kSurfaceOuterView, kSideInner, -1};
            else
                *change = {kSurfaceInnerView, kSideOuter, -1};
            return true;
        default:
            return false;
    }
}

// In view kind 7 a request for 2 gives 0 and 0 gives 2, while in kind 8 both stay. Both sides is
// the same from either view.
std::int32_t SideForShownView(std::int32_t side, std::int32_t viewKind) {
    if (viewKind != kSurfaceInnerView || side == kSideBoth) return side;
    return side == kSideInner ? kSideOuter : kSideInner;
}

bool TakesPastedFeatures(std::int32_t editMode, std::int32_t viewKind) {
    // Edit mode 0 in view kind 8 refuses the paste, because that view shows side 2.
    return editMode == kSideBoth || editMode == ShownSideOfView(viewKind);
}

std::int32_t FeatureMenuFlags(const K_Array* selection) {
    std::int32_t flags = 0;
    for (std::int32_t i = 0; selection && i < selection->Count(); ++i) {
        const K_SurfaceFeature* feature = FeatureAt(selection, i);
        // The classes are combined over the selection, so one opaque and one transparent feature
        // give 16 | 64 = 80.
        flags |= OpacityClass(feature->GetOpacity());
        // A feature without a placement adds neither the scaled nor the sheared flag.
        if (const K_Transform* placement = feature->Placement()) {
            const FixedPoint2 scale = placement->GetScale2D();
            if (scale.x != kFixedOne || scale.y != kFixedOne) flags |= kMenuFlagScaled;
            const FixedVector3 shear = placement->GetShear();
            if (shear.x != 0 || shear.y != 0 || shear.z != 0) flags |= kMenuFlagSheared;
        }
        // The kind alone is not enough: the feature must also be in the state of holding its
        // polygon.
        if (feature->State() == kFeatureHoldsPolygon &&
            feature->GetKind() == kFeatureRegularPolygon)
            flags |= kMenuFlagOval;
    }
    return flags;
}

std::int32_t ClipboardHoldsFeatures(K_Stream* stream) {
    // A stream too short for the four-byte marker is answered before its direction or position is
    // touched.
    if (!stream || stream->Length() < 4) return 0;
    const std::int32_t position = stream->Position();
    const std::int32_t direction = stream->IsWriting();
    // The same call reads or writes depending on the direction, so a stream left in writing mode
    // must be switched or its marker would be overwritten.
    stream->SetDirection(kStreamReading);
    std::uint32_t marker = 0;
    const std::int32_t read = stream->ReadWriteValueAt(&marker, kValueBig32, 0);
    // Direction and position are put back before the result is judged, so a failed read restores
    // them too.
    stream->SetDirection(direction);
    stream->SetPosition(position);
    return read == 0 && marker == kFeatureClipboardMarker ? 1 : 0;
}

std::int32_t PasteSide(std::int32_t editMode, const K_Array* features) {
    // The first feature below the opaque limit settles it, whether translucent or transparent. An
    // empty or null list keeps the edit mode.
    for (std::int32_t i = 0; features && i < features->Count(); ++i)
        if (FeatureAt(features, i)->GetOpacity() < kOpaqueFrom) return kSideBoth;
    return editMode;
}

FixedPoint2 PasteMove(const FixedPoint2& first, const FixedPoint2& target, Fixed stepH, Fixed stepV,
                      std::int32_t viewKind) {
    // The difference is taken in view coordinates, so first is mirrored before and the move after.
    // In view kind 7 with first.x 3.0, target.x 5.5 and a step of 1.0, at.x is -3.0 and the
    // difference 8.5 is cut to 8.0. The move returned is -8.0, which puts the feature at -5.0 in
    // the plane, or 5.0 in the view.
    const FixedPoint2 at = MirrorForView(first, viewKind);
    const FixedPoint2 d =
        ViewPaneMapping::SnapToStep(target.x - at.x, target.y - at.y, stepH, stepV);
    return MirrorForView(d, viewKind);
}

void ResizeFactors(const FixedPoint2& a, const FixedPoint2& p, const FixedPoint2& c,
                   bool proportional, Fixed factors[2]) {
    const auto factor = [](Fixed anchor, Fixed pressed, Fixed current) {
        const Fixed from = pressed - anchor;
        const Fixed to = current - anchor;
        // A zero from would divide by zero, and a zero to would shrink the feature to nothing, so
        // both give 1.0. Anchor 1.0, press 3.0 and current 7.0 give 6.0 / 2.0 = 3.0; a current
        // point of -1.0, across the anchor, gives -1.0.
        return from == 0 || to == 0 ? kFixedOne : FixedDiv(to, from);
    };
    factors[0] = factor(a.x, p.x, c.x);
    factors[1] = factor(a.y, p.y, c.y);
    // The comparison is signed: factors of -2.0 and 0.5 both become 0.5.
    if (proportional) factors[0] = factors[1] = std::max(factors[0], factors[1]);
}

// Up is a positive vertical step here, while PixelNudge gives -1 for the same key because it
// counts pane pixels downwards.
bool GridNudge(std::int32_t key, Fixed stepH, Fixed stepV, FixedPoint2* move) {
    switch (key) {
        case 37:
            *move = {-stepH, 0};
            return true;
        case 38:
            *move = {0, stepV};
            return true;
        case 39:
            *move = {stepH, 0};
            return true;
        case 40:
            *move = {0, -stepV};
            return true;
        default:
            return false;
    }
}

bool PixelNudge(std::int32_t key, std::int32_t* h, std::int32_t* v) {
    static constexpr std::int32_t kSteps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    // This range check also guards the table index: key 37 takes row 0 and key 40 row 3.
    if (key < 37 || key > 40) return false;
    *h = kSteps[key - 37][0];
    *v = kSteps[key - 37][1];
    return true;
}

SurfaceEditorRoute SurfaceEditorRouteOf(std::int32_t kind, std::int32_t code) {
    using R = SurfaceEditorRoute;
    // Comes before the switch, so a palette's command is dropped whatever its code.
    if (kind >= kCommandKindPalette) return R::kNone;
    switch (kind) {
        case kNoticeRemoval:
            if (code == kCodeObject) return R::kRedrawAndPassOn;
            if (code == kCodeLayers) return R::kDeleteLayer;
            return R::kPassOn;
        case kNoticeChange:
        case kNoticeEdit:
            switch (code) {
                case kCodeObject:
                case kCodeLayers:
                    return R::kRedrawAndTellObject;
                case kCodeColour:
                    return R::kTakeColour;
                case kCodeSelectedTexture:
                    return R::kTakeTexture;
                case kCodeEditStep:
                    // Named separately because the default would pass an edit step on to the
                    // document.
                    return R::kNone;
                case kCodeZoomAndTools:
                case kCodeRulerOrigin:
                case kCodeHorizontalMarks:
                case kCodeVerticalMarks:
                    return R::kRedraw;
                default:
                    return R::kPassOn;
            }
        case kNoticeRefresh:
            return code == kCodeZoomAndTools ? R::kSelectTool : R::kPassOn;
        default:
            return R::kNone;
    }
}

SurfaceEditorNoticeAction SurfaceEditorNoticeActionOf(std::int32_t kind, std::int32_t code,
                                                      bool fromItself) {
    using A = SurfaceEditorNoticeAction;
    switch (kind) {
        case kNoticeEvent:
            return code == kNoticeResetScene ? A::kResetZoom : A::kNone;
        case kNoticeComing:
            // The sender matters for this kind alone; the removals and changes below redraw even
            // when the window sent them itself.
            return code == kCodeObject && !fromItself ? A::kRedraw : A::kNone;
        case kNoticeRemoval:
        case kNoticeChange:
        case kNoticeEdit:
            return code == kCodeObject || code == kCodeLayerContents ? A::kRedraw : A::kNone;
        case kNoticeRefresh:
            return code == kCodeColour ? A::kRedraw : A::kNone;
        default:
            return A::kNone;
    }
}

SurfaceEditorEventSteps SurfaceEditorEventStepsOf(std::int32_t code) {
    SurfaceEditorEventSteps steps;
    // Activation and creation are neither of the excluded codes, so both bind the palettes as well
    // as setting their own step.
    steps.bindPalettes = code != kWindowDeactivated && code != kWindowReactivated;
    steps.chooseTool = code == kWindowActivated;
    steps.retitleAndCentre = code == kWindowCreated;
    return steps;
}

std::int32_t SideOfSideButton(std::int32_t code) {
    switch (code) {
        case kSideButtonOuter:
            return kSideOuter;
        case kSideButtonBoth:
            return kSideBoth;
        case kSideButtonInner:
            return kSideInner;
        default:
            // Side codes run from 0 to 2, so -1 cannot be mistaken for a side.
            return -1;
    }
}

bool SurfaceEditorTitle(std::int32_t viewKind, char* title, std::size_t size) {
    // Checked before writing, so title stays untouched for another kind.
    if (viewKind != kSurfaceInnerView && viewKind != kSurfaceOuterView) return false;
    // A short buffer gets a cut but terminated title; "Surface:Outside" needs 16 bytes with its
    // terminator.
    std::snprintf(title, size, "%s:%s", kSurfaceTitle,
                  viewKind == kSurfaceInnerView ? kInsideTitle : kOutsideTitle);
    return true;
}

Fixed GridStepOfMinor(Fixed minor) {
    // Keeps the step above zero: a minor step of 0 or -0.5 gives 1.0, and 0.25 stays 0.25.
    return minor > 0 ? minor : kFixedOne;
}
