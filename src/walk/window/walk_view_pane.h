// K_WalkViewPane: the pane of the walk window (its pane kind 38) that shows the world from the
// observer's eye.  It renders the camera's frame into the shared off-screen buffer, letterboxes
// it to a fixed aspect, draws the cross hair and velocity grid over it and copies it to the
// window; mouse zones and held keys move the camera frame after frame, presses act by the walk
// tool, and the walk commands ('ORBT', 'HOP ', 'TILT', 'CTRV', 'CTRO', 'ELIT', 'PRNT') are
// answered; labels of the objects, surfaces and features under the pointer hover beside it.
// The pane also prints (in bands of at most 61440 bytes, or straight to the printer), writes
// snapshots and records path movies (walk_view_output_win32.cpp).  The navigation rules are
// walk_navigation.h's; this is their Win32 pane (walk_view_pane_win32.cpp).
//
// A change asks for a frame (RequestFrame) rather than drawing one: the window is invalidated and
// the next paint renders the scene once for however many changes came before it.  A paint with no
// change shows the pane's copy of its last frame, so a window shown over the view or moved away
// costs no frame.  While the user waits for something else (a progress window, or a modal
// dialog that disabled the view's top-level window) no frame is rendered: the kept one shows,
// and a timer looks again until the wait is over.  A frame gives way to a press or a new key
// waiting in the queue: the kept frame stays on the screen, the input is handled, and the frame
// is rendered again after it.
//
// Held keys move the camera at a steady pace (walk_navigation.h's WalkKeyPace): a step at the
// press, then a timer of the pane's window takes the steps due while a direction key is held;
// the system's repeated key-downs add none, and no step is taken while a key-up waits in the
// queue (a slow frame or a late read of the input may hold it behind the ticks due), so the
// walk stops where the key came up.  The move ends when the key comes up, when a mouse
// message waits or the pointer moves, and also when the pane loses the keyboard focus or its window
// the activation: the key-up then goes elsewhere, and the camera would otherwise walk on without
// end.
#pragma once

#include <cstdint>

#include "app/notice_codes.h"
#include "math/fixed.h"
#include "model/free_notice.h"
#include "ui/pane.h"
#include "walk/window/walk_navigation.h"
#include "walk/window/walk_window_commands.h"

class K_Camera;
class K_Controller;
class K_Document;
class K_Drawable;
class K_Offscreen;
class K_Stream;
class K_ToolTipWindow;
struct HitRecord;

// The walk view's pane kind.
inline constexpr std::int32_t kWalkViewPaneKind = 38;

// View option bits.
inline constexpr std::int32_t kWalkButtonDown = 0x1;
inline constexpr std::int32_t kWalkCrossHair = 0x2;
inline constexpr std::int32_t kWalkVelocityGrid = 0x4;
inline constexpr std::int32_t kWalkCollision = 0x800;

// The window commands the pane sends its owner, as the walk window's owner knows them.
inline constexpr std::int32_t kWalkObserverMoved = kCodeObserver;
inline constexpr std::int32_t kWalkMoveEnded = kCodeMoveEnded;
inline constexpr std::int32_t kWalkTextureApplied = kCodeAppearance;
inline constexpr std::int32_t kWalkSelectObject = kCodeSelectObject;
inline constexpr std::int32_t kWalkLightCommand = kCodeLightCommand;

// Snapshot formats.
inline constexpr std::int32_t kSnapshotPict = 3;
inline constexpr std::int32_t kSnapshotJpeg = 14;
inline constexpr std::int32_t kSnapshotBmp = 20;
inline constexpr std::int32_t kSnapshotPng = 25;

// The window property of the pane's window that holds how many frames the pane has rendered for
// the screen: read from outside, it tells how often the scene was drawn.
inline constexpr const char* kWalkFramesDrawnProperty = "Torvex:WalkFramesDrawn";

// The alert of a print whose band buffer cannot be had.
inline constexpr const char* kWalkPrintMemoryText =
    "There is not enough memory allocated to complete this operation.";

