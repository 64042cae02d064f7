// The windows of a document on Win32: its editor and walk windows, its bars, and the frame's
// placement.
#include <windows.h>

#include <algorithm>
#include <new>

#include "app/document.h"
#include "app/document_frame.h"
#include "app/document_tab_strips.h"
#include "app/document_window_menu.h"
#include "app/frame_window.h"
#include "core/result.h"
#include "draw/offscreen.h"
#include "draw/port_win32.h"
#include "ui/event_utilities.h"
#include "ui/pane.h"
#include "ui/window.h"

namespace {

constexpr std::int32_t kSmallSide = 430;
constexpr std::int32_t kLeastTexturesBarHeight = 100;
// The gap between the side bar and a palette brought in beside it.
constexpr std::int32_t kPaletteMargin = 5;
constexpr std::int32_t kDocumentWindowFlags = 0x807;
constexpr std::int32_t kArrowCommand = 0x4152524F;  // 'ARRO'

// The cast is unchecked, so a document's owner frame must be a K_FrameWindow. It may be null, and
// callers test for that.
K_FrameWindow* FrameOf(K_Document* document) {
    return static_cast<K_FrameWindow*>(document->OwnerFrame());
}

// A window that fails to be created is destroyed here and null returned, so the frame only ever
// receives finished windows. A document without a frame still gets its window.
K_Window* NewWindow(K_Document* document, const IntRect& rect, const char* title, IntPoint minimum,
                    IntPoint maximum, IntPoint small, std::int32_t flags,
                    std::int32_t closeBehaviour) {
    auto* window = new (std::nothrow) K_Window;
    if (!window) return nullptr;
    if (window->Create(rect, title, minimum.h, minimum.v, maximum.h, maximum.v, small.h, small.v,
                       flags, closeBehaviour) != 0) {
        window->Destroy();
        return nullptr;
    }
    if (K_FrameWindow* frame = FrameOf(document)) frame->AddWindow(window);
    return window;
}

IntPoint ScreenSize() {
    IntRect screen;
    GetScreenRectCapped(&screen);
    return {screen.right - screen.left, screen.bottom - screen.top};
}

}  // namespace

K_Window* MakeDocumentWindow(K_Document* document, std::int32_t kind, const IntRect& rect) {
    char title[kControllerTitleSize];
    document->GetTitle(title);
    IntPoint minimum{100, 100};
    if (kind == kWalkWindowKind) minimum = {200, 100};
    // Editors other than the design editors have no window to take over yet: they get one of
    // their own, which closes (and ends them) with its close box.
    const bool ownWindow =
        kind == kSurfaceEditorKind || kind == kTumbleEditorKind || kind == kLightingEditorKind;
    IntRect place = rect;
    // An empty or inverted rectangle, such as one never set, is replaced by one of 400 by 300 at
    // (40, 40).
    if (place.right <= place.left || place.bottom <= place.top) place = {40, 40, 440, 340};
    return NewWindow(document, place, title, minimum, ScreenSize(), {kSmallSide, kSmallSide},
                     kDocumentWindowFlags, ownWindow ? kCloseDestroys : kCloseHides);
}

