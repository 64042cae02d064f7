// The tumble view's slices: the current slice's line, its drags, new slices drawn with the slice
// tool, and the edit commands (copy, cut, paste, duplicate, clear, undo) on slices.
#include <windows.h>

#include <cstdlib>
#include <utility>

#include "app/subsystems.h"
#include "core/array.h"
#include "core/four_char_code.h"
#include "core/stream.h"
#include "design/slice_clipboard.h"
#include "design/slice_mapper.h"
#include "design/tool_codes.h"
#include "design/tumble_view.h"
#include "design/tumble_window.h"
#include "draw/port_win32.h"
#include "math/plane_geometry.h"
#include "model/model_object.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/slice.h"
#include "model/undo.h"
#include "model/view_projector.h"
#include "model/view_record.h"
#include "ui/event_utilities.h"

namespace {

// Passed with the edited node to AttachTargetToAll by the add, change and remove slice steps
// below, so the three reach their target alike.
constexpr std::int32_t kObjectFamily = 1;
// Reach around a line end, compared in unscrolled view pixels. The test is inclusive, so the hit
// area is a square of 7 by 7 pixels.
constexpr std::int32_t kEndReach = 3;
constexpr std::int32_t kWorldPixels = 2;

// Compares the two axes separately, so the reach is a square and not a circle. For an end at (100,
// 50) the point (103, 47) hits and (104, 50) misses.
bool Near(IntPoint a, IntPoint b) {
    return std::abs(a.h - b.h) <= kEndReach && std::abs(a.v - b.v) <= kEndReach;
}

}  // namespace

// Built afresh from the current rotation and the object's local transform, or a null transform
// without an object. Make the mapper after the rotation is settled, because a later turn calls for
// a new one.
SliceMapper K_TumbleView::MakeSliceMapper() const {
    return SliceMapper(RotationAngles(), object_ ? object_->LocalTransform() : nullptr);
}

// A negative index picks the last point, so 0 and -1 give the press and the release of a drag. A
// missing or empty list gives the zero point instead of reading from it.
FixedPoint2 K_TumbleView::TrackedWorldPoint(std::int32_t index) const {
    const K_Array* points = TrackedWorldPoints();
    const std::int32_t count = points ? points->Count() : 0;
    if (count == 0) return FixedPoint2{};
    FixedPoint2 point;
    points->Get(index < 0 ? count - 1 : index, &point);
    return point;
}

// ---- the line -------------------------------------------------------------------------------

void K_TumbleView::ShowSlice(K_Slice* slice) {
    // Without a slice the line is hidden and the view keeps its present rotation.
    if (!slice) {
        sliceShown_ = 0;
        return;
    }
    // A slice's position holds view angles: TrackDrag stores the rotation the slice was drawn
    // under. Setting them again turns the view to where the line lies as it was drawn. Nothing is
    // redrawn here.
    sliceShown_ = 1;
    FixedVector3 angles;
    slice->GetPosition(&angles);
    SetRotationAngles(angles);
}

// Caches the ends in unscrolled view pixels. DrawSliceLine and DrawDragOutline subtract the scroll
// themselves, and HitSliceLine expects a point with the scroll already added.
void K_TumbleView::ComputeSliceEnds() {
    K_Slice* slice = CurrentSlice();
    if (!slice) return;
    FixedPoint2 ends[2];
    slice->GetPointPairs(&ends[0], &ends[1]);
    const SliceMapper mapper = MakeSliceMapper();
    for (std::int32_t i = 0; i < 2; ++i) {
        // The slice's own points must pass through the object's shape before they are world points
        // that WorldToScreen can convert.
        mapper.Map(kSliceApplyShape, &ends[i]);
        sliceEnds_[i] = WorldToScreen(ends[i].x, ends[i].y, kWorldPixels);
    }
}

// Marks both ends with a small square and joins them. It sets no pen state, so the caller must
// choose mode, pattern and colour first.
void K_TumbleView::StrokeSliceLine(IntPoint first, IntPoint second) {
    for (const IntPoint end : {first, second})
        PaintRect(IntRect{end.h - 2, end.v - 2, end.h + 3, end.v + 3});
    MovePenTo(first.h, first.v);
    DrawLineTo(second.h, second.v);
}

