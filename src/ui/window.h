// K_Window: the framework's object over one Win32 window that holds panes: an MDI child of the
// active frame's client ("Torvex:WindowProc"), or a floating palette, frame bar, dialog or
// pop-up ("Torvex:WindoidProc"), chosen by its window flags.  It lays its panes out when sized,
// offers keys and commands to them in order, keeps a K_MenuList and size limits, tells its
// frame when it is activated, deactivated, shown, hidden and closed, and makes dialogs and
// pop-ups modal by disabling every other window of the thread.  Palettes, frame bars, dialogs and
// pop-ups are topmost while the program is active, so that the frame that owns them never covers
// them (Wine lets a raised owner cover its owned windows); later ones stand above earlier ones.
// Win32 (window_win32.cpp); portable parts: window.cpp, window_rules.h.  No <windows.h> here.
#pragma once

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "draw/drawable.h"
#include "math/int_types.h"
#include "ui/window_messages.h"

class K_MenuList;
class K_Pane;
class K_WindowHost;

enum WindowFlag : std::int32_t {
    kWindowCaption = 0x1,
    kWindowSizing = 0x2,
    kWindowSystemMenu = 0x4,
    kWindowPalette = 0x8,
    kWindowDialog = 0x10,
    kWindowPopUp = 0x40,
    kWindowAuxiliary = 0x100,
    kWindowOwnedPopUp = 0x200,
    kWindowFrameBar = 0x400,
    kWindowToolWindow = 0x1000,
    kWindowNoBorder = 0x4000,
};

enum CloseBehaviour : std::int32_t {
    kCloseAsksFrame = 0,
    kCloseHides = 1,
    kCloseDestroys = 2,
};

inline constexpr const char* kMdiChildClassName = "Torvex:WindowProc";
inline constexpr const char* kWindoidClassName = "Torvex:WindoidProc";
inline constexpr const char* kPaneClassName = "Torvex:PaneProc";

class K_Window : public K_Drawable {
public:
    // The client rectangle, all 0 without a window.
    void GetBounds(IntRect* out) override;
    NativeDc GetDC(IntRect* outBounds) override;
    void ReleaseDC(NativeDc dc) override;
    virtual void Show();
    virtual void Hide();

    // `rect` is the client area in screen coordinates; sizes are of the client area and grow by
    // the frame.  0, or -1 when the system window cannot be made (the object must then be
    // destroyed).
    std::int32_t Create(const IntRect& rect, const char* title, std::int32_t minWidth,
                        std::int32_t minHeight, std::int32_t maxWidth, std::int32_t maxHeight,
                        std::int32_t smallWidth, std::int32_t smallHeight, std::int32_t flags,
                        std::int32_t closeBehaviour);
    void SetFrame(K_WindowHost* frame) { frame_ = frame; }
    K_WindowHost* Frame() const { return frame_; }
    // Destroys the panes (an owned pop-up leaves them alone), the system window and the object.
    void Destroy();
    // By the close behaviour: ask the frame, hide, or destroy.
    void Close();

    void AddPane(K_Pane* pane);
    void RemovePane(K_Pane* pane);
    K_Pane* PaneAt(std::int32_t h, std::int32_t v) const;
    std::int32_t PaneCount() const { return panes_ ? panes_->Count() : 0; }
    K_Pane* PaneAtIndex(std::int32_t index) const;
    void RelayoutPanes(std::int32_t small);
    // For a window that several window kinds fill in turn (the palette window): the window holds
    // exactly these panes (nulls skipped) in this order, so that panes of the kind shown before
    // no longer lie over them and a pane placed beside an earlier one finds it laid out.  The
    // window grows to hold the lowest pane, and keeps that height as its least.
    void ShowOnlyPanes(const std::vector<K_Pane*>& panes);
    void HandleSizeChange();

