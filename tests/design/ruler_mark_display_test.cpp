// Ruler marks dragged with real mouse messages under Wine: a guide pulled out of the end box
// becomes one undo step that UNDO takes back and gives again, a guide dropped into the end box
// goes, a press without a move edits nothing, 'ORGN' is a step even at 0, and a mirrored ruler
// moves its marks the other way.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>

#include "app/controller.h"
#include "core/array.h"
#include "design/ruler_pane.h"
#include "gui_harness.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "ui_display_support.h"

namespace {

constexpr std::int32_t kLength = 400;
constexpr std::int32_t kEndBoxPixel = 392;
constexpr std::int32_t kBand = 15;  // across the ruler, inside its mark band
constexpr std::int32_t kUndo = ('U' << 24) | ('N' << 16) | ('D' << 8) | 'O';
constexpr std::int32_t kOrigin = ('O' << 24) | ('R' << 16) | ('G' << 8) | 'N';

class RulerPlacer : public K_Controller {
public:
    void AdjustPaneFrame(void* rect, std::int32_t, std::int32_t) override {
        *static_cast<IntRect*>(rect) = IntRect{0, 0, kLength, kRulerThickness};
    }
};

class RulerMarkDisplay : public UiDisplay {
protected:
    void SetUp() override {
        UiDisplay::SetUp();
        ownStack_ = gUndoStack == nullptr;
        if (ownStack_) {
            ASSERT_EQ(StartUndoStack(), 0);
        }
        RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
        BeginUndoStep(kUndoKindNone);
        guides_ = NewArray(0, kPointerSize, 4);
        K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 460, 120});
        ruler_ = new K_RulerPane;
        ruler_->Init(0);
        ruler_->SetWindow(&placer_);
        ruler_->SetFlags(kRulerTicks | kRulerMarkBand | kRulerGuides | kRulerOriginMark,
                         kRulerSetFeatures);
        ruler_->SetGuideList(guides_);
        window->AddPane(ruler_);
        ruler_->Update(kUpdateFull);
    }
    void TearDown() override {
        BeginUndoStep(kUndoKindNone);
        for (std::int32_t i = 0; i < guides_->Count(); ++i)
            static_cast<RulerRecord*>(guides_->PointerAt(i))->Free();
        guides_->Destroy();
        if (ownStack_) ShutdownUndoStack();
        UiDisplay::TearDown();
    }
    HWND Hwnd() const { return static_cast<HWND>(ruler_->GetHwnd()); }
    // A press at `from`, a move and a release at `to`, along the ruler.
    void Drag(std::int32_t from, std::int32_t to, WPARAM keys = 0) {
        SendMessageA(Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(from, kBand));
        SendMessageA(Hwnd(), WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(to, kBand));
        SendMessageA(Hwnd(), WM_LBUTTONUP, keys, MAKELPARAM(to, kBand));
        // The pane keeps feeding itself moves while Ctrl is down: let the key go.
        if (keys & MK_CONTROL) PostMessageA(Hwnd(), WM_KEYUP, VK_CONTROL, 0);
        gui::PumpPending();
    }
    RulerRecord* Guide(std::int32_t i) const {
        return static_cast<RulerRecord*>(guides_->PointerAt(i));
    }
    RulerRecord* AddGuide(double at) {
        RulerRecord* record = RulerRecord::New();
        record->Init();
        record->SetAxis(1);
        record->SetOriginH(DoubleToFixed(at));
        guides_->AppendPointer(record);
        ruler_->RefreshGuides();
        return record;
    }

    RulerPlacer placer_;
    K_RulerPane* ruler_ = nullptr;
    K_Array* guides_ = nullptr;
    bool ownStack_ = false;
};

TEST_F(RulerMarkDisplay, AGuideFromTheEndBoxIsOneStepThatUndoTakesAndGivesBack) {
    const std::uint32_t before = gui::WindowPixel(Hwnd(), 40, ruler_->Thickness() - 1);
    Drag(kEndBoxPixel, 40);
    K_UndoStep* step = GetUndoStepOfKind(kUndoKindRulers);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->Count(), 1);
    EXPECT_NE(step->FindRecord(ActRulerOrigin), nullptr);
    EXPECT_NE(step->FindRecord(ActAddGuide), nullptr);
    ASSERT_EQ(guides_->Count(), 1);
    EXPECT_EQ(Guide(0)->OriginH(), 40 * kFixedOne);
    EXPECT_EQ(Guide(0)->Axis(), 1);
    EXPECT_EQ(Guide(0)->Kind(), kRulerMarkGuide);
    EXPECT_EQ(Guide(0)->Colour(), (RgbColor{0xB5C3, 0, 0xFFFF}));
    EXPECT_EQ(ruler_->GuideCount(), 1);
    EXPECT_NE(gui::WindowPixel(Hwnd(), 40, ruler_->Thickness() - 1), before) << "the guide's mark";

    EXPECT_EQ(ruler_->HandleCommand(kUndo, 0), 1);
    gui::PumpPending();
    EXPECT_EQ(guides_->Count(), 0);
    EXPECT_EQ(ruler_->GuideCount(), 0);
    EXPECT_EQ(gui::WindowPixel(Hwnd(), 40, ruler_->Thickness() - 1), before);

    EXPECT_EQ(ruler_->HandleCommand(kUndo, 0), 1);
    ASSERT_EQ(guides_->Count(), 1);
    EXPECT_EQ(Guide(0)->OriginH(), 40 * kFixedOne);
    EXPECT_EQ(ruler_->GuideCount(), 1);
}

