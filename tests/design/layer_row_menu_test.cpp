// The layer row menu's items and states, its flag choices and what they tell the window, and
// the check made before an object is created in a layer.
#include "design/layer_row_menu.h"

#include <gtest/gtest.h>

#include "design/editor_window.h"
#include "model/layer.h"
#include "ui/alert_headless.h"

namespace {

// Checks the row menus of layers and viewpoints, and the test made before an object is created in
// a layer, without showing a window. The fixture's layer has the editor window as its host, so a
// menu choice changes the layer and is recorded by the window as commands the tests read back.
// Prompts and alerts are answered headlessly: a rename is cancelled, and an alert takes the answer
// queued before it. Each menu is freed with FreeMemory once its choices are made.
struct LayerFixture : ::testing::Test {
    K_EditorWindow window;
    K_Layer layer;
    void SetUp() override {
        layer.Init("Walls");
        layer.SetHost(static_cast<K_Controller*>(&window));
    }
};

TEST_F(LayerFixture, RowMenuShowsTheLayersStates) {
    // Trace greys out the name and colour items, while lock shows as a check mark, so one menu
    // covers both kinds of state.
    layer.SetFlags(kLayerTrace | kLayerLock, 1);
    K_LayerRowMenu* menu = NewLayerRowMenu(&layer, 0);
    ASSERT_NE(menu, nullptr);
    EXPECT_STREQ(menu->Title(), "Layer");
    EXPECT_FALSE(menu->ItemMnemonicsOn());
    EXPECT_EQ(menu->ItemCount(), 8);
    EXPECT_EQ(menu->GetItemText(1), "Change Name...");
    EXPECT_FALSE(menu->ItemAt(kLayerItemName)->IsEnabled());
    EXPECT_FALSE(menu->ItemAt(kLayerItemColour)->IsEnabled());
    EXPECT_EQ(menu->IsItemChecked(kLayerItemColourByObject), 0);
    EXPECT_NE(menu->IsItemChecked(kLayerItemLock), 0);
    EXPECT_EQ(menu->IsItemChecked(kLayerItemHide), 0);
    // The test never sets the render bit, so this check mark comes from the state Init gives a
    // layer.
    EXPECT_NE(menu->IsItemChecked(kLayerItemRender), 0);
    menu->FreeMemory();

    layer.SetFlags(kLayerTrace, 0);
    menu = NewLayerRowMenu(&layer, 1);
    EXPECT_TRUE(menu->ItemAt(kLayerItemName)->IsEnabled());
    EXPECT_TRUE(menu->ItemAt(kLayerItemColour)->IsEnabled());
    menu->FreeMemory();
}

TEST_F(LayerFixture, FlagChoicesToggleAndTellTheWindow) {
    struct Case {
        std::int32_t item;
        std::uint16_t bit;
        std::int32_t layerCode;  // 0: no layer command
        std::int32_t kind, code;
    };
    // Render stands apart: it sends kind 6 with code 1015, and its layer command is 1015 too,
    // where lock and hide use 1002.
    const Case cases[] = {{kLayerItemColourByObject, kLayerColourByLayer, 0, 5, 1013},
                          {kLayerItemLock, kLayerLock, 1002, 5, 1013},
                          {kLayerItemHide, kLayerHide, 1002, 5, 1013},
                          {kLayerItemFeatures, kLayerFeatures, 0, 5, 1013},
                          {kLayerItemRender, kLayerRender, 1015, 6, 1015}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        // This has to empty both logs: the features case expects no layer command right after the
        // hide case recorded one.
        window.ClearCommands();
        // The layer is shared by all the cases and its flags build up, so each result is compared
        // with the value just before. XOR holds whether the bit was on or off: lock turns 0 into
        // its bit and would turn it back.
        const std::uint16_t before = layer.GetFlags();
        K_LayerRowMenu* menu = NewLayerRowMenu(&layer, 1);
        menu->HandleChoice(c.item, 0);
        menu->FreeMemory();
        EXPECT_EQ(layer.GetFlags(), before ^ c.bit);
        ASSERT_EQ(window.Commands().size(), 1u);
        EXPECT_EQ(window.Commands()[0].kind, c.kind);
        EXPECT_EQ(window.Commands()[0].code, c.code);
        ASSERT_EQ(window.LayerCommands().size(), c.layerCode != 0 ? 1u : 0u);
        if (c.layerCode != 0) {
            EXPECT_EQ(window.LayerCommands()[0].layer, &layer);
            EXPECT_EQ(window.LayerCommands()[0].code, c.layerCode);
        }
    }
    // A cancelled rename changes nothing and tells nobody.
    window.ClearCommands();
    K_LayerRowMenu* menu = NewLayerRowMenu(&layer, 1);
    menu->HandleChoice(kLayerItemName, 0);
    // Choice 0 must do nothing as well, since the log is checked once after both calls.
    menu->HandleChoice(0, 0);
    menu->FreeMemory();
    EXPECT_STREQ(layer.Name(), "Walls");
    EXPECT_TRUE(window.Commands().empty());
}

// A result of 1 lets the object be created and 0 refuses it. A plain layer and a null one pass
// without an alert, a trace layer is refused outright, and a hidden one depends on the user's
// answer.
TEST_F(LayerFixture, NewObjectsAreRefusedInTraceLayersAndAskedForInHiddenOnes) {
    ResetHeadlessAlerts();
    EXPECT_EQ(CheckLayerFlagsForNewObject(&layer), 1);
    EXPECT_EQ(CheckLayerFlagsForNewObject(nullptr), 1);
    EXPECT_TRUE(HeadlessAlertTexts().empty());

    layer.SetFlags(kLayerTrace, 1);
    EXPECT_EQ(CheckLayerFlagsForNewObject(&layer), 0);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0], "Can not create objects in a Trace Layer.");

    // Trace has to be cleared first, or the refusal could come from it and not from the hidden
    // state.
    layer.SetFlags(kLayerTrace, 0);
    layer.SetFlags(kLayerHide, 1);
    // Drops the trace alert, so the count of 1 below covers the question alone.
    ResetHeadlessAlerts();
    QueueHeadlessAlertAnswer(0);
    EXPECT_EQ(CheckLayerFlagsForNewObject(&layer), 0);
    ASSERT_EQ(HeadlessAlertTexts().size(), 1u);
    EXPECT_EQ(HeadlessAlertTexts()[0], "Create object in locked or hidden layer?");
    QueueHeadlessAlertAnswer(1);
    EXPECT_EQ(CheckLayerFlagsForNewObject(&layer), 1);
}

}  // namespace

