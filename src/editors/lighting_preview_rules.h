// The lighting preview's rules that need no window: the "Light" menu's items and commands and
// what they ask of the editor, what a chosen light is to the preview, the light glyph's outline,
// the turn between a light's direction and the glyph's aim through the sample cube's rotation,
// the glyph's model (its holder, its lights, its colours for a light's state) and the working
// lights the sample cube takes from the edited object.  The preview pane
// (lighting_preview_pane.h) draws and turns the glyph with them.  Portable.
#pragma once

#include <cstdint>

#include "editors/lighting_notices.h"
#include "math/fixed_vector.h"
#include "math/rotation.h"
#include "model/view_record.h"

class K_Light;
class K_ModelHolder;
class K_ModelObject;
class K_ViewProjector;

// The Light menu's command codes.
inline constexpr std::int32_t kCommandApplyLights = 0x41504C49;   // 'APLI'
inline constexpr std::int32_t kCommandRevertLights = 0x52565254;  // 'RVRT'
inline constexpr std::int32_t kCommandAddLight = 0x414C4954;      // 'ALIT'
inline constexpr std::int32_t kCommandRemoveLight = 0x524C4954;   // 'RLIT'
inline constexpr std::int32_t kCommandFollowMotion = 0x4D4F4D4E;  // 'MOMN'
inline constexpr std::int32_t kCommandRestorePanes = 0x56524742;  // 'VRGB'

// One item of the "Light" menu: its text, its command key and its command; a null text is the
// separator line.
struct LightMenuItem {
    const char* text;
    char key;
    std::int32_t command;
};
inline constexpr std::int32_t kLightMenuItemCount = 5;
inline constexpr LightMenuItem kLightMenuItems[kLightMenuItemCount] = {
    {"Apply Changes", 'A', kCommandApplyLights},
    {"Revert", 'R', kCommandRevertLights},
    {nullptr, 0, 0},
    {"New Light", 'N', kCommandAddLight},
    {"Delete Light", 'D', kCommandRemoveLight}};
// The command of item 1 .. kLightMenuItemCount; 0 for the separator and any other item.
std::int32_t LightMenuCommand(std::int32_t item);

// What a Light menu command asks of the editor: up to two notices (kind and code, a kind of 0
// sends nothing), in order; then whether the changes count as unmodified, and whether the sample
// cube is refreshed and redrawn.  A command without a plan has no first notice.
struct LightNotice {
    std::int32_t kind = 0;
    std::int32_t code = 0;
};
struct LightCommandPlan {
    LightNotice notices[2] = {};
    bool markUnmodified = false;
    bool refreshSample = false;
};
// Apply, Revert (load, then apply), New Light and Delete Light; none for other commands.
LightCommandPlan LightCommandPlanOf(std::int32_t command);

// What the preview makes of a chosen light: none or a negative intensity shows the sample
// cube itself, an ambient light colours the indicator, any other light is aimed with the glyph.
enum class PreviewLightRole { kSubject, kAmbient, kDirectional };
PreviewLightRole PreviewRoleOf(const K_Light* light);

// The glyph's cross-section: eight points on a circle of radius 25, from (0, 25) clockwise.
inline constexpr std::int32_t kGlyphOutlinePoints = 8;
FixedPoint2 GlyphOutlinePoint(std::int32_t index);

// The glyph's aim for a light's 8.8 direction: row 0 the direction turned back through the
// cube's rotation (as 2.14), row 1 kept unless it lies (nearly) along row 0, then an axis across
// it; the whole made orthonormal.
void AimGlyphAlong(const FixedRotation& cube, const std::int16_t direction[3], FixedRotation* aim);
// The light's 8.8 direction that the aim's row 0 points along through the cube's rotation.
void DirectionOfAim(const FixedRotation& cube, const FixedRotation& aim, std::int16_t direction[3]);

// The glyph's colour index while its light is on and off.
inline constexpr std::uint16_t kGlyphOnIndex = 0xFFFF;
inline constexpr std::uint16_t kGlyphOffIndex = 0x8000;

// The light glyph's model: an octagonal rod along x (GlyphOutlinePoint, from 150 to 250) in a
// holder of its own, lit by an ambient light and three from above, the right and the left, and
// drawn by a projector through its own view record.  The pane that keeps it calls Free.
struct LightGlyph {
    K_ModelHolder* holder = nullptr;
    K_ModelObject* model = nullptr;  // the rod; the holder's
    K_ViewProjector* projector = nullptr;
    ViewRecord view;

    // 0, or kResultNoObject without memory (what was made stays for Free).
    std::int32_t Build();
    void Free();
    // The rod takes the light's state: its back side keeps its colour with the on index, or
    // both sides take the off index; its two end caps take the light's colour with the same
    // index.  The projector draws it afresh.
    void ShowLight(const K_Light& light);
};

// The sample cube's working lights become a copy of the object's effective lights; false (and
// nothing changes) without either, or without memory.
bool LoadWorkingLights(K_ModelObject* sample, K_ModelObject* from);

// The preview's trackball turns the cube or, while a directional light is selected, the glyph:
// `driven` holds the rotation it turns; the other waits in `light` or `object`.  Moves them for
// the trackball to turn the glyph (`toLight`) or the cube again; the cube's axis locks go with it.
void SwapDrivenRotation(bool toLight, FixedRotation* driven, FixedRotation* light,
                        FixedRotation* object);
