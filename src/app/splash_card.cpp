/*
 * Computes the geometry, lighting and drawing plan of a rotating rounded card, without drawing
 * anything. The constructor derives edge normals from the fixed outline; after that, each Step
 * advances the angle and rebuilds both rings and the turned normals from unturned data, so
 * rounding errors do not build up. The shown face, the colours and the shadow position are then
 * worked out on request from that state. The free functions turn it into polygons and textured
 * corners, flipping y only for the textured corners.
 */
#include "app/splash_card.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "walk/camera.h"

const std::array<IntPoint, kCardPoints> kCardOutline{{
    {100, 100},   {180, 100},   {188, 98},   {194, 94},   {198, 88},   {200, 80},   {200, 50},
    {200, -50},   {200, -80},   {198, -88},  {194, -94},  {188, -98},  {180, -100}, {100, -100},
    {-100, -100}, {-180, -100}, {-188, -98}, {-194, -94}, {-198, -88}, {-200, -80}, {-200, -50},
    {-200, 50},   {-200, 80},   {-198, 88},  {-194, 94},  {-188, 98},  {-180, 100}, {-100, 100},
}};

namespace {

constexpr std::int32_t kRimBase = 0x4F00;

// A product with a Q15 factor, divided by 32768 to the nearest whole number: the table's
// cosine of 0 is 32767, and a truncated product would shrink the facing card by a pixel.
std::int32_t Q15(std::int64_t product) {
    // Negative products are rounded through their magnitude because integer division truncates
    // toward zero, so mirrored points stay mirrored: 200 * 32767 gives 200, and its negative gives
    // -200.
    return static_cast<std::int32_t>(product >= 0 ? (product + 16384) / 32768
                                                  : -((-product + 16384) / 32768));
}

std::int32_t Cosine(std::int32_t a) {
    // A turn is 256 steps, so 64 is a quarter turn; the mask wraps the sum, as 253 + 64 = 317
    // becomes 61.
    return gWalkSineTable[(a + 64) & 0xFF];
}

std::int32_t Sine(std::int32_t a) {
    return gWalkSineTable[a & 0xFF];
}

// The floor of the root, for a value that is not negative. The loops correct a floating-point
// estimate that lands on the wrong side of a whole number.
std::int32_t IntegerSquareRoot(std::int64_t value) {
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(value)));
    while (root * root > value)
        --root;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return static_cast<std::int32_t>(root);
}

// Turns (x, y, z) by the angle about the vertical axis and, when tumbling, about the horizontal
// one as well.
CardVector Rotate(const CardVector& p, std::int32_t c, std::int32_t s, bool tumble) {
    CardVector r{Q15(std::int64_t{p.x} * c - std::int64_t{p.z} * s), p.y,
                 Q15(std::int64_t{p.x} * s + std::int64_t{p.z} * c)};
    if (tumble) {
        // The second turn needs the first turn's y and z together, and r.y is overwritten before
        // r.z is computed.
        const CardVector t = r;
        r.y = Q15(std::int64_t{t.y} * c - std::int64_t{t.z} * s);
        r.z = Q15(std::int64_t{t.y} * s + std::int64_t{t.z} * c);
    }
    return r;
}

}  // namespace

std::int32_t CardLightDot(const CardVector& n) {
    return n.x * kCardLight.x + n.y * kCardLight.y + n.z * kCardLight.z;
}

AboutCard::AboutCard(std::int32_t mode) : mode_(mode) {
    for (std::int32_t i = 0; i < kCardPoints; ++i) {
        const IntPoint& from = kCardOutline[i];
        const IntPoint& to = kCardOutline[(i + 1) % kCardPoints];
        // The edge turned a quarter turn left, which points outward because the outline runs
        // clockwise with y up. Edge 0, (100, 100) to (180, 100), gives (0, 2400), length 2400 and
        // normal (0, 256, 0). Neighbouring outline points must differ, or the length is 0 and the
        // division fails.
        const std::int64_t nx = -30 * std::int64_t{to.v - from.v};
        const std::int64_t ny = 30 * std::int64_t{to.h - from.h};
        const std::int32_t length = IntegerSquareRoot(nx * nx + ny * ny);
        baseNormals_[i] = CardVector{static_cast<std::int32_t>(nx * 256 / length),
                                     static_cast<std::int32_t>(ny * 256 / length), 0};
    }
    Turn();
}

bool AboutCard::Step() {
    // Read before the angle moves. Steps of 3 wrap 255 to 2 and 254 to 1, so from angle 0 this
    // first holds on the 256th step, which brings the angle back to 0.
    const bool fullTurn = angle_ == 253;
    angle_ = (angle_ + kCardAngleStep) & 0xFF;
    Turn();
    return fullTurn;
}

void AboutCard::Turn() {
    const std::int32_t c = Cosine(angle_);
    const std::int32_t s = Sine(angle_);
    const bool tumble = mode_ == -1;
    for (std::int32_t i = 0; i < kCardPoints; ++i) {
        const IntPoint& p = kCardOutline[i];
        const CardVector f = Rotate(CardVector{p.h, p.v, kCardHalfDepth}, c, s, tumble);
        const CardVector b = Rotate(CardVector{p.h, p.v, -kCardHalfDepth}, c, s, tumble);
        // Dropping z gives a parallel projection, with no perspective.
        front_[i] = IntPoint{f.x, f.y};
        back_[i] = IntPoint{b.x, b.y};
        rimNormals_[i] = Rotate(baseNormals_[i], c, s, tumble);
    }
    frontNormal_ = Rotate(CardVector{0, 0, 256}, c, s, tumble);
}

