// K_Pane: the base of every view.  A K_Drawable that lives inside a K_Window as a child window
// of class "Torvex:PaneProc", with up to two scroll bars (K_PaneScrollBar over the pane
// window's own bars), its controls and the menus it contributes.  It turns window messages into
// virtual operations (draw with a reason, mouse down, up and move with a modifier word, keys,
// commands, scrolling, drag and drop, help) and draws through the one shared off-screen buffer,
// which only its owner pane copies to its window.  Win32 (pane_win32.cpp) over the operations
// that need no window (pane.cpp) and the rules of pane_rules.h; the header keeps <windows.h> out.
#pragma once

#include <cstdint>

#include "draw/drawable.h"
#include "math/int_types.h"
#include "ui/control.h"
#include "ui/pane_scroll.h"
#include "ui/window_messages.h"

class K_ControlList;
class K_MenuList;
class K_Window;

// Update reasons of DrawContents.
enum UpdateReason : std::int32_t {
    kUpdateFull = 1,
    kUpdateScrolled = 2,
    kUpdateBarsEnabled = 3,
    kUpdateBarsDisabled = 4,
    kUpdatePaint = 7,
    kUpdateDisabled = 8,
    kUpdatePrinter = 10,
    kUpdateOffscreen = 11,
};

// Creation flags.
inline constexpr std::int32_t kPaneVerticalBar = 1;
inline constexpr std::int32_t kPaneHorizontalBar = 2;
inline constexpr std::int32_t kPaneFramed = 4;
// Mode flags.
inline constexpr std::int32_t kPaneReleasePostsClose = 0x10;
inline constexpr std::int32_t kPanePopUpMode = 0x40;
// The point that tells a pane the mouse left it.
inline constexpr std::int32_t kMouseLeftPane = -32000;
// The no-drop cursor.
inline constexpr std::int32_t kNoDropCursor = 10015;

class K_PaneScrollBar : public K_Control {
public:
    // The plain bar (kind 0) and the two kinds; all steps 1.
    void Init() override;
    void InitVertical();
    void InitHorizontal();

    void SetRange(std::int32_t minimum, std::int32_t maximum);
    void GetRange(std::int32_t* minimum, std::int32_t* maximum) const;
    void SetPosition(std::int32_t position, bool redraw);
    std::int32_t Position() const;
    void EnableBar(bool on);
    // A scroll code from the bar: moves it and redraws the pane (not while the thumb is dragged).
    void HandleScroll(std::int32_t code, std::int32_t thumb);

    std::int32_t Kind() const { return kind_; }
    std::int32_t unit_ = 1;
    std::int32_t pageStep_ = 1;
    std::int32_t lineStep_ = 1;

private:
    std::int32_t kind_ = 0;  // 1 SB_VERT, 0 SB_HORZ
};

class K_Pane : public K_Drawable {
public:
    // ---- drawable operations ----
    // The owner window's client rectangle through AdjustFrame (mode 3).
    void GetBounds(IntRect* out) override;
    NativeDc GetDC(IntRect* outBounds) override;
    void ReleaseDC(NativeDc dc) override;
    // Prepares gSharedOffscreen at the pane's size and makes it the port; 0.
    std::int32_t BeginDrawing() override;
    void EndDrawing() override;

