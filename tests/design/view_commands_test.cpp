// The editing views' command tables: what each menu command asks of the editing view and of the
// design view, and the codes that are neither's.
#include "design/view_commands.h"

#include <gtest/gtest.h>

#include "design/tool_codes.h"
#include "design/view_notices.h"
#include "ui/event_utilities.h"

namespace {

TEST(ViewCommands, FourCharacterCodesPutTheFirstCharacterHigh) {
    EXPECT_EQ(FourCc('U', 'N', 'D', 'O'), 0x554E444F);
    EXPECT_EQ(FourCc('V', 'T', 'O', 'P'), 0x56544F50);
}

TEST(ViewCommands, TheEditingViewsTableGivesEachCommandItsActionAndArguments) {
    struct Case {
        std::int32_t code;
        ViewAction action;
        std::int32_t argument, second;
    };
    for (const Case& c : {
             Case{FourCc('U', 'N', 'D', 'O'), ViewAction::kEditOperation, 0, 0},
             Case{FourCc('D', 'U', 'P', 'L'), ViewAction::kEditOperation, 0, 0},
             Case{FourCc('C', 'L', 'E', 'R'), ViewAction::kEditOperation, 0, 0},
             Case{FourCc('G', 'R', 'U', 'P'), ViewAction::kGroup, 1, 0},
             Case{FourCc('U', 'G', 'R', 'P'), ViewAction::kGroup, 0, 0},
             Case{FourCc('S', 'E', 'A', 'L'), ViewAction::kSelectAll, 1, 0},
             Case{FourCc('D', 'E', 'A', 'L'), ViewAction::kSelectAll, 0, 0},
             Case{FourCc('L', 'O', 'C', 'K'), ViewAction::kLockOrHide, 1, 1},
             Case{FourCc('U', 'N', 'L', 'K'), ViewAction::kLockOrHide, 1, 0},
             Case{FourCc('H', 'I', 'A', 'L'), ViewAction::kLockOrHide, 2, 1},
             Case{FourCc('S', 'H', 'A', 'L'), ViewAction::kLockOrHide, 2, 0},
             Case{FourCc('F', 'L', 'A', 'T'), ViewAction::kShading, 0, 0},
             Case{FourCc('G', 'O', 'U', 'R'), ViewAction::kShading, 1, 0},
             Case{FourCc('T', 'P', 'A', 'R'), ViewAction::kOpacity, 0, 0},
             Case{FourCc('T', 'L', 'U', 'C'), ViewAction::kOpacity, 0x8000, 0},
             Case{FourCc('O', 'P', 'A', 'K'), ViewAction::kOpacity, 0xFFFF, 0},
             Case{FourCc('S', 'K', 'E', 'W'), ViewAction::kResetTransform, kToolSkew, 0},
             Case{FourCc('U', 'S', 'C', 'L'), ViewAction::kResetTransform, kToolResize, 0},
             Case{FourCc('U', 'R', 'O', 'T'), ViewAction::kResetTransform, kToolRotate, 0},
             Case{FourCc('N', 'L', 'A', 'Y'), ViewAction::kTellWindow, kNoticeComing, kCodeLayers},
             Case{FourCc('D', 'L', 'A', 'Y'), ViewAction::kTellWindow, kNoticeRemoval, kCodeLayers},
             Case{FourCc('M', 'A', 'G', 'N'), ViewAction::kTellWindow, kCommandKindPalette,
                  kToolZoomInStep},
             Case{FourCc('M', 'I', 'N', 'I'), ViewAction::kTellWindow, kCommandKindPalette,
                  kToolZoomOutStep},
             Case{FourCc('C', 'L', 'R', 'P'), ViewAction::kPickColour, 0, 0},
             Case{FourCc('V', 'R', 'G', 'B'), ViewAction::kRestorePanes, 0, 0},
             // The design view's own commands and unknown codes are not the editing view's.
             Case{FourCc('V', 'T', 'O', 'P'), ViewAction::kNone, 0, 0},
             Case{0, ViewAction::kNone, 0, 0},
         }) {
        const ViewCommand command = EditViewCommand(c.code);
        EXPECT_EQ(command.action, c.action) << std::hex << c.code;
        EXPECT_EQ(command.argument, c.argument) << std::hex << c.code;
        EXPECT_EQ(command.second, c.second) << std::hex << c.code;
    }
}

TEST(ViewCommands, TheDesignViewsTableChangesKindsProfilesAndTheObserver) {
    struct Case {
        std::int32_t code;
        DesignViewAction action;
        std::int32_t argument, second;
    };
    for (const Case& c : {
             Case{FourCc('V', 'T', 'O', 'P'), DesignViewAction::kViewKind, 1, 0},
             Case{FourCc('V', 'B', 'O', 'T'), DesignViewAction::kViewKind, 2, 0},
             Case{FourCc('V', 'F', 'R', 'N'), DesignViewAction::kViewKind, 3, 0},
             Case{FourCc('V', 'B', 'A', 'K'), DesignViewAction::kViewKind, 4, 0},
             Case{FourCc('V', 'R', 'I', 'T'), DesignViewAction::kViewKind, 5, 0},
             Case{FourCc('V', 'L', 'F', 'T'), DesignViewAction::kViewKind, 6, 0},
             Case{FourCc('V', 'O', 'P', 'P'), DesignViewAction::kOppositeKind, 0, 0},
             Case{FourCc('O', 'T', 'C', 'V'), DesignViewAction::kObserverToCentre, 0, 0},
             Case{FourCc('C', 'T', 'R', 'O'), DesignViewAction::kObserverToHome, 0, 0},
             Case{FourCc('E', 'X', 'T', 'R'), DesignViewAction::kProfile, 1, -1},
             Case{FourCc('C', 'O', 'N', 'V'), DesignViewAction::kProfile, 2, -1},
             Case{FourCc('E', 'L', 'L', 'P'), DesignViewAction::kProfile, 4, -1},
             Case{FourCc('S', 'N', 'G', 'L'), DesignViewAction::kProfile, -1, 4},
             Case{FourCc('D', 'O', 'B', 'L'), DesignViewAction::kProfile, -1, 3},
             Case{FourCc('C', 'T', 'R', 'V'), DesignViewAction::kHomeAtObserver, 0, 0},
             Case{FourCc('O', 'C', 'T', 'R'), DesignViewAction::kHomeAtCentre, 0, 0},
             // The editing view's commands fall through to its own table.
             Case{FourCc('U', 'N', 'D', 'O'), DesignViewAction::kNone, 0, 0},
         }) {
        const DesignViewCommand command = DesignViewCommandFor(c.code);
        EXPECT_EQ(command.action, c.action) << std::hex << c.code;
        EXPECT_EQ(command.argument, c.argument) << std::hex << c.code;
        EXPECT_EQ(command.second, c.second) << std::hex << c.code;
    }
}

TEST(ViewCommands, OppositeKindsPairTopBottomFrontBackRightLeft) {
    const std::int32_t opposite[] = {0, 2, 1, 4, 3, 6, 5};
    for (std::int32_t kind = 1; kind <= 6; ++kind)
        EXPECT_EQ(OppositeViewKind(kind), opposite[kind]) << kind;
}

}  // namespace

