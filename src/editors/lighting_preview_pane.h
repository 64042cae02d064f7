// K_LightingPreviewPane: the 3-D preview of the lighting-model editor.  A white sample cube (the
// preview pane's box, half size 100) carries the working copy of the edited object's lighting
// model; the user turns the cube with the mouse, and while a directional light is selected the
// light shows as an octagonal rod (the glyph, lit by four lights of its own) which the mouse
// turns instead: the light's direction follows the glyph at every redraw.  The pane carries the
// "Light" menu and answers its commands.  Win32 (lighting_preview_pane_win32.cpp).
#pragma once

#include <cstdint>
#include <functional>

#include "editors/lighting_notices.h"
#include "editors/lighting_preview_rules.h"
#include "math/int_types.h"
#include "math/rotation.h"
#include "model/free_notice.h"
#include "model/view_record.h"
#include "ui/menu.h"
#include "walk/window/preview_pane.h"

class K_Controller;
class K_Light;
class K_LightList;
class K_ModelHolder;
class K_ModelObject;
class K_ViewProjector;

// The pane kind the editor lays the preview out as.
inline constexpr std::int32_t kPreviewLayoutKind = 1022;

// The "Light" menu: "Apply Changes", "Revert", a line, "New Light", "Delete Light".
class K_LightMenu : public K_Menu {
public:
    std::int32_t Init(const char* title, K_Object* owner) override;
    // Posts 'APLI', 'RVRT', 'ALIT' or 'RLIT' for items 1, 2, 4 and 5.
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    // The code an item posts, 0 for none.
    static std::int32_t CommandOfItem(std::int32_t item);
};

class K_LightingPreviewPane : public K_PreviewPane {
public:
    // White indicator, not loaded; the preview pane with its sample cube, the light rotation,
    // the glyph and the "Light" menu.
    void Init(std::int32_t creationFlags) override;
    // Frees the glyph with its holder and projector and the menu, then the preview pane (which
    // frees the cube and its working lights).
    void Destroy() override;
    // The indicator colour, the glyph and the cube, in the order the rotation gives.
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The editor lays the pane out (kind 1022).
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    void FrameChanged() override;
    // A press turns what the trackball drives; a double click on a front face of the cube turns
    // it to the viewer and has the editor apply.
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    std::int32_t HandleCommand(std::int32_t code, std::int32_t argument) override;
    void ShowHelpAt(std::int32_t, std::int32_t, std::int32_t) override {}

    void SetEditor(K_Controller* editor) { editor_ = editor; }
    // Once per load: the cube takes clones of the object's effective lighting model (an object
    // without lit ancestors gets an empty own list first).
    void LoadLightsFrom(K_ModelObject* object);
    // Forgets the selected light and the loaded mark (before a reload).
    void Unload();
    // Shows the light (none: the subject): ambient lights colour the background, directional
    // ones show the glyph along their direction.
    void SelectLight(K_Light* light);
    // Redraws with the selected ambient light's colour, the cube's surfaces refreshed.
    void ShowLightColour();
    void SetAxisLocks(std::uint8_t mask);
    void SetGlyphShown(bool shown) { glyphShown_ = shown; }
    // The light follows the glyph (d = R u >> 6), the editor is marked modified, the glyph takes
    // the light's state and colour.  Only while the glyph is shown.
    void UpdateGlyph();

    K_ModelObject* SampleObject() const { return Object(); }
    K_LightList* WorkingLights() const;
    K_ModelObject* Glyph() const { return glyph_.model; }
    const FixedRotation& LightRotation() const { return lightRotation_; }
    // The rotation the cube is drawn with (the base's while the trackball drives it).
    const FixedRotation& ObjectRotation() const;
    bool GlyphShown() const { return glyphShown_; }
    bool Loaded() const { return loaded_; }
    RgbColor IndicatorColour() const { return indicator_; }
    K_Light* SelectedLight() const { return light_; }
    bool FollowsMotion() const { return followMotion_; }
    K_LightMenu* Menu() const { return menu_; }

private:
    // The trackball drives the light rotation while a directional light is selected: the base's
    // rotation holds the one driven, the other waits here.
    void DriveLightRotation(bool light);
    void RefreshSample();
    // Sends the plan's notices to the editor, then marks it unmodified or refreshes the sample.
    void FollowCommandPlan(const LightCommandPlan& plan);

    K_Controller* editor_ = nullptr;
    K_LightMenu* menu_ = nullptr;
    LightGlyph glyph_;
    FixedRotation lightRotation_;   // valid while the trackball drives the cube
    FixedRotation objectRotation_;  // valid while the trackball drives the glyph
    bool drivingLight_ = false;
    K_Light* light_ = nullptr;
    bool glyphShown_ = false;
    bool subject_ = true;
    bool ambient_ = false;
    RgbColor indicator_;
    bool loaded_ = false;
    // The list of the working lights that holds the selected light, and the holder of the tree
    // the list's object is in: a list, or a whole tree, tells once for all its lights.
    const void* lightList_ = nullptr;
    const void* lightHolder_ = nullptr;
    // A selected light being freed, alone, with its list or with its whole tree, is forgotten:
    // nothing reads it again.
    K_FreeWatch<std::function<void(const void*)>> freeWatch_{[this](const void* thing) {
        if (thing && (thing == light_ || thing == lightList_ || thing == lightHolder_))
            light_ = nullptr;
    }};
    Fixed glyphScale_ = kFixedOne;
    bool followMotion_ = false;
};
