// The saved window placements ('PWIN'): the defaults cut from the front frame, the chunk with
// the screens the placements were saved on, and fitting them to the present screens.
#include <algorithm>
#include <new>
#include <vector>

#include "app/settings.h"
#include "app/settings_platform.h"
#include "app/settings_values.h"
#include "core/array.h"
#include "core/memory.h"
#include "core/stream.h"
#include "draw/offscreen.h"
#include "draw/palette.h"

namespace {

// Keeps the saved window rectangles of the settings, builds a default set from the desktop's
// measurements, and reads or writes the list together with the screens it was saved on. The
// placements array holds plain pointers to records that the section owns, so records are freed one
// by one before the array is emptied. Transfer runs in both directions, and after a read it
// compares the stored screens with the present ones and fits the rectangles only when they differ.
constexpr std::int32_t kSmallestSide = 72;
constexpr std::int32_t kVisibleEdge = 28;

// The screens come in the order the devices are listed, and SameScreens compares them by index, so
// the order matters as well as the bounds.
std::vector<IntRect> PresentScreens() {
    std::vector<IntRect> screens;
    for (K_Offscreen* device = FirstScreenDevice(); device; device = NextScreenDevice(device)) {
        IntRect bounds;
        device->GetBounds(&bounds);
        screens.push_back(bounds);
    }
    return screens;
}

// One placement moved onto the screen (L, T, R, B): at least 72 square, no larger than the
// screen less a frame, its caption below the screen's top and at least 28 pixels on screen.
void FitRect(IntRect* rect, const IntRect& screen, const FrameMetrics& metrics) {
    // The minimum is applied before the screen's limit, so on a very small screen the limit wins.
    // On a screen 1000 wide with a frame of 4, a width of 1200 becomes 992.
    std::int32_t width = std::max(rect->right - rect->left, kSmallestSide);
    std::int32_t height = std::max(rect->bottom - rect->top, kSmallestSide);
    width = std::min(width, screen.right - screen.left - 2 * metrics.frameWidth);
    height = std::min(height,
                      screen.bottom - screen.top - 2 * metrics.frameHeight - metrics.captionHeight);
    // The top is that of the area below the caption, so frame and caption must fit above it:
    // screen top 0, frame 4 and caption 18 give 22.
    const std::int32_t highest = screen.top + metrics.frameHeight + metrics.captionHeight;
    rect->top = std::min(std::max(rect->top, highest), screen.bottom - 8);
    rect->bottom = rect->top + height;
    // The right edge is rebuilt from the width before the screen's limit, so the test below sees
    // where the window really reached.
    rect->right = rect->left + std::max(rect->right - rect->left, kSmallestSide);
    // A right edge inside the screen is kept and the left follows from it. On a screen from 0 to
    // 1000, -500 to 10 becomes -482 to 28, leaving 28 pixels in view.
    if (rect->right < screen.right) {
        rect->right = std::max(rect->right, screen.left + kVisibleEdge);
        rect->left = rect->right - width;
    } else {
        // A window reaching the right edge or beyond is placed by its left side instead: 1200 to
        // 1500 on the same screen becomes 972 to 1272.
        rect->left = std::min(std::max(rect->left, screen.left), screen.right - kVisibleEdge);
        rect->right = rect->left + width;
    }
}

}  // namespace

// ---- WindowPlacement ------------------------------------------------------------------------

WindowPlacement* WindowPlacement::New() {
    void* block = AllocateZeroed(sizeof(WindowPlacement));
    if (!block) return nullptr;
    // Built in a block from AllocateZeroed, so it must be released through Free and never with
    // delete.
    auto* placement = new (block) WindowPlacement;
    placement->Init();
    return placement;
}

void WindowPlacement::Init() {
    rect = IntRect{};
    origin = IntPoint{};
    scale = kFixedOne;
    kind = 0;
}

void WindowPlacement::Free() {
    // No destructor runs here, so a member that needs one must not be added to WindowPlacement
    // without changing this.
    FreeBlock(this);
}

