// The walk window of a document holding a room, in the program's own process under Wine: its
// title and panes, the cross hair and letterboxes drawn by the settings, nothing drawn while
// drawing is suspended, the button strip's moves and releases, play without viewpoints, the
// colour bar's colour on the room, and the Walk menu on the window.
#include "walk/window/walk_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/document_editor.h"
#include "app/document_frame.h"
#include "app/settings.h"
#include "app_display_support.h"
#include "core/array.h"
#include "draw/draw_state.h"
#include "gui_harness.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "recording_shell.h"
#include "ui/event_utilities.h"
#include "ui/window.h"
#include "ui_display_support.h"
#include "walk/observer.h"
#include "walk/window/walk_button_pane.h"
#include "walk/window/walk_menu.h"
#include "walk/window/walk_preview_pane.h"
#include "walk/window/walk_view_pane.h"

namespace {

std::int32_t gAlerts = 0;

class WalkWindows : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartShellOnce(); }
    void SetUp() override {
        InstallWalkWindowMaker();
        gAlerts = 0;
        savedServices_ = gObserverServices;
        // Nothing tells the tour of a press: it plays one pass.
        gObserverServices = ObserverServices{};
        gObserverServices.alert = [](std::int32_t) { ++gAlerts; };
        startup_ = MakeStartupFrame(true);
        frame_ = OpenNewDocumentFrame();
        ASSERT_FALSE(HasFailure());
        document_ = frame_->Document();
        ASSERT_NE(document_, nullptr);
        room_ = AddGreyRoom(document_);
        document_->OpenChildWindow(ChildWindowPlacement{}, kWalkWindowKind);
        gui::PumpPending();
        walk_ = dynamic_cast<K_WalkWindow*>(document_->FindChildController(kWalkWindowKind));
        ASSERT_NE(walk_, nullptr);
        ASSERT_NE(walk_->View(), nullptr);
        ASSERT_NE(walk_->View()->OwnerWindow(), nullptr);
        walk_->WindowEvent(7);
        gui::PumpPending();
    }
    void TearDown() override {
        gDrawingSuspension = 0;
        CloseEveryFrame();
        gWalkWindowMaker = nullptr;
        gObserverServices = savedServices_;
    }

    HWND ViewWindow() const { return static_cast<HWND>(walk_->View()->GetHwnd()); }
    HWND StripWindow() const { return static_cast<HWND>(walk_->Buttons()->GetHwnd()); }
    // A press and release on the strip's button.
    void Click(std::int32_t index) {
        IntRect rect;
        walk_->Buttons()->Bar()->GetButtonRect(index, &rect);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendMessageA(StripWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(StripWindow(), WM_LBUTTONUP, 0, at);
    }
    std::int32_t Distance() const {
        const std::int16_t* p = document_->Observer()->Position();
        return std::abs(p[0]) + std::abs(p[1]) + std::abs(p[2]);
    }

    ObserverServices savedServices_;
    K_SceneFrame* startup_ = nullptr;
    K_DocumentFrame* frame_ = nullptr;
    K_Document* document_ = nullptr;
    K_ModelObject* room_ = nullptr;
    K_WalkWindow* walk_ = nullptr;
};

TEST_F(WalkWindows, ShowTheViewOverTheButtonStripWithCrossHairAndLetterboxes) {
    char title[256] = {};
    walk_->View()->OwnerWindow()->GetText(title);
    EXPECT_STREQ(title, "Walk Window");
    walk_->SetTitle("Anything");
    walk_->View()->OwnerWindow()->GetText(title);
    EXPECT_STREQ(title, "Walk Window");

    K_Window* window = walk_->View()->OwnerWindow();
    EXPECT_EQ(walk_->Buttons()->OwnerWindow(), window);
    IntRect client;
    window->GetBounds(&client);
    const IntRect view = walk_->View()->Frame();
    const IntRect strip = walk_->Buttons()->Frame();
    EXPECT_EQ(view.bottom, strip.top);
    EXPECT_EQ(strip.bottom, client.bottom);
    EXPECT_EQ(view.right, client.right);
    // Fourteen buttons share the strip's width.
    IntRect first;
    walk_->Buttons()->Bar()->GetButtonRect(0, &first);
    EXPECT_EQ(first.right - first.left, (strip.right - strip.left) / kWalkButtonCount);

    // The cross hair and a square aspect, by the settings.
    auto* settings = static_cast<K_Settings*>(document_->Settings());
    settings->Navigation()->aidFlags = kWalkCrossHair;
    settings->Navigation()->useAspect = 1;
    settings->Navigation()->aspectH = 1;
    settings->Navigation()->aspectV = 1;
    walk_->ApplySettings(settings, 1);
    EXPECT_EQ(walk_->View()->HasOption(kWalkCrossHair), kWalkCrossHair);
    const IntRect& box = walk_->View()->Layout().viewport;
    ASSERT_LT(box.right - box.left, view.right - view.left);  // letterboxed left and right
    walk_->View()->Update(kUpdateFull);
    const IntPoint c = walk_->View()->Centre();
    EXPECT_EQ(gui::WindowPixel(ViewWindow(), c.h + 5, c.v), gui::Rgb(0, 0, 0));
    EXPECT_EQ(gui::WindowPixel(ViewWindow(), c.h + 12, c.v), gui::Rgb(255, 255, 255));
    EXPECT_EQ(gui::WindowPixel(ViewWindow(), box.left / 2, c.v), gui::Rgb(0, 0, 0));
    EXPECT_EQ(gui::WindowPixel(ViewWindow(), (box.right + view.right - view.left) / 2, c.v),
              gui::Rgb(0, 0, 0));

    // Suspended, the view draws nothing over what is there.
    gDrawingSuspension = 1;
    HDC dc = GetDC(ViewWindow());
    RECT all{0, 0, 2000, 2000};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    ReleaseDC(ViewWindow(), dc);
    walk_->View()->Update(kUpdateFull);
    EXPECT_EQ(gui::WindowPixel(ViewWindow(), c.h + 5, c.v), gui::Rgb(255, 0, 0));
    EXPECT_EQ(gui::WindowPixel(ViewWindow(), box.left / 2, c.v), gui::Rgb(255, 0, 0));
}

