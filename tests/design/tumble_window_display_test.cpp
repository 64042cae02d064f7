// The tumble editor of a real document frame under Wine, opened with ShowEditor (kind 77): its
// palettes and view, the hub between the view, the preview and the axis locks, the trackball and
// the face selection driven by real mouse messages, recolouring, and slices drawn, dragged,
// copied, cut, removed and undone.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/button_palettes.h"
#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/settings.h"
#include "app_display_support.h"
#include "button_pictures.h"
#include "core/array.h"
#include "core/stream.h"
#include "design/info_palette.h"
#include "design/ruler_pane.h"
#include "design/slice_list_pane.h"
#include "design/tool_codes.h"
#include "design/tumble_popup_menu.h"
#include "design/tumble_view.h"
#include "design/tumble_window.h"
#include "gui_harness.h"
#include "model/editable_surface.h"
#include "model/object_node.h"
#include "model/object_undo_records.h"
#include "model/ruler_record.h"
#include "model/slice.h"
#include "model/surface_undo_records.h"
#include "model/undo.h"
#include "model/view_projector.h"
#include "model/view_record.h"
#include "model/walk_face.h"
#include "model_test_support.h"
#include "ui/palette_pane.h"
#include "ui/window.h"
#include "ui_display_support.h"
#include "walk/walk_node.h"
#include "walk/window/walk_preview_pane.h"

namespace {

// Packs four letters into one command code with the first letter in the top byte, so
// 'U','N','D','O' gives 0x554E444F. The letters are plain ASCII: a negative char would spread its
// sign bits over the bytes above it.
constexpr std::int32_t FourCc(char a, char b, char c, char d) {
    return (static_cast<std::int32_t>(a) << 24) | (static_cast<std::int32_t>(b) << 16) |
           (static_cast<std::int32_t>(c) << 8) | static_cast<std::int32_t>(d);
}

// A copy by value of a slice's plane, so a test can still compare the old numbers after an edit
// has changed the slice in the box's list.
struct Plane {
    Fixed a, b, c, d;
};

Plane PlaneOf(const K_Slice* slice) {
    return Plane{slice->a, slice->b, slice->c, slice->d};
}

// Compares the nine entries exactly, with no tolerance. That suits the tests here, where one
// rotation is handed over or put back, or where both are built from the same angles.
bool SameMatrix(const FixedRotation& a, const FixedRotation& b) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (a.m[r][c] != b.m[r][c]) return false;
    return true;
}

// Fixture that opens a new document with one box and brings up the tumble editor on it, leaving
// the editor's window, view and pane handle ready. Tests then act in two ways: by mouse messages
// sent to the pane through Send, Drag and Click, or by calling the window and view directly with
// commands and notices. The helpers work in pane pixels, while the projector and the slice ends
// are in world pixels; the view record's scroll is the difference between the two.
class TumbleWindowDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        // The undo families and the editor maker are registered before any frame opens, and
        // TearDown takes them away again, so nothing stays registered for the next test.
        RegisterUndoRecordFamily(kUndoKindObjects, &ObjectUndoFamily());
        RegisterUndoRecordFamily(kUndoKindSurfaces, &SurfaceUndoFamily());
        InstallTumbleEditorMaker();
        startup_ = MakeStartupFrame(false);
        frame_ = OpenNewDocumentFrame();
        // A fatal assertion inside a helper leaves that helper alone, so SetUp asks for failures
        // here before it uses the frame.
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        box_ = AddSquareBox(document_->Holder(), document_->World(), document_->LayerAt(0), 20, 20,
                            -20);
        document_->ShowEditor(box_, kFixedOne, nullptr, kTumbleEditorKind);
        // Messages that opening the editor has posted are handled before the editor is looked up.
        gui::PumpPending();
        // The cast gives null both when no editor of this kind was opened and when the controller
        // is of another class; the assertion below covers the two cases.
        window_ = dynamic_cast<K_TumbleWindow*>(document_->FindChildController(kTumbleEditorKind));
        ASSERT_NE(window_, nullptr);
        view_ = window_->TumbleView();
        ASSERT_NE(view_, nullptr);
        // A wide window: the trackball's reach (twice its radius) lies inside the view sideways.
        auto* frameWindow = static_cast<HWND>(window_->Window()->GetHwnd());
        SetWindowPos(frameWindow, nullptr, 0, 0, 900, 420, SWP_NOZORDER | SWP_NOACTIVATE);
        gui::PumpPending();
        pane_ = static_cast<HWND>(view_->GetHwnd());
        ASSERT_NE(pane_, nullptr);
        // The view is brought up to date at its new size, so the centre, the trackball radius and
        // the projected faces that tests read belong to the resized pane.
        view_->Update(kUpdateFull);
    }
    void TearDown() override {
        // The frames close while the maker and the undo families are still registered; only then
        // are those cleared.
        CloseEveryFrame();
        gTumbleEditorMaker = nullptr;
        RegisterUndoRecordFamily(kUndoKindObjects, nullptr);
        RegisterUndoRecordFamily(kUndoKindSurfaces, nullptr);
    }

    void Send(UINT message, WPARAM keys, std::int32_t x, std::int32_t y) {
        SendPaneMouse(pane_, message, keys, x, y);
    }
    // A press, moves through the points and a release at the last, with the keys held.
    void Drag(IntPoint from, std::initializer_list<IntPoint> through, WPARAM keys = 0) {
        // The key state follows Windows: MK_LBUTTON is set for the press and the moves, but not
        // for the release, where the button is already up.
        Send(WM_LBUTTONDOWN, MK_LBUTTON | keys, from.h, from.v);
        // With no points to pass through, last stays at the start, so the release lands where the
        // press did. Click relies on this.
        IntPoint last = from;
        for (const IntPoint& p : through) {
            Send(WM_MOUSEMOVE, MK_LBUTTON | keys, p.h, p.v);
            last = p;
        }
        Send(WM_LBUTTONUP, keys, last.h, last.v);
    }
    void Click(IntPoint at, WPARAM keys = 0) { Drag(at, {}, keys); }
    // Hands the tool code straight to the window instead of pressing a palette button. The tests
    // use 75 to draw slices, 65 to tumble, 56 to select faces, 61 to edit a surface and 101 to
    // pick a colour.
    void UseTool(std::int32_t tool) { window_->ToolChosen(tool, 0, 1); }
    // The pane pixel of the object's centre (world pixel 0, 0).
    IntPoint Centre() const {
        // A pane pixel is the world pixel minus the scroll, so world 0 lands at minus the scroll:
        // with scrollH at -200 the centre is at h 200. The record is read anew on every call, so
        // the answer follows a later scroll or resize.
        const ViewRecord* record = view_->Record();
        return IntPoint{-record->scrollH, -record->scrollV};
    }
    // Pane pixels over distinct facing faces, found by hit testing the projector.
    std::vector<std::pair<std::int32_t, IntPoint>> FacePixels() const {
        // Walks a grid of 31 by 31 points, 4 pixels apart, around the centre, from the top row
        // down and left to right. Faces are listed in the order they are met, with the first pixel
        // that hit them. A sliver that falls between grid points can be missed. The pixels hold
        // for the current rotation, so tests turn and update the view before calling this.
        std::vector<std::pair<std::int32_t, IntPoint>> found;
        std::set<std::int32_t> seen;
        const IntPoint centre = Centre();
        for (std::int32_t dy = -60; dy <= 60; dy += 4)
            for (std::int32_t dx = -60; dx <= 60; dx += 4) {
                const IntPoint at{centre.h + dx, centre.v + dy};
                // The projector hit tests in world pixels, so the pane pixel is converted first;
                // the pane pixel is what gets stored, since mouse messages need that one.
                const IntPoint world = view_->WorldPixel(at.h, at.v);
                const std::int32_t face = view_->Projector()->FrontFaceAt(world.h, world.v);
                // A negative index means no face lies there. The insert reports true the first
                // time a face is seen, which keeps one pixel per face.
                if (face >= 0 && seen.insert(face).second) found.push_back({face, at});
            }
        return found;
    }
    std::int32_t SelectedCount() const { return view_->SelectedFaces()->Count(); }
    // The slice belongs to the box. Tests call this again after an undo, a removal or a drag
    // rather than keep the pointer, because running an undo step can free the slice.
    K_Slice* SliceOf(std::int32_t i) const {
        return static_cast<K_Slice*>(box_->SlicePlanes()->PointerAt(i));
    }
    // A line drawn with the slice tool across the object.
    void DrawSliceLine() {
        // The drag goes from (-60, -10) to (60, 10) about the centre: it passes through the middle
        // of the object and is nearly level. The slice tool stays chosen afterwards, so a test
        // that wants to click faces must pick another tool first.
        UseTool(75);
        const IntPoint c = Centre();
        Drag({c.h - 60, c.v - 10}, {{c.h, c.v}, {c.h + 60, c.v + 10}});
    }

    K_SceneFrame* startup_ = nullptr;
    // The frame, document, box, window and view are borrowed pointers: the fixture deletes none of
    // them and leaves their end to CloseEveryFrame.
    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_ObjectNode* box_ = nullptr;
    K_TumbleWindow* window_ = nullptr;
    K_TumbleView* view_ = nullptr;
    HWND pane_ = nullptr;
    // As a member it is built before SetUp and destroyed after TearDown, so it spans every
    // clipboard use within a test.
    ScratchClipboard clipboard_;
};

