// The editing views' command tables: what each menu command asks of the editing view and of the
// design view, and the codes that are neither's.
#include "design/view_commands.h"

#include <gtest/gtest.h>

#include "design/tool_codes.h"
#include "design/view_notices.h"
#include "ui/event_utilities.h"

namespace {

// Pins the tables that turn a menu command's four-character code into an action with two
// arguments, one table for the editing view and one for the design view. A code that a table
// doesn't own yields kNone, which lets the design view try its own table first and leave the rest
// to the editing view's. The file also fixes the pairs of opposite view kinds and the action each
// key asks for. All of it runs on plain values, with no view or window.
TEST(ViewCommands, FourCharacterCodesPutTheFirstCharacterHigh) {
    // One byte per character, the first in the top byte: U is 0x55, N 0x4E, D 0x44 and O 0x4F. The
    // order matters to whatever compares these codes as integers.
    EXPECT_EQ(FourCC("UNDO"), 0x554E444F);
    EXPECT_EQ(FourCC("VTOP"), 0x56544F50);
}

TEST(ViewCommands, TheEditingViewsTableGivesEachCommandItsActionAndArguments) {
    // What the two numbers mean depends on the action, so they can't be read without it.
    struct Case {
        std::int32_t code;
        ViewAction action;
        std::int32_t argument, second;
    };
    // For kLockOrHide the argument picks the pair (1 for locking, 2 for hiding) and the second
    // number applies it with 1 or undoes it with 0. For kTellWindow they are a kind and the code
    // that goes with it. Opacity runs from 0 to 0xFFFF with 0x8000 in the middle. UNDO, DUPL and
    // CLER give identical results, so whoever carries out kEditOperation still needs the original
    // code to tell them apart.
    for (const Case& c : {
             Case{FourCC("UNDO"), ViewAction::kEditOperation, 0, 0},
             Case{FourCC("DUPL"), ViewAction::kEditOperation, 0, 0},
             Case{FourCC("CLER"), ViewAction::kEditOperation, 0, 0},
             Case{FourCC("GRUP"), ViewAction::kGroup, 1, 0},
             Case{FourCC("UGRP"), ViewAction::kGroup, 0, 0},
             Case{FourCC("SEAL"), ViewAction::kSelectAll, 1, 0},
             Case{FourCC("DEAL"), ViewAction::kSelectAll, 0, 0},
             Case{FourCC("LOCK"), ViewAction::kLockOrHide, 1, 1},
             Case{FourCC("UNLK"), ViewAction::kLockOrHide, 1, 0},
             Case{FourCC("HIAL"), ViewAction::kLockOrHide, 2, 1},
             Case{FourCC("SHAL"), ViewAction::kLockOrHide, 2, 0},
             Case{FourCC("FLAT"), ViewAction::kShading, 0, 0},
             Case{FourCC("GOUR"), ViewAction::kShading, 1, 0},
             Case{FourCC("TPAR"), ViewAction::kOpacity, 0, 0},
             Case{FourCC("TLUC"), ViewAction::kOpacity, 0x8000, 0},
             Case{FourCC("OPAK"), ViewAction::kOpacity, 0xFFFF, 0},
             Case{FourCC("SKEW"), ViewAction::kResetTransform, kToolSkew, 0},
             Case{FourCC("USCL"), ViewAction::kResetTransform, kToolResize, 0},
             Case{FourCC("UROT"), ViewAction::kResetTransform, kToolRotate, 0},
             Case{FourCC("NLAY"), ViewAction::kTellWindow, kNoticeComing, kCodeLayers},
             Case{FourCC("DLAY"), ViewAction::kTellWindow, kNoticeRemoval, kCodeLayers},
             Case{FourCC("MAGN"), ViewAction::kTellWindow, kCommandKindPalette, kToolZoomInStep},
             Case{FourCC("MINI"), ViewAction::kTellWindow, kCommandKindPalette, kToolZoomOutStep},
             Case{FourCC("CLRP"), ViewAction::kPickColour, 0, 0},
             Case{FourCC("VRGB"), ViewAction::kRestorePanes, 0, 0},
             // The design view's own commands and unknown codes are not the editing view's.
             Case{FourCC("VTOP"), ViewAction::kNone, 0, 0},
             Case{0, ViewAction::kNone, 0, 0},
         }) {
        const ViewCommand command = EditViewCommand(c.code);
        // Hex output shows the failing code as its four character bytes, which is easier to match
        // to a row than a decimal number.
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
    // The profile commands set one number each and leave -1 in the other, so -1 must not be taken
    // as a value. The same 4 is therefore no clash: ELLP has it as the argument, SNGL as the
    // second number. The view kinds 1 to 6 are the numbers that the opposite-kind test below pairs
    // up.
    for (const Case& c : {
             Case{FourCC("VTOP"), DesignViewAction::kViewKind, 1, 0},
             Case{FourCC("VBOT"), DesignViewAction::kViewKind, 2, 0},
             Case{FourCC("VFRN"), DesignViewAction::kViewKind, 3, 0},
             Case{FourCC("VBAK"), DesignViewAction::kViewKind, 4, 0},
             Case{FourCC("VRIT"), DesignViewAction::kViewKind, 5, 0},
             Case{FourCC("VLFT"), DesignViewAction::kViewKind, 6, 0},
             Case{FourCC("VOPP"), DesignViewAction::kOppositeKind, 0, 0},
             Case{FourCC("OTCV"), DesignViewAction::kObserverToCentre, 0, 0},
             Case{FourCC("CTRO"), DesignViewAction::kObserverToHome, 0, 0},
             Case{FourCC("EXTR"), DesignViewAction::kProfile, 1, -1},
             Case{FourCC("CONV"), DesignViewAction::kProfile, 2, -1},
             Case{FourCC("ELLP"), DesignViewAction::kProfile, 4, -1},
             Case{FourCC("SNGL"), DesignViewAction::kProfile, -1, 4},
             Case{FourCC("DOBL"), DesignViewAction::kProfile, -1, 3},
             Case{FourCC("CTRV"), DesignViewAction::kHomeAtObserver, 0, 0},
             Case{FourCC("OCTR"), DesignViewAction::kHomeAtCentre, 0, 0},
             // The editing view's commands fall through to its own table.
             Case{FourCC("UNDO"), DesignViewAction::kNone, 0, 0},
         }) {
        const DesignViewCommand command = DesignViewCommandFor(c.code);
        EXPECT_EQ(command.action, c.action) << std::hex << c.code;
        EXPECT_EQ(command.argument, c.argument) << std::hex << c.code;
        EXPECT_EQ(command.second, c.second) << std::hex << c.code;
    }
}

TEST(ViewCommands, OppositeKindsPairTopBottomFrontBackRightLeft) {
    // Entry 0 is a filler so that the kind itself can be the index. The pairs are 1 with 2, 3 with
    // 4 and 5 with 6, so taking the opposite twice leads back to the start.
    const std::int32_t opposite[] = {0, 2, 1, 4, 3, 6, 5};
    for (std::int32_t kind = 1; kind <= 6; ++kind)
        EXPECT_EQ(OppositeViewKind(kind), opposite[kind]) << kind;
}

}  // namespace

namespace {

// The key argument takes tool codes too: kToolBothSides gives the same action as the space bar,
// 0x20. Ctrl leaves clearing in place and Shift leaves nudging in place, while kModifierButton
// turns an arrow key into no action, so a selection isn't nudged in the middle of a press. A key
// without a meaning, such as A, gives kNone.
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
             Case{0x2E, 0, ViewKeyAction::kClear},  // Delete, as the menu shows
             Case{0x2E, kModifierCtrl, ViewKeyAction::kClear},
             Case{'A', 0, ViewKeyAction::kNone},
         })
        EXPECT_EQ(EditViewKey(c.key, c.modifiers), c.action) << c.key << " " << c.modifiers;
}

}  // namespace
