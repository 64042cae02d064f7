/*
 * Starts the program under test as a process of its own, finds its windows by process, class and
 * caption, and reads or drives them from outside. Searches that wait run EnumWindows again and
 * again under PumpUntil, so the test's own windows keep getting messages meanwhile. Frame sends
 * the startup card away before it looks for the document window. The free functions work on window
 * handles found that way: they list children, read text and pixels, and fill in a file dialog.
 */
#include "program_process.h"

#include <dlgs.h>

#include <cstdio>

#include "gui_harness.h"

namespace gui {
namespace {

// Carries the wanted values into VisitWindow and the result back out. A null caption matches any
// caption, but className is compared each time and must not be null.
struct WindowSearch {
    DWORD process;
    const char* className;
    const char* caption;
    bool shownOnly;
    HWND found;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<WindowSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // Longer names are cut to 63 and 511 characters, so a wanted text beyond that cannot match.
    char name[64] = {}, text[512] = {};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, text, sizeof text);
    if (owner == search->process && (!search->shownOnly || IsWindowVisible(window)) &&
        std::string(name) == search->className &&
        (!search->caption || std::string(text) == search->caption)) {
        search->found = window;
        // FALSE ends the enumeration, so the first match wins.
        return FALSE;
    }
    return TRUE;
}

// Like WindowSearch, but gathers every visible match, and a null className accepts any class.
struct ShownSearch {
    DWORD process;
    const char* className;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM data) {
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
    return TRUE;
}

BOOL CALLBACK VisitShownWindow(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<ShownSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (owner == search->process && IsWindowVisible(window) &&
        (!search->className || std::string(name) == search->className))
        search->found.push_back(window);
    return TRUE;
}

}  // namespace

// Wine, on a busy machine, now and then fails to start a process (it ends during its start-up,
// before the program runs): the start is made again, each failure named in the test's output.
ProgramProcess::ProgramProcess(const std::string& commandLine) {
    constexpr int kStarts = 3;
    for (int start = 1; start <= kStarts && !started_; ++start) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        // CreateProcessA may write into the command line, so each attempt gets a fresh copy.
        std::string line = commandLine;
        started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                  nullptr, &startup, &process_) != 0;
        if (!started_) {
            std::fprintf(stderr, "start %d of %s failed: error %lu\n", start, commandLine.c_str(),
                         GetLastError());
            // Also runs after the last attempt, so three failures take at least three seconds and
            // leave started_ false.
            Sleep(1000);
        }
    }
}

// A program still running is ended with status 99, so a failed test leaves no process behind.
// Without a start there are no handles to close.
ProgramProcess::~ProgramProcess() {
    if (!started_) return;
    if (Running()) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
}

// A process handle becomes signalled when the process ends; the zero timeout asks without waiting.
bool ProgramProcess::Running() const {
    return WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0;
}

// Looks at least once, so a timeout of 0 is a single search. Gives null when no window matched in
// time.
HWND ProgramProcess::Window(const char* className, const char* caption, DWORD timeoutMs,
                            bool shownOnly) const {
    WindowSearch search{process_.dwProcessId, className, caption, shownOnly, nullptr};
    PumpUntil(
        [&] {
            search.found = nullptr;
            EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr;
        },
        timeoutMs);
    return search.found;
}

// One look without waiting; the result is empty when nothing is shown yet.
std::vector<HWND> ProgramProcess::ShownWindows(const char* className) const {
    ShownSearch search{process_.dwProcessId, className, {}};
    EnumWindows(VisitShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits for the card or for a shown document window, whichever comes first, so a start without a
// card does not use up the whole timeout. The result tells whether either appeared, not that the
// card has closed.
bool ProgramProcess::EndStartupCard(DWORD timeoutMs) const {
    HWND card = nullptr;
    const bool shown = PumpUntil(
        [&] {
            // A timeout of 0 makes each inner search a single look and leaves the time limit to
            // the outer wait.
            card = Window("Torvex:WindoidProc", "Torvex Mazewright", 0);
            return card != nullptr || !ShownWindows("Torvex:DocProc").empty();
        },
        timeoutMs);
    if (card) PostMessageA(card, WM_KEYDOWN, VK_SPACE, 0);
    return shown;
}

// The two waits follow one another, each with its own limit, so a start that shows nothing takes
// the sum of both.
HWND ProgramProcess::Frame(const char* caption) const {
    EndStartupCard();
    return Window("Torvex:DocProc", caption, kStartTimeoutMs);
}

// Gives -1 when the status still reads STILL_ACTIVE after the wait, as it does for a process that
// has not ended.
long ProgramProcess::ExitStatus(DWORD timeoutMs) const {
    PumpUntil([&] { return !Running(); }, timeoutMs);
    DWORD status = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &status);
    return status == STILL_ACTIVE ? -1 : static_cast<long>(status);
}

// The quotes keep a path with spaces together as one argument.
std::string QuotedPath(const std::string& path) {
    return "\"" + path + "\"";
}

std::string WindowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[128] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// Follows the sibling chain, so it gives the first level only, topmost window first; ChildWindows
// also gives the children's own children.
std::vector<HWND> DirectChildren(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

std::vector<HWND> Panes(HWND window) {
    std::vector<HWND> panes;
    for (HWND child : DirectChildren(window))
        if (ClassOf(child) == "Torvex:PaneProc") panes.push_back(child);
    return panes;
}

// Copies from the screen, not from the window's DC as ClientPixels does, so whatever covers the
// window shows up in the result. ClientToScreen finds where the client area begins on the screen.
std::vector<std::uint32_t> ShownPixels(HWND window) {
    RECT area{};
    GetClientRect(window, &area);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    DibCanvas canvas(area.right, area.bottom);
    HDC screen = GetDC(nullptr);
    BitBlt(canvas.Dc(), 0, 0, area.right, area.bottom, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
    return canvas.ReadPixels();
}

std::vector<HWND> ChildWindows(HWND top) {
    std::vector<HWND> children;
    EnumChildWindows(top, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

HWND ChildWithText(HWND top, const std::string& text) {
    for (HWND child : ChildWindows(top))
        if (WindowText(child) == text) return child;
    return nullptr;
}

// Dialogs differ in how they hold the file name: a plain edit field edt1 is tried first, then the
// edit field directly inside the combo box cmb13. Null when neither exists.
HWND FileNameField(HWND dialog) {
    if (HWND field = GetDlgItem(dialog, edt1)) return field;
    HWND combo = GetDlgItem(dialog, cmb13);
    return combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
}

bool TypeIntoFileDialog(const ProgramProcess& program, const char* caption, const std::string& path,
                        DWORD timeoutMs) {
    // "#32770" is the system's window class for dialog boxes.
    HWND dialog = program.Window("#32770", caption, timeoutMs);
    if (!dialog) return false;
    HWND field = FileNameField(dialog);
    if (!field) return false;
    // Sent, not posted, so the path is in the field before OK arrives; the system carries
    // WM_SETTEXT's string across to the other process.
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    // Posted, so the test does not block while the dialog handles OK. True therefore means the
    // path was entered and OK requested, not that the dialog has closed.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
}

}  // namespace gui
