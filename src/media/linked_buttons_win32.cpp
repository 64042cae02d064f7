/*
 * Carries out a click on either button by setting the linked controls' enabled state first, then
 * passing the click to the base class.
 */
#include "media/linked_buttons.h"

void K_LinkedCheckBox::Init() {
    K_CheckBox::Init();
    for (K_Control*& link : links_)
        link = nullptr;
}

void K_LinkedCheckBox::Click() {
    for (K_Control* link : links_)
        if (link) link->SetEnabled(link->IsEnabled() ? 0 : 1);
    K_CheckBox::Click();
}

void K_LinkedRadioButton::Init() {
    K_RadioButton::Init();
    link_ = nullptr;
    groupList_ = nullptr;
    index_ = 0;
}

void K_LinkedRadioButton::Click() {
    const void* member = nullptr;
    // Without a list, or with an index outside it, member stays null, which this button cannot
    // equal, so the link is disabled.
    if (groupList_ && index_ >= 0 && index_ < groupList_->Count())
        member = groupList_->PointerAt(index_);
    // The group holds its members as buttons.
    const void* self = static_cast<const K_Button*>(this);
    if (link_) link_->SetEnabled(member == self ? 1 : 0);
    K_RadioButton::Click();
}