bool AboutCard::RimFaceShown(std::int32_t face) const {
    if (mode_ == -1) return true;
    // Faces 0 to 13 hold the card's right end, which turns toward the viewer during the first half
    // turn; faces 14 to 27 hold the left end.
    return angle_ > 127 ? face >= 14 : face < 14;
}

RgbColor AboutCard::RimColour(std::int32_t face) const {
    const std::int32_t d = CardLightDot(rimNormals_[face]);
    if (d < 1) return RgbColor{0, 0, 0};
    // The top edge at angle 0 has d = 110 * 256 = 28160, which gives 20224 * 28288 / 65535 = 8729.
    const auto channel = static_cast<std::uint16_t>(
        std::min<std::int64_t>(0xFFFF, std::int64_t{kRimBase} * (d + 128) / 65535));
    return RgbColor{channel, channel, channel};
}

CardVector AboutCard::VisibleNormal() const {
    if (!ShowsBack()) return frontNormal_;
    return CardVector{-frontNormal_.x, -frontNormal_.y, -frontNormal_.z};
}

std::int32_t AboutCard::FaceShadeLevel() const {
    const std::int32_t lit = std::max(0, CardLightDot(VisibleNormal()));
    // Lower levels are brighter. Facing the viewer at angle 0, lit is 256 * 220 = 56320, so the
    // level is 31 - 27 - 3 = 1; an unlit face gives 28, clamped to 27.
    return std::clamp(31 - lit / 2048 - 3, 0, 27);
}

IntPoint AboutCard::ShadowCentre() const {
    if (mode_ != -1) return IntPoint{270, 140};
    // |((a mod 128) - 64) / 6.4|, toward zero.
    const std::int32_t k = std::abs(((angle_ % 128) - 64) * 10 / 64);
    // At angle 0, k is 10 and the centre is (270, 140), as without tumbling; at 64 it is (200,
    // 100), directly behind the card.
    return IntPoint{200 + 7 * k, 100 + 4 * k};
}

IntPoint CardWindowOrigin(const IntRect& usable) {
    // Only the offset inside the usable area is rounded: a width of 1366 gives 483, then 480. The
    // 400 x 200 card is centred, not the larger window, whose extra room lies to the right and
    // below.
    const std::int32_t left = ((usable.right - usable.left - 400) / 2) & ~3;
    const std::int32_t top = ((usable.bottom - usable.top - 200) / 2) & ~3;
    return IntPoint{usable.left + left, usable.top + top};
}

IntPoint CardTexturePoint(std::int32_t point, bool back, std::int32_t width, std::int32_t height) {
    const IntPoint& p = kCardOutline[point];
    // The outline's far sides take the picture's last column and row.
    const std::int64_t across = back ? 200 - p.h : p.h + 200;
    const std::int64_t down = 100 - p.v;
    // Multiplying before dividing keeps the fraction, and needs 64 bits: 400 * 511 * 65536 exceeds
    // 32.
    return IntPoint{static_cast<std::int32_t>(across * (width - 1) * 65536 / 400),
                    static_cast<std::int32_t>(down * (height - 1) * 65536 / 200)};
}

std::int64_t CardTwiceArea(const IntPoint* points, std::int32_t count) {
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const IntPoint& a = points[i];
        const IntPoint& b = points[(i + 1) % count];
        sum += std::int64_t{a.h} * b.v - std::int64_t{b.h} * a.v;
    }
    return sum;
}

std::vector<CardPolygon> CardOutlinePolygons(const AboutCard& card, bool shadow) {
    constexpr RgbColor kBlack{0, 0, 0};
    const auto& front = card.FrontRing();
    const auto& back = card.BackRing();
    std::vector<CardPolygon> polygons;
    for (std::int32_t i = 0; i < kCardPoints; ++i) {
        if (!shadow && !card.RimFaceShown(i)) continue;
        const std::int32_t next = (i + 1) % kCardPoints;
        // Out along the front ring and home along the back one, so that the quad's sides do not
        // cross.
        polygons.push_back(CardPolygon{{front[i], front[next], back[next], back[i]},
                                       shadow ? kBlack : card.RimColour(i)});
    }
    if (!shadow) return polygons;
    polygons.push_back(CardPolygon{{front.begin(), front.end()}, kBlack});
    polygons.push_back(CardPolygon{{back.begin(), back.end()}, kBlack});
    return polygons;
}

RgbColor CardFaceGrey(std::int32_t level) {
    // Holds for levels 0 to 31; level 32 would wrap round to white.
    const auto grey = static_cast<std::uint16_t>(0xFFFF - level * 0x0800);
    return RgbColor{grey, grey, grey};
}

std::vector<CardFaceVertex> CardFaceVertices(const AboutCard& card, const IntPoint& centre,
                                             const IntPoint& pictureSize) {
    const bool back = card.ShowsBack();
    const auto& ring = back ? card.BackRing() : card.FrontRing();
    const std::int64_t area = CardTwiceArea(ring.data(), kCardPoints);
    std::vector<CardFaceVertex> corners;
    if (area == 0) return corners;
    for (std::int32_t k = 0; k < kCardPoints; ++k) {
        // Clockwise on the screen: backwards when the ring runs the other way.
        const std::int32_t i = area < 0 ? k : kCardPoints - 1 - k;
        corners.push_back(CardFaceVertex{IntPoint{centre.h + ring[i].h, centre.v - ring[i].v},
                                         CardTexturePoint(i, back, pictureSize.h, pictureSize.v)});
    }
    return corners;
}