class K_WalkViewPane : public K_Pane, public WalkSettingsView {
public:
    std::int32_t WantsMouseTracking() override;
    // The pane, then zones of 1 and -1 and every other field 0.
    void Init(std::int32_t mode) override;
    // The label window goes with the pane.
    void Destroy() override;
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
    void UpdateViewport() override;
    void SetFullScreen(std::int32_t flag) { fullScreen_ = flag; }
    std::int32_t IsFullScreen() const { return fullScreen_; }
    // The aspect pair (0, 0: fill the pane): 1 and a new viewport when it changed, else 0.
    std::int32_t SetViewSize(std::int32_t width, std::int32_t height) override;
    void SetOptions(std::int32_t options) override {
        options_ = static_cast<std::int16_t>(options);
    }
    void RelayoutOwnerWindow() override;
    void RedrawAll() override { RequestFrame(); }
    // The scene or the view changed: a frame is rendered at the window's next paint.
    void RequestFrame();
    // The frame's timer: once nothing holds the frame back, the window is invalidated for it.
    void RetryFrame();
    // Whether a change waits for its frame.
    bool FrameWanted() const { return frameWanted_; }
    std::int32_t HasOption(std::int32_t bits) const { return options_ & bits; }
    // The current walk tool (the walk button pane's).
    void SetTool(std::int32_t tool) { tool_ = tool; }
    std::int32_t Tool() const { return tool_; }

    // The picture of the pane at the snapshot settings' size written as the format asks: 3
    // PICT, 14 JPEG, 20 BMP, 25 PNG.  0, also for the formats that write nothing; -1 when the
    // picture could not be drawn or written.
    std::int32_t SaveSnapshot(K_Stream* file, std::int32_t format);
    // A movie along the observer's saved viewpoints, through the movie recorder that the movie
    // writers install: its result; -1 without a recorder, a camera that is an observer, or any
    // saved viewpoint (no writer is opened then).
    std::int32_t RecordPathMovie(K_Stream* file, std::int32_t format);
    // Around the frames of a movie: the cross hair and velocity grid off and the pane marked as
    // recording (frames are then rendered whole); EndRecording puts both back.
    void BeginRecording();
    void EndRecording();
    std::int32_t IsRecording() const { return recording_; }
    // Orbiting (the Orbit tool's press starts it, any press ends it) and its centre.
    std::int32_t IsOrbiting() const { return orbiting_; }
    const std::int16_t* HopTarget() const { return hopTarget_; }
    const std::int16_t* OrbitCentre() const { return orbitCentre_; }
    double OrbitDistance() const { return orbitDistance_; }
    std::int32_t IsPrinting() const { return printing_; }
    // The frames rendered for the screen so far.
    std::uint32_t FramesDrawn() const { return framesDrawn_; }
    // The hover label's window (null before Init).
    K_ToolTipWindow* LabelWindow() const { return labelWindow_; }