namespace {

// Bars whose minimum and maximum widths are equal can change only in height. The rectangles give
// left, top, right and bottom, and the point pairs give width and height.
K_Window* NewBarWindow(K_Document* document, std::int32_t kind) {
    IntRect screen;
    GetScreenRectCapped(&screen);
    K_FrameWindow* frame = FrameOf(document);
    const IntPoint size = ScreenSize();
    switch (kind) {
        case kTexturesBarKind: {
            const IntRect rect = frame ? frame->SideBarRect() : IntRect{0, 0, 200, 400};
            // As wide as the side bar, and as tall as the side bar the frame gives it as it is
            // resized: maximized, restored, opened at another document's place.
            const std::int32_t width = rect.right - rect.left;
            // The maximum height comes from the whole screen, not the capped one, and is raised to
            // the side bar's height if that is greater. On a screen 1080 high with a side bar of
            // 1100, the limit is 1100.
            IntRect whole;
            GetScreenRect(&whole);
            return NewWindow(
                document, rect, "Textures", {width, kLeastTexturesBarHeight},
                {width, std::max<std::int32_t>(whole.bottom - whole.top, rect.bottom - rect.top)},
                {kSmallSide, kSmallSide}, 0x4400, kCloseHides);
        }
        case kToolBarKind: {
            K_FrameWindow* front = FrontFrameWindow();
            // The front frame decides this, which need not be the frame of this document.
            const bool docked = front && front->LayoutMode() == 3;
            // The width of 66 - 12 = 54 matches the fixed width below. With the screen's bottom at
            // 800 the bar runs from 34 to 790, a height of 756, which is also its maximum of 800 -
            // 44.
            const IntRect rect{12, 34, 66, screen.bottom - 10};
            return NewWindow(document, rect, "", {54, 171}, {54, screen.bottom - 44},
                             {0, kSmallSide}, docked ? 0x100D : 0x420, kCloseHides);
        }
        case kDesignBarKind: {
            // A scroll bar 17 wide gives a bar 37 wide. On a screen 1000 wide its left edge is at
            // 490, a little left of the middle.
            const std::int32_t width = 20 + GetScrollBarThickness();
            const std::int32_t left = (screen.right - screen.left) / 2 - 10;
            return NewWindow(document, {left, 64, left + width, 264}, "", {width, 200},
                             {width, size.v}, {kSmallSide, kSmallSide}, 0x100D, kCloseHides);
        }
        case kSmallBarKind: {
            // The rectangle is 54 by 81, its minimum size; only the width may grow, by one.
            return NewWindow(document, {68, 34, 122, 115}, "", {54, 81}, {55, 81},
                             {kSmallSide, kSmallSide}, 0x100D, kCloseHides);
        }
        case kInfoPaletteBarKind: {
            const std::int32_t left = (screen.right - screen.left) / 2 - 10;
            return NewWindow(document, {left, 64, left + 75, 264}, "", {75, 200}, {75, size.v},
                             {kSmallSide, kSmallSide}, 0x100D, kCloseHides);
        }
        default:
            return nullptr;
    }
}

}  // namespace

// An unknown kind or a failed window gives null, and the frame is then not told. Only the tool bar
// and the Textures bar are handed to the frame, which PlaceDocumentBar later asks for the latter.
K_Window* MakeDocumentBarWindow(K_Document* document, std::int32_t kind) {
    K_Window* window = NewBarWindow(document, kind);
    // The frame lays out the bars it keeps.
    if (K_FrameWindow* frame = FrameOf(document); frame && window) {
        if (kind == kToolBarKind) frame->SetPaletteWindow(window);
        if (kind == kTexturesBarKind) frame->SetTexturesBarWindow(window);
    }
    return window;
}

// A null rectangle leaves the window where it is. The move and the notice to the frame come before
// Show, so the window does not appear at its old place first.
void PlaceDocumentWindow(K_Document* document, K_Window* window, const IntRect* rect) {
    if (rect) window->MoveTo(*rect);
    if (K_FrameWindow* frame = FrameOf(document)) frame->WindowNotice(window, 1);
    window->Show();
}

IntRect DocumentWindowRect(K_Window* window) {
    IntRect rect;
    window->GetContentRect(&rect);
    return rect;
}

std::int32_t DocumentWindowVisible(K_Window* window) {
    return window->IsVisible();
}

// Counts the windows above this one among its siblings, hidden ones included, so the topmost has
// depth 0.
std::int32_t DocumentWindowDepth(K_Window* window) {
    std::int32_t depth = 0;
    for (HWND above = GetWindow(static_cast<HWND>(window->GetHwnd()), GW_HWNDPREV); above;
         above = GetWindow(above, GW_HWNDPREV))
        ++depth;
    return depth;
}

void ShowDocumentWindow(K_Window* window, std::int32_t show) {
    if (show)
        window->Show();
    else
        window->Hide();
}

void CloseDocumentWindow(K_Window* window) {
    window->Close();
}

void DestroyDocumentWindow(K_Window* window) {
    // The frame is found through the window itself, as no document is given. It must forget the
    // window before Destroy, or it would keep a pointer to a window that is gone.
    if (auto* frame = dynamic_cast<K_FrameWindow*>(window->Frame())) frame->RemoveWindow(window);
    window->Destroy();
}

// Returns -1 and leaves the rectangle untouched when there is no frame or the frame has no window
// handle yet.
std::int32_t GetDocumentFramePlacement(K_Document* document, IntRect* rect) {
    K_FrameWindow* frame = FrameOf(document);
    if (!frame || !frame->Hwnd()) return -1;
    *rect = frame->WindowRect();
    return 0;
}

void SetDocumentFramePlacement(K_Document* document, const IntRect& rect) {
    if (K_FrameWindow* frame = FrameOf(document)) frame->MoveWindowTo(rect);
}

