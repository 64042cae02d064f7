/*
 * Words the numbered error alert, counts each thread's open withholding scopes and works out a
 * choice alert's default button.
 */
#include "core/alert.h"

#include <cstdio>

std::int32_t ShowErrorNumberAlert(std::int32_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "Error #%d", static_cast<int>(number));
    return ShowAlert(text);
}

namespace {

thread_local std::int32_t tWithheldDepth = 0;

}  // namespace

AlertsWithheld::AlertsWithheld() {
    ++tWithheldDepth;
}

AlertsWithheld::~AlertsWithheld() {
    --tWithheldDepth;
}

bool AlertsAreWithheld() {
    return tWithheldDepth > 0;
}

std::int32_t DefaultChoiceAnswer(std::int32_t count, std::int32_t flags) {
    struct Bit {
        std::int32_t button, flag;
    };
    // Highest button first: flags 0x84 give 6 with six buttons, but 3 with three.
    static constexpr Bit kDefaults[] = {{6, 0x80}, {5, 0x40}, {4, 8}, {3, 4}};
    for (const Bit& bit : kDefaults)
        if (bit.button <= count && (flags & bit.flag)) return bit.button;
    return 2;
}
