// K_SurfaceView: the drag tools.  A shape drag makes a new feature; the select, hide, lock,
// handle, rotate, resize and colour-pick drags act on what the press hit, each as one undo step
// of kind 2 whose records are run at once; the arrow keys nudge the selection.  Points pass from
// the view into the surface's plane mirrored for view kind 7 and without the object's scale and
// shear.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "core/array.h"
#include "design/edit_view_drags.h"
#include "design/editor_window.h"
#include "design/tool_codes.h"
#include "design/view_pane_mapping.h"
#include "draw/port_win32.h"
#include "editors/surface_clipboard.h"
#include "editors/surface_edit_rules.h"
#include "editors/surface_editor_window.h"
#include "editors/surface_view.h"
#include "math/transform.h"
#include "model/document_growth.h"
#include "model/editable_feature.h"
#include "model/editable_surface.h"
#include "model/face_drawing.h"
#include "model/model_object.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "textures/texture_record.h"
#include "ui/event_utilities.h"

namespace {

// The hit part a feature carries while it is in the selection list; 0 is written when it leaves.
// The two must change together.
constexpr std::int32_t kSelected = 8;

K_EditableFeature* FeatureAt(const K_Array* list, std::int32_t i) {
    return static_cast<K_EditableFeature*>(list->PointerAt(i));
}

// Copies one element out, so the list must have been made with elements of the size of a
// FixedPoint2.
FixedPoint2 PointAt(const K_Array* list, std::int32_t i) {
    FixedPoint2 p;
    list->Get(i, &p);
    return p;
}

// The cast relies on `code` being one whose record is a point record. Returns null when no record
// could be made, so callers that go on to set an index test it.
K_SurfacePointUndoRecord* PointRecord(K_UndoStep* step, std::int16_t code, const FixedPoint2& from,
                                      const FixedPoint2& to) {
    auto* record = static_cast<K_SurfacePointUndoRecord*>(step->MakeRecord(code));
    if (record) record->SetPoints(from.x, from.y, to.x, to.y);
    return record;
}

}  // namespace

// ---- points between the view and the plane ----------------------------------------------------

void K_SurfaceView::MapDrawnPoints(std::int32_t direction, K_Array* points) const {
    // Each point is lifted from the plane into the object's space by the surface's frame, passed
    // through the object's scale and shear, and brought back into the plane. Direction 1 takes
    // scale and shear out; any other value puts them in. The points are replaced in place.
    if (!points || !surface_) return;
    K_Transform frame;
    frame.Init();
    if (surface_->Frame()) surface_->Frame()->CopyTo(&frame);
    // Only the turn of the frame matters here. With its position left in, scale and shear would
    // act about the object's origin and shift the points within the plane.
    frame.SetPosition({0, 0, 0});
    K_Transform scaleShear;
    scaleShear.Init();
    // Just scale and shear are taken from the object; its rotation and position play no part in a
    // shape drawn on its own surface.
    if (object_ && object_->WorldTransform()) {
        scaleShear.StoreScale(object_->WorldTransform()->LoadScale());
        scaleShear.StoreShear(object_->WorldTransform()->LoadShear());
    }
    for (std::int32_t i = 0; i < points->Count(); ++i) {
        const FixedPoint2 p = PointAt(points, i);
        const FixedVector3 inObject = frame.LocalToWorld({p.x, p.y, 0});
        const FixedVector3 mapped =
            direction == 1 ? scaleShear.WorldToLocal(inObject) : scaleShear.LocalToWorld(inObject);
        // Shear can push a point off the plane, so the depth of the result is dropped.
        const FixedVector3 back = frame.WorldToLocal(mapped);
        const FixedPoint2 q{back.x, back.y};
        points->Set(i, &q);
    }
}

