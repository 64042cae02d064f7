// The alert beep, in a unit of its own so that the tests' executables link it again counting
// the beeps (mw_ui_step_counts): the program never pays for the count.
#include <windows.h>

#include "ui/event_utilities.h"

#if defined(MW_COUNT_STEPS)
namespace {

std::int32_t gAlertBeeps = 0;

}  // namespace

std::int32_t AlertBeepCount() {
    return gAlertBeeps;
}
#endif

void PlayAlertBeep(std::int32_t kind) {
    if (kind == 0 || kind == 2) return;
#if defined(MW_COUNT_STEPS)
    ++gAlertBeeps;
#endif
    MessageBeep(0xFFFFFFFF);
}