    void BringToFront();
    std::int32_t IsVisible() const;
    std::int32_t IsEnabled() const;
    void Activated();
    void Deactivated();
    void MoveTo(const IntRect& clientRect);
    void GetContentRect(IntRect* out) const;
    void GetWindowRect(IntRect* out) const;
    void AddFrameToRect(IntRect* rect) const;
    void RemoveFrameFromRect(IntRect* rect) const;
    void SetTitle(const char* text);
    // Copies at most 255 characters and a NUL.
    void GetText(char* buffer) const;
    K_MenuList* GetMenuList() const { return menus_; }
    NativeWindow GetHwnd() const { return window_; }
    K_Drawable* GetFramePrinter() const;
    void PrintSetup(std::int32_t argument);

    std::int32_t ReceiveCommand(std::int32_t code, std::int32_t argument);
    std::int32_t DispatchKeyDown(std::int32_t key, std::int32_t modifiers);
    std::int32_t DispatchKeyUp(std::int32_t key, std::int32_t modifiers);
    void ShowForAppActivation(std::int32_t active);

    std::int32_t Flags() const { return flags_; }
    bool IsMinimised() const { return minimised_ != 0; }
    void SetMinimised(std::int32_t flag) { minimised_ = flag; }
    void MinimumSize(std::int32_t* width, std::int32_t* height) const {
        *width = minWidth_;
        *height = minHeight_;
    }
    void MaximumSize(std::int32_t* width, std::int32_t* height) const {
        *width = maxWidth_;
        *height = maxHeight_;
    }
    void SetWindowHandle(NativeWindow window) { window_ = window; }

private:
    // Asks for the whole window to be drawn again, a palette's or bar's free parts filled too.
    void InvalidateAroundPanes();

    bool IsMdiChild() const;
    // Whether the window, coming forward now, is to hand the activation back to its frame.
    bool HandsActivationBackToItsFrame() const;
    // Taller when the lowest pane reaches past the client area (the least height follows).
    void GrowToHoldPanes();
    // A palette window's height for palettes that need `needed` pixels (its outer height).
    void FitPalettes(std::int32_t needed);
    void TellFrame(std::int32_t notice);

    K_WindowHost* frame_ = nullptr;
    K_MenuList* menus_ = nullptr;
    NativeWindow window_ = nullptr;
    // A dialog's or pop-up's: the window that was active when it opened, active again when it
    // closes (else the system picks one, often a palette).
    NativeWindow activeBeforeModal_ = nullptr;
    std::int32_t rememberedVisibility_ = 0;
    std::int32_t sizing_ = 0;
    std::int32_t minWidth_ = 0;
    std::int32_t minHeight_ = 0;
    std::int32_t maxWidth_ = 0;
    std::int32_t maxHeight_ = 0;
    std::int32_t madeMinHeight_ = 0;  // the least height as made, before any palettes grew it
    std::int32_t placedHeight_ = 0;   // the height of the last placement (MoveTo), or 0
    std::int32_t smallWidth_ = 0;
    std::int32_t smallHeight_ = 0;
    K_Array* panes_ = nullptr;
    std::int32_t minimised_ = 0;
    std::int32_t flags_ = 0;
    std::int32_t closeBehaviour_ = 0;
};

// The window whose system window is being created, read by its first messages.
extern K_Window* gWindowUnderConstruction;
// Set while the progress window pumps messages: palettes and dialogs keep their place.
extern std::int32_t gWindowPositionsFrozen;

// The window of the frame's (null: the active frame's) active MDI child, or null.
K_Window* GetActiveMdiWindow(K_WindowHost* frame);
// The framework object of a system window of the layer's classes, or null.
K_Window* WindowOfHwnd(NativeWindow window);
// Enables or disables every top-level window of the thread but `except`.
void EnableThreadWindows(NativeWindow except, bool enable);
// Puts the shown palettes, bars and dialogs back in their order above the frame once the
// messages at hand are handled (after the frame's layout moved its bars).
void RestackBarsSoon();
// A press into a palette or bar is over (a click, a drop, a menu tracked from it): its frame
// takes the activation back once the messages at hand are handled, so that the keys go there.
// Nothing for other windows.
void HandActivationBackSoon(K_Window* window);

// Registers "Torvex:WindowProc", "Torvex:WindoidProc" and "Torvex:PaneProc" with the module;
// 1, or 0 at the first refusal.
std::int32_t RegisterWindowLayerClasses(void* instance);