// Draws by inversion: the first call puts the line on the picture and a second call over the same
// pixels takes it off. That is why the same strokes serve for showing (1) and hiding (0).
void K_TumbleView::DrawSliceLine(std::int32_t shown) {
    sliceShown_ = shown;
    // Hiding must reuse the cached ends. Recomputing them after a turn would invert other pixels
    // and leave the old line standing.
    if (shown == 1 && CurrentSlice()) ComputeSliceEnds();
    if (GetHwnd()) {
        BeginPaneDrawing();
        const ViewRecord* record = Record();
        // The cached ends ignore the scroll, so it is taken off here. An end at h 140 with scrollH
        // 100 is drawn at pane pixel 40.
        const IntPoint scroll = record ? IntPoint{record->scrollH, record->scrollV} : IntPoint{};
        SetPenMode(kPenModeNotXor);
        SetPenPattern(1);
        SetForeColor(RgbColor{0, 0, 0});
        StrokeSliceLine(IntPoint{sliceEnds_[0].h - scroll.h, sliceEnds_[0].v - scroll.v},
                        IntPoint{sliceEnds_[1].h - scroll.h, sliceEnds_[1].v - scroll.v});
        // Put copy mode back, or later drawing in this pane would go on inverting.
        SetPenMode(kPenModeCopy);
    }
    if (shown == 0) {
        if (Window()) Window()->ReceiveCommand(nullptr, kNoticeRefresh, kCodeSlices, 0);
        // Drawing is set up again after the window has handled the notice, because callers such as
        // SelectFace go on to draw in this pane.
        if (GetHwnd()) BeginPaneDrawing();
    }
}

// Swaps the cached pixel ends and leaves the slice's stored points alone. The next
// ComputeSliceEnds fills the cache from the slice again.
void K_TumbleView::SwapSliceEnds() {
    std::swap(sliceEnds_[0], sliceEnds_[1]);
    if (projector_) projector_->SetDirty(1);
}

// The ends are tested before the line, since a point near an end is usually near the segment too
// and would otherwise grab the whole line. Where both ends are in reach, the second wins.
std::int32_t K_TumbleView::HitSliceLine(IntPoint world) const {
    if (Near(world, sliceEnds_[1])) return kTumbleHitSecondEnd;
    if (Near(world, sliceEnds_[0])) return kTumbleHitFirstEnd;
    if (PointNearSegment(world.h, world.v, sliceEnds_[0].h, sliceEnds_[0].v, sliceEnds_[1].h,
                         sliceEnds_[1].v))
        return kTumbleHitLine;
    return kTumbleHitNothing;
}

// ---- dragging the line ----------------------------------------------------------------------

std::int32_t K_TumbleView::DrawDragOutline(std::int32_t) {
    // The result tells whether an outline was drawn: 0 for other tools and for a press that missed
    // the line.
    if (tool_ != kToolSelect) return 0;
    const ViewRecord* record = Record();
    const IntPoint scroll = record ? IntPoint{record->scrollH, record->scrollV} : IntPoint{};
    const IntPoint first{sliceEnds_[0].h - scroll.h, sliceEnds_[0].v - scroll.v};
    const IntPoint second{sliceEnds_[1].h - scroll.h, sliceEnds_[1].v - scroll.v};
    const IntPoint pointer = PreviousPoint();
    switch (slicePart_) {
        case kTumbleHitFirstEnd:
            MovePenTo(pointer.h, pointer.v);
            DrawLineTo(second.h, second.v);
            return 1;
        case kTumbleHitSecondEnd:
            MovePenTo(first.h, first.v);
            DrawLineTo(pointer.h, pointer.v);
            return 1;
        case kTumbleHitLine: {
            const IntPoint start = StartPoint();
            // Both ends move by the pointer's travel since the press, so the line keeps its length
            // and slope. A press at (10, 10) and a pointer at (25, 4) shift it by (15, -6).
            const IntPoint d{pointer.h - start.h, pointer.v - start.v};
            MovePenTo(first.h + d.h, first.v + d.v);
            DrawLineTo(second.h + d.h, second.v + d.v);
            return 1;
        }
        default:
            return 0;
    }
}

