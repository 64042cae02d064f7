#include "core/alert.h"

#include <cstdio>

std::int32_t ShowErrorNumberAlert(std::int32_t number) {
    char text[32];
    std::snprintf(text, sizeof text, "Error #%d", static_cast<int>(number));
    return ShowAlert(text);
}
