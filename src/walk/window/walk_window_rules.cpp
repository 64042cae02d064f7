// The walk window's settings and pane places.
#include "walk/window/walk_window_rules.h"

#include <initializer_list>

#include "app/document.h"
#include "app/notice_codes.h"
#include "app/settings.h"
#include "walk/camera.h"
#include "walk/window/walk_view_pane.h"

namespace {

// Turns settings, pane kinds and notice codes into plain answers, without touching a window,
// camera or document. Settings words become option and flag bits, a pane kind becomes an adjusted
// rectangle, and a kind and code together choose an action or a route. No state is kept between
// calls, so the answers depend on the arguments alone. WalkSettingsUseOf builds on the two flag
// functions; the other functions stand by themselves, and the caller carries their answers out.
constexpr std::uint32_t kAidsAsTheyAre = 0x7;
constexpr std::uint32_t kAidCollision = 0x8;
constexpr std::int32_t kOptionCollision = 0x800;
constexpr std::uint32_t kDrawFill = 1;
constexpr std::uint32_t kDrawFrame = 2;
constexpr std::uint32_t kDrawBoth = 4;
constexpr std::uint32_t kDrawNoTextures = 0x8;
constexpr std::uint32_t kDrawNoVertexShades = 0x10;
constexpr std::uint32_t kShadeUnshaded = 1;
constexpr std::uint32_t kShadeWhite = 2;
constexpr std::uint32_t kShadeShaded = 3;
constexpr std::int32_t kColourBarHeight = 15;
constexpr std::int32_t kPreviewHeight = 50;
constexpr std::int32_t kPreviewTallHeight = 83;

}  // namespace

std::int32_t WalkViewOptionsOf(std::uint32_t aidFlags) {
    std::int32_t options = static_cast<std::int32_t>(aidFlags & kAidsAsTheyAre);
    // The mask has already dropped this bit, which moves to a new place: aid flags 0xB keep 0x3
    // and come out as 0x803. Bits above 0x8 are lost.
    if (aidFlags & kAidCollision) options |= kOptionCollision;
    return options;
}

std::int32_t WalkRenderFlagsOf(const K_RenderSettings& render) {
    std::int32_t flags = 0;
    const std::uint32_t drawing = render.drawingMode;
    // The three bits add up rather than exclude each other, so 1 and 2 together give the same as
    // 4. With none of them set, neither faces nor outlines are drawn.
    if (drawing & kDrawBoth) flags |= kWalkFillFaces | kWalkDrawOutlines;
    if (drawing & kDrawFill) flags |= kWalkFillFaces;
    if (drawing & kDrawFrame) flags |= kWalkDrawOutlines;
    // These two bits switch something off, so a drawing word of 0 still gives textures and smooth
    // shading.
    if (!(drawing & kDrawNoTextures)) flags |= kWalkTextures;
    if (!(drawing & kDrawNoVertexShades)) flags |= kWalkSmoothShading;
    // The bits are copied in place, so the setting and the camera must number the openings alike.
    // The mask keeps stray bits from turning on other render flags.
    flags |=
        static_cast<std::int32_t>(render.openings & (kWalkSeeIn | kWalkSeeOut | kWalkSeeThrough));
    // At most one of the three flags is set; another mode leaves all three off.
    switch (render.ShadingMode()) {
        case kShadeShaded:
            flags |= kWalkLighting;
            break;
        case kShadeUnshaded:
            flags |= kWalkUnshaded;
            break;
        case kShadeWhite:
            flags |= kWalkMonochrome;
            break;
        default:
            break;
    }
    if (render.blackAndWhitePrint) flags |= kWalkBlackOutlines;
    if (render.blendedTranslucency) flags |= kWalkBlendedTranslucency;
    if (render.dithering) flags |= kWalkDithering;
    return flags;
}

void PlaceWalkPane(std::int32_t kind, std::int32_t flag, const WalkPaneFrames& frames,
                   IntRect* rect) {
    switch (kind) {
        case 8:
            rect->bottom = rect->top + kColourBarHeight;
            return;
        // Nothing of the proposed rectangle survives. With the palette's top at 300, the preview
        // runs from 217 to 300 for flag 0, otherwise from 250 to 300.
        case 27:
            rect->left = frames.toolPalette.left;
            rect->right = frames.toolPalette.right;
            rect->bottom = frames.toolPalette.top;
            rect->top = rect->bottom - (flag == 0 ? kPreviewTallHeight : kPreviewHeight);
            return;
        case 38:
            // Must agree with the strip's case below. For a proposed bottom of 400 and a strip
            // height of 17, the view ends at 384 and the strip starts at 384.
            rect->bottom = rect->bottom + 1 - frames.stripHeight;
            return;
        case 39:
        case 52:
            rect->top = rect->bottom - frames.stripHeight + 1;
            return;
        default:
            return;
    }
}

namespace {

bool IsAnyOf(std::int32_t value, std::initializer_list<std::int32_t> values) {
    for (const std::int32_t v : values)
        if (v == value) return true;
    return false;
}

}  // namespace

