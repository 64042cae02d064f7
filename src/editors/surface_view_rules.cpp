/*
 * Decides what presses, drags, drops and hovering do to the selection of one surface and its
 * features, and supplies the texts and edit targets the view needs. The view passes in its
 * selection array and surface flag; new flag values come back as results, in SurfacePress or
 * through a pointer. PressSurface runs first for a click, and its SurfacePress then feeds the
 * colour pick, the tumble editor test and the collecting of a drag. Throughout, a feature's hit
 * part and its place in the selection list are changed together.
 */
#include "editors/surface_view_rules.h"

#include <cstdio>
#include <new>
#include <string>

#include "core/array.h"
#include "design/info_strips.h"
#include "design/tool_codes.h"
#include "editors/surface_edit_rules.h"
#include "model/attachment.h"
#include "model/edit_target.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/face_drawing.h"
#include "ui/event_utilities.h"

namespace {

K_EditableFeature* FeatureAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_EditableFeature*>(list->PointerAt(i));
}

// The text of an anchor's byte array (no terminator) with a terminator.
std::vector<char> AnchorBytes(bool has, const K_Array* bytes) {
    // Without an anchor the result is just the terminator, so data() can always be used as a C
    // string and two texts can be compared with ==. Five bytes of anchor give six chars.
    std::vector<char> out;
    if (has && bytes) {
        const auto* data = static_cast<const char*>(bytes->Data());
        out.assign(data, data + bytes->Count());
    }
    out.push_back('\0');
    return out;
}

// The opacity from which a feature's anchor can be set.
constexpr std::uint16_t kAnchorOpacityFrom = 0x1000;

}  // namespace

// Locked features are picked only by the lock tool with Ctrl, the combination that unlocks them.
std::int32_t SurfacePickMode(std::int32_t tool, std::int32_t modifiers) {
    return tool == kToolLock && (modifiers & kModifierCtrl) ? kPickLocked : kPickPlain;
}

// Maps the part that was hit to the part the tool drags; 0 means no drag. `*whole` tells the
// caller to drag the entire selection and not just the feature under the press.
std::int32_t SurfaceDragPart(std::int32_t tool, std::int32_t hitPart, bool* whole) {
    *whole = false;
    switch (tool) {
        case kToolSelect:
            if (hitPart == 4 || hitPart == kFacePartInside) {
                *whole = true;
                return kFacePartInside;
            }
            return hitPart;
        case kToolHide:
        case kToolPickColour:
        case kToolLock:
        case kToolLight:
        case kToolLightingModel:
            return kFacePartInside;
        case kToolHandle:
            // This tool works on points and edges alone, so a press on the inside starts no drag.
            return hitPart == kFacePartVertex || hitPart == kFacePartEdge ? hitPart : 0;
        case kToolResize:
            *whole = true;
            return kFacePartInside;
        default:
            return 0;
    }
}

std::int32_t PickedColourSide(std::int32_t viewKind, std::int32_t modifiers) {
    const std::int32_t shown = ShownSideOfView(viewKind);
    // The subtraction gives the opposite side as long as the two sides are numbered 0 and
    // kSideOuter.
    return (modifiers & kModifierCtrl) ? kSideOuter - shown : shown;
}

IntRect BoundsForView(const IntRect& bounds, std::int32_t viewKind) {
    if (viewKind != kSurfaceInnerView) return bounds;
    // Mirroring swaps the ends as well as their signs, so left stays below right: 10 to 30 becomes
    // -30 to -10.
    return IntRect{-bounds.right, bounds.top, -bounds.left, bounds.bottom};
}

// The extent is mirrored before it is halved: x from 10 to 30 becomes -30 to -10, and the centre
// is -30 + (20 >> 1) = -20. Only x depends on the view.
FixedPoint2 ExtentCentreForView(const FixedPoint2& least, const FixedPoint2& most,
                                std::int32_t viewKind) {
    Fixed left = least.x, right = most.x;
    if (viewKind == kSurfaceInnerView) {
        left = -most.x;
        right = -least.x;
    }
    return FixedPoint2{left + ((right - left) >> 1), least.y + ((most.y - least.y) >> 1)};
}

// Shift toggles the feature and leaves the others alone; a plain click makes it the sole
// selection. A click on nothing clears the selection, unless Shift is held, when everything stays.
void ClickFeatureSelection(K_Array* selection, K_EditableFeature* feature, std::int32_t modifiers) {
    const bool shift = (modifiers & kModifierShift) != 0;
    if (feature && shift) {
        const std::int32_t at = selection->FindPointer(feature);
        if (at >= 0) {
            feature->SetHitPart(0);
            selection->Delete(at);
        } else {
            feature->SetHitPart(kFeatureSelectedPart);
            selection->Insert(0, &feature);
        }
    } else if (feature) {
        // Cleared before the new hit part is set. The feature may already be in the list, and
        // clearing afterwards would reset it.
        ClearFeatureSelection(selection);
        feature->SetHitPart(kFeatureSelectedPart);
        selection->AppendPointer(feature);
    } else if (!shift) {
        ClearFeatureSelection(selection);
    }
}

