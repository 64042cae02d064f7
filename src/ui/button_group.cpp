/*
 * Keeps a set of buttons as an array of pointers to heap records and carries them through
 * building, layout, drawing and mouse tracking. Layout gives each record its rectangle, and
 * ButtonAt turns a point into the index that the tracking calls take, so layout must come before
 * hit testing. Changes to state, kind or rectangle only mark a record dirty; the press, track and
 * release calls then redraw the dirty ones. A record can carry a subgroup, one member of which it
 * displays, and holding such a button down opens the subgroup as a pop-up.
 */
#include "ui/button_group.h"

#include <algorithm>
#include <new>

#include "core/memory.h"
#include "core/ticks.h"

// The tick at which the current hold began, shared by all groups; -1 means that no hold is being
// timed.
std::int32_t gButtonHoldStart = -1;

namespace {

constexpr std::int32_t kLargeWidth = 27;
constexpr std::int32_t kLargeHeight = 25;
constexpr std::int32_t kSmallHeight = 18;
constexpr std::int32_t kSeparatorHeight = 4;

}  // namespace

// ---- ButtonRecord ---------------------------------------------------------------------------

ButtonRecord* ButtonRecord::New() {
    // The block comes from AllocateZeroed, so Free hands it back with FreeBlock rather than
    // delete. The answer is null when memory runs out.
    void* block = AllocateZeroed(sizeof(ButtonRecord));
    return block ? new (block) ButtonRecord : nullptr;
}

void ButtonRecord::Init(std::uint8_t newKind) {
    state = kButtonUp;
    rect = IntRect{};
    subgroup = nullptr;
    currentMember = 0;
    kind = newKind;
    data = nullptr;
    dirty = 1;
}

void ButtonRecord::Free() {
    // Gives back the record's own block; a subgroup it points to is not disposed here.
    FreeBlock(this);
}

void ButtonRecord::SetState(std::int32_t newState) {
    // An unchanged state leaves dirty alone, so TrackButton can set every button up without
    // redrawing those that already were.
    if (state == newState) return;
    state = newState;
    dirty = 1;
}

void ButtonRecord::SetKind(std::uint8_t newKind) {
    kind = newKind;
    dirty = 1;
}

void ButtonRecord::SetRect(const IntRect& r) {
    rect = r;
    dirty = 1;
}

bool ButtonRecord::Contains(std::int32_t h, std::int32_t v) const {
    // All four edges count as inside, so neighbours overlap on their shared edge; ButtonAt settles
    // this by taking the lower index.
    return h >= rect.left && h <= rect.right && v >= rect.top && v <= rect.bottom;
}

void ButtonRecord::ShowMember(std::int32_t k) {
    // An index outside the subgroup gives null, and the record keeps what it showed. Otherwise it
    // takes the member's kind and shares its data pointer.
    ButtonRecord* member = subgroup ? subgroup->Button(k) : nullptr;
    if (!member) return;
    kind = member->kind;
    data = member->data;
    currentMember = k;
    dirty = 1;
}

void ButtonRecord::SetSubgroup(K_ButtonGroup* group) {
    subgroup = group;
    if (!group) return;
    // With no member down the first is shown; with several the loop runs on and the last wins, so
    // up, down, down shows index 2.
    std::int32_t shown = 0;
    for (std::int32_t i = 0; i < group->ButtonCount(); ++i) {
        if (group->GetButtonState(i) != kButtonUp) shown = i;
    }
    ShowMember(shown);
    dirty = 1;
}

void ButtonRecord::CycleSubgroup() {
    if (!subgroup || subgroup->ButtonCount() == 0) return;
    // currentMember still names the old member here; ShowMember updates it last. With three
    // members and currentMember 2, next is (2 + 1) % 3 = 0.
    subgroup->SetButtonState(currentMember, kButtonUp);
    const std::int32_t next = (currentMember + 1) % subgroup->ButtonCount();
    subgroup->SetButtonState(next, kButtonDown);
    ShowMember(next);
}

// ---- building -------------------------------------------------------------------------------

K_ButtonGroup* NewButtonGroup(std::int32_t layoutValue) {
    auto* group = new (std::nothrow) K_ButtonGroup;
    // A group whose array cannot be set up is disposed, so the caller gets either a ready group or
    // null.
    if (group && group->Reset(layoutValue) != 0) {
        group->Dispose();
        return nullptr;
    }
    return group;
}

