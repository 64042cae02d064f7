// K_EditorWindow: the controller of a design window.  So far what its layers palette needs:
// the current layer, the layer commands, and the commands the palette sends, which it records
// until the design views act on them.  Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "app/controller.h"

class K_Layer;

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

    void ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                        std::int32_t value) override;
    // (5, 0): move the selected objects to the layer; (6, 1002): the lock or hide flag
    // changed; (6, 1015): the render flag changed.
    virtual void HandleLayerCommand(K_Layer* layer, std::int32_t command, std::int32_t code);

    K_Layer* CurrentLayer() const { return currentLayer_; }
    void SetCurrentLayer(K_Layer* layer) { currentLayer_ = layer; }
    const std::vector<Command>& Commands() const { return commands_; }
    const std::vector<LayerCommand>& LayerCommands() const { return layerCommands_; }
    void ClearCommands();

private:
    K_Layer* currentLayer_ = nullptr;
    std::vector<Command> commands_;
    std::vector<LayerCommand> layerCommands_;
};
