// The walk window's rules: the view options and render flags from the settings, the places of
// its panes, and what it does with notices and commands.
#include "walk/window/walk_window_rules.h"

#include <gtest/gtest.h>

#include "app/document.h"
#include "app/notice_codes.h"
#include "app/settings.h"
#include "walk/window/walk_view_pane.h"

namespace {

// The three lowest bits pass through unchanged and 0x8 moves up to 0x800, so a mixed word splits:
// 0xA is 0x8 and 0x2, which gives 0x802. Bits 0x10 to 0x80 are dropped rather than carried into
// the options.
TEST(WalkWindowRules, NavigationAidsBecomeViewOptionsWithCollisionAt0x800) {
    EXPECT_EQ(WalkViewOptionsOf(0), 0);
    EXPECT_EQ(WalkViewOptionsOf(0x7), 0x7);
    EXPECT_EQ(WalkViewOptionsOf(0x8), 0x800);
    EXPECT_EQ(WalkViewOptionsOf(0xA), 0x802);
    EXPECT_EQ(WalkViewOptionsOf(0xF0), 0);
}

TEST(WalkWindowRules, RenderFlagsComeFromTheRenderingSection) {
    // Each row's flags are a sum of independent parts. The drawing word's 1, 2 and 4 give 0x10,
    // 0x8 and 0x18; the shading word's 1, 2 and 3 give 0x40, 0x80 and 0x20. Flags 0x1000 and
    // 0x2000 are on unless the drawing word's 0x8 or 0x10 is set, so its zero bits mean on.
    struct Case {
        std::uint32_t shading, drawing, openings;
        // Only the last row sets these, all three at once, and expects 0x100, 0x200 and 0x400
        // together. The row would still pass if two of them changed places.
        std::uint8_t print, blended, dithering;
        std::int32_t flags;
    } cases[] = {
        // Fill & Frame, shaded, textures and vertex shades on.
        {3, 4, 0, 0, 0, 0, 0x18 | 0x20 | 0x1000 | 0x2000},
        {1, 1, 0, 0, 0, 0, 0x10 | 0x40 | 0x1000 | 0x2000},
        {2, 2, 0, 0, 0, 0, 0x8 | 0x80 | 0x1000 | 0x2000},
        // Each of the drawing word's bits 0x8 and 0x10 turns its own flag off.
        {3, 1 | 0x8, 0, 0, 0, 0, 0x10 | 0x20 | 0x2000},
        {3, 1 | 0x10, 0, 0, 0, 0, 0x10 | 0x20 | 0x1000},
        // The bits that share the shading word are not a shading.
        {3 | 0x1C, 1 | 0x18, 7, 1, 1, 1, 0x10 | 0x20 | 0x7 | 0x100 | 0x200 | 0x400},
    };
    for (const Case& c : cases) {
        K_RenderSettings render;
        render.shadingMode = c.shading;
        render.drawingMode = c.drawing;
        render.openings = c.openings;
        render.blackAndWhitePrint = c.print;
        render.blendedTranslucency = c.blended;
        render.dithering = c.dithering;
        EXPECT_EQ(WalkRenderFlagsOf(render), c.flags) << c.shading << " " << c.drawing;
    }
}

TEST(WalkWindowRules, PanesFindTheirPlaces) {
    // The rectangle passed to PlaceWalkPane is both input and output: some panes are cut from what
    // it holds on entry, others are placed from the frames alone.
    WalkPaneFrames frames;
    frames.toolPalette = IntRect{10, 200, 90, 230};
    frames.stripHeight = 17;
    const IntRect client{0, 0, 400, 300};
    // View and strip each start from the whole client area and must meet without a gap. With a
    // strip height of 17 the shared edge is 300 - 17 + 1 = 284, so the strip covers 16 units.
    IntRect view = client;
    PlaceWalkPane(38, 0, frames, &view);
    IntRect strip = client;
    PlaceWalkPane(39, 0, frames, &strip);
    EXPECT_EQ(view, (IntRect{0, 0, 400, 284}));
    EXPECT_EQ(strip, (IntRect{0, 284, 400, 300}));
    // Pane 52 takes the same place as the strip, pane 39.
    IntRect other = client;
    PlaceWalkPane(52, 0, frames, &other);
    EXPECT_EQ(other, strip);

    // The bar keeps its left, top and right, and its bottom becomes top + 15: 40 + 15 = 55,
    // whatever bottom came in.
    IntRect bar{5, 40, 100, 90};
    PlaceWalkPane(8, 0, frames, &bar);
    EXPECT_EQ(bar, (IntRect{5, 40, 100, 55}));
    // The preview takes its sides from the tool palette and ends at the palette's top, 200. It
    // ignores the incoming rectangle, which is why an empty one will do here and the earlier
    // result can be passed again below.
    IntRect preview{0, 0, 0, 0};
    PlaceWalkPane(27, 0, frames, &preview);
    EXPECT_EQ(preview, (IntRect{10, 117, 90, 200}));
    // The third number changes only the height: 83 with 0 (200 - 117), 50 with 1 (200 - 150).
    PlaceWalkPane(27, 1, frames, &preview);
    EXPECT_EQ(preview, (IntRect{10, 150, 90, 200}));
    // A pane number without a rule leaves the rectangle as it came.
    IntRect kept = client;
    PlaceWalkPane(5, 0, frames, &kept);
    EXPECT_EQ(kept, client);
}

TEST(WalkWindowRules, NoticesReattachApplySettingsOrRedrawByKindAndCode) {
    struct Case {
        std::int32_t kind, code;
        // A set of bits compared as a whole, so an extra action fails a row just as a lacking one
        // does.
        std::uint32_t actions;
    };
    // Neither number decides alone: kWalkTextureApplied reattaches on an edit, applies the
    // settings on an event, and refreshes and redraws on a change.
    const Case cases[] = {
        // An edit of the objects or the observer: the camera takes the model again.
        {kNoticeEvent, kCodeSelection, kWalkNoticeReattach},
        {kNoticeRefresh, kCodeSlices, kWalkNoticeReattach},
        {kNoticeRemoval, kCodeObject, kWalkNoticeReattach},
        {kNoticeEdit, kWalkTextureApplied, kWalkNoticeReattach},
        {kNoticeComing, kWalkObserverMoved, kWalkNoticeReattach},
        // A document read, a reset or a texture change on an event: the settings again.
        {kNoticeEvent, kNoticeDocumentRead, kWalkNoticeApplySettings},
        {kNoticeRefresh, kNoticeResetScene, kWalkNoticeApplySettings},
        {kNoticeEvent, kWalkTextureApplied, kWalkNoticeApplySettings},
        // A change made: the view redraws, and a texture change refreshes the texture info.
        {kNoticeChange, kWalkTextureApplied, kWalkNoticeRefreshTextureInfo | kWalkNoticeRedraw},
        {kNoticeChange, kCodeDrawFrame, kWalkNoticeRedraw},
        {kNoticeChange, kWalkObserverMoved, kWalkNoticeRedraw},
        // Others pass by.
        {kNoticeChange, kCodeSelection, kWalkNoticeIgnored},
        {kNoticeEdit, kCodeDrawFrame, kWalkNoticeIgnored},
        {kNoticeTour, kWalkObserverMoved, kWalkNoticeIgnored},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkNoticeActions(c.kind, c.code), c.actions) << c.kind << " " << c.code;
}

TEST(WalkWindowRules, CommandsRouteByKindAndCodeAndTheRestGoUp) {
    using R = WalkCommandRoute;
    struct Case {
        std::int32_t kind, code;
        WalkCommandRoute route;
    };
    // The observer's move takes a different route for each of five kinds, while the colour, light
    // and selection codes have their own route on an edit. Pairs without a route fall to
    // kPassCode, so a new route must leave those rows as they are.
    const Case cases[] = {
        {kNoticeChange, kWalkObserverMoved, R::kObserverMoved},
        {kNoticeRefresh, kWalkObserverMoved, R::kFollowAndPass},
        {kNoticeRecordMode, kWalkObserverMoved, R::kRecordMode},
        {kNoticeTour, kWalkObserverMoved, R::kTour},
        {kNoticeEdit, kWalkObserverMoved, R::kPassCode},
        {kNoticeRefresh, kWalkMoveEnded, R::kFollow},
        {kNoticeEdit, kCodeColour, R::kRecolour},
        {kNoticeChange, kCodeColour, R::kPassCode},
        {kNoticeEdit, kWalkSelectObject, R::kSelectObject},
        {kNoticeEdit, kCodeSurfaceToEdit, R::kSurfaceToEdit},
        {kNoticeEdit, kWalkLightCommand, R::kLightEditor},
        {kNoticeChange, kCodeDrawFrame, R::kPassCode},
        {kNoticeEdit, kCodeObjectsPlaced, R::kPassCode},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WalkCommandRouteOf(c.kind, c.code), c.route) << c.kind << " " << c.code;
}

// Settings as read (no section modified), the navigation section with a 35 mm lens on a 24 mm
// film, aids 2 and 8, and an aspect of 4 by 3 that is not used.
class WalkSettingsUseTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings_ = NewSettings();
        ASSERT_NE(settings_, nullptr);
        K_NavigationSettings* navigation = settings_->Navigation();
        navigation->lens = 35;
        navigation->filmWidth = 24;
        navigation->aidFlags = 0xA;
        navigation->aspectH = 4;
        navigation->aspectV = 3;
        navigation->useAspect = 0;
        settings_->Render()->drawingMode = 2;
        // The sections are marked last, after their values are set. The mark -1 stands for
        // unmodified; 0 and 1 both count as modified in the tests below.
        for (K_SettingsSection* section : {static_cast<K_SettingsSection*>(navigation),
                                           static_cast<K_SettingsSection*>(settings_->Render()),
                                           static_cast<K_SettingsSection*>(settings_->Units())})
            section->SetModified(-1);
    }
    void TearDown() override { settings_->Free(); }
    K_Settings* settings_ = nullptr;
};