TEST_F(WalkWindows, MoveButtonsMoveAndTheirReleaseTurnsThePreviewToolButtonsDoNot) {
    K_WalkPreviewPane* preview = walk_->Preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(Distance(), 0);
    Click(kWalkBarForward);
    EXPECT_EQ(Distance(), 20);
    EXPECT_EQ(walk_->View()->IsOrbiting(), 0);
    EXPECT_EQ(walk_->Buttons()->Bar()->GetButtonState(kWalkBarForward), kButtonUp);

    // A turn, released, turns the preview to the observer's yaw.
    const FixedRotation before = preview->Rotation();
    Click(kWalkBarTurnLeft);
    EXPECT_EQ(document_->Observer()->Angles()[2], 4);
    EXPECT_NE(preview->Rotation().m[0][0], before.m[0][0]);

    // A tool button chooses the tool and leaves the preview alone.
    const std::int32_t draws = preview->DrawCount();
    Click(kWalkBarSelectObject);
    EXPECT_EQ(walk_->Buttons()->GetTool(), kWalkToolSelectObject);
    EXPECT_EQ(walk_->View()->Tool(), kWalkToolSelectObject);
    EXPECT_EQ(walk_->Buttons()->Bar()->GetButtonState(kWalkBarSelectObject), kButtonDown);
    EXPECT_EQ(walk_->Buttons()->Bar()->GetButtonState(kWalkBarWalkMode), kButtonUp);
    EXPECT_EQ(preview->DrawCount(), draws);
}

TEST_F(WalkWindows, PlayWithoutViewpointsBeepsAndEndsStopped) {
    ASSERT_EQ(document_->Observer()->ViewpointCount(), 0);
    walk_->SetRecordPlayState(kWalkPlaying);
    EXPECT_EQ(gAlerts, 1);
    EXPECT_EQ(walk_->GetRecordPlayState(), kWalkStopped);
    ASSERT_NE(walk_->RecordPalette(), nullptr);
    EXPECT_EQ(walk_->RecordPalette()->GetButtonState(1), kButtonDown);  // stop shown

    // Recording keeps each move as a viewpoint; play then tours them without a beep.
    walk_->SetRecordPlayState(kWalkRecording);
    EXPECT_EQ(document_->Observer()->RecordMode(), 1);
    Click(kWalkBarForward);
    EXPECT_GE(document_->Observer()->ViewpointCount(), 1);
    walk_->SetRecordPlayState(kWalkPlaying);
    EXPECT_EQ(gAlerts, 1);
    EXPECT_EQ(document_->Observer()->RecordMode(), 0);
}

