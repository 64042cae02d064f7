// The walk window on Windows: its panes and the scene host's shared palettes, their places, the
// commands of the walk view, the document's notices, the settings, record and play, and full
// screen.
#include "walk/window/walk_view_export.h"
#include "walk/window/walk_window.h"

#include <cstdio>
#include <new>

#include "app/color_bar_pane.h"
#include "app/document.h"
#include "app/settings.h"
#include "core/stream.h"
#include "core/ticks.h"
#include "model/model_object.h"
#include "ui/event_utilities.h"
#include "ui/palette_pane.h"
#include "ui/window.h"
#include "walk/observer.h"
#include "walk/window/walk_button_pane.h"
#include "walk/window/walk_preview_pane.h"
#include "walk/window/walk_view_export.h"
#include "walk/window/walk_view_pane.h"
#include "walk/window/walk_window_commands.h"
#include "walk/window/walk_window_rules.h"

namespace {

// What the window asks its owner for: the palette frame, and two parts it keeps.
constexpr std::int32_t kOpenPaletteFrameKind = 1;
constexpr std::int32_t kOwnerPartA = 24;
constexpr std::int32_t kOwnerPartB = 25;
constexpr std::int32_t kButtonPaneCreationFlags = 4;

}  // namespace

// ---- set-up ---------------------------------------------------------------------------------

std::int32_t K_WalkWindow::Init(K_Object* owner) {
    state_ = kWalkStopped;
    K_Controller::Init(owner);
    TakeViewIdentity();
    // The window makes these two panes itself, through its own CreatePane rather than the owner's.
    // If allocation fails the cast yields null, which is why later uses test the pointers.
    view_ = dynamic_cast<K_WalkViewPane*>(CreatePane(this, kWalkViewPaneKind));
    buttons_ = dynamic_cast<K_WalkButtonPane*>(CreatePane(this, kWalkButtonPaneKind));
    if (buttons_ && buttons_->Bar()) buttons_->Bar()->SetViewPane(view_);
    TakeSharedParts();
    // The palettes are fetched later, by ShowPalettes; until then the null pointers make
    // BindSharedParts pass over them.
    colourBar_ = nullptr;
    toolPalette_ = nullptr;
    preview_ = nullptr;
    recordPalette_ = nullptr;
    return 0;
}

// Lets go of the window's own panes first, then unhooks it from the shared ones, and leaves the
// base class for last.
void K_WalkWindow::Free() {
    // Panes in a window go with it; the others are the window's to destroy.
    for (K_Pane* pane : {static_cast<K_Pane*>(view_), static_cast<K_Pane*>(buttons_)})
        if (pane && !pane->OwnerWindow()) pane->Destroy();
    view_ = nullptr;
    buttons_ = nullptr;
    // The shared parts stay with the scene host; they serve this window no longer.
    if (recordPalette_) {
        // Another walk window may have bound the shared palette to itself since, so each link is
        // cleared only while it still points here. The preview and colour bar below follow the
        // same rule.
        if (recordPalette_->Receiver() == this) recordPalette_->SetReceiver(nullptr);
        if (recordPalette_->Target() == this) recordPalette_->SetTarget(nullptr);
    }
    if (preview_ && preview_->Owner() == this) preview_->SetOwner(nullptr);
    if (colourBar_ && colourBar_->Owner() == this) colourBar_->SetOwner(nullptr);
    K_DocumentEditor::Free();
}

// Asks the owner, naming this window as the requester, and gives null when there is no owner.
// Callers cast the result, so a part of another type also ends up as null.
K_Object* K_WalkWindow::RequestPart(std::int32_t kind) {
    K_Controller* owner = Upward();
    return owner ? owner->CreatePane(this, kind) : nullptr;
}

void K_WalkWindow::TakeSharedParts() {
    // The result is dropped on purpose: the request is made for its effect, not for a part to
    // keep.
    RequestPart(kOpenPaletteFrameKind);
    part24_ = RequestPart(kOwnerPartA);
    part25_ = RequestPart(kOwnerPartB);
}

// The view and the strip were made in Init, possibly before there was a camera, so both must be
// handed the new one here. Panes made later pick up camera_ in CreatePane.
void K_WalkWindow::SetCamera(K_Observer* observer) {
    camera_ = observer;
    if (view_) view_->SetOwner(this, observer);
    if (buttons_ && buttons_->Bar()) buttons_->Bar()->SetTargets(this, observer);
}

