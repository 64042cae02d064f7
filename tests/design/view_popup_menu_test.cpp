// The view pop-up menu's shared items: their texts, shortcuts and mnemonics, the snap flag of
// the editor preferences and the zoom commands sent to the window.
#include "design/view_popup_menu.h"

#include <gtest/gtest.h>

#include "app/settings.h"
#include "design/editor_window.h"
#include "design/tool_codes.h"

namespace {

// The document above the window: it holds the settings.
class SettingsHolder : public K_Controller {
public:
    // The window has this object as its next handler, so a Settings() call on the window is meant
    // to end here and return the fixture's own settings object.
    K_Object* Settings() override { return settings; }
    // Not owned by the holder: the fixture creates the object in SetUp and frees it in TearDown.
    K_Settings* settings = nullptr;
};

// A window that notes the editor section's stamp when the preferences command reaches it.
class StampWindow : public K_EditorWindow {
public:
    // The stamp is read while the command is being delivered, because by the time HandleChoice
    // returns the mark is expected to be 0 again. The call then goes on to the base class, so the
    // window still handles the command.
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override {
        if (code == kCodePreferences) {
            auto* settings = static_cast<K_Settings*>(Settings());
            stampSeen = settings->Editor()->Modified();
        }
        K_EditorWindow::ReceiveCommand(sender, kind, code, value);
    }
    // Starts at -2, a value the test never expects, so a preferences command that does not arrive
    // cannot pass for a stamp of 0 or 1.
    std::int32_t stampSeen = -2;
};

class ViewPopupMenu : public testing::Test {
protected:
    // The settings must exist and the holder must be linked before a choice is made, since both
    // the menu's snap item and StampWindow work on the editor section found through them.
    void SetUp() override {
        holder_.settings = new K_Settings;
        ASSERT_EQ(holder_.settings->Init(), 0);
        window_.SetNextHandler(&holder_);
        window_.Init(nullptr);
        menu_ = new K_ViewPopupMenu;
        menu_->Init("", nullptr);
        menu_->AddViewItems();
        menu_->SetOwner(&window_);
    }
    // The menu goes first, while its owner window and the settings still exist. The holder and the
    // window are plain members and are destroyed after this.
    void TearDown() override {
        menu_->Dispose();
        holder_.settings->Free();
    }
    // Returns a reference into the live settings, so a test can set the starting flags and later
    // read what the menu stored.
    std::uint32_t& Aids() { return holder_.settings->Editor()->aidFlags; }

    SettingsHolder holder_;
    StampWindow window_;
    K_ViewPopupMenu* menu_ = nullptr;
};

TEST_F(ViewPopupMenu, ThreeItemsWithTheirKeysAndMnemonics) {
    ASSERT_EQ(menu_->ItemCount(), 3);
    EXPECT_EQ(menu_->Order(), 3);
    EXPECT_EQ(menu_->GetItemText(1), "Snap to Grid");
    // The formatted text joins the title with its mnemonic marked by &, a tab and the key name,
    // whereas the item itself holds just the key character, as '=' below.
    EXPECT_EQ(menu_->FormatItemText(2), "Zoom &In\tCtrl+=");
    EXPECT_EQ(menu_->FormatItemText(3), "Zoom &Out\tCtrl+-");
    EXPECT_EQ(menu_->ItemAt(2)->shortcut, '=');
    EXPECT_EQ(menu_->ItemAt(3)->shortcut, '-');
}

TEST_F(ViewPopupMenu, SnapToGridTwiceLeavesTheFlagAndTheCheckFollows) {
    for (const std::uint32_t start : {0u, std::uint32_t{kAidSnapToGrid | kAidShowGrid}}) {
        Aids() = start;
        for (int round = 1; round <= 2; ++round) {
            window_.ClearCommands();
            menu_->HandleChoice(kViewItemSnapToGrid, 0);
            // The flag is flipped after round 1 and back after round 2. Starting from 0, round 1
            // compares false with false and gives on; round 2 compares false with true and gives
            // off. With the snap bit set at the start the two results swap.
            const bool on = ((start & kAidSnapToGrid) != 0) == (round == 2);
            EXPECT_EQ((Aids() & kAidSnapToGrid) != 0, on) << start << " " << round;
            // The other aid bits must survive the toggle; the second start value has the show-grid
            // bit set to prove it.
            EXPECT_EQ(Aids() & ~std::uint32_t{kAidSnapToGrid}, start & ~kAidSnapToGrid);
            // The window is told while the section is marked, and the mark is taken off.
            ASSERT_EQ(window_.Commands().size(), 1u);
            EXPECT_EQ(window_.Commands()[0].kind, 6);
            EXPECT_EQ(window_.Commands()[0].code, kCodePreferences);
            EXPECT_EQ(window_.stampSeen, 1);
            EXPECT_EQ(holder_.settings->Editor()->Modified(), 0);
            menu_->UpdateItems();
            EXPECT_EQ(menu_->IsItemChecked(kViewItemSnapToGrid) != 0, on);
        }
    }
}

TEST_F(ViewPopupMenu, ZoomItemsSendTheZoomCommandsShiftTurningInIntoOut) {
    struct Case {
        std::int32_t item, modifiers, code;
        double zoom;
    };
    const Case cases[] = {
        {kViewItemZoomIn, 0, kToolZoomInStep, 2.0},
        {kViewItemZoomIn, kModifierShift, kToolZoomOutStep, 0.5},
        {kViewItemZoomOut, 0, kToolZoomOutStep, 0.5},
        {kViewItemZoomOut, kModifierShift, kToolZoomOutStep, 0.5},
    };
    for (const Case& c : cases) {
        // The zoom goes back to 1.0 for each case, so the expected 2.0 and 0.5 are a single step
        // and not the product of earlier ones.
        window_.SetZoom(1.0, 0);
        window_.ClearCommands();
        menu_->HandleChoice(c.item, c.modifiers);
        ASSERT_FALSE(window_.Commands().empty());
        // The zoom command has to come first; further commands that follow from the zoom are
        // allowed and not checked.
        const K_EditorWindow::Command& first = window_.Commands()[0];
        EXPECT_EQ(first.sender, nullptr);
        EXPECT_EQ(first.kind, kCommandKindPalette);
        EXPECT_EQ(first.code, c.code) << c.item << " " << c.modifiers;
        EXPECT_DOUBLE_EQ(window_.ZoomFactor(), c.zoom);
    }

    // Other items, and a menu without a window, do nothing.
    window_.ClearCommands();
    // Item 4 is one past the three items the menu holds.
    menu_->HandleChoice(4, 0);
    EXPECT_TRUE(window_.Commands().empty());
    menu_->SetOwner(nullptr);
    menu_->HandleChoice(kViewItemZoomIn, 0);
    menu_->UpdateItems();
    EXPECT_TRUE(window_.Commands().empty());
}

}  // namespace
