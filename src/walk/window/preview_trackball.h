// How a preview pane turns its object like a ball held in the hand, apart from any window: the
// drag with its Shift constraint to one axis, the spin that goes on after a release (damped to
// three quarters per step when asked), and the short animation that turns a face towards the
// viewer.  The preview panes (Win32) feed it their mouse and redraw.  Portable.
#pragma once

#include <cstdint>
#include <functional>

#include "math/int_types.h"

class K_ModelObject;
class K_Surface;
class K_Transform;
struct FixedRotation;

// The Shift constraint of a drag.
enum PreviewConstraint : std::uint8_t {
    kPreviewFree = 0,
    kPreviewHorizontal = 1,   // turns about x only
    kPreviewOutsideBall = 2,  // begun outside the ball: turns about y only
    kPreviewVertical = 3,     // turns about z only
};

class PreviewTrackball {
public:
    // A press: no constraint yet, the drag starts here.
    void Press(std::int32_t h, std::int32_t v, std::int32_t flags);
    // A move with the pane's centre (the ball's centre; its radius the smaller half) and view
    // origin.  With the left button (flag 1) the rotation turns by the drag (Shift, flag 4,
    // constrains it); without, it spins by the last drag while spinning is on.  True when the
    // rotation turned and the pane must redraw.
    bool Move(std::int32_t h, std::int32_t v, std::int32_t flags, const IntPoint& centre,
              const IntPoint& viewOrigin, FixedRotation* rotation);
    // One more turn by the last drag, shrunk to three quarters first when damping is on.
    void SpinStep(FixedRotation* rotation);

    void SetSpin(bool on) { spin_ = on; }
    void SetDamping(bool on) { damping_ = on; }
    std::uint8_t Constraint() const { return constraint_; }
    IntPoint LastDelta() const { return delta_; }

private:
    IntPoint start_;
    IntPoint last_;
    IntPoint delta_;
    IntPoint dragPoint_;
    std::int32_t radius_ = 0;
    std::int32_t flags_ = 0;
    std::uint8_t constraint_ = kPreviewFree;
    bool spin_ = false;
    bool damping_ = false;
};

// The surface of the object's polygon, made on first use; none for a negative or unknown index.
K_Surface* PreviewFaceSurface(K_ModelObject* object, std::int32_t index);
// Turns the rotation in four blended steps (each re-orthonormalised and redrawn) to the one
// that shows the surface's face to the viewer, then redraws once more.  Nothing at all without
// a surface: a negative index has none.
void TurnToFace(const K_Surface* surface, FixedRotation* rotation,
                const std::function<void()>& redraw);
