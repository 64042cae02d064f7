// Buttons that enable or disable other controls when clicked: K_LinkedCheckBox turns over the
// enabled state of up to three linked controls, K_LinkedRadioButton enables its linked control
// exactly when the member at its index of its radio group is itself (so several radios of one
// group, linked to one control with the same index, enable it from one member only).  Links
// are not owned: the linked controls belong to the same dialog.  Win32 (linked_buttons_win32.cpp);
// the header keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "core/array.h"
#include "ui/button.h"

class K_LinkedCheckBox : public K_CheckBox {
public:
    // The check box's defaults, no links.
    void Init() override;
    // Turns over the enabled state of each link that is set, in order, then the check.
    void Click() override;
    void SetLink1(K_Control* control) { links_[0] = control; }
    void SetLink2(K_Control* control) { links_[1] = control; }
    void SetLink3(K_Control* control) { links_[2] = control; }

private:
    K_Control* links_[3] = {};
};

class K_LinkedRadioButton : public K_RadioButton {
public:
    // The radio's defaults, no link and no group list.
    void Init() override;
    // Enables the link when the group list's member at the index is this button, disables it
    // otherwise (also without a group list); then checks this button and unchecks the rest of
    // its group.
    void Click() override;
    void SetLink(K_Control* control) { link_ = control; }
    // The group list is not owned (the group's members share it).
    void SetGroupIndex(K_Array* group, std::int32_t index) {
        groupList_ = group;
        index_ = index;
    }

private:
    K_Control* link_ = nullptr;
    K_Array* groupList_ = nullptr;
    std::int32_t index_ = 0;
};
