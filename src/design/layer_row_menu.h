// The layers palette's row menu (K_LayerRowMenu, titled "Layer", no mnemonics) and the check
// made before a drawing tool creates an object in the current layer.  The menu's items and
// states and the flag items are portable; the name and colour items run the system's dialogs
// (layer_list_pane_win32.cpp).
#pragma once

#include <cstdint>
#include <functional>

#include "math/int_types.h"
#include "ui/row_item_menu.h"

class K_Layer;
class K_ViewpointCell;
class K_EditorWindow;

enum LayerMenuItem : std::int32_t {
    kLayerItemName = 1,
    kLayerItemColour = 2,
    kLayerItemColourByObject = 3,
    kLayerItemLock = 5,
    kLayerItemHide = 6,
    kLayerItemFeatures = 7,
    kLayerItemRender = 8,
};

class K_LayerRowMenu : public K_RowItemMenu {
public:
    // `item` is the K_Layer; `argument` non-zero when the screen shows more than 2 bits, which
    // enables "Change Color...".
    void AttachItem(K_Object* item, std::int32_t argument) override;
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    K_Layer* Layer() const { return layer_; }

private:
    // Toggles the flag bits and tells the layer's host.
    void ToggleFlag(std::uint16_t bits, std::int32_t layerCode);

    K_Layer* layer_ = nullptr;
};

// The viewpoints palette's row menu ("Viewpoint", no mnemonics): "Change Name" and "Delete".
class K_ViewpointRowMenu : public K_RowItemMenu {
public:
    // `item` is the K_ViewpointCell.
    void AttachItem(K_Object* item, std::int32_t argument) override;
    void HandleChoice(std::int32_t item, std::int32_t modifiers) override;
    // What "Delete" does: the palette deletes its selected row.
    void SetDeleteRow(std::function<void()> deleteRow) { deleteRow_ = std::move(deleteRow); }

private:
    K_ViewpointCell* viewpoint_ = nullptr;
    std::function<void()> deleteRow_;
};

// Makes, builds and returns the row menu of the layer; null without memory.
K_LayerRowMenu* NewLayerRowMenu(K_Layer* layer, std::int32_t colourDisplay);

// 1 when a new object may be made in the layer: a trace layer is refused with an alert, a
// locked or hidden one asks first.  A missing layer allows it.
std::int32_t CheckLayerFlagsForNewObject(const K_Layer* layer);

// The name and colour items (Win32: the name prompt and the colour picker; without a display
// they change nothing).  `label` is the prompt's field label ("Layer Name", "Viewpoint Name").
std::int32_t AskRowName(const char* title, const char* label, char* buffer, std::int32_t capacity);
std::int32_t PickLayerColour(RgbColor* colour);