std::uint32_t WalkNoticeActions(std::int32_t kind, std::int32_t code) {
    // Tested first, and it returns alone. The two lists differ in kWalkTextureApplied: an edit
    // with it reattaches, while an event or refresh with it falls through to the settings.
    const bool reattach =
        ((kind == kNoticeEvent || kind == kNoticeRefresh) &&
         IsAnyOf(code, {kCodeObject, kCodeSelection, kWalkObserverMoved, kCodeSlices})) ||
        ((kind == kNoticeComing || kind == kNoticeRemoval || kind == kNoticeEdit) &&
         IsAnyOf(code, {kCodeObject, kCodeSelection, kWalkTextureApplied, kWalkObserverMoved,
                        kCodeSlices}));
    if (reattach) return kWalkNoticeReattach;
    if ((kind == kNoticeEvent || kind == kNoticeRefresh) &&
        IsAnyOf(code, {kWalkTextureApplied, kNoticeDocumentRead, kNoticeResetScene}))
        return kWalkNoticeApplySettings;
    std::uint32_t actions = kWalkNoticeIgnored;
    // Both tests can hold for one notice: a texture change gives 4 | 8 = 12, an object change only
    // 8.
    if (kind == kNoticeChange && code == kWalkTextureApplied)
        actions |= kWalkNoticeRefreshTextureInfo;
    if (kind == kNoticeChange && IsAnyOf(code, {kCodeObject, kWalkTextureApplied,
                                                kWalkObserverMoved, kCodeDrawFrame, kCodeSlices}))
        actions |= kWalkNoticeRedraw;
    return actions;
}

WalkCommandRoute WalkCommandRouteOf(std::int32_t kind, std::int32_t code) {
    struct Route {
        std::int32_t kind, code;
        WalkCommandRoute route;
    };
    static constexpr Route kRoutes[] = {
        {kNoticeChange, kWalkObserverMoved, WalkCommandRoute::kObserverMoved},
        {kNoticeEdit, kCodeColour, WalkCommandRoute::kRecolour},
        {kNoticeEdit, kWalkSelectObject, WalkCommandRoute::kSelectObject},
        {kNoticeEdit, kCodeSurfaceToEdit, WalkCommandRoute::kSurfaceToEdit},
        {kNoticeEdit, kWalkLightCommand, WalkCommandRoute::kLightEditor},
        {kNoticeRefresh, kWalkObserverMoved, WalkCommandRoute::kFollowAndPass},
        {kNoticeRefresh, kWalkMoveEnded, WalkCommandRoute::kFollow},
        {kNoticeRecordMode, kWalkObserverMoved, WalkCommandRoute::kRecordMode},
        {kNoticeTour, kWalkObserverMoved, WalkCommandRoute::kTour},
    };
    // Kind and code must both match, since kWalkObserverMoved leads to four different routes
    // depending on the kind. A pair that is not in the table is passed up.
    for (const Route& r : kRoutes)
        if (r.kind == kind && r.code == code) return r.route;
    return WalkCommandRoute::kPassCode;
}

WalkSettingsUse WalkSettingsUseOf(const K_Settings& settings, bool forced) {
    WalkSettingsUse use;
    const K_NavigationSettings* navigation = settings.Navigation();
    // Modified() of -1 counts as unchanged. An unused section leaves its fields at their zero
    // defaults, so check `navigation` or `render` before reading them.
    if (forced || navigation->Modified() != -1) {
        use.navigation = use.counted = true;
        use.lens = static_cast<std::int16_t>(navigation->lens);
        use.filmWidth = static_cast<std::int16_t>(navigation->filmWidth);
        use.options = WalkViewOptionsOf(navigation->aidFlags);
        if (navigation->useAspect != 0) {
            use.viewH = navigation->aspectH;
            use.viewV = navigation->aspectV;
        }
    }
    const K_RenderSettings* render = settings.Render();
    if (forced || render->Modified() != -1) {
        use.render = use.counted = true;
        use.renderFlags = static_cast<std::uint32_t>(WalkRenderFlagsOf(*render));
    }
    // Units bring no values of their own; they only ask for the view to be brought up to date.
    if (forced || settings.Units()->Modified() != -1) use.counted = true;
    return use;
}

bool IsOwnersWindowCode(std::int32_t code) {
    return code == kRequestTexturesBar || code == kRequestToolBar || code == kRequestDesignBar ||
           code == kRequestInfoPaletteBar;
}

std::int32_t WalkPreviewRollPitch(const std::int16_t angles[3]) {
    // The mask stops a negative roll from spreading its sign into the pitch: roll -1 and pitch 2
    // give 0x2FFFF. Yaw, the third angle, is left for the caller to pass separately.
    return (angles[0] & 0xFFFF) | (angles[1] << 16);
}

WalkRecordPlayStep WalkRecordPlayStepOf(std::int32_t state) {
    // Recording and stopping are one command with the value 1 or 0. The default's kind 0 tells the
    // caller to send nothing.
    switch (state) {
        case kWalkRecording:
            return {kNoticeRecordMode, 1, false};
        case kWalkPlaying:
            return {kNoticeTour, 0, true};
        case kWalkStopped:
            return {kNoticeRecordMode, 0, false};
        default:
            return {};
    }
}