// Hands a new pane to the caller and keeps no pointer to it. Null means either an unknown kind or
// failed allocation. The first argument is not used.
K_Object* K_WalkWindow::CreatePane(K_Object*, std::int32_t kind) {
    switch (kind) {
        case kWalkToolPalettePaneKind: {
            auto* pane = new (std::nothrow) K_PalettePane;
            if (!pane) return nullptr;
            pane->Init(0);
            // At the palette window's bottom: the preview sits on top of it.
            pane->SetPlacement(nullptr, 6);
            return pane;
        }
        case kWalkColourBarKind: {
            auto* bar = new (std::nothrow) K_ColorBarPane;
            if (bar) bar->Init(0);
            return bar;
        }
        case kWalkPreviewPaneKind: {
            auto* preview = new (std::nothrow) K_WalkPreviewPane;
            if (preview) preview->Init(0);
            return preview;
        }
        case kWalkRecordPaletteKind: {
            auto* palette = new (std::nothrow) K_WalkModePalette;
            if (palette) palette->Build(0);
            return palette;
        }
        case kWalkViewPaneKind: {
            auto* view = new (std::nothrow) K_WalkViewPane;
            if (!view) return nullptr;
            view->Init(0);
            view->SetOwner(this, camera_);
            return view;
        }
        // Both kinds give the same sort of strip.
        case kWalkButtonPaneKind:
        case kWalkButtonPaneAltKind: {
            auto* strip = new (std::nothrow) K_WalkButtonPane;
            if (!strip) return nullptr;
            strip->Init(kButtonPaneCreationFlags);
            strip->SetOwner(this, camera_);
            return strip;
        }
        default:
            return nullptr;
    }
}

// ---- window events --------------------------------------------------------------------------

void K_WalkWindow::BindSharedParts() {
    // Runs on every window event but deactivation, and again from ShowPalettes, so each step must
    // bear repeating. An owner that is no scene host leaves the colour bar and the textures bar
    // alone.
    auto* host = dynamic_cast<K_SceneHost*>(Upward());
    if (colourBar_ && host) colourBar_->AttachSceneHostDefaults(this, host);
    if (preview_) preview_->SetOwner(this);
    if (recordPalette_) {
        recordPalette_->SetTarget(this);
        recordPalette_->SetReceiver(this);
        if (toolPalette_ && toolPalette_->ButtonGroup() != recordPalette_) {
            // The pane shows the record palette; another window's group is not the pane's to
            // dispose.
            toolPalette_->TakeButtonGroup();
            toolPalette_->SetButtonGroup(recordPalette_);
        }
        // The palette is shared and may still show another window's state, so it is set to this
        // one's.
        recordPalette_->ShowMode(state_);
    }
    if (auto* document = dynamic_cast<K_Document*>(host)) {
        document->SetTexturesBarTarget(kTexturesBarKind, this);
        document->ReceiveCommand(nullptr, kNoticeTexturesBar, kTexturesBarKind, 0);
    }
}

void K_WalkWindow::WindowEvent(std::int32_t event) {
    K_Controller::WindowEvent(event);
    // The camera is taken from the record at the first event that finds one there, and is then
    // kept. This comes before the switch, whose activation case needs the camera.
    if (!camera_ && Record()) SetCamera(dynamic_cast<K_Observer*>(Record()->observer));
    // Binding on deactivation would claim the shared palettes for a window that is just giving
    // them up.
    if (event != kWindowDeactivated) BindSharedParts();
    switch (event) {
        case kWindowCreated:
            if (K_Window* window = MakeWindow(kWalkWindowKind)) {
                // A pane already in this window is not added a second time.
                if (view_ && view_->OwnerWindow() != window) window->AddPane(view_);
                if (buttons_ && buttons_->OwnerWindow() != window) window->AddPane(buttons_);
            }
            SetTitle(nullptr);
            return;
        case kWindowActivatedAfterOtherKind:
            // The palettes must come first: the command below is routed to FollowCamera, which
            // does nothing while preview_ is null.
            ShowPalettes();
            object_ = WalkWindowObject(camera_, Record());
            ReceiveCommand(nullptr, kNoticeRefresh, kWalkMoveEnded, 0);
            return;
        default:
            return;
    }
}

