// What the walk window does with the commands and notices it receives, over the objects it works
// with that need no window: its owner (the document or scene host), the observer and the object
// the window colours.  The window (walk_window_win32.cpp) is the site for what only it has: the
// preview, the colour bar, the view and its settings.  Portable.
#pragma once

#include <cstdint>

struct ControllerRecord;
struct WalkSettingsUse;
struct RgbColor;
class K_Controller;
class K_ModelObject;
class K_Object;
class K_Observer;

// What the commands and notices ask of the walk window itself.
class WalkWindowSite {
public:
    // The preview turned to the observer's roll, pitch and yaw.
    virtual void FollowCamera() = 0;
    // The current object takes the colour bar's colour; the view redraws; the document changed.
    virtual void Recolour() = 0;
    virtual void RedrawView() = 0;
    // The window's settings (K_Controller::ApplySettings).
    virtual void ApplySettings(K_Object* settings, std::int32_t forced) = 0;

protected:
    ~WalkWindowSite() = default;
};

// Carries out a command from the window's view, palettes and bars as WalkCommandRouteOf routes
// it: passed up to `owner` (with or without its sender and value; a selection of the window's
// own `object` passes up as none), the document marked changed after an observer move, the
// lighting editor opened on `object` (a document owner only), the scene's orientation mode set
// (a scene host owner only), the tour of the viewpoints begun (BeginWalkTour); the rest through
// the site.  Null owner or camera: what needs them is left out.
void CarryWalkCommand(WalkWindowSite* site, K_Controller* owner, K_Observer* camera,
                      K_ModelObject* object, K_Object* sender, std::int32_t kind, std::int32_t code,
                      std::int32_t value);
// Carries out a document's notice as WalkNoticeActions says: the camera takes the model again
// and the view redraws; or the owner's settings are applied (forced for an event); or the
// document's texture information is refreshed and the view redraws.
void CarryWalkNotice(WalkWindowSite* site, K_Controller* owner, K_Observer* camera,
                     std::int32_t kind, std::int32_t code);

// The tour as the walk view and its button strip reach it through their window.
class WalkTourControl {
public:
    // The program's timer ticked: a tour in progress shows its next viewpoint, or ends after
    // its last.
    virtual void TourTick() = 0;
    // A key or mouse press ends a tour in progress where it stands.
    virtual void EndTour() = 0;

protected:
    ~WalkTourControl() = default;
};

// The walk view as the window's settings reach it (K_WalkViewPane).
class WalkSettingsView {
public:
    virtual void SetOptions(std::int32_t options) = 0;
    // The aspect pair: 1 when it changed, else 0.
    virtual std::int32_t SetViewSize(std::int32_t width, std::int32_t height) = 0;
    // The view's window lays its panes out again (nothing out of a window).
    virtual void RelayoutOwnerWindow() = 0;
    virtual void UpdateViewport() = 0;
    virtual void RedrawAll() = 0;

protected:
    ~WalkSettingsView() = default;
};
// Applies what the walk window takes from its settings (WalkSettingsUseOf): the navigation
// section's lens to the camera (only when it differs), its options and view size to the view;
// the render flags to the camera; the camera takes the model again.  When the use counts, the
// view's window lays its panes out again after a change of the view size, and the view takes its
// viewport afresh and redraws.  A null camera or view is left out.
void ApplyWalkSettingsUse(const WalkSettingsUse& use, K_Observer* camera, WalkSettingsView* view);

// The tour of the recorded viewpoints, which the window moves on at each tick of the program's
// timer by the viewpoints recorded since the last (WalkTourPace), so that it plays at the pace
// it was recorded and the program answers meanwhile.
// Begins it: record mode off (the scene host's, or the camera's own), the camera at the first
// viewpoint and the owner told that the observer moved.  1 when there is a path to play; 0 when
// there is none (the alert sounds).
std::int32_t BeginWalkTour(K_Controller* owner, K_Observer* camera);
// The tour `steps` viewpoints on (at most to the last), the owner told: 1; 0 with nothing moved
// once the last viewpoint is shown (the tour is over, the camera where the recording ended).
std::int32_t AdvanceWalkTour(K_Controller* owner, K_Observer* camera, std::int32_t steps = 1);
// The object the window colours: the camera's current object, or else the record's world.
K_ModelObject* WalkWindowObject(K_Observer* camera, const ControllerRecord* record);
// The object a recolour works on (the camera's current object, else `object`) given `colour`
// (none without a colour bar) with its own opacity, opaque for a non-geometric object.  The
// object worked on, which may be null.
K_ModelObject* RecolourWalkObject(K_Observer* camera, K_ModelObject* object,
                                  const RgbColor* colour);