TEST_F(WalkSettingsUseTest, ForcedEverySectionAppliesAndTheViewKeepsTheWindowsSize) {
    // All sections are still marked -1, so only the forcing argument can make them apply.
    const WalkSettingsUse use = WalkSettingsUseOf(*settings_, true);
    EXPECT_TRUE(use.navigation);
    EXPECT_TRUE(use.render);
    EXPECT_TRUE(use.counted);
    EXPECT_EQ(use.lens, 35);
    EXPECT_EQ(use.filmWidth, 24);
    EXPECT_EQ(use.options, 0x802);
    // The 4 by 3 aspect is in the settings but switched off, so the size comes back as 0 by 0; the
    // same settings give 4 and 3 once useAspect is set.
    EXPECT_EQ(use.viewH, 0);
    EXPECT_EQ(use.viewV, 0);
    EXPECT_EQ(use.renderFlags, static_cast<std::uint32_t>(WalkRenderFlagsOf(*settings_->Render())));
    settings_->Navigation()->useAspect = 1;
    const WalkSettingsUse aspect = WalkSettingsUseOf(*settings_, true);
    EXPECT_EQ(aspect.viewH, 4);
    EXPECT_EQ(aspect.viewV, 3);
}

TEST_F(WalkSettingsUseTest, UnforcedOnlyTheModifiedSectionsApplyAndUnitsOnlyCount) {
    WalkSettingsUse use = WalkSettingsUseOf(*settings_, false);
    EXPECT_FALSE(use.navigation || use.render || use.counted) << "nothing modified";
    // Units set only the counted result: neither the camera nor the render part applies for them.
    settings_->Units()->SetModified(1);
    use = WalkSettingsUseOf(*settings_, false);
    EXPECT_FALSE(use.navigation || use.render);
    EXPECT_TRUE(use.counted);
    // The mark is put back to -1 before another section is marked, so each result comes from one
    // section alone.
    settings_->Units()->SetModified(-1);
    settings_->Render()->SetModified(1);
    use = WalkSettingsUseOf(*settings_, false);
    EXPECT_FALSE(use.navigation);
    EXPECT_TRUE(use.render && use.counted);
    settings_->Render()->SetModified(-1);
    // Zero is a modified mark too, so a test for nonzero or for greater than zero would be wrong
    // here.
    settings_->Navigation()->SetModified(0);
    use = WalkSettingsUseOf(*settings_, false);
    EXPECT_TRUE(use.navigation && use.counted);
    EXPECT_FALSE(use.render);
    EXPECT_EQ(use.options, 0x802);
}