std::int32_t K_ButtonGroup::Reset(std::int32_t layoutValue) {
    layoutValue_ = layoutValue;
    // A group set up again lets go of the buttons it had.
    for (std::int32_t i = 0; i < Count(); ++i)
        Button(i)->Free();
    const std::int32_t result = K_Array::Init(0, kPointerSize, 16);
    // With large_ cleared the flag 1 differs from it, so SetLargeButtons cannot return early and
    // sets the sizes afresh.
    large_ = 0;
    SetLargeButtons(1);
    return result;
}

void K_ButtonGroup::SetLargeButtons(std::int32_t flag) {
    // A height of 0 means the sizes are not set yet, so the call goes on even when the flag
    // matches.
    if (flag == large_ && buttonHeight_ != 0) return;
    large_ = flag;
    // Both sizes are 27 wide and differ only in height. Existing buttons take the new size at the
    // next Layout.
    buttonWidth_ = kLargeWidth;
    buttonHeight_ = flag ? kLargeHeight : kSmallHeight;
}

std::int32_t K_ButtonGroup::AddButton(std::uint8_t kind) {
    return InsertButton(Count(), kind);
}

std::int32_t K_ButtonGroup::InsertButton(std::int32_t index, std::uint8_t kind) {
    ButtonRecord* button = ButtonRecord::New();
    if (!button) return kArrayNoMemory;
    button->Init(kind);
    // An index outside the list appends, which AddButton uses by passing Count(). The group owns
    // the record only once the array has taken it, so each failure frees it here.
    if (index >= Count() || index < 0) {
        const std::int32_t appended = AppendPointer(button);
        if (appended < 0) button->Free();
        return appended;
    }
    const std::int32_t result = K_Array::Insert(index, &button);
    if (result < 0) {
        button->Free();
        return result;
    }
    return index;
}

std::int32_t K_ButtonGroup::DeleteButton(std::int32_t index) {
    // Fetched before the delete, because afterwards the index names another record or none; it is
    // freed only if the array let go of it.
    ButtonRecord* button = Button(index);
    const std::int32_t result = K_Array::Delete(index);
    if (result == 0 && button) button->Free();
    return result;
}

void K_ButtonGroup::Dispose() {
    // The records are freed while the array still holds their pointers; the zero count then keeps
    // Button from handing out a freed one.
    for (std::int32_t i = 0; i < Count(); ++i)
        Button(i)->Free();
    SetCount(0);
    Destroy();
}

void K_ButtonGroup::SetButtonSubgroup(std::int32_t index, K_ButtonGroup* group) {
    if (ButtonRecord* button = Button(index)) button->SetSubgroup(group);
}

// Does nothing here. PressButton calls it after the state change and before the redraw, so states
// changed in it show at once.
void K_ButtonGroup::ButtonPressed(std::int32_t, std::int32_t) {}

void K_ButtonGroup::ButtonReleased(std::int32_t, std::int32_t, std::int32_t) {}

void K_ButtonGroup::ButtonTracked(std::int32_t, std::int32_t, std::int32_t) {}

std::int32_t K_ButtonGroup::RunSubgroupPopUp(std::int32_t index) {
    ButtonRecord* button = Button(index);
    return button ? TrackSubgroupPopUp(button, large_) : 0;
}

// ---- state ----------------------------------------------------------------------------------

ButtonRecord* K_ButtonGroup::Button(std::int32_t index) const {
    // The index-taking calls rely on this check: the -1 from FirstDown or ButtonAt gives null, and
    // they do nothing with it.
    if (index < 0 || index >= Count()) return nullptr;
    return static_cast<ButtonRecord*>(PointerAt(index));
}

void K_ButtonGroup::SetButtonState(std::int32_t index, std::int32_t state) {
    if (ButtonRecord* button = Button(index)) button->SetState(state);
}

std::int32_t K_ButtonGroup::GetButtonState(std::int32_t index) const {
    const ButtonRecord* button = Button(index);
    return button ? button->state : 0;
}

std::int32_t K_ButtonGroup::GetButtonKind(std::int32_t index) const {
    const ButtonRecord* button = Button(index);
    return button ? button->kind : 0;
}

void K_ButtonGroup::SetButtonKind(std::int32_t index, std::uint8_t kind) {
    if (ButtonRecord* button = Button(index)) button->SetKind(kind);
}

void K_ButtonGroup::SetButtonData(std::int32_t index, const char* text) {
    if (ButtonRecord* button = Button(index)) button->SetData(text);
}

