// An editor window for the view display tests: it gives its view the whole client area of the
// test's window, answers the tool a test sets and carries its zoom to the view.
#pragma once

#include <windows.h>

#include <cstdint>

#include "design/editor_window.h"
#include "design/tool_codes.h"

template <class ViewType>
class ViewHostWindow : public K_EditorWindow {
public:
    void AdjustPaneFrame(void* rect, std::int32_t, std::int32_t kind) override {
        if (kind != kEditViewPaneKind || !client) return;
        RECT r;
        GetClientRect(client, &r);
        *static_cast<IntRect*>(rect) = IntRect{0, 0, r.right, r.bottom};
    }
    std::int32_t ViewTool() const override { return tool; }
    void SetZoom(double zoom, std::int32_t keepVisible) override {
        K_EditorWindow::SetZoom(zoom, keepVisible);
        if (!view) return;
        view->SetZoom(ZoomFactor());  // the zoom as the rulers snapped it
        view->Update(kUpdateFull);
    }

    HWND client = nullptr;
    ViewType* view = nullptr;
    std::int32_t tool = kToolSelect;
};
