// The layers palette (K_LayerListPane): the list of a document's layers in an editor window,
// one K_Layer row each, whose selected row is the window's current layer; a long press pops up
// the row menu.  The viewpoints palette (K_ViewpointListPane) lists saved viewpoints the same
// way; choosing one moves the scene's observer there.  Nothing makes it yet.  Win32.
#pragma once

#include <cstdint>

#include "app/named_row_list_pane.h"

class K_Layer;

class K_LayerListPane : public K_NamedRowListPane {
public:
    // The named-row list without rows of its own: the window installs the document's layers.
    void Init(std::int32_t creationFlags) override;
    // A double click moves the selected objects to the layer (not for a trace layer).
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // The context becomes every layer's host too.
    void SetContext(K_Controller* controller) override;
    // Asks for a name ("New Layer"); the layer goes before the selected one and is selected.
    // 1, or 0 on Cancel.
    std::int32_t NewRow() override;
    // Deletes the selected layer; the list always keeps one layer ("Unnamed").  1.
    std::int32_t DeleteSelectedRow() override;
    void LongPress(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    // Shows the document's layer list (which the document keeps owning) with the context.
    std::int32_t SetRowsAndContext(K_Array* layers);
};

// The selected layer of the palette, or null.
K_Layer* GetLayerOfWindow(K_LayerListPane* pane);
// 1 when a drawing tool may make an object in the palette's current layer.
std::int32_t CheckLayerForNewObject(K_LayerListPane* pane);
// Pops up the selected layer's row menu at the pane point and carries out the choice.
void ShowLayerRowMenu(K_LayerListPane* pane, std::int32_t h, std::int32_t v,
                      std::int32_t modifiers);

class K_ViewpointListPane : public K_NamedRowListPane {
public:
    void Init(std::int32_t creationFlags) override;
    // Selects the row under the pointer; the observer of the context's scene then takes the
    // selected viewpoint's position and target, and the context receives (5, 1015).
    void MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void ShowHelpAt(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    void SetContext(K_Controller* controller) override;
    // Asks for a name ("Viewpoint Name"); the viewpoint, at the observer's position and target,
    // goes before the selected one.
    std::int32_t NewRow() override;
    // The base deletion; an empty list stays empty.  1.
    std::int32_t DeleteSelectedRow() override;
    // The row menu.
    void LongPress(std::int32_t h, std::int32_t v, std::int32_t modifiers) override;
    std::int32_t SetRowsAndContext(K_Array* viewpoints);
};

// Pops up the selected viewpoint's row menu ("Change Name", "Delete"); nothing without rows.
void ShowViewpointRowMenu(K_ViewpointListPane* pane, std::int32_t h, std::int32_t v,
                          std::int32_t modifiers);
