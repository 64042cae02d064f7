// K_WalkWindow: the controller of the "Walk Window", the MDI child that shows the walk view of a
// scene host's observer.  It makes the walk view pane and the walk button strip under it and,
// through the scene host, the palettes the host shares between its windows (the tool palette
// pane with the record palette, the colour bar and the walk preview); it applies the navigation
// and rendering settings to the camera and the view, routes the view's commands (observer moved,
// colour, selection, lighting editor, record and play), answers the document's change notices
// and switches to and from full screen.  The document makes it for its walk windows (kinds 78
// and 81) through the maker that MZW.exe installs.  Win32 (walk_window_win32.cpp); what it does
// with commands and notices is walk_window_commands.h's, its other rules walk_window_rules.h's.
#pragma once

#include <cstdint>

#include "app/document_editor.h"
#include "math/fixed_vector.h"
#include "model/kept_object.h"
#include "walk/window/walk_menu.h"
#include "walk/window/walk_mode_palette.h"
#include "walk/window/walk_navigation.h"
#include "walk/window/walk_window_commands.h"
#include "walk/window/walk_window_rules.h"

class K_ColorBarPane;
class K_ModelObject;
class K_Observer;
class K_PalettePane;
class K_Pane;
class K_WalkButtonPane;
class K_WalkPreviewPane;
class K_WalkViewPane;
class K_Window;

// The kinds of the parts the window makes or shares.
inline constexpr std::int32_t kWalkToolPalettePaneKind = 5;
inline constexpr std::int32_t kWalkColourBarKind = 8;
inline constexpr std::int32_t kWalkRecordPaletteKind = 29;
inline constexpr std::int32_t kWalkButtonPaneAltKind = 52;

// The window is its record palette's target and its Walk menu's, and the site of its commands.
class K_WalkWindow : public K_DocumentEditor,
                     public WalkRecordPlayTarget,
                     public K_WalkMenuTarget,
                     public WalkTourControl,
                     private WalkWindowSite {
public:
    // Stopped; the controller; its view and button panes through its own factory; the owner's
    // palette frame (kind 1) and its parts of kinds 24 and 25.  0.
    std::int32_t Init(K_Object* owner) override;
    // The window's own panes (those still out of a window), then the controller.
    void Free() override;
    // Binds the shared parts to the window on every event but 2; 3 puts its panes into its
    // window and sets the title; 7 shows the palettes and turns the preview to the observer.
    void WindowEvent(std::int32_t event) override;
    // 5 a palette pane, 8 the colour bar, 27 the walk preview, 29 the record palette, 38 the
    // walk view, 39 and 52 the button strip; none for other kinds.
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    // Adjusts the rectangle proposed for a pane of that kind (PlaceWalkPane, walk_window_rules.h).
    void AdjustPaneFrame(void* rect, std::int32_t small, std::int32_t paneKind) override;
    // The owner's window for codes 1009, 1012, 1025 and 1041; for any other code the walk view's
    // window, or the owner's answer (kept as the window) while it has none.
    K_Window* MakeWindow(std::int32_t code) override;
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    void Notice(K_Object* sender, std::int32_t kind, std::int32_t code,
                std::int32_t value) override;
    // Navigation, rendering and units sections, each when modified or forced.
    void ApplySettings(K_Object* settings, std::int32_t forced) override;
    // Whatever the text, the title is "Walk Window".
    void SetTitle(const char* text) override;

    // The camera the view shows (the scene's observer); not owned.
    void SetCamera(K_Observer* observer);
    K_Observer* Camera() const { return camera_; }
    // 16.16 values rounded half up to whole units and angle steps.
    void MoveCamera(const FixedVector3& position, const FixedVector3& angles);
    // The view options and render flags from the settings, whatever their stamps.
    void ApplyRenderSettings();
    std::int32_t GetRecordPlayState() const { return state_; }
    // The Walk menu's view of the same: record, play and stop can always be asked for.
    std::int32_t RecordPlayState() override { return state_; }
    // 1 records (a new path), 2 begins the tour of the recorded viewpoints (stopped at once when
    // there are none), 4 stops recording or the tour; the record palette shows the state.
    void SetRecordPlayState(std::int32_t state) override;
    // While playing, each tick moves on by the viewpoints recorded in the time since the tour
    // began (WalkTourPace); after the last the window stops, the camera where the recording
    // ended.
    void TourTick() override;
    // A press while playing stops the tour where it stands.
    void EndTour() override;
    // 1 takes the button strip out of the view's window; the scene host switches the window.
    void SetFullScreen(std::int32_t flag);
    void SetWalkFullScreen(std::int32_t on) override { SetFullScreen(on); }
    // Snapshots and movies of the walk view: -1 (no writer is present).
    std::int32_t ExportView(K_Object* target, std::int32_t formatCode);

    K_WalkViewPane* View() const { return view_; }
    K_WalkButtonPane* Buttons() const { return buttons_; }
    K_WalkPreviewPane* Preview() const { return preview_; }
    K_ColorBarPane* ColourBar() const { return colourBar_; }
    K_PalettePane* ToolPalettePane() const { return toolPalette_; }
    K_WalkModePalette* RecordPalette() const { return recordPalette_; }
    K_ModelObject* WindowObject() const { return object_; }

private:
    // The owner's shared part of that kind (made through this window's factory when the owner
    // has none yet).
    K_Object* RequestPart(std::int32_t kind);
    void TakeSharedParts();
    void BindSharedParts();
    void ShowPalettes();
    // ---- WalkWindowSite ----
    void FollowCamera() override;
    void RedrawView() override;
    // The current object takes the colour bar's colour (its own opacity), and the view redraws.
    void Recolour() override;

    // The object the window acts on, found at its activation; null once another window frees
    // it.
    K_KeptObject<K_ModelObject> object_;
    K_WalkViewPane* view_ = nullptr;
    K_WalkButtonPane* buttons_ = nullptr;
    K_Observer* camera_ = nullptr;
    K_PalettePane* toolPalette_ = nullptr;
    K_Object* part24_ = nullptr;
    K_Object* part25_ = nullptr;
    K_ColorBarPane* colourBar_ = nullptr;
    K_WalkPreviewPane* preview_ = nullptr;
    K_WalkModePalette* recordPalette_ = nullptr;
    std::int32_t state_ = kWalkStopped;
    WalkTourPace tourPace_;
};

// Makes the document's walk windows K_WalkWindows (MZW.exe installs it at start-up).
void InstallWalkWindowMaker();
