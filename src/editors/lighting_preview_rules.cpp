/*
 * Turns light commands into notices for the editor, converts between a light's direction and the
 * glyph's rotation, and builds, recolours and frees the glyph. AimGlyphAlong puts a direction into
 * the first row of the aim when a light is selected, and DirectionOfAim reads it back after the
 * user has turned the glyph. The two must stay inverse to each other in scale and in their use of
 * the cube's rotation.
 */
#include "editors/lighting_preview_rules.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "core/array.h"
#include "core/result.h"
#include "editors/lighting_model_window_rules.h"
#include "model/light.h"
#include "model/model_object.h"
#include "model/surface.h"
#include "model/view_projector.h"
#include "walk/model_holder.h"

namespace {

// A rounded 2.14 product.
std::int32_t Product(std::int32_t a, std::int32_t b) {
    // Adding 8192, half of 1.0, rounds to the nearest value with halves going up: 3 times 8192
    // gives 2, -3 times 8192 gives -1. The 64-bit product cannot overflow before the shift.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b + 8192) >> 14);
}

constexpr RgbColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};
constexpr std::int32_t kPrismAxisX = 1;
constexpr std::int32_t kPrismFormPlain = 1;
constexpr std::int32_t kBothSides = 1;
constexpr std::int32_t kBackSide = 2;
constexpr std::int32_t kGlyphDrawFlags = 3;

K_Light* NewLight(std::uint16_t level, std::int16_t x, std::int16_t y, std::int16_t z) {
    auto* light = new (std::nothrow) K_Light;
    if (!light) return nullptr;
    light->Init();
    light->SetGrey(level);
    light->SetDirection(x, y, z);
    return light;
}

}  // namespace

std::int32_t LightMenuCommand(std::int32_t item) {
    if (item < 1 || item > kLightMenuItemCount) return 0;
    return kLightMenuItems[item - 1].command;
}

LightCommandPlan LightCommandPlanOf(std::int32_t command) {
    LightCommandPlan plan;
    switch (command) {
        case kCommandApplyLights:
            plan.notices[0] = {kApplyKind, kApplyFromMenu};
            plan.markUnmodified = true;
            break;
        case kCommandRevertLights:
            // The load goes first so that the apply works on the reloaded lights and not on the
            // edited ones.
            plan.notices[0] = {kLoadKind, kLightMenuCode};
            plan.notices[1] = {kApplyKind, kApplyAfterRevert};
            plan.markUnmodified = true;
            break;
        case kCommandAddLight:
        case kCommandRemoveLight:
            plan.notices[0] = {command == kCommandAddLight ? kNewLightKind : kDeleteLightKind,
                               kLightMenuCode};
            plan.refreshSample = true;
            break;
        default:
            break;
    }
    return plan;
}

PreviewLightRole PreviewRoleOf(const K_Light* light) {
    // A light of negative intensity plays the subject, as no light does. For the other two roles
    // the pointer cannot be null, which SelectLight relies on.
    if (!light || light->Intensity() < 0) return PreviewLightRole::kSubject;
    return light->IsAmbient() ? PreviewLightRole::kAmbient : PreviewLightRole::kDirectional;
}

FixedPoint2 GlyphOutlinePoint(std::int32_t index) {
    const double angle = index * 6.282 / kGlyphOutlinePoints;
    return FixedPoint2{static_cast<Fixed>(25 * std::sin(angle) * kFixedOne),
                       static_cast<Fixed>(25 * std::cos(angle) * kFixedOne)};
}

void AimGlyphAlong(const FixedRotation& cube, const std::int16_t direction[3], FixedRotation* aim) {
    const std::int16_t* d = direction;
    std::int32_t u[3];
    for (int i = 0; i < 3; ++i)
        u[i] =
            Product(cube.m[0][i], d[0]) + Product(cube.m[1][i], d[1]) + Product(cube.m[2][i], d[2]);
    // Scales a direction of length 256 to a row of length 1.0: with an unturned cube, (256, 0, 0)
    // becomes (16384, 0, 0). DirectionOfAim shifts back by the same 6 bits.
    for (int i = 0; i < 3; ++i)
        aim->m[0][i] = u[i] << 6;
    // A second row along the first would leave no plane: take an axis across it.
    const std::int64_t along = static_cast<std::int64_t>(aim->m[0][0]) * aim->m[1][0] +
                               static_cast<std::int64_t>(aim->m[0][1]) * aim->m[1][1] +
                               static_cast<std::int64_t>(aim->m[0][2]) * aim->m[1][2];
    const double length0 = std::sqrt(static_cast<double>(aim->m[0][0]) * aim->m[0][0] +
                                     static_cast<double>(aim->m[0][1]) * aim->m[0][1] +
                                     static_cast<double>(aim->m[0][2]) * aim->m[0][2]);
    // True when the second row, taken as length 0x4000, lies within about 26 degrees of the first
    // row's line (cosine above 0.9). The replacement is z when x outweighs z, else x; a first row
    // along y has both at 0 and takes x.
    if (std::fabs(static_cast<double>(along)) > 0.9 * length0 * 0x4000) {
        const bool mostlyX = std::abs(aim->m[0][0]) > std::abs(aim->m[0][2]);
        aim->m[1][0] = mostlyX ? 0 : 0x4000;
        aim->m[1][1] = 0;
        aim->m[1][2] = mostlyX ? 0x4000 : 0;
    }
    aim->Orthonormalize();
}