// Fetches every shared palette afresh, binds them to this window and only then shows them, so that
// the tool palette already holds the record buttons when it appears.
void K_WalkWindow::ShowPalettes() {
    RequestPart(kOpenPaletteFrameKind);
    toolPalette_ = dynamic_cast<K_PalettePane*>(RequestPart(kWalkToolPalettePaneKind));
    recordPalette_ = dynamic_cast<K_WalkModePalette*>(RequestPart(kWalkRecordPaletteKind));
    colourBar_ = dynamic_cast<K_ColorBarPane*>(RequestPart(kWalkColourBarKind));
    preview_ = dynamic_cast<K_WalkPreviewPane*>(RequestPart(kWalkPreviewPaneKind));
    BindSharedParts();
    // kRequestToolBar is one of the owner's window codes, so MakeWindow goes to the owner even
    // though the view has a window of its own.
    K_Window* palettes = MakeWindow(kRequestToolBar);
    if (!palettes) return;
    // The editors' palettes leave the window: none lies over the walk window's.
    palettes->ShowOnlyPanes({toolPalette_, dynamic_cast<K_Pane*>(part24_), colourBar_, preview_});
}

// The argument is ignored, and WindowEvent passes null; the title is always "Walk Window", cut to
// the buffer if need be.
void K_WalkWindow::SetTitle(const char*) {
    char title[kControllerTitleSize];
    std::snprintf(title, sizeof title, "%s %s", "Walk", "Window");
    K_Controller::SetTitle(title);
}

// `rect` must point to an IntRect, as the cast is unchecked. `small` becomes the placing rule's
// flag, where 0 gives the taller preview.
void K_WalkWindow::AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) {
    WalkPaneFrames frames;
    if (toolPalette_) frames.toolPalette = toolPalette_->Frame();
    frames.stripHeight = GetScrollBarThickness();
    PlaceWalkPane(paneKind, small, frames, static_cast<IntRect*>(rect));
}

// Once the view sits in a window, that window answers for every code except the owner's bars.
// Otherwise the owner makes the window, and this controller moves to it only if the code is its
// own kind. The result is null without an owner.
K_Window* K_WalkWindow::MakeWindow(std::int32_t code) {
    K_Controller* owner = Upward();
    if (!IsOwnersWindowCode(code) && view_ && view_->OwnerWindow()) return view_->OwnerWindow();
    K_Window* window = owner ? owner->MakeWindow(code) : nullptr;
    if (code == Kind() && window) MoveToWindow(window);
    return window;
}

// ---- commands and notices -------------------------------------------------------------------

void K_WalkWindow::RedrawView() {
    if (view_) view_->RequestFrame();
}

void K_WalkWindow::FollowCamera() {
    if (!preview_ || !camera_) return;
    const std::int16_t* angles = camera_->Angles();  // roll, pitch, yaw
    preview_->SetViewAngles(WalkPreviewRollPitch(angles), angles[2]);
}

void K_WalkWindow::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                  std::int32_t value) {
    // The window passes itself as the site, so the routing calls back into FollowCamera, Recolour
    // or RedrawView. The owner is looked up on each command and may be null.
    CarryWalkCommand(this, Upward(), camera_, object_, sender, kind, code, value);
}

void K_WalkWindow::Recolour() {
    const RgbColor colour = colourBar_ ? colourBar_->GetColor() : RgbColor{};
    // Without a colour bar a null colour is passed, so the default RgbColor is never applied. The
    // object actually worked on becomes object_, and it may be null.
    object_ = RecolourWalkObject(camera_, object_, colourBar_ ? &colour : nullptr);
    RedrawView();
    if (K_Controller* owner = Upward()) owner->SetModified(1);
}

void K_WalkWindow::Notice(K_Object*, std::int32_t kind, std::int32_t code, std::int32_t) {
    // Sender and value are dropped, since the choice rests on kind and code alone.
    CarryWalkNotice(this, Upward(), camera_, kind, code);
}

// ---- settings -------------------------------------------------------------------------------

