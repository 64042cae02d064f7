// A new document's design window under Wine, in the program's own process: its rulers follow
// the view's direction, a range mark dragged on a ruler lands in the defaults, the rotate
// tool's angles snap, the rulers' pointer reaches the info palette, and changed preferences
// redraw what they change.  A new window takes the preferences whole (its rulers snap as "Snap
// to Grid" says and show the live guide line), the design windows share one guide list that the
// document saves, a mark drag shows its fields in the info palette, the range bar and the end
// box draw their markers, and a closed document releases its shared parts, handles and GDI
// objects.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/document.h"
#include "app/document_file.h"
#include "app/document_frame.h"
#include "app/frame_window.h"
#include "app/part_releaser.h"
#include "app/settings.h"
#include "app_display_support.h"
#include "core/array.h"
#include "core/file.h"
#include "design/design_window.h"
#include "design/edit_view.h"
#include "design/editor_window.h"
#include "design/info_palette.h"
#include "design/ruler_pane.h"
#include "design/tool_codes.h"
#include "design_window_fixture.h"
#include "gui_harness.h"
#include "model/ruler_record.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_record.h"
#include "ui_display_support.h"
#include "x_input.h"

namespace {

class EditorWindowRulers : public DesignWindowFixture {
protected:
    void SetUp() override {
        DesignWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        settings_ = dynamic_cast<K_Settings*>(window_->Settings());
        ASSERT_NE(settings_, nullptr);
        ASSERT_NE(window_->HorizontalRuler(), nullptr);
    }
    void TearDown() override {
        BeginUndoStep(kUndoKindNone);
        DesignWindowFixture::TearDown();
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
    ruler->SetFlags(0, kRulerSnapFlag);  // the ends land on the pointer's own values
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
    // New guides come out of the end box while guides are shown.
    ruler->SetFlags(ruler->Flags(kRulerSetFeatures) | kRulerGuides, kRulerSetFeatures);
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
    ruler->SetFlags(0, kRulerSnapFlag);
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

// A press in a window whose rulers have not been drawn yet (a new window on a busy machine:
// they are scrolled to the view when they paint) snaps by the view as it shows, to the tick
// nearest the point, not to the end of a ruler still at its first place.
TEST_F(EditorWindowRulers, APointSnapsToItsNearestTickBeforeTheRulersAreDrawn) {
    K_RulerPane* across = window_->HorizontalRuler();
    K_RulerPane* down = window_->VerticalRuler();
    across->SetFlags(1, kRulerSnapFlag);
    down->SetFlags(1, kRulerSnapFlag);
    const FixedPoint2 points[] = {
        window_->View()->ScreenToWorld(20, 20, kPanePoint),
        window_->View()->ScreenToWorld(across->Length() - 20, down->Length() - 20, kPanePoint)};
    for (const FixedPoint2& point : points) {
        across->ScrollToValue(0);  // as made, before the first painting
        down->ScrollToValue(0);
        const FixedPoint2 snapped = window_->SnapDragPoint(point, nullptr);
        EXPECT_EQ(snapped.x % across->MinorStep(), 0);
        EXPECT_LE(std::abs(snapped.x - point.x), across->MinorStep() / 2) << point.x / kFixedOne;
        EXPECT_LE(std::abs(snapped.y - point.y), down->MinorStep() / 2) << point.y / kFixedOne;
    }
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
    ruler->SetFlags(0, kRulerSnapFlag);  // the pointer's own value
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

// A mark press shows the drag's reference in the info palette (its field 0 across), moves leave
// it, and the release shows the value under the pointer.
TEST_F(EditorWindowRulers, AMarkDragShowsItsValuesInTheInfoPalette) {
    RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
    K_InfoPalette* palette = window_->InfoPalette();
    ASSERT_NE(palette, nullptr);
    K_RulerPane* ruler = window_->HorizontalRuler();
    // Guides shown, no snapping: the release lands on the pointer's own value.
    ruler->SetFlags(ruler->Flags(kRulerSetFeatures) | kRulerGuides, kRulerSetFeatures);
    ruler->SetFlags(0, kRulerSnapFlag);
    HWND hwnd = static_cast<HWND>(ruler->GetHwnd());
    const std::int32_t across = ruler->Thickness() - 3;
    palette->SetLayout({4, 5});
    InfoRecord elsewhere;
    elsewhere.current = FixedVector3{7 * kFixedOne, 0, 0};
    palette->UpdateValues(elsewhere);

    // A new guide from the end box starts at 0.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ruler->Length() - 8, across));
    EXPECT_EQ(palette->FieldValue(0), 0);
    SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, across));
    EXPECT_EQ(palette->FieldValue(0), 0);
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(60, across));
    gui::PumpPending();
    const Fixed released = ruler->Ticks().ValueAtPixel(60, kRulerAbsolute);
    EXPECT_NE(released, 0);
    EXPECT_EQ(palette->FieldValue(0), released);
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

// Remembers every part a closing document releases, then releases it as the program does.
class RecordingReleaser : public K_PartReleaser {
public:
    explicit RecordingReleaser(K_PartReleaser* real) : real_(real) {}
    void DestroyPane(void* pane) override {
        released.insert(pane);
        real_->DestroyPane(pane);
    }
    void DisposeButtonGroup(void* group) override {
        released.insert(group);
        real_->DisposeButtonGroup(group);
    }
    void DetachGroupAndDestroyPane(void* pane) override {
        released.insert(pane);
        real_->DetachGroupAndDestroyPane(pane);
    }
    std::set<void*> released;

private:
    K_PartReleaser* real_;
};

std::uint32_t Rgb8(const RgbColor& colour) {
    return gui::Rgb(static_cast<std::uint8_t>(colour.red >> 8),
                    static_cast<std::uint8_t>(colour.green >> 8),
                    static_cast<std::uint8_t>(colour.blue >> 8));
}

std::size_t CountOf(const std::vector<std::uint32_t>& pixels, std::uint32_t colour) {
    return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), colour));
}

