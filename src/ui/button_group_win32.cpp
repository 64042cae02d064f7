// Drawing the buttons through the current port, the subgroup pop-up and the owner's redraw.
#include <windows.h>

#include "core/cursor.h"
#include "draw/port_win32.h"
#include "ui/button_colours.h"
#include "ui/button_group.h"
#include "ui/event_utilities.h"
#include "ui/palette_pane.h"

namespace {

constexpr std::int32_t kButtonFont = 125;
constexpr std::int32_t kButtonFontSize = 16;
constexpr std::int32_t kTextModeOpaque = 0;
constexpr std::int32_t kPatternSolid = 1;
constexpr std::int32_t kPatternGrey = 5;
constexpr RgbColor kBlack{0, 0, 0};

// The look follows from the rectangle's height alone: 25 pixels gives the large look, 10 or fewer
// the small one.
bool IsLargeRect(const IntRect& rect) {
    return rect.bottom - rect.top > 10;
}

// Where the glyph's cell starts.
IntPoint GlyphOrigin(const IntRect& rect) {
    const bool large = IsLargeRect(rect);
    // Centres a cell 17 wide and 11 (large) or 8 (small) high. A 27 by 25 button at 0, 0 gives (27
    // - 17) / 2 = 5 across and (25 - 11) / 2 = 7 down.
    return IntPoint{rect.left + (rect.right - rect.left - 17) / 2,
                    (rect.top + rect.bottom - (large ? 11 : 8)) / 2};
}

RgbColor GlyphColour(std::int32_t state) {
    if (state == kButtonDown) return RgbColor{0xFFFF, 0xFFFF, 0x4000};
    if (state == kButtonDownRed) return RgbColor{0xFFFF, 0x4000, 0x4000};
    return kBlack;
}

// A small triangle pointing right near the bottom-right corner: the button has a subgroup.
void DrawSubgroupMark(const IntRect& rect) {
    const bool large = IsLargeRect(rect);
    const std::int32_t d = large ? 4 : 3;
    const std::int32_t y0 = rect.bottom - (large ? 6 : 5);
    // Three vertical strokes, each one pixel further left and two longer, so the point faces
    // right. With right 27 and bottom 25 they stand at x = 23, 22 and 21, centred on y = 19.
    for (std::int32_t k = 0; k < 3; ++k) {
        MovePenTo(rect.right - d - k, y0 - k);
        DrawLineTo(rect.right - d - k, y0 + k);
    }
}

void DrawGlyph(std::uint8_t kind, IntPoint at) {
    if (kind == kButtonNoGlyph) return;
    DrawCharAt(static_cast<char>(kind), IntPoint{at.h, at.v - 3});
}

}  // namespace

// The caller brackets this with BeginButtonDrawing and EndButtonDrawing: the font must already be
// selected, and the glyph colour set here stays in the port until the end call makes it black.
void ButtonRecord::Draw() {
    if (IsFiller()) {
        DrawButtonBox(rect, gButtonColours);
        return;
    }
    const bool large = IsLargeRect(rect);
    const ButtonColourSet& set = state == kButtonUp ? gButtonColours : gPressedButtonColours;
    if (large) {
        DrawBevelFrame(rect, set);
    } else {
        DrawButtonBox(rect, set);
    }
    IntPoint at = GlyphOrigin(rect);
    // A large button that is down moves its glyph one pixel right and down, so it seems to sink
    // with the bevel. Small buttons have no bevel and keep the glyph still.
    if (large && state != kButtonUp) at = {at.h + 1, at.v + 1};
    SetForeColor(GlyphColour(state));
    SetTextMode(kTextModeTransparent);
    DrawGlyph(kind, at);
    SetTextMode(kTextModeOpaque);
    if (subgroup) DrawSubgroupMark(rect);
    dirty = 0;
}

void ButtonRecord::DrawPressed() {
    if (IsFiller()) {
        EraseRect(rect);
        FrameRect(rect);
        return;
    }
    DrawFrameRect(rect, state != kButtonUp ? 1 : 0);
    const IntPoint at = GlyphOrigin(rect);
    SetTextMode(kTextModeTransparent);
    DrawGlyph(kind, IntPoint{at.h + 2, at.v});
    // The grey pattern affects only the subgroup mark, and the solid pen must be back before the
    // next button is drawn.
    SetPenPattern(state != kButtonUp ? kPatternGrey : kPatternSolid);
    if (subgroup) DrawSubgroupMark(rect);
    SetPenPattern(kPatternSolid);
    dirty = 0;
}

void BeginButtonDrawing() {
    SelectPortFont(kButtonFont, kButtonFontSize, 0);
}

void EndButtonDrawing() {
    SetTextMode(kTextModeOpaque);
    SetForeColor(kBlack);
}

void UpdateButtonOwner(K_Object* owner) {
    if (auto* pane = dynamic_cast<K_Pane*>(owner)) pane->Update(kUpdateChangedButtons);
}

std::int32_t TrackSubgroupPopUp(ButtonRecord* button, std::int32_t large) {
    K_ButtonGroup* members = button->subgroup;
    if (!members || members->ButtonCount() == 0) return 0;
    // The size is settled before Layout runs and before ButtonWidth and ButtonHeight are read for
    // the hot rectangle.
    members->SetLargeButtons(large);
    IntRect laid;
    members->Layout(&laid, nullptr);
    IntPoint corner{button->rect.left, button->rect.top};
    LocalToGlobal(&corner);
    const IntRect hot{corner.h, corner.v, corner.h + members->ButtonWidth(),
                      corner.v + members->ButtonHeight()};

    auto* pane = new (std::nothrow) K_PalettePane;
    if (!pane) return 0;
    pane->Init(0);
    pane->SetButtonGroup(members);
    pane->SetPlacement(nullptr, 9);
    std::int32_t before = members->FirstDown();
    // One member has to be down before the pop-up runs, because the result is found by comparing
    // the down member before and after.
    if (before < 0) {
        members->SetButtonState(0, kButtonDown);
        before = 0;
    }
    pane->RunAsPopUp(button->rect.left, button->rect.top + 1, 3, &hot);
    // If the pop-up leaves no member down, the earlier choice is restored and the result is 0.
    if (members->FirstDown() < 0) members->SetButtonState(before, kButtonDown);
    // The group is only borrowed, so it is taken back before the pane is destroyed, and its owner
    // is cleared so that it keeps no pointer to a dead pane.
    pane->TakeButtonGroup();
    members->SetOwner(nullptr);
    pane->Destroy();

    std::int32_t chosen = members->FirstDown();
    if (chosen < 0) chosen = 0;
    button->ShowMember(chosen);
    return chosen != before ? 1 : 0;
}
