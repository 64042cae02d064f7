/*
 * Drives the X pointer and keyboard by running xdotool in a Unix shell started from Wine. XClick,
 * XMoveTo, XDrag and XKeys only build argument text and pass it to RunXdotool, which starts the
 * shell and then polls for a status file that the shell leaves behind. XMoveTo waits once more
 * afterwards, until the Windows cursor reports the same point.
 */
#include "x_input.h"

#include <fstream>
#include <string>

#include "gui_harness.h"

namespace gui {
namespace {

constexpr char kXdotool[] = "/usr/bin/xdotool";
constexpr DWORD kXdotoolTimeoutMs = 15000;

// Wine shows the Unix file system as drive Z:.
std::string WindowsPath(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

bool XInputAvailable() {
    return GetFileAttributesA(WindowsPath(kXdotool).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool RunXdotool(const std::string& arguments, bool pump) {
    // Counts the runs of this process, so that two runs with the same clock reading still get
    // different file names.
    static int runs = 0;
    // Wine starts a Unix program without a handle to wait on: the shell writes xdotool's exit
    // status into a file of its own, which ends the wait.
    // Process ids repeat between Wine prefixes that run side by side, so the clock is in the
    // name too.
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const std::string status = "/tmp/mw-xinput-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(now.QuadPart) + "-" + std::to_string(++runs);
    const std::string statusFile = WindowsPath(status);
    DeleteFileA(statusFile.c_str());
    // The status goes to a ".part" file that is then renamed, so the polled name never shows a
    // file still being written. The arguments sit inside the shell's double quotes, so the shell
    // also expands any "$" in them.
    std::string line = std::string("/bin/sh -c \"") + kXdotool + " " + arguments + "; echo $? >" +
                       status + ".part && mv " + status + ".part " + status + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
    // Stays -1 while no status can be read, so a timeout returns false like a failed run.
    int code = -1;
    const auto ended = [&] {
        std::ifstream in(statusFile);
        return static_cast<bool>(in >> code);
    };
    if (pump) {
        PumpUntil(ended, kXdotoolTimeoutMs);
    } else {
        // The unsigned difference stays right when the tick count wraps past zero during the wait.
        const DWORD start = GetTickCount();
        while (!ended() && GetTickCount() - start < kXdotoolTimeoutMs)
            Sleep(5);
    }
    DeleteFileA(statusFile.c_str());
    return code == 0;
}

bool XClick(POINT screen, bool twice) {
    return RunXdotool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) +
                      " click " + (twice ? "--repeat 2 " : "") + "1");
}

bool XMoveTo(POINT screen) {
    if (!RunXdotool("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y)))
        return false;
    return PumpEachUntil(
        [&] {
            POINT now{};
            return GetCursorPos(&now) && now.x == screen.x && now.y == screen.y;
        },
        kXdotoolTimeoutMs);
}

bool XDrag(POINT from, POINT to) {
    std::string steps;
    // Multiplying before dividing makes the eighth step land exactly on `to`: from 10 to 30 the
    // steps begin at 12 (10 + 20 / 8) and end at 30.
    for (int i = 1; i <= 8; ++i) {
        const long x = from.x + (to.x - from.x) * i / 8;
        const long y = from.y + (to.y - from.y) * i / 8;
        steps += " mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.03";
    }
    return RunXdotool("mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                      " mousedown 1 sleep 0.05" + steps + " mouseup 1");
}

bool XKeys(const std::string& keys) {
    return RunXdotool("key --delay 40 " + keys);
}

POINT ScreenPoint(HWND window, int x, int y) {
    POINT point{x, y};
    ClientToScreen(window, &point);
    return point;
}

}  // namespace gui
