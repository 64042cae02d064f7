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
//   probe drag  (--class NAME | --caption TEXT) --from X,Y --to X,Y [--shift] [--ctrl]
//               [--steps N] [--wait MS]
//       drags with the left button from one client point of the window to another: a move to
//       the start, the press, N moves (default 8) along the way and the release, all posted as
//       mouse messages carrying the Shift and Ctrl flags, a short pause after each so that the
//       program draws its feedback as a hand would see it
//   probe pixels (--class NAME | --caption TEXT) --out FILE [--rect LEFT,TOP,RIGHT,BOTTOM]
//               [--wait MS]
//       writes what the window shows in that client rectangle (default: the whole client area)
//       to FILE as a binary PPM (P6, 8 bits a channel), clipped to the client area
//   probe list
//       prints every visible top-level window, front first, with its handle (for --handle)
//   probe keys  (--class NAME | --caption TEXT) [--wait MS]
//       prints where the keys of the window's thread go: its active window, the window with the
//       focus, the one holding the mouse capture (class, caption, handle; "none" when there is
//       none), whether a menu is being tracked, and, for each MDI client inside the window, its
//       active child
//
// A window is looked for among the top-level windows and then among all their descendants;
// --wait keeps looking for that many milliseconds.  --handle NUMBER (decimal or 0x hexadecimal)
// names a window directly instead of --class or --caption.  A drag's points are in the found
// window's client area: its messages go to the deepest child window under the start point, in
// that child's coordinates.  Exit status: 0 done, 1 no such window, 2 bad arguments, 3 the
// pixels (or the thread of keys) could not be read or written.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "window_report.h"