TEST_F(TumbleWindowDisplay, OpensTitledWithTheSliceToolEveryTurnFreeOnTheOuterSide) {
    char title[256] = {};
    window_->Window()->GetText(title);
    EXPECT_EQ(std::string(title), "Tumble Editor");
    K_TumbleToolPalette* tools = window_->ToolPalette();
    ASSERT_NE(tools, nullptr);
    // Button 4 is the slice tool; the next lines check that the button's state, the palette's
    // press index and the recorded tool agree on it.
    EXPECT_EQ(tools->GetButtonKind(4), 75);
    EXPECT_EQ(tools->GetButtonState(4), kButtonDown);
    EXPECT_EQ(window_->PressIndex(), 4);
    EXPECT_EQ(window_->RecordedTool(), 75);
    // Three lock bits, all set: 7 leaves all three turns free.
    EXPECT_EQ(view_->AxisLocks(), 7);
    EXPECT_EQ(window_->ViewRecordOfView()->Kind(), 8);
    EXPECT_EQ(view_->SliceShown(), 0);
    EXPECT_EQ(window_->SliceList()->RowCount(), 0);
    // The object turns about the view's centre.
    RECT client;
    GetClientRect(pane_, &client);
    // A client rectangle starts at 0, so half of right and bottom is the middle of the pane.
    // Twenty pixels of slack are allowed.
    EXPECT_NEAR(Centre().h, client.right / 2, 20);
    EXPECT_NEAR(Centre().v, client.bottom / 2, 20);
}

TEST_F(TumbleWindowDisplay, ItsPalettesShowEachRaisedButtonsPicture) {
    // The axis locks start all down (every turn free): one is raised for the check.
    window_->AxisLockPalette()->SetButtonState(0, kButtonUp);
    // atLeast is the smallest number of raised buttons that must have been compared. Without it a
    // palette with no raised button would pass with nothing checked.
    struct Case {
        K_PalettePane* pane;
        int atLeast;
    };
    for (const Case& c :
         {Case{window_->PalettePane(kMainPalettePaneKind), 4}, Case{window_->AxisLockPane(), 1}}) {
        ASSERT_NE(c.pane, nullptr);
        ASSERT_NE(c.pane->GetHwnd(), nullptr);
        ASSERT_NE(c.pane->ButtonGroup(), nullptr);
        // The pane is redrawn and its messages handled before pixels are read, so the check sees
        // the button state set above.
        c.pane->Update(kUpdateFull);
        gui::PumpPending();
        EXPECT_GE(gui::ExpectRaisedButtonsShowTheirPictures(static_cast<HWND>(c.pane->GetHwnd()),
                                                            *c.pane->ButtonGroup()),
                  c.atLeast);
    }
}