// Turns a finished drag of the line into one undoable step. The slice is only read here; the
// change is described in a record and carried out by Run, so UndoStep can reverse it.
void K_TumbleView::ApplyDrag(std::int32_t modifiers) {
    K_ObjectNode* node = EditedNode();
    K_Slice* slice = CurrentSlice();
    if (tool_ != kToolSelect || !node || !slice || slicePart_ == kTumbleHitNothing) return;
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    if (!step) return;
    const SliceMapper mapper = MakeSliceMapper();
    FixedPoint2 press = TrackedWorldPoint(0);
    FixedPoint2 release = TrackedWorldPoint(-1);
    // The travel is measured with the shape removed, because it is added to the slice's own
    // points, which are kept without it.
    mapper.Map(kSliceRemoveShape, &press);
    mapper.Map(kSliceRemoveShape, &release);
    const FixedPoint2 delta{release.x - press.x, release.y - press.y};
    FixedPoint2 first;
    FixedPoint2 second;
    slice->GetPointPairs(&first, &second);
    // The hit part serves as bits: 2 moves the second end and 1 the first, so a part with both
    // bits set shifts the whole line.
    if (slicePart_ & 2) second = FixedPoint2{second.x + delta.x, second.y + delta.y};
    if (slicePart_ & 1) first = FixedPoint2{first.x + delta.x, first.y + delta.y};
    mapper.Map(kSliceApplyShape, &second);
    mapper.Map(kSliceApplyShape, &first);
    Fixed plane[4];
    // The second end goes in before the first, as in TrackDrag. The ends are passed by pointer and
    // the record reads them afterwards, so keep this call ahead of SetPointPairs.
    mapper.PlaneFromLine((modifiers & kModifierCtrl) != 0, &second, &first, plane);
    auto* record = static_cast<K_SliceUndoRecord*>(step->MakeRecord(ActChangeSlice));
    if (!record) return;
    // The slice's stored angles are carried over unchanged: a drag alters the line and its plane,
    // not the view the slice belongs to.
    FixedVector3 position;
    slice->GetPosition(&position);
    record->SetPosition(position.x, position.y, position.z);
    record->SetPlane(plane[0], plane[1], plane[2], plane[3]);
    record->SetPointPairs(first.x, first.y, second.x, second.y);
    record->SetSlice(slice);
    step->AttachTargetToAll(node, nullptr, kObjectFamily);
    step->Run();
    sliceShown_ = 1;
    if (projector_) projector_->SetDirty(1);
    if (Window()) {
        Window()->ObjectChanged(object_, kCodeSlices);
        Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeAppearance, 0);
    }
    Redraw(kUpdateFull);
}

// ---- new slices -----------------------------------------------------------------------------

void K_TumbleView::TrackDrag(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // The base class does the tracking, so the list of points is fetched after it returns.
    K_EditView::TrackDrag(h, v, modifiers);
    K_ObjectNode* node = EditedNode();
    const K_Array* points = TrackedWorldPoints();
    // A slice needs two tracked points. A press that recorded fewer starts no undo step.
    if (tool_ != kToolSlice || !node || !points || points->Count() < 2) return;
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    if (!step) return;
    FixedPoint2 press = TrackedWorldPoint(0);
    FixedPoint2 release = TrackedWorldPoint(-1);
    Fixed plane[4];
    MakeSliceMapper().PlaneFromLine(false, &release, &press, plane);
    auto* record = static_cast<K_SliceUndoRecord*>(step->MakeRecord(ActAddSlice));
    if (!record) return;
    // The current view angles are stored as the slice's position, which lets ShowSlice turn back
    // to this view later.
    const FixedVector3 angles = RotationAngles();
    record->SetPosition(angles.x, angles.y, angles.z);
    record->SetPlane(plane[0], plane[1], plane[2], plane[3]);
    record->SetPointPairs(press.x, press.y, release.x, release.y);
    step->AttachTargetToAll(node, nullptr, kObjectFamily);
    step->Run();
    if (projector_) projector_->SetDirty(1);
    if (Window()) Window()->ObjectChanged(object_, kCodeSlices);
    sliceShown_ = 1;
    if (Window()) Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeSlices, 0);
}

// ---- edit commands --------------------------------------------------------------------------