TEST_F(RulerMarkDisplay, APressWithoutAMoveEditsNothingAndTheEndBoxTakesAGuide) {
    AddGuide(40.0);
    Drag(40, 40);
    EXPECT_EQ(GetUndoStepOfKind(kUndoKindRulers), nullptr);
    Drag(8, 8);  // a press on no mark and a new guide never moved
    EXPECT_EQ(GetUndoStepOfKind(kUndoKindRulers), nullptr);
    EXPECT_EQ(guides_->Count(), 1);

    Drag(42, kEndBoxPixel);
    EXPECT_EQ(guides_->Count(), 0) << "dropped into the end box, the guide goes";
    EXPECT_EQ(ruler_->GuideCount(), 0);
    ASSERT_EQ(ruler_->HandleCommand(kUndo, 0), 1);
    ASSERT_EQ(guides_->Count(), 1);
    EXPECT_EQ(Guide(0)->OriginH(), 40 * kFixedOne) << "back where it was";
}

TEST_F(RulerMarkDisplay, OriginCommandIsAStepEvenAtZeroAndUndoKeepsToItsAxis) {
    EXPECT_EQ(ruler_->HandleCommand(kOrigin, 0), 0);
    K_UndoStep* step = GetUndoStepOfKind(kUndoKindRulers);
    ASSERT_NE(step, nullptr);
    EXPECT_NE(step->FindRecord(ActRulerOrigin), nullptr);
    EXPECT_EQ(ruler_->OriginRecord()->OriginH(), 0);

    // A step on another axis is another ruler's to undo.
    RulerRecord* other = RulerRecord::New();
    other->Init();
    other->SetAxis(2);
    step = BeginUndoStep(kUndoKindRulers);
    static_cast<K_RulerUndoRecord*>(step->MakeRecord(ActRulerOrigin))->SetGuide(1, 2, 2);
    step->AttachTargetToAll(other, nullptr, kUndoKindRulers);
    EXPECT_EQ(ruler_->HandleCommand(kUndo, 0), 0);
    BeginUndoStep(kUndoKindNone);
    other->Free();
}

TEST_F(RulerMarkDisplay, AMirroredRulerMovesItsGuideTheOtherWay) {
    ruler_->SetFlipMode(kRulerFlipNegated);
    ruler_->ScrollToValue(-200 * kFixedOne);
    RulerRecord* guide = AddGuide(40.0);  // shown at ruler value -40, pixel 160
    ruler_->Update(kUpdateFull);
    Drag(160, 170);
    EXPECT_EQ(guide->OriginH(), 30 * kFixedOne);
}

// A range's end pressed within 4 pixels moves alone to the pointer; a plain press inside moves
// both ends by the pointer's travel; Ctrl inside takes the range by its middle; a double click
// starts no drag.
TEST_F(RulerMarkDisplay, ARangeMovesByItsEndsOrAsAWhole) {
    ruler_->SetFlags(kRulerTicks | kRulerMarkBand | kRulerRangeMark, kRulerSetFeatures);
    ruler_->SetRange(100 * kFixedOne, 200 * kFixedOne);
    RulerRecord* range = ruler_->RangeRecord();
    ASSERT_NE(range, nullptr);
    const auto ends = [&] { return std::pair{range->OriginH() >> 16, range->OriginV() >> 16}; };
    Drag(104, 124);
    EXPECT_EQ(ends(), (std::pair{124, 200})) << "within 4 pixels of the first end";
    Drag(195, 230);
    EXPECT_EQ(ends(), (std::pair{159, 235})) << "5 pixels from the end: inside, moved whole";
    ruler_->SetRange(124 * kFixedOne, 200 * kFixedOne);
    Drag(196, 180);
    EXPECT_EQ(ends(), (std::pair{124, 180})) << "within 4 pixels of the second end";
    Drag(140, 150);
    EXPECT_EQ(ends(), (std::pair{134, 190})) << "inside: both ends by the travel";
    Drag(140, 172, MK_CONTROL);  // taken by its middle, 162
    EXPECT_EQ(ends(), (std::pair{144, 200}));
    K_UndoStep* step = GetUndoStepOfKind(kUndoKindRulers);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(ruler_->HandleCommand(kUndo, 0), 1);
    EXPECT_EQ(ends(), (std::pair{134, 190})) << "one step per release";

    SendMessageA(Hwnd(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(150, kBand));
    EXPECT_FALSE(ruler_->Dragging());
    SendMessageA(Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(150, kBand));
    EXPECT_EQ(ends(), (std::pair{134, 190}));
}

}  // namespace