// A double click on the tumble tool's button opens the Preferences on the new-object defaults
// page; the page they open on next stays the one they showed last.
TEST_F(TumbleWindowDisplay, ADoubleClickOnTheTumbleToolOpensTheDefaultsPage) {
    K_PalettePane* pane = window_->PalettePane(kMainPalettePaneKind);
    K_TumbleToolPalette* tools = window_->ToolPalette();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(tools, nullptr);
    // The button is looked up by its tool code, so the test does not depend on its place in the
    // palette; -1 remains if the tool is missing and fails the assertion below.
    std::int32_t tumble = -1;
    for (std::int32_t i = 0; i < tools->ButtonCount(); ++i)
        if (tools->GetButtonKind(i) == kToolTumble) tumble = i;
    ASSERT_GE(tumble, 0);
    K_Settings* settings = document_->SceneSettings();
    ASSERT_NE(settings, nullptr);
    const std::int32_t remembered = settings->lastPreferencesPage;
    std::string title;
    std::string sides;
    // The watcher is set up before the double click, because the dialog has to be answered while
    // it is open. The texts are read first and Cancel pressed last, since the dialog's labels go
    // away with it.
    WhenShown shown(ShownDialog, [&](HWND dialog) {
        title = WindowTextOf(dialog);
        sides = DialogLabelText(dialog, "Sides");
        PressDialogButton(dialog, "Cancel");
    });
    PressPaletteButton(pane, tumble, true);
    // The wait ends as soon as the watcher has acted, or at the time limit; the next assertion
    // tells the two apart.
    gui::PumpUntil([&] { return shown.Acted(); }, 5000);
    ASSERT_TRUE(shown.Acted());
    EXPECT_EQ(title, "Preferences");
    EXPECT_EQ(sides, "Sides:");
    // Opening on the defaults page and cancelling must leave the remembered page as it was.
    EXPECT_EQ(settings->lastPreferencesPage, remembered);
    // The double click also chooses the tool, as a single press would.
    EXPECT_EQ(window_->RecordedTool(), kToolTumble);
}

TEST_F(TumbleWindowDisplay, TheViewAndThePreviewHandTheirRotationToEachOther) {
    K_WalkPreviewPane* preview = window_->Preview();
    ASSERT_NE(preview, nullptr);
    // Turning the preview directly changes the preview alone. The notice that a move has ended is
    // what makes the window copy the rotation to the view.
    preview->RotateX(700);
    preview->RotateZ(300);
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeMoveEnded, 0);
    EXPECT_TRUE(SameMatrix(view_->Rotation(), preview->Rotation()));

    FixedRotation turned;
    turned.SetFromAngles(0.4, 1.0, -0.5);
    // The other direction: the view is set first, and the view-turned notice carries its matrix to
    // the preview.
    view_->SetRotationMatrix(turned);
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeViewTurned, 0);
    EXPECT_TRUE(SameMatrix(preview->Rotation(), turned));

    // A shown slice line goes when the preview turns the view.
    DrawSliceLine();
    ASSERT_EQ(view_->SliceShown(), 1);
    // The preview is not turned again here, so the notice by itself has to hide the line.
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeMoveEnded, 0);
    EXPECT_EQ(view_->SliceShown(), 0);
}

TEST_F(TumbleWindowDisplay, AnAxisLockClickChangesTheViewsLocksAtOnce) {
    K_PalettePane* pane = window_->AxisLockPane();
    K_AxisLockPalette* locks = window_->AxisLockPalette();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(locks, nullptr);
    ASSERT_NE(pane->GetHwnd(), nullptr);
    auto* hwnd = static_cast<HWND>(pane->GetHwnd());
    IntRect button;
    // The click is aimed at the middle of the button's own rectangle, so a change of layout does
    // not break the test.
    locks->GetButtonRect(0, &button);  // z
    const std::int32_t x = (button.left + button.right) / 2;
    const std::int32_t y = (button.top + button.bottom) / 2;
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    // All three bits start set, and releasing button 0 clears the bit worth 4: 7 - 4 = 3.
    // SendMessage returns after the pane has handled the click, so the view must already agree
    // without any pumping.
    EXPECT_EQ(view_->AxisLocks(), 3);
    EXPECT_EQ(locks->ToggleMask(), 3);
}

TEST_F(TumbleWindowDisplay, AShiftDragTurnsAboutOneAxisByWhereItStarts) {
    UseTool(65);
    const std::int32_t radius = view_->TrackballRadius();
    // A radius over 10 keeps the start used below, radius + 10, inside twice the radius, where a
    // drag from outside the ball still turns the object.
    ASSERT_GT(radius, 10);
    const IntPoint c = Centre();
    FixedRotation before;
    view_->GetRotationMatrix(&before);

    // Inside the ball, mostly sideways: the x turn alone, which keeps column 2.
    Drag({c.h + 5, c.v + 5}, {{c.h + 15, c.v + 7}, {c.h + 30, c.v + 9}}, MK_SHIFT);
    // The drag's offsets are (10, 2) and then (25, 4), so sideways clearly wins and picks the
    // axis. A turn about one axis leaves that axis's column alone, which is why an unchanged
    // column tells which axis was used.
    FixedRotation inside;
    view_->GetRotationMatrix(&inside);
    EXPECT_FALSE(SameMatrix(inside, before));
    EXPECT_EQ(inside.m[0][2], before.m[0][2]);
    EXPECT_EQ(inside.m[1][2], before.m[1][2]);
    // Shift's hold to one axis does not stay behind: after the drag the locks still leave all
    // turns free.
    EXPECT_EQ(view_->AxisLocks(), 7);

    // Outside the ball: the y turn alone, which keeps column 1.
    view_->SetRotationMatrix(before);
    // The starting rotation was put back just above, so this drag is measured against the same
    // matrix as the first. It starts 10 pixels outside the ball.
    const IntPoint out{c.h + radius + 10, c.v};
    Drag(out, {{out.h + 10, out.v + 4}, {out.h + 20, out.v + 12}}, MK_SHIFT);
    FixedRotation outside;
    view_->GetRotationMatrix(&outside);
    EXPECT_FALSE(SameMatrix(outside, before));
    EXPECT_EQ(outside.m[0][1], before.m[0][1]);
    EXPECT_EQ(outside.m[1][1], before.m[1][1]);
    EXPECT_EQ(view_->AxisLocks(), 7);

    // Beyond twice the radius nothing turns.
    view_->SetRotationMatrix(before);
    const IntPoint away{c.h + 2 * radius + 20, c.v};
    // No Shift here: even a free drag must leave the matrix exactly as it was when it starts this
    // far out.
    Drag(away, {{away.h + 10, away.v + 6}, {away.h + 25, away.v + 9}});
    FixedRotation beyond;
    view_->GetRotationMatrix(&beyond);
    EXPECT_TRUE(SameMatrix(beyond, before));
}