const char* K_ButtonGroup::GetButtonData(std::int32_t index) const {
    const ButtonRecord* button = Button(index);
    return button ? button->data : nullptr;
}

void K_ButtonGroup::GetButtonRect(std::int32_t index, IntRect* out) const {
    if (const ButtonRecord* button = Button(index)) *out = button->rect;
}

std::int32_t K_ButtonGroup::FirstDown() const {
    for (std::int32_t i = 0; i < Count(); ++i) {
        if (Button(i)->state == kButtonDown) return i;
    }
    return -1;
}

void K_ButtonGroup::SelectExclusive(std::int32_t index) {
    // With no button down this does nothing. Only the first down button is raised, so the choice
    // stays exclusive only if at most one was down. A negative index just clears the selection.
    SetButtonState(FirstDown(), kButtonUp);
    if (index >= 0) SetButtonState(index, kButtonDown);
    UpdateButtonOwner(owner_);
}

// ---- layout ---------------------------------------------------------------------------------

void K_ButtonGroup::LayoutGrid(const IntPoint* offset) {
    const std::int32_t n = layoutValue_;
    const std::int32_t w = buttonWidth_;
    const std::int32_t h = buttonHeight_;
    // Rounds up: 7 buttons in 3 columns give (7 + 2) / 3 = 3 rows.
    rows_ = (Count() + n - 1) / n;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const std::int32_t column = i % n;
        const std::int32_t row = i / n;
        // In 3 columns, large button 4 falls in column 1, row 1 and gets 27, 25, 54, 50.
        IntRect rect{column * w, row * h, column * w + w, row * h + h};
        // Taken before the offset is added, so the bounds give the grid's size, not its place.
        bounds_.right = std::max(bounds_.right, rect.right);
        bounds_.bottom = std::max(bounds_.bottom, rect.bottom);
        if (offset)
            rect.Set(rect.left + offset->h, rect.top + offset->v, rect.right + offset->h,
                     rect.bottom + offset->v);
        Button(i)->SetRect(rect);
    }
    // A single column has no other button to widen, and n - 1 would make the division below fail.
    if (n < 2) return;
    // A spacer that ends a row gives its width to the other buttons of the row.
    const std::int32_t share = w / (n - 1);
    for (std::int32_t i = n - 1; i < Count(); i += n) {
        if (Button(i)->kind != kButtonSpacer) continue;
        Button(i)->SetRect(IntRect{});
        for (std::int32_t j = 0; j <= n - 2; ++j) {
            ButtonRecord* button = Button(i - (n - 1) + j);
            IntRect rect = button->rect;
            // Each button widens by share and shifts by what those before it gained. With n = 4
            // and w = 27 the share is 9, so 0-27, 27-54, 54-81 become 0-36, 36-72, 72-108.
            rect.left += j * share;
            rect.right += (j + 1) * share;
            button->SetRect(rect);
        }
    }
}

void K_ButtonGroup::LayoutStrip(const IntRect& rect) {
    // A negative layoutValue_ selects the strip: -4 means at most four buttons in a row.
    const std::int32_t perRow = -layoutValue_;
    const std::int32_t width = rect.right - rect.left;
    bounds_.Set(rect.left, rect.top, rect.right, rect.top);
    std::int32_t y = 0;
    std::int32_t k = 0;
    while (k < Count()) {
        std::int32_t end = std::min(k + perRow, Count());
        // A separator cuts the row short. When it stands at k itself the row is empty, and the
        // separator gets a thin line of its own.
        for (std::int32_t i = k; i < end; ++i) {
            if (Button(i)->kind == kButtonSeparator) {
                end = i;
                break;
            }
        }
        const std::int32_t n = end - k;
        if (n == 0) {
            Button(k)->SetRect(IntRect{0, y, width, y + kSeparatorHeight});
            y += kSeparatorHeight;
            ++k;
            continue;
        }
        std::int32_t widest = end - 1;  // the remainder goes to the first filler, else the last
        for (std::int32_t i = k; i < end; ++i) {
            if (Button(i)->kind == kButtonFiller) {
                widest = i;
                break;
            }
        }
        std::int32_t x = 0;
        for (std::int32_t i = k; i < end; ++i) {
            // A width of 100 over 3 buttons gives 33 each and 1 left over; with a filler second
            // the widths are 33, 34, 33, and the row ends exactly at 100.
            const std::int32_t w = width / n + (i == widest ? width % n : 0);
            Button(i)->SetRect(IntRect{x, y, x + w, y + buttonHeight_});
            x += w;
        }
        y += buttonHeight_;
        k = end;
    }
    for (std::int32_t i = 0; i < Count(); ++i) {
        bounds_.bottom = std::max(bounds_.bottom, Button(i)->rect.bottom);
    }
}