void DirectionOfAim(const FixedRotation& cube, const FixedRotation& aim,
                    std::int16_t direction[3]) {
    for (int i = 0; i < 3; ++i) {
        // Only the aim's first row is read, so turning the glyph about that row leaves the light's
        // direction unchanged.
        const std::int32_t d = Product(cube.m[i][0], aim.m[0][0]) +
                               Product(cube.m[i][1], aim.m[0][1]) +
                               Product(cube.m[i][2], aim.m[0][2]);
        direction[i] = static_cast<std::int16_t>(d >> 6);
    }
}

// ---- the glyph ------------------------------------------------------------------------------

std::int32_t LightGlyph::Build() {
    // A failed step returns early and keeps the parts already made. The pane ignores the result
    // and tests the pointers instead.
    holder = new (std::nothrow) K_ModelHolder;
    if (!holder) return kResultNoObject;
    if (holder->Init(nullptr) != 0 || !holder->Model()) return kResultNoObject;
    K_ModelObject* root = holder->Model();
    if (K_LightList* lights = root->GetOrCreateLights()) {
        for (K_Light* light : {NewLight(0x6000, 0, 0, 0), NewLight(0xA000, 0, 256, 0),
                               NewLight(0xA000, 256, 0, 0), NewLight(0xA000, -256, 0, 0)})
            if (light && lights->Add(light) < 0) light->Free();
    }
    K_Array* outline = NewArray(0, sizeof(FixedPoint2), kGlyphOutlinePoints);
    if (!outline) return kResultNoObject;
    for (std::int32_t i = 0; i < kGlyphOutlinePoints; ++i) {
        const FixedPoint2 point = GlyphOutlinePoint(i);
        outline->Append(&point);
    }
    model = holder->NewModelObject();
    if (model) {
        model->Init(holder);
        model->InitPrism(kPrismAxisX, kPrismFormPlain, outline, 250 * kFixedOne, 150 * kFixedOne);
        model->SetColour(kWhite, kGlyphOnIndex, kBothSides);
        root->AddChild(model);
    }
    outline->Destroy();
    view = ViewRecord{};
    view.Init();
    projector = new (std::nothrow) K_ViewProjector;
    if (!projector) return kResultNoObject;
    projector->Init();
    // DrawContents updates this view without handing it over again, so the glyph must not move in
    // memory while the projector is in use.
    projector->SetViewRecord(&view);
    projector->SetObject(model);
    projector->SetDrawFlags(kGlyphDrawFlags);
    return 0;
}

void LightGlyph::Free() {
    // The projector goes before the model it shows. The model hangs under the holder's root, so it
    // is only forgotten here and goes with the holder.
    if (projector) projector->Free();
    projector = nullptr;
    model = nullptr;
    if (holder) holder->Dispose();
    holder = nullptr;
}

void LightGlyph::ShowLight(const K_Light& light) {
    if (!model) return;
    const RgbColor colour = model->GetColour(kBackSide);
    if (light.IsOn())
        model->SetColour(colour, kGlyphOnIndex, kBackSide);
    else
        model->SetColour(colour, kGlyphOffIndex, kBothSides);
    const std::int32_t last = model->PolygonCount() - 1;
    // The first and last faces take the light's own colour, after the whole model is coloured so
    // that they keep it.
    for (std::int32_t face : {0, last}) {
        if (K_Surface* cap = face >= 0 ? model->GetSurface(face) : nullptr)
            cap->SetColour(light.Colour(), light.IsOn() ? kGlyphOnIndex : kGlyphOffIndex,
                           kBothSides);
    }
    model->UpdateSurfaces();
    if (projector) projector->SetDirty(1);
}

// ---- the working lights and the driven rotation ----------------------------------------------

bool LoadWorkingLights(K_ModelObject* sample, K_ModelObject* from) {
    if (!sample || !from) return false;
    return CopyLightsInto(sample, from->GetOrCreateLights());
}

void SwapDrivenRotation(bool toLight, FixedRotation* driven, FixedRotation* light,
                        FixedRotation* object) {
    // The object slot is filled only on the way to the light, so calls must alternate. With the
    // cube at A and the light at L, going to the light gives object A, driven L; if the user turns
    // that to M, going back gives light M, driven A.
    if (toLight) {
        driven->CopyTo(object);
        object->SetAxisLocks(driven->AxisLocks());
        driven->CopyFrom(*light);
    } else {
        driven->CopyTo(light);
        driven->CopyFrom(*object);
    }
}