TEST_F(TumbleWindowDisplay, AShiftDragCarriesTheAngleOfTheLockedPointFromTheStart) {
    UseTool(65);
    const std::int32_t radius = view_->TrackballRadius();
    const IntPoint c = Centre();
    const IntPoint inside{c.h + 5, c.v + 5};
    const IntPoint outside{c.h + radius + 10, c.v};
    // One drag, with the angle expected while its button is still down. Angles count anticlockwise
    // from the right, although pane v grows downward, so a move down reads 270.
    struct Case {
        IntPoint from, to;
        WPARAM keys;
        std::int32_t degrees;
    };
    // Locked sideways the point moves left (180), locked upright it moves down (270); from
    // outside the ball it steps along a diagonal, down and right (315).  Without Shift: 0.
    const Case cases[] = {
        {inside, {inside.h - 25, inside.v + 2}, MK_SHIFT, 180},
        {inside, {inside.h + 2, inside.v + 25}, MK_SHIFT, 270},
        {outside, {outside.h + 10, outside.v + 4}, MK_SHIFT, 315},
        {inside, {inside.h - 25, inside.v + 2}, 0, 0},
    };
    // The expected angles come from the locked point and not from the mouse. The mouse offset (10,
    // 4) alone would read about 338 degrees, but the diagonal step gives 315; (-25, 2) would read
    // about 185, but the level step gives 180.
    for (const Case& drag : cases) {
        SCOPED_TRACE(drag.degrees);
        // The messages are sent one by one instead of through Drag, since the angle has to be read
        // between the move and the release.
        Send(WM_LBUTTONDOWN, MK_LBUTTON | drag.keys, drag.from.h, drag.from.v);
        Send(WM_MOUSEMOVE, MK_LBUTTON | drag.keys, drag.to.h, drag.to.v);
        // The view gives degrees in fixed point, so 180 is compared as 180 * kFixedOne.
        EXPECT_EQ(view_->CurrentAngle(), drag.degrees * kFixedOne);
        Send(WM_LBUTTONUP, drag.keys, drag.to.h, drag.to.v);
        // Once no drag runs the angle is gone.
        Send(WM_MOUSEMOVE, 0, drag.to.h + 1, drag.to.v);
        EXPECT_EQ(view_->CurrentAngle(), 0);
    }
}

TEST_F(TumbleWindowDisplay, TheInfoPaletteCountsFromTheRulersOriginsOnceTold) {
    K_InfoPalette* palette = window_->InfoPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_NE(window_->HorizontalRuler(), nullptr);
    palette->SetWindow(window_);
    palette->SetLayout({0, 1});
    // Feeds the palette a point at x, with the anchor on the same point, and returns the text of
    // its first field. Comparing these texts keeps the test free of number formats and units.
    const auto textAt = [&](std::int32_t x) {
        InfoRecord record;
        record.current = FixedVector3{x * kFixedOne, 0, 0};
        record.anchor = record.current;
        record.force = 1;
        palette->UpdateValues(record);
        return palette->FieldText(0);
    };
    const std::string two = textAt(2);
    // Positions 2 and 5 must read differently to begin with, or the equality at the end would show
    // nothing.
    ASSERT_NE(textAt(5), two);
    // With the origin at 3, position 5 is 5 - 3 = 2 from it, so it should read as position 2 did
    // before.
    window_->HorizontalRuler()->OriginRecord()->SetOriginH(3 * kFixedOne);
    // The origin counts only once the window hears of it.
    EXPECT_NE(textAt(5), two);
    // This notice makes the window pass the ruler's new origin on to the palette.
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeRulerOrigin, 0);
    EXPECT_EQ(textAt(5), two);
}

TEST_F(TumbleWindowDisplay, TheSliceLineInvertsAFiveByFiveBoxAtEachEnd) {
    DrawSliceLine();
    ASSERT_EQ(view_->SliceShown(), 1);
    IntPoint ends[2];
    view_->GetSliceEnds(&ends[0], &ends[1]);
    // The ends come in world pixels; taking off the scroll gives pane pixels, which is what the
    // window is read in.
    const ViewRecord* record = view_->Record();
    for (IntPoint& end : ends)
        end = IntPoint{end.h - record->scrollH, end.v - record->scrollV};
    // The line runs nearly level, so the boxes' top and bottom rows are the boxes' alone.
    const IntPoint corners[] = {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}};
    // The box covers offsets -2 to 2 both ways. These points lie one pixel outside it, past its
    // left, right, top and bottom edges in turn.
    const IntPoint beside[] = {{-3, -2}, {3, -2}, {-2, -3}, {2, 3}};
    // Returns eight pixels: the four offsets at the first end, then the four at the second. In the
    // traces below, indices 0 to 3 are therefore the first end and 4 to 7 the second.
    const auto read = [&](const IntPoint* offsets) {
        std::vector<std::uint32_t> pixels;
        for (const IntPoint& end : ends)
            for (std::int32_t i = 0; i < 4; ++i)
                pixels.push_back(
                    gui::WindowPixel(pane_, end.h + offsets[i].h, end.v + offsets[i].v));
        return pixels;
    };
    // Both sets are read while the line is shown and again once it is hidden, at the same places,
    // so that the comparison does not depend on what the object looks like there.
    const std::vector<std::uint32_t> shownCorners = read(corners);
    const std::vector<std::uint32_t> shownBeside = read(beside);
    // A press of the tumble tool hides the line: what lay beneath comes back.
    UseTool(65);
    Click(Centre());
    ASSERT_EQ(view_->SliceShown(), 0);
    const std::vector<std::uint32_t> hiddenCorners = read(corners);
    const std::vector<std::uint32_t> hiddenBeside = read(beside);
    for (std::size_t i = 0; i < shownCorners.size(); ++i) {
        SCOPED_TRACE(i);
        // Inverting twice restores a pixel, so a shown corner is the complement of the hidden one:
        // 0xC0C0C0 becomes 0x3F3F3F. The mask drops the top byte, which the complement would
        // otherwise fill with ones.
        EXPECT_EQ(shownCorners[i], ~hiddenCorners[i] & 0xFFFFFFu);
        EXPECT_EQ(shownBeside[i], hiddenBeside[i]);
    }
}

