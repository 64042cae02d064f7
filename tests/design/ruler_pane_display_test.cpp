// The rulers on real windows: ticks where the tick table puts them at the window's zoom, labels
// beside the major ticks, the end box with the axis letter, and the pointer indicator.
#include "design/ruler_pane.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "app/controller.h"
#include "core/array.h"
#include "design/number_format.h"
#include "glyph_pixels.h"
#include "gui_harness.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "ui_display_support.h"

namespace {

constexpr std::uint32_t kBlack = gui::Rgb(0, 0, 0);
constexpr std::uint32_t kWhite = gui::Rgb(255, 255, 255);
constexpr std::int32_t kLength = 400;

// A window controller that gives each ruler a fixed frame.
class RulerPlacer : public K_Controller {
public:
    void AdjustPaneFrame(void* rect, std::int32_t, std::int32_t paneKind) override {
        kind = paneKind;
        *static_cast<IntRect*>(rect) = paneKind == kVerticalRulerKind
                                           ? IntRect{0, 0, kRulerThickness, kLength}
                                           : IntRect{0, 0, kLength, kRulerThickness};
    }
    std::int32_t kind = 0;
};

HWND Hwnd(K_Pane* pane) {
    return static_cast<HWND>(pane->GetHwnd());
}

class RulerDisplay : public UiDisplay {
protected:
    K_RulerPane* MakeRuler(std::int32_t orientation, double scale) {
        K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 460, 460});
        auto* ruler = new K_RulerPane;
        ruler->Init(0);
        ruler->SetWindow(&placer_);
        ruler->SetAxis(orientation == kRulerVertical ? 2 : 1);
        ruler->SetOrientation(orientation);
        ruler->SetFlags(kRulerTicks | kRulerMarkBand | kRulerGuides, kRulerSetFeatures);
        ruler->SetScale(scale);
        window->AddPane(ruler);
        ruler->Update(kUpdateFull);
        return ruler;
    }
    // The pixel at `along` the ruler and `across` it from its outer edge.
    std::uint32_t At(K_RulerPane* ruler, std::int32_t along, std::int32_t across) {
        return ruler->Orientation() == kRulerVertical
                   ? gui::WindowPixel(Hwnd(ruler), across, along)
                   : gui::WindowPixel(Hwnd(ruler), along, across);
    }
    // The pixels across the ruler at `along`, from the outer edge to the ticks' line.
    std::vector<std::uint32_t> Across(K_RulerPane* ruler, std::int32_t along) {
        std::vector<std::uint32_t> pixels;
        for (std::int32_t a = 0; a <= 11; ++a)
            pixels.push_back(At(ruler, along, a));
        return pixels;
    }
    RulerPlacer placer_;
};

// Ticks stand on the line 11 pixels from the outer edge (19 less the mark band's 8): a major
// one reaches 13 pixels toward the edge, a minor one 3.
TEST_F(RulerDisplay, TicksFallWhereTheTickTablePutsThemAtEachZoom) {
    for (double scale : {1.0, 2.0, 0.5}) {
        K_RulerPane* ruler = MakeRuler(kRulerHorizontal, scale);
        EXPECT_EQ(placer_.kind, kHorizontalRulerKind);
        // Major ticks (and their labels' glyphs to their left) at 0, 100, 200, 300.
        for (std::int32_t major : {0, 100, 200, 300})
            EXPECT_EQ(At(ruler, major, 1), kBlack) << scale << " at " << major;
        EXPECT_EQ(At(ruler, 150, 1), kWhite) << scale;
        // Minor ticks every 10 pixels just above the line, none between them.
        EXPECT_EQ(At(ruler, 160, 9), kBlack) << scale;
        EXPECT_EQ(At(ruler, 165, 9), kWhite) << scale;
        EXPECT_EQ(At(ruler, 160, 5), kWhite) << scale;
        // The frame line along the view's side.
        EXPECT_EQ(At(ruler, 155, 12), kBlack) << scale;
    }
}

