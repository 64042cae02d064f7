// K_Window's operations that need no system window: its panes by index and by point, the panes
// it holds in order, its layout after a size change, and the commands and keys it offers its
// panes.  Portable; the system window, its messages and its place are window_win32.cpp.
#include <vector>

#include "ui/pane.h"
#include "ui/window.h"
#include "ui/window_host.h"
#include "ui/window_rules.h"

bool K_Window::IsMdiChild() const {
    return WindowIsMdiChild(flags_);
}

K_Pane* K_Window::PaneAtIndex(std::int32_t index) const {
    if (!panes_ || index < 0 || index >= panes_->Count()) return nullptr;
    return static_cast<K_Pane*>(panes_->PointerAt(index));
}

K_Pane* K_Window::PaneAt(std::int32_t h, std::int32_t v) const {
    IntRect client;
    const_cast<K_Window*>(this)->GetBounds(&client);
    std::vector<PaneArea> areas;
    for (std::int32_t i = 0; i < PaneCount(); ++i)
        areas.push_back(PaneArea{PaneAtIndex(i)->Frame(), PaneAtIndex(i)->ContentRect()});
    return PaneAtIndex(PaneIndexAt(IntPoint{h, v}, client, areas));
}

void K_Window::ShowOnlyPanes(const std::vector<K_Pane*>& panes) {
    std::vector<K_Pane*> wanted;
    for (K_Pane* pane : panes)
        if (pane) wanted.push_back(pane);
    std::vector<K_Pane*> held;
    for (std::int32_t i = 0; i < PaneCount(); ++i)
        held.push_back(PaneAtIndex(i));
    if (held != wanted) {
        // Taken out and put back in order: the window lays its panes out in its own order.
        while (K_Pane* pane = PaneAtIndex(0))
            RemovePane(pane);
        for (K_Pane* pane : wanted)
            AddPane(pane);
    }
    RelayoutPanes(0);
    GrowToHoldPanes();
}

void K_Window::HandleSizeChange() {
    IntRect client;
    GetBounds(&client);
    RelayoutPanes(WindowIsSmall(client, smallWidth_, smallHeight_) ? 1 : 0);
}

std::int32_t K_Window::ReceiveCommand(std::int32_t code, std::int32_t argument) {
    if (code == kCommandClose) {
        Close();
        return 1;
    }
    if (minimised_) return 0;
    if (code == kCommandPrintPanes) code = kCommandPrint;
    for (std::int32_t i = 0; i < PaneCount(); ++i)
        if (const std::int32_t answer = PaneAtIndex(i)->HandleCommand(code, argument))
            return answer;
    return 0;
}

std::int32_t K_Window::DispatchKeyDown(std::int32_t key, std::int32_t modifiers) {
    if (minimised_) return 0;
    for (std::int32_t i = 0; i < PaneCount(); ++i)
        if (PaneAtIndex(i)->KeyDown(key, modifiers)) return 1;
    return 0;
}

std::int32_t K_Window::DispatchKeyUp(std::int32_t key, std::int32_t modifiers) {
    if (minimised_) return 0;
    for (std::int32_t i = 0; i < PaneCount(); ++i)
        if (PaneAtIndex(i)->KeyUp(key, modifiers)) return 1;
    return 0;
}

void K_Window::TellFrame(std::int32_t notice) {
    if (frame_) frame_->WindowNotice(this, notice);
}

K_Drawable* K_Window::GetFramePrinter() const {
    return frame_ ? frame_->PrinterPort() : nullptr;
}

void K_Window::PrintSetup(std::int32_t) {}