namespace {

TEST(ViewpointRowMenu, OffersRenameAndDelete) {
    K_EditorWindow window;
    K_ViewpointCell viewpoint;
    viewpoint.SetName("Gate");
    viewpoint.SetHost(static_cast<K_Controller*>(&window));
    K_ViewpointRowMenu* menu = new K_ViewpointRowMenu;
    menu->AttachItem(&viewpoint, 0);
    EXPECT_STREQ(menu->Title(), "Viewpoint");
    EXPECT_FALSE(menu->ItemMnemonicsOn());
    EXPECT_EQ(menu->GetItemText(1), "Change Name");
    EXPECT_EQ(menu->GetItemText(2), "Delete");
    int deleted = 0;
    // The menu does not delete the row itself; it calls this function. The counter is captured by
    // reference and so must outlive the menu.
    menu->SetDeleteRow([&] { ++deleted; });
    menu->HandleChoice(1, 0);  // the prompt answers Cancel without a display
    EXPECT_STREQ(viewpoint.Name(), "Gate");
    EXPECT_TRUE(window.Commands().empty());
    menu->HandleChoice(2, 0);
    // Exactly 1 also shows that the cancelled rename did not call the delete function.
    EXPECT_EQ(deleted, 1);
    menu->FreeMemory();
}

}  // namespace