TEST_F(TumbleWindowDisplay, ADoubleClickTurnsTheFaceUntilItLooksAtTheViewer) {
    // The object is tipped so that more than one face looks towards the viewer, as the count below
    // requires.
    view_->SetRotationAngles(FixedVector3{Units(0.5), Units(0.4), 0});
    view_->Update(kUpdateFull);
    UseTool(56);
    const auto faces = FacePixels();
    ASSERT_GE(faces.size(), 2u);
    const auto [face, at] = faces.back();
    // Windows reports a double click as press, release, double-click message, release; the same
    // four messages are sent, so the first click's own handling runs as well.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at.h, at.v);
    Send(WM_LBUTTONUP, 0, at.h, at.v);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at.h, at.v);
    Send(WM_LBUTTONUP, 0, at.h, at.v);
    // The projector looks along the matrix's column 1: the turned normal lies on it, facing.
    std::int16_t normal[3];
    view_->Projector()->FaceNormal(face, normal);
    double turned[3] = {};
    // Matrix entries are scaled by 16384, so 16384 stands for 1.0. The normal is multiplied as a
    // row vector: entry n of the result is the sum of the normal's parts times column n, which
    // measures the normal along that column.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            turned[column] += normal[row] * (view_->Rotation().m[row][column] / 16384.0);
    const double length =
        std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
    // A normal of length zero would turn the ratios below into divisions by zero.
    ASSERT_GT(length, 0.0);
    // The parts across the line of sight may be at most a twentieth of the length, or about 3
    // degrees off in either direction, which leaves room for rounded normals and matrix entries.
    EXPECT_LT(std::abs(turned[0]) / length, 0.05);
    EXPECT_LT(std::abs(turned[2]) / length, 0.05);
    // The sign matters as much as the direction: a positive value would be a face looking straight
    // away from the viewer.
    EXPECT_LT(turned[1], 0.0);
    // The preview turned with the view.
    ASSERT_NE(window_->Preview(), nullptr);
    EXPECT_TRUE(SameMatrix(window_->Preview()->Rotation(), view_->Rotation()));
}

TEST_F(TumbleWindowDisplay, ShiftTogglesAFaceAndAClickOnNothingClearsThemAll) {
    view_->SetRotationAngles(FixedVector3{Units(0.5), Units(0.4), 0});
    view_->Update(kUpdateFull);
    UseTool(56);
    const auto faces = FacePixels();
    ASSERT_GE(faces.size(), 2u);
    Click(faces[0].second);
    EXPECT_EQ(SelectedCount(), 1);
    Click(faces[1].second, MK_SHIFT);
    EXPECT_EQ(SelectedCount(), 2);
    Click(faces[0].second, MK_SHIFT);
    // The second Shift click on the first face takes it out again, so 2 drops to 1; the next lines
    // check that the face left is the other one.
    ASSERT_EQ(SelectedCount(), 1);
    std::int32_t left = -1;
    view_->SelectedFaces()->Get(0, &left);
    EXPECT_EQ(left, faces[1].first);
    Click(faces[0].second);
    // The second face was selected and the first one is clicked without Shift: a count of 1 means
    // the click replaced the selection, where adding to it would give 2.
    EXPECT_EQ(SelectedCount(), 1);
    Click({Centre().h + 300, Centre().v});
    EXPECT_EQ(SelectedCount(), 0);
}

TEST_F(TumbleWindowDisplay, AColourIsOneObjectStepWithoutFacesAndOneSurfaceStepWithOne) {
    // The window hands out shared parts by kind, so the cast checks that this one really is the
    // colour bar.
    auto* bar = dynamic_cast<K_ColorBarPane*>(window_->SharedPart(kColourBarKind));
    ASSERT_NE(bar, nullptr);
    const RgbColor red{0xFFFF, 0, 0};
    bar->SetColor(red);
    EXPECT_EQ(window_->CurrentColour(), red);
    // Setting the bar changes the window's current colour but not the object. The colour notice
    // applies it, and with no face selected it goes to the whole object as a single record.
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeColour, 0);
    ASSERT_NE(GetUndoStep(), nullptr);
    EXPECT_EQ(GetUndoStep()->GetKind(), kUndoKindObjects);
    EXPECT_EQ(GetUndoStep()->Count(), 1);
    // Side 2 is the outer side; the colour picking test further down uses 0 for the inner one.
    EXPECT_EQ(box_->GetColour(2), red);

    UseTool(56);
    const auto faces = FacePixels();
    ASSERT_FALSE(faces.empty());
    Click(faces[0].second);
    ASSERT_EQ(SelectedCount(), 1);
    const RgbColor blue{0, 0, 0xFFFF};
    // One face is selected now, so the same notice must take the other path and make a surface
    // step instead of an object step.
    bar->SetColor(blue);
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeColour, 0);
    EXPECT_EQ(GetUndoStep()->GetKind(), kUndoKindSurfaces);
    EXPECT_EQ(GetUndoStep()->Count(), 1);
    K_Surface* surface = view_->FaceSurface(faces[0].first);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetColour(2), blue);
    // The object keeps its own red: colouring a face changes that face's surface alone.
    EXPECT_EQ(box_->GetColour(2), red);
}