    const WalkZones& Zones() const { return zones_; }
    const WalkViewportLayout& Layout() const { return layout_; }
    const WalkKeyState& Keys() const { return keys_; }
    // Ends every key's move: the focus or the activation went elsewhere.
    void StopKeyMoves();
    // The pace's timer: the steps due of the held keys, while the pane holds the focus and the
    // pointer stays where it was at the press.
    void ContinueKeyMoves();
    // Ends an orbit in progress (the walk buttons stop it).
    void StopOrbit() { orbiting_ = 0; }
    // Ends the owner's tour in progress (a press on the view or its walk buttons).
    void EndOwnersTour();

protected:
    // Moves the camera (collision-checked with option 0x800) by the move, `steps` times, and
    // tells the owner once.
    void MoveCamera(const WalkMove& move, std::int32_t steps = 1);
    void Send(std::int32_t kind, std::int32_t code, K_Object* sender = nullptr,
              std::int32_t data = 0);
    void DrawOverlays();
    // A paint of the screen: the kept frame, or a new one when a change asked for it (as an
    // update outside a paint always does).
    void DrawForScreen();
    // Renders the scene, its letterboxes and overlays into the shared buffer and, when the frame
    // was not given up for waiting input, keeps a copy of it and shows it: whether it did.
    bool RenderWholeFrame();
    // The user waits for something else: a progress window, or a modal dialog that disabled the
    // view's top-level window.
    bool FrameMustWait() const;
    bool KeptFrameFits() const;
    // The copy of the last whole frame on the screen (black while there is none).
    void ShowKeptFrame();
    void KeepFrame();
    void FreeKeptFrame();
    // The frame's timer runs (replacing any earlier one) with that period.
    void ArmFrameTimer(std::uint32_t periodMs);
    void StopFrameTimer();
    // One more frame for the screen, on the counter and on the window's property.
    void CountFrame();
    // A key or mouse message waits: the keys' moves end and their messages are dropped.
    bool DropKeysForWaitingMouse();
    // The held keys' pace starts (with its timer) or ends; the key flags stay.
    void StartKeyPace();
    void EndKeyPace();
    // The steps of the held keys that are due.
    void TakeKeySteps();
    // The hit-test pass of one frame at the pane point.
    void HitAt(std::int32_t h, std::int32_t v, HitRecord* hit);
    // The owner's current texture onto the hit polygon's side (1: both), or onto the whole
    // object; nothing for a locked object or no polygon.
    void ApplyTexture(const HitRecord& hit, std::int32_t side, bool wholeObject);
    // The document of the owner, or null (a gallery's walk window).
    K_Document* Document() const;
    // The Select Surface tool: the surface editor of the side hit on the polygon's surface.
    void EditSurface(const HitRecord& hit);
    // The Orbit and Hop tools: the centre of what was hit, the hop target and orbit around it.
    void AimAt(const HitRecord& hit, std::int32_t modifiers);
    // The label of the feature, surface or object under the point, or none.
    void ShowLabelAt(std::int32_t h, std::int32_t v);
    void HideLabel();
    void CentreView();
    void ReturnHome();
    void Print();
    // Reason 10: the frame printed in bands through an off-screen, or rendered straight into the
    // printer.
    void DrawForPrinter();
    bool PrintDirect(K_Drawable* printer);
    bool PrintInBands(K_Drawable* printer, K_Offscreen* band, std::int32_t bandRows);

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
    std::int16_t orbitCentre_[2] = {};
    double orbitDistance_ = 0.0;
    K_ToolTipWindow* labelWindow_ = nullptr;
    const void* labelledItem_ = nullptr;
    // The labelled item is only compared, never read; any free forgets it, so that another item
    // made where a freed one was is labelled afresh.
    class LabelKeeper final : public K_FreeListener {
    public:
        explicit LabelKeeper(K_WalkViewPane* pane) : pane_(pane) {}
        void Freeing(const void*) override { pane_->labelledItem_ = nullptr; }

    private:
        K_WalkViewPane* pane_;
    };
    LabelKeeper labelKeeper_{this};
    std::int32_t labelShown_ = 0;
    std::int16_t optionsBeforeRecording_ = 0;
    std::int16_t printing_ = 0;  // set while the pane is drawn for the printer
    WalkViewportLayout layout_;
    WalkKeyState keys_;
    WalkKeyPace keyPace_;
    IntPoint keyPointer_;  // the screen's pointer when the keys' pace started
    std::int32_t tool_ = kWalkToolWalk;
    std::uint32_t framesDrawn_ = 0;
    bool frameWanted_ = true;
    bool frameTimer_ = false;
    K_Offscreen* keptFrame_ = nullptr;  // the last whole frame, the content's size
    IntPoint keptSize_;
};

// How a path movie is recorded: the movie writers' floor installs it at start-up
// (InstallMediaServices, media/walk_view_media.h).  Null: movies write nothing.
using WalkMovieRecorder = std::int32_t (*)(K_WalkViewPane* pane, K_Stream* file,
                                           std::int32_t format);
void SetWalkMovieRecorder(WalkMovieRecorder recorder);
WalkMovieRecorder GetWalkMovieRecorder();

// The PICT writer: a stand-in that takes the drawn picture and writes nothing (0).  Tests
// install their own.
using WalkPictWriter = std::int32_t (*)(K_Drawable* picture, K_Stream* file);
void SetWalkPictWriter(WalkPictWriter writer);
