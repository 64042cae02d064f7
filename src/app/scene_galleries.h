// The two gallery frames a scene frame holds (the 2-D and the 3-D one of the Gallery bar) and
// which side is shown: which frame is in front, how a frame leaves a side or is taken into one,
// how both pass to another scene frame, and the switch between the sides.  Portable (a frame of
// any type; the scene frame is Win32), so the bookkeeping is tested without a display.
#pragma once

#include <cstdint>

template <class Frame>
struct SceneGalleries {
    Frame* two = nullptr;
    Frame* three = nullptr;
    std::int32_t shows3D = 0;

    Frame*& Slot(bool side3d) { return side3d ? three : two; }
    Frame* At(bool side3d) const { return side3d ? three : two; }
    // The frame of the side shown, or null.
    Frame* Active() const { return shows3D ? three : two; }
    bool Any() const { return two || three; }
    // Forgets `gallery` on either side.
    void Forget(const Frame* gallery) {
        if (three == gallery) three = nullptr;
        if (two == gallery) two = nullptr;
    }
    // Gives up the frame of that side (null when there is none).
    Frame* Release(bool side3d) {
        Frame* released = Slot(side3d);
        Slot(side3d) = nullptr;
        return released;
    }
    // Holds `gallery` on that side; a 3-D gallery becomes the side shown.
    void Hold(Frame* gallery, bool side3d) {
        Slot(side3d) = gallery;
        if (side3d) shows3D = 1;
    }
    // Both frames and the side flag, leaving this holder empty (the flag stays).
    SceneGalleries TakeAll() {
        const SceneGalleries all = *this;
        two = three = nullptr;
        return all;
    }
    // Side 1 switches from the 3-D to the 2-D gallery, side 0 back; nothing unless `side` is
    // shown.  True when the switch moves a window: both sides hold a frame (`from` and `to`).
    bool Switch(std::int32_t side, Frame** from, Frame** to) {
        if (shows3D != side) return false;
        *from = Active();
        shows3D = shows3D ? 0 : 1;
        *to = Active();
        return two && three;
    }
};
