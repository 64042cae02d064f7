// The design window's controller: the layer commands, recorded.
#include "design/editor_window.h"

void K_EditorWindow::ReceiveCommand(K_Object* sender, std::int32_t kind, std::int32_t code,
                                    std::int32_t value) {
    commands_.push_back(Command{sender, kind, code, value});
}

void K_EditorWindow::HandleLayerCommand(K_Layer* layer, std::int32_t command, std::int32_t code) {
    layerCommands_.push_back(LayerCommand{layer, command, code});
}

void K_EditorWindow::ClearCommands() {
    commands_.clear();
    layerCommands_.clear();
}