// The middle of the joint bounds of the dragged features, mirrored into the view's coordinates.
// Something must be dragged, or the bounds keep their reversed starting values; DefaultAnchor and
// CompleteDrag both test for that first.
FixedPoint2 K_SurfaceView::DraggedCentre() const {
    FixedPoint2 least{32767 * kFixedOne, 32767 * kFixedOne};
    FixedPoint2 most{-32767 * kFixedOne, -32767 * kFixedOne};
    const K_Array* dragged = DragObjects();
    for (std::int32_t i = 0; dragged && i < dragged->Count(); ++i) {
        FixedPoint2 low;
        FixedPoint2 high;
        FeatureAt(dragged, i)->GetPointBounds(&low, &high);
        least = {std::min(least.x, low.x), std::min(least.y, low.y)};
        most = {std::max(most.x, high.x), std::max(most.y, high.y)};
    }
    // Half the extent is added to the low end instead of halving a sum, which avoids adding two
    // large coordinates of the same sign. Bounds 10 to 30 give 10 + 20 / 2 = 20.
    const FixedPoint2 centre{least.x + (most.x - least.x) / 2, least.y + (most.y - least.y) / 2};
    return MirrorForView(centre, ViewKind());
}

// Turning and resizing default to the middle of what is dragged, with no anchor angle; with
// nothing dragged the base class chooses.
void K_SurfaceView::DefaultAnchor(FixedVector3* point, Fixed* angle) {
    const K_Array* dragged = DragObjects();
    if (!dragged || dragged->Count() == 0) {
        K_EditView::DefaultAnchor(point, angle);
        return;
    }
    const FixedPoint2 centre = DraggedCentre();
    *point = FixedVector3{centre.x, centre.y, 0};
    *angle = kNoAnchorAngle;
}

// ---- a new feature ------------------------------------------------------------------------------

