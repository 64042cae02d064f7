// K_DocumentObserver: the document's observer as the design views use it: its heading in
// radians, turning and moving it (a move re-levels it in orientation mode 1), hit-testing it in
// a view (8 pixels either way) and the heading line of its picture.  Portable; the picture's
// drawing is the design view's.
#pragma once

#include <cstdint>

#include "math/fixed_vector.h"
#include "math/int_types.h"
#include "walk/observer.h"

struct ViewRecord;

// 256 / (2 pi) in 16.16: 1/256-turn units per radian.
inline constexpr Fixed kObserverTurnsPerRadian = 2670177;
// How far from the observer's pixel a press still picks it, on each axis.
inline constexpr std::int32_t kObserverPickReach = 8;

class K_DocumentObserver : public K_Observer {
public:
    // The observer's set-up, then the characters of its two pictures: 134 (Top and Bottom
    // views) and 135 (the side views).
    void Init(K_ModelHolder* holder) override;
    std::uint8_t TopPicture() const { return topPicture_; }
    std::uint8_t SidePicture() const { return sidePicture_; }
    // 1 keeps the observer level through moves.
    void SetOrientationMode(std::int16_t mode) { orientationMode_ = mode; }
    std::int16_t OrientationMode() const { return orientationMode_; }

    // The three heading angles in radians (16.16).
    FixedVector3 AnglesInRadians() const;
    // Turns the observer to the three angles in radians.
    void TurnTo(Fixed a, Fixed b, Fixed c);
    // Moves the observer by the offset; in orientation mode 1 it is levelled again and that
    // result returned, otherwise the mode.
    std::int32_t MoveByOffset(Fixed dx, Fixed dy, Fixed dz);
    // 1 when the pane point lies within 8 pixels of the observer's pane pixel on both axes (the
    // point then moves onto it); 0 otherwise.  `scroll` is the view's scroll position.
    std::int32_t HitTestInView(IntPoint* point, const ViewRecord& view, IntPoint scroll) const;
    // The observer's pane pixel in the view.
    IntPoint PixelInView(const ViewRecord& view, IntPoint scroll) const;

private:
    std::uint8_t topPicture_ = 0;
    std::uint8_t sidePicture_ = 0;
    std::int16_t orientationMode_ = 0;
};

// The end of the heading line from the observer's pixel (h right, v down) for the view's depth
// axis and the angle words: axis 1 turns by a1 - 32, axis 2 by 32 - a0, axis 3 by a2 + 32, on
// the 256-step sine table, 8 pixels long in each direction's sum.
IntPoint ObserverHeadingOffset(std::int32_t depthAxis, std::int32_t a0, std::int32_t a1,
                               std::int32_t a2);

// The document makes its observers as K_DocumentObserver from now on.
void InstallDocumentObserverMaker();