// A tour of a recorded walk moves on at the timer's ticks, by the viewpoints recorded in the time
// since it began (one a key step), never back, and stops on the viewpoint where the recording
// ended; a press on the view stops it where it stands, and Home still goes home.
TEST_F(WalkWindows, ATourShowsTheRecordedWalkAtItsPaceAndEndsWhereItEnded) {
    K_Observer* observer = document_->Observer();
    const auto height = [observer] { return observer->Position()[2]; };
    const std::int16_t start = height();
    walk_->SetRecordPlayState(kWalkRecording);
    for (std::int32_t i = 0; i < 3; ++i)
        Click(kWalkBarUp);
    walk_->SetRecordPlayState(kWalkStopped);
    const std::int32_t recorded = observer->ViewpointCount();
    ASSERT_EQ(recorded, 3);
    ASSERT_EQ(height(), start + 30);
    // The strip's Home posts 'CTRO' for the view.
    constexpr std::int32_t kGoHome = 0x4354524F;
    walk_->View()->HandleCommand(kGoHome, 0);
    const std::int16_t home = height();
    ASSERT_NE(home, start + 10);

    walk_->SetRecordPlayState(kWalkPlaying);
    EXPECT_EQ(walk_->GetRecordPlayState(), kWalkPlaying);
    EXPECT_EQ(walk_->RecordPalette()->GetButtonState(2), kButtonDown);  // play shown
    EXPECT_EQ(observer->CurrentViewpointIndex(), 0);
    EXPECT_EQ(height(), start + 10);
    // The timer's tick reaches the view as the command 'ORBT'.  A tick sooner than a key step
    // after the start moves nothing on.
    constexpr std::int32_t kTick = 0x4F524254;
    std::int32_t shown = 0;
    for (std::int32_t tick = 0; tick < 100 && walk_->GetRecordPlayState() == kWalkPlaying; ++tick) {
        Sleep(kWalkKeyStepMs);
        EXPECT_EQ(walk_->View()->HandleCommand(kTick, 0), 1);
        EXPECT_GE(observer->CurrentViewpointIndex(), shown);
        shown = observer->CurrentViewpointIndex();
    }
    EXPECT_EQ(walk_->GetRecordPlayState(), kWalkStopped);
    EXPECT_EQ(walk_->RecordPalette()->GetButtonState(1), kButtonDown);  // stop shown
    EXPECT_EQ(height(), start + 30);
    Sleep(kWalkKeyStepMs);
    walk_->View()->HandleCommand(kTick, 0);
    EXPECT_EQ(height(), start + 30);

    // Played again and stopped by a press on the view once it has moved on.
    walk_->SetRecordPlayState(kWalkPlaying);
    while (walk_->GetRecordPlayState() == kWalkPlaying && height() == start + 10) {
        Sleep(kWalkKeyStepMs);
        walk_->View()->HandleCommand(kTick, 0);
    }
    SendMessageA(ViewWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(ViewWindow(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(walk_->GetRecordPlayState(), kWalkStopped);
    const std::int16_t stoppedAt = height();
    EXPECT_GT(stoppedAt, start + 10);
    Sleep(kWalkKeyStepMs);
    walk_->View()->HandleCommand(kTick, 0);
    EXPECT_EQ(height(), stoppedAt);
    walk_->View()->HandleCommand(kGoHome, 0);
    EXPECT_EQ(height(), home);
}

TEST_F(WalkWindows, TheColourBarsColourColoursTheRoomTheObserverStandsIn) {
    K_ColorBarPane* bar = walk_->ColourBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Owner(), walk_);
    bar->SetColor(RgbColor{0xFFFF, 0, 0});
    document_->SetModified(0);
    EXPECT_EQ(bar->HandleCommand(kCommandApplyColour, 0), 1);
    EXPECT_EQ(room_->GetColour(0), (RgbColor{0xFFFF, 0, 0}));
    EXPECT_EQ(room_->GetColour(2), (RgbColor{0xFFFF, 0, 0}));
    EXPECT_EQ(document_->IsModified(), 1);
}

TEST_F(WalkWindows, FullScreenTakesTheButtonStripAwayAndGivesItBack) {
    K_Window* window = walk_->View()->OwnerWindow();
    walk_->SetFullScreen(1);
    gui::PumpPending();
    EXPECT_EQ(document_->IsFullScreen(), 1);
    EXPECT_EQ(walk_->View()->IsFullScreen(), 1);
    ASSERT_NE(walk_->View()->OwnerWindow(), nullptr);
    EXPECT_NE(walk_->View()->OwnerWindow(), window);
    EXPECT_NE(walk_->Buttons()->OwnerWindow(), walk_->View()->OwnerWindow());
    // The view fills the full-screen window.
    IntRect bounds;
    walk_->View()->OwnerWindow()->GetBounds(&bounds);
    EXPECT_GE(walk_->View()->Frame().bottom, bounds.bottom - GetScrollBarThickness());

    walk_->SetFullScreen(0);
    gui::PumpPending();
    EXPECT_EQ(document_->IsFullScreen(), 0);
    EXPECT_EQ(walk_->View()->IsFullScreen(), 0);
    ASSERT_NE(walk_->View()->OwnerWindow(), nullptr);
    EXPECT_EQ(walk_->Buttons()->OwnerWindow(), walk_->View()->OwnerWindow());
    EXPECT_EQ(walk_->View()->Frame().bottom, walk_->Buttons()->Frame().top);
}

// The Walk menu given the document's walk window: record, play and stop are usable and reach
// the window, and Full Screen switches it.
TEST_F(WalkWindows, TheWalkMenuRecordsPlaysStopsAndSwitchesFullScreen) {
    K_WalkMenu* menu = NewWalkMenu();
    ASSERT_NE(menu, nullptr);
    menu->SetOwner(walk_);
    menu->UpdateItems();
    for (std::int32_t item : {kWalkItemRecord, kWalkItemPlay, kWalkItemStop})
        EXPECT_TRUE(menu->ItemAt(item)->IsEnabled()) << item;
    EXPECT_NE(menu->IsItemChecked(kWalkItemStop), 0);

    menu->HandleChoice(kWalkItemRecord, 0);
    EXPECT_EQ(walk_->GetRecordPlayState(), kWalkRecording);
    EXPECT_EQ(document_->Observer()->RecordMode(), 1);
    menu->UpdateItems();
    EXPECT_NE(menu->IsItemChecked(kWalkItemRecord), 0);
    menu->HandleChoice(kWalkItemStop, 0);
    EXPECT_EQ(walk_->GetRecordPlayState(), kWalkStopped);
    EXPECT_EQ(document_->Observer()->RecordMode(), 0);
    menu->HandleChoice(kWalkItemPlay, 0);
    EXPECT_EQ(gAlerts, 1);  // no viewpoints: a beep, and stopped again
    EXPECT_EQ(walk_->GetRecordPlayState(), kWalkStopped);

    menu->HandleChoice(kWalkItemFullScreen, 0);
    gui::PumpPending();
    EXPECT_EQ(document_->IsFullScreen(), 1);
    EXPECT_EQ(walk_->View()->IsFullScreen(), 1);
    menu->HandleChoice(kWalkItemFullScreen, 0);
    gui::PumpPending();
    EXPECT_EQ(document_->IsFullScreen(), 0);
    menu->Dispose();
}

}  // namespace

namespace {

// The colour bar at the top of the document's tool bar window, the preview above the record
// palette at its bottom.
TEST_F(WalkWindows, ThePalettesShowInTheDocumentsToolBarWindow) {
    K_Window* toolBar = document_->MakeWindow(kRequestToolBar);
    ASSERT_NE(toolBar, nullptr);
    EXPECT_TRUE(toolBar->IsVisible());
    HWND bar = static_cast<HWND>(toolBar->GetHwnd());
    RECT client;
    GetClientRect(bar, &client);
    for (K_Pane* pane :
         {static_cast<K_Pane*>(walk_->ColourBar()), static_cast<K_Pane*>(walk_->Preview())}) {
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->OwnerWindow(), toolBar);
        HWND window = static_cast<HWND>(pane->GetHwnd());
        EXPECT_TRUE(IsWindowVisible(window));
        const RECT frame = RectInParent(window);
        EXPECT_LT(frame.left, frame.right);
        EXPECT_LT(frame.top, frame.bottom);
        EXPECT_GE(frame.left, client.left);
        EXPECT_GE(frame.top, client.top);
        EXPECT_LE(frame.bottom, client.bottom);
        // No wider than the design palettes' two large buttons.
        EXPECT_LE(frame.right - frame.left, 2 * 27);
    }
}

// Select Surface on the room's inside opens the surface editor on that surface and its inner
// side, at the scale of the design window already open, and asks the shell to edit it.
TEST_F(WalkWindows, SelectSurfaceOpensTheSurfaceEditorAtTheDesignWindowsScale) {
    ChildWindowPlacement placement;
    placement.words[6] = 2 * kFixedOne;
    document_->OpenChildWindow(placement, 1);
    gui::PumpPending();
    walk_->View()->SetTool(kWalkToolSelectSurface);
    RECT client;
    GetClientRect(ViewWindow(), &client);
    const LPARAM middle = MAKELPARAM(client.right / 2, client.bottom / 2);
    RecordingShell shell;
    SendMessageA(ViewWindow(), WM_LBUTTONDOWN, MK_LBUTTON, middle);
    SendMessageA(ViewWindow(), WM_LBUTTONUP, 0, middle);
    gui::PumpPending();
    auto* editor =
        dynamic_cast<K_DocumentEditor*>(document_->FindChildController(kSurfaceEditorKind));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->ShowsObject(room_));
    ASSERT_NE(editor->Surface(), nullptr);
    EXPECT_EQ(editor->ZoomFactor(), 2.0);
    EXPECT_EQ(shell.codes, (std::vector<std::int32_t>{0x43534645}));  // 'CSFE'
}

}  // namespace