void K_SurfaceView::TrackDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    K_SurfaceEditorWindow* window = EditorWindow();
    K_Array* selection = SelectionList();
    const K_Array* tracked = TrackedWorldPoints();
    // Fewer than three points enclose no area, so no feature is made. Each way out of this method
    // calls the base class's TrackDrag exactly once; a new early return has to do the same.
    if (!surface_ || !window || !selection || !tracked || tracked->Count() < 3) {
        K_EditView::TrackDrag(h, v, modifiers);
        return;
    }
    ClearSelection();
    SetSurfaceSelected(0);
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    auto* feature = static_cast<K_EditableFeature*>(surface_->NewFeature());
    K_Array* points = NewArray(0, sizeof(FixedPoint2), 8);
    if (!step || !feature || !points) {
        if (feature) feature->Dispose();
        if (points) points->Destroy();
        K_EditView::TrackDrag(h, v, modifiers);
        return;
    }
    feature->Init();
    const auto opacity = static_cast<std::uint16_t>(window->OpacityFromPalette());
    const std::int32_t side = window->EditMode();
    // The drawn points in the plane, centred on the middle of their bounds.
    FixedPoint2 least{0x7FFFFFFF, 0x7FFFFFFF};
    FixedPoint2 most{-0x7FFFFFFF, -0x7FFFFFFF};
    // The points are copied before being mirrored and moved, so the tracked list that the base
    // class still works with stays untouched.
    for (std::int32_t i = 0; i < tracked->Count(); ++i) {
        const FixedPoint2 p = MirrorForView(PointAt(tracked, i), ViewKind());
        points->Append(&p);
    }
    // This has to come before the bounds are taken, since position and outline must both be
    // measured without the object's scale and shear.
    MapDrawnPoints(1, points);
    for (std::int32_t i = 0; i < points->Count(); ++i) {
        const FixedPoint2 p = PointAt(points, i);
        least = {std::min(least.x, p.x), std::min(least.y, p.y)};
        most = {std::max(most.x, p.x), std::max(most.y, p.y)};
    }
    const FixedPoint2 position{least.x + (most.x - least.x) / 2, least.y + (most.y - least.y) / 2};
    // With x bounds of 10 and 30 the position is 20 and the outer points become -10 and 10. The
    // ActMove record below, from the origin to `position`, puts the shape back where it was drawn.
    for (std::int32_t i = 0; i < points->Count(); ++i) {
        const FixedPoint2 p = PointAt(points, i);
        const FixedPoint2 centred{p.x - position.x, p.y - position.y};
        points->Set(i, &centred);
    }
    // Any tool other than the regular polygon and rectangle tools makes a free polygon.
    const std::int16_t kind = Tool() == kToolRegularPolygon ? kFeatureRegularPolygon
                              : Tool() == kToolRectangle    ? kFeatureRectangle
                                                            : kFeatureFreePolygon;
    feature->InitFromPoints(points, 0, 0);
    feature->SetKind(kind);
    points->Destroy();

    // Place in the list, position, rotation, colour, texture and opacity are all given as records
    // and not set on the feature directly, so running the step completes the feature and undo
    // covers the whole of it.
    static_cast<K_FeatureInsertUndoRecord*>(step->MakeRecord(ActInsert))->SetListIndex(side);
    PointRecord(step, ActMove, FixedPoint2{}, position);
    if (auto* rotation =
            static_cast<K_SurfaceTransformUndoRecord*>(step->MakeRecord(ActSetRotation))) {
        rotation->SetValues(0, 0);
        rotation->SetPoints(0, 0, 0, 0);
    }
    static_cast<K_SurfaceColourUndoRecord*>(step->MakeRecord(ActColour))
        ->SetColour(window->CurrentColour(), kSideBoth);
    // If the current texture is missing or not a TextureRecord, the cast hands null to the record.
    static_cast<K_SurfaceTextureUndoRecord*>(step->MakeRecord(ActTexture))
        ->SetTexture(dynamic_cast<TextureRecord*>(window->CurrentTexture()), kSideBoth);
    static_cast<K_FeatureColourUndoRecord*>(step->MakeRecord(ActOpacity))->SetOpacity(opacity);
    // Attached after the last MakeRecord, as in CompleteDrag and Nudge, and before the step is
    // run.
    step->AttachSurfaceTargets(surface_, feature);
    // Refused at the bound, the step took the new feature back and freed it.
    if (RunFeatureStep(step, surface_) == kResultPastReadBound) {
        // `feature` points to freed memory in this branch, so it must return before the selection
        // or the design views are given the pointer.
        K_EditView::TrackDrag(h, v, modifiers);
        if (GetHwnd()) Update(kUpdateFull);
        return;
    }
    K_EditView::TrackDrag(h, v, modifiers);
    // A feature made for the side this view does not show is left unselected. Otherwise it goes to
    // the front of the list, where it is the first to be tested by the next press.
    if (side == kSideBoth || side == ShownSideOfView(ViewKind())) {
        feature->SetHitPart(kSelected);
        selection->Insert(0, &feature);
    }
    if (GetHwnd()) Update(kUpdateFull);
    // The list of one feature lets the design views draw just the new item. If it can't be
    // allocated, only that drawing is skipped.
    if (K_Array* list = NewArray(0, kPointerSize, 1)) {
        list->AppendPointer(feature);
        window->DrawItemsInDesignViews(list);
        list->Destroy();
    }
    window->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
}

// ---- feedback -----------------------------------------------------------------------------------

std::int32_t K_SurfaceView::FeedbackFor(K_EditableFeature* feature, std::int32_t modifiers) {
    // Returns 0 when the feature has no drawing or the tool has no outline, which DrawDragOutline
    // passes on as a failure for the whole drag.
    FaceDrawing* drawing = feature ? feature->Drawing() : nullptr;
    if (!drawing) return 0;
    const IntPoint start = StartPoint();
    const IntPoint latest = PreviousPoint();
    switch (Tool()) {
        case kToolSelect: {
            // A Ctrl-drag of a vertex reshapes from where the drag is now.
            const K_Array* dragged = DragObjects();
            // The first dragged feature decides for all of them, so every outline in the drag is
            // reckoned from the same point.
            const K_EditableFeature* first =
                dragged && dragged->Count() > 0 ? FeatureAt(dragged, 0) : feature;
            const IntPoint from =
                (modifiers & kModifierCtrl) && first->GetHitPart() == kFacePartVertex
                    ? CurrentPoint()
                    : start;
            return drawing->DrawReshapeOutline(from.h, from.v, latest.h, latest.v, modifiers);
        }
        case kToolHide:
        case kToolLock:
            // Start is passed as both ends, so the outline has no offset: these tools mark the
            // feature where it lies.
            return drawing->DrawReshapeOutline(start.h, start.v, start.h, start.v, modifiers);
        case kToolHandle:
            return drawing->DrawVertexDragOutline(latest);
        case kToolRotate: {
            // A line from the pivot to the pointer accompanies the turned outline and shows the
            // angle being dragged.
            const IntPoint c = HandlePoint();
            MovePenTo(c.h, c.v);
            DrawLineTo(latest.h, latest.v);
            return drawing->DrawRotateOutline(c, CurrentAngle());
        }
        case kToolResize:
            return drawing->DrawResizeOutline(HandlePoint(), CurrentScale());
        default:
            return 0;
    }
}

