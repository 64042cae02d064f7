// Sound without a sound device: plays and stops are recorded; only the files a test named open.
#include <algorithm>

#include "model/sound_output.h"
#include "model/sound_output_headless.h"

namespace {
struct HeadlessSound {
    std::vector<HeadlessSoundEvent> events;
    std::vector<std::string> openable;
    std::vector<std::string> asked;
};
// Made on first use, so it exists even when another file's static initialiser calls in.
HeadlessSound& State() {
    static HeadlessSound state;
    return state;
}
}  // namespace

std::int32_t SoundFileOpens(const char* path) {
    if (!path || path[0] == 0) return 0;
    HeadlessSound& state = State();
    // Noted before the answer is known, so refused paths are recorded too; null and empty ones are
    // not.
    state.asked.emplace_back(path);
    return std::find(state.openable.begin(), state.openable.end(), path) != state.openable.end();
}

std::int32_t PlaySoundFile(const char* path, std::int32_t loop) {
    // A null path becomes empty text, since a std::string cannot be built from null.
    State().events.push_back({path ? path : "", loop});
    return 1;
}

void StopSoundPlayback() {
    State().events.push_back({"", 0});
}

const std::vector<HeadlessSoundEvent>& HeadlessSoundEvents() {
    return State().events;
}

void HeadlessSoundAddOpenableFile(const char* path) {
    State().openable.emplace_back(path);
}

const std::vector<std::string>& HeadlessSoundOpenedPaths() {
    return State().asked;
}

void ResetHeadlessSound() {
    // Assigns to the same object, so references handed out earlier stay valid and see the emptied
    // lists.
    State() = HeadlessSound{};
}
