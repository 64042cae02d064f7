// K_EditorWindow: the controller of an editor window.  So far: the tool it records from its
// palettes (the tool choice, the temporary zoom override, the keyboard's press of the main
// palette, the readers of the shape, opacity and shading palettes), its zoom factor, the layer
// commands of its layers palette, and the window commands it receives, which it records until
// the design views act on them.  The document hands it its palettes.  Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "app/controller.h"
#include "ui/event_utilities.h"

class K_Layer;
class K_RadioPalette;
class K_ToolPalette;

// The window command of a zoom or tool palette request, and what the window tells itself.
inline constexpr std::int32_t kCommandKindPalette = 1012;
inline constexpr std::int32_t kCodeZoomAndTools = 1012;
inline constexpr std::int32_t kCodeDesignBox = 1004;
inline constexpr std::int32_t kCodePreferences = 1034;

class K_EditorWindow : public K_Controller {
public:
    struct Command {
        K_Object* sender;
        std::int32_t kind;
        std::int32_t code;
        std::int32_t value;
    };
    struct LayerCommand {
        K_Layer* layer;
        std::int32_t command;
        std::int32_t code;
    };

    // The controller's set-up, then sides 3, levels 1 and the press index (1 for the surface
    // editor, kind 76, else 2).  The kind is set before.
    std::int32_t Init(K_Object* owner) override;

    // ---- window commands ----
    // Records every command; kind 1012 acts as well: 91 and 180 set the zoom override from the
    // override palette's button 2, 92 and 93 halve and double the zoom and tell the window
    // (5, 1012) and (7, 1004).
    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    // (5, 0): move the selected objects to the layer; (6, 1002): the lock or hide flag
    // changed; (6, 1015): the render flag changed.
    virtual void HandleLayerCommand(K_Layer* layer, std::int32_t command, std::int32_t code);

    // ---- tools ----
    // A palette's choice (click 1 single, 2 double): drawing and editing tools are recorded, the
    // others act at once or post a command; codes without an action do nothing.
    void ToolChosen(std::int32_t code, std::int32_t modifiers, std::int32_t click) override;
    // 91 (zoom to a dragged rectangle) while the override is 1, else the recorded tool.
    std::int32_t CurrentTool() const;
    std::int32_t RecordedTool() const { return tool_; }
    // Sets the zoom override; 0 also sets button 2 of the override palette up.
    void SelectTool(std::int32_t word);
    std::int32_t ToolOverride() const { return toolOverride_; }
    // Presses the main palette's button at the press index (mode 2 with Ctrl becomes 3).
    void PressToolButton(std::int32_t modifiers, std::int32_t mode);
    std::int32_t PressIndex() const { return pressIndex_; }
    void SetPressIndex(std::int32_t index) { pressIndex_ = index; }

    // ---- the palettes' pressed buttons ----
    // The shape palette's corners; 35 or nothing pressed gives the sides setting.
    std::int32_t SidesFromPalette() const;
    // 0, 0x8000 or 0xFFFF by the transparency palette; opaque without one.
    std::int32_t OpacityFromPalette() const;
    // 0 flat or 1 smooth by the shading palette; flat without one.
    std::int32_t ShadingFromPalette() const;
    std::int32_t Sides() const { return sides_; }
    void SetSides(std::int32_t sides) { sides_ = sides; }
    std::int32_t Levels() const { return levels_; }

    // The palettes the document shares with the window (not owned; null for none).
    void SetMainToolPalette(K_ToolPalette* palette) { mainPalette_ = palette; }
    void SetShapePalette(K_ToolPalette* palette) { shapePalette_ = palette; }
    void SetReturnPalette(K_ToolPalette* palette) { returnPalette_ = palette; }
    void SetOverridePalette(K_ToolPalette* palette) { overridePalette_ = palette; }
    void SetOpacityPalette(K_RadioPalette* palette) { opacityPalette_ = palette; }
    void SetShadingPalette(K_RadioPalette* palette) { shadingPalette_ = palette; }
    K_ToolPalette* MainToolPalette() const { return mainPalette_; }

