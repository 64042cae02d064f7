// K_ButtonGroup: the buttons of every tool palette, button bar and button strip: square glyph
// buttons (ButtonRecord) with a grid or strip layout, a hit test, two drawing looks (3-D bevelled
// and flat), press and drag tracking, and pop-up subgroups that open after a held press.  A
// K_PalettePane (ui/palette_pane.h) hosts a group and forwards the mouse to it.
//
// Layout, hit test, states and tracking are portable; drawing the buttons, the subgroup pop-up
// and redrawing the owner pane are Win32 (button_group_win32.cpp) and do nothing headless.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "math/int_types.h"

class K_ButtonGroup;

// Button kinds below 3 are layout fillers, not buttons.
inline constexpr std::uint8_t kButtonSpacer = 0;     // gives its width to its grid row
inline constexpr std::uint8_t kButtonFiller = 1;     // takes a strip row's remainder
inline constexpr std::uint8_t kButtonSeparator = 2;  // a 4-pixel row of a strip
inline constexpr std::uint8_t kButtonNoGlyph = 32;

// Button states.
inline constexpr std::int32_t kButtonUp = 0;
inline constexpr std::int32_t kButtonDown = 1;
inline constexpr std::int32_t kButtonDownRed = 2;

// The update reason under which a palette pane draws only its changed buttons.
inline constexpr std::int32_t kUpdateChangedButtons = -1000;
// A held press on a button with a subgroup opens the pop-up after this many 16 ms ticks.
inline constexpr std::uint32_t kSubgroupHoldTicks = 30;

struct ButtonRecord {
    std::int32_t dirty = 0;
    std::int32_t state = 0;
    IntRect rect;
    K_ButtonGroup* subgroup = nullptr;  // not owned
    std::int32_t currentMember = 0;
    std::uint8_t kind = 0;
    const char* data = nullptr;  // the help text; not owned

    // A zero-filled record on the heap; null without memory.
    static ButtonRecord* New();
    void Init(std::uint8_t newKind);
    void Free();
    // Each marks the button dirty (SetState only when the state changes).
    void SetState(std::int32_t newState);
    void SetKind(std::uint8_t newKind);
    void SetRect(const IntRect& r);
    std::int32_t GetState() const { return state; }
    std::uint8_t GetKind() const { return kind; }
    void SetData(const char* text) { data = text; }
    const char* GetData() const { return data; }
    bool IsFiller() const { return kind <= kButtonSeparator; }
    // All four edges count.
    bool Contains(std::int32_t h, std::int32_t v) const;
    // The button shows the last member that is not up (member 0 when all are up).
    void SetSubgroup(K_ButtonGroup* group);
    // The current member goes up; the next (wrapping) becomes current and goes down.
    void CycleSubgroup();
    // Takes member k's kind and help text and makes it the current member.
    void ShowMember(std::int32_t k);
    // The 3-D look and the flat look (screens of 2 bits or less); each clears the dirty flag.
    void Draw();
    void DrawPressed();
};

class K_ButtonGroup : public K_Array {
public:
    using K_Array::Init;

    // ---- building ----
    // The layout value (> 0 columns of a grid; <= 0 a strip of up to minus it per row), no
    // buttons, large buttons (27 by 25).  0, or an array error.
    std::int32_t Reset(std::int32_t layoutValue);
    // A new button of that kind at the end: its index, or the array's error (-4 also when the
    // record cannot be made).
    std::int32_t AddButton(std::uint8_t kind);
    std::int32_t InsertButton(std::int32_t index, std::uint8_t kind);
    // Removes button i and frees it: the array's result (-2 for a bad index, nothing freed).
    std::int32_t DeleteButton(std::int32_t index);
    std::int32_t Delete(std::int32_t index) override { return DeleteButton(index); }
    void SetButtonSubgroup(std::int32_t index, K_ButtonGroup* group);
    virtual void SetLargeButtons(std::int32_t flag);
    virtual void SetButtonWidth(std::int32_t width) { buttonWidth_ = width; }
    void SetButtonHeight(std::int32_t height) { buttonHeight_ = height; }
    // Frees every record, then the group.
    virtual void Dispose();