// Returns 1 only if every dragged feature drew its outline. A failure does not stop the loop, so
// the remaining outlines still appear.
std::int32_t K_SurfaceView::DrawDragOutline(std::int32_t modifiers) {
    const K_Array* dragged = DragObjects();
    if (!dragged || dragged->Count() == 0) return 0;
    std::int32_t drawn = 1;
    for (std::int32_t i = 0; i < dragged->Count(); ++i)
        if (!FeedbackFor(FeatureAt(dragged, i), modifiers)) drawn = 0;
    return drawn;
}

// ---- the end of a drag ----------------------------------------------------------------------

void K_SurfaceView::ApplyDrag(std::int32_t modifiers) {
    CompleteDrag(modifiers);
}

// Turns the finished drag into records. The tracked points are brought into the plane, the tool
// and the part that was hit choose the records, and one step holding them is attached to each
// dragged feature and run. The drag list is emptied at the end whether or not a step was made.
void K_SurfaceView::CompleteDrag(std::int32_t modifiers) {
    K_Array* dragged = DragObjectList();
    K_SurfaceEditorWindow* window = EditorWindow();
    if (!dragged || dragged->Count() == 0 || !surface_) return;
    // Part and index of the first feature speak for the whole drag. They must be read now, because
    // the loops below overwrite the hit parts.
    K_EditableFeature* first = FeatureAt(dragged, 0);
    const std::int32_t part = first->GetHitPart();
    const std::int32_t index = first->GetHitIndex();
    const std::int32_t viewKind = ViewKind();
    const bool ctrl = (modifiers & kModifierCtrl) != 0;
    // The tracked points in the plane.
    K_Array* tracked = NewArray(0, sizeof(FixedPoint2), 4);
    if (!tracked) return;
    const K_Array* world = TrackedWorldPoints();
    for (std::int32_t i = 0; world && i < world->Count(); ++i) {
        const FixedPoint2 p = MirrorForView(PointAt(world, i), viewKind);
        tracked->Append(&p);
    }
    MapDrawnPoints(1, tracked);
    const std::int32_t n = tracked->Count();
    // With no tracked point both ends are the origin and with one they coincide, so `from == to`
    // means that there is no movement to record.
    const FixedPoint2 from = n > 0 ? PointAt(tracked, 0) : FixedPoint2{};
    const FixedPoint2 to = n > 1 ? PointAt(tracked, n - 1) : from;
    Fixed angle = FixedDegreesToRadians(CurrentAngle());
    // The inner view is mirrored, so a turn seen there runs the other way in the plane: 30 degrees
    // on screen is stored as -30.
    if (viewKind == kSurfaceInnerView) angle = -angle;
    const bool moved = (DragFlags() & 2) != 0 || n > 1;

    K_UndoStep* step = nullptr;
    // The step is begun by the first record that needs it. A drag that changes nothing therefore
    // leaves `step` null and starts no undo step. BeginUndoStep can fail too, hence the test at
    // each use.
    const auto begin = [&]() -> K_UndoStep* {
        if (!step) step = BeginUndoStep(kUndoKindSurfaces);
        return step;
    };
    // `leaveSelection` takes the features out of the selection afterwards; `objectChanged` decides
    // whether the window is told of a changed object.
    bool leaveSelection = false;
    bool objectChanged = true;
    switch (Tool()) {
        case kToolSelect: {
            if (DragState() < 2 && !moved) break;
            std::int16_t code = 0;
            if (part == kFacePartVertex) code = ActMovePoint;
            if (part == kFacePartEdge) code = ActMoveEdge;
            // Part 4 is dragged as a whole, just like the inside; SurfaceDragPart treats the two
            // alike as well.
            if (part == kFacePartInside || part == 4) code = ActMove;
            if (code == 0 || from == to) break;
            // Ctrl frees the outline from its kind. That record is made ahead of the move, so the
            // feature is already a free polygon when its point or edge is moved. A move of the
            // whole feature keeps its kind.
            if (ctrl && code != ActMove && begin())
                static_cast<K_FeatureKindUndoRecord*>(step->MakeRecord(ActOutlineKind))
                    ->SetKind(kFeatureFreePolygon);
            if (begin()) {
                K_SurfacePointUndoRecord* record = PointRecord(step, code, from, to);
                // Only a point or edge move needs to know which one was hit; ActMove shifts the
                // whole feature.
                if (record && code != ActMove) record->SetIndex(static_cast<std::int16_t>(index));
            }
            break;
        }
        case kToolHide:
            // A plain press hides the features, which then can't stay selected. With Ctrl they are
            // only marked ActNoRender, stay selected, and the window is told.
            if (begin()) step->MakeRecord(ctrl ? ActNoRender : ActHide);
            leaveSelection = !ctrl;
            objectChanged = ctrl;
            break;
        case kToolLock:
            // Locked features leave the selection, while unlocked ones stay in it. Neither counts
            // as a change of the object's shape or look.
            if (begin()) step->MakeRecord(ctrl ? ActUnlock : ActLock);
            leaveSelection = !ctrl;
            objectChanged = false;
            break;
        case kToolHandle: {
            std::int16_t code = 0;
            if (part == kFacePartVertex) code = ActDeletePoint;
            // A press on a vertex removes it and a press on an edge adds a point there; a press
            // anywhere else does nothing.
            if (part == kFacePartEdge) code = ActInsertPoint;
            if (code == 0) break;
            const std::int16_t kind = first->GetKind();
            // A rectangle can't gain or lose a corner and remain one, so it becomes a free polygon
            // first. A regular polygon does so too unless Ctrl is held, in which case it keeps its
            // kind.
            if ((kind == kFeatureRectangle || (kind == kFeatureRegularPolygon && !ctrl)) && begin())
                static_cast<K_FeatureKindUndoRecord*>(step->MakeRecord(ActOutlineKind))
                    ->SetKind(kFeatureFreePolygon);
            if (begin())
                if (K_SurfacePointUndoRecord* record = PointRecord(step, code, from, to))
                    record->SetIndex(static_cast<std::int16_t>(index));
            break;
        }
        case kToolRotate: {
            if (!moved || angle == 0) break;
            // DraggedCentre answers in view coordinates; mirroring once more returns it to the
            // plane, where the records keep their points.
            const FixedPoint2 centre = MirrorForView(DraggedCentre(), viewKind);
            if (begin()) {
                auto* record =
                    static_cast<K_SurfaceTransformUndoRecord*>(step->MakeRecord(ActRotateAbout));
                if (record) {
                    record->SetValues(angle, angle);
                    record->SetPoints(centre.x, centre.y, to.x, to.y);
                }
            }
            break;
        }
        case kToolResize: {
            // Resizing needs three points in this order: the anchor, the press and the present
            // position.
            if (n < 3) break;
            // The axes the feedback held (a press next to the anchor along them) keep their size.
            const ScaleAxes axes = ScaleAxesFromPress(StartPoint(), HandlePoint());
            const FixedPoint2 anchor = PointAt(tracked, 0);
            FixedPoint2 pressed = PointAt(tracked, 1);
            // Along a held axis the press is moved level with the anchor, so ResizeFactors gets no
            // span to scale there.
            if (!axes.h) pressed.x = anchor.x;
            if (!axes.v) pressed.y = anchor.y;
            const bool proportional = (modifiers & kModifierShift) != 0;
            Fixed factors[2];
            ResizeFactors(anchor, pressed, PointAt(tracked, 2), proportional && axes.h && axes.v,
                          factors);
            // With Shift and just one free axis, the factor of that axis is used for both. If only
            // v is free and the factors are 1 and 1.5, both become 1.5.
            if (proportional && axes.h != axes.v)
                factors[0] = factors[1] = axes.h ? factors[0] : factors[1];
            if (factors[0] == kFixedOne && factors[1] == kFixedOne) break;
            if (begin())
                if (auto* record =
                        static_cast<K_SurfaceAxisUndoRecord*>(step->MakeRecord(ActScaleAbout)))
                    record->SetValues(factors[0], factors[1], anchor.x, anchor.y);
            break;
        }
        default:
            break;
    }
    tracked->Destroy();

    K_Array* selection = SelectionList();
    // Nothing was recorded, so the features just go back to being selected and the surface stays
    // unchanged.
    if (!step) {
        for (std::int32_t i = 0; i < dragged->Count(); ++i)
            FeatureAt(dragged, i)->SetHitPart(kSelected);
        dragged->SetCount(0);
        return;
    }
    for (std::int32_t i = 0; i < dragged->Count(); ++i) {
        K_EditableFeature* feature = FeatureAt(dragged, i);
        if (leaveSelection) {
            // The loop runs over the drag list, so deleting from the selection can't make it skip
            // a feature. A feature may be dragged without being selected; -1 covers that and a
            // missing list.
            const std::int32_t at = selection ? selection->FindPointer(feature) : -1;
            if (at >= 0) selection->Delete(at);
            feature->SetHitPart(0);
        } else {
            feature->SetHitPart(kSelected);
        }
        step->AttachSurfaceTargets(surface_, feature);
        feature->UpdateSubItems(1);
    }
    RunFeatureStep(step, surface_);
    dragged->SetCount(0);
    if (GetHwnd()) Update(kUpdateFull);
    if (window && objectChanged) {
        window->TellObjectChanged(kCodeObject);
        window->ReceiveCommand(nullptr, kNoticeEdit, kCodeObject, 0);
    }
}

