// A new document's design window under Wine, in the program's own process: its rulers follow
// the view's direction, a range mark dragged on a ruler lands in the defaults, the rotate
// tool's angles snap, the rulers' pointer reaches the info palette, and changed preferences
// redraw what they change.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app/settings.h"
#include "app_display_support.h"
#include "core/array.h"
#include "design/design_window.h"
#include "design/edit_view.h"
#include "design/info_palette.h"
#include "design/ruler_pane.h"
#include "design/tool_codes.h"
#include "gui_harness.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "ui_display_support.h"

namespace {

class EditorWindowRulers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        InstallDesignEditorMaker();
        startup_ = MakeStartupFrame(true);
        frame_ = OpenNewDocumentFrame();
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        window_ = dynamic_cast<K_DesignWindow*>(document_->FindChildController(kDesignEditorKind));
        ASSERT_NE(window_, nullptr);
        settings_ = dynamic_cast<K_Settings*>(window_->Settings());
        ASSERT_NE(settings_, nullptr);
        ASSERT_NE(window_->HorizontalRuler(), nullptr);
        gui::PumpPending();
    }
    void TearDown() override {
        BeginUndoStep(kUndoKindNone);
        CloseEveryFrame();
        gDocumentEditorMaker = nullptr;
    }
    K_EditorSettings* Editor() const {
        return dynamic_cast<K_EditorSettings*>(settings_->Section(kSettingsEditor));
    }
    K_UnitSettings* Units() const {
        return dynamic_cast<K_UnitSettings*>(settings_->Section(kSettingsUnits));
    }
    // Only the sections given count as changed since the window last applied them.
    void MarkChanged(std::initializer_list<K_SettingsSection*> changed) {
        for (SettingsKind kind : {kSettingsEditor, kSettingsDefaults, kSettingsUnits})
            settings_->Section(kind)->SetModified(-1);
        for (K_SettingsSection* section : changed)
            section->SetModified(1);
    }
    // A press, a move and a release along the ruler inside its mark band.
    static void DragOn(K_RulerPane* ruler, std::int32_t from, std::int32_t to, WPARAM keys = 0) {
        HWND hwnd = static_cast<HWND>(ruler->GetHwnd());
        const std::int32_t across = ruler->Thickness() - 3;
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(from, across));
        SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON | keys, MAKELPARAM(to, across));
        SendMessageA(hwnd, WM_LBUTTONUP, keys, MAKELPARAM(to, across));
        gui::PumpPending();
    }

    K_SceneFrame* startup_ = nullptr;
    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_DesignWindow* window_ = nullptr;
    K_Settings* settings_ = nullptr;
};

// Turning the view re-aims the rulers: a Bottom view mirrors the horizontal ruler only (its
// labels read negated), a Right view shows y across and z down.
TEST_F(EditorWindowRulers, TurningTheViewReAimsAndMirrorsTheRulers) {
    K_RulerPane* across = window_->HorizontalRuler();
    K_RulerPane* down = window_->VerticalRuler();
    window_->ChangeViewKind(kViewBottom);
    gui::PumpPending();
    EXPECT_EQ(across->FlipMode(), kRulerFlipNegated);
    EXPECT_EQ(down->FlipMode(), kRulerFlipNormal);
    EXPECT_EQ(across->Axis(), 1);
    EXPECT_EQ(down->Axis(), 2);
    char label[kFormattedValueSize];
    across->Ticks().LabelText(20 * kFixedOne, across->Record()->Kind(), label);
    EXPECT_EQ(label[0], '-') << label;
    down->Ticks().LabelText(20 * kFixedOne, down->Record()->Kind(), label);
    EXPECT_NE(label[0], '-') << label;

    window_->ChangeViewKind(kViewRight);
    gui::PumpPending();
    EXPECT_EQ(across->Axis(), 2);
    EXPECT_EQ(down->Axis(), 3);
    EXPECT_EQ(across->FlipMode(), kRulerFlipNormal);
}

