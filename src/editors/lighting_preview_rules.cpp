#include "editors/lighting_preview_rules.h"

#include <cmath>
#include <cstdlib>

#include "model/light.h"

namespace {

// A rounded 2.14 product.
std::int32_t Product(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b + 8192) >> 14);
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
    for (int i = 0; i < 3; ++i)
        aim->m[0][i] = u[i] << 6;
    // A second row along the first would leave no plane: take an axis across it.
    const std::int64_t along = static_cast<std::int64_t>(aim->m[0][0]) * aim->m[1][0] +
                               static_cast<std::int64_t>(aim->m[0][1]) * aim->m[1][1] +
                               static_cast<std::int64_t>(aim->m[0][2]) * aim->m[1][2];
    const double length0 = std::sqrt(static_cast<double>(aim->m[0][0]) * aim->m[0][0] +
                                     static_cast<double>(aim->m[0][1]) * aim->m[0][1] +
                                     static_cast<double>(aim->m[0][2]) * aim->m[0][2]);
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
        const std::int32_t d = Product(cube.m[i][0], aim.m[0][0]) +
                               Product(cube.m[i][1], aim.m[0][1]) +
                               Product(cube.m[i][2], aim.m[0][2]);
        direction[i] = static_cast<std::int16_t>(d >> 6);
    }
}