TEST(WalkWindowRules, TheOwnersBarsAreTheOwnersWindowsAndAnyOtherIsTheViews) {
    for (const std::int32_t code :
         {kRequestTexturesBar, kRequestToolBar, kRequestDesignBar, kRequestInfoPaletteBar})
        EXPECT_TRUE(IsOwnersWindowCode(code)) << code;
    // Numbers outside the four bars, zero among them, must be refused.
    for (const std::int32_t code : {0, 78, 81, kRequestTexturesBar + 100})
        EXPECT_FALSE(IsOwnersWindowCode(code)) << code;
}

TEST(WalkWindowRules, ThePreviewTakesTheRollLowAndThePitchHigh) {
    // The third angle is left out of the result: 90 here still packs to 0, and the 7 below leaves
    // no trace.
    const std::int16_t level[3] = {0, 0, 90};
    const std::int16_t turned[3] = {3, 5, 7};
    const std::int16_t negative[3] = {-1, -2, 0};
    EXPECT_EQ(WalkPreviewRollPitch(level), 0);
    // Pitch 5 in the high word and roll 3 in the low one: 5 * 0x10000 + 3.
    EXPECT_EQ(WalkPreviewRollPitch(turned), 0x50003);
    // Roll -1 is 0xFFFF and pitch -2 is 0xFFFE. Were the roll widened with its sign before
    // joining, its ones would fill the high word and the pitch would be lost, giving 0xFFFFFFFF.
    EXPECT_EQ(static_cast<std::uint32_t>(WalkPreviewRollPitch(negative)), 0xFFFEFFFFu)
        << "a negative roll keeps to the low word";
}

TEST(WalkWindowRules, RecordTurnsRecordingOnStopOffAndPlayIsATourThatStops) {
    struct Case {
        std::int32_t state, kind, value;
        bool tour;
    };
    // Stop and record send the same kind with value 0 or 1, and only playing sets tour. States 0
    // and 3 give an empty step with kind 0.
    const Case cases[] = {
        {kWalkRecording, kNoticeRecordMode, 1, false},
        {kWalkStopped, kNoticeRecordMode, 0, false},
        {kWalkPlaying, kNoticeTour, 0, true},
        {0, 0, 0, false},
        {3, 0, 0, false},
    };
    for (const Case& c : cases) {
        const WalkRecordPlayStep step = WalkRecordPlayStepOf(c.state);
        EXPECT_EQ(step.kind, c.kind) << c.state;
        EXPECT_EQ(step.value, c.value) << c.state;
        EXPECT_EQ(step.tour, c.tour) << c.state;
    }
}

}  // namespace
