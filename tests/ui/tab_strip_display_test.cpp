// Grouped folder-tab strips on real windows under Wine: every strip shows the group's tabs and
// current tab, a press in an overlap chooses the later tab everywhere, removing the current tab
// makes the first other one current, and the current tab covers the base line.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "gui_harness.h"
#include "ui/button_colours.h"
#include "ui/tab_strip.h"
#include "ui_display_support.h"

namespace {

// A grouped strip 20 pixels high at the top of its window that adds a tab of its own.
class OwnTabStrip : public K_GroupedTabStrip {
public:
    void InitWithTab(const char* name) {
        K_TabStrip::Init(0);
        JoinGroup();
        ownId_ = AddTab(name);
    }
    void Destroy() override {
        if (group_) group_->RemoveTab(ownId_);
        LeaveGroup();
        K_Pane::Destroy();
    }
    void AdjustFrame(IntRect* rect, IntPoint*, std::int32_t, std::int32_t) override {
        rect->bottom = rect->top + 20;
    }
};

std::string NameAt(const K_TabStrip* strip, std::int32_t index) {
    const TabItemRecord* tab = TabRecordAt(strip->Tabs(), index);
    return tab ? tab->name : "";
}

HWND Hwnd(K_Pane* pane) {
    return static_cast<HWND>(pane->GetHwnd());
}

class TabStripDisplay : public UiDisplay {
protected:
    OwnTabStrip* AddStrip(const char* name, const IntRect& rect) {
        InitButtonColours();
        K_Window* window = MakeWindow(0, kCloseDestroys, rect);
        auto* strip = new OwnTabStrip;
        strip->InitWithTab(name);
        window->AddPane(strip);
        strip->Update(kUpdateFull);
        gui::PumpPending();
        return strip;
    }
};

TEST_F(TabStripDisplay, StripsShareTheGroupsTabsAndChoices) {
    ASSERT_EQ(gTabGroup, nullptr);
    OwnTabStrip* first = AddStrip("Textures", IntRect{20, 20, 320, 140});
    OwnTabStrip* second = AddStrip("Textures", IntRect{20, 160, 320, 280});
    ASSERT_NE(gTabGroup, nullptr);
    EXPECT_EQ(gTabGroup->MemberCount(), 2);
    for (OwnTabStrip* strip : {first, second}) {
        EXPECT_EQ(strip->TabCount(), 2);
        EXPECT_EQ(strip->CurrentId(), first->OwnId());
        EXPECT_EQ(strip->Slant(), 9);
    }
    const TabItemRecord* secondTab = TabRecordAt(second->Tabs(), 1);
    ASSERT_NE(secondTab, nullptr);
    // In the overlap of the two tabs the later one wins, in every strip.
    const std::int32_t h = secondTab->left + second->Slant() / 2 + 1;
    ASSERT_LT(h, TabRecordAt(second->Tabs(), 0)->right);
    PostMessageA(Hwnd(second), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(h, 10));
    PostMessageA(Hwnd(second), WM_LBUTTONUP, 0, MAKELPARAM(h, 10));
    ASSERT_TRUE(gui::PumpUntil([&] { return first->CurrentIndex() == 1; }, 3000));
    EXPECT_EQ(second->CurrentIndex(), 1);
    EXPECT_EQ(gTabGroup->CurrentId(), second->OwnId());
    // A press on the top row chooses nothing.
    PostMessageA(Hwnd(first), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 0));
    PostMessageA(Hwnd(first), WM_LBUTTONUP, 0, MAKELPARAM(10, 0));
    gui::PumpPending();
    EXPECT_EQ(first->CurrentIndex(), 1);

    // The current tab covers the black base line; beside it the line shows.
    second->Update(kUpdateFull);
    const std::uint32_t black = gui::Rgb(0, 0, 0);
    const TabItemRecord* current = TabRecordAt(second->Tabs(), 1);
    // (Right of its name, clear of the text.)
    EXPECT_NE(gui::WindowPixel(Hwnd(second), current->right - second->Slant() - 2, 19), black);
    EXPECT_EQ(gui::WindowPixel(Hwnd(second), current->right + 5, 19), black);

    // Closing the second document's window removes its (current) tab from every strip: the
    // first remaining tab becomes current.
    second->OwnerWindow()->Destroy();
    gui::PumpPending();
    EXPECT_EQ(first->TabCount(), 1);
    EXPECT_EQ(NameAt(first, 0), "Textures");
    EXPECT_EQ(first->CurrentIndex(), 0);
    EXPECT_EQ(gTabGroup->CurrentId(), first->OwnId());
    first->OwnerWindow()->Destroy();
    EXPECT_EQ(gTabGroup, nullptr);
}

TEST_F(TabStripDisplay, RemovingTheFirstTabWhileCurrentMakesTheNextCurrent) {
    OwnTabStrip* strip = AddStrip("One", IntRect{20, 20, 320, 140});
    const std::int32_t two = strip->AddTab("Two");
    const std::int32_t three = strip->InsertTab("Three", 1);
    EXPECT_EQ(NameAt(strip, 1), "Three");
    EXPECT_EQ(strip->CurrentId(), strip->OwnId());
    EXPECT_EQ(strip->RemoveTab(strip->OwnId()), 1);
    EXPECT_EQ(strip->CurrentId(), three);
    EXPECT_EQ(strip->RemoveTab(strip->OwnId()), 0);
    EXPECT_EQ(strip->SelectIndex(5), 0);
    EXPECT_EQ(strip->SelectIndex(1), 1);
    EXPECT_EQ(strip->CurrentId(), two);
    strip->OwnerWindow()->Destroy();
    EXPECT_EQ(gTabGroup, nullptr);
}

}  // namespace