// The same calls read and write, so their order is the stored layout: rectangle, origin, scale,
// kind. The first failure skips the rest and is returned.
std::int32_t WindowPlacement::Transfer(K_Stream* stream) {
    std::int32_t result = TransferShortRect(stream, &rect);
    if (result == 0) result = TransferShortPoint(stream, &origin.h, &origin.v);
    if (result == 0) result = stream->ReadWriteValue(&scale, kValueBig32);
    if (result == 0) result = stream->ReadWriteValue(&kind, kValueBig16);
    return result;
}

std::int32_t WindowPlacement::Differs(const WindowPlacement& other) const {
    // Only rectangle and kind count: records that differ just in scale or origin are reported as
    // equal.
    return rect == other.rect && kind == other.kind ? 0 : 1;
}

// ---- K_WindowPlacements ---------------------------------------------------------------------

void K_WindowPlacements::SetDefaults() {
    K_SettingsSection::SetDefaults();
    // The array is made once and kept over later calls. It has to exist before the defaults are
    // added, because Add refuses to work without it.
    if (!placements) placements = NewArray(0, kPointerSize, 4);
    Clear();
    SetDefaultPlacements();
}

void K_WindowPlacements::Free() {
    Clear();
    if (placements) placements->Destroy();
    delete this;
}

std::int32_t K_WindowPlacements::Count() const {
    return placements ? placements->Count() : 0;
}

WindowPlacement* K_WindowPlacements::At(std::int32_t index) const {
    return placements ? static_cast<WindowPlacement*>(placements->PointerAt(index)) : nullptr;
}

WindowPlacement* K_WindowPlacements::FindKind(std::int16_t kind) const {
    // Searches from the end, so when a kind occurs twice the record added last is found.
    for (std::int32_t i = Count() - 1; i >= 0; --i) {
        if (At(i)->kind == kind) return At(i);
    }
    return nullptr;
}

void K_WindowPlacements::Clear() {
    for (std::int32_t i = 0; i < Count(); ++i)
        At(i)->Free();
    // The records are gone at this point; dropping the count keeps their dead pointers from being
    // reached through At.
    if (placements) placements->SetCount(0);
}

// Returns 0 on success, not the new index, and a negative array code on failure.
std::int32_t K_WindowPlacements::Add(const IntRect& rect, Fixed scale, IntPoint origin,
                                     std::int16_t kind) {
    if (!placements) return kArrayNotFound;
    WindowPlacement* placement = WindowPlacement::New();
    if (!placement) return kArrayNoMemory;
    placement->rect = rect;
    placement->scale = scale;
    placement->origin = origin;
    placement->kind = kind;
    const std::int32_t index = placements->AppendPointer(placement);
    // The list did not take the record, so nobody else would free it.
    if (index < 0) placement->Free();
    return index < 0 ? index : 0;
}

void K_WindowPlacements::SetDefaultPlacements() {
    SettingsDesktop desktop;
    GetSettingsDesktop(&desktop);
    const FrameMetrics& m = desktop.metrics;
    const std::int32_t sideBar = desktop.layoutMode == 3 ? 204 : 258;
    const IntPoint origin{};

    IntRect bar;
    bar.left = desktop.usableScreen.left + 2;
    bar.top = 34;
    bar.right = bar.left + sideBar;
    bar.bottom = desktop.usableScreen.bottom - 24;
    Add(bar, kFixedOne, origin, 8);
    // The frame's own record is its window rectangle, as a document records it before saving
    // and gives it back to the frame when it opens: its client rectangle in its place would
    // shrink the frame by its borders, caption and menu bar at every opening.
    Add(desktop.frameWindow, kFixedOne, origin, 12);

    // What remains of the frame's client area without the information bar and the side bar is
    // split into an upper and a lower window.
    IntRect area = desktop.frameClient;
    area.bottom -= kInfoBarHeight;
    area.left += sideBar;
    // The lower part starts where the upper ends, so an odd height leaves no gap: 601 gives 300
    // and 301.
    const std::int32_t half = (area.bottom - area.top) / 2;
    IntRect upper{area.left, area.top, area.right, area.top + half};
    IntRect lower{area.left, area.top + half, area.right, area.bottom};
    // Each half shrinks by the borders and caption, so the stored rectangle is the area inside
    // them. A half from 0 to 300 with frame 4 and caption 18 becomes 22 to 296.
    for (IntRect* rect : {&upper, &lower}) {
        rect->left += m.frameWidth;
        rect->right -= m.frameWidth;
        rect->bottom -= m.frameHeight;
        rect->top += m.frameHeight + m.captionHeight;
    }
    Add(upper, gDefaultUnitCode == 6 ? kFixedOne / 4 : kFixedOne / 2, origin, 1);
    Add(lower, kFixedOne, origin, 7);
}