    // ---- hooks: nothing in the base ----
    virtual void ButtonPressed(std::int32_t index, std::int32_t modifiers);
    virtual void ButtonReleased(std::int32_t index, std::int32_t pressedIndex,
                                std::int32_t modifiers);
    virtual void ButtonTracked(std::int32_t index, std::int32_t previousIndex,
                               std::int32_t modifiers);
    // Shows button i's subgroup as a pop-up palette: 1 when the user chose another member.
    virtual std::int32_t RunSubgroupPopUp(std::int32_t index);

    // ---- state (an index outside the group does nothing) ----
    ButtonRecord* Button(std::int32_t index) const;
    std::int32_t ButtonCount() const { return Count(); }
    void SetButtonState(std::int32_t index, std::int32_t state);
    std::int32_t GetButtonState(std::int32_t index) const;
    std::int32_t GetButtonKind(std::int32_t index) const;
    void SetButtonKind(std::int32_t index, std::uint8_t kind);
    void SetButtonData(std::int32_t index, const char* text);
    const char* GetButtonData(std::int32_t index) const;
    void GetButtonRect(std::int32_t index, IntRect* out) const;
    void GetBounds(IntRect* out) const { *out = bounds_; }
    // The first button down goes up, button i goes down (i >= 0), the owner redraws the changes.
    void SelectExclusive(std::int32_t index);
    // The index of the first button down, or -1.
    std::int32_t FirstDown() const;

    // ---- layout and hit test ----
    // Lays the buttons out in `rect` (a strip uses its width), moved by `offset` when given;
    // the bounds come back in `rect`.  A strip without an owner pane does nothing.
    void Layout(IntRect* rect, const IntPoint* offset);
    // The button whose rectangle holds the point (the first in index order), or -1 (also for a
    // filler, and for a negative coordinate).
    std::int32_t ButtonAt(std::int32_t h, std::int32_t v) const;

    // ---- drawing ----
    void DrawAll(const IntRect* rect, std::int32_t depth);
    void DrawChanged(std::int32_t depth);

    // ---- tracking, by the palette pane ----
    void PressButton(std::int32_t index, std::int32_t again, std::int32_t modifiers,
                     std::int32_t depth);
    void TrackButton(std::int32_t index, std::int32_t previous, std::int32_t* trackingFlag,
                     std::int32_t modifiers, std::int32_t depth);
    void ReleaseButton(std::int32_t index, std::int32_t pressedIndex, std::int32_t modifiers,
                       std::int32_t depth);

    std::int32_t IsLarge() const { return large_; }
    std::int32_t LayoutValue() const { return layoutValue_; }
    std::int32_t Rows() const { return rows_; }
    std::int32_t ButtonWidth() const { return buttonWidth_; }
    std::int32_t ButtonHeight() const { return buttonHeight_; }
    void SetOwner(K_Object* pane) { owner_ = pane; }
    K_Object* Owner() const { return owner_; }

private:
    void LayoutGrid(const IntPoint* offset);
    void LayoutStrip(const IntRect& rect);
    void DrawButtons(bool onlyChanged, std::int32_t depth);

    std::int32_t large_ = 0;
    std::int32_t layoutValue_ = 0;
    std::int32_t rows_ = 0;
    std::int32_t buttonWidth_ = 0;
    std::int32_t buttonHeight_ = 0;
    IntRect bounds_;
    K_Object* owner_ = nullptr;  // the hosting palette pane; not owned
};

// The time (16 ms ticks) at which the pointer came to rest on a button with a subgroup; -1
// when no hold is timed.
extern std::int32_t gButtonHoldStart;

// A new group, reset with the layout value; null without memory.
K_ButtonGroup* NewButtonGroup(std::int32_t layoutValue);

// ---- what the platform does for the groups (Win32; nothing headless) ----
// Selects the button font (125 at 16, plain) before drawing buttons; puts opaque text and black
// back afterwards.
void BeginButtonDrawing();
void EndButtonDrawing();
// The pop-up of a button's subgroup: 1 when the user chose another member.
std::int32_t TrackSubgroupPopUp(ButtonRecord* button, std::int32_t large);
// Redraws the owner pane's changed buttons.
void UpdateButtonOwner(K_Object* owner);
