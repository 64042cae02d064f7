// The folder-tab strips' tabs and selection and the group that keeps grouped strips alike: adding,
// inserting, removing and selecting tabs, a press on the row, joining and leaving the group.
// Portable; the tabs' drawing is tab_strip_win32.cpp.
#include <new>

#include "ui/tab_strip.h"

// JoinGroup sets this only after the new group's Init has succeeded, and TabGroup::Free clears it
// again.
TabGroup* gTabGroup = nullptr;

// ---- K_TabStrip -------------------------------------------------------------------------------

void K_TabStrip::Init(std::int32_t) {
    K_Pane::Init(0);
    target_ = nullptr;
    tabs_ = NewTabArray(2);
    tabCount_ = 0;
    current_ = 0;
    group_ = nullptr;
    ownId_ = -1;
}

void K_TabStrip::Destroy() {
    FreeTabs();
    K_Pane::Destroy();
}

void K_TabStrip::FreeTabs() {
    if (tabs_) tabs_->Destroy();
    tabs_ = nullptr;
    tabCount_ = 0;
}

void K_TabStrip::MouseDown(std::int32_t h, std::int32_t v, std::int32_t) {
    if (!TabRowHolds(v, content_.top, content_.bottom)) return;
    // slant_ is the value the last DrawContents worked out, so the hit test follows the tabs as
    // they were drawn; it is 0 until then.
    const std::int32_t index = TabIndexAt(tabs_, h, content_.left, slant_);
    // SelectIndex is virtual, so a press on a grouped strip goes through the group and reaches its
    // other members too.
    if (index >= 0) SelectIndex(index);
}

std::int32_t K_TabStrip::AddTab(const char* name) {
    return AddTabWithId(name, NextTabId());
}

std::int32_t K_TabStrip::AddTabWithId(const char* name, std::int32_t id) {
    if (!tabs_ || AppendTabRecord(tabs_, name, id) != 0) return -1;
    ++tabCount_;
    if (window_) Invalidate();
    return id;
}

std::int32_t K_TabStrip::InsertTab(const char* name, std::int32_t position) {
    const std::int32_t id = InsertTabWithId(name, position, NextTabId());
    if (id >= 0 && window_) Invalidate();
    return id;
}

std::int32_t K_TabStrip::InsertTabWithId(const char* name, std::int32_t position, std::int32_t id) {
    if (!tabs_ || InsertTabRecord(tabs_, name, position, id) != 0) return -1;
    // The current tab stays the same tab.
    current_ = TabCurrentAfterInsert(position, tabCount_, current_);
    // Counted only now, because the call above is given the count from before the insert.
    ++tabCount_;
    return id;
}

// current_ is not adjusted here. With ids 5, 6, 7 and current_ at 2, removing 5 leaves current_ at
// 2, one past the last tab, until the caller sets it; TabGroup::RemoveTab does so for its members.
std::int32_t K_TabStrip::RemoveTab(std::int32_t id) {
    const std::int32_t index = IndexOfId(id);
    if (index < 0) return 0;
    tabs_->Delete(index);
    --tabCount_;
    Invalidate();
    return 1;
}

std::int32_t K_TabStrip::SelectIndex(std::int32_t index) {
    return SelectIndexHere(index);
}

std::int32_t K_TabStrip::SelectIndexHere(std::int32_t index) {
    if (index < 0 || index >= tabCount_) return 0;
    if (index != current_) {
        current_ = index;
        Invalidate();
    }
    return 1;
}

std::int32_t K_TabStrip::SelectById(std::int32_t id) {
    const std::int32_t index = IndexOfId(id);
    // Calls the plain selection rather than the virtual SelectIndex: the group selects its members
    // through SelectById, and the grouped SelectIndex would lead straight back into the group.
    return index < 0 ? 0 : SelectIndexHere(index);
}

std::int32_t K_TabStrip::CurrentId() const {
    const TabItemRecord* tab = TabRecordAt(tabs_, current_);
    return tab ? tab->id : -1;
}

void K_TabStrip::LeaveGroup() {
    if (TabGroup* group = group_) {
        // Cleared before the call because RemoveMember deletes the group when this was its last
        // member.
        group_ = nullptr;
        group->RemoveMember(this);
    }
    FreeTabs();
}

// ---- K_GroupedTabStrip ------------------------------------------------------------------------

void K_GroupedTabStrip::JoinGroup() {
    if (!gTabGroup) {
        auto* group = new (std::nothrow) TabGroup;
        if (!group) return;
        // Free copes with a group whose Init got only one of its two arrays. group_ then stays
        // null, and the grouped operations answer -1 or 0.
        if (!group->Init()) {
            group->Free();
            return;
        }
        gTabGroup = group;
    }
    group_ = gTabGroup;
    group_->AddMember(this);
}

std::int32_t K_GroupedTabStrip::AddTab(const char* name) {
    if (!group_) return -1;
    // One id is drawn here and handed to all members, so a tab can be found by id in each strip
    // even where its index differs.
    const std::int32_t id = NextTabId();
    return group_->AddTab(name, id) ? id : -1;
}