void PlaceDocumentBar(K_Document* document, K_Window* window) {
    // The Textures bar goes back to the side bar, where it is made; the others to the palette
    // area.  A maximized frame leaves that area off the screen's left edge: they come in just
    // right of the side bar, below the menu bar, so that they cover neither the gallery nor its
    // tabs.
    if (K_FrameWindow* frame = FrameOf(document)) {
        if (window == frame->TexturesBarWindow()) {
            window->MoveTo(frame->SideBarRect());
        } else {
            IntRect area = frame->PaletteAreaRect();
            IntRect screen;
            GetScreenRect(&screen);
            std::int32_t lowestTop = INT32_MIN;
            if (area.left < screen.left) {
                // The width is taken before the left edge moves. An area from -120 to -60, with
                // the screen starting at 0 and the side bar ending at 200, becomes 205 to 265; top
                // and bottom stay as they were.
                const std::int32_t width = area.right - area.left;
                area.left = std::max(screen.left, frame->SideBarRect().right) + kPaletteMargin;
                area.right = area.left + width;
                // Its caption below the menu bar.
                lowestTop = frame->ClientRect().top;
            }
            window->MoveTo(area);
            BringPaletteOnScreen(window, lowestTop);
        }
    }
    window->Show();
}

std::int32_t DocumentCaptionHeight() {
    return GetSystemMetrics(SM_CYCAPTION);
}

// Moves the panes into the array in their window order. Each is appended before it is removed, so
// when memory runs out the failing pane is still in the window and the earlier ones are in the
// array: none is lost.
std::int32_t TakeDocumentWindowPanes(K_Window* window, K_Array* panes) {
    while (K_Pane* pane = window->PaneAtIndex(0)) {
        if (panes->AppendPointer(pane) < 0) return kResultNoMemory;
        window->RemovePane(pane);
    }
    return 0;
}

// Adds the panes in the order in which they were taken and lays them out once at the end. The
// array still lists them afterwards, so it must not go to FreeDocumentPanes while the window holds
// them.
void PutDocumentWindowPanes(K_Window* window, const K_Array* panes) {
    for (std::int32_t i = 0; i < panes->Count(); ++i)
        window->AddPane(static_cast<K_Pane*>(panes->PointerAt(i)));
    window->RelayoutPanes(0);
}

void FreeDocumentPanes(K_Array* panes) {
    for (std::int32_t i = 0; i < panes->Count(); ++i)
        static_cast<K_Pane*>(panes->PointerAt(i))->Destroy();
    // The array is emptied so that nobody reaches the destroyed panes through it.
    panes->SetCount(0);
}

void FreeDocumentWindowPanes(K_Window* window) {
    while (K_Pane* pane = window->PaneAtIndex(0)) {
        // The pane leaves the window before it is destroyed; this also brings the next one to
        // index 0, without which the loop would not end.
        window->RemovePane(pane);
        pane->Destroy();
    }
}

void ActivateDocumentWindow(K_Window* window) {
    // A disabled window is not activated, but the arrow command is posted either way.
    if (window->IsEnabled()) window->Activated();
    PostCommand(kArrowCommand);
}

// Draws one character into a 16 by 16 picture that the caller then owns. Null means that memory
// ran out or the picture could not be set up.
K_Offscreen* MakeDocumentGlyph(char character) {
    constexpr std::int32_t kSide = 16;
    constexpr std::int32_t kButtonFont = 125;
    auto* glyph = new (std::nothrow) K_Offscreen;
    if (!glyph) return nullptr;
    const IntRect bounds{0, 0, kSide, kSide};
    if (glyph->Init(bounds, 1, &kWhiteColor) != 0) {
        glyph->Dispose();
        return nullptr;
    }
    glyph->BeginDrawing();
    SelectFontStyle(kButtonFont, kSide, 0);
    SetTextMode(kTextModeTransparent);
    SetForeColor(kBlackColor);
    DrawCharAt(character, IntPoint{0, 0});
    // Inverted over the whole picture: the character white on black.
    const std::int32_t mode = GetPenMode(nullptr);
    SetPenPattern(1);
    // With a black pen, not-xor turns each pixel into its opposite: not (0 xor 1) = 0 makes the
    // white ground black, and not (0 xor 0) = 1 makes the black character white. The character
    // must therefore be drawn first.
    SetPenMode(kPenModeNotXor);
    PaintRect(bounds);
    // The earlier pen mode is put back so that later drawing does not go on inverting.
    SetPenMode(mode);
    glyph->EndDrawing();
    return glyph;
}

// Acts on the front frame only, and does nothing if there is none or it is not a scene frame.
void SwitchDocumentGallerySide(std::int32_t side) {
    if (auto* frame = dynamic_cast<K_SceneFrame*>(FrontFrameWindow()))
        frame->SwitchGallerySide(side);
}
