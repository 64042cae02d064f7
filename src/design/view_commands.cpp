/*
 * Translates menu codes, key codes and view kinds into small values that tell a view what to do;
 * carrying them out is left to the caller. Two constant tables pair four-character codes with
 * commands, and one template searches either of them, so both lookups treat an unlisted code
 * alike. Key-downs go through a switch instead, and the facing view kind is worked out from
 * whether the number is odd or even. No state is kept between calls, so they can come in any
 * order.
 */
#include "design/view_commands.h"

#include <cstddef>

#include "app/frame_keys.h"
#include "design/tool_codes.h"
#include "design/view_notices.h"
#include "ui/event_utilities.h"

namespace {

// CommandOf reads the members code and command by name, so both entry types have to keep these two
// names.
struct EditEntry {
    std::int32_t code;
    ViewCommand command;
};

// Values left out of a row take ViewCommand's default of 0. The six kEditOperation rows therefore
// yield identical commands, and the caller must go by the code to tell undo from paste. Keep each
// code unique, because the search stops at the first match.
constexpr EditEntry kEditCommands[] = {
    {FourCC("UNDO"), {ViewAction::kEditOperation}},
    {FourCC("CUTT"), {ViewAction::kEditOperation}},
    {FourCC("COPY"), {ViewAction::kEditOperation}},
    {FourCC("PAST"), {ViewAction::kEditOperation}},
    {FourCC("CLER"), {ViewAction::kEditOperation}},
    {FourCC("DUPL"), {ViewAction::kEditOperation}},
    {FourCC("GRUP"), {ViewAction::kGroup, 1}},
    {FourCC("UGRP"), {ViewAction::kGroup, 0}},
    {FourCC("SEAL"), {ViewAction::kSelectAll, 1}},
    {FourCC("DEAL"), {ViewAction::kSelectAll, 0}},
    {FourCC("LOCK"), {ViewAction::kLockOrHide, 1, 1}},
    {FourCC("UNLK"), {ViewAction::kLockOrHide, 1, 0}},
    {FourCC("HIAL"), {ViewAction::kLockOrHide, 2, 1}},
    {FourCC("SHAL"), {ViewAction::kLockOrHide, 2, 0}},
    {FourCC("FLAT"), {ViewAction::kShading, 0}},
    {FourCC("GOUR"), {ViewAction::kShading, 1}},
    {FourCC("TPAR"), {ViewAction::kOpacity, 0}},
    {FourCC("TLUC"), {ViewAction::kOpacity, 0x8000}},
    {FourCC("OPAK"), {ViewAction::kOpacity, 0xFFFF}},
    {FourCC("COLR"), {ViewAction::kColour}},
    {FourCC("CLRP"), {ViewAction::kPickColour}},
    {FourCC("SIDS"), {ViewAction::kSides}},
    {FourCC("SKEW"), {ViewAction::kResetTransform, kToolSkew}},
    {FourCC("USCL"), {ViewAction::kResetTransform, kToolResize}},
    {FourCC("UROT"), {ViewAction::kResetTransform, kToolRotate}},
    {FourCC("PRNT"), {ViewAction::kPrint}},
    {FourCC("NLAY"), {ViewAction::kTellWindow, kNoticeComing, kCodeLayers}},
    {FourCC("DLAY"), {ViewAction::kTellWindow, kNoticeRemoval, kCodeLayers}},
    {FourCC("MAGN"), {ViewAction::kTellWindow, kCommandKindPalette, kToolZoomInStep}},
    {FourCC("MINI"), {ViewAction::kTellWindow, kCommandKindPalette, kToolZoomOutStep}},
    {FourCC("ELIT"), {ViewAction::kLightingModel}},
    {FourCC("DEFL"), {ViewAction::kDefaultsPage}},
    {FourCC("CTRW"), {ViewAction::kCentreWorld}},
    {FourCC("VRGB"), {ViewAction::kRestorePanes}},
};

struct DesignEntry {
    std::int32_t code;
    DesignViewCommand command;
};

// In the kProfile rows -1 leaves a property as it is: EXTR sets form 1 and keeps the ends, SNGL
// sets ends 4 and keeps the form. The -1 has to be written out, since an omitted value would be 0.
constexpr DesignEntry kDesignCommands[] = {
    {FourCC("VTOP"), {DesignViewAction::kViewKind, 1}},
    {FourCC("VBOT"), {DesignViewAction::kViewKind, 2}},
    {FourCC("VFRN"), {DesignViewAction::kViewKind, 3}},
    {FourCC("VBAK"), {DesignViewAction::kViewKind, 4}},
    {FourCC("VRIT"), {DesignViewAction::kViewKind, 5}},
    {FourCC("VLFT"), {DesignViewAction::kViewKind, 6}},
    {FourCC("VOPP"), {DesignViewAction::kOppositeKind}},
    {FourCC("OCTO"), {DesignViewAction::kCentreOnHome}},
    {FourCC("CTOV"), {DesignViewAction::kCentreOnObserver}},
    {FourCC("OTCV"), {DesignViewAction::kObserverToCentre}},
    {FourCC("CTRO"), {DesignViewAction::kObserverToHome}},
    {FourCC("TILT"), {DesignViewAction::kLevelObserver}},
    {FourCC("LEVL"), {DesignViewAction::kLevels}},
    {FourCC("EXTR"), {DesignViewAction::kProfile, 1, -1}},
    {FourCC("CONV"), {DesignViewAction::kProfile, 2, -1}},
    {FourCC("ELLP"), {DesignViewAction::kProfile, 4, -1}},
    {FourCC("SNGL"), {DesignViewAction::kProfile, -1, 4}},
    {FourCC("DOBL"), {DesignViewAction::kProfile, -1, 3}},
    {FourCC("FLIP"), {DesignViewAction::kFlipPrisms}},
    {FourCC("OBJP"), {DesignViewAction::kObjectProperties}},
    {FourCC("CTRV"), {DesignViewAction::kHomeAtObserver}},
    {FourCC("OCTR"), {DesignViewAction::kHomeAtCentre}},
};

// The command of `code` in a table; none for a code the table does not list.
template <typename Entry, std::size_t N>
auto CommandOf(const Entry (&table)[N], std::int32_t code) -> decltype(table[0].command) {
    // The result is a copy of the row's command, because decltype of the member names the plain
    // command type and not a reference into the table.
    for (const Entry& entry : table)
        if (entry.code == code) return entry.command;
    // Both command types default to action kNone with 0 for both arguments, which is what the
    // empty braces produce.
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
    // Tested before the key, so even Delete is ignored while a button is down. Only this bit
    // counts; other modifier bits do not change the answer.
    if (modifiers & kModifierButton) return ViewKeyAction::kNone;
    switch (key) {
        case kKeyBackspace:
        case kViewKeyDelete:  // the Edit menu's "Delete" shows Del: it deletes as Backspace does
            return ViewKeyAction::kClear;
        case kKeySpace:
        case kToolBothSides:
            return ViewKeyAction::kBothSidesButton;
        // The four arrows share one answer, so the caller still needs the key itself to know the
        // direction.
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
    // Relies on facing kinds being neighbours with the odd one first: 3 gives 4, and 4 gives 3.
    // The kind must lie in 1 to 6; it is not checked, and 0 would give -1.
    return kind % 2 == 1 ? kind + 1 : kind - 1;
}