    // ---- the pane's own operations, in slot order ----
    virtual std::int32_t WantsMouseTracking();
    virtual void Init(std::int32_t creationFlags);
    virtual void Destroy();
    // 0 when it scrolled (and redrew with reason 2); 1 and 2 for axes that cannot move.
    virtual std::int32_t ScrollBy(std::int32_t dh, std::int32_t dv);
    virtual void Enable();
    virtual void Relayout();
    virtual void ComputeScrollLimits();
    virtual void DrawContents(std::int32_t reason, std::int32_t h, std::int32_t v);
    virtual void AdjustFrame(IntRect* rect, IntPoint* scroll, std::int32_t mode,
                             std::int32_t small);
    virtual void FrameChanged();
    virtual void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    virtual void MouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    virtual std::int32_t KeyDown(std::int32_t key, std::int32_t modifiers);
    virtual std::int32_t KeyUp(std::int32_t key, std::int32_t modifiers);
    virtual std::int32_t HandleCommand(std::int32_t code, std::int32_t argument);
    virtual void MouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers,
                           std::int32_t inside);
    virtual void GetContentBounds(IntRect* out);
    virtual void SetVerticalSteps();
    virtual void SetHorizontalSteps();
    virtual std::int32_t AcceptsDrop(K_Pane* source);
    virtual void DragOver(std::int32_t h, std::int32_t v, std::int32_t argument);
    virtual void Drop(std::int32_t h, std::int32_t v, K_Pane* source, std::int32_t argument);
    virtual K_Object* GetPrintSettings();
    virtual void DrawDragFeedback(std::int32_t h, std::int32_t v);
    virtual void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    // The user asked to close the pane's window (its close box, Alt+F4): non-zero when the pane
    // answers that itself and the window stays; 0 (the default) lets the window close.
    virtual std::int32_t TakeCloseRequest();

    // ---- lifecycle, called by K_Window ----
    void CreateInWindow(K_Window* window);
    void DetachFromWindow();
    void Disable();
    void Reframe(std::int32_t small);

    // ---- drawing ----
    void Update(std::int32_t reason);
    void Invalidate();
    void BeginPaneDrawing();
    void EndPaneDrawing();
    void CopyOffscreenToScreen(const IntRect& rect);
    // -1 without a printer port (nothing drawn), else 0 or the port's error code.
    std::int32_t DrawToPort(K_Drawable* port);

    // ---- scrolling ----
    void ScrollTo(std::int32_t h, std::int32_t v, std::int32_t reason);
    void UpdateScrollBars(bool redraw);
    void SaveScrollPositions();
    void RestoreScrollPositions();
    void SetVerticalScrollPos(std::int32_t position);
    void SetHorizontalScrollPos(std::int32_t position);
    void SetVerticalPageStep(std::int32_t step);
    void SetHorizontalPageStep(std::int32_t step);
    void SetVerticalLineStep(std::int32_t step);
    void SetHorizontalLineStep(std::int32_t step);
    void SetVerticalScrollUnit(std::int32_t unit);
    void SetHorizontalScrollUnit(std::int32_t unit);
    std::int32_t VerticalScrollPos() const;
    std::int32_t HorizontalScrollPos() const;
    void TrackScrollDrag(std::int32_t h, std::int32_t v);

    // ---- mouse ----
    std::int32_t HandleMouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    void HandleMouseUp(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    void HandleMouseMove(std::int32_t h, std::int32_t v, std::int32_t modifiers);
    void TrackDrag(std::int32_t dragArgument, std::int32_t dropArgument);
    void RunAsPopUp(std::int32_t h, std::int32_t v, std::int32_t inset, const IntRect* anchor);

    // ---- controls, menus, help ----
    std::int32_t AddControl(K_Control* control);
    std::int32_t RemoveControl(K_Control* control);
    std::intptr_t PassCommandToControls(NativeWindow control, std::int32_t code);
    K_Control* FindControlByStyle(std::uint32_t mask);
    K_Control* FocusedControl() const { return nullptr; }
    K_MenuList* GetMenuList() const { return menus_; }
    NativeWindow GetHwnd() const { return window_; }
    void ShowHelpText(std::int32_t h, std::int32_t v, const IntRect* rect, const char* text);
    void SetPrintMargins(const IntRect& rect) { printMargins_ = rect; }
    void GetPrintMargins(IntRect* out) const { *out = printMargins_; }

    K_Window* OwnerWindow() const { return owner_; }
    const IntRect& Frame() const { return frame_; }
    const IntRect& ContentRect() const { return content_; }
    IntPoint Centre() const { return centre_; }
    const ScrollLimits& Limits() const { return limits_; }
    K_PaneScrollBar* VerticalBar() const { return verticalBar_; }
    K_PaneScrollBar* HorizontalBar() const { return horizontalBar_; }
    K_ControlList* Controls() const { return controls_; }
    std::int32_t IsPaneEnabled() const { return enabled_; }
    std::int32_t ModeFlags() const { return modeFlags_; }
    void SetModeFlags(std::int32_t flags) { modeFlags_ = flags; }
    std::int32_t DragKind() const { return dragKind_; }
    void SetDragKind(std::int32_t kind) { dragKind_ = kind; }
    std::int32_t PortDepth() const { return portDepth_; }
    bool IsAttached() const { return attached_ != 0; }
    bool IsRedirected() const { return redirected_ != nullptr; }
    IntPoint PressPoint() const { return press_; }

    // Window messages of "Torvex:PaneProc" (pane_win32.cpp).
    std::intptr_t HandleMessage(NativeWindow window, std::uint32_t message, std::uintptr_t wParam,
                                std::intptr_t lParam);
    void SetWindowHandle(NativeWindow window) { window_ = window; }
    void ResetCentre();
    void RefreshDepth();
    void SetPaintingFlag(std::int32_t flag) { painting_ = flag; }

protected:
    void ResetPortState();
    ScrollAxis AxisOf(const K_PaneScrollBar* bar, bool vertical) const;
    void ApplyBar(K_PaneScrollBar* bar, std::int32_t minimum, std::int32_t maximum);

    K_Window* owner_ = nullptr;
    IntRect frame_;
    IntRect laidOutFrame_;
    IntRect content_;
    IntRect extent_;
    ScrollLimits limits_;
    IntRect printMargins_;
    K_PaneScrollBar* horizontalBar_ = nullptr;
    K_PaneScrollBar* verticalBar_ = nullptr;
    NativeWindow window_ = nullptr;
    alignas(8) unsigned char paint_[80] = {};  // the PAINTSTRUCT between BeginPaint and EndPaint
    NativeObject gdiObject_ = nullptr;
    std::int32_t painting_ = 0;
    IntPoint press_;
    std::int32_t enabled_ = 0;
    IntPoint centre_;
    std::int32_t portDepth_ = 0;
    K_ControlList* controls_ = nullptr;
    std::int32_t modeFlags_ = 0;
    std::int32_t framed_ = 0;
    K_MenuList* menus_ = nullptr;
    K_Drawable* redirected_ = nullptr;
    std::int32_t creationFlags_ = 0;
    IntPoint savedScroll_;
    std::int32_t attached_ = 0;
    std::int32_t dragKind_ = 0;
};

// The pane whose device context is the current port, or null.
extern K_Pane* gCurrentPane;
// The pane that received the last mouse movement.
extern K_Pane* gTrackedPane;
extern K_Pane* gPaneUnderConstruction;
extern std::int32_t gMouseCaptured;
extern std::int32_t gPopUpTracking;
extern K_Drawable* gPopUpOffscreen;

void SetCurrentPane(K_Pane* pane);
K_Pane* GetCurrentPane();
