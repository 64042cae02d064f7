// The layers and viewpoints palettes, and the row menu's dialogs.
#include "design/layer_list_pane.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "app/controller.h"
#include "design/editor_window.h"
#include "design/layer_row_menu.h"
#include "draw/draw_state.h"
#include "draw/palette_win32.h"
#include "model/layer.h"
#include "ui/dialog.h"
#include "ui/event_utilities.h"
#include "walk/observer.h"

namespace {

constexpr char kUnnamed[] = "Unnamed";

// Returns null when memory runs out. The caller owns the layer until a list has taken it.
K_Layer* NewLayer(const char* name, K_Controller* host) {
    auto* layer = new (std::nothrow) K_Layer;
    if (layer == nullptr) return nullptr;
    layer->Init(name);
    layer->SetHost(host);
    return layer;
}

// The observer of the scene whose window the palette serves: the one its host put in the
// controller's record.
K_Observer* ObserverOf(K_Controller* controller) {
    // The cast also gives null when the record holds no observer or one of another type, so
    // callers have a single result to test.
    if (controller == nullptr || controller->Record() == nullptr) return nullptr;
    return dynamic_cast<K_Observer*>(controller->Record()->observer);
}

}  // namespace

std::int32_t AskRowName(const char* title, const char* label, char* buffer, std::int32_t capacity) {
    return K_Dialog::RunNamePrompt(title, label, buffer, static_cast<std::size_t>(capacity), 1);
}

std::int32_t PickLayerColour(RgbColor* colour) {
    return PickColorDialog("Select layer color", colour);
}

void K_LayerListPane::Init(std::int32_t creationFlags) {
    K_NamedRowListPane::Init(creationFlags);
    // Drops the rows the base class set up; the document's layers come in through
    // SetRowsAndContext.
    rows_.Dispose();
}

void K_LayerListPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // Only a plain click reaches the base class. A double click does not look at the pointer's
    // place but acts on the row that is already selected.
    if ((modifiers & kModifierDoubleClick) == 0) {
        K_NamedRowListPane::MouseDown(h, v, modifiers);
        return;
    }
    K_Layer* layer = GetLayerOfWindow(this);
    if (layer == nullptr || (layer->GetFlags() & kLayerTrace) != 0) return;
    if (auto* window = dynamic_cast<K_EditorWindow*>(controller_))
        window->HandleLayerCommand(layer, 5, 0);
    // Sent after the move, so that whoever receives it finds the objects in their new layer. It
    // goes out even when the controller is not an editor window.
    if (controller_ != nullptr)
        controller_->ReceiveCommand(nullptr, kNoticeEdit, kCodeLayerContents, 0);
}

void K_LayerListPane::ShowHelpAt(std::int32_t, std::int32_t, std::int32_t) {}

void K_LayerListPane::SetContext(K_Controller* controller) {
    K_NamedRowListPane::SetContext(controller);
    // The cast relies on the list holding nothing but K_Layer cells.
    for (std::int32_t i = 0; i < rows_.RowCount(); ++i)
        static_cast<K_Layer*>(rows_.CellAt(i))->SetHost(controller);
}

std::int32_t K_LayerListPane::SetRowsAndContext(K_Array* layers) {
    const std::int32_t result = SetRows(layers, false);
    // The controller is the same as before, but the layers just installed do not have it as their
    // host yet; SetContext passes it on to each of them.
    SetContext(controller_);
    return result;
}

std::int32_t K_LayerListPane::NewRow() {
    if (rows_.Cells() == nullptr) return 0;
    char name[kLayerNameSize] = {};
    std::strcpy(name, kUnnamed);
    if (K_Dialog::RunNamePrompt("New Layer", "Layer Name", name, sizeof name, 1) == 0) return 0;
    K_Layer* layer = NewLayer(name, controller_);
    if (layer == nullptr) return 0;
    // With row 2 selected the new layer takes index 2 and the old row moves to 3; with no
    // selection it goes to the top.
    const std::int32_t index = rows_.SelectedIndex() < 0 ? 0 : rows_.SelectedIndex();
    // Cleared before the insertion, while the selected index still refers to the old row;
    // afterwards that index belongs to the new layer.
    if (K_ListCell* old = rows_.GetSelectedCell()) old->SetSelectedFlag(0);
    // A result other than 0 means the list did not take the layer, so it is still owned here and
    // has to be freed.
    if (rows_.InsertCell(index, layer) != 0) {
        layer->Free();
        return 0;
    }
    rows_.SelectIndex(index);
    Relayout();
    return 1;
}

std::int32_t K_LayerListPane::DeleteSelectedRow() {
    K_NamedRowListPane::DeleteSelectedRow();
    // Tested after the base class has deleted the row: if that was the last one, a fresh layer is
    // added and selected, so that GetLayerOfWindow again has a current layer to return.
    if (rows_.Cells() != nullptr && rows_.RowCount() == 0) {
        if (K_Layer* layer = NewLayer(kUnnamed, controller_)) {
            rows_.AppendCell(layer);
            rows_.SelectIndex(0);
        }
        Relayout();
    }
    return 1;
}

void K_LayerListPane::LongPress(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    ShowLayerRowMenu(this, h, v, modifiers);
}

K_Layer* GetLayerOfWindow(K_LayerListPane* pane) {
    return pane == nullptr ? nullptr : static_cast<K_Layer*>(pane->GetSelectedCell());
}