void ClearFeatureSelection(K_Array* selection) {
    // The hit parts are reset while the list still reaches the features; once the count is 0 they
    // can't be found through it.
    for (std::int32_t i = 0; i < selection->Count(); ++i)
        FeatureAt(selection, i)->SetHitPart(0);
    selection->SetCount(0);
}

// `saved` must be a different array from `selection`, which is emptied first; null counts as
// empty. The result is the new surface flag: the old value if no feature came back, otherwise 0.
std::int32_t RestoreFeatureSelection(K_Array* selection, const K_Array* saved,
                                     std::int32_t surfaceWasSelected) {
    ClearFeatureSelection(selection);
    for (std::int32_t i = 0; saved && i < saved->Count(); ++i) {
        K_EditableFeature* feature = FeatureAt(saved, i);
        feature->SetHitPart(kFeatureSelectedPart);
        selection->AppendPointer(feature);
    }
    return selection->Count() == 0 ? surfaceWasSelected : 0;
}

SurfaceHoverMark SurfaceHoverMarkOf(bool selected, std::int32_t hoverModifiers) {
    if (!selected) return SurfaceHoverMark::kFramedHandles;
    return hoverModifiers != 0 ? SurfaceHoverMark::kSelectionSmallHandles
                               : SurfaceHoverMark::kSmallHandles;
}

// The surface and its features are never left selected together by a click: once a feature is in
// the list, the surface flag drops to 0.
std::int32_t ClickSurfaceSelection(K_Array* selection, K_EditableFeature* feature,
                                   std::int32_t modifiers, std::int32_t surfaceSelected) {
    ClickFeatureSelection(selection, feature, modifiers);
    return surfaceSelected && selection->Count() > 0 ? 0 : surfaceSelected;
}

namespace {

// The first selected feature the press hits, front first; `*at` snaps to its part.
K_EditableFeature* HitSelectedFeature(const K_Array* selection, IntPoint pixel, FixedPoint2* at) {
    // Each test gets fresh copies of the pixel and point, so a miss can't disturb the next test or
    // the caller's `*at`.
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        IntPoint p = pixel;
        FixedPoint2 point = *at;
        if (FeatureAt(selection, i)->HitTest(&p, &point, 0, 1, kPickPlain)) {
            *at = point;
            return FeatureAt(selection, i);
        }
    }
    return nullptr;
}

std::int32_t FaceHit(K_EditableSurface* surface, IntPoint pixel) {
    return surface->HitTestFace(&pixel, 0) ? 1 : 0;
}

}  // namespace

SurfacePress PressSurface(K_EditableSurface* surface, K_Array* selection, IntPoint pixel,
                          FixedPoint2 at, std::int32_t tool, std::int32_t modifiers,
                          std::int32_t surfaceSelected) {
    // Looks in three stages: the selected features, then any feature the tool may pick, then the
    // bare face. Selected features come first so that one lying beneath another can still be
    // dragged.
    SurfacePress press;
    press.at = at;
    press.surfaceSelected = surfaceSelected;
    press.hit = HitSelectedFeature(selection, pixel, &press.at);
    if (press.hit) {
        // Without Shift the selection is left as it is, so that pressing one of several selected
        // features can drag them all. With Shift the feature is taken out, and toggledOut keeps
        // CollectPressDrag from dragging it.
        if (modifiers & kModifierShift) {
            press.surfaceSelected =
                ClickSurfaceSelection(selection, press.hit, modifiers, press.surfaceSelected);
            press.clicked = press.toggledOut = true;
        }
        return press;
    }
    IntPoint p = pixel;
    FixedPoint2 point = at;
    press.hit = surface->FindFeatureAt(&p, &point, 0, SurfacePickMode(tool, modifiers));
    if (press.hit) {
        press.at = point;
        press.surfaceSelected = 0;
    }
    press.surfaceSelected =
        ClickSurfaceSelection(selection, press.hit, modifiers, press.surfaceSelected);
    press.clicked = true;
    // The face is tested only if no feature was hit and none is still selected. A Shift click
    // beside the features therefore keeps them and does not select the surface.
    if (!press.hit && selection->Count() == 0) {
        press.surfaceSelected = FaceHit(surface, pixel);
        press.faceProbed = true;
    }
    // A Shift click that took the feature out drags nothing.
    press.toggledOut = press.hit && selection->FindPointer(press.hit) < 0;
    return press;
}