std::int32_t K_TumbleView::TransferClipboard(K_Stream* stream) {
    if (!stream) return -1;
    if (stream->IsWriting()) return WriteSliceChunks(stream, CurrentSlice(), object_);
    K_Slice* read = nullptr;
    const std::int32_t result = PasteSliceFromClipboard(stream, object_, &read);
    // The slice pointer stays null when nothing was pasted, and then neither the view nor the
    // window is told of a change. The result is passed on either way.
    if (read) {
        ShowSlice(read);
        if (projector_) projector_->SetDirty(1);
        if (Window()) Window()->ObjectChanged(object_, kCodeSlices);
        sliceShown_ = 1;
        if (Window()) Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeSlices, 0);
    }
    return result;
}

std::int32_t K_TumbleView::Copy() {
    return CopySliceToClipboard(gClipboardStream, CurrentSlice(), object_);
}

std::int32_t K_TumbleView::Paste() {
    if (!ClipboardHoldsSlice(gClipboardStream)) return -1;
    // The direction must be set before TransferClipboard, which would otherwise write the current
    // slice if the stream was last used for a copy.
    gClipboardStream->SetDirection(kStreamReading);
    const std::int32_t result = TransferClipboard(gClipboardStream);
    if (Window()) Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeAppearance, 0);
    return result;
}

// Does nothing without an edited node or a current slice, so the cut and clear commands may call
// it unchecked.
void K_TumbleView::RemoveCurrentSlice() {
    K_ObjectNode* node = EditedNode();
    K_Slice* slice = CurrentSlice();
    if (!node || !slice) return;
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    if (!step) return;
    auto* record = static_cast<K_SliceUndoRecord*>(step->MakeRecord(ActRemoveSlice));
    if (!record) return;
    record->SetSlice(slice);
    step->AttachTargetToAll(node, nullptr, kObjectFamily);
    step->Run();
    if (projector_) projector_->SetDirty(1);
    // Cleared before the window is told, so that a redraw started by the notices finds no line to
    // draw.
    sliceShown_ = 0;
    if (Window()) {
        Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeSlices, 0);
        Window()->ObjectChanged(object_, kCodeSlices);
        Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeAppearance, 0);
    }
}

// Inverts the current step and runs it in place. The step is not discarded here, so a further call
// on the same step inverts it again and works as a redo. The result is 0 even when there was
// nothing to undo.
std::int32_t K_TumbleView::UndoStep() {
    K_UndoStep* step = GetUndoStep();
    if (!step || step->Count() == 0) return 0;
    const std::int32_t kind = step->GetKind();
    step->Invert();
    step->Run();
    if (projector_) projector_->SetDirty(1);
    if (kind == kUndoKindObjects) {
        sliceShown_ = 0;
        // The search comes after Invert, so it looks for a slice that this run has added. Undoing
        // a cut brings its slice back into view; without such a record the line stays hidden.
        if (auto* added = static_cast<K_SliceUndoRecord*>(step->FindRecord(ActAddSlice)))
            ShowSlice(added->GetSlice());
        if (Window()) {
            Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeSlices, 0);
            Window()->ObjectChanged(object_, kCodeSlices);
        }
    } else {
        // Steps of other kinds change the look of faces, so the surfaces are refreshed and the
        // slice line is left as it was.
        if (object_) object_->UpdateSurfaces();
        if (Window()) {
            Window()->ObjectChanged(object_, kCodeColour);
            Window()->ReceiveCommand(nullptr, kNoticeEdit, kCodeAppearance, 0);
        }
    }
    Redraw(kUpdateFull);
    return 0;
}

std::int32_t K_TumbleView::EditOperation(std::int32_t code, std::int32_t) {
    switch (code) {
        case FourCC("COPY"):
            return Copy();
        case FourCC("CUTT"): {
            // A failed copy removes nothing.
            const std::int32_t result = Copy();
            if (result == 0) RemoveCurrentSlice();
            return result;
        }
        case FourCC("CLER"):
            RemoveCurrentSlice();
            return 0;
        case FourCC("DUPL"): {
            const std::int32_t copied = Copy();
            // Duplicating is a copy and a paste, so it goes through the clipboard. A failed copy
            // ends it with 0, while a failed paste passes on its own result.
            return copied < 0 ? 0 : Paste();
        }
        case FourCC("PAST"):
            return Paste();
        case FourCC("UNDO"):
            return UndoStep();
        default:
            return 0;
    }
}
