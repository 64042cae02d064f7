/*
 * Carries one mark through a drag on a ruler and turns the result into an undo step. Press chooses
 * or makes the mark, Begin fixes the reference value, MoveTo follows the pixel, Commit builds and
 * runs the step, and Settle refreshes what remains. Begin and Commit use mark_ without a test, so
 * Press must have succeeded first. ownsMark_ says whether this object deletes the mark; the record
 * behind it has a separate life, ending up with the guide list or the undo step.
 */
#include "design/ruler_mark_drag.h"

#include <algorithm>
#include <new>

#include "core/array.h"
#include "design/ruler_mark.h"
#include "design/ruler_scale.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"

namespace {

bool Holds(const std::vector<K_RulerMark*>& marks, const K_RulerMark* mark) {
    return std::find(marks.begin(), marks.end(), mark) != marks.end();
}

bool Lists(const K_Array* list, const RulerRecord* record) {
    // A null list counts as holding nothing.
    return list && list->FindPointer(record) >= 0;
}

K_RulerUndoRecord* MakeRulerRecord(K_UndoStep* step, std::int16_t code) {
    return static_cast<K_RulerUndoRecord*>(step->MakeRecord(code));
}

}  // namespace

bool RulerMarkDrag::ShowsLiveLine(std::uint8_t features) const {
    return (features & kRulerLiveLine) && mark_ && mark_->HitPart() != kMarkHitWhole;
}

void RulerMarkDrag::Forget(const K_Array* guideList) {
    // Let go first: freeing the record tells the listeners, this drag's ruler among them.
    K_RulerMark* mark = mark_;
    const bool owned = ownsMark_;
    mark_ = nullptr;
    ownsMark_ = false;
    dragging_ = false;
    if (!owned || !mark) return;
    // A new guide never listed takes its record with it.
    if (mark->Kind() == kRulerMarkGuide && mark->Record() && !Lists(guideList, mark->Record()))
        mark->Record()->Free();
    delete mark;
}

// The record is only compared by address and not freed here. The mark is deleted just when this
// drag owns it.
void RulerMarkDrag::LetGoOfRecord(const void* record) {
    if (!mark_ || mark_->Record() != record) return;
    if (ownsMark_) delete mark_;
    mark_ = nullptr;
    ownsMark_ = false;
    dragging_ = false;
}

void RulerMarkDrag::KeepListedMark(const std::vector<K_RulerMark*>& guides) {
    // From here on this drag deletes the mark, although it came from the guides.
    if (mark_ && Holds(guides, mark_)) ownsMark_ = true;
}

bool RulerMarkDrag::Press(RulerPressTarget target, K_RulerMark* origin, K_RulerMark* range,
                          K_RulerMark* found, std::int32_t axis) {
    if (target == kPressOrigin) mark_ = origin;
    if (target == kPressNewGuide) {
        RulerRecord* record = NewRulerMarkRecord(kRulerMarkGuide, axis);
        if (!record) return false;
        mark_ = new (std::nothrow) K_RulerMark(record);
        if (!mark_) {
            // No mark has taken hold of the record yet, so it has to be freed here.
            record->Free();
            return false;
        }
        ownsMark_ = true;
    }
    if (mark_) mark_->SetHitPart(kMarkHitFirst);
    if (target == kPressWholeRange) {
        mark_ = range;
        mark_->SetHitPart(kMarkHitWhole);
    }
    // A found mark keeps the hit part it already has, which is why this comes after the line that
    // sets the first part.
    if (target == kPressMarkAt) mark_ = found;
    return mark_ != nullptr;
}

void RulerMarkDrag::LetGo() {
    if (mark_) mark_->SetHitPart(0);
    mark_ = nullptr;
}

void RulerMarkDrag::Begin(std::int32_t pixel, bool ctrl, const RulerScale& scale,
                          std::int32_t flipMode) {
    const std::int32_t part = mark_->HitPart();
    // An end is dragged from its own value. A whole range is dragged from its middle with ctrl, or
    // else from the snapped value under the press.
    if (part == kMarkHitFirst || part == kMarkHitSecond) {
        reference_ = mark_->RulerValue(part, flipMode);
    } else if (ctrl) {
        reference_ = MiddleValue(mark_->RulerValue(kMarkHitFirst, flipMode),
                                 mark_->RulerValue(kMarkHitSecond, flipMode));
    } else {
        // Snapping rewrites the pixel it is given, so a copy is used and `pixel` is snapped
        // separately below.
        std::int32_t snapped = pixel;
        reference_ = scale.SnapValueAtPixel(&snapped);
    }
    referencePixel_ = scale.ValueToPixel(reference_, kRulerAbsolute);
    scale.SnapValueAtPixel(&pixel);
    pixel_ = pixel;
    dragging_ = true;
}

