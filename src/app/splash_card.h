// The turning card of the About showing: a 400 x 200 card with rounded corners, 30 thick, that
// turns about its vertical axis (and, for the alternative showing, tumbles about its horizontal
// one too), its rim lit from one direction.  The geometry, lighting and frame plan are portable
// so that every build turns the same card; splash_card_win32.cpp draws it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "math/int_types.h"

inline constexpr std::int32_t kCardPoints = 28;
inline constexpr std::int32_t kCardHalfDepth = 15;
inline constexpr std::int32_t kCardAngleStep = 3;
// The card's window: wide and tall enough for the card and its shadow.
inline constexpr std::int32_t kCardWindowWidth = 470;
inline constexpr std::int32_t kCardWindowHeight = 240;
// Below this much available memory the card is not shown.
inline constexpr std::uint64_t kCardMemoryNeeded = 486000;

struct CardVector {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
};

// The card's outline, (x, y) pairs around the card.
extern const std::array<IntPoint, kCardPoints> kCardOutline;
// The light that falls on the card.
inline constexpr CardVector kCardLight{-60, 110, 220};

class AboutCard {
public:
    // Mode 0: the timed splash; 1: About; -1: the alternative pictures, tumbling.
    explicit AboutCard(std::int32_t mode);

    std::int32_t Mode() const { return mode_; }
    std::int32_t Angle() const { return angle_; }
    // Advances the angle by 3 (mod 256) and turns the geometry.  True when the step completed a
    // full turn (the angle was 253).
    bool Step();

    // The rings (screen-independent coordinates: x right, y up) after the turn.
    const std::array<IntPoint, kCardPoints>& FrontRing() const { return front_; }
    const std::array<IntPoint, kCardPoints>& BackRing() const { return back_; }
    // Rim face i (0..27) runs from point i to point i + 1 of both rings.
    const CardVector& RimNormal(std::int32_t face) const { return rimNormals_[face]; }
    // Whether rim face i is drawn this frame: the half facing the viewer, or all of them while
    // tumbling.
    bool RimFaceShown(std::int32_t face) const;
    // The rim face's colour: 0 when the light does not reach it, else 0x4F00 / 65535 (d + 128)
    // in each channel, d the light's dot product with the face normal.
    RgbColor RimColour(std::int32_t face) const;
    // Whether the back picture shows (the angle before the step is between 64 and 192).
    bool ShowsBack() const { return angle_ >= 64 && angle_ <= 192; }
    // The normal of the face that shows.
    CardVector VisibleNormal() const;
    // The shade level (0 to 27) of the face that shows.
    std::int32_t FaceShadeLevel() const;
    // The shadow's projection centre: (270, 140), or swinging with the angle while tumbling.
    IntPoint ShadowCentre() const;
    // The card's projection centre.
    static IntPoint CardCentre() { return IntPoint{200, 100}; }

private:
    void Turn();

    std::int32_t mode_ = 1;
    std::int32_t angle_ = 0;
    std::array<IntPoint, kCardPoints> front_{};
    std::array<IntPoint, kCardPoints> back_{};
    std::array<CardVector, kCardPoints> baseNormals_{};
    std::array<CardVector, kCardPoints> rimNormals_{};
    CardVector frontNormal_{0, 0, 256};
};

// The light's dot product with a normal.
std::int32_t CardLightDot(const CardVector& normal);
// The window's top-left corner on the usable screen rectangle (right and bottom exclusive): the
// card centred, each coordinate rounded down to a multiple of 4.
IntPoint CardWindowOrigin(const IntRect& usable);
// The picture's (u, v) in 16.16 for outline point i, the card's 400 x 200 spread over the
// picture's width x height: the front picture as the card faces the viewer, the back one as it
// shows after half a turn.
IntPoint CardTexturePoint(std::int32_t point, bool back, std::int32_t width, std::int32_t height);

// Twice the signed area of a polygon (x right, y up): negative when it runs clockwise, 0 for a
// polygon seen edge-on.
std::int64_t CardTwiceArea(const IntPoint* points, std::int32_t count);

// A polygon the card's painting fills: its points (x right, y up) and colour.
struct CardPolygon {
    std::vector<IntPoint> points;
    RgbColor colour;
};
// The card's rim and outline in painting order: each rim face that shows as a quad in its
// colour; for the shadow every rim face, then the front and back rings, all black.
std::vector<CardPolygon> CardOutlinePolygons(const AboutCard& card, bool shadow);
// The flat grey of the face that shows at a shade level, when it has no picture.
RgbColor CardFaceGrey(std::int32_t level);
// A corner of the face that shows: its device point (y down) around `centre` and the picture's
// (u, v) there.
struct CardFaceVertex {
    IntPoint device;
    IntPoint uv;
};
// The face that shows as corners clockwise on the screen, its picture `pictureSize` (width,
// height) spread over it; none when the face is seen edge-on.
std::vector<CardFaceVertex> CardFaceVertices(const AboutCard& card, const IntPoint& centre,
                                             const IntPoint& pictureSize);