// ---- nudges -------------------------------------------------------------------------------------

void K_SurfaceView::Nudge(std::int32_t key, std::int32_t modifiers) {
    // Moves the whole selection by one arrow key press: by a grid step with Ctrl, otherwise by a
    // number of pixels. All the selected features share one move record and so one undo step.
    K_Array* selection = SelectionList();
    K_SurfaceEditorWindow* window = EditorWindow();
    if (!selection || selection->Count() == 0 || !surface_) return;
    FixedPoint2 from;
    FixedPoint2 to;
    if (modifiers & kModifierCtrl) {
        Fixed stepH = kFixedOne;
        Fixed stepV = kFixedOne;
        if (window) window->GridSteps(&stepH, &stepV);
        // A key that stands for no direction returns here or at the pixel test below, before any
        // undo step is begun.
        if (!GridNudge(key, stepH, stepV, &to)) return;
    } else {
        std::int32_t h = 0;
        std::int32_t v = 0;
        if (!PixelNudge(key, &h, &v)) return;
        // Two screen points are converted, and their difference is what the pixel offset is worth
        // under the current view mapping. A nudge thus looks the same size on screen at any zoom.
        from = ScreenToWorld(0, 0, kPanePoint);
        to = ScreenToWorld(h, v, kPanePoint);
    }
    // Mirrored so that the right arrow also moves the features to the right on screen in the inner
    // view.
    from = MirrorForView(from, ViewKind());
    to = MirrorForView(to, ViewKind());
    K_UndoStep* step = BeginUndoStep(kUndoKindSurfaces);
    if (!step) return;
    PointRecord(step, ActMove, from, to);
    for (std::int32_t i = 0; i < selection->Count(); ++i) {
        K_EditableFeature* feature = FeatureAt(selection, i);
        step->AttachTargetToAll(surface_, feature, kUndoKindSurfaces);
        feature->SetHitPart(kSelected);
        feature->UpdateSubItems(1);
    }
    RunFeatureStep(step, surface_);
    if (GetHwnd()) Update(kUpdateFull);
    if (window) {
        window->TellObjectChanged(kCodeLayerContents);
        window->ReceiveCommand(nullptr, kNoticeEdit, kCodeSelection, 0);
    }
}
