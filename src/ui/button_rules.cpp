/*
 * Works out window style bits, scroll positions and title copies from plain values, without
 * touching a window or keeping state, so the results depend only on the arguments. The style
 * functions add their bits to a base that may already hold the group bit.
 */
#include "ui/button_rules.h"

#include <algorithm>
#include <cstdint>

#include "core/path.h"
#include "ui/button.h"
#include "ui/pane_scroll.h"

std::uint32_t ButtonGroupStyle(const K_Array* group, const void* button) {
    // Being first is a matter of array order, so the answer changes when the first member is
    // removed.
    if (!group || group->Count() == 0 || group->PointerAt(0) == button) return kStyleGroup;
    return 0;
}

std::uint32_t PushButtonStyle(std::uint32_t base, bool isDefault) {
    return base | kStyleTabStop | (isDefault ? kStyleDefaultPush : 0);
}

std::uint32_t CheckBoxStyle(std::uint32_t base) {
    return base | kStyleTabStop | kStyleCheckBox;
}

std::uint32_t RadioButtonStyle(std::uint32_t base) {
    return base | ((base & kStyleGroup) ? kStyleTabStop : 0) | kStyleRadioButton;
}

bool IsGroupBoxStyle(std::uint32_t style) {
    return (style & kStyleButtonTypes) == kStyleGroupBox;
}

std::int32_t ScrollButtonPageStep(const IntRect& ownerFrame) {
    // A pane 200 wide and 120 high gives a page of 60.
    return std::min(ownerFrame.right - ownerFrame.left, ownerFrame.bottom - ownerFrame.top) / 2;
}

bool ScrollButtonTarget(std::int32_t request, std::int32_t position, std::int32_t lineStep,
                        std::int32_t pageStep, std::int32_t track, std::int32_t minimum,
                        std::int32_t maximum, std::int32_t* target) {
    std::int32_t wanted = 0;
    if (!ScrollCodeTarget(request, position, lineStep, pageStep, track, minimum, maximum, &wanted))
        return false;
    *target = std::clamp(wanted, minimum, std::max(minimum, maximum));
    return true;
}

void CopyButtonTitle(const char* title, char* buffer, std::size_t capacity) {
    if (!buffer) return;
    // Capping first keeps a huge capacity from turning negative in the 32-bit length.
    const auto room = static_cast<std::int32_t>(
        std::min<std::size_t>(capacity, static_cast<std::size_t>(INT32_MAX)));
    CopyText(buffer, room, title ? title : "");
}
