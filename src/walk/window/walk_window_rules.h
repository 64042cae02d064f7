// The walk window's rules that need no window: the walk view's options and the camera's render
// flags from the settings, what it takes from the settings, where the window's panes go, which
// windows are its owner's, the preview's angles, record and play, and what the window does with
// each notice and command it receives.  Portable.
#pragma once

#include <cstdint>

#include "math/int_types.h"

class K_RenderSettings;
class K_Settings;

// Record-and-play states.
inline constexpr std::int32_t kWalkRecording = 1;
inline constexpr std::int32_t kWalkPlaying = 2;
inline constexpr std::int32_t kWalkStopped = 4;

// The walk view's options from the navigation section's aid flags: 1 "Button Down", 2 "Cross
// Hair" and 4 "Velocity Grid" as they are, 8 (collision while moving) as 0x800.
std::int32_t WalkViewOptionsOf(std::uint32_t aidFlags);

// The camera's render flags from the rendering section.  Drawing: "Fill" (1) 0x10, "Frame" (2)
// 0x8, both (4) 0x18; textures (0x1000) unless the drawing word has 0x8, vertex shades (0x2000)
// unless it has 0x10, each bit on its own.  Openings 1, 2, 4 as they are.  Shading (without the
// bits 0x1C of its word): shaded (3) 0x20, unshaded (1) 0x40, white (2) 0x80.  "B&&W Print Mode"
// 0x100, "Blended Translucency" 0x200, "Dithering" 0x400.
std::int32_t WalkRenderFlagsOf(const K_RenderSettings& render);

// What the walk window takes from the settings, forced (on an event) or from the sections
// modified since they were read: the navigation section's lens, view options and view size
// (0 by 0 for the window's own, unless the aspect is used), the rendering section's flags.
// `counted` tells that the view must be brought up to date (a units change counts too).
struct WalkSettingsUse {
    bool navigation = false;
    bool render = false;
    bool counted = false;
    std::int16_t lens = 0;
    std::int16_t filmWidth = 0;
    std::int32_t options = 0;
    std::int32_t viewH = 0;
    std::int32_t viewV = 0;
    std::uint32_t renderFlags = 0;
};
WalkSettingsUse WalkSettingsUseOf(const K_Settings& settings, bool forced);

// What a pane's place depends on: the tool palette pane's bounds and the height of the button
// strip (the system scroll bar's thumb height plus one).
struct WalkPaneFrames {
    IntRect toolPalette;
    std::int32_t stripHeight = 0;
};

// Adjusts the rectangle proposed for a pane: the colour bar (8) 15 high; the preview (27) over
// the tool palette's width, ending at its top, 50 high (83 when `flag` is 0); the walk view (38)
// ending where the strip (39, 52) begins, at the bottom.  Other kinds keep it.
void PlaceWalkPane(std::int32_t kind, std::int32_t flag, const WalkPaneFrames& frames,
                   IntRect* rect);

// Whether a window purpose code names one of the owner's windows (the textures, tool, design and
// info palette bars) rather than the window of the walk view.
bool IsOwnersWindowCode(std::int32_t code);

// The preview's roll-and-pitch word from the camera's roll, pitch and yaw: the roll in the low
// word, the pitch in the high one.
std::int32_t WalkPreviewRollPitch(const std::int16_t angles[3]);

// What the window does when its record palette sets a state: the command it sends itself (kind
// and value, the code being the observer's).  Playing begins a tour, which the program's timer
// then takes on one viewpoint a tick until the last one or a press: the window plays meanwhile.
// An unknown state sends nothing.
struct WalkRecordPlayStep {
    std::int32_t kind = 0;  // 0: nothing sent
    std::int32_t value = 0;
    bool tour = false;
};
WalkRecordPlayStep WalkRecordPlayStepOf(std::int32_t state);

// What the walk window does with a notice from its document, as bits.  Reattaching (the camera
// takes the model again and the view redraws) and applying the settings (forced on an event)
// each stand alone; the texture information and the redraw may go together.
enum WalkNoticeAction : std::uint32_t {
    kWalkNoticeIgnored = 0,
    kWalkNoticeReattach = 1,
    kWalkNoticeApplySettings = 2,
    kWalkNoticeRefreshTextureInfo = 4,
    kWalkNoticeRedraw = 8,
};
std::uint32_t WalkNoticeActions(std::int32_t kind, std::int32_t code);

// Where the walk window routes a command from its view, palettes and bars.
enum class WalkCommandRoute {
    kObserverMoved,  // passed up, and the document is marked changed
    kPassCode,       // passed up as it is, without its sender and value
    kRecolour,       // the current object takes the colour bar's colour; redraw, mark changed
    kSelectObject,   // passed up with its value; the window's own object stands for none
    kSurfaceToEdit,  // passed up with its sender and value
    kLightEditor,    // the lighting-model editor opens on the window's object
    kFollowAndPass,  // the window follows the camera, then passes the code up
    kFollow,         // the window follows the camera
    kRecordMode,     // the scene's observer orientation mode takes the value
    kTour,           // the tour of the viewpoints
};
WalkCommandRoute WalkCommandRouteOf(std::int32_t kind, std::int32_t code);
