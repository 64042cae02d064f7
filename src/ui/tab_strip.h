// Folder-tab strips: K_TabStrip (a pane showing a row of overlapping tabs with one current tab),
// K_GroupedTabStrip (a strip whose tabs are the program-wide TabGroup's, so that every strip
// shows the same tabs and the same current tab) and TabGroup itself, held in gTabGroup while it
// has members.  The document windows' Textures strips and the gallery window's Gallery strip
// (app/document_tab_strips.h) are grouped strips.  The tab drawing that strips and tab controls
// share is here too.  Drawing: tab_strip_win32.cpp; tabs: tab_strip.cpp.  No <windows.h> here.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "ui/pane.h"
#include "ui/tab_row.h"

class TabGroup;

class K_TabStrip : public K_Pane {
public:
    // Pane set-up (flags 0), no target, no tabs, current index 0.
    void Init(std::int32_t creationFlags) override;
    // Frees the tab array, then the pane.
    void Destroy() override;
    // The row over the pane, the current tab drawn last over its neighbours and the line.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // A press inside the row (not on its top row) selects the tab under it through SelectIndex.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

    // A tab with a new id, appended; the pane redrawn; the id (-1 when refused).
    virtual std::int32_t AddTab(const char* name);
    // 1 when the tab was there and is gone, else 0; the current index is left to the caller.
    virtual std::int32_t RemoveTab(std::int32_t id);
    // As AddTab, inserted before `position` when that lies inside the row.
    virtual std::int32_t InsertTab(const char* name, std::int32_t position);
    // 0 for an index outside the tabs; otherwise it becomes current (redrawn when it changed); 1.
    virtual std::int32_t SelectIndex(std::int32_t index);
    // 0 for an id no tab carries; otherwise as the plain SelectIndex with its index.
    virtual std::int32_t SelectById(std::int32_t id);

    // The same with an id given; the insert does not redraw.
    std::int32_t AddTabWithId(const char* name, std::int32_t id);
    std::int32_t InsertTabWithId(const char* name, std::int32_t position, std::int32_t id);
    // The plain selection (never through a group).
    std::int32_t SelectIndexHere(std::int32_t index);
    void SetCurrentIndex(std::int32_t index) { current_ = index; }

    void SetTarget(K_Object* target) { target_ = target; }
    K_Object* Target() const { return target_; }
    std::int32_t IndexOfId(std::int32_t id) const { return TabIndexOfId(tabs_, id); }
    std::int32_t TabCount() const { return tabCount_; }
    std::int32_t CurrentIndex() const { return current_; }
    std::int32_t CurrentId() const;
    std::int32_t Slant() const { return slant_; }
    const K_Array* Tabs() const { return tabs_; }
    // Leaves the group (grouped strips) and frees the tab array.
    void LeaveGroup();

protected:
    void FreeTabs();

    K_Object* target_ = nullptr;
    K_Array* tabs_ = nullptr;
    std::int32_t tabCount_ = 0;
    std::int32_t current_ = 0;
    std::int32_t slant_ = 0;
    TabGroup* group_ = nullptr;
    std::int32_t ownId_ = -1;  // a grouped strip's own "Gallery" or "Textures" tab
};

// A strip whose adding, removing, inserting and selecting go through the group.
class K_GroupedTabStrip : public K_TabStrip {
public:
    std::int32_t AddTab(const char* name) override;
    std::int32_t RemoveTab(std::int32_t id) override;
    std::int32_t InsertTab(const char* name, std::int32_t position) override;
    std::int32_t SelectIndex(std::int32_t index) override;

    // Makes the group when there is none and joins it.
    void JoinGroup();
    TabGroup* Group() const { return group_; }
    std::int32_t OwnId() const { return ownId_; }
};

// The tabs every strip shows.  The operations answer 1, or 0 when a member refuses.
class TabGroup : public K_Object {
public:
    // No members, no tabs, no current tab (-1); false without memory.
    bool Init();
    void Free();
    // A strip joins with every tab of the group and its current tab (null is ignored).
    void AddMember(K_TabStrip* strip);
    // The strip leaves; the last one to leave frees the group and clears gTabGroup.
    void RemoveMember(K_TabStrip* strip);
    std::int32_t AddTab(const char* name, std::int32_t id);
    std::int32_t InsertTab(const char* name, std::int32_t position, std::int32_t id);
    // Removing the current tab makes the first other tab current (none when there is none).
    std::int32_t RemoveTab(std::int32_t id);
    // Every member selects the tab (redrawing), then it is the group's current tab.
    std::int32_t SelectTab(std::int32_t id);
    // The same without redrawing and without the members' reactions.
    std::int32_t SetCurrentTab(std::int32_t id);

    std::int32_t MemberCount() const { return memberCount_; }
    std::int32_t CurrentId() const { return currentId_; }
    const K_Array* Tabs() const { return tabs_; }

private:
    K_TabStrip* MemberAt(std::int32_t index) const;

    K_Array* members_ = nullptr;
    K_Array* tabs_ = nullptr;
    std::int32_t memberCount_ = 0;
    std::int32_t currentId_ = -1;
};

extern TabGroup* gTabGroup;

// ---- the drawing that strips and tab controls share (the current port) ----

// A name's width and height in the tabs' font (font 1 at size 9, plain).
TabTextSize MeasureTabName(const char* name);
// The whole row over `frame`: the face (or white on screens of 3 bits or less), every tab but
// the current one from the last to the first, the black base line, then the current tab.  The
// tab control's look (`controlLook`) adds a white line under the base line and moves the tab
// outlines up by one pixel.
void DrawTabRow(const IntRect& frame, K_Array* tabs, std::int32_t current, std::int32_t slant,
                bool controlLook);