namespace {

TEST(ViewCommands, KeysClearPressTheBothSidesButtonOrNudgeUnlessAButtonIsHeld) {
    struct Case {
        std::int32_t key, modifiers;
        ViewKeyAction action;
    };
    for (const Case& c : {
             Case{8, 0, ViewKeyAction::kClear},  // Backspace
             Case{8, kModifierCtrl, ViewKeyAction::kClear},
             Case{0x20, 0, ViewKeyAction::kBothSidesButton},
             Case{kToolBothSides, 0, ViewKeyAction::kBothSidesButton},
             Case{kViewKeyLeft, kModifierShift, ViewKeyAction::kNudge},
             Case{kViewKeyUp, 0, ViewKeyAction::kNudge},
             Case{kViewKeyRight, 0, ViewKeyAction::kNudge},
             Case{kViewKeyDown, 0, ViewKeyAction::kNudge},
             Case{kViewKeyDown, kModifierButton, ViewKeyAction::kNone},  // during a press
             Case{0x2E, 0, ViewKeyAction::kNone},                        // Delete is the menu's
             Case{'A', 0, ViewKeyAction::kNone},
         })
        EXPECT_EQ(EditViewKey(c.key, c.modifiers), c.action) << c.key << " " << c.modifiers;
}

}  // namespace