void K_WalkWindow::ApplySettings(K_Object* object, std::int32_t forced) {
    // An object that is not a settings object is ignored. With `forced` at 0, only the sections
    // marked as modified are taken.
    auto* settings = dynamic_cast<K_Settings*>(object);
    if (!settings) return;
    ApplyWalkSettingsUse(WalkSettingsUseOf(*settings, forced != 0), camera_, view_);
}

// Unlike ApplySettings, this disregards the modified marks and sets only the view options and
// render flags; lens and view size stay as they are.
void K_WalkWindow::ApplyRenderSettings() {
    K_Controller* owner = Upward();
    auto* settings = owner ? dynamic_cast<K_Settings*>(owner->Settings()) : nullptr;
    if (!settings) return;
    if (view_) view_->SetOptions(WalkViewOptionsOf(settings->Navigation()->aidFlags));
    if (camera_)
        camera_->SetRenderFlags(static_cast<std::uint32_t>(WalkRenderFlagsOf(*settings->Render())));
}

// ---- the camera, record and play, full screen, export ---------------------------------------

void K_WalkWindow::MoveCamera(const FixedVector3& position, const FixedVector3& angles) {
    if (camera_) camera_->MoveToNoRecord(position, angles);
}

void K_WalkWindow::SetRecordPlayState(std::int32_t state) {
    const WalkRecordPlayStep step = WalkRecordPlayStepOf(state);
    state_ = state;
    // The command passes through the same routing as any other. For playing, that puts the camera
    // at the first viewpoint, so the pace is started afterwards and counts from there.
    if (step.kind != 0) ReceiveCommand(this, step.kind, kWalkObserverMoved, step.value);
    if (step.tour) tourPace_.Start(TickCount());
    // Nothing recorded: the tour is over as it begins (the alert sounded).
    if (step.tour && (!camera_ || camera_->ViewpointCount() == 0)) state_ = kWalkStopped;
    // Shown last, so the palette gets the final state: playing with nothing recorded goes from 2
    // to 4, and the palette shows 4.
    if (recordPalette_) recordPalette_->ShowMode(state_);
}

void K_WalkWindow::TourTick() {
    if (state_ != kWalkPlaying) return;
    // A late timer can make several viewpoints due at once, and they are taken in one move.
    // AdvanceWalkTour returns 0 only when a step falls due after the last viewpoint, so that one
    // is shown before the tour stops.
    const std::int32_t steps = tourPace_.TakeDue(TickCount());
    if (steps > 0 && !AdvanceWalkTour(Upward(), camera_, steps)) SetRecordPlayState(kWalkStopped);
}

void K_WalkWindow::EndTour() {
    // The test keeps a press from ending a recording. Stopping through SetRecordPlayState also
    // sends record mode off and updates the palette.
    if (state_ == kWalkPlaying) SetRecordPlayState(kWalkStopped);
}

void K_WalkWindow::SetFullScreen(std::int32_t flag) {
    K_Window* window = view_ ? view_->OwnerWindow() : nullptr;
    if (buttons_ && window) {
        // Flag 1 takes the strip out and 0 puts it back. The window checks let the same flag come
        // twice without removing or adding the strip again.
        if (flag == 1 && buttons_->OwnerWindow() == window) window->RemovePane(buttons_);
        if (flag == 0 && buttons_->OwnerWindow() != window) window->AddPane(buttons_);
    }
    auto* host = dynamic_cast<K_SceneHost*>(Upward());
    if (!host) return;
    host->SetFullScreen(this, flag);
    // The view follows what the host reports after the request, not the flag that was asked for.
    if (view_) view_->SetFullScreen(host->IsFullScreen());
}

std::int32_t K_WalkWindow::ExportView(K_Object* target, std::int32_t formatCode) {
    // A target that is not a stream reaches the export as null, and so does a view that was never
    // made.
    return ExportWalkView(view_, dynamic_cast<K_Stream*>(target), formatCode);
}

// ---- the maker ------------------------------------------------------------------------------

namespace {

// Returns the window before Init has run on it, or null when memory runs out.
K_DocumentEditor* MakeWalkWindow() {
    return new (std::nothrow) K_WalkWindow;
}

}  // namespace

void InstallWalkWindowMaker() {
    gWalkWindowMaker = MakeWalkWindow;
}
