// The lighting preview's rules: the Light menu's commands, the role of a chosen light, the
// glyph's outline, and a light's direction turned into the glyph's aim and back; the glyph's
// model and its colours for a light, the working lights and the trackball's driven rotation.
#include "editors/lighting_preview_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "walk/model_holder.h"

TEST(LightingPreviewRules, MenuItemsAndTheirCommands) {
    // Indexed by item number, which starts at 1; the first and last entries stand for numbers just
    // outside the menu. The table has seven entries, so the loop stays inside it while the item
    // count is no more than 5.
    const std::int32_t expected[] = {
        0, kCommandApplyLights, kCommandRevertLights, 0, kCommandAddLight, kCommandRemoveLight, 0};
    for (std::int32_t item = 0; item <= kLightMenuItemCount + 1; ++item)
        EXPECT_EQ(LightMenuCommand(item), expected[item]) << item;
    EXPECT_EQ(LightMenuCommand(-1), 0);
    // The text table starts at 0 where item numbers start at 1, so entry 2 is item 3, the one
    // whose expected command is 0.
    EXPECT_EQ(kLightMenuItems[2].text, nullptr);  // the line between Revert and New Light
}

TEST(LightingPreviewRules, WhatEachCommandAsksOfTheEditor) {
    struct Case {
        std::int32_t command;
        LightNotice first;
        LightNotice second;
        bool unmodified;
        bool refresh;
    };
    // Revert is the one command with two notices, and their slots fix the order: first the load,
    // then the apply. Apply and Revert mark the lights unmodified, while adding and removing ask
    // for a new sample instead. An unknown command gives an empty plan.
    const Case cases[] = {
        {kCommandApplyLights, {kApplyKind, kApplyFromMenu}, {}, true, false},
        {kCommandRevertLights,
         {kLoadKind, kLightMenuCode},
         {kApplyKind, kApplyAfterRevert},
         true,
         false},
        {kCommandAddLight, {kNewLightKind, kLightMenuCode}, {}, false, true},
        {kCommandRemoveLight, {kDeleteLightKind, kLightMenuCode}, {}, false, true},
        {kCommandFollowMotion, {}, {}, false, false},
        {0, {}, {}, false, false},
    };
    for (const Case& c : cases) {
        const LightCommandPlan plan = LightCommandPlanOf(c.command);
        EXPECT_EQ(plan.notices[0].kind, c.first.kind) << c.command;
        EXPECT_EQ(plan.notices[0].code, c.first.code) << c.command;
        EXPECT_EQ(plan.notices[1].kind, c.second.kind) << c.command;
        EXPECT_EQ(plan.notices[1].code, c.second.code) << c.command;
        EXPECT_EQ(plan.markUnmodified, c.unmodified) << c.command;
        EXPECT_EQ(plan.refreshSample, c.refresh) << c.command;
    }
}

TEST(LightingPreviewRules, RoleOfAChosenLight) {
    EXPECT_EQ(PreviewRoleOf(nullptr), PreviewLightRole::kSubject);
    K_Light light;
    light.Init();
    EXPECT_EQ(PreviewRoleOf(&light), PreviewLightRole::kDirectional);
    // A negative intensity gives the subject's role even though the light object exists, the same
    // answer as for no light at all.
    light.SetIntensity(-1);
    EXPECT_EQ(PreviewRoleOf(&light), PreviewLightRole::kSubject);
    // The intensity is made valid again first, so that the missing direction alone decides the
    // next role.
    light.SetIntensity(256);
    light.ClearDirection();
    EXPECT_EQ(PreviewRoleOf(&light), PreviewLightRole::kAmbient);
}

TEST(LightingPreviewRules, GlyphOutlineIsAnOctagonOfRadius25) {
    // The outline starts straight along the y axis, at x 0 and y 25, in fixed-point units.
    const FixedPoint2 first = GlyphOutlinePoint(0);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 25 * kFixedOne);
    for (std::int32_t i = 0; i < kGlyphOutlinePoints; ++i) {
        const FixedPoint2 p = GlyphOutlinePoint(i);
        // Both coordinates are divided by the fixed-point one before measuring; the margin of 0.01
        // allows for rounding in the corner points.
        const double radius = std::hypot(p.x / double(kFixedOne), p.y / double(kFixedOne));
        EXPECT_NEAR(radius, 25.0, 0.01) << i;
    }
    // The eight points lie 45 degrees apart, so point 2 is at 90 degrees with x close to 25. A
    // positive x also settles the direction in which the points run.
    EXPECT_GT(GlyphOutlinePoint(2).x, 24 * kFixedOne);  // a quarter turn on: to the right
}