TEST_F(RulerDisplay, MajorTicksAreLabelledAndTheEndBoxNamesTheAxis) {
    K_RulerPane* ruler = MakeRuler(kRulerHorizontal, 1.0);
    // The label of the tick at 100 ("100m") lies to its right, in the 9 pixels above the ticks'
    // line less 12.
    std::int32_t labelPixels = 0;
    for (std::int32_t x = 89; x < 130; ++x)
        for (std::int32_t y = 0; y < 8; ++y)
            if (x != 100 && At(ruler, x, y) != kWhite) ++labelPixels;
    EXPECT_GT(labelPixels, 5);
    // The end box: framed, grey inside, with its letter.
    EXPECT_EQ(At(ruler, kLength - 15, 5), kBlack);
    // Grey 135 as this screen shows it (16- and 8-bit screens round it).
    const std::uint32_t grey = At(ruler, kLength - 2, 2);
    for (std::int32_t shift : {0, 8, 16}) {
        const std::int32_t channel = static_cast<std::int32_t>((grey >> shift) & 0xFF);
        EXPECT_NEAR(channel, 135, 12) << std::hex << grey;
    }
    std::int32_t letter = 0;
    for (std::int32_t x = kLength - 14; x < kLength - 1; ++x)
        for (std::int32_t y = 1; y < 19; ++y)
            if (At(ruler, x, y) != grey) ++letter;
    EXPECT_GT(letter, 3);
}

// Lengths in feet counted in tenths are drawn as the info bar writes lengths, in feet and inches:
// a label ends in the inch mark, on either ruler, and nothing follows it.
TEST_F(RulerDisplay, AFeetLabelEndsInTheInchMark) {
    struct Case {
        std::int32_t orientation;
        const char* face;
        int size;
    };
    for (const Case& c :
         {Case{kRulerHorizontal, "KMonaco", 9}, Case{kRulerVertical, "VertFnt", 6}}) {
        SCOPED_TRACE(c.face);
        K_RulerPane* ruler = MakeRuler(c.orientation, 1.0);
        NumberFormat feet;
        feet.Init();
        feet.SetUnit(1);
        feet.SetStyle(1);
        ruler->SetNumberFormat(feet);
        ruler->Update(kUpdateFull);
        gui::PumpPending();
        const gui::GlyphPicture mark = gui::FaceGlyph(c.face, c.size, '"');
        ASSERT_GT(mark.InkCount(), 0);
        HWND window = Hwnd(ruler);
        RECT client{};
        ASSERT_TRUE(GetClientRect(window, &client));
        const std::vector<std::uint32_t> pixels = gui::ClientPixels(window);
        // Around the major tick at 100, in the band between the outer edge and the ticks' line.
        const bool vertical = c.orientation == kRulerVertical;
        const RECT label = vertical ? RECT{0, 40, 11, 100} : RECT{85, 0, 160, 9};
        const std::optional<POINT> at = gui::FindGlyph(pixels, client.right, label, mark, kBlack);
        ASSERT_TRUE(at.has_value()) << "no inch mark in the label";
        // Nothing follows it: the next cell (above it upright, right of it across) is blank.
        const RECT next = vertical ? RECT{at->x, at->y - mark.height, at->x + mark.width, at->y}
                                   : RECT{at->x + mark.width, 0, at->x + 2 * mark.width, 9};
        for (LONG y = std::max<LONG>(next.top, 0); y < next.bottom; ++y)
            for (LONG x = next.left; x < next.right; ++x)
                EXPECT_NE(pixels[static_cast<std::size_t>(y) * client.right + x], kBlack)
                    << "ink after the mark at " << x << ", " << y;
    }
}

TEST_F(RulerDisplay, AVerticalRulerTicksDownward) {
    K_RulerPane* ruler = MakeRuler(kRulerVertical, 1.0);
    EXPECT_EQ(placer_.kind, kVerticalRulerKind);
    for (std::int32_t major : {0, 100, 200, 300})
        EXPECT_EQ(At(ruler, major, 1), kBlack) << major;
    EXPECT_EQ(At(ruler, 110, 9), kBlack);
    EXPECT_EQ(At(ruler, 115, 9), kWhite);
}