bool RulerMarkDrag::Rebase(const RulerScale& scale) {
    if (!dragging_) return false;
    // The reference is kept as a ruler value, so a new scale changes only its pixel.
    referencePixel_ = scale.ValueToPixel(reference_, kRulerAbsolute);
    return true;
}

std::vector<LiveLineStep> RulerMarkDrag::MoveTo(std::int32_t snapped, bool liveLine) {
    if (!liveLine) {
        pixel_ = snapped;
        return {};
    }
    if (snapped == pixel_) return {LiveLineStep{pixel_, kLiveLineAnimate}};
    // The old pixel must be recorded before pixel_ is overwritten. A move from 40 to 45 returns a
    // step at 40 and then one at 45, while an unmoved pixel returns a single animate step.
    const LiveLineStep erase{pixel_, kLiveLineErase};
    pixel_ = snapped;
    return {erase, LiveLineStep{pixel_, kLiveLineErase}};
}

RulerRecord* RulerMarkDrag::Commit(Fixed value, bool inEndBox, std::int32_t axis,
                                   std::int32_t flipMode, const RulerGuides& guides) {
    K_RulerMark* mark = mark_;
    // Read before the mark may be deleted, so that the record can still be returned.
    RulerRecord* record = mark->Record();
    K_UndoStep* step = BeginUndoStep(kUndoKindRulers);
    K_RulerUndoRecord* move = step ? MakeRulerRecord(step, ActRulerOrigin) : nullptr;
    if (!move) return nullptr;
    // The step stores how far the mark moved from the reference, not where it ended.
    move->SetPosition(MarkDragOffset(value, reference_, flipMode != kRulerFlipNormal));
    move->SetGuide(static_cast<std::uint8_t>(mark->HitPart()), static_cast<std::uint8_t>(axis),
                   mark->Kind());
    const GuideListEdit edit =
        GuideListEditFor(mark->Kind() == kRulerMarkGuide, Holds(*guides.marks, mark), inEndBox);
    if (edit == kGuideListAdd) {
        if (K_RulerUndoRecord* add = MakeRulerRecord(step, ActAddGuide))
            add->SetGuideList(guides.list);
        record->SetColour(guides.colour);
    } else if (edit == kGuideListRemove) {
        if (K_RulerUndoRecord* remove = MakeRulerRecord(step, ActRemoveGuide))
            remove->SetGuideList(guides.list);
        guides.marks->erase(std::find(guides.marks->begin(), guides.marks->end(), mark));
        ownsMark_ = true;  // its record now belongs to the step
    }
    // This has to follow the making of the add or remove record, so that those receive the target
    // too, and it has to precede Run.
    step->AttachTargetToAll(record, nullptr, kUndoKindRulers);
    step->Run();
    // Once listed, a new guide's record is the list's: only its temporary mark goes.
    if (ownsMark_ && (mark->Kind() != kRulerMarkGuide || Lists(guides.list, record) || inEndBox)) {
        delete mark;
        mark_ = nullptr;
        ownsMark_ = false;
    }
    return record;
}

void RulerMarkDrag::Settle(const RulerScale& scale) {
    // Commit may have deleted the mark and cleared the pointer.
    if (!mark_) return;
    mark_->UpdatePixels(scale);
    mark_->SetHitPart(0);
}

bool ResetRulerOrigin(RulerRecord* origin, std::int32_t axis) {
    K_UndoStep* step = BeginUndoStep(kUndoKindRulers);
    K_RulerUndoRecord* move = step ? MakeRulerRecord(step, ActRulerOrigin) : nullptr;
    if (!move) return false;
    // The move is the present position negated: an origin at 30 is given -30, which brings it back
    // to 0.
    move->SetPosition(NegatedFixed(origin->OriginH()));
    move->SetGuide(kMarkHitFirst, static_cast<std::uint8_t>(axis), kRulerMarkOrigin);
    step->AttachTargetToAll(origin, nullptr, kUndoKindRulers);
    step->Run();
    return true;
}

RulerRecord* RulerStepTarget(K_UndoStep* step) {
    K_Array* targets = NewArray(0, kPointerSize, 4);
    if (!targets) return nullptr;
    step->CollectTargets(kUndoKindRulers, targets);
    auto* record =
        targets->Count() > 0 ? static_cast<RulerRecord*>(targets->PointerAt(0)) : nullptr;
    // The array is only a temporary list of pointers, so the first target is read out before it is
    // destroyed. The result is null when the step has no ruler target.
    targets->Destroy();
    return record;
}
