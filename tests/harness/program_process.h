// A program started by a display test in a process of its own, with the searches the tests make
// among its top-level windows.  The destructor ends a process still running.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gui {

class ProgramProcess {
public:
    // How long a start may take: Wine starts a program in seconds, but in minutes on a machine
    // that other builds and tests keep busy.  A wait ends as soon as what it waits for shows.
    static constexpr DWORD kStartTimeoutMs = 180000;

    explicit ProgramProcess(const std::string& commandLine);
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess&) = delete;
    ProgramProcess& operator=(const ProgramProcess&) = delete;

    bool Started() const { return started_; }
    DWORD Id() const { return process_.dwProcessId; }
    bool Running() const;
    // The process's first top-level window of the class (and caption, when given), waiting up to
    // the time for it; only shown windows unless `shownOnly` is false.
    HWND Window(const char* className, const char* caption, DWORD timeoutMs,
                bool shownOnly = true) const;
    // The process's shown top-level windows (of the class, when given), front first.
    std::vector<HWND> ShownWindows(const char* className = nullptr) const;
    // Ends the start-up card with a key once it shows; false when neither the card nor a frame
    // showed within the time.
    bool EndStartupCard(DWORD timeoutMs = kStartTimeoutMs) const;
    // Ends the start-up card, then waits for the frame of that caption.
    HWND Frame(const char* caption) const;
    // The exit status once the process ended within the time, else -1.
    long ExitStatus(DWORD timeoutMs) const;

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

// "path" in quotes, as a command line's program name.
std::string QuotedPath(const std::string& path);

// A window's text (its first 1023 characters).
std::string WindowText(HWND window);
// A window's class name.
std::string ClassOf(HWND window);
// The direct children of a window, in their order.
std::vector<HWND> DirectChildren(HWND parent);
// The direct children of the program's pane class ("Torvex:PaneProc"), in their order.
std::vector<HWND> Panes(HWND window);
// What the screen shows of a window's client area, as 0x00RRGGBB row by row: another process's
// window DC shows nothing under Wine, so the pixels are copied from the screen.
std::vector<std::uint32_t> ShownPixels(HWND window);
// Every descendant window of `top`, in the order EnumChildWindows gives.
std::vector<HWND> ChildWindows(HWND top);
// The first descendant of `top` with exactly that text, or null.
HWND ChildWithText(HWND top, const std::string& text);
// The file name field of a common file dialog (the old or the explorer form), or null.
HWND FileNameField(HWND dialog);
// Waits for the process's file dialog of that caption, types the path into its file name field
// and posts OK; false when no dialog came or it has no field.
bool TypeIntoFileDialog(const ProgramProcess& program, const char* caption, const std::string& path,
                        DWORD timeoutMs);

}  // namespace gui
