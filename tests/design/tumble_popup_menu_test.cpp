// The tumble view's pop-up menu: its items, "Reverse Slice" enabled only with a current slice,
// and the choices that reach the tumble window.
#include "design/tumble_popup_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Stands in for the tumble window behind the menu and notes what reaches it. The fixture builds a
// menu for each test and connects it to this recorder; UpdateItems then enables items by the
// answer of HasCurrentSlice, and HandleChoice ends in one of the two recorded calls or in none.
class RecordingActions : public TumbleMenuActions {
public:
    std::int32_t HasCurrentSlice() override { return hasSlice; }
    void ReverseSlice() override { calls.push_back("reverse"); }
    void EditObjectAnchor() override { calls.push_back("anchor"); }
    std::int32_t hasSlice = 0;
    std::vector<std::string> calls;
};

class TumblePopupMenuTest : public testing::Test {
protected:
    void SetUp() override {
        menu_ = new K_TumblePopupMenu;
        menu_->Build();
        // The menu gets the address of a fixture member. TearDown disposes the menu before the
        // members go, so the pointer outlives its use.
        menu_->SetActions(&actions_);
    }
    // Dispose frees the menu.
    void TearDown() override { menu_->Dispose(); }

    K_TumblePopupMenu* menu_ = nullptr;
    RecordingActions actions_;
};

TEST_F(TumblePopupMenuTest, HoldsTheViewItemsThenTheTumbleItems) {
    EXPECT_EQ(menu_->Title(), std::string("Tumble"));
    // Items are numbered from 1, so item i is texts[i - 1]. The empty texts are the separators,
    // items 4 and 6, and a tab parts a text from its shortcut.
    const std::vector<std::string> texts = {
        "&Snap to Grid",  "Zoom &In\tCtrl+=", "Zoom &Out\tCtrl+-", "", "&Reverse Slice\tCtrl+,", "",
        "&Anchor URL...", "&Sound...",        "&Text..."};
    ASSERT_EQ(menu_->ItemCount(), static_cast<std::int32_t>(texts.size()));
    for (std::int32_t i = 1; i <= menu_->ItemCount(); ++i)
        EXPECT_EQ(menu_->FormatItemText(i), texts[static_cast<std::size_t>(i - 1)]) << i;
    EXPECT_NE(menu_->ItemAt(4)->separator, 0);
    EXPECT_NE(menu_->ItemAt(6)->separator, 0);
}

TEST_F(TumblePopupMenuTest, ReverseSliceIsEnabledOnlyWithACurrentSlice) {
    menu_->UpdateItems();
    EXPECT_FALSE(menu_->ItemAt(kTumbleItemReverseSlice)->IsEnabled());
    for (std::int32_t item : {kTumbleItemAnchorUrl, kTumbleItemSound, kTumbleItemText})
        EXPECT_TRUE(menu_->ItemAt(item)->IsEnabled()) << item;
    actions_.hasSlice = 1;
    // The enabled state is not live: it follows hasSlice when UpdateItems runs again.
    menu_->UpdateItems();
    EXPECT_TRUE(menu_->ItemAt(kTumbleItemReverseSlice)->IsEnabled());
}

TEST_F(TumblePopupMenuTest, ChoicesReachTheWindowAndSoundAndTextDoNothing) {
    for (std::int32_t item :
         {kTumbleItemReverseSlice, kTumbleItemSound, kTumbleItemText, kTumbleItemAnchorUrl})
        menu_->HandleChoice(item, 0);
    // Reverse Slice gets through although hasSlice is 0 here: HandleChoice does not ask for a
    // slice, so enabling is what guards the item.
    EXPECT_EQ(actions_.calls, (std::vector<std::string>{"reverse", "anchor"}));
}

}  // namespace
