// K_DesignWindow: the editor window of kind 75, which shows the whole level of its document in
// one of the six axis directions.  So far what a user meets first: the design palettes it asks
// its document for (the design tools, transparency, profiles, shading, resize and skew, with the
// shared lock/hide and shape palettes and the layers palette), shown in the shared palette panes
// whenever it becomes active, and the caption that names its view ("Top View" ... "Left View").
// InstallDesignEditorMaker hands the document the maker of these windows.  Portable over the
// editor window's panes.
#pragma once

#include <cstdint>

#include "design/editor_window.h"

class K_ProfilePalette;
class K_RadioPalette;

class K_DesignWindow : public K_EditorWindow {
public:
    // The editor window's set-up, then the design palettes and shared parts asked of the
    // document: 101, 102, 15, 17, 67, 12, 65, 10.
    std::int32_t Init(K_Object* owner) override;
    // Every event but 2 and 12 first shows the design palettes in the shared palette panes (2
    // the tools, 97 transparency, 98 profiles, 4 shading) bound to this window; then the editor
    // window's reaction; 3 then titles the window and shows the document's Textures bar when it
    // is hidden.
    void WindowEvent(std::int32_t code) override;
    // 15 the design tools, 17 shading, 65 resize and skew, 101 transparency, 102 profiles, each
    // built; 16 nothing; other kinds as every editor window makes them.
    K_Object* CreatePane(K_Object* requester, std::int32_t kind) override;
    // The text is not used: "<view> View" by the view kind (1 Top ... 6 Left).
    void SetTitle(const char* text) override;
    // A design view (none without windows).
    K_EditView* CreateView() override;

private:
    K_RadioPalette* transparency_ = nullptr;
    K_ProfilePalette* profiles_ = nullptr;
    K_RadioPalette* shading_ = nullptr;
};

// The caption of a design window of view kind 1 to 6 ("Top View" ... "Left View"); "View" for
// other kinds.
const char* DesignViewCaption(std::int32_t viewKind);

// The document makes its design editors (kind 75) as design windows from now on; the other
// kinds stay stand-ins.
void InstallDesignEditorMaker();