TEST_F(TumbleWindowDisplay, ThePreviewShowsTheEditedObjectAndFollowsItsEdits) {
    K_WalkPreviewPane* preview = window_->Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Object(), box_);
    EXPECT_EQ(preview->Projector()->Object(), box_);
    // No letters of the stand-in box float about the object.
    EXPECT_EQ(preview->Projector()->GlyphPointCount(), 0);
    // A recoloured object is projected and drawn again.
    auto* bar = dynamic_cast<K_ColorBarPane*>(window_->SharedPart(kColourBarKind));
    ASSERT_NE(bar, nullptr);
    bar->SetColor(RgbColor{0xFFFF, 0, 0});
    // The count is taken after the bar is set and before the notice, so a higher count later comes
    // from the recolouring.
    const std::int32_t draws = preview->DrawCount();
    window_->ReceiveCommand(nullptr, kNoticeEdit, kCodeColour, 0);
    gui::PumpPending();
    EXPECT_GT(preview->DrawCount(), draws);
    // A clear dirty mark shows that the new projection has been made, not merely asked for.
    EXPECT_EQ(preview->Projector()->Dirty(), 0);
}

TEST_F(TumbleWindowDisplay, ADrawnSliceIsListedShownAndUndoneBothWays) {
    DrawSliceLine();
    ASSERT_EQ(box_->SliceCount(), 1);
    K_SliceListPane* list = window_->SliceList();
    EXPECT_EQ(list->RowCount(), 1);
    // A newly drawn slice becomes the selected row without a click.
    EXPECT_EQ(list->SelectedSlice(), SliceOf(0));
    EXPECT_EQ(view_->SliceShown(), 1);
    EXPECT_EQ(GetUndoStep()->GetKind(), kUndoKindObjects);

    // Undoing the add removes the slice and hides the line; undoing again brings it back.
    view_->HandleCommand(FourCc('U', 'N', 'D', 'O'), 0);
    EXPECT_EQ(box_->SliceCount(), 0);
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(view_->SliceShown(), 0);
    // The step is kept and turned round when it is undone, so a second undo puts the slice back.
    // The slice is fetched from the box again before it is compared with the list's selection.
    view_->HandleCommand(FourCc('U', 'N', 'D', 'O'), 0);
    ASSERT_EQ(box_->SliceCount(), 1);
    EXPECT_EQ(view_->SliceShown(), 1);
    EXPECT_EQ(list->SelectedSlice(), SliceOf(0));

    // A removal is undone into a shown slice.
    view_->HandleCommand(FourCc('C', 'L', 'E', 'R'), 0);
    EXPECT_EQ(box_->SliceCount(), 0);
    EXPECT_EQ(view_->SliceShown(), 0);
    // Undoing the removal has to restore the slice, the line and the selected row together.
    view_->HandleCommand(FourCc('U', 'N', 'D', 'O'), 0);
    ASSERT_EQ(box_->SliceCount(), 1);
    EXPECT_EQ(view_->SliceShown(), 1);
    EXPECT_EQ(list->SelectedSlice(), SliceOf(0));
}

TEST_F(TumbleWindowDisplay, ASliceUndoneElsewhereLeavesNoCurrentSliceToDelete) {
    DrawSliceLine();
    ASSERT_EQ(box_->SliceCount(), 1);
    ASSERT_NE(window_->CurrentSlice(), nullptr);
    // The Undo a design view gives: the step runs backwards and the slice it added is freed,
    // with no word to the tumble editor.
    K_UndoStep* step = GetUndoStep();
    ASSERT_NE(step, nullptr);
    // Invert turns the step round and Run carries it out, so the order matters: running it as it
    // stands would not be an undo. Run returns 0 on success.
    step->Invert();
    ASSERT_EQ(step->Run(), 0);
    ASSERT_EQ(box_->SliceCount(), 0);
    // Nobody told the editor, so it must find out for itself that its slice is gone. Handing back
    // the old pointer would let Delete and Copy reach a freed slice.
    EXPECT_EQ(window_->CurrentSlice(), nullptr);
    EXPECT_EQ(window_->HasSelection(), 0);
    // Delete and Copy find nothing to take: the step stays the one undone.
    view_->HandleCommand(FourCc('C', 'L', 'E', 'R'), 0);
    view_->HandleCommand(FourCc('C', 'O', 'P', 'Y'), 0);
    // A removal would have begun a new undo step and replaced this one; the same pointer shows
    // that none was begun.
    EXPECT_EQ(GetUndoStep(), step);
    EXPECT_EQ(box_->SliceCount(), 0);
    // A last redraw makes sure that drawing copes too with the slice having gone.
    view_->Update(kUpdateFull);
}