HWND Hwnd(const K_Pane* pane) {
    return static_cast<HWND>(pane->GetHwnd());
}

// While it lives, the thread's other top-level windows (the floating palettes) are hidden, so
// that the screen shows a pane of the frame whole.
class FrameAlone {
public:
    explicit FrameAlone(HWND inFrame) : frame_(GetAncestor(inFrame, GA_ROOT)) {
        EnumThreadWindows(GetCurrentThreadId(), Hide, reinterpret_cast<LPARAM>(this));
        gui::PumpPending();
    }
    ~FrameAlone() {
        for (HWND window : hidden_)
            ShowWindow(window, SW_SHOWNOACTIVATE);
        gui::PumpPending();
    }
    FrameAlone(const FrameAlone&) = delete;
    FrameAlone& operator=(const FrameAlone&) = delete;

private:
    static BOOL CALLBACK Hide(HWND window, LPARAM data) {
        auto* self = reinterpret_cast<FrameAlone*>(data);
        if (window != self->frame_ && IsWindowVisible(window)) {
            ShowWindow(window, SW_HIDE);
            self->hidden_.push_back(window);
        }
        return TRUE;
    }
    HWND frame_;
    std::vector<HWND> hidden_;
};

// The rulers' fixture with the program's part releaser, helpers for more design windows, new
// guides and the document's file.
class EditorWindowShared : public EditorWindowRulers {
protected:
    void SetUp() override {
        RegisterUndoRecordFamily(kUndoKindRulers, &RulerUndoFamily());
        InstallPartReleaser();
        EditorWindowRulers::SetUp();
    }
    void TearDown() override {
        EditorWindowRulers::TearDown();
        gPartReleaser = nullptr;
        if (!path_.empty()) std::filesystem::remove(path_);
    }
    // The aids of the document's preferences, taken by the first window as a changed preference.
    void SetAids(std::uint32_t on, std::uint32_t off) {
        Editor()->aidFlags = (Editor()->aidFlags | on) & ~off;
        window_->ApplyPreferences(settings_, 1);
        gui::PumpPending();
    }
    // A new design window of the document looking along `viewKind`.
    K_DesignWindow* OpenDesignWindow(std::int32_t viewKind) {
        std::set<K_Controller*> before;
        for (std::int32_t i = 0; i < document_->ChildCount(); ++i)
            before.insert(document_->ChildAt(i));
        document_->OpenChildWindow(ChildWindowPlacement{}, viewKind);
        gui::PumpPending();
        for (std::int32_t i = 0; i < document_->ChildCount(); ++i)
            if (!before.count(document_->ChildAt(i)))
                return dynamic_cast<K_DesignWindow*>(document_->ChildAt(i));
        return nullptr;
    }
    // A press in the ruler's end box, a move to `to` along the ruler and, with `release`, the
    // release there: a new guide dragged out.
    static void DragGuideOut(K_RulerPane* ruler, std::int32_t to, bool release = true) {
        HWND hwnd = Hwnd(ruler);
        const bool vertical = ruler->Orientation() == kRulerVertical;
        const std::int32_t across = ruler->Thickness() - 3;
        const auto at = [&](std::int32_t along) {
            return vertical ? MAKELPARAM(across, along) : MAKELPARAM(along, across);
        };
        SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(ruler->Length() - 8));
        SendMessageA(hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(to));
        if (release) SendMessageA(hwnd, WM_LBUTTONUP, 0, at(to));
    }
    static void Release(K_RulerPane* ruler, std::int32_t at) {
        const std::int32_t across = ruler->Thickness() - 3;
        SendMessageA(Hwnd(ruler), WM_LBUTTONUP, 0,
                     ruler->Orientation() == kRulerVertical ? MAKELPARAM(across, at)
                                                            : MAKELPARAM(at, across));
        gui::PumpPending();
    }
    static const RulerRecord* Guide(const K_EditorWindow* window, std::int32_t i) {
        return static_cast<const RulerRecord*>(window->GuideList()->PointerAt(i));
    }
    // Saves the document to a file of its own and closes its frame.
    void SaveAndClose() {
        path_ = (std::filesystem::temp_directory_path() /
                 ("mzw-shared-test-" + std::to_string(GetCurrentProcessId()) + ".MZW"))
                    .string();
        K_Path filePath;
        ASSERT_EQ(filePath.SetText(path_.c_str()), 0);
        frame_->File()->SetPath(filePath);
        frame_->File()->SetKind(kSaveAsNew, "Save As");
        ASSERT_EQ(frame_->TransferFile(kSaveAsNew), kTransferDone);
        CloseFrame(frame_);
        frame_ = nullptr;
        document_ = nullptr;
        window_ = nullptr;
    }
    static void CloseFrame(K_FrameWindow* frame) {
        frame->Destroy();
        delete frame;
        gui::PumpPending();
    }
    // The saved document opened by name: its frame.
    K_DocumentFrame* Reopen() const {
        auto* file = new K_File;
        EXPECT_EQ(file->InitForPath(path_.c_str()), 0);
        const std::int32_t count = gFrameList->Count();
        OpenDocumentFile(file, kOpenNamedFile);
        gui::PumpPending();
        EXPECT_EQ(gFrameList->Count(), count + 1);
        return static_cast<K_DocumentFrame*>(gFrameList->PointerAt(gFrameList->Count() - 1));
    }

    std::string path_;
};

