// The timing of the animated busy cursor: nothing for the first half second of a busy spell,
// then a new frame at most every seventh tick (ticks of 16 ms).  Portable; header-only, since
// both cursor services use it.
#pragma once

#include <cstdint>

#include "core/cursor.h"

inline constexpr std::int32_t kBusyFrameCount = 7;
inline constexpr std::uint32_t kBusyFirstShowTicks = 30;
inline constexpr std::uint32_t kBusyFrameTicks = 6;

class BusyCursorAnimation {
public:
    // A request for cursor `id` at tick `now`.  For the busy id: the frame (0-6) to show now, or
    // -1 to leave the cursor as it is.  Any other id is recorded and returned unchanged.
    std::int32_t Request(std::int32_t id, std::uint32_t now) {
        if (id != kBusyCursorId) {
            lastId_ = id;
            return id;
        }
        if (lastId_ != kBusyCursorId) {
            lastId_ = kBusyCursorId;
            lastChange_ = now;
            firstShow_ = now + kBusyFirstShowTicks;
        }
        // Differences, so that the animation goes on when the tick count wraps.
        if (static_cast<std::int32_t>(now - firstShow_) <= 0 ||
            now - lastChange_ <= kBusyFrameTicks)
            return -1;
        const std::int32_t frame = nextFrame_;
        nextFrame_ = (nextFrame_ + 1) % kBusyFrameCount;
        lastChange_ = now;
        return frame;
    }
    std::int32_t LastId() const { return lastId_; }

private:
    std::int32_t lastId_ = 0;
    std::int32_t nextFrame_ = 0;
    std::uint32_t lastChange_ = 0;
    std::uint32_t firstShow_ = 0;
};
