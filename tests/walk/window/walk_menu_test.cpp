// The Walk menu: its items, the checks and enabled states it takes from the settings and the
// window's record-and-play state, and what each choice changes.
#include "walk/window/walk_menu.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/controller.h"
#include "app/settings.h"
#include "walk/window/walk_navigation.h"

namespace {

// The walk window as the menu sees it.
class MenuWindow : public K_Controller, public K_WalkMenuTarget {
public:
    // The window owns its settings and frees them in its destructor. That runs after TearDown has
    // disposed of the menu, so the menu never outlives the settings it reads.
    MenuWindow() : settings(NewSettings()) {}
    ~MenuWindow() override { settings->Free(); }
    K_Object* Settings() override { return settings; }
    void ApplySettings(K_Object*, std::int32_t) override { ++applied; }
    void ReceiveCommand(K_Object*, std::int32_t kind, std::int32_t code, std::int32_t) override {
        notices.push_back({kind, code});
    }
    std::int32_t RecordPlayState() override { return state; }
    // Only notes the request and leaves state alone, so the tests alone decide which state the
    // menu sees.
    void SetRecordPlayState(std::int32_t asked) override { requests.push_back(asked); }
    void SetWalkFullScreen(std::int32_t on) override { fullScreen = on; }

    K_Settings* settings;
    std::int32_t state = 0;
    std::int32_t applied = 0;
    // Starts at -1 so that a call with 0 can be told from no call at all.
    std::int32_t fullScreen = -1;
    std::vector<std::int32_t> requests;
    std::vector<std::pair<std::int32_t, std::int32_t>> notices;
};

class WalkMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        menu_ = NewWalkMenu();
        ASSERT_NE(menu_, nullptr);
        menu_->SetOwner(&window_);
        // This word is global and the Button Down choice changes its lowest bit, so it is cleared
        // before and after each test to keep one test from affecting the next.
        gWalkTrackingWord = 0;
    }
    void TearDown() override {
        menu_->Dispose();
        gWalkTrackingWord = 0;
    }
    bool Enabled(std::int32_t item) const { return menu_->ItemAt(item)->IsEnabled(); }
    bool Checked(std::int32_t item) const { return menu_->IsItemChecked(item) != 0; }

    MenuWindow window_;
    K_WalkMenu* menu_ = nullptr;
};

TEST_F(WalkMenuTest, ItemsAndTitle) {
    EXPECT_STREQ(menu_->Title(), "Walk");
    EXPECT_EQ(menu_->TitleMnemonicKey(), 'K');
    EXPECT_EQ(menu_->Order(), 3);
    ASSERT_EQ(menu_->ItemCount(), 15);
    const char* texts[] = {"Button Down",
                           "Cross Hair",
                           "Velocity Grid",
                           "",
                           "Normal",
                           "Faster",
                           "Fastest",
                           "",
                           "Record",
                           "Play",
                           "Stop",
                           "",
                           "Aspect Ratio",
                           "Full Screen",
                           ""};
    // Menu items count from 1 and the array from 0. The empty texts are items 4, 8, 12 and 15.
    for (std::int32_t i = 1; i <= 15; ++i)
        EXPECT_EQ(menu_->GetItemText(i), texts[i - 1]) << i;
    EXPECT_EQ(menu_->ItemAt(kWalkItemRecord)->mnemonic, 4);
    EXPECT_EQ(menu_->ItemAt(kWalkItemFullScreen)->mnemonic, 1);
    EXPECT_EQ(menu_->ItemAt(kWalkItemStop)->commandChar, 'S');
}

TEST_F(WalkMenuTest, RecordPlayAndStopFollowTheWindowsState) {
    struct Case {
        std::int32_t state;
        std::int32_t kind;
        bool enabled;
        // In the order Record, Play, Stop.
        std::vector<bool> checks;
    };
    // State 0 disables all three items, 2 checks Play, and 5 checks Record and Stop together. In
    // the last row the kind alone disables the items, while the check still follows the state.
    const Case cases[] = {
        {0, 78, false, {false, false, false}},
        {2, 78, true, {false, true, false}},
        {5, 78, true, {true, false, true}},
        {2, 81, false, {false, true, false}},  // the gallery's preview never records
    };
    for (const Case& c : cases) {
        // Puts state and kind into one number for the failure message: state 5 with kind 78 shows
        // as 578.
        SCOPED_TRACE(c.state * 100 + c.kind);
        window_.state = c.state;
        window_.SetKind(c.kind);
        menu_->UpdateItems();
        for (std::int32_t k = 0; k < 3; ++k) {
            // Relies on Record, Play and Stop having consecutive item numbers.
            EXPECT_EQ(Enabled(kWalkItemRecord + k), c.enabled);
            EXPECT_EQ(Checked(kWalkItemRecord + k), c.checks[k]);
        }
    }
    window_.state = 1;
    window_.SetKind(78);
    menu_->HandleChoice(kWalkItemPlay, 0);
    menu_->HandleChoice(kWalkItemStop, 0);
    // Play asks for state 2 and Stop for 4. The list holds nothing else, so the UpdateItems calls
    // above asked for no change.
    EXPECT_EQ(window_.requests, (std::vector<std::int32_t>{2, 4}));
}