// The design box's range dragged on the ruler: one end pulled past the other leaves the
// smaller position as the defaults' "From" and the larger as "To" along the ruler's axis.
TEST_F(EditorWindowRulers, ARangeDraggedRightToLeftKeepsItsSmallerEndAsFrom) {
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    K_RulerPane* ruler = window_->HorizontalRuler();
    ruler->SetFlags(kRulerTicks | kRulerMarkBand | kRulerRangeMark, kRulerSetFeatures);
    const RulerScale& scale = ruler->Ticks();
    const Fixed low = scale.ValueAtPixel(100, kRulerAbsolute);
    const Fixed high = scale.ValueAtPixel(200, kRulerAbsolute);
    const Fixed left = scale.ValueAtPixel(40, kRulerAbsolute);
    ruler->SetRange(low, high);
    DragOn(ruler, 200, 40);  // the "To" end dragged left past the "From" end

    K_DefaultSettings* defaults = settings_->Defaults();
    EXPECT_EQ(defaults->depthFrom.x, left);
    EXPECT_EQ(defaults->depthTo.x, low);
    ASSERT_NE(GetUndoStepOfKind(kUndoKindRulers), nullptr);
}

// A guide dragged past the ruler's left end scrolls the view a step that way, and the ruler
// with it; the guide lands where it is released.
TEST_F(EditorWindowRulers, AMarkDraggedOffTheRulerScrollsTheView) {
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    K_RulerPane* ruler = window_->HorizontalRuler();
    HWND hwnd = static_cast<HWND>(ruler->GetHwnd());
    const Fixed before = ruler->StartValue();
    const std::int32_t across = ruler->Thickness() - 3;
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ruler->Length() - 8, across));
    // No pumping while the button is held outside: the pane keeps feeding itself the pointer
    // there, and each feed scrolls another step, as holding the mouse there would.
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-6, across));
    EXPECT_LT(ruler->StartValue(), before);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(-6, across));
    gui::PumpPending();
    ASSERT_EQ(window_->GuideList()->Count(), 1);
    const auto* guide = static_cast<const RulerRecord*>(window_->GuideList()->PointerAt(0));
    EXPECT_LT(guide->OriginH(), before);
}

// The window's nudge steps are the rulers' minor tick steps in world units.
TEST_F(EditorWindowRulers, RulerStepsAreTheMinorTickSteps) {
    Fixed h = 0, v = 0;
    window_->RulerSteps(&h, &v);
    EXPECT_EQ(h, window_->HorizontalRuler()->MinorStep());
    EXPECT_EQ(v, window_->VerticalRuler()->MinorStep());
    EXPECT_GT(h, 0);
    EXPECT_LT(h, 100 * kFixedOne);
}

// With the rotate tool and snapping, drag angles go to whole fives (357 to 355, 358 to 0);
// without snapping, or with another tool, they stay.
TEST_F(EditorWindowRulers, TheRotateToolSnapsAnglesToFivesWhileTheRulersSnap) {
    K_RulerPane* ruler = window_->HorizontalRuler();
    const FixedPoint2 point{10 * kFixedOne, 20 * kFixedOne};
    window_->ToolChosen(kToolRotate, 0, 1);
    ASSERT_EQ(window_->CurrentTool(), kToolRotate);
    Fixed angle = 357 * kFixedOne;
    window_->SnapDragPoint(point, &angle);
    EXPECT_EQ(angle, 357 * kFixedOne) << "not snapping";

    ruler->SetFlags(1, kRulerSnapFlag);
    struct Case {
        std::int32_t degrees, snapped;
    } const cases[] = {{357, 355}, {358, 0}, {2, 0}, {93, 95}};
    for (const Case& c : cases) {
        angle = c.degrees * kFixedOne;
        window_->SnapDragPoint(point, &angle);
        EXPECT_EQ(angle, c.snapped * kFixedOne) << c.degrees;
    }
    // The point lands on the rulers' ticks; the indicator shows where.
    const FixedPoint2 snapped = window_->SnapDragPoint(point, nullptr);
    EXPECT_EQ(snapped.x % ruler->MinorStep(), 0);
    EXPECT_EQ(ruler->IndicatorState(), kIndicatorShown);

    window_->ToolChosen(kToolSelect, 0, 1);
    angle = 357 * kFixedOne;
    window_->SnapDragPoint(point, &angle);
    EXPECT_EQ(angle, 357 * kFixedOne) << "another tool";
}