TEST_F(RulerDisplay, ThePointerIndicatorFollowsTheMouseAndSnaps) {
    K_RulerPane* ruler = MakeRuler(kRulerHorizontal, 1.0);
    ruler->SetFlags(1, kRulerSnapFlag);
    const std::vector<std::uint32_t> before = Across(ruler, 150);
    ruler->MouseMove(153, 5, 0, 1);
    EXPECT_EQ(ruler->PointerPixel(), 150);
    EXPECT_EQ(ruler->IndicatorState(), kIndicatorShown);
    EXPECT_NE(Across(ruler, 150), before) << "the indicator is drawn at the snapped pixel";
    ruler->MouseMove(153, 5, 0, 0);  // left with the button up
    EXPECT_EQ(ruler->IndicatorState(), kIndicatorHidden);
    EXPECT_EQ(Across(ruler, 150), before) << "drawn again, the indicator goes";
}

// A ruler closed with its window takes the ruler step that moved its origin with it: UNDO in
// another window then finds nothing to run into the freed record.
TEST_F(RulerDisplay, ClosingARulerDiscardsTheStepThatTargetsItsOrigin) {
    const bool ownStack = gUndoStack == nullptr;
    if (ownStack) {
        ASSERT_EQ(StartUndoStack(), 0);
    }
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    K_RulerPane* closed = MakeRuler(kRulerHorizontal, 1.0);
    K_RulerPane* kept = MakeRuler(kRulerVertical, 1.0);
    ASSERT_NE(closed->OriginRecord(), nullptr);
    EXPECT_EQ(closed->OriginRecord()->Kind(), kRulerMarkOrigin);
    EXPECT_EQ(closed->OriginRecord()->Axis(), 1);

    for (K_RulerPane* target : {kept, closed}) {
        K_UndoStep* step = BeginUndoStep(kUndoKindRulers);
        auto* record = static_cast<K_RulerUndoRecord*>(step->MakeRecord(ActRulerOrigin));
        record->SetPosition(40 * kFixedOne);
        record->SetGuide(1, 1, 0);
        step->AttachTargetToAll(target->OriginRecord(), nullptr, kUndoKindRulers);
        ASSERT_EQ(step->Run(), 0);
    }
    closed->Destroy();
    EXPECT_EQ(GetUndoStepOfKind(kUndoKindRulers), nullptr) << "the step went with the record";

    // A step aimed at the ruler that stays is kept.
    K_UndoStep* step = BeginUndoStep(kUndoKindRulers);
    static_cast<K_RulerUndoRecord*>(step->MakeRecord(ActRulerOrigin))->SetGuide(1, 1, 0);
    step->AttachTargetToAll(kept->OriginRecord(), nullptr, kUndoKindRulers);
    K_RulerPane* other = MakeRuler(kRulerHorizontal, 1.0);
    other->Destroy();
    EXPECT_EQ(GetUndoStepOfKind(kUndoKindRulers), step);
    BeginUndoStep(kUndoKindNone);
    if (ownStack) ShutdownUndoStack();
}

// The depth ruler: dimmed while its window's last event is 2, whole again after another.
TEST_F(RulerDisplay, TheDepthRulerDimsWhileItsWindowIsBehind) {
    K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 460, 460});
    auto* ruler = new K_DepthRulerPane;
    ruler->Init(0);
    ruler->SetWindow(&placer_);
    ruler->SetAxis(3);
    ruler->SetOrientation(kRulerVertical);
    ruler->SetFlags(kRulerTicks | kRulerMarkBand, kRulerSetFeatures);
    window->AddPane(ruler);
    const auto blackOnTick = [&] {
        ruler->Update(kUpdateFull);
        gui::PumpPending();
        std::int32_t count = 0;
        for (std::uint32_t pixel : Across(ruler, 200))  // the major tick at value 0
            count += pixel == kBlack;
        return count;
    };
    const std::int32_t whole = blackOnTick();
    EXPECT_GE(whole, 8);
    EXPECT_NE(ruler->IsPaneEnabled(), 0);
    placer_.WindowEvent(2);
    const std::int32_t dimmed = blackOnTick();
    EXPECT_EQ(ruler->IsPaneEnabled(), 0);
    EXPECT_GT(dimmed, 0);
    EXPECT_LT(dimmed, whole);
    placer_.WindowEvent(1);
    EXPECT_EQ(blackOnTick(), whole);
}