// Sides are numbered from 0, so side 3 is the fourth, the one the box loses when its count drops
// to 3. The editor's strip must then let go of that side's surface.
TEST_F(TumbleWindowDisplay, AStripForgetsASurfaceThatSidesElsewhereFreed) {
    // Tipped forward or back, the view shows a side of the box: the strips describe one that
    // Sides 3 takes away.
    const std::int32_t gone = box_->SideFaceIndex(3, 0);
    IntPoint at{};
    bool seen = false;
    // Four small tips are tried, one each way about x and about y, because which of them brings
    // the side into sight depends on how the box lies.
    for (const FixedVector3 turn :
         {FixedVector3{Units(0.2), 0, 0}, FixedVector3{Units(-0.2), 0, 0},
          FixedVector3{0, Units(0.2), 0}, FixedVector3{0, Units(-0.2), 0}}) {
        view_->SetRotationAngles(turn);
        view_->Update(kUpdateFull);
        for (const auto& [face, pixel] : FacePixels()) {
            if (face != gone) continue;
            at = pixel;
            seen = true;
        }
        // Stopping at once matters: the pixel found is good for the rotation the view has now, and
        // another turn would move the side away from it.
        if (seen) break;
    }
    ASSERT_TRUE(seen) << "no turn shows the fourth side";
    K_Surface* surface = view_->FaceSurface(gone);
    ASSERT_NE(surface, nullptr);
    // Makes the strip describe the surface under that pixel, which the next line confirms before
    // the surface is freed.
    view_->ShowAnchorStrip(at.h, at.v, 0);
    ASSERT_EQ(view_->StripSubjects().Subject(kAnchorStrip), surface);

    // The side count is changed through an undo step run directly on the box, not through the
    // tumble window. The record made for ActSides must be a count record for the cast to hold.
    K_UndoStep* step = BeginUndoStep(kUndoKindObjects);
    static_cast<K_CountUndoRecord*>(step->MakeRecord(ActSides))->SetCount(3);
    step->AttachTargetToAll(box_, nullptr, kUndoKindObjects);
    ASSERT_EQ(step->Run(), 0);
    EXPECT_EQ(view_->StripSubjects().Subject(kAnchorStrip), nullptr);
    // A refresh describes nothing rather than what was freed.
    view_->ShowAnchorStrip(0, 0, 1);
    // The refresh must not bring the old subject back.
    EXPECT_EQ(view_->StripSubjects().Subject(kAnchorStrip), nullptr);
}

TEST_F(TumbleWindowDisplay, TheMenuReversesTheCurrentSliceAndIsGreyWithoutOne) {
    K_TumblePopupMenu* menu = view_->PopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->FormatItemText(kTumbleItemReverseSlice), "&Reverse Slice\tCtrl+,");
    // The items are greyed or enabled when UpdateItems runs, so it is called again below once a
    // slice has been drawn.
    menu->UpdateItems();
    EXPECT_FALSE(menu->ItemAt(kTumbleItemReverseSlice)->IsEnabled());

    DrawSliceLine();
    ASSERT_EQ(box_->SliceCount(), 1);
    const Plane before = PlaneOf(SliceOf(0));
    menu->UpdateItems();
    EXPECT_TRUE(menu->ItemAt(kTumbleItemReverseSlice)->IsEnabled());
    menu->HandleChoice(kTumbleItemReverseSlice, 0);
    // Changing the sign of all the coefficients keeps the same plane and swaps which side its
    // normal points to. The old values were copied beforehand because the slice is compared with
    // itself.
    EXPECT_EQ(SliceOf(0)->a, -before.a);
    EXPECT_EQ(SliceOf(0)->c, -before.c);
    EXPECT_EQ(SliceOf(0)->d, -before.d);
}

TEST_F(TumbleWindowDisplay, DraggingTheLinesMiddleWithCtrlReversesThePlane) {
    DrawSliceLine();
    ASSERT_EQ(box_->SliceCount(), 1);
    const Plane before = PlaneOf(SliceOf(0));
    IntPoint first;
    IntPoint second;
    view_->GetSliceEnds(&first, &second);
    const ViewRecord* record = view_->Record();
    // The average of the two ends is the line's middle in world pixels; taking off the scroll
    // turns it into the pane pixel to press.
    const IntPoint middle{(first.h + second.h) / 2 - record->scrollH,
                          (first.v + second.v) / 2 - record->scrollV};
    // Away from the slice tool, a press on the line takes hold of the line that is there.
    UseTool(56);
    Drag(middle, {{middle.h, middle.v + 5}, {middle.h, middle.v + 10}}, MK_CONTROL);
    const K_Slice* after = SliceOf(0);
    // The normal points the other way; the line moved, so the distance changed too.
    const double dot = static_cast<double>(before.a) * after->a +
                       static_cast<double>(before.b) * after->b +
                       static_cast<double>(before.c) * after->c;
    // A negative dot product means the two normals are more than 90 degrees apart. The exact
    // coefficients are not compared, as the plane has moved as well. The products are made as
    // doubles so that large fixed-point values cannot overflow.
    EXPECT_LT(dot, 0.0);
    EXPECT_EQ(GetUndoStep()->GetKind(), kUndoKindObjects);
    EXPECT_EQ(view_->SliceShown(), 1);
}

TEST_F(TumbleWindowDisplay, PasteWantsASliceClipboardAndACutWithoutOneLeavesTheMarker) {
    const std::uint8_t objects[] = {'P', 'R', 'S', 'M'};
    // The stream is emptied and set to its start, so that these four bytes are its whole content.
    // They are some other kind of clipboard data, which the window must refuse.
    gClipboardStream->SetLength(0);
    gClipboardStream->SetPosition(0);
    gClipboardStream->ReadWriteBytes(const_cast<std::uint8_t*>(objects), 4);
    EXPECT_EQ(window_->CanPaste(gClipboardStream), 0);

    // With no slice to take, the cut still replaces the clipboard with the bare four-letter
    // marker, and the box is left as it was.
    view_->HandleCommand(FourCc('C', 'U', 'T', 'T'), 0);
    ASSERT_EQ(gClipboardStream->Length(), 4);
    // The bytes have no terminating zero, so the length is given.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(gClipboardStream->Bytes()), 4), "SLIC");
    // The marker decides whether pasting is allowed, even when no slice follows it.
    EXPECT_EQ(window_->CanPaste(gClipboardStream), 1);
    EXPECT_EQ(box_->SliceCount(), 0);

    DrawSliceLine();
    view_->HandleCommand(FourCc('C', 'O', 'P', 'Y'), 0);
    view_->HandleCommand(FourCc('P', 'A', 'S', 'T'), 0);
    ASSERT_EQ(box_->SliceCount(), 2);
    // The pasted slice is added after the original with the same distance, and it becomes the
    // selected row.
    EXPECT_EQ(SliceOf(1)->d, SliceOf(0)->d);
    EXPECT_EQ(window_->SliceList()->RowCount(), 2);
    EXPECT_EQ(window_->SliceList()->SelectedSlice(), SliceOf(1));
}

