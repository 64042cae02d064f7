// The editor window's controller: tools, zoom, layer commands and the commands it records.
#include "design/editor_window.h"

#include "app/button_palettes.h"
#include "app/stand_in_editor.h"
#include "design/tool_codes.h"
#include "design/tool_palettes.h"
#include "ui/window_host.h"

namespace {

constexpr std::int32_t kSurfaceEditorKind = 76;
// The override palette's button that shows the zoom override.
constexpr std::int32_t kOverrideButton = 2;

}  // namespace

std::int32_t K_EditorWindow::Init(K_Object* owner) {
    const std::int32_t result = K_Controller::Init(owner);
    sides_ = 3;
    levels_ = 1;
    pressIndex_ = Kind() == kSurfaceEditorKind ? 1 : 2;
    return result;
}

// ---- window commands ------------------------------------------------------------------------

void K_EditorWindow::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                    std::int32_t value) {
    commands_.push_back(Command{sender, kind, code, value});
    if (kind != kCommandKindPalette) return;
    switch (code) {
        case kToolZoomRectangle:
        case kToolZoomIn:
            if (overridePalette_) SelectTool(overridePalette_->GetButtonState(kOverrideButton));
            return;
        case kToolZoomOutStep:
        case kToolZoomInStep:
            SetZoom(code == kToolZoomInStep ? zoom_ * 2.0 : zoom_ / 2.0, 1);
            ReceiveCommand(nullptr, 5, kCodeZoomAndTools, 0);
            ReceiveCommand(nullptr, 7, kCodeDesignBox, 0);
            return;
        default:
            return;
    }
}

void K_EditorWindow::HandleLayerCommand(K_Layer* layer, std::int32_t command, std::int32_t code) {
    layerCommands_.push_back(LayerCommand{layer, command, code});
}

void K_EditorWindow::ClearCommands() {
    commands_.clear();
    layerCommands_.clear();
}

// ---- tools ----------------------------------------------------------------------------------

void K_EditorWindow::StepZoom(double factor) {
    SetZoom(zoom_ * factor, 1);
    ReceiveCommand(nullptr, 5, kCodeZoomAndTools, 0);
}

void K_EditorWindow::ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) {
    const bool twice = click == kDoubleClickKind;
    switch (code) {
        case kToolRegularPolygon:
        case kToolTriangle:
        case kToolSquare:
        case kToolHexagon:
        case kToolOctagon:
            RecordTool(kToolRegularPolygon);
            if (twice) PostShellCommand(kCommandDefaults);
            return;
        case kToolRectangle:
        case kToolPolygon:
        case kToolEditSurface:
        case kToolHandle:
        case kToolUnshownDrawing:
        case kToolPickColour:
        case kToolUnbuttoned:
        case kToolLightingModel:
            RecordTool(code);
            return;
        case kToolSelect:
            RecordTool(code);
            if (twice) SelectAllInView(1);
            PostShellCommand(kCommandArrow);
            return;
        case kToolHide:
        case kToolLock:
            RecordTool(code);
            if (twice) LockOrHideInView(code == kToolHide ? 2 : 1, modifiers, 0);
            return;
        case kToolTumble:
            RecordTool(code);
            if (twice) PostShellCommand(kCommandDefaults);
            return;
        case kToolRotate:
        case kToolSkew:
            RecordTool(code);
            if (twice) ResetTransformInView(code);
            return;
        case kToolResize:
            RecordTool(code);
            ClearHandleShownFlag();
            if (twice) ResetTransformInView(code);
            return;
        case kToolLight:
            if (twice) PostShellCommand(kCommandEditLighting);
            RecordTool(code);
            return;
        case kToolZoomOutStep:
            StepZoom(0.5);
            return;
        case kToolZoomInStep:
            StepZoom(2.0);
            return;
        case kToolTransparent:
        case kToolTranslucent:
        case kToolOpaque:
            if (twice) SetOpacityInView(0, OpacityForCode(code));
            return;
        case kToolFlat:
        case kToolSmooth:
            if (twice) SetShading(ShadingForCode(code));
            return;
        case kToolViewTop:
            PostShellCommand(kCommandViewTop);
            return;
        case kToolViewFront:
            PostShellCommand(kCommandViewFront);
            return;
        case kToolViewRight:
            PostShellCommand(kCommandViewRight);
            return;
        case kToolOuterSide:
            PostShellCommand(kCommandViewOuter);
            return;
        case kToolInnerSide:
            PostShellCommand(kCommandViewInner);
            return;
        case kToolBothSides:
            PostShellCommand(kCommandViewBoth);
            return;
        case kToolZoomOut:
        case kToolZoomIn:
            RecordTool(code);
            if (twice) StepZoom(code == kToolZoomIn ? 2.0 : 0.5);
            return;
        case kToolReturnToEditor:
            PostShellCommand(kRestorePanesCommand);
            if (returnPalette_) returnPalette_->ReleaseFirst();
            return;
        default:
            K_Controller::ToolChosen(code, modifiers, click);
            return;
    }
}

std::int32_t K_EditorWindow::CurrentTool() const {
    return toolOverride_ == 1 ? std::int32_t{kToolZoomRectangle} : std::int32_t{tool_};
}

void K_EditorWindow::SelectTool(std::int32_t word) {
    toolOverride_ = static_cast<std::int16_t>(word);
    if (word == 0 && overridePalette_) {
        overridePalette_->SetButtonState(kOverrideButton, kButtonUp);
        UpdateButtonOwner(overridePalette_->Owner());
    }
}

void K_EditorWindow::PressToolButton(std::int32_t modifiers, std::int32_t mode) {
    if (mode == kPressSwap && (modifiers & kModifierCtrl) != 0) mode = kPressCycle;
    if (mainPalette_) mainPalette_->PressButton(pressIndex_, mode);
}

// ---- the palettes' pressed buttons ----------------------------------------------------------

std::int32_t K_EditorWindow::SidesFromPalette() const {
    const std::int32_t code = shapePalette_ ? shapePalette_->FirstChosenCode(0) : 0;
    const std::int32_t sides = SidesForCode(code);
    return sides != 0 ? sides : sides_;
}

std::int32_t K_EditorWindow::OpacityFromPalette() const {
    const std::int32_t code = opacityPalette_ ? opacityPalette_->FirstChosenCode(0) : 0;
    const std::int32_t opacity = OpacityForCode(code);
    return opacity >= 0 ? opacity : 0xFFFF;
}

std::int32_t K_EditorWindow::ShadingFromPalette() const {
    const std::int32_t code = shadingPalette_ ? shadingPalette_->FirstChosenCode(0) : 0;
    const std::int32_t shading = ShadingForCode(code);
    return shading >= 0 ? shading : 0;
}

// ---- zoom and the view's operations ---------------------------------------------------------

void K_EditorWindow::SetZoom(double zoom, std::int32_t) {
    zoom_ = zoom;
}

void K_EditorWindow::SetShading(std::int32_t) {}
void K_EditorWindow::SelectAllInView(std::int32_t) {}
void K_EditorWindow::LockOrHideInView(std::int32_t, std::int32_t, std::int32_t) {}
void K_EditorWindow::ResetTransformInView(std::int32_t) {}
void K_EditorWindow::SetOpacityInView(std::int32_t, std::int32_t) {}
void K_EditorWindow::ClearHandleShownFlag() {}
