// The lighting-model window's column stacking, the actions of its window events and commands, and
// the copy of a light list.
#include "editors/lighting_model_window_rules.h"

#include <gtest/gtest.h>

#include "editors/lighting_notices.h"
#include "model/light.h"
#include "model/model_object.h"
#include "walk/model_holder.h"

// Kinds that no other pane of the column stands above come back with anchor 0 and height 0. The
// colour bar anchors both the light list and the layer list, so an anchor may serve more than one
// pane.
TEST(LightingModelWindowRules, TheColumnStacksEachPaneBelowAnother) {
    struct Case {
        std::int32_t kind;
        std::int32_t anchor;
        std::int32_t height;
    };
    for (const Case& c : {Case{kSubjectPaneKind, kPalettePaneKind, 20},
                          Case{kColourBarPaneKind, kSubjectPaneKind, 15},
                          Case{kLightListPaneKind, kColourBarPaneKind, 0},
                          Case{kLayerListPaneKind, kColourBarPaneKind, 0},
                          Case{kPalettePaneKind, 0, 0}, Case{kToolPaletteKind, 0, 0}}) {
        const LightingPaneStack stack = LightingPaneStackOf(c.kind);
        // The kind is streamed into the failure text because the loop runs every case through the
        // same two checks.
        EXPECT_EQ(stack.anchorKind, c.anchor) << c.kind;
        EXPECT_EQ(stack.height, c.height) << c.kind;
    }
    const IntRect above{4, 10, 120, 90};
    // The pane takes the left and right edges of the one above, 4 and 120, so its own width of 50
    // is lost. Its top is the bottom above, 90, and its bottom is 90 + 20 = 110.
    EXPECT_EQ(StackedBelow(above, IntRect{0, 0, 50, 300}, 20), (IntRect{4, 90, 120, 110}));
    // Without a height the pane keeps its bottom.
    EXPECT_EQ(StackedBelow(above, IntRect{0, 0, 50, 300}, 0), (IntRect{4, 90, 120, 300}));
}

TEST(LightingModelWindowRules, WindowEventActions) {
    // Codes 2 and 12 are the two that leave the panes unbound. Codes 3 and 7 bind them as well as
    // doing their own work, so the three actions are separate flags and not one choice.
    for (std::int32_t code : {0, 1, 2, 3, 7, 12, 13}) {
        const LightingEventActions actions = LightingWindowEventActions(code);
        EXPECT_EQ(actions.bindPanes, code != 2 && code != 12) << code;
        EXPECT_EQ(actions.openAndLoad, code == 3) << code;
        EXPECT_EQ(actions.placeColumn, code == 7) << code;
    }
}

TEST(LightingModelWindowRules, WhatEachCommandMakesTheWindowDo) {
    using C = LightingCommand;
    // A command depends on the kind and the code together: a new or delete notice counts with the
    // menu's code and is ignored with the object's. For a light selection the code may be -1, and
    // it still selects.
    const struct {
        std::int32_t kind, code;
        LightingCommand command;
    } cases[] = {
        {kLoadKind, kCodeSelection, C::kLoad},
        {kNewLightKind, kLightMenuCode, C::kNewLight},
        {kNewLightKind, kCodeObject, C::kNone},
        {kDeleteLightKind, kLightMenuCode, C::kDeleteLight},
        {kDeleteLightKind, kCodeObject, C::kNone},
        {kNoticeChange, kCodeObject, C::kApplyAndReport},
        {kApplyKind, kCodeColour, C::kTakeSampleColour},
        {kApplyKind, kCodeAxisLocks, C::kToggleAxisLocks},
        {kApplyKind, kApplyFromMenu, C::kApplyAndEdit},
        {kApplyKind, kApplyFromFace, C::kApplyAndEdit},
        {kLightSelectionKind, -1, C::kSelectLight},
        {kLightSelectionKind, 2, C::kSelectLight},
        {kNoticeRefresh, kCodeColour, C::kNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LightingCommandOf(c.kind, c.code), c.command) << c.kind << " " << c.code;
}

TEST(LightingModelWindowRules, AnObjectTakesACopyOfALightListOrAnEmptyOne) {
    auto* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    K_ModelObject* object = holder->NewModelObject();
    object->Init(holder);
    K_LightList* lights = NewLightList();
    auto* light = new K_Light;
    light->Init();
    light->SetGrey(0x2000);
    lights->Add(light);

    ASSERT_TRUE(CopyLightsInto(object, lights));
    ASSERT_NE(object->OwnLights(), nullptr);
    ASSERT_NE(object->OwnLights(), lights);
    ASSERT_EQ(object->OwnLights()->Count(), 1);
    // A different pointer with an equal colour shows that the lights themselves are copied, not
    // just the list that holds them. Later edits to one list's light then leave the other's alone.
    EXPECT_NE(object->OwnLights()->GetAt(0), light);
    EXPECT_EQ(object->OwnLights()->GetAt(0)->Colour(), light->Colour());
    // A null source empties the list the object already has, and counts as success.
    ASSERT_TRUE(CopyLightsInto(object, nullptr));
    EXPECT_EQ(object->OwnLights()->Count(), 0);

    // The source list is still the test's own after the copy, so it is disposed of here, apart
    // from the object and its copy.
    lights->Dispose();
    object->Dispose();
    holder->Dispose();
}
