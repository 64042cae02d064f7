// The colour bar: its drawing, the held press that opens the palette and the apply notice.
#include <windows.h>

#include "app/color_bar_pane.h"
#include "app/controller.h"
#include "app/scene_host.h"
#include "core/cursor.h"
#include "core/ticks.h"
#include "draw/port_win32.h"
#include "math/angles.h"
#include "ui/color_palette_pane.h"
#include "ui/event_utilities.h"

namespace {

constexpr std::int32_t kArrowCursor = 0;
// A press held longer than this many ticks of 16 ms opens the palette.
constexpr std::uint32_t kHoldTicks = 15;

std::uint32_t SystemTicks() {
    return TickCount();
}

K_ColorBarPane::TickSource gTickSource = SystemTicks;

}  // namespace

void K_ColorBarPane::SetTickSource(TickSource source) {
    // Null brings back the system clock, so the pointer can be called without a test.
    gTickSource = source ? source : SystemTicks;
}

void K_ColorBarPane::AttachSceneHostDefaults(K_Controller* owner, K_SceneHost* host) {
    // The owner is kept even without a host. The colour is taken over only together with a
    // palette; otherwise the bar keeps the one it had.
    owner_ = owner;
    if (!host) return;
    EditorDefaults defaults;
    ::AttachSceneHostDefaults(&defaults, host);
    palette_ = static_cast<K_ColorPalettePane*>(defaults.palette);
    if (palette_) colour_ = defaults.colour;
}

void K_ColorBarPane::SelectPaletteColor(const RgbColor& colour) {
    if (palette_) palette_->SelectColor(colour);
}

IntRect K_ColorBarPane::LocalRect() const {
    return IntRect{0, 0, frame_.right - frame_.left, frame_.bottom - frame_.top};
}

void K_ColorBarPane::DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) {
    // The pen mode is kept because PenNormal resets it, and it is put back before the base class
    // draws.
    std::int32_t keptMode = 0;
    GetPenMode(&keptMode);
    PenNormal();
    const IntRect rect = LocalRect();
    if (PortDepth() <= 2) {
        EraseRect(rect);
    } else {
        SetForeColor(kColorBarGrey);
        PaintRect(rect);
    }
    SetForeColor(kBlackColor);
    FrameRect(rect);

    const IntRect inner{rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2};
    SetForeColor(colour_);
    PaintRect(inner);
    SetForeColor(kBlackColor);
    // A small triangle pointing right at the inner rectangle's right end.
    for (std::int32_t i = 0; i < 4; ++i) {
        // Four upright lines, each starting one lower and ending one higher than the last: from
        // top + 2 to top + 8 at right - 7, down to the single row top + 5 at right - 4.
        const std::int32_t x = inner.right - 7 + i;
        MovePenTo(x, inner.top + 2 + i);
        DrawLineTo(x, inner.top + 8 - i);
    }
    FrameRect(inner);
    SetPenMode(keptMode);
    K_Pane::DrawContents(reason, h, v);
}

void K_ColorBarPane::AdjustFrame(IntRect* rect, IntPoint*, std::int32_t mode, std::int32_t) {
    if (owner_) owner_->AdjustPaneFrame(rect, mode, kColorBarPaneKind);
}

void K_ColorBarPane::SendApplyNotice() {
    // The notice carries neither sender nor colour, so the owner has to read the colour from the
    // bar.
    if (owner_) owner_->ReceiveCommand(nullptr, kColorBarNoticeKind, kApplyColourNotice, 0);
}

void K_ColorBarPane::MouseDown(std::int32_t, std::int32_t, std::int32_t modifiers) {
    if (modifiers & kModifierDoubleClick) SendApplyNotice();
    // The shift turns milliseconds into units of 16 ms, the same unit MouseMove compares with.
    pressTime_ = gTickSource() >> 4;
}

void K_ColorBarPane::MouseUp(std::int32_t, std::int32_t, std::int32_t modifiers) {
    if (modifiers & kModifierDoubleClick) SendApplyNotice();
}

std::int32_t K_ColorBarPane::HandleCommand(std::int32_t code, std::int32_t) {
    if (code != kCommandApplyColour) return 0;
    SendApplyNotice();
    return 1;
}

// The hold is measured only when a move is reported; no timer is started here. A press at 1000 ms
// is stored as 62, and the palette can open once the count reaches 78, at 1248 ms, because the
// difference must exceed 15.
void K_ColorBarPane::MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                               std::int32_t inside) {
    const IntRect rect = LocalRect();
    const bool over =
        inside && h >= rect.left && h < rect.right && v >= rect.top && v < rect.bottom;
    const std::uint32_t now = gTickSource() >> 4;
    const std::uint32_t held = now >= pressTime_ ? now - pressTime_ : pressTime_ - now;
    if ((modifiers & 1) && over && held > kHoldTicks && palette_) {
        IntRect place = rect;
        // The picker is placed in screen coordinates, so a copy is converted and the local
        // rectangle stays as it is.
        LocalToGlobalRect(&place, GetHwnd());
        // The picker works on a copy, so closing it without a choice leaves the bar's colour
        // alone.
        RgbColor colour = colour_;
        if (palette_->PopUpPicker(place.right + 2, 0, &colour, &place) != 0) {
            // Stored before the notice, since the owner applies whatever colour the bar holds at
            // that moment.
            colour_ = colour;
            Update(kUpdateFull);
            SendApplyNotice();
        }
    }
    SetCursorById(kArrowCursor);
}

void K_ColorBarPane::ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t) {
    IntRect rect = LocalRect();
    ClampRectNearPoint(&rect, h, v);
    ShowHelpText(h, v, &rect, "Use the Color Bar to change the color of an object.");
}