// A feature that was hit gives its own colour, otherwise a selected surface gives that of the
// chosen side. On false, `*colour` is not written.
bool PressPickedColour(const SurfacePress& press, K_EditableSurface* surface, std::int32_t viewKind,
                       std::int32_t modifiers, RgbColor* colour) {
    if (press.hit) {
        if (press.toggledOut) return false;
        *colour = press.hit->GetColour();
        return true;
    }
    if (!press.surfaceSelected) return false;
    *colour = surface->GetColour(PickedColourSide(viewKind, modifiers));
    return true;
}

bool PressOpensTumbleEditor(const SurfacePress& press, std::int32_t tool) {
    return press.surfaceSelected && !press.hit &&
           (tool == kToolLight || tool == kToolLightingModel);
}

// Returns the dragged part, or 0 with `dragged` untouched when the press hit nothing, took the
// feature out or suits no drag of this tool. Otherwise the list gets the whole selection or just
// the pressed feature.
std::int32_t CollectPressDrag(const SurfacePress& press, std::int32_t tool,
                              const K_Array* selection, K_Array* dragged) {
    if (!press.hit || press.toggledOut) return 0;
    bool whole = false;
    const std::int32_t part = SurfaceDragPart(tool, press.hit->GetHitPart(), &whole);
    if (part == 0) return 0;
    if (whole)
        selection->CopyTo(dragged);
    else
        dragged->AppendPointer(press.hit);
    return part;
}

std::int32_t SelectAllOnSurface(K_EditableSurface* surface, K_Array* selection,
                                std::int32_t select) {
    ClearFeatureSelection(selection);
    if (!select) return 0;
    surface->SelectAllFeatures(selection);
    // The result is the new surface flag: if no feature was added, the surface itself becomes the
    // selection.
    return selection->Count() == 0 ? 1 : 0;
}

std::int32_t SelectInRectOnSurface(K_EditableSurface* surface, K_Array* selection,
                                   const IntRect& pixels, std::int32_t tool,
                                   std::int32_t modifiers) {
    ClearFeatureSelection(selection);
    const std::int32_t touched =
        surface->SelectFeaturesInRect(selection, pixels, SurfacePickMode(tool, modifiers));
    // With the select tool, features that were caught take precedence over the surface. With other
    // tools the surface's own result is handed back even when features were caught.
    return tool == kToolSelect && selection->Count() > 0 ? 0 : touched;
}

bool RectangleCompletesDrag(std::int32_t tool) {
    return tool == kToolHide || tool == kToolLock;
}

SurfaceHover ProbeSurfaceAt(K_EditableSurface* surface, IntPoint pixel) {
    SurfaceHover hover;
    IntPoint p = pixel;
    FixedPoint2 at;
    hover.feature = surface->ProbeFeatureAt(&p, &at, 0, kPickPlain);
    // The face is probed only where no feature lies, so at most one of the two results is set.
    // Without a drawing the point counts as off the surface.
    if (!hover.feature && surface->Drawing()) {
        IntPoint s = pixel;
        hover.onSurface = surface->Drawing()->ProbeHit(&s, 0, 1) != 0 ? 1 : 0;
    }
    return hover;
}

// `applyTexture` acts on the current selection, so the drop switches it for a moment. With A and B
// selected, a drop on B textures both, while a drop on C textures C alone and then selects A and B
// again. The result is false only when memory runs out; a drop that misses everything still
// returns true.
bool DropTextureOnSurface(K_EditableSurface* surface, K_Array* selection, IntPoint pixel,
                          std::int32_t* surfaceSelected,
                          const std::function<void()>& applyTexture) {
    K_Array* saved = NewArray(0, kPointerSize, 4);
    if (!saved) return false;
    selection->CopyTo(saved);
    const std::int32_t surfaceWasSelected = *surfaceSelected;
    ClearFeatureSelection(selection);
    IntPoint p = pixel;
    FixedPoint2 at;
    K_EditableFeature* clicked = surface->FindFeatureAt(&p, &at, 0, kPickPlain);
    if (clicked) {
        clicked->SetHitPart(kFeatureSelectedPart);
        selection->AppendPointer(clicked);
        *surfaceSelected = 0;
    } else {
        *surfaceSelected = FaceHit(surface, pixel);
    }
    const bool inSaved = clicked && saved->FindPointer(clicked) >= 0;
    // A drop on a selected feature is meant for the entire old selection, so that is put back
    // before the texture is applied. In the other cases it is put back afterwards.
    if (inSaved) *surfaceSelected = RestoreFeatureSelection(selection, saved, surfaceWasSelected);
    if (clicked || *surfaceSelected) applyTexture();
    if (!inSaved) *surfaceSelected = RestoreFeatureSelection(selection, saved, surfaceWasSelected);
    saved->Destroy();
    return true;
}

// ---- anchors and the strips -------------------------------------------------------------------

