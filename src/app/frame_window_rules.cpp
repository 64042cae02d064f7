/*
 * Pure functions of their arguments that keep no state between calls and compose the frame's texts
 * and its cascade step.
 */
#include "app/frame_window_rules.h"

std::string UntitledFrameTitle(std::int32_t counter) {
    if (counter == -1 || counter == 1) return "Untitled";
    return "Untitled " + std::to_string(counter);
}

std::string FrameCaption(const char* appTitle, const char* title) {
    const std::string text = title ? title : "";
    if (!appTitle || !appTitle[0]) return text;
    return std::string(appTitle) + " - " + text;
}

std::int32_t FrameCascadeSteps(std::int32_t counter) {
    if (counter < 0 || counter - 2 <= 0) return 0;
    // Counter 3 gives 1 and counter 9 gives 7; counter 10 gives 0, so the cascade starts over.
    return (counter - 2) % 8;
}

std::string MenuBarTitle(const std::string& title, std::int32_t mark, bool mnemonicsOn) {
    if (!mnemonicsOn || mark < 0 || mark > static_cast<std::int32_t>(title.size())) return title;
    const auto at = static_cast<std::size_t>(mark);
    return title.substr(0, at) + "&" + title.substr(at);
}
