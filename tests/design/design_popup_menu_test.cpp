// The design view's pop-up menu in-process: its items as the system menu shows them, grouping
// enabled by the selection flags, and where each choice goes.
#include "design/design_popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "design/editor_window.h"
#include "design/tool_codes.h"
#include "ui/event_utilities.h"

namespace {

// A window that answers the selection flags it is given and notes the commands and grouping
// requests that reach it.
class ScriptedWindow : public K_EditorWindow {
public:
    // The menu asks for these flags when it updates its items, so a test sets the field first and
    // then calls UpdateItems.
    std::int32_t SelectionFlags() override { return flags; }
    void ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code, std::int32_t) override {
        // The sender and the last argument are dropped; the tests compare only the kind and code,
        // in order of arrival.
        commands.push_back({kind, code});
    }
    // A value of 1 asks for grouping and 0 for ungrouping.
    void GroupInView(std::int32_t group) override { groups.push_back(group); }

    std::int32_t flags = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> commands;
    std::vector<std::int32_t> groups;
};

class DesignPopupMenu : public testing::Test {
protected:
    void SetUp() override {
        menu_ = new K_DesignPopupMenu;
        ASSERT_EQ(menu_->Build(nullptr), 0);
        // The menu is built without an owner and gets its window afterwards. Choices and item
        // updates go to that window.
        menu_->SetOwner(&window_);
    }
    void TearDown() override { menu_->Dispose(); }

    ScriptedWindow window_;
    K_DesignPopupMenu* menu_ = nullptr;
};

TEST_F(DesignPopupMenu, ShowsTheViewLayerAndGroupItemsWithTheirKeys) {
    EXPECT_STREQ(menu_->Title(), "Design");
    // Empty strings stand for the separators. They take up item numbers too, which puts the layer
    // items at 5 and 6 and the group items at 8 and 9.
    const std::vector<std::string> shown = {"&Snap to Grid",
                                            "Zoom &In\tCtrl+=",
                                            "Zoom &Out\tCtrl+-",
                                            "",
                                            "&New Layer",
                                            "&Delete Layer",
                                            "",
                                            "&Group\tCtrl+G",
                                            "&Ungroup\tCtrl+Shift+G"};
    ASSERT_EQ(menu_->ItemCount(), static_cast<std::int32_t>(shown.size()));
    // Items are numbered from 1, hence the step down by one into the vector.
    for (std::int32_t item = 1; item <= menu_->ItemCount(); ++item) {
        SCOPED_TRACE(item);
        EXPECT_EQ(menu_->FormatItemText(item), shown[item - 1]);
        EXPECT_EQ(menu_->ItemAt(item)->separator != 0, item == 4 || item == 7);
    }
    EXPECT_EQ(menu_->Order(), 3);
    EXPECT_EQ(menu_->ItemAt(kDesignItemNewLayer)->commandChar, 'N');
    EXPECT_EQ(menu_->ItemAt(kDesignItemDeleteLayer)->commandChar, 'D');
    EXPECT_EQ(menu_->ItemAt(kDesignItemGroup)->commandChar, 'G');
    EXPECT_EQ(menu_->ItemAt(kDesignItemUngroup)->commandChar, 'U');
    // The shortcut's low byte, 0x47, is the letter G, so the key differs from the command
    // character U that picks the item inside the open menu.
    EXPECT_EQ(menu_->ItemAt(kDesignItemUngroup)->shortcut, 0x2047);
}

TEST_F(DesignPopupMenu, GroupNeedsSeveralObjectsAndUngroupAGroup) {
    struct Case {
        std::int32_t flags;
        bool group, ungroup;
    };
    // Bit 0x20000 alone enables Group and bit 0x10000 alone enables Ungroup. The two are
    // independent, and the row with 0xFFFF shows that none of the low sixteen bits enables either.
    const Case cases[] = {
        {0, false, false},      {0x20000, true, false},
        {0x10000, false, true}, {0x30000 | 0x400, true, true},
        {0xFFFF, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        window_.flags = c.flags;
        menu_->UpdateItems();
        EXPECT_EQ(menu_->ItemAt(kDesignItemGroup)->IsEnabled(), c.group);
        EXPECT_EQ(menu_->ItemAt(kDesignItemUngroup)->IsEnabled(), c.ungroup);
        // Adding a layer does not depend on the selection, so it stays enabled in every row, even
        // with no flags set.
        EXPECT_TRUE(menu_->ItemAt(kDesignItemNewLayer)->IsEnabled());
    }
}

TEST_F(DesignPopupMenu, ChoicesGoToTheWindowAndItsView) {
    menu_->HandleChoice(kDesignItemNewLayer, 0);
    // Shift is held here to show that it does not alter the layer command, unlike the Group item
    // below.
    menu_->HandleChoice(kDesignItemDeleteLayer, kModifierShift);
    menu_->HandleChoice(kViewItemZoomOut, 0);
    // Both layer items share the code 1003 and differ in the kind, 3 for a new layer and 4 for
    // deletion. The zoom step goes out as a palette command instead.
    const std::vector<std::pair<std::int32_t, std::int32_t>> commands = {
        {3, 1003}, {4, 1003}, {kCommandKindPalette, kToolZoomOutStep}};
    EXPECT_EQ(window_.commands, commands);

    // "Group" groups, and with Shift held ungroups; "Ungroup" always ungroups.
    menu_->HandleChoice(kDesignItemGroup, 0);
    menu_->HandleChoice(kDesignItemGroup, kModifierShift);
    menu_->HandleChoice(kDesignItemUngroup, 0);
    menu_->HandleChoice(kDesignItemUngroup, kModifierShift);
    // Only the first of the four choices groups; the other three arrive as 0.
    EXPECT_EQ(window_.groups, (std::vector<std::int32_t>{1, 0, 0, 0}));

    // Without a window nothing happens.
    menu_->SetOwner(nullptr);
    menu_->HandleChoice(kDesignItemGroup, 0);
    menu_->HandleChoice(kDesignItemNewLayer, 0);
    menu_->UpdateItems();
    // The four requests and three commands recorded earlier must still be the only ones, so the
    // choices made without an owner reached nobody.
    EXPECT_EQ(window_.groups.size(), 4u);
    EXPECT_EQ(window_.commands.size(), 3u);
}

}  // namespace
