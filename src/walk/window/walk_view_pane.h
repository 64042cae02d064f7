// K_WalkViewPane: the pane of the walk window (its pane kind 38) that shows the world from the
// observer's eye.  It renders the camera's frame into the shared off-screen buffer, letterboxes
// it to a fixed aspect, draws the cross hair and velocity grid over it and copies it to the
// window; mouse zones and held keys move the camera frame after frame, presses act by the walk
// tool, and the walk commands ('ORBT', 'HOP ', 'TILT', 'CTRV', 'CTRO', 'ELIT') are answered.
// The navigation rules are walk_navigation.h's; this is their Win32 pane
// (walk_view_pane_win32.cpp).
//
// Held keys repeat by re-posting their key-down while no key message waits.  The repeat ends
// when the key comes up, when a mouse message waits, and also when the pane loses the keyboard
// focus or its window the activation: the key-up then goes elsewhere, and the camera would
// otherwise walk on without end.
#pragma once

#include <cstdint>

#include "ui/pane.h"
#include "walk/window/walk_navigation.h"

class K_Camera;
class K_Controller;
struct HitRecord;

// The walk view's pane kind.
inline constexpr std::int32_t kWalkViewPaneKind = 38;

// View option bits.
inline constexpr std::int32_t kWalkButtonDown = 0x1;
inline constexpr std::int32_t kWalkCrossHair = 0x2;
inline constexpr std::int32_t kWalkVelocityGrid = 0x4;
inline constexpr std::int32_t kWalkCollision = 0x800;

// The window commands the pane sends its owner: kinds and codes.
inline constexpr std::int32_t kWalkObserverMoved = 1016;
inline constexpr std::int32_t kWalkMoveEnded = 1021;
inline constexpr std::int32_t kWalkTextureApplied = 1015;
inline constexpr std::int32_t kWalkSelectObject = 1019;
inline constexpr std::int32_t kWalkLightCommand = 1022;

// The program-wide count of drawing suspensions: while it is not 0 the walk view draws nothing
// (the design views raise it while they transfer the clipboard).
extern std::int32_t gDrawingSuspension;
// The walk-tracking word: its bit 0 keeps the mouse tracked with no button held.  Only the Walk
// menu changes it.
extern std::int32_t gWalkTrackingWord;

class K_WalkViewPane : public K_Pane {
public:
    std::int32_t WantsMouseTracking() override;
    // The pane, then zones of 1 and -1 and every other field 0.
    void Init(std::int32_t mode) override;
    void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v) override;
    // The owner places the pane as its kind 38.
    void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                     std::int32_t small) override;
    // A new size: the zones and the viewport follow.
    void FrameChanged() override;
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    std::int32_t KeyDown(std::int32_t key, std::int32_t modifiers) override;
    std::int32_t KeyUp(std::int32_t key, std::int32_t modifiers) override;
    // 1 for the walk commands, 0 for others.
    std::int32_t HandleCommand(std::int32_t code, std::int32_t data) override;
    void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                   std::int32_t inside) override;
    // 1 for a texture list pane (drag kind 2).
    std::int32_t AcceptsDrop(K_Pane* source) override;
    // A texture cell dropped from a texture list pane textures the face under the point.
    void Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t modifiers) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;

    // The walk window's controller and camera (the document's observer); neither owned.
    virtual void SetOwner(K_Controller* owner, K_Camera* camera);
    K_Controller* Owner() const { return owner_; }
    K_Camera* Camera() const { return camera_; }

    // Zones, viewport and letterboxes from the content rectangle and the aspect; the camera's
    // viewport follows.
    void UpdateViewport();
    void SetFullScreen(std::int32_t flag) { fullScreen_ = flag; }
    std::int32_t IsFullScreen() const { return fullScreen_; }
    // The aspect pair (0, 0: fill the pane): 1 and a new viewport when it changed, else 0.
    std::int32_t SetViewSize(std::int32_t width, std::int32_t height);
    void SetOptions(std::int32_t options) { options_ = static_cast<std::int16_t>(options); }
    std::int32_t HasOption(std::int32_t bits) const { return options_ & bits; }
    // The current walk tool (the walk button pane's).
    void SetTool(std::int32_t tool) { tool_ = tool; }
    std::int32_t Tool() const { return tool_; }

    const WalkZones& Zones() const { return zones_; }
    const WalkViewportLayout& Layout() const { return layout_; }
    const WalkKeyState& Keys() const { return keys_; }
    // Ends every key's move: the focus or the activation went elsewhere.
    void StopKeyMoves() { keys_.Clear(); }
    // Ends an orbit in progress (the walk buttons stop it).
    void StopOrbit() { orbiting_ = 0; }
    std::int32_t IsOrbiting() const { return orbiting_; }

protected:
    // Moves the camera (collision-checked with option 0x800) and tells the owner.
    void MoveCamera(const WalkMove& move);
    void Send(std::int32_t kind, std::int32_t code, K_Object* sender = nullptr,
              std::int32_t data = 0);
    void DrawOverlays();
    // A key or mouse message waits: the keys' moves end and their messages are dropped.
    bool DropKeysForWaitingMouse();
    void RepeatKey(std::int32_t key);
    // The hit-test pass of one frame at the pane point.
    void HitAt(std::int32_t h, std::int32_t v, HitRecord* hit);
    // The owner's current texture onto the hit polygon's side (1: both), or onto the whole
    // object; nothing for a locked object or no polygon.
    void ApplyTexture(const HitRecord& hit, std::int32_t side, bool wholeObject);

    K_Controller* owner_ = nullptr;
    K_Camera* camera_ = nullptr;
    WalkZones zones_;
    std::int32_t fullScreen_ = 0;
    std::int16_t aspectWidth_ = 0;
    std::int16_t aspectHeight_ = 0;
    std::int16_t options_ = 0;
    std::int16_t recording_ = 0;
    std::int32_t orbiting_ = 0;
    std::int16_t hopTarget_[3] = {};
    WalkViewportLayout layout_;
    std::int16_t lastReason_ = 0;
    WalkKeyState keys_;
    std::int32_t tool_ = kWalkToolWalk;
};
