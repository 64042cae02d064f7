// What the window layer asks of the application shell above it.  The shell's frames (app/)
// derive from K_WindowHost, and the shell installs its services in gWindowShell when it starts;
// the window layer never calls the shell directly.  Portable.
#pragma once

#include <cstdint>

#include "core/object.h"
#include "draw/drawable.h"

class K_Window;
class K_WindowMenu;

// Notices a framework window gives its frame.
enum WindowNoticeCode : std::int32_t {
    kNoticeActivated = 1,
    kNoticeDeactivated = 2,
    kNoticeShown = 3,
    kNoticeHidden = 4,
    kNoticeClosing = 5,
};

// Command codes that travel the shell's command channel.
inline constexpr std::int32_t kCommandClose = 13;           // close the target, or end a loop
inline constexpr std::int32_t kCommandRebuildMenus = -128;  // rebuild the menu bar
inline constexpr std::int32_t kCommandPrintPanes = -129;    // reaches panes as kCommandPrint
inline constexpr std::int32_t kCommandPrint = 10;

// A top-level frame as its framework windows and menus see it.
class K_WindowHost : public K_Object {
public:
    virtual NativeWindow Hwnd() const = 0;
    // The frame's MDI client, or null.
    virtual NativeWindow ClientHwnd() const = 0;
    // Moves a parked frame window back to its placement (before its first window is made).
    virtual void ApplyPlacement() = 0;
    // Brings `window` (or, for null, the frame's active document window) forward.
    virtual void Activate(K_Window* window) = 0;
    virtual void RemoveWindow(K_Window* window) = 0;
    // Asks to close the frame; the frame decides, and may free itself.
    virtual void Close() = 0;
    // The frame's printer port, or null.
    virtual K_Drawable* PrinterPort() = 0;
    // `window` (null: the frame itself) was activated, deactivated, shown, hidden or is closing.
    virtual void WindowNotice(K_Window* window, std::int32_t notice) = 0;
    virtual bool IsClosing() const = 0;
    virtual void BuildMenuBar() = 0;
    // The frame's Window menu, which a menu may take as its continuation, or null.
    virtual K_WindowMenu* WindowMenu() const = 0;
    virtual void ForgetWindowMenu() = 0;
    // The application's title that the frame's dialogs carry (at most 255 characters and the
    // NUL); empty in the base.
    virtual void GetAppTitle(char* buffer) const { buffer[0] = '\0'; }
};

// The shell's process-wide services.
class K_WindowShell {
public:
    virtual ~K_WindowShell() = default;
    // The frame created or activated last, or null.
    virtual K_WindowHost* ActiveFrame() = 0;
    // The frame that commands reach, or null.
    virtual K_WindowHost* FrontFrame() = 0;
    // The first frame of the frame list, or null.
    virtual K_WindowHost* FirstListedFrame() = 0;
    // The main frame's window, or null before one exists.
    virtual NativeWindow MainFrameHwnd() = 0;
    // Posts a command code to the main frame; nothing before a frame exists.
    virtual void PostCommand(std::int32_t code) = 0;
    // Runs the message loop in its modal form until a command 13 or a quit ends it.
    virtual void RunModalLoop() = 0;
    // Shows a help line in the active frame's information bar; nothing without one.
    virtual void SetInfoBarText(const char* /*text*/) {}
    // Recomputes and redraws the memory gauge of the active frame's information bar.
    virtual void RefreshInfoBar() {}
    // A request to end the program that reached a window with nothing to stop (a progress
    // window without a button): true when the shell keeps it to act on once it can.
    virtual bool KeepEndRequest() { return false; }
};

// The installed shell, or null (nothing is asked of it then).
extern K_WindowShell* gWindowShell;

// Conveniences over gWindowShell that answer null or do nothing without a shell.
K_WindowHost* ShellActiveFrame();
K_WindowHost* ShellFrontFrame();
NativeWindow ShellMainFrameHwnd();
void PostShellCommand(std::int32_t code);
void ShellSetInfoBarText(const char* text);
void ShellRefreshInfoBar();
bool ShellKeepEndRequest();
// The active frame's application title, empty without a frame (a buffer of 256 characters).
void ShellAppTitle(char* buffer);