// ---- the preferences of a new window ----------------------------------------------------------

// A window made while "Snap to Grid" is checked snaps a guide dragged out of its ruler to a
// tick; made while it is not, the guide lands where it is released.  With "Show Guides" the
// live line crosses the view while the guide is dragged.
TEST_F(EditorWindowShared, ANewWindowsRulersSnapAsSnapToGridSaysAndShowTheLiveLine) {
    for (const bool snap : {true, false}) {
        SCOPED_TRACE(snap);
        Editor()->aidFlags = (Editor()->aidFlags | kAidShowGuides | kAidShowDepth) &
                             ~std::uint32_t{snap ? 0u : kAidSnapToGrid};
        if (snap) Editor()->aidFlags |= kAidSnapToGrid;
        K_DesignWindow* window = OpenDesignWindow(kViewFront);
        ASSERT_NE(window, nullptr);
        K_RulerPane* ruler = window->HorizontalRuler();
        EXPECT_EQ(ruler->Flags(kRulerSnapFlag) != 0, snap);
        EXPECT_NE(ruler->Flags(kRulerSetFeatures) & kRulerLiveLine, 0);

        // A pixel between two ticks.
        std::int32_t to = 150;
        while (ruler->Ticks().ValueAtPixel(to, kRulerAbsolute) % ruler->MinorStep() == 0)
            ++to;
        const Fixed there = ruler->Ticks().ValueAtPixel(to, kRulerAbsolute);
        HWND view = Hwnd(window->View());
        const std::vector<std::uint32_t> before = gui::ClientPixels(view);
        const std::int32_t listed = window->GuideList()->Count();
        DragGuideOut(ruler, to, false);
        const std::vector<std::uint32_t> during = gui::ClientPixels(view);
        Release(ruler, to);
        ASSERT_FALSE(before.empty());
        EXPECT_EQ(during.size(), before.size());
        EXPECT_NE(during, before) << "no live line across the view";

        ASSERT_EQ(window->GuideList()->Count(), listed + 1);
        const Fixed landed = Guide(window, listed)->OriginH();
        if (snap) {
            EXPECT_EQ(landed % ruler->MinorStep(), 0);
            EXPECT_NE(landed, there);
        } else {
            EXPECT_EQ(landed, there);
        }
    }
}

