// A ruler's mark drag: the mark a press takes, the reference it starts from, the live line's steps,
// the undo step a release commits (listing a new guide, removing one dropped in the end box) and
// who frees what; the origin sent back to 0 and the target of the last ruler step.
#include "design/ruler_mark_drag.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/array.h"
#include "design/ruler_mark.h"
#include "design/ruler_scale.h"
#include "model/free_notice.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"

namespace {

constexpr Fixed Units(std::int32_t whole) {
    return whole * kFixedOne;
}

// A ruler of 400 pixels at one pixel a unit, its guide list and shown guide marks, with the
// ruler kind of undo step.
class RulerMarkDragTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
        ASSERT_EQ(StartUndoStack(), 0);
        scale_.SetScale(1.0);
        scale_.SetLength(400);
        list_ = NewArray(0, kPointerSize, 4);
        ASSERT_NE(list_, nullptr);
    }
    void TearDown() override {
        drag_.Forget(list_);
        ShutdownUndoStack();
        RegisterUndoRecordFamily(kUndoKindRulers, nullptr);
        for (K_RulerMark* mark : marks_)
            delete mark;
        for (std::int32_t i = 0; i < list_->Count(); ++i)
            static_cast<RulerRecord*>(list_->PointerAt(i))->Free();
        list_->Destroy();
    }
    // A guide at `at` units, listed and shown.
    K_RulerMark* ListedGuide(std::int32_t at) {
        RulerRecord* record = NewRulerMarkRecord(kRulerMarkGuide, 1);
        record->SetOriginH(Units(at));
        list_->AppendPointer(record);
        marks_.push_back(new K_RulerMark(record));
        marks_.back()->UpdatePixels(scale_);
        return marks_.back();
    }
    RulerGuides Guides() { return RulerGuides{&marks_, list_, RgbColor{0xFFFF, 0, 0}}; }
    Fixed ValueAt(std::int32_t pixel) const { return scale_.SnapValueAtPixel(&pixel); }

    RulerScale scale_;
    K_Array* list_ = nullptr;
    std::vector<K_RulerMark*> marks_;
    RulerMarkDrag drag_;
};

TEST_F(RulerMarkDragTest, ANewGuideOutOfTheEndBoxIsListedByItsStepAndUndoTakesItBack) {
    ASSERT_TRUE(drag_.Press(kPressNewGuide, nullptr, nullptr, nullptr, 1));
    EXPECT_TRUE(drag_.OwnsMark());
    EXPECT_EQ(drag_.Mark()->HitPart(), kMarkHitFirst);
    drag_.Begin(390, false, scale_, kRulerFlipNormal);
    EXPECT_TRUE(drag_.Dragging());
    EXPECT_EQ(drag_.OwnedWhileDragging(), drag_.Mark()) << "drawn from the drag";
    drag_.MoveTo(120, false);
    EXPECT_TRUE(drag_.Moved());

    RulerRecord* record = drag_.Commit(ValueAt(120), false, 1, kRulerFlipNormal, Guides());
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(list_->Count(), 1);
    EXPECT_EQ(list_->PointerAt(0), record);
    // The new guide's record starts at 0, its held part's value: it lands where released.
    EXPECT_EQ(record->OriginH(), ValueAt(120));
    EXPECT_EQ(record->Colour(), (RgbColor{0xFFFF, 0, 0}));
    EXPECT_EQ(drag_.Mark(), nullptr) << "the temporary mark went; the list has the record";
    EXPECT_FALSE(drag_.OwnsMark());

    K_UndoStep* step = GetUndoStepOfKind(kUndoKindRulers);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(RulerStepTarget(step), record);
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(list_->Count(), 0);
    BeginUndoStep(kUndoKindNone);  // the undone step frees the record it took out
}

TEST_F(RulerMarkDragTest, AListedGuideDroppedInTheEndBoxLeavesTheListAndItsMarkGoes) {
    K_RulerMark* guide = ListedGuide(50);
    RulerRecord* record = guide->Record();
    ASSERT_TRUE(drag_.Press(kPressMarkAt, nullptr, nullptr, guide, 1));
    guide->SetHitPart(kMarkHitFirst);
    drag_.Begin(50, false, scale_, kRulerFlipNormal);
    EXPECT_FALSE(drag_.OwnsMark());
    EXPECT_EQ(drag_.Reference(), Units(50)) << "the held part's value";
    drag_.MoveTo(395, false);
    EXPECT_EQ(drag_.Commit(ValueAt(395), true, 1, kRulerFlipNormal, Guides()), record);
    EXPECT_EQ(list_->Count(), 0);
    EXPECT_TRUE(marks_.empty());
    EXPECT_EQ(drag_.Mark(), nullptr);
    BeginUndoStep(kUndoKindNone);  // frees the record the step took
}

TEST_F(RulerMarkDragTest, AMovedListedGuideStaysListedAndSettles) {
    K_RulerMark* guide = ListedGuide(50);
    ASSERT_TRUE(drag_.Press(kPressMarkAt, nullptr, nullptr, guide, 1));
    guide->SetHitPart(kMarkHitFirst);
    drag_.Begin(50, false, scale_, kRulerFlipNegated);
    drag_.MoveTo(80, false);
    EXPECT_EQ(drag_.Commit(ValueAt(80), false, 1, kRulerFlipNegated, Guides()), guide->Record());
    // A flipped ruler commits the offset negated.
    EXPECT_EQ(guide->Record()->OriginH(), Units(50) - (ValueAt(80) - drag_.Reference()));
    EXPECT_EQ(list_->Count(), 1);
    ASSERT_EQ(drag_.Mark(), guide);
    drag_.Settle(scale_);
    EXPECT_EQ(guide->HitPart(), 0);
    drag_.KeepListedMark(marks_);
    EXPECT_TRUE(drag_.OwnsMark()) << "the ruler dropping its marks leaves this one to the drag";
    marks_.clear();
}