std::int32_t K_GroupedTabStrip::RemoveTab(std::int32_t id) {
    return group_ ? group_->RemoveTab(id) : 0;
}

std::int32_t K_GroupedTabStrip::InsertTab(const char* name, std::int32_t position) {
    if (!group_) return -1;
    const std::int32_t id = NextTabId();
    return group_->InsertTab(name, position, id) ? id : -1;
}

std::int32_t K_GroupedTabStrip::SelectIndex(std::int32_t index) {
    // The index counts in this strip's own tabs, so it is turned into an id before the group
    // passes it on.
    const TabItemRecord* tab = TabRecordAt(tabs_, index);
    if (!tab || !group_) return 0;
    return group_->SelectTab(tab->id);
}

// ---- TabGroup ---------------------------------------------------------------------------------

bool TabGroup::Init() {
    members_ = NewArray(0, kPointerSize, 1);
    tabs_ = NewTabArray(1);
    memberCount_ = 0;
    currentId_ = -1;
    return members_ && tabs_;
}

void TabGroup::Free() {
    if (members_) members_->Destroy();
    if (tabs_) tabs_->Destroy();
    members_ = tabs_ = nullptr;
    // A group that failed in JoinGroup was never put in gTabGroup, hence the comparison.
    if (gTabGroup == this) gTabGroup = nullptr;
    delete this;
}

K_TabStrip* TabGroup::MemberAt(std::int32_t index) const {
    return static_cast<K_TabStrip*>(members_->PointerAt(index));
}

void TabGroup::AddMember(K_TabStrip* strip) {
    if (!strip || members_->AppendPointer(strip) < 0) return;
    ++memberCount_;
    for (std::int32_t i = 0; i < tabs_->Count(); ++i) {
        const TabItemRecord* tab = TabRecordAt(tabs_, i);
        strip->AddTabWithId(tab->name, tab->id);
    }
    // The id is looked up in the strip itself, since tabs it held before joining come ahead of the
    // group's.
    strip->SetCurrentIndex(strip->IndexOfId(currentId_));
}

void TabGroup::RemoveMember(K_TabStrip* strip) {
    if (!strip) return;
    const std::int32_t index = members_->FindPointer(strip);
    if (index < 0) return;
    members_->Delete(index);
    // Free deletes this object, so nothing may touch the group after this line.
    if (--memberCount_ == 0) Free();
}

std::int32_t TabGroup::AddTab(const char* name, std::int32_t id) {
    for (std::int32_t i = 0; i < memberCount_; ++i)
        MemberAt(i)->AddTabWithId(name, id);
    if (AppendTabRecord(tabs_, name, id) != 0) return 0;
    // The first tab added to a group without a current tab becomes current in the members and the
    // group.
    if (currentId_ == -1) return SetCurrentTab(id);
    return 1;
}

std::int32_t TabGroup::InsertTab(const char* name, std::int32_t position, std::int32_t id) {
    for (std::int32_t i = 0; i < memberCount_; ++i) {
        K_TabStrip* member = MemberAt(i);
        member->InsertTabWithId(name, position, id);
        member->Invalidate();
    }
    return InsertTabRecord(tabs_, name, position, id) == 0 ? 1 : 0;
}

std::int32_t TabGroup::RemoveTab(std::int32_t id) {
    const std::int32_t previous = currentId_;
    // Chosen while tabs_ still holds the tab that is going.
    currentId_ = TabCurrentAfterRemoval(tabs_, id, currentId_);
    // The qualified call bypasses the grouped override, which would call this method again without
    // end.
    for (std::int32_t i = 0; i < memberCount_; ++i)
        if (MemberAt(i)->K_TabStrip::RemoveTab(id) == 0) return 0;
    // If the current tab survives, only its index is refreshed: with ids 5, 6, 7 and 7 current,
    // removing 5 moves the members' index from 2 to 1. If another tab takes over, SelectById is
    // used so that members react to the change.
    for (std::int32_t i = 0; i < memberCount_; ++i) {
        K_TabStrip* member = MemberAt(i);
        if (currentId_ == previous || currentId_ == -1)
            member->SetCurrentIndex(member->IndexOfId(currentId_));
        else
            member->SelectById(currentId_);
    }
    const std::int32_t index = TabIndexOfId(tabs_, id);
    if (index < 0) return 0;
    tabs_->Delete(index);
    return 1;
}

std::int32_t TabGroup::SelectTab(std::int32_t id) {
    for (std::int32_t i = 0; i < memberCount_; ++i)
        if (MemberAt(i)->SelectById(id) == 0) return 0;
    // Reached only when no member has refused, so a refusal leaves the group's current id as it
    // was.
    currentId_ = id;
    return 1;
}

std::int32_t TabGroup::SetCurrentTab(std::int32_t id) {
    for (std::int32_t i = 0; i < memberCount_; ++i) {
        K_TabStrip* member = MemberAt(i);
        const std::int32_t index = member->IndexOfId(id);
        if (index < 0) return 0;
        member->SetCurrentIndex(index);
    }
    currentId_ = id;
    return 1;
}
