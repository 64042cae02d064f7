#include "program_process.h"

#include "gui_harness.h"

namespace gui {
namespace {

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
    char name[64] = {}, text[512] = {};
    GetClassNameA(window, name, sizeof name);
    GetWindowTextA(window, text, sizeof text);
    if (owner == search->process && (!search->shownOnly || IsWindowVisible(window)) &&
        std::string(name) == search->className &&
        (!search->caption || std::string(text) == search->caption)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct ShownSearch {
    DWORD process;
    const char* className;
    std::vector<HWND> found;
};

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

ProgramProcess::ProgramProcess(const std::string& commandLine) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    std::string line = commandLine;
    started_ = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_) != 0;
}

ProgramProcess::~ProgramProcess() {
    if (!started_) return;
    if (Running()) TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
}

bool ProgramProcess::Running() const {
    return WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0;
}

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

std::vector<HWND> ProgramProcess::ShownWindows(const char* className) const {
    ShownSearch search{process_.dwProcessId, className, {}};
    EnumWindows(VisitShownWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND ProgramProcess::Frame(const char* caption) const {
    if (HWND splash = Window("Torvex:WindoidProc", "Torvex Mazewright", 20000))
        PostMessageA(splash, WM_KEYDOWN, VK_SPACE, 0);
    return Window("Torvex:DocProc", caption, 20000);
}

long ProgramProcess::ExitStatus(DWORD timeoutMs) const {
    PumpUntil([&] { return !Running(); }, timeoutMs);
    DWORD status = STILL_ACTIVE;
    GetExitCodeProcess(process_.hProcess, &status);
    return status == STILL_ACTIVE ? -1 : static_cast<long>(status);
}

std::string QuotedPath(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace gui
