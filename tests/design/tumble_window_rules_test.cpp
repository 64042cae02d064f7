// The tumble window's routes for the commands and notices it receives.
#include "design/tumble_window_rules.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/button_palettes.h"
#include "app/notice_codes.h"
#include "design/tool_palettes.h"

namespace {

// Checks the decisions behind the tumble window as plain function calls, without creating the
// window itself. Two tables start from a kind and a code: a command leads to exactly one route,
// while a notice leads to a set of action bits that may hold several at once. The other tests
// cover the palettes made for a kind, the frame of the preview, and the row the slice list selects
// after a rebuild. The table rows share no state, so rows can be added or reordered freely.
TEST(TumbleWindowRules, EditCommandsRouteByCodeAndOtherKindsStop) {
    using R = TumbleCommandRoute;
    struct Case {
        std::int32_t kind, code;
        TumbleCommandRoute route;
    };
    // The kind counts as much as the code. kCodeSlices deselects the slices as a refresh but
    // reports changed slices as an edit, and kCodeZoomAndTools redraws as a change, is passed on
    // as an edit and stops as a refresh.
    const Case cases[] = {
        {kNoticeChange, kCodeZoomAndTools, R::kRedraw},
        {kNoticeRefresh, kCodeSlices, R::kDeselectSlices},
        {kNoticeEdit, kCodeSelection, R::kRedrawAndPassOn},
        {kNoticeEdit, kCodeColour, R::kTakeColour},
        {kNoticeEdit, kCodeViewTurned, R::kTurnPreview},
        {kNoticeEdit, kCodeMoveEnded, R::kTurnView},
        {kNoticeEdit, kCodeRulerOrigin, R::kShowRulerOrigins},
        {kNoticeEdit, kCodeSlices, R::kSlicesChanged},
        {kNoticeEdit, kCodeHorizontalMarks, R::kConfigureRulers},
        {kNoticeEdit, kCodeVerticalMarks, R::kConfigureRulers},
        {kNoticeEdit, kCodeAxisLocks, R::kGiveLocks},
        {kNoticeEdit, kCodeObject, R::kPassOn},
        {kNoticeEdit, kCodeZoomAndTools, R::kPassOn},
        // Other kinds go no further than the editor window.
        {kNoticeChange, kCodeSelection, R::kNone},
        {kNoticeRefresh, kCodeZoomAndTools, R::kNone},
        {kNoticeRemoval, kCodeObject, R::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TumbleCommandRouteOf(c.kind, c.code), c.route) << c.kind << " " << c.code;
}

TEST(TumbleWindowRules, NoticesRedrawReprojectAndEveryRefreshGivesTheLocks) {
    struct Case {
        std::int32_t kind, code;
        std::uint32_t actions;
    };
    // The whole mask is compared, so an extra action fails a row just as a missing one does. A
    // colour refresh asks for the full redraw where object and layer refreshes ask for the
    // projected one, and preferences act as an edit but are ignored as a change.
    const Case cases[] = {
        {kNoticeEvent, kCodeSlices, kTumbleNoticeAttachSlices},
        {kNoticeEvent, kNoticeResetScene, kTumbleNoticeResetZoom},
        {kNoticeEvent, kCodeObject, kTumbleNoticeIgnored},
        {kNoticeChange, kCodeLayerContents, kTumbleNoticeRedrawFresh},
        {kNoticeEdit, kCodeLayerContents, kTumbleNoticeRedrawFresh},
        {kNoticeEdit, kCodePreferences, kTumbleNoticeApplyUnits | kTumbleNoticeRedrawFull},
        {kNoticeChange, kCodePreferences, kTumbleNoticeIgnored},
        {kNoticeRefresh, kCodeObject,
         kTumbleNoticeRedrawProjected | kTumbleNoticeReproject | kTumbleNoticeGiveLocks},
        {kNoticeRefresh, kCodeLayerContents,
         kTumbleNoticeRedrawProjected | kTumbleNoticeReproject | kTumbleNoticeGiveLocks},
        {kNoticeRefresh, kCodeColour,
         kTumbleNoticeRedrawFull | kTumbleNoticeReproject | kTumbleNoticeGiveLocks},
        {kNoticeRefresh, kCodeZoomAndTools, kTumbleNoticeTumbleTool | kTumbleNoticeGiveLocks},
        {kNoticeRefresh, kCodeSelection, kTumbleNoticeGiveLocks},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TumbleNoticeActions(c.kind, c.code), c.actions) << c.kind << " " << c.code;
}

TEST(TumbleWindowRules, TheWindowMakesItsFourSharedPalettesBuiltAndNoOthers) {
    K_Object* tools = MakeTumblePalette(kTumbleToolsKind);
    K_Object* back = MakeTumblePalette(kTumbleReturnKind);
    K_Object* shading = MakeTumblePalette(kTumbleShadingKind);
    K_Object* opacity = MakeTumblePalette(kTumbleOpacityKind);
    // A null from the factory also fails here, because dynamic_cast of a null pointer gives null.
    // The assertions stop the test before a missing palette is used further down.
    ASSERT_NE(dynamic_cast<K_TumbleToolPalette*>(tools), nullptr);
    ASSERT_NE(dynamic_cast<K_ReturnPalette*>(back), nullptr);
    ASSERT_NE(dynamic_cast<K_ShadingPalette*>(shading), nullptr);
    ASSERT_NE(dynamic_cast<K_TransparencyPalette*>(opacity), nullptr);
    for (K_Object* palette : {tools, back, shading, opacity}) {
        auto* group = dynamic_cast<K_ButtonGroup*>(palette);
        ASSERT_NE(group, nullptr);
        // Buttons are already present although the test called nothing but the factory, so a
        // caller needs no build step of its own.
        EXPECT_GT(group->ButtonCount(), 0) << "built";
    }
    const char* help = dynamic_cast<K_ButtonGroup*>(back)->GetButtonData(0);
    ASSERT_NE(help, nullptr);
    EXPECT_STREQ(help, "Return to the previous editor.");
    // The palettes belong to the test, which disposes of them only after the help text has been
    // compared, since that text was obtained from one of them.
    for (K_Object* palette : {tools, back, shading, opacity})
        dynamic_cast<K_ButtonGroup*>(palette)->Dispose();

    for (const std::int32_t kind :
         {kTumbleToolsKind, kTumbleReturnKind, kTumbleShadingKind, kTumbleOpacityKind})
        EXPECT_TRUE(IsTumblePaletteKind(kind)) << kind;
    // The predicate and the factory must agree: a kind that one refuses gives null from the other.
    // Extending the set of kinds means changing both.
    for (const std::int32_t kind :
         {0, kAxisLockPaneKind, kAxisLockPaletteKind, kTumblePreviewKind}) {
        EXPECT_FALSE(IsTumblePaletteKind(kind)) << kind;
        EXPECT_EQ(MakeTumblePalette(kind), nullptr) << kind;
    }
}

// The pane's width gives the side of the square and the pane's top its bottom edge: 72 - 8 = 64,
// so the top is 400 - 64 = 336. The pane's height plays no part, and the top may go negative, as 0
// - 20 = -20 shows.
TEST(TumbleWindowRules, ThePreviewIsASquareStandingOnTheAxisLockPane) {
    // Sides are left, top, right, bottom.
    EXPECT_EQ(TumblePreviewFrame(IntRect{8, 400, 72, 430}), (IntRect{8, 336, 72, 400}));
    EXPECT_EQ(TumblePreviewFrame(IntRect{0, 0, 20, 0}), (IntRect{0, -20, 20, 0}));
}

TEST(TumbleWindowRules, TheSliceListChoosesANewSliceKeepsAChoiceAndDropsItWhenOneGoes) {
    struct Case {
        const char* what;
        std::int32_t before, selected, now;
        bool deselect;
        std::int32_t select;
        bool shown;
    };
    // The row counts before and after decide, with -1 for no selection. Growth selects the last
    // row (now 3 gives 2) even over an earlier choice, an equal count keeps the choice, and a
    // smaller one drops it. An empty list deselects even when it was empty before, so that case
    // can't be treated as "same rows". The last column is true exactly where a row ends up
    // selected.
    const Case cases[] = {
        {"a slice came: the new last one", 2, -1, 3, false, 2, true},
        {"a slice came while one was chosen", 2, 0, 3, false, 2, true},
        {"the first slice", 0, -1, 1, false, 0, true},
        {"the same rows, the choice kept", 3, 1, 3, false, 1, true},
        {"the same rows, nothing chosen", 3, -1, 3, false, -1, false},
        {"a slice went", 3, 1, 2, true, -1, false},
        {"the last slice went", 1, 0, 0, true, -1, false},
        {"no slices at all", 0, -1, 0, true, -1, false},
    };
    for (const Case& c : cases) {
        const SliceListChange change = SliceListAfterRebuild(c.before, c.selected, c.now);
        EXPECT_EQ(change.deselect, c.deselect) << c.what;
        EXPECT_EQ(change.select, c.select) << c.what;
        EXPECT_EQ(change.shown, c.shown) << c.what;
    }
}

}  // namespace