TEST_F(TumbleWindowDisplay, ChoosingARowTurnsTheViewToItsSliceAndShowsIt) {
    view_->SetRotationAngles(FixedVector3{Units(0.25), 0, Units(0.5)});
    DrawSliceLine();
    // The second slice is drawn at another rotation, so choosing the first row afterwards has to
    // turn the view for the test to pass.
    view_->SetRotationAngles(FixedVector3{Units(1.0), Units(0.3), 0});
    DrawSliceLine();
    ASSERT_EQ(box_->SliceCount(), 2);
    K_SliceListPane* list = window_->SliceList();
    EXPECT_EQ(list->SelectedSlice(), SliceOf(1));
    auto* hwnd = static_cast<HWND>(list->GetHwnd());
    ASSERT_NE(hwnd, nullptr);
    // The point (20, 6) lies near the top of the list, within its first row.
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 6));
    SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 6));
    EXPECT_EQ(list->SelectedSlice(), SliceOf(0));
    EXPECT_EQ(view_->SliceShown(), 1);
    FixedVector3 drawnAt;
    // A slice keeps, as its position, the view angles it was drawn at. Building a matrix from them
    // gives the rotation that the view must have returned to, entry for entry.
    SliceOf(0)->GetPosition(&drawnAt);
    FixedRotation expected;
    expected.SetFromAngles(FixedToDouble(drawnAt.x), FixedToDouble(drawnAt.y),
                           FixedToDouble(drawnAt.z));
    EXPECT_TRUE(SameMatrix(view_->Rotation(), expected));
    // The preview follows the view.
    EXPECT_TRUE(SameMatrix(window_->Preview()->Rotation(), expected));
}

TEST_F(TumbleWindowDisplay, PickingAColourTakesTheOuterSideOrWithCtrlTheInner) {
    UseTool(56);
    const auto faces = FacePixels();
    ASSERT_FALSE(faces.empty());
    K_Surface* surface = view_->FaceSurface(faces[0].first);
    ASSERT_NE(surface, nullptr);
    // The two colours differ in all three channels, so taking the wrong side cannot go unnoticed.
    const RgbColor inner{0x1000, 0x2000, 0x3000};
    const RgbColor outer{0xA000, 0xB000, 0xC000};
    surface->SetColour(inner, 0xFFFF, 0);
    surface->SetColour(outer, 0xFFFF, 2);
    UseTool(101);
    Click(faces[0].second);
    EXPECT_EQ(window_->CurrentColour(), outer);
    // The view has not turned since the faces were found, so the same pixel still hits the same
    // face; only Ctrl differs.
    Click(faces[0].second, MK_CONTROL);
    EXPECT_EQ(window_->CurrentColour(), inner);
}

TEST_F(TumbleWindowDisplay, TheEditSurfaceToolOpensNothingOverEmptySpace) {
    UseTool(61);
    const IntPoint c = Centre();
    Click({c.h + 300, c.v});
    // Posted messages are handled first, so an editor opened with a delay would be there to be
    // found.
    gui::PumpPending();
    EXPECT_EQ(document_->FindChildController(kSurfaceEditorKind), nullptr);
}

TEST_F(TumbleWindowDisplay, TheSliceCutsTheObjectAlongTheDrawnLine) {
    // A straight view, a turn about two axes and one about all three, so that an error in the
    // order or sign of the angles would show in at least the tilted cases.
    const FixedVector3 turns[] = {
        {0, 0, 0}, {Units(0.25), 0, Units(0.5)}, {Units(0.6), Units(0.4), Units(-0.3)}};
    for (const FixedVector3& turn : turns) {
        view_->SetRotationAngles(turn);
        view_->Update(kUpdateFull);
        const IntPoint c = Centre();
        const IntPoint from{c.h - 60, c.v - 10};
        const IntPoint to{c.h + 60, c.v + 10};
        UseTool(75);
        Drag(from, {{c.h, c.v}, to});
        ASSERT_GE(box_->SliceCount(), 1);
        // The cut's corners project onto the drawn line.
        const WalkNode* node = box_->WalkNodeAt(0);
        ASSERT_NE(node, nullptr);
        // The slice just drawn is the last in the list, and this number marks the faces that its
        // cut produced.
        const std::int32_t polygon = box_->SlicePolygonIndex(box_->SliceCount() - 1);
        // The cut has changed the object's points, so the projector is marked dirty to make it
        // project them again before they are read.
        view_->Projector()->SetDirty(1);
        view_->Projector()->ApplyRotation(view_->Rotation());
        const ViewRecord* record = view_->Record();
        std::int32_t corners = 0;
        for (std::int32_t f = 0; f < node->FaceCount(); ++f) {
            // Faces of the box's own sides are passed over; just those of this slice are measured.
            if (node->FaceAt(f)->PolygonIndex() != polygon) continue;
            const K_Array* indices = node->FaceAt(f)->VertexIndices();
            for (std::int32_t k = 0; indices && k < indices->Count(); ++k) {
                std::int16_t vertex = 0;
                indices->Get(k, &vertex);
                const IntPoint p = view_->Projector()->ProjectedPoint(vertex);
                // The projected corner is brought into pane pixels and measured from the start of
                // the line, as dx and dy are.
                const double x = p.h - record->scrollH - from.h;
                const double y = p.v - record->scrollV - from.v;
                const double dx = to.h - from.h;
                const double dy = to.v - from.v;
                // The cross product over the line's length is the distance from the line. With dx
                // 120 and dy 20, a corner at x 60, y 11 gives |60 * 20 - 11 * 120| / 121.7, or
                // about 1 pixel.
                const double distance = std::abs(x * dy - y * dx) / std::sqrt(dx * dx + dy * dy);
                EXPECT_LT(distance, 3.0) << "turn " << turn.x << " corner " << k;
                ++corners;
            }
        }
        // A cut face has at least three corners; fewer would mean that the loop found no cut and
        // measured nothing useful.
        EXPECT_GE(corners, 3);
        // The slice is removed so that the next turn starts from the uncut box.
        view_->HandleCommand(FourCc('C', 'L', 'E', 'R'), 0);
    }
}

}  // namespace
