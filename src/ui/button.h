// The system-backed button family: K_Button (the base of every "BUTTON", "STATIC", "COMBOBOX"
// and "LISTBOX" control), K_PushButton, K_StaticControl, K_CheckBox, K_RadioButton, K_GroupBox,
// K_ComboBox, K_ListBox, K_ExtendedListBox and the scroll-bar variant K_ScrollBarButton.  A button
// makes its Win32 child window when it is attached to a pane that lives in a window and destroys it
// when detached; its title, check state or current item, range, group and id stay in its own fields
// meanwhile and pass to the next window.  Ids, the default flag and the style bits take effect when
// the window is next made.  Check boxes and radio buttons use the non-automatic styles: their click
// action changes the state.  Win32 (button_win32.cpp); portable: K_Button::IdFromTitle
// (control.cpp), the classes and styles (button.cpp, button_rules.h).  No <windows.h> here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "ui/control.h"

// Control ids of window-backed controls.
inline constexpr std::int32_t kDefaultControlId = 5011;
// Window style bits the family reads back.
inline constexpr std::uint32_t kStyleGroup = 0x20000;    // WS_GROUP
inline constexpr std::uint32_t kStyleTabStop = 0x10000;  // WS_TABSTOP
// The window style of the scroll-bar variant (SBS_VERT): the one style whose range and position
// live in the window itself.
inline constexpr std::uint32_t kStyleScrollBar = 1;
// A pane hands a scroll request from a control's window to its controls as this code plus the
// request (SB_LINEUP ...), above every notification code a control sends with WM_COMMAND.
inline constexpr std::int32_t kScrollNoticeBase = 0x10000;

class K_Button : public K_Control {
public:
    // No window, no title, value 0, range 0 to 1, no group, id 5011.
    void Init() override;
    // Leaves its group (the last member disposes the group list), destroys its window, frees its
    // title, then the object.
    void Free() override;
    // Attach: records the pane and, when the pane lives in a window, makes the child window.
    void SetOwner(K_Pane* pane) override;
    // Detach: destroys the window and forgets it; the state stays.
    void ClearOwner() override;
    void Draw() override;
    std::int32_t MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void SetBounds(const IntRect& rect) override;
    void SetEnabled(std::int32_t flag) override;
    // Whether its window is enabled; 0 without a window.
    std::int32_t IsEnabled() const override;
    void SetTextStyle(const ControlTextStyle& style) override;
    // WS_GROUP when the button has no group or is its group's first member.
    std::uint32_t WindowStyle() const override;
    // For its own window: the click action on BN_CLICKED; answers the window.
    std::intptr_t HandleCommand(NativeWindow control, std::int32_t code) override;
    void SetFocus() override;

    // The Win32 window class.
    virtual const char* ClassName() const;
    // The click action; nothing in the base.
    virtual void Click();
    virtual void SetCheck(std::int32_t state);
    // With a window, reads the state back into the value first.
    virtual std::int32_t GetCheck();

    // "OK" 1, "Cancel" 2, "&Yes" 6, "&No" 7 (exact, case-sensitive), any other title 5011.
    static std::int32_t IdFromTitle(const char* title);
    void SetId(std::int32_t id) { id_ = id; }
    std::int32_t Id() const { return id_; }
    // A copy of the title; with a window, its text too.  False when memory runs out.
    bool SetText(const char* title);
    // Copies at most capacity - 1 characters of the title and a NUL (empty without one).
    void GetTitle(char* buffer, std::size_t capacity) const;
    // Records the group (shared by its members) and, when given, joins it at its end.
    void SetGroup(K_Array* group);
    K_Array* GetGroup() const { return group_; }
    // Takes the button out of that list (its own group field stays).
    void RemoveFromGroup(K_Array* group);
    // Stores the range; a window of the scroll-bar style takes it too.
    void SetScrollRange(std::int32_t minimum, std::int32_t maximum);
    // The range, read from a window of the scroll-bar style.
    void GetScrollRange(std::int32_t* minimum, std::int32_t* maximum) const;
    NativeWindow Window() const { return window_; }
    std::int32_t Value() const { return value_; }

protected:
    // Makes the child window with the class and style of the family; false when it cannot.
    bool MakeWindow();