TEST(LightingPreviewRules, AimAlongALightGivesItsDirectionBack) {
    FixedRotation turned;
    turned.Init();
    turned.RotateY(0x0900);
    turned.RotateX(0x0500);
    turned.Orthonormalize();  // the turns leave row 2 to it
    FixedRotation identity;
    identity.Init();
    struct Case {
        // A component of 256 stands for 1.0. The slanted case is a unit vector too: the square
        // root of 3 * 148 * 148 is about 256.3.
        std::int16_t x, y, z;
    };
    // Along each axis (the identity's second row then lies along the first for the y axis, and
    // an axis across it is taken), and a slanted one.
    for (const FixedRotation* cube : {&identity, &turned}) {
        for (const Case& c : {Case{256, 0, 0}, Case{0, 256, 0}, Case{0, 0, 256}, Case{0, -256, 0},
                              Case{148, -148, 148}}) {
            const std::int16_t direction[3] = {c.x, c.y, c.z};
            FixedRotation aim;
            aim.Init();
            // The aim is worked out relative to the cube's rotation, so the same cube has to be
            // given to DirectionOfAim below to get the direction back.
            AimGlyphAlong(*cube, direction, &aim);
            // Orthonormal: the rows are unit and across each other.
            for (int r = 0; r < 3; ++r) {
                // Rotation entries count 0x4000 as 1.0, so a unit row is 16384 long, give or take
                // 64 for rounding.
                const double length = std::hypot(aim.m[r][0], aim.m[r][1], aim.m[r][2]);
                EXPECT_NEAR(length, 0x4000, 64) << c.x << c.y << c.z << " row " << r;
            }
            // This is the dot product of rows 0 and 1. Each row is scaled by 0x4000, so the
            // product is scaled by its square, and the bound allows a cosine of 0.01, a little
            // over half a degree from square.
            const double across = double(aim.m[0][0]) * aim.m[1][0] +
                                  double(aim.m[0][1]) * aim.m[1][1] +
                                  double(aim.m[0][2]) * aim.m[1][2];
            EXPECT_LT(std::fabs(across), 0.01 * 0x4000 * 0x4000);
            std::int16_t back[3];
            // The way back goes through rounded fixed-point values twice, so each component may be
            // off by up to 3 parts in 256.
            DirectionOfAim(*cube, aim, back);
            for (int i = 0; i < 3; ++i)
                EXPECT_LE(std::abs(back[i] - direction[i]), 3)
                    << c.x << " " << c.y << " " << c.z << " axis " << i;
        }
    }
}

