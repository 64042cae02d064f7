#include "design/view_commands.h"

#include <cstddef>

#include "app/frame_keys.h"
#include "design/tool_codes.h"
#include "design/view_notices.h"
#include "ui/event_utilities.h"

namespace {

struct EditEntry {
    std::int32_t code;
    ViewCommand command;
};

constexpr EditEntry kEditCommands[] = {
    {FourCc('U', 'N', 'D', 'O'), {ViewAction::kEditOperation}},
    {FourCc('C', 'U', 'T', 'T'), {ViewAction::kEditOperation}},
    {FourCc('C', 'O', 'P', 'Y'), {ViewAction::kEditOperation}},
    {FourCc('P', 'A', 'S', 'T'), {ViewAction::kEditOperation}},
    {FourCc('C', 'L', 'E', 'R'), {ViewAction::kEditOperation}},
    {FourCc('D', 'U', 'P', 'L'), {ViewAction::kEditOperation}},
    {FourCc('G', 'R', 'U', 'P'), {ViewAction::kGroup, 1}},
    {FourCc('U', 'G', 'R', 'P'), {ViewAction::kGroup, 0}},
    {FourCc('S', 'E', 'A', 'L'), {ViewAction::kSelectAll, 1}},
    {FourCc('D', 'E', 'A', 'L'), {ViewAction::kSelectAll, 0}},
    {FourCc('L', 'O', 'C', 'K'), {ViewAction::kLockOrHide, 1, 1}},
    {FourCc('U', 'N', 'L', 'K'), {ViewAction::kLockOrHide, 1, 0}},
    {FourCc('H', 'I', 'A', 'L'), {ViewAction::kLockOrHide, 2, 1}},
    {FourCc('S', 'H', 'A', 'L'), {ViewAction::kLockOrHide, 2, 0}},
    {FourCc('F', 'L', 'A', 'T'), {ViewAction::kShading, 0}},
    {FourCc('G', 'O', 'U', 'R'), {ViewAction::kShading, 1}},
    {FourCc('T', 'P', 'A', 'R'), {ViewAction::kOpacity, 0}},
    {FourCc('T', 'L', 'U', 'C'), {ViewAction::kOpacity, 0x8000}},
    {FourCc('O', 'P', 'A', 'K'), {ViewAction::kOpacity, 0xFFFF}},
    {FourCc('C', 'O', 'L', 'R'), {ViewAction::kColour}},
    {FourCc('C', 'L', 'R', 'P'), {ViewAction::kPickColour}},
    {FourCc('S', 'I', 'D', 'S'), {ViewAction::kSides}},
    {FourCc('S', 'K', 'E', 'W'), {ViewAction::kResetTransform, kToolSkew}},
    {FourCc('U', 'S', 'C', 'L'), {ViewAction::kResetTransform, kToolResize}},
    {FourCc('U', 'R', 'O', 'T'), {ViewAction::kResetTransform, kToolRotate}},
    {FourCc('P', 'R', 'N', 'T'), {ViewAction::kPrint}},
    {FourCc('N', 'L', 'A', 'Y'), {ViewAction::kTellWindow, kNoticeComing, kCodeLayers}},
    {FourCc('D', 'L', 'A', 'Y'), {ViewAction::kTellWindow, kNoticeRemoval, kCodeLayers}},
    {FourCc('M', 'A', 'G', 'N'), {ViewAction::kTellWindow, kCommandKindPalette, kToolZoomInStep}},
    {FourCc('M', 'I', 'N', 'I'), {ViewAction::kTellWindow, kCommandKindPalette, kToolZoomOutStep}},
    {FourCc('E', 'L', 'I', 'T'), {ViewAction::kLightingModel}},
    {FourCc('D', 'E', 'F', 'L'), {ViewAction::kDefaultsPage}},
    {FourCc('C', 'T', 'R', 'W'), {ViewAction::kCentreWorld}},
    {FourCc('V', 'R', 'G', 'B'), {ViewAction::kRestorePanes}},
};

struct DesignEntry {
    std::int32_t code;
    DesignViewCommand command;
};

constexpr DesignEntry kDesignCommands[] = {
    {FourCc('V', 'T', 'O', 'P'), {DesignViewAction::kViewKind, 1}},
    {FourCc('V', 'B', 'O', 'T'), {DesignViewAction::kViewKind, 2}},
    {FourCc('V', 'F', 'R', 'N'), {DesignViewAction::kViewKind, 3}},
    {FourCc('V', 'B', 'A', 'K'), {DesignViewAction::kViewKind, 4}},
    {FourCc('V', 'R', 'I', 'T'), {DesignViewAction::kViewKind, 5}},
    {FourCc('V', 'L', 'F', 'T'), {DesignViewAction::kViewKind, 6}},
    {FourCc('V', 'O', 'P', 'P'), {DesignViewAction::kOppositeKind}},
    {FourCc('O', 'C', 'T', 'O'), {DesignViewAction::kCentreOnHome}},
    {FourCc('C', 'T', 'O', 'V'), {DesignViewAction::kCentreOnObserver}},
    {FourCc('O', 'T', 'C', 'V'), {DesignViewAction::kObserverToCentre}},
    {FourCc('C', 'T', 'R', 'O'), {DesignViewAction::kObserverToHome}},
    {FourCc('T', 'I', 'L', 'T'), {DesignViewAction::kLevelObserver}},
    {FourCc('L', 'E', 'V', 'L'), {DesignViewAction::kLevels}},
    {FourCc('E', 'X', 'T', 'R'), {DesignViewAction::kProfile, 1, -1}},
    {FourCc('C', 'O', 'N', 'V'), {DesignViewAction::kProfile, 2, -1}},
    {FourCc('E', 'L', 'L', 'P'), {DesignViewAction::kProfile, 4, -1}},
    {FourCc('S', 'N', 'G', 'L'), {DesignViewAction::kProfile, -1, 4}},
    {FourCc('D', 'O', 'B', 'L'), {DesignViewAction::kProfile, -1, 3}},
    {FourCc('F', 'L', 'I', 'P'), {DesignViewAction::kFlipPrisms}},
    {FourCc('O', 'B', 'J', 'P'), {DesignViewAction::kObjectProperties}},
    {FourCc('C', 'T', 'R', 'V'), {DesignViewAction::kHomeAtObserver}},
    {FourCc('O', 'C', 'T', 'R'), {DesignViewAction::kHomeAtCentre}},
};

// The command of `code` in a table; none for a code the table does not list.
template <typename Entry, std::size_t N>
auto CommandOf(const Entry (&table)[N], std::int32_t code) -> decltype(table[0].command) {
    for (const Entry& entry : table)
        if (entry.code == code) return entry.command;
    return {};
}

}  // namespace

ViewCommand EditViewCommand(std::int32_t code) {
    return CommandOf(kEditCommands, code);
}

DesignViewCommand DesignViewCommandFor(std::int32_t code) {
    return CommandOf(kDesignCommands, code);
}

ViewKeyAction EditViewKey(std::int32_t key, std::int32_t modifiers) {
    if (modifiers & kModifierButton) return ViewKeyAction::kNone;
    switch (key) {
        case kKeyBackspace:
            return ViewKeyAction::kClear;
        case kKeySpace:
        case kToolBothSides:
            return ViewKeyAction::kBothSidesButton;
        case kViewKeyLeft:
        case kViewKeyUp:
        case kViewKeyRight:
        case kViewKeyDown:
            return ViewKeyAction::kNudge;
        default:
            return ViewKeyAction::kNone;
    }
}

std::int32_t OppositeViewKind(std::int32_t kind) {
    return kind % 2 == 1 ? kind + 1 : kind - 1;
}