TEST_F(RulerMarkDragTest, TheReferenceIsTheHeldPartOrTheRangesMiddleOrThePixel) {
    RulerRecord* range = NewRulerMarkRecord(kRulerMarkRange, 1);
    range->SetOriginH(Units(10));
    range->SetOriginV(Units(31));
    K_RulerMark mark(range);
    mark.UpdatePixels(scale_);

    ASSERT_TRUE(drag_.Press(kPressWholeRange, nullptr, &mark, nullptr, 1));
    EXPECT_EQ(mark.HitPart(), kMarkHitWhole);
    EXPECT_FALSE(drag_.ShowsLiveLine(kRulerLiveLine)) << "no live line for a whole range";
    drag_.Begin(200, true, scale_, kRulerFlipNormal);
    EXPECT_EQ(drag_.Reference(), MiddleValue(Units(10), Units(31)));
    drag_.Begin(200, false, scale_, kRulerFlipNormal);
    EXPECT_EQ(drag_.Reference(), ValueAt(200));
    EXPECT_EQ(drag_.ReferencePixel(), scale_.ValueToPixel(ValueAt(200), kRulerAbsolute));
    // After the ruler scrolled, the reference value keeps and its pixel follows.
    const Fixed reference = drag_.Reference();
    const std::int32_t before = drag_.ReferencePixel();
    scale_.ScrollToValue(Units(40));
    EXPECT_TRUE(drag_.Rebase(scale_));
    EXPECT_EQ(drag_.Reference(), reference);
    EXPECT_EQ(drag_.ReferencePixel(), scale_.ValueToPixel(reference, kRulerAbsolute));
    EXPECT_NE(drag_.ReferencePixel(), before);
    drag_.LetGo();
    EXPECT_EQ(mark.HitPart(), 0);
    EXPECT_EQ(drag_.Mark(), nullptr);
    drag_.Forget(list_);
    EXPECT_FALSE(drag_.Rebase(scale_));
    EXPECT_FALSE(drag_.Press(kPressMarkAt, nullptr, nullptr, nullptr, 1)) << "no mark there";
    EXPECT_FALSE(drag_.Press(kPressNothing, nullptr, &mark, nullptr, 1));
    range->Free();
}

TEST_F(RulerMarkDragTest, TheLiveLineIsAnimatedInPlaceOrMovedByErasingAndDrawing) {
    ASSERT_TRUE(drag_.Press(kPressNewGuide, nullptr, nullptr, nullptr, 1));
    EXPECT_TRUE(drag_.ShowsLiveLine(kRulerLiveLine | kRulerGuides));
    EXPECT_FALSE(drag_.ShowsLiveLine(kRulerGuides));
    drag_.Begin(100, false, scale_, kRulerFlipNormal);
    using Steps = std::vector<LiveLineStep>;
    EXPECT_EQ(drag_.MoveTo(drag_.Pixel(), true), (Steps{{drag_.Pixel(), kLiveLineAnimate}}));
    const std::int32_t from = drag_.Pixel();
    EXPECT_EQ(drag_.MoveTo(140, true), (Steps{{from, kLiveLineErase}, {140, kLiveLineErase}}));
    EXPECT_EQ(drag_.Pixel(), 140);
    EXPECT_TRUE(drag_.MoveTo(150, false).empty());
    EXPECT_EQ(drag_.Pixel(), 150);
    // Forgetting the unlisted new guide frees its record (the sanitizer's leak check holds it).
    drag_.Forget(list_);
    EXPECT_EQ(drag_.Mark(), nullptr);
    EXPECT_FALSE(drag_.Dragging());
}

TEST_F(RulerMarkDragTest, TheOriginGoesBackToZeroAsOneStep) {
    RulerRecord* origin = NewRulerMarkRecord(kRulerMarkOrigin, 2);
    origin->SetOriginH(Units(-25));
    ASSERT_TRUE(ResetRulerOrigin(origin, 2));
    EXPECT_EQ(origin->OriginH(), 0);
    K_UndoStep* step = GetUndoStepOfKind(kUndoKindRulers);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(RulerStepTarget(step), origin);
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(origin->OriginH(), Units(-25));
    BeginUndoStep(kUndoKindNone);
    origin->Free();
}

// The ruler hears every free and hands it to its drag.  A guide the drag keeps, removed by
// another window's step that then goes, is let go before its record is freed, and nothing frees
// it twice; a new guide the drag frees as it ends tells the ruler with the drag already clear.
TEST_F(RulerMarkDragTest, ARecordFreedElsewhereIsLetGoAndFreedOnce) {
    auto ruler = [this](const void* thing) { drag_.LetGoOfRecord(thing); };
    K_FreeWatch<decltype(ruler)> listening(ruler);
    K_RulerMark* guide = ListedGuide(50);
    RulerRecord* record = guide->Record();
    ASSERT_TRUE(drag_.Press(kPressMarkAt, nullptr, nullptr, guide, 1));
    drag_.KeepListedMark(marks_);  // the ruler drops its marks; the drag keeps this one
    marks_.clear();
    list_->Delete(0);
    record->Free();
    EXPECT_EQ(drag_.Mark(), nullptr);
    drag_.Forget(list_);

    ASSERT_TRUE(drag_.Press(kPressNewGuide, nullptr, nullptr, nullptr, 1));
    drag_.Forget(list_);
    EXPECT_EQ(drag_.Mark(), nullptr);
}

}  // namespace
