/*
 * Converts between the observer's raw placement and what the design views need. GetPlacementRaw
 * supplies position and angles together, and each method uses the half it needs. AnglesInRadians
 * and TurnTo apply the same constant in opposite directions, so they must change together.
 * HitTestInView builds on PixelInView, which projects the position through the view record and
 * takes off the scroll.
 */
#include "design/document_observer.h"

#include <cstdlib>
#include <new>

#include "app/document_editor.h"
#include "math/rotation.h"
#include "model/view_record.h"

namespace {

K_Observer* MakeDocumentObserver() {
    // With nothrow, a failed allocation comes back as null instead of an exception.
    return new (std::nothrow) K_DocumentObserver;
}

}  // namespace

void InstallDocumentObserverMaker() {
    gDocumentObserverMaker = MakeDocumentObserver;
}

void K_DocumentObserver::Init(K_ModelHolder* holder) {
    K_Observer::Init(holder);
    topPicture_ = 134;
    sidePicture_ = 135;
}

FixedVector3 K_DocumentObserver::AnglesInRadians() const {
    FixedVector3 position;
    FixedVector3 angles;
    GetPlacementRaw(&position, &angles);
    // Dividing by units per radian: a quarter turn is 64 units, and 64 / 40.74 is about 1.571.
    return {FixedDiv(angles.x, kObserverTurnsPerRadian),
            FixedDiv(angles.y, kObserverTurnsPerRadian),
            FixedDiv(angles.z, kObserverTurnsPerRadian)};
}

void K_DocumentObserver::TurnTo(Fixed a, Fixed b, Fixed c) {
    SetAnglesFixed(FixedMul(a, kObserverTurnsPerRadian), FixedMul(b, kObserverTurnsPerRadian),
                   FixedMul(c, kObserverTurnsPerRadian));
}

std::int32_t K_DocumentObserver::MoveByOffset(Fixed dx, Fixed dy, Fixed dz) {
    FixedVector3 position;
    FixedVector3 angles;
    GetPlacementRaw(&position, &angles);
    SetPositionFixed(position.x + dx, position.y + dy, position.z + dz);
    // Levelling comes after the new position is set, so LevelView works from the moved observer.
    return orientationMode_ == 1 ? LevelView() : orientationMode_;
}

IntPoint K_DocumentObserver::PixelInView(const ViewRecord& view, IntPoint scroll) const {
    FixedVector3 position;
    FixedVector3 angles;
    GetPlacementRaw(&position, &angles);
    const PixelPoint3 p = view.WorldToPixels3(position);
    return {p.h - scroll.h, p.v - scroll.v};
}

std::int32_t K_DocumentObserver::HitTestInView(IntPoint* point, const ViewRecord& view,
                                               IntPoint scroll) const {
    const IntPoint p = PixelInView(view, scroll);
    // The limit is inclusive: 8 pixels off still hits, 9 misses. A miss leaves the point
    // unchanged.
    if (std::abs(point->h - p.h) > kObserverPickReach ||
        std::abs(point->v - p.v) > kObserverPickReach)
        return 0;
    *point = p;
    return 1;
}

IntPoint ObserverHeadingOffset(std::int32_t depthAxis, std::int32_t a0, std::int32_t a1,
                               std::int32_t a2) {
    const std::int32_t g = depthAxis == 1 ? a1 - 32 : depthAxis == 2 ? 32 - a0 : a2 + 32;
    // The mask wraps negative headings: a1 = 0 on axis 1 gives -32, which reads entry 224. The
    // cosine is the same table a quarter turn (64 steps) further on.
    const std::int32_t s = gByteSineTable[g & 255];
    const std::int32_t c = gByteSineTable[(g + 64) & 255];
    // Adding 64 before the shift by 7 rounds to the nearest pixel: a difference of 8 gives 128 >>
    // 7 = 1, while 7 gives 120 >> 7 = 0.
    const std::int32_t dx = ((c - s) * 8 + 64) >> 7;
    const std::int32_t dy = ((c + s) * 8 + 64) >> 7;
    // v grows downwards: the line goes up by dy.
    return {dx, -dy};
}