// A guide dragged out in one design window is the other's too, drawn across its view; the
// document saves it, and the windows of the document opened again show it.
TEST_F(EditorWindowShared, AGuideIsSharedByTheDesignWindowsAndSurvivesSaveAndReopen) {
    SetAids(kAidShowGuides, 0);
    K_DesignWindow* other = OpenDesignWindow(kViewFront);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->HorizontalRuler()->Axis(), window_->HorizontalRuler()->Axis());
    const std::uint32_t guideColour = Rgb8(Editor()->guide);
    const std::vector<std::uint32_t> before = gui::ClientPixels(Hwnd(other->View()));
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(CountOf(before, guideColour), 0u);

    // The first window in front again: a press on an inactive window only activates it.
    window_->Window()->BringToFront();
    gui::PumpPending();
    DragGuideOut(window_->HorizontalRuler(), 150);
    gui::PumpPending();
    EXPECT_EQ(window_->GuideList(), settings_->Defaults()->rulers);
    EXPECT_EQ(other->GuideList(), window_->GuideList());
    ASSERT_EQ(window_->GuideList()->Count(), 1);
    const Fixed position = Guide(window_, 0)->OriginH();
    EXPECT_EQ(other->HorizontalRuler()->GuideCount(), 1);
    // The other view draws it from top to bottom.
    const std::vector<std::uint32_t> after = gui::ClientPixels(Hwnd(other->View()));
    RECT area{};
    GetClientRect(Hwnd(other->View()), &area);
    EXPECT_GE(CountOf(after, guideColour), static_cast<std::size_t>(area.bottom / 2));
    EXPECT_NE(document_->IsModified(), 0);

    SaveAndClose();
    K_DocumentFrame* reopened = Reopen();
    ASSERT_NE(reopened, nullptr);
    K_Document* document = reopened->Document();
    ASSERT_NE(document, nullptr);
    std::int32_t windows = 0;
    for (std::int32_t i = 0; i < document->ChildCount(); ++i) {
        auto* design = dynamic_cast<K_DesignWindow*>(document->ChildAt(i));
        if (!design || design->HorizontalRuler()->Axis() != 1) continue;
        ++windows;
        ASSERT_EQ(design->GuideList()->Count(), 1);
        EXPECT_EQ(Guide(design, 0)->OriginH(), position);
        EXPECT_EQ(design->HorizontalRuler()->GuideCount(), 1);
    }
    EXPECT_GE(windows, 1);
}

// ---- the info palette during a mark drag ------------------------------------------------------

// While a mark is dragged the palette shows the coordinate along the ruler and its offset
// (fields 0 and 2 across, 1 and 3 down); at the release the pointer's place and the design
// box's depth span (0, 1, 18 and 19).
TEST_F(EditorWindowShared, AMarkDragShowsItsFieldsInTheInfoPalette) {
    SetAids(kAidShowGuides, 0);
    K_InfoPalette* palette = window_->InfoPalette();
    ASSERT_NE(palette, nullptr);
    const std::vector<std::int16_t> released{0, 1, 18, 19};
    struct Case {
        K_RulerPane* ruler;
        std::vector<std::int16_t> dragging;
    } const cases[] = {{window_->HorizontalRuler(), {0, 2}}, {window_->VerticalRuler(), {1, 3}}};
    for (const Case& c : cases) {
        palette->SetLayout({4, 5});
        DragGuideOut(c.ruler, 120, false);
        EXPECT_EQ(palette->Layout(), c.dragging);
        Release(c.ruler, 120);
        EXPECT_EQ(palette->Layout(), released);
    }
}

// ---- the marks' drawing -----------------------------------------------------------------------