    // ---- zoom ----
    // Takes the zoom factor; `keepVisible` keeps the view's visible centre in place.
    virtual void SetZoom(double zoom, std::int32_t keepVisible);
    double ZoomFactor() const { return zoom_; }
    // The view's shading of the selection: 0 flat, 1 smooth.  Nothing without a view.
    virtual void SetShading(std::int32_t mode);

    K_Layer* CurrentLayer() const { return currentLayer_; }
    void SetCurrentLayer(K_Layer* layer) { currentLayer_ = layer; }
    const std::vector<Command>& Commands() const { return commands_; }
    const std::vector<LayerCommand>& LayerCommands() const { return layerCommands_; }
    void ClearCommands();

    // ---- for the editing view ----
    // The tool the view tracks, read at every press and move: CurrentTool.
    virtual std::int32_t ViewTool() const { return CurrentTool(); }
    // The colour bar's current colour (black without one).
    virtual RgbColor CurrentColour() const { return RgbColor{}; }
    // Snaps a drag's world point (view plane) to the grid through the rulers; unchanged here.
    virtual void SnapViewPoint(struct FixedPoint2* /*world*/, std::int32_t /*tool*/) {}
    // Before a screen drawing of the view: the rulers align its world origin and hand it their
    // tick lists and guide marks.  After it: the rulers redraw.  Nothing here.
    virtual void PrepareViewDrawing(class K_EditView* /*view*/) {}
    virtual void ViewDrawn(class K_EditView* /*view*/) {}
    // The pointer left (0) or entered (1) the view while no drag ran.  Nothing here.
    virtual void PointerInView(std::int32_t /*inside*/) {}
    // The object info palette's fields at a drag's start or end (field numbers); kept.
    virtual void SetInfoFields(const std::vector<std::int16_t>& fields) {
        viewInfoFields_ = fields;
    }
    const std::vector<std::int16_t>& InfoFields() const { return viewInfoFields_; }
    std::vector<std::int16_t> viewInfoFields_;

protected:
    // What the tools' double clicks ask of the view; nothing without a view.
    // Selects every object (mode 1).
    virtual void SelectAllInView(std::int32_t mode);
    // Locks (1) or hides (2) the selection.
    virtual void LockOrHideInView(std::int32_t which, std::int32_t modifiers, std::int32_t flag);
    // Takes the rotation (73), skew (139) or size (140) off the selection.
    virtual void ResetTransformInView(std::int32_t tool);
    // The selection's opacity (0 transparent, 0x8000 translucent, 0xFFFF opaque).
    virtual void SetOpacityInView(std::int32_t flag, std::int32_t opacity);
    // The resize tool hides the handles a drag showed.
    virtual void ClearHandleShownFlag();

private:
    // Halves or doubles the zoom and tells the window (0, 5, 1012, 0).
    void StepZoom(double factor);
    void RecordTool(std::int32_t code) { tool_ = static_cast<std::int16_t>(code); }

    K_Layer* currentLayer_ = nullptr;
    std::vector<Command> commands_;
    std::vector<LayerCommand> layerCommands_;
    K_ToolPalette* mainPalette_ = nullptr;
    K_ToolPalette* shapePalette_ = nullptr;
    K_ToolPalette* returnPalette_ = nullptr;
    K_ToolPalette* overridePalette_ = nullptr;
    K_RadioPalette* opacityPalette_ = nullptr;
    K_RadioPalette* shadingPalette_ = nullptr;
    double zoom_ = 1.0;
    std::int16_t toolOverride_ = 0;
    std::int16_t tool_ = 0;
    std::int16_t pressIndex_ = 2;
    std::int32_t sides_ = 3;
    std::int32_t levels_ = 1;
};