TEST_F(WalkMenuTest, ChoicesChangeTheSettingsAndTellTheWindow) {
    // These point into the window's own settings, so what a choice changes shows here without
    // fetching them again.
    K_NavigationSettings* navigation = window_.settings->Navigation();
    K_RenderSettings* render = window_.settings->Render();
    // Bit 0 of the aid flags is Button Down. Drawing mode 3 with shading mode 4 is what the menu
    // shows as Faster.
    navigation->aidFlags = 1;
    render->drawingMode = 3;
    render->shadingMode = 4;
    menu_->UpdateItems();
    EXPECT_TRUE(Checked(kWalkItemButtonDown));
    EXPECT_FALSE(Checked(kWalkItemCrossHair));
    EXPECT_TRUE(Checked(kWalkItemFaster));
    EXPECT_FALSE(Checked(kWalkItemNormal));

    // "Button Down" off: the pointer is tracked with no button held; no display notice.
    menu_->HandleChoice(kWalkItemButtonDown, 0);
    EXPECT_EQ(navigation->aidFlags, 0u);
    // The tracking bit is the opposite of the Button Down flag: set while the flag is off, cleared
    // when it comes back on.
    EXPECT_EQ(gWalkTrackingWord & 1, 1);
    EXPECT_TRUE(window_.notices.empty());
    menu_->HandleChoice(kWalkItemButtonDown, 0);
    EXPECT_EQ(gWalkTrackingWord & 1, 0);
    // The aids that show on the picture send the display notice.
    menu_->HandleChoice(kWalkItemVelocityGrid, 0);
    // The grid's bit 4 joins Button Down's bit 1, giving 5; a choice flips its own bit and keeps
    // the others.
    EXPECT_EQ(navigation->aidFlags, 5u);
    // UpdateItems is not called here, so HandleChoice has to refresh the checks itself.
    EXPECT_TRUE(Checked(kWalkItemVelocityGrid));
    EXPECT_EQ(window_.notices.size(), 1u);

    menu_->HandleChoice(kWalkItemFastest, 0);
    EXPECT_EQ(render->drawingMode, 2u);
    EXPECT_EQ(render->shadingMode, 0u);
    EXPECT_TRUE(Checked(kWalkItemFastest));
    EXPECT_FALSE(Checked(kWalkItemFaster));
    menu_->HandleChoice(kWalkItemNormal, 0);
    EXPECT_EQ(render->drawingMode, 3u);
    // Normal and Faster share drawing mode 3 and differ only in shading, 7 against 4, so both
    // fields are needed to tell them apart.
    EXPECT_EQ(render->shadingMode, 7u);
    // Three equal notices: one each from Velocity Grid, Fastest and Normal.
    EXPECT_EQ(window_.notices, (std::vector<std::pair<std::int32_t, std::int32_t>>(3, {5, 1015})));

    const std::uint16_t aspect = navigation->useAspect;
    menu_->HandleChoice(kWalkItemAspect, 0);
    // Compared with the value read just before, so the test does not depend on the setting's
    // default.
    EXPECT_NE(navigation->useAspect, aspect);
    menu_->HandleChoice(kWalkItemFullScreen, 0);
    EXPECT_EQ(window_.fullScreen, 1);
    menu_->HandleChoice(kWalkItemFullScreen, 0);
    EXPECT_EQ(window_.fullScreen, 0);
    // Button Down twice, Velocity Grid, Fastest, Normal and Aspect Ratio make six. Full Screen
    // goes to the window directly and applies no settings.
    EXPECT_EQ(window_.applied, 6);
    menu_->HandleChoice(4, 0);  // a separator
    EXPECT_EQ(window_.applied, 6);
}

}  // namespace