namespace {

struct Query {
    std::string className;
    std::string caption;
    bool byClass = false;
    bool byCaption = false;
    HWND handle = nullptr;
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
    if (query.handle) return IsWindow(query.handle) ? query.handle : nullptr;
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
    std::printf("window class=\"%s\" caption=\"%s\" rect %ld %ld %ld %ld handle %llu\n",
                WindowClassOf(window).c_str(), WindowCaptionOf(window).c_str(), bounds.left,
                bounds.top, bounds.right, bounds.bottom,
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    return TRUE;
}

int Usage() {
    std::fputs(
        "usage: probe show|post|close (--class NAME | --caption TEXT | --handle H) [--command ID] "
        "[--message NUMBER [--code VALUE]] [--wait MS]\n"
        "       probe drag (--class NAME | --caption TEXT | --handle H) --from X,Y --to X,Y "
        "[--shift] "
        "[--ctrl] [--steps N]\n"
        "       probe pixels (--class NAME | --caption TEXT | --handle H) --out FILE "
        "[--rect LEFT,TOP,RIGHT,BOTTOM]\n"
        "       probe keys (--class NAME | --caption TEXT | --handle H)\n"
        "       probe list\n",
        stderr);
    return 2;
}

// Reads `count` integers separated by commas; false unless the text is exactly that.
bool ParseNumbers(const char* text, long* numbers, int count) {
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        numbers[i] = std::strtol(text, &end, 10);
        if (end == text) return false;
        const char expected = i + 1 < count ? ',' : '\0';
        if (*end != expected) return false;
        text = end + (expected ? 1 : 0);
    }
    return true;
}

std::string Named(HWND window) {
    if (!window) return "none";
    return "class=\"" + WindowClassOf(window) + "\" caption=\"" + WindowCaptionOf(window) +
           "\" handle " + std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

BOOL CALLBACK PrintMdiActive(HWND window, LPARAM) {
    if (WindowClassOf(window) != "MDIClient") return TRUE;
    auto active = reinterpret_cast<HWND>(SendMessageA(window, WM_MDIGETACTIVE, 0, 0));
    std::printf("mdi-active %s\n", Named(active).c_str());
    return TRUE;
}

// Where the keys of the window's thread go, read from the system's record of that thread.
bool PrintKeys(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return false;
    std::printf("foreground %s\n", Named(GetForegroundWindow()).c_str());
    std::printf("active %s\n", Named(info.hwndActive).c_str());
    std::printf("focus %s\n", Named(info.hwndFocus).c_str());
    std::printf("capture %s\n", Named(info.hwndCapture).c_str());
    std::printf("menu-mode %d\n", (info.flags & GUI_INMENUMODE) ? 1 : 0);
    EnumChildWindows(window, PrintMdiActive, 0);
    return true;
}

struct DragPlan {
    POINT from{};
    POINT to{};
    WPARAM flags = 0;  // MK_SHIFT, MK_CONTROL
    int steps = 8;
};

void PostMouse(HWND window, UINT message, WPARAM flags, POINT at) {
    PostMessageA(window, message, flags, MAKELPARAM(at.x, at.y));
    Sleep(30);
}

// The deepest visible child of `window` under `at` (client coordinates), as the pointer would
// find it; `at` becomes that child's client coordinates.
HWND DeepestChildAt(HWND window, POINT* at) {
    for (;;) {
        HWND child = ChildWindowFromPointEx(window, *at, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
        if (!child || child == window) return window;
        MapWindowPoints(window, child, at, 1);
        window = child;
    }
}

// The press goes to the window under the start, and so does the rest of the drag, as it does
// while the pressed window holds the mouse capture.
void Drag(HWND window, DragPlan plan) {
    POINT offset = plan.from;
    HWND target = DeepestChildAt(window, &plan.from);
    offset.x = plan.from.x - offset.x;
    offset.y = plan.from.y - offset.y;
    plan.to.x += offset.x;
    plan.to.y += offset.y;
    PostMouse(target, WM_MOUSEMOVE, plan.flags, plan.from);
    PostMouse(target, WM_LBUTTONDOWN, plan.flags | MK_LBUTTON, plan.from);
    for (int step = 1; step <= plan.steps; ++step) {
        const POINT at{plan.from.x + (plan.to.x - plan.from.x) * step / plan.steps,
                       plan.from.y + (plan.to.y - plan.from.y) * step / plan.steps};
        PostMouse(target, WM_MOUSEMOVE, plan.flags | MK_LBUTTON, at);
    }
    PostMouse(target, WM_LBUTTONUP, plan.flags, plan.to);
}

// The window's pixels in `area` (client coordinates, clipped to the client area) as a binary
// PPM; false when the rectangle is empty or the file cannot be written.
bool WritePixels(HWND window, RECT area, const char* path) {
    RECT client{};
    GetClientRect(window, &client);
    if (!IntersectRect(&area, &area, &client)) return false;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Wine copies no pixels from a child window of another process: a child's are read through
    // its top-level window's DC, at the child's place in it (so what covers the child shows).
    HWND root = GetAncestor(window, GA_ROOT);
    if (!root) root = window;
    POINT origin{area.left, area.top};
    if (root != window) {
        RECT outer{};
        GetWindowRect(root, &outer);
        ClientToScreen(window, &origin);
        origin.x -= outer.left;
        origin.y -= outer.top;
    }
    HDC source = root != window ? GetWindowDC(root) : GetDC(window);
    HDC memory = CreateCompatibleDC(source);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        copied = BitBlt(memory, 0, 0, width, height, source, origin.x, origin.y, SRCCOPY);
        GdiFlush();
        SelectObject(memory, previous);
    }
    std::vector<unsigned char> rgb;
    if (copied) {
        rgb.reserve(static_cast<std::size_t>(width) * height * 3);
        const auto* pixels = static_cast<const unsigned char*>(bits);  // B, G, R, unused
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
            rgb.push_back(pixels[i * 4 + 2]);
            rgb.push_back(pixels[i * 4 + 1]);
            rgb.push_back(pixels[i * 4]);
        }
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(root != window ? root : window, source);
    if (!copied) return false;
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), out) == rgb.size();
    return std::fclose(out) == 0 && written;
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
    DragPlan drag;
    bool hasFrom = false, hasTo = false;
    RECT area{0, 0, 0x7FFF, 0x7FFF};
    std::string outPath;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--shift" || option == "--ctrl") {
            drag.flags |= option == "--shift" ? MK_SHIFT : MK_CONTROL;
            continue;
        }
        if (i + 1 >= argc) return Usage();
        const char* value = argv[++i];
        if (option == "--class") {
            query.className = value;
            query.byClass = true;
        } else if (option == "--caption") {
            query.caption = value;
            query.byCaption = true;
        } else if (option == "--handle") {
            query.handle = reinterpret_cast<HWND>(
                static_cast<std::uintptr_t>(std::strtoull(value, nullptr, 0)));
            query.byClass = query.byCaption = false;
        } else if (option == "--wait") {
            waitMs = static_cast<DWORD>(std::strtoul(value, nullptr, 10));
        } else if (option == "--command") {
            command = std::strtol(value, nullptr, 10);
        } else if (option == "--message") {
            message = std::strtol(value, nullptr, 10);
        } else if (option == "--code") {
            code = std::strtol(value, nullptr, 10);
        } else if (option == "--from" || option == "--to") {
            long xy[2];
            if (!ParseNumbers(value, xy, 2)) return Usage();
            (option == "--from" ? drag.from : drag.to) = POINT{xy[0], xy[1]};
            (option == "--from" ? hasFrom : hasTo) = true;
        } else if (option == "--steps") {
            drag.steps = static_cast<int>(std::strtol(value, nullptr, 10));
            if (drag.steps < 1 || drag.steps > 1000) return Usage();
        } else if (option == "--rect") {
            long edges[4];
            if (!ParseNumbers(value, edges, 4)) return Usage();
            area = RECT{edges[0], edges[1], edges[2], edges[3]};
        } else if (option == "--out") {
            outPath = value;
        } else {
            return Usage();
        }
    }
    if (!query.byClass && !query.byCaption && !query.handle) return Usage();
    if (action != "show" && action != "post" && action != "close" && action != "drag" &&
        action != "pixels" && action != "keys")
        return Usage();
    if (action == "post" && (command < 0) == (message < 0)) return Usage();
    if (action == "drag" && !(hasFrom && hasTo)) return Usage();
    if (action == "pixels" && outPath.empty()) return Usage();
    HWND window = Find(query, waitMs);
    if (!window) {
        std::fprintf(stderr, "probe: no such window\n");
        return 1;
    }
    if (action == "show") {
        std::fputs(DescribeWindow(window).c_str(), stdout);
    } else if (action == "keys") {
        if (!PrintKeys(window)) {
            std::fprintf(stderr, "probe: the window's thread cannot be read\n");
            return 3;
        }
    } else if (action == "drag") {
        Drag(window, drag);
        std::printf("dragged %ld,%ld to %ld,%ld\n", drag.from.x, drag.from.y, drag.to.x, drag.to.y);
    } else if (action == "pixels") {
        if (!WritePixels(window, area, outPath.c_str())) {
            std::fprintf(stderr, "probe: cannot write the pixels to %s\n", outPath.c_str());
            return 3;
        }
        std::printf("wrote %s\n", outPath.c_str());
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
