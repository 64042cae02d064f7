// Without windows the buttons draw nothing (their dirty flags clear as if drawn), no pop-up
// opens and no pane redraws.
#include "ui/button_group.h"

void ButtonRecord::Draw() {
    dirty = 0;
}

void ButtonRecord::DrawPressed() {
    dirty = 0;
}

void BeginButtonDrawing() {}

void EndButtonDrawing() {}

std::int32_t TrackSubgroupPopUp(ButtonRecord*, std::int32_t) {
    return 0;
}

void UpdateButtonOwner(K_Object*) {}