void K_ButtonGroup::Layout(IntRect* rect, const IntPoint* offset) {
    // A strip needs an owner; without one, rect and the old bounds stay untouched. A grid does
    // not.
    if (layoutValue_ <= 0 && !owner_) return;
    bounds_ = IntRect{};
    if (layoutValue_ > 0) {
        LayoutGrid(offset);
    } else {
        LayoutStrip(*rect);
    }
    *rect = bounds_;
}

std::int32_t K_ButtonGroup::ButtonAt(std::int32_t h, std::int32_t v) const {
    if (h < 0 || v < 0) return -1;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const ButtonRecord* button = Button(i);
        // The first hit ends the search, so a filler answers -1 just as empty space does.
        if (button->Contains(h, v)) return button->IsFiller() ? -1 : i;
    }
    return -1;
}

// ---- drawing --------------------------------------------------------------------------------

void K_ButtonGroup::DrawButtons(bool onlyChanged, std::int32_t depth) {
    BeginButtonDrawing();
    for (std::int32_t i = 0; i < Count(); ++i) {
        ButtonRecord* button = Button(i);
        if (onlyChanged && !button->dirty) continue;
        // At a depth of 2 or less each button goes through DrawPressed, whatever its state.
        if (depth > 2) {
            button->Draw();
        } else {
            button->DrawPressed();
        }
    }
    EndButtonDrawing();
}

void K_ButtonGroup::DrawAll(const IntRect*, std::int32_t depth) {
    DrawButtons(false, depth);
}

void K_ButtonGroup::DrawChanged(std::int32_t depth) {
    DrawButtons(true, depth);
}

// ---- tracking -------------------------------------------------------------------------------

void K_ButtonGroup::PressButton(std::int32_t index, std::int32_t, std::int32_t modifiers,
                                std::int32_t depth) {
    gButtonHoldStart = -1;
    ButtonRecord* button = Button(index);
    if (!button) return;
    // Toggles: any state other than up goes back to up.
    button->SetState(button->state == kButtonUp ? kButtonDown : kButtonUp);
    ButtonPressed(index, modifiers);
    DrawChanged(depth);
}

void K_ButtonGroup::TrackButton(std::int32_t index, std::int32_t previous,
                                std::int32_t* trackingFlag, std::int32_t modifiers,
                                std::int32_t depth) {
    if (index != previous) {
        // Until the flag is set, which happens when the pointer first enters a button, leaving the
        // previous one does not raise it.
        if (*trackingFlag && previous != -1) SetButtonState(previous, kButtonUp);
        if (index != -1) {
            *trackingFlag = 1;
            // Raising all of them first leaves just one button down during a drag.
            for (std::int32_t i = 0; i < Count(); ++i)
                SetButtonState(i, kButtonUp);
            SetButtonState(index, kButtonDown);
        }
        DrawChanged(depth);
        gButtonHoldStart = -1;
    }
    const ButtonRecord* button = Button(index);
    if (button && button->subgroup) {
        const auto now = static_cast<std::int32_t>(SixteenthTicks());
        // The first call on a button only notes the time, so the caller must keep calling with the
        // same index while the mouse is held for the pop-up to open.
        if (gButtonHoldStart == -1) {
            gButtonHoldStart = now;
        } else if (static_cast<std::uint32_t>(now - gButtonHoldStart) > kSubgroupHoldTicks) {
            // An answer of 1 counts as a press, and ButtonPressed then runs instead of
            // ButtonTracked; any other answer goes on to ButtonTracked.
            if (RunSubgroupPopUp(index) == 1) {
                DrawChanged(depth);
                ButtonPressed(index, modifiers);
                return;
            }
        }
    }
    ButtonTracked(index, previous, modifiers);
}

void K_ButtonGroup::ReleaseButton(std::int32_t index, std::int32_t pressedIndex,
                                  std::int32_t modifiers, std::int32_t depth) {
    // The hook runs before the redraw, so states it changes are drawn in the same call.
    ButtonReleased(index, pressedIndex, modifiers);
    DrawChanged(depth);
}