// The info palette in metres: the pointer over a ruler shows its value, leaving it clears every
// field once; a rotation of 270 reads "-90" degrees, a second anchor level with the anchor a
// scale of 100%, and in a Right view field 7 is the design box's "To" less its "From".
TEST_F(EditorWindowRulers, TheInfoPaletteShowsTheRulersAndTheToolsNumbers) {
    K_UnitSettings* units = Units();
    const std::uint16_t unitWas = units->unitCode;
    units->unitCode = 7;  // metres
    MarkChanged({units});
    window_->ApplyPreferences(settings_, 0);
    K_InfoPalette* palette = window_->InfoPalette();
    ASSERT_NE(palette, nullptr);

    K_RulerPane* ruler = window_->HorizontalRuler();
    HWND hwnd = static_cast<HWND>(ruler->GetHwnd());
    palette->SetLayout({4, 5});
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(60, 5));
    gui::PumpPending();
    EXPECT_EQ(palette->FieldValue(4), ruler->Ticks().ValueAtPixel(60, kRulerAbsolute));
    EXPECT_EQ(ruler->IndicatorState(), kIndicatorShown);
    const std::int32_t drawn = palette->TextsDrawn();
    window_->ShowRulerPointerInfo();
    EXPECT_EQ(palette->FieldValue(4), 0);
    EXPECT_EQ(palette->TextsDrawn(), drawn + 2) << "forced: both fields drawn";
    EXPECT_NE(ruler->IndicatorState(), kIndicatorShown);

    palette->SetLayout({12, 13, 14});
    InfoRecord turned;
    turned.angles.z = 270 * kFixedOne;
    turned.anchor = FixedVector3{kFixedOne, kFixedOne, 0};
    turned.secondAnchor = FixedVector3{3 * kFixedOne, kFixedOne, 0};  // level with the anchor
    turned.current = FixedVector3{2 * kFixedOne, 4 * kFixedOne, 0};
    palette->UpdateValues(turned);
    EXPECT_EQ(palette->FieldText(12), "-90\xB0");
    EXPECT_EQ(palette->FieldText(13), " 50%");
    EXPECT_EQ(palette->FieldText(14), " 100%") << "level: no vertical span";
    turned.secondAnchor.x = turned.anchor.x;  // on the anchor: no span either way
    turned.force = 1;
    palette->UpdateValues(turned);
    EXPECT_EQ(palette->FieldText(13), " 100%");

    K_DefaultSettings* defaults = settings_->Defaults();
    const FixedVector3 fromWas = defaults->depthFrom, toWas = defaults->depthTo;
    defaults->depthFrom.x = 2 * kFixedOne;
    defaults->depthTo.x = 5 * kFixedOne;
    MarkChanged({defaults});
    window_->ApplySettings(settings_, 0);
    window_->ChangeViewKind(kViewRight);
    gui::PumpPending();
    palette->SetLayout({7});
    InfoRecord any;
    any.force = 1;
    palette->UpdateValues(any);
    EXPECT_EQ(palette->FieldValue(7), 3 * kFixedOne);
    EXPECT_EQ(palette->FieldText(7), " 3m");

    defaults->depthFrom = fromWas;
    defaults->depthTo = toWas;
    units->unitCode = unitWas;
    MarkChanged({units, defaults});
    window_->ApplyPreferences(settings_, 0);
}

// A mark press shows the drag's reference in the info palette, moves leave it, and the
// release shows the value under the pointer.
TEST_F(EditorWindowRulers, AMarkDragShowsItsValuesInTheInfoPalette) {
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    K_InfoPalette* palette = window_->InfoPalette();
    ASSERT_NE(palette, nullptr);
    K_RulerPane* ruler = window_->HorizontalRuler();
    HWND hwnd = static_cast<HWND>(ruler->GetHwnd());
    const std::int32_t across = ruler->Thickness() - 3;
    palette->SetLayout({4, 5});
    InfoRecord elsewhere;
    elsewhere.current = FixedVector3{7 * kFixedOne, 0, 0};
    palette->UpdateValues(elsewhere);

    // A new guide from the end box starts at 0.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ruler->Length() - 8, across));
    EXPECT_EQ(palette->FieldValue(4), 0);
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, across));
    EXPECT_EQ(palette->FieldValue(4), 0);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(60, across));
    gui::PumpPending();
    const Fixed released = ruler->Ticks().ValueAtPixel(60, kRulerAbsolute);
    EXPECT_NE(released, 0);
    EXPECT_EQ(palette->FieldValue(4), released);
    ASSERT_EQ(window_->GuideList()->Count(), 1);
}

