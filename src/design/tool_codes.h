// The tool codes: the one-byte code of a palette button, which is both its glyph in the icon
// font and its meaning.  Drawing and editing tools become an editor window's current tool; the
// others act at once (zoom, views, opacity, shading, profiles) or post a command to the frame.
// Portable.
#pragma once

#include <cstdint>

enum ToolCode : std::int32_t {
    kToolNone = 0,  // the blank button: chooses nothing
    kToolObserverMove = 10,
    kToolObserverTurn = 11,
    kToolRegularPolygon = 35,  // the window's number of sides
    kToolTriangle = 36,
    kToolSquare = 37,
    kToolHexagon = 38,
    kToolOctagon = 39,
    kToolRectangle = 50,
    kToolPolygon = 53,  // by vertices
    kToolSelect = 56,
    kToolHide = 57,
    kToolEditSurface = 61,
    kToolHandle = 63,        // add or remove a handle
    kToolPointingHand = 64,  // tracks nothing; shows the pointing hand
    kToolTumble = 65,
    kToolConnect = 67,
    kToolRotate = 73,
    kToolLight = 74,
    kToolSlice = 75,
    kToolUnshownDrawing = 85,  // the drawing tool of a palette no window shows
    kToolZoomRectangle = 91,   // the current tool while the zoom override is on
    kToolZoomOutStep = 92,
    kToolZoomInStep = 93,
    kToolTransparent = 94,
    kToolTranslucent = 95,
    kToolOpaque = 96,
    kToolPickColour = 101,
    kToolLightingModel = 106,
    kToolFlat = 108,
    kToolSmooth = 109,
    kToolLock = 138,
    kToolSkew = 139,
    kToolResize = 140,
    kToolViewTop = 172,
    kToolViewFront = 174,
    kToolViewRight = 176,
    kToolZoomOut = 178,
    kToolZoomIn = 180,
    kToolUnbuttoned = 186,  // recorded without a button
    kToolInnerSide = 198,
    kToolOuterSide = 200,
    kToolBothSides = 202,
    kToolReturnToEditor = 204,
    kToolDesignUnbuttoned = 400,
};

// Click kinds of a palette choice.
inline constexpr std::int32_t kSingleClick = 1;
inline constexpr std::int32_t kDoubleClickKind = 2;

// Commands the tool choice posts to the frame.
inline constexpr std::int32_t kCommandArrow = 0x4152524F;         // 'ARRO'
inline constexpr std::int32_t kCommandDefaults = 0x4445464C;      // 'DEFL'
inline constexpr std::int32_t kCommandEditLighting = 0x454C4954;  // 'ELIT'

// The profile a profile button gives new objects: kind 1 extrusion, 2 convex, 4 ellipsoid.
struct ProfileChoice {
    std::uint8_t kind;
    std::int32_t mode;
    bool operator==(const ProfileChoice&) const = default;
};
// 102 (4, 3), 103 (4, 1), 104 (4, 2), 105 (2, 3), 107 (2, 1), 111 (2, 2); 110 and every other
// code (1, 3).
ProfileChoice ProfileForCode(std::int32_t code);
// The corners of a shape button: 36 3, 37 4, 38 6, 39 8; 0 for any other code.
std::int32_t SidesForCode(std::int32_t code);
// 94 transparent 0, 95 translucent 0x8000, 96 opaque 0xFFFF; -1 for any other code.
std::int32_t OpacityForCode(std::int32_t code);
// 108 flat 0, 109 smooth 1; -1 for any other code.
std::int32_t ShadingForCode(std::int32_t code);