TEST(LightingPreviewRules, TheGlyphIsAnOctagonalRodWithItsOwnLightsThatTakesALightsState) {
    LightGlyph glyph;
    ASSERT_EQ(glyph.Build(), 0);
    ASSERT_NE(glyph.model, nullptr);
    ASSERT_NE(glyph.projector, nullptr);
    // One polygon for each side of the octagon and one for each of the two ends, ten in all.
    EXPECT_EQ(glyph.model->PolygonCount(), kGlyphOutlinePoints + 2);
    const K_LightList* lights = glyph.holder->Model()->OwnLights();
    ASSERT_NE(lights, nullptr);
    ASSERT_EQ(lights->Count(), 4);
    // The first of the glyph's own lights is dimmer than the other three. These lights belong to
    // the glyph's holder and are separate from the light that the glyph shows.
    const std::uint16_t levels[] = {0x6000, 0xA000, 0xA000, 0xA000};
    for (std::int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(lights->GetAt(i)->Colour().red, levels[i]) << i;
    // A newly built glyph already has the look of a light that is on, before any light has been
    // shown.
    EXPECT_EQ(glyph.model->GetOpacity(), kGlyphOnIndex);

    K_Light light;
    light.Init();
    light.SetColour(RgbColor{0x1000, 0x2000, 0x3000});
    // The two ends of the rod are the first and the last polygon; those between them are its
    // sides.
    const std::int32_t last = glyph.model->PolygonCount() - 1;
    // Off comes first because the glyph starts as on, so both passes have to change something.
    for (const std::int16_t on : {0, 1}) {
        SCOPED_TRACE(on);
        light.SetOn(on);
        glyph.ShowLight(light);
        const std::uint16_t index = on ? kGlyphOnIndex : kGlyphOffIndex;
        EXPECT_EQ(glyph.model->GetOpacity(), index);
        // The model's own colour stays white whatever the light's colour, as only the end faces
        // take that colour.
        EXPECT_EQ(glyph.model->GetColour(2), (RgbColor{0xFFFF, 0xFFFF, 0xFFFF}));
        for (std::int32_t face : {0, last}) {
            EXPECT_EQ(glyph.model->GetSurface(face)->GetColour(2), light.Colour());
            EXPECT_EQ(glyph.model->GetSurface(face)->GetOpacity(), index);
        }
        // The rod's sides keep the rod's colour.
        EXPECT_EQ(glyph.model->GetSurface(1)->GetColour(2), (RgbColor{0xFFFF, 0xFFFF, 0xFFFF}));
    }
    // Free also clears the three pointers, so a freed glyph can be told from a built one.
    glyph.Free();
    EXPECT_EQ(glyph.holder, nullptr);
    EXPECT_EQ(glyph.model, nullptr);
    EXPECT_EQ(glyph.projector, nullptr);
}

TEST(LightingPreviewRules, TheSampleTakesACopyOfTheObjectsLights) {
    K_ModelHolder* holder = new K_ModelHolder;
    ASSERT_EQ(holder->Init(nullptr), 0);
    K_ModelObject* from = holder->NewModelObject();
    from->Init(holder);
    K_ModelObject* sample = holder->NewModelObject();
    sample->Init(holder);
    K_Light* light = new K_Light;
    light->Init();
    light->SetGrey(0x4000);
    from->GetOrCreateLights()->Add(light);

    // A missing sample or a missing source is refused with false, not treated as an empty light
    // list.
    EXPECT_FALSE(LoadWorkingLights(nullptr, from));
    EXPECT_FALSE(LoadWorkingLights(sample, nullptr));
    ASSERT_TRUE(LoadWorkingLights(sample, from));
    const K_LightList* copy = sample->OwnLights();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, from->OwnLights());
    ASSERT_EQ(copy->Count(), from->OwnLights()->Count());
    for (std::int32_t i = 0; i < copy->Count(); ++i) {
        // Each light is compared by pointer and then by colour: the sample must hold its own
        // lights, so that editing them leaves the object's unchanged.
        EXPECT_NE(copy->GetAt(i), from->OwnLights()->GetAt(i));
        EXPECT_EQ(copy->GetAt(i)->Colour(), from->OwnLights()->GetAt(i)->Colour());
    }
    from->Dispose();
    sample->Dispose();
    holder->Dispose();
}

TEST(LightingPreviewRules, TheTrackballTurnsTheGlyphAndGivesTheCubeBackUnturned) {
    // Fills the matrix row by row with base, base + 1 and so on up to base + 8, so that a
    // misplaced entry shows up as a wrong number.
    const auto filled = [](std::int32_t base) {
        FixedRotation r;
        for (std::int32_t i = 0; i < 9; ++i)
            r.m[i / 3][i % 3] = base + i;
        return r;
    };
    const auto same = [](const FixedRotation& a, const FixedRotation& b) {
        // Compares just the nine matrix entries, not the axis locks, which is why those get a
        // check of their own below.
        return std::equal(&a.m[0][0], &a.m[0][0] + 9, &b.m[0][0]);
    };
    FixedRotation driven = filled(100);  // the cube's
    driven.SetAxisLocks(5);
    FixedRotation light = filled(200);
    FixedRotation object;
    // With true, the driven rotation is put aside in object, axis locks included, and takes on the
    // light's values.
    SwapDrivenRotation(true, &driven, &light, &object);
    EXPECT_TRUE(same(driven, filled(200)));
    EXPECT_TRUE(same(object, filled(100)));
    EXPECT_EQ(object.AxisLocks(), 5);
    driven.m[0][0] = 7;  // the trackball turns the glyph
    // With false, the light receives what the trackball made of the driven rotation, and the
    // driven one gets back what was put aside. The order inside matters: restoring first would
    // lose the turn.
    SwapDrivenRotation(false, &driven, &light, &object);
    EXPECT_TRUE(same(driven, filled(100)));
    EXPECT_EQ(light.m[0][0], 7);
    // The last entry of the light's matrix is still 200 + 8, so the whole matrix came back and not
    // just the changed entry.
    EXPECT_EQ(light.m[2][2], 208);
}