std::vector<char> AnchorTextOf(K_Surface* surface) {
    return AnchorBytes(surface->HasAnchor() != 0, surface->GetAnchorText());
}

std::vector<char> AnchorTextOf(K_SurfaceFeature* feature) {
    return AnchorBytes(feature->HasAnchor() != 0, feature->GetAnchorText());
}

std::int32_t CanEditSelectionAnchor(const K_Array* selection, std::int32_t surfaceSelected) {
    return selection && (surfaceSelected || selection->Count() == 1) ? 1 : 0;
}

// Returns whether any anchor was set. Features that already have the text don't count, so the
// caller marks the document changed only for a real edit.
bool SetSelectedFeatureAnchors(K_Array* selection, const std::vector<char>& text) {
    bool changed = false;
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        K_EditableFeature* feature = FeatureAt(selection, i);
        // Features below the opacity limit are passed over silently and keep the anchor they have.
        if (feature->GetOpacity() < kAnchorOpacityFrom) continue;
        if (AnchorTextOf(feature) == text) continue;
        feature->SetAnchor(text.data());
        changed = true;
    }
    return changed;
}

// `*kind` is 0 for a feature and 1 otherwise, which includes a point over nothing; the null result
// tells that case from the face.
const void* SurfaceItemAt(K_EditableSurface* surface, IntPoint pixel, std::int32_t* kind) {
    const SurfaceHover under = ProbeSurfaceAt(surface, pixel);
    *kind = under.feature ? 0 : 1;
    if (under.feature) return under.feature;
    return under.onSurface ? surface : nullptr;
}

std::vector<char> AnchorStripText(K_EditableSurface* surface, const void* item) {
    if (!item) return std::vector<char>{'\0'};
    if (item == surface) return AnchorTextOf(static_cast<K_Surface*>(surface));
    // The pointer was stored as a K_EditableFeature, so it must be cast back to that type first; a
    // direct cast to the base class would skip any pointer adjustment.
    return AnchorTextOf(static_cast<K_EditableFeature*>(const_cast<void*>(item)));
}

void LabelStripText(K_EditableSurface* surface, const void* item, char* text, std::size_t size) {
    if (size == 0) return;
    text[0] = '\0';
    // Only the surface has a label here; a feature or no item leaves the text empty.
    if (!item || item != surface) return;
    if (!surface->HasAttachments() && !surface->HasExtraAttachments()) return;
    // Filled with zeros, so c_str() ends properly even if no text is written. The lead and label
    // together are then cut to `size`, terminator included.
    std::string label(size, '\0');
    if (K_AttachmentList* list = surface->GetAttachments())
        list->GetText(label.data(), static_cast<std::int32_t>(size));
    std::snprintf(text, size, "%s%s", kLabelStripLead, label.c_str());
}

// ---- the dialogs' targets -------------------------------------------------------------------

namespace {

// A new target of the kind, loaded from the source (and its alignment, when asked for).
template <typename Target, typename Source, typename Load>
K_EditTarget* NewLoadedTarget(Source* source, bool withAlignment, Load load) {
    // The target is initialised before the source is loaded, and the alignment is added last. The
    // caller owns the result and must Free it; null means that memory ran out.
    auto* target = new (std::nothrow) Target;
    if (!target) return nullptr;
    target->Init();
    (target->*load)(source);
    if (withAlignment) target->SetTextureAlignment(source->GetQuakeAlignment());
    return target;
}

}  // namespace

// A selected surface takes precedence, and `selection` is then not looked at. Otherwise exactly
// one feature is needed, because a target describes a single item; none or several give null.
K_EditTarget* NewSelectionEditTarget(K_EditableSurface* surface, const K_Array* selection,
                                     std::int32_t surfaceSelected, bool withAlignment) {
    if (surfaceSelected)
        return NewLoadedTarget<K_SurfaceEditTarget, K_Surface>(
            surface, withAlignment, &K_SurfaceEditTarget::LoadFromSurface);
    if (selection->Count() != 1) return nullptr;
    return NewLoadedTarget<K_FeatureEditTarget, K_SurfaceFeature>(
        FeatureAt(selection, 0), withAlignment, &K_FeatureEditTarget::LoadFromFeature);
}

void ReturnTargetAlignment(const K_EditTarget* target) {
    // The target's real type tells where the alignment goes. A null target fails both casts and a
    // target without its surface or feature is passed over, so neither changes anything.
    if (auto* onSurface = dynamic_cast<const K_SurfaceEditTarget*>(target)) {
        if (onSurface->Surface())
            onSurface->Surface()->SetQuakeAlignment(target->GetTextureAlignment());
    } else if (auto* onFeature = dynamic_cast<const K_FeatureEditTarget*>(target)) {
        if (onFeature->Feature())
            onFeature->Feature()->SetQuakeAlignment(target->GetTextureAlignment());
    }
}