std::int32_t K_WindowPlacements::SameScreens(const IntRect* screens, std::int32_t count) {
    const std::vector<IntRect> present = PresentScreens();
    // Equal counts are checked first, which keeps the index below within both lists.
    if (static_cast<std::int32_t>(present.size()) != count) return 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (!(present[static_cast<std::size_t>(i)] == screens[i])) return 0;
    }
    return 1;
}

std::int32_t K_WindowPlacements::FitToScreens() {
    IntRect screen{0, 0, 1, 1};
    K_Offscreen* largest = FindLargestScreenDevice(&screen);
    if (!largest) return 1;  // no screen to fit to
    largest->GetBounds(&screen);
    SettingsDesktop desktop;
    GetSettingsDesktop(&desktop);
    // Every placement goes onto the largest screen, including those that would still fit on
    // another one.
    for (std::int32_t i = 0; i < Count(); ++i)
        FitRect(&At(i)->rect, screen, desktop.metrics);
    return 1;
}

std::int32_t K_WindowPlacements::Transfer(K_Stream* stream) {
    std::uint16_t count = static_cast<std::uint16_t>(Count());
    std::int32_t result = TransferU16(stream, &count);
    if (result != 0) return result;
    if (stream->IsWriting()) {
        // The placements are written first and the screens after them; the reading part below
        // relies on that order.
        for (std::int32_t i = 0; i < count && result == 0; ++i)
            result = At(i)->Transfer(stream);
        std::vector<IntRect> screens = PresentScreens();
        std::uint16_t screenCount = static_cast<std::uint16_t>(screens.size());
        if (result == 0) result = TransferU16(stream, &screenCount);
        for (std::size_t i = 0; i < screenCount && result == 0; ++i) {
            result = TransferShortRect(stream, &screens[i]);
        }
        return result;
    }
    // A stored count of zero leaves the present list alone, so defaults set earlier survive.
    if (count == 0 || !placements) return 0;
    Clear();
    for (std::int32_t i = 0; i < count; ++i) {
        WindowPlacement* placement = WindowPlacement::New();
        if (!placement) return kArrayNoMemory;
        result = placement->Transfer(stream);
        if (result == 0 && placements->AppendPointer(placement) < 0) result = kArrayNoMemory;
        // Covers a failed read and a failed append alike: in both cases the record is not in the
        // list and must be freed here. Records read before it stay in the list.
        if (result != 0) {
            placement->Free();
            return result;
        }
    }
    std::uint16_t screenCount = 0;
    result = TransferU16(stream, &screenCount);
    std::vector<IntRect> screens;
    for (std::int32_t i = 0; i < screenCount && result == 0; ++i) {
        IntRect screen;
        result = TransferShortRect(stream, &screen);
        if (result == 0) screens.push_back(screen);
    }
    if (result != 0) return result;
    // On unchanged screens the rectangles come back exactly as saved. Saved on two screens and
    // opened on one, the counts differ and all are fitted.
    if (!SameScreens(screens.data(), static_cast<std::int32_t>(screens.size()))) FitToScreens();
    return 0;
}