    NativeWindow window_ = nullptr;
    std::int32_t id_ = kDefaultControlId;
    char* title_ = nullptr;
    std::int32_t rangeMinimum_ = 0;
    std::int32_t rangeMaximum_ = 0;
    std::int32_t value_ = 0;
    K_Array* group_ = nullptr;
};

class K_PushButton : public K_Button {
public:
    void Init() override;
    // Also gives the new window the keyboard focus when the default flag is set.
    void SetOwner(K_Pane* pane) override;
    // The base style, WS_TABSTOP, and BS_DEFPUSHBUTTON while the default flag is set.
    std::uint32_t WindowStyle() const override;
    // Sets the default flag; when set and the button has a window, it takes the focus.
    void SetFocusFlag(std::int32_t flag);
    std::int32_t FocusFlag() const { return default_; }

protected:
    std::int32_t default_ = 0;
};

// Left-aligned static text.
class K_StaticControl : public K_PushButton {
public:
    const char* ClassName() const override;
    std::uint32_t WindowStyle() const override;
};

class K_CheckBox : public K_Button {
public:
    std::uint32_t WindowStyle() const override;
    // Toggles the check state.
    void Click() override;
};

class K_RadioButton : public K_Button {
public:
    // The base style, WS_TABSTOP exactly with WS_GROUP, BS_RADIOBUTTON.
    std::uint32_t WindowStyle() const override;
    // Checks itself and unchecks every other member of its group.
    void Click() override;
};

class K_GroupBox : public K_Button {
public:
    std::uint32_t WindowStyle() const override;
};

// A drop-down list whose items count from 1; none selected reads 0.
class K_ComboBox : public K_Button {
public:
    // Makes the window, then fills the list.
    void SetOwner(K_Pane* pane) override;
    std::uint32_t WindowStyle() const override;
    const char* ClassName() const override;
    // CBN_SELENDOK runs ChoiceChanged.
    std::intptr_t HandleCommand(NativeWindow control, std::int32_t code) override;
    // The current item, 1-based.
    void SetCheck(std::int32_t item) override;
    std::int32_t GetCheck() override;
    // Adds the items; nothing in the base.
    virtual void FillList();
    // Reads the choice and asks the owner pane for a full redraw; subclasses act on it.
    virtual void ChoiceChanged();

    void SetCurrent(std::int32_t item) { SetCheck(item); }
    std::int32_t GetCurrent() { return GetCheck(); }
    void AddString(const char* text);
    std::int32_t IsDroppedDown() const;
};

class K_ListBox : public K_Button {
public:
    // The base, then font 1 at size 8.
    void Init() override;
    std::uint32_t WindowStyle() const override;
    const char* ClassName() const override;
    // These send to the stored window whatever it holds: callers use them while the dialog is
    // open.
    void AddString(const char* text);
    void DeleteString(std::int32_t index);
    std::int32_t GetCurrent() const;
    std::int32_t GetSelectedCount() const;
    std::int32_t GetSelectedItems(std::int32_t maximum, std::int32_t* indices) const;
};

class K_ExtendedListBox : public K_ListBox {
public:
    std::uint32_t WindowStyle() const override;
};

// A vertical "Scrollbar" control whose position is the value; kept for completeness, no dialog
// makes one (the scroll bars of panes are their windows' own).  A line is 8, a page half the
// owner pane's smaller side; the position stays within the range.
class K_ScrollBarButton : public K_Button {
public:
    // Makes the window, then gives it the range and the position.
    void SetOwner(K_Pane* pane) override;
    const char* ClassName() const override;
    std::uint32_t WindowStyle() const override;
    // kScrollNoticeBase + a scroll request for its own window moves it; answers the window.
    std::intptr_t HandleCommand(NativeWindow control, std::int32_t code) override;
    // The position (SetScrollPos and GetScrollPos on its window).
    void SetCheck(std::int32_t position) override;
    std::int32_t GetCheck() override;
    // A scroll request (SB_LINEUP ... SB_BOTTOM): the new position, kept within the range.
    void HandleScroll(std::int32_t request);

    static constexpr std::int32_t kLineStep = 8;
    static constexpr std::int32_t kUnit = 9;
    // Half the smaller side of the owner pane; a line without one.
    std::int32_t PageStep() const;
};
