#include "design/design_window.h"

#include <new>

#include "app/document.h"
#include "design/tool_palettes.h"

namespace {

constexpr std::int32_t kDesignToolsKind = 15;
constexpr std::int32_t kNoPaneKind = 16;
constexpr std::int32_t kShadingKind = 17;
constexpr std::int32_t kResizeSkewKind = 65;
constexpr std::int32_t kTransparencyKind = 101;
constexpr std::int32_t kProfilesKind = 102;
// The design palettes and shared parts a design window asks for, in order.
constexpr std::int32_t kDesignPartKinds[] = {
    kTransparencyKind,    kProfilesKind,     kDesignToolsKind, kShadingKind,
    kLockHidePaletteKind, kShapePaletteKind, kResizeSkewKind,  kLayerListKind};

template <typename Palette>
Palette* BuiltPalette() {
    auto* palette = new (std::nothrow) Palette;
    if (palette) palette->Build(0);
    return palette;
}

K_DocumentEditor* MakeDesignEditor(std::int32_t kind) {
    if (kind != kDesignEditorKind) return nullptr;
    return new (std::nothrow) K_DesignWindow;
}

}  // namespace

const char* DesignViewCaption(std::int32_t viewKind) {
    static const char* const kCaptions[] = {"Top View",  "Bottom View", "Front View",
                                            "Back View", "Right View",  "Left View"};
    return viewKind >= 1 && viewKind <= 6 ? kCaptions[viewKind - 1] : "View";
}

void InstallDesignEditorMaker() {
    gDocumentEditorMaker = MakeDesignEditor;
}

std::int32_t K_DesignWindow::Init(K_Object* owner) {
    const std::int32_t result = K_EditorWindow::Init(owner);
    for (std::int32_t kind : kDesignPartKinds) {
        K_Object* part = TakeSharedPart(kind);
        switch (kind) {
            case kTransparencyKind:
                transparency_ = dynamic_cast<K_RadioPalette*>(part);
                SetOpacityPalette(transparency_);
                break;
            case kProfilesKind:
                profiles_ = dynamic_cast<K_ProfilePalette*>(part);
                break;
            case kDesignToolsKind:
                SetMainToolPalette(dynamic_cast<K_ToolPalette*>(part));
                break;
            case kShadingKind:
                shading_ = dynamic_cast<K_RadioPalette*>(part);
                SetShadingPalette(shading_);
                break;
            case kResizeSkewKind:
                SetResizeSkewPalette(dynamic_cast<K_ToolPalette*>(part));
                break;
            default:
                break;
        }
    }
    return result;
}

K_Object* K_DesignWindow::CreatePane(K_Object* requester, std::int32_t kind) {
    switch (kind) {
        case kDesignToolsKind:
            return BuiltPalette<K_DesignToolPalette>();
        case kNoPaneKind:
            return nullptr;
        case kShadingKind:
            return BuiltPalette<K_ShadingPalette>();
        case kResizeSkewKind:
            return BuiltPalette<K_ResizeSkewPalette>();
        case kTransparencyKind:
            return BuiltPalette<K_TransparencyPalette>();
        case kProfilesKind:
            return BuiltPalette<K_ProfilePalette>();
        default:
            return K_EditorWindow::CreatePane(requester, kind);
    }
}

void K_DesignWindow::WindowEvent(std::int32_t code) {
    if (code != 2 && code != 12) {
        ShowInPalettePane(kMainPalettePaneKind, MainToolPalette());
        for (K_RadioPalette* palette :
             {transparency_, static_cast<K_RadioPalette*>(profiles_), shading_})
            if (palette) palette->BindToWindow(this);
        ShowInPalettePane(kOpacityPalettePaneKind, transparency_);
        ShowInPalettePane(kProfilePalettePaneKind, profiles_);
        ShowInPalettePane(kShadingPalettePaneKind, shading_);
    }
    K_EditorWindow::WindowEvent(code);
    if (code != 3) return;
    SetTitle(nullptr);
    // The Textures bar serves the design windows: a new one shows it in the side bar.
    if (auto* document = dynamic_cast<K_Document*>(NextHandler());
        document && !(document->VisibleBarsMask() & kVisibleTexturesBar))
        document->ShowOrHideBar(kTexturesBarKind, 3);
}

void K_DesignWindow::SetTitle(const char*) {
    K_Controller::SetTitle(DesignViewCaption(ViewKind()));
}