// The design box's range bar ends in black arrowheads pointing outward; the end box shows its
// marker by the view-side edge, black while guides can be dragged out of it.
TEST_F(EditorWindowShared, TheRangeBarHasArrowheadsAndTheEndBoxItsMarker) {
    SetAids(kAidShowGuides | kAidShowDepth, 0);
    K_RulerPane* ruler = window_->HorizontalRuler();
    ruler->SetRange(ruler->Ticks().ValueAtPixel(100, kRulerAbsolute),
                    ruler->Ticks().ValueAtPixel(160, kRulerAbsolute));
    HWND hwnd = Hwnd(ruler);
    // The pointer away from the rulers, so that no help tip stands over them.
    if (!gui::XMoveTo(POINT{0, 0})) SetCursorPos(0, 0);
    gui::PumpPending();
    const FrameAlone alone(hwnd);
    ruler->Update(kUpdateFull);
    window_->VerticalRuler()->Update(kUpdateFull);
    gui::PumpPending();
    RECT area{};
    GetClientRect(hwnd, &area);
    const std::vector<std::uint32_t> pixels = gui::ClientPixels(hwnd);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(area.right * area.bottom));
    const auto at = [&](std::int32_t x, std::int32_t y) {
        return pixels[static_cast<std::size_t>(y * area.right + x)];
    };
    // The row every line of an arrowhead crosses (the shortest spans 5 and 4 above the edge).
    const std::int32_t middle = ruler->Thickness() - 5;
    constexpr std::uint32_t kBlack = 0;
    for (std::int32_t out : {1, 2, 3}) {
        EXPECT_EQ(at(100 - out, middle), kBlack) << out;
        EXPECT_EQ(at(160 + out, middle), kBlack) << out;
    }
    // Past the arrowheads' tips, across the band, nothing of the bar.
    EXPECT_NE(at(100 - 5, middle), kBlack);
    EXPECT_NE(at(160 + 5, middle), kBlack);
    // The vertical ruler's end box (the horizontal one's lies under the design window's corner).
    K_RulerPane* down = window_->VerticalRuler();
    RECT downArea{};
    GetClientRect(Hwnd(down), &downArea);
    const std::vector<std::uint32_t> column = gui::ClientPixels(Hwnd(down));
    ASSERT_EQ(column.size(), static_cast<std::size_t>(downArea.right * downArea.bottom));
    const auto downAt = [&](std::int32_t x, std::int32_t y) {
        return column[static_cast<std::size_t>(y * downArea.right + x)];
    };
    const std::int32_t box = down->Length() - 8;
    EXPECT_EQ(downAt(down->Thickness() - 5, box), kBlack);
    EXPECT_NE(downAt(down->Thickness() - 5, box - 4), kBlack);
}

// ---- a closed document's parts ----------------------------------------------------------------

// Closing the document releases the palettes, colour bar, info palette and layer list its design
// windows shared.
TEST_F(EditorWindowShared, ClosingADocumentReleasesItsSharedParts) {
    std::vector<void*> shared;
    for (std::int32_t kind : {kMainPalettePaneKind, kColourBarKind, kInfoPaletteKind,
                              kLayerListKind, kShapePaletteKind, kLockHidePaletteKind}) {
        K_Object* part = document_->CreatePane(window_, kind);
        ASSERT_NE(part, nullptr) << kind;
        shared.push_back(part);
    }
    RecordingReleaser recording(gPartReleaser);
    gPartReleaser = &recording;
    CloseFrame(frame_);
    frame_ = nullptr;
    for (void* part : shared)
        EXPECT_EQ(recording.released.count(part), 1u);
    gPartReleaser = nullptr;
}

struct ProcessCounts {
    DWORD gdi = 0;
    DWORD user = 0;
    DWORD handles = 0;
    std::size_t windows = 0;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM data) {
    ++*reinterpret_cast<std::size_t*>(data);
    EnumChildWindows(window, CountWindow, data);
    return TRUE;
}

// Wine answers 0 to GetGuiResources and GetProcessHandleCount (they count on Windows); the
// thread's windows are counted as well.
ProcessCounts CountsNow() {
    ProcessCounts counts;
    counts.gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    counts.user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    GetProcessHandleCount(GetCurrentProcess(), &counts.handles);
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&counts.windows));
    return counts;
}

// The same document closed and opened again ten times leaves the process's GDI objects, window
// objects, handles and windows where the first reopening left them.
TEST_F(EditorWindowShared, ReopeningADocumentTenTimesKeepsHandleAndGdiCountsFlat) {
    SaveAndClose();
    ProcessCounts settled;
    for (std::int32_t round = 0; round < 11; ++round) {
        K_DocumentFrame* frame = Reopen();
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->Document(), nullptr);
        CloseFrame(frame);
        // The first round fills what the program keeps for good (fonts, cursors, caches).
        if (round == 0) settled = CountsNow();
    }
    const ProcessCounts last = CountsNow();
    EXPECT_GT(settled.windows, 0u);
    EXPECT_LE(last.gdi, settled.gdi);
    EXPECT_LE(last.user, settled.user);
    EXPECT_LE(last.handles, settled.handles);
    EXPECT_LE(last.windows, settled.windows);
}

}  // namespace