std::int32_t CheckLayerForNewObject(K_LayerListPane* pane) {
    // With no pane or no selected layer a null goes on, and CheckLayerFlagsForNewObject decides
    // what that means.
    return CheckLayerFlagsForNewObject(GetLayerOfWindow(pane));
}

void ShowLayerRowMenu(K_LayerListPane* pane, std::int32_t h, std::int32_t v,
                      std::int32_t modifiers) {
    K_Layer* layer = GetLayerOfWindow(pane);
    if (layer == nullptr) return;
    K_LayerRowMenu* menu = NewLayerRowMenu(layer, GetScreenDepth() > 2 ? 1 : 0);
    if (menu == nullptr) return;
    const std::int32_t chosen = menu->PopUpAt(pane, h, v, 0);
    menu->HandleChoice(chosen, modifiers);
    menu->FreeMemory();
    // The choice may have changed what the row shows, so the whole pane is drawn again.
    pane->Update(kUpdateFull);
}

void K_ViewpointListPane::Init(std::int32_t creationFlags) {
    K_NamedRowListPane::Init(creationFlags);
    rows_.Dispose();
}

void K_ViewpointListPane::MouseDown(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    // The base class has to run first: it moves the selection to the clicked row, and the code
    // below reads that selection.
    K_NamedRowListPane::MouseDown(h, v, modifiers);
    auto* viewpoint = static_cast<K_ViewpointCell*>(GetSelectedCell());
    if (rows_.RowCount() == 0 || viewpoint == nullptr) return;
    if (K_Observer* observer = ObserverOf(controller_)) {
        FixedVector3 position;
        FixedVector3 target;
        viewpoint->GetPosition(&position);
        viewpoint->GetTarget(&target);
        observer->SetPositionAndTarget(position.x, position.y, position.z, target.x, target.y,
                                       target.z);
    }
    // Sent after the observer has moved, so that a receiver sees the new position. It also goes
    // out when there is no observer.
    if (controller_ != nullptr)
        controller_->ReceiveCommand(nullptr, kNoticeChange, kCodeAppearance, 0);
}

void K_ViewpointListPane::ShowHelpAt(std::int32_t, std::int32_t, std::int32_t) {}

void K_ViewpointListPane::SetContext(K_Controller* controller) {
    K_NamedRowListPane::SetContext(controller);
    for (std::int32_t i = 0; i < rows_.RowCount(); ++i)
        static_cast<K_ViewpointCell*>(rows_.CellAt(i))->SetHost(controller);
}

std::int32_t K_ViewpointListPane::SetRowsAndContext(K_Array* viewpoints) {
    const std::int32_t result = SetRows(viewpoints, false);
    // As with the layers, this hands the unchanged controller to the viewpoints just installed.
    SetContext(controller_);
    return result;
}

std::int32_t K_ViewpointListPane::NewRow() {
    if (rows_.Cells() == nullptr) return 0;
    char name[kLayerNameSize] = {};
    std::strcpy(name, kUnnamed);
    if (K_Dialog::RunNamePrompt("New Viewpoint", "Viewpoint Name", name, sizeof name, 1) == 0)
        return 0;
    auto* viewpoint = new (std::nothrow) K_ViewpointCell;
    if (viewpoint == nullptr) return 0;
    viewpoint->SetName(name);
    viewpoint->SetHost(controller_);
    // Without an observer the viewpoint is still added, with the position and target it was
    // constructed with.
    if (K_Observer* observer = ObserverOf(controller_)) {
        FixedVector3 position;
        FixedVector3 target;
        observer->GetPositionAndTarget(&position, &target);
        viewpoint->SetPosition(position);
        viewpoint->SetTarget(target);
    }
    const std::int32_t index = rows_.SelectedIndex() < 0 ? 0 : rows_.SelectedIndex();
    if (K_ListCell* old = rows_.GetSelectedCell()) old->SetSelectedFlag(0);
    // As in the layer list, a viewpoint the list did not take is freed here.
    if (rows_.InsertCell(index, viewpoint) != 0) {
        viewpoint->Free();
        return 0;
    }
    rows_.SelectIndex(index);
    Relayout();
    return 1;
}

void K_ViewpointListPane::LongPress(std::int32_t h, std::int32_t v, std::int32_t modifiers) {
    ShowViewpointRowMenu(this, h, v, modifiers);
}

void ShowViewpointRowMenu(K_ViewpointListPane* pane, std::int32_t h, std::int32_t v,
                          std::int32_t modifiers) {
    // Unlike ShowLayerRowMenu, this reads the pane without a null test, so the caller must pass a
    // real one.
    auto* viewpoint = static_cast<K_ViewpointCell*>(pane->GetSelectedCell());
    if (viewpoint == nullptr) return;
    auto* menu = new (std::nothrow) K_ViewpointRowMenu;
    if (menu == nullptr) return;
    menu->AttachItem(viewpoint, 0);
    // The menu does not know the pane, so deletion is handed to it as a callback. The captured
    // pointer is needed only until the menu is freed below.
    menu->SetDeleteRow([pane] { pane->DeleteSelectedRow(); });
    const std::int32_t chosen = menu->PopUpAt(pane, h, v, 0);
    // This may run the callback above and delete the row, so `viewpoint` must not be used after
    // it.
    menu->HandleChoice(chosen, modifiers);
    menu->FreeMemory();
    pane->Update(kUpdateFull);
}

// Unlike the layer list, no replacement row is made. The base class's result is dropped, so
// callers get 1 even if nothing was selected.
std::int32_t K_ViewpointListPane::DeleteSelectedRow() {
    K_NamedRowListPane::DeleteSelectedRow();
    return 1;
}
