// probe: looks at the windows of a running program from outside, under Wine or Windows.
//
//   probe show  (--class NAME | --caption TEXT) [--wait MS]
//       prints the window's class, caption, window and client rectangles, its menu bar items
//       (with their command ids, states and sub-menus; Wine keeps another process's menus out
//       of reach, which the report says) and its child windows, indented
//   probe post  (--class NAME | --caption TEXT) --command ID [--wait MS]
//       posts WM_COMMAND with ID to the window
//   probe post  (--class NAME | --caption TEXT) --message NUMBER [--code VALUE] [--wait MS]
//       posts message NUMBER with wParam 0 and VALUE (default 0) as lParam, such as 1124 (the
//       program's command channel) with a command code, or 17 (WM_QUERYENDSESSION)
//   probe close (--class NAME | --caption TEXT) [--wait MS]
//       posts WM_CLOSE to the window
//   probe list
//       prints every visible top-level window
//
// A window is looked for among the top-level windows and then among all their descendants;
// --wait keeps looking for that many milliseconds.  Exit status: 0 done, 1 no such window,
// 2 bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "window_report.h"

namespace {

struct Query {
    std::string className;
    std::string caption;
    bool byClass = false;
    bool byCaption = false;
    HWND found = nullptr;
};

bool Matches(HWND window, const Query& query) {
    if (query.byClass && WindowClassOf(window) != query.className) return false;
    if (query.byCaption && WindowCaptionOf(window) != query.caption) return false;
    return true;
}

BOOL CALLBACK FindChild(HWND window, LPARAM data) {
    auto* query = reinterpret_cast<Query*>(data);
    if (Matches(window, *query)) {
        query->found = window;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindInside(HWND window, LPARAM data) {
    auto* query = reinterpret_cast<Query*>(data);
    EnumChildWindows(window, FindChild, data);
    return query->found ? FALSE : TRUE;
}

HWND Find(Query& query, DWORD waitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        query.found = nullptr;
        EnumWindows(FindChild, reinterpret_cast<LPARAM>(&query));
        if (!query.found) EnumWindows(FindInside, reinterpret_cast<LPARAM>(&query));
        if (query.found || GetTickCount() - start >= waitMs) return query.found;
        Sleep(50);
    }
}

BOOL CALLBACK PrintTopLevel(HWND window, LPARAM) {
    if (!IsWindowVisible(window)) return TRUE;
    RECT bounds{};
    GetWindowRect(window, &bounds);
    std::printf("window class=\"%s\" caption=\"%s\" rect %ld %ld %ld %ld\n",
                WindowClassOf(window).c_str(), WindowCaptionOf(window).c_str(), bounds.left,
                bounds.top, bounds.right, bounds.bottom);
    return TRUE;
}

int Usage() {
    std::fputs(
        "usage: probe show|post|close (--class NAME | --caption TEXT) [--command ID] "
        "[--message NUMBER [--code VALUE]] [--wait MS]\n       probe list\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string action = argv[1];
    if (action == "list") {
        EnumWindows(PrintTopLevel, 0);
        return 0;
    }
    Query query;
    DWORD waitMs = 0;
    long command = -1;
    long message = -1;
    long code = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (option == "--class") {
            query.className = value;
            query.byClass = true;
        } else if (option == "--caption") {
            query.caption = value;
            query.byCaption = true;
        } else if (option == "--wait") {
            waitMs = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
        } else if (option == "--command") {
            command = std::strtol(value, nullptr, 10);
        } else if (option == "--message") {
            message = std::strtol(value, nullptr, 10);
        } else if (option == "--code") {
            code = std::strtol(value, nullptr, 10);
        } else {
            return Usage();
        }
    }
    if (!query.byClass && !query.byCaption) return Usage();
    if (action != "show" && action != "post" && action != "close") return Usage();
    if (action == "post" && (command < 0) == (message < 0)) return Usage();
    HWND window = Find(query, waitMs);
    if (!window) {
        std::fprintf(stderr, "probe: no such window\n");
        return 1;
    }
    if (action == "show") {
        std::fputs(DescribeWindow(window).c_str(), stdout);
    } else if (action == "post" && message >= 0) {
        PostMessageA(window, static_cast<UINT>(message), 0, static_cast<LPARAM>(code));
        std::printf("posted message %ld with %ld\n", message, code);
    } else if (action == "post") {
        PostMessageA(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
        std::printf("posted WM_COMMAND %ld\n", command);
    } else {
        PostMessageA(window, WM_CLOSE, 0, 0);
        std::printf("posted WM_CLOSE\n");
    }
    std::fflush(stdout);
    return 0;
}