std::uint32_t gScriptedClock = 0;
std::int32_t gClockReads = 0;
std::uint32_t ScriptedClock() {
    ++gClockReads;
    return gScriptedClock += 20;
}

// A guide pulled from the depth ruler's end box past its top scrolls the ruler itself a quarter
// of its length a step, paced by 12 ticks of 16 ms, and lands at the value it is released on.
TEST_F(RulerDisplay, TheDepthRulerScrollsItselfWhenADragLeavesIt) {
    const bool ownStack = gUndoStack == nullptr;
    if (ownStack) {
        ASSERT_EQ(StartUndoStack(), 0);
    }
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    K_Array* guides = NewArray(0, kPointerSize, 4);
    {
        K_Window* window = MakeWindow(0x807, kCloseDestroys, IntRect{20, 20, 460, 460});
        auto* ruler = new K_DepthRulerPane;
        ruler->Init(0);
        ruler->SetWindow(&placer_);
        ruler->SetAxis(3);
        ruler->SetOrientation(kRulerVertical);
        ruler->SetFlags(kRulerTicks | kRulerMarkBand | kRulerGuides, kRulerSetFeatures);
        ruler->SetGuideList(guides);
        window->AddPane(ruler);
        ruler->Update(kUpdateFull);
        gui::PumpPending();
        ASSERT_EQ(ruler->StartValue(), 200 * kFixedOne) << "0 at the middle";
        K_DepthRulerPane::SetTickSource(&ScriptedClock);
        gClockReads = 0;
        HWND hwnd = Hwnd(ruler);
        const std::int32_t across = ruler->Thickness() - 3;
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(across, kLength - 8));
        SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(across, -5));
        EXPECT_EQ(ruler->StartValue(), 300 * kFixedOne) << "a quarter of 400 pixels upward";
        EXPECT_GE(gClockReads, 10) << "12 ticks of 16 ms at 20 ms a read";
        // The release outside is one more step out before the guide lands under it.
        SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(across, -5));
        gui::PumpPending();
        K_DepthRulerPane::SetTickSource(nullptr);
        EXPECT_EQ(ruler->StartValue(), 400 * kFixedOne);
        ASSERT_EQ(guides->Count(), 1);
        EXPECT_EQ(static_cast<RulerRecord*>(guides->PointerAt(0))->OriginH(), 405 * kFixedOne);
    }
    BeginUndoStep(kUndoKindNone);
    for (std::int32_t i = 0; i < guides->Count(); ++i)
        static_cast<RulerRecord*>(guides->PointerAt(i))->Free();
    guides->Destroy();
    if (ownStack) ShutdownUndoStack();
}

// A press on the rulers' corner lays its window's panes out again.
TEST_F(RulerDisplay, APressOnTheCornerLaysTheWindowOutAgain) {
    K_RulerPane* ruler = MakeRuler(kRulerHorizontal, 1.0);
    auto* corner = new K_RulerCornerPane;
    corner->Init(0);
    ruler->OwnerWindow()->AddPane(corner);
    gui::PumpPending();
    HWND hwnd = Hwnd(ruler);
    SetWindowPos(hwnd, nullptr, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const auto place = [&] {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
        return std::pair{rect.left, rect.top};
    };
    ASSERT_EQ(place(), (std::pair<LONG, LONG>{37, 41}));
    SendMessageA(Hwnd(corner), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(Hwnd(corner), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    gui::PumpPending();
    EXPECT_EQ(place(), (std::pair<LONG, LONG>{0, 0}));
}

}  // namespace