// Turning the view applies the zoom anew, tells the window (5, 1012) after the rulers and the
// title took the new direction, and lays the info palette out for the new depth axis.
TEST_F(EditorWindowRulers, TurningTheViewTellsTheWindowAndLaysTheInfoPaletteOut) {
    K_InfoPalette* palette = window_->InfoPalette();
    ASSERT_NE(palette, nullptr);
    auto* view = dynamic_cast<K_EditView*>(window_->View());
    ASSERT_NE(view, nullptr);
    view->SetCoordinateMode(1);  // world coordinates
    palette->SetLayout({13});
    window_->ChangeViewKind(kViewRight);
    ASSERT_FALSE(window_->Commands().empty());
    EXPECT_EQ(window_->Commands().back().kind, 5);
    EXPECT_EQ(window_->Commands().back().code, kCodeZoomAndTools);
    gui::PumpPending();
    EXPECT_EQ(palette->Layout(), (std::vector<std::int16_t>{5, 6, 18, 19}));
    EXPECT_EQ(window_->HorizontalRuler()->Scale(), window_->ZoomFactor());
    EXPECT_EQ(window_->VerticalRuler()->Scale(), window_->ZoomFactor());

    // The same direction again does nothing.
    palette->SetLayout({13});
    window_->ChangeViewKind(kViewRight);
    EXPECT_EQ(palette->Layout(), (std::vector<std::int16_t>{13}));
}

// Only the origin colour changed redraws the view and both rulers; only the units changed
// re-applies the zoom on the new unit's tick rows; nothing changed does nothing.
TEST_F(EditorWindowRulers, ChangedPreferencesRedrawWhatTheyChange) {
    K_EditorSettings* editor = Editor();
    K_UnitSettings* units = Units();
    MarkChanged({});
    EXPECT_EQ(window_->ApplyPreferences(settings_, 0), 0);
    MarkChanged({editor});
    window_->ApplyPreferences(settings_, 0);  // the editor preferences as they stand

    const RgbColor originWas = editor->origin;
    const RgbColor origin{0x1200, 0x8800, 0x3400};
    editor->origin = origin;
    MarkChanged({editor});
    const std::int32_t mark = window_->ApplyPreferences(settings_, 0);
    EXPECT_EQ(mark, kPreferRedrawView | kPreferRedrawRulers);
    EXPECT_EQ(window_->HorizontalRuler()->MarkColour(kRulerMarkOrigin), origin);
    EXPECT_EQ(window_->VerticalRuler()->MarkColour(kRulerMarkOrigin), origin);
    EXPECT_EQ(window_->ApplyPreferences(settings_, 0), 0) << "the same again";

    const std::uint16_t unitWas = units->unitCode;
    const double zoom = window_->ZoomFactor();
    const Fixed inchStep = window_->HorizontalRuler()->Ticks().MajorStep();
    units->unitCode = 7;  // metres: the metric tick rows
    MarkChanged({units});
    EXPECT_EQ(window_->ApplyPreferences(settings_, 0), kPreferRelayout);
    EXPECT_DOUBLE_EQ(window_->ZoomFactor(), zoom);
    const RulerScale& across = window_->HorizontalRuler()->Ticks();
    EXPECT_NE(across.MajorStep(), inchStep);
    EXPECT_EQ(across.Format().Unit(), kUnitMetre);
    EXPECT_EQ(window_->VerticalRuler()->Ticks().MajorStep(), across.MajorStep());
    EXPECT_GE(across.MajorSpacing(), kLeastMajorSpacing);
    EXPECT_LE(across.MajorSpacing(), kMostMajorSpacing);

    editor->origin = originWas;
    units->unitCode = unitWas;
    MarkChanged({editor, units});
    window_->ApplyPreferences(settings_, 0);
}

}  // namespace
