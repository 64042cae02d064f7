// The layer row menu's items and choices, and the new-object check of the current layer.
#include "design/layer_row_menu.h"

#include <cstring>
#include <new>

#include "core/alert.h"
#include "design/editor_window.h"
#include "model/layer.h"

namespace {

// The host a layer tells of its changes: the window controller that is the palette's context.
K_Controller* HostOf(const K_Layer* layer) {
    // The cast is unchecked, so a layer's host has to be a K_Controller or null. Callers test for
    // null before using it.
    return static_cast<K_Controller*>(layer->Host());
}

// A layer without a host is a normal case here: the notice is dropped and the caller's change to
// the layer stands.
void Tell(const K_Layer* layer, std::int32_t kind, std::int32_t code) {
    if (K_Controller* host = HostOf(layer)) host->ReceiveCommand(nullptr, kind, code, 0);
}

// dynamic_cast yields null both for a missing host and for a controller that is not an editor
// window, so in either case the command is skipped.
void TellLayerCommand(K_Layer* layer, std::int32_t command, std::int32_t code) {
    if (auto* window = dynamic_cast<K_EditorWindow*>(HostOf(layer)))
        window->HandleLayerCommand(layer, command, code);
}

}  // namespace

void K_LayerRowMenu::AttachItem(K_Object* item, std::int32_t argument) {
    layer_ = static_cast<K_Layer*>(item);
    Init("Layer", nullptr);
    SetItemMnemonicsOn(false);
    // Choices come back as item numbers, so the order of these calls must match LayerMenuItem. The
    // separator takes number 4, which is why "Lock" is 5 and not 4.
    AppendItem("Change Name...");
    AppendItem("Change Color...");
    AppendItem("Color by Object");
    AppendSeparator();
    AppendItem("Lock");
    AppendItem("Hide");
    AppendItem("Features");
    AppendItem("Render");
    const std::uint16_t flags = layer_->GetFlags();
    EnableItem(kLayerItemName, (flags & kLayerTrace) == 0);
    EnableItem(kLayerItemColour, argument != 0);
    // The flag has the opposite sense to the item: the check mark shows while kLayerColourByLayer
    // is clear.
    CheckItem(kLayerItemColourByObject, (flags & kLayerColourByLayer) == 0);
    CheckItem(kLayerItemLock, (flags & kLayerLock) != 0);
    CheckItem(kLayerItemHide, (flags & kLayerHide) != 0);
    CheckItem(kLayerItemFeatures, (flags & kLayerFeatures) != 0);
    CheckItem(kLayerItemRender, (flags & kLayerRender) != 0);
    K_RowItemMenu::AttachItem(item, argument);
}

void K_LayerRowMenu::ToggleFlag(std::uint16_t bits, std::int32_t layerCode) {
    // The second argument is true when none of the bits are set, so a clear flag is turned on and
    // a set one turned off. The callers pass one flag at a time.
    layer_->SetFlags(bits, (layer_->GetFlags() & bits) == 0);
    if (layerCode != 0) TellLayerCommand(layer_, 6, layerCode);
}

// The name, colour and render items send their own notices and return. The other flag items break
// out of the switch to share the contents notice at the end.
void K_LayerRowMenu::HandleChoice(std::int32_t item, std::int32_t) {
    if (layer_ == nullptr) return;
    switch (item) {
        case kLayerItemName: {
            char name[kLayerNameSize];
            // strncpy leaves no NUL when the source fills the count, so one byte is held back and
            // the terminator is written by hand.
            std::strncpy(name, layer_->Name(), sizeof name - 1);
            name[sizeof name - 1] = '\0';
            if (AskRowName("Change Name", "Layer Name", name, sizeof name) == 0) return;
            layer_->SetName(name);
            Tell(layer_, kNoticeEdit, kCodeLayers);
            return;
        }
        case kLayerItemColour: {
            // The picker works on a copy that starts as the present colour, so one that leaves it
            // alone, as the version without a display does, puts the same colour back.
            RgbColor colour = layer_->Colour();
            PickLayerColour(&colour);
            layer_->SetColour(colour);
            Tell(layer_, kNoticeEdit, kCodeLayers);
            Tell(layer_, kNoticeChange, kCodeLayerContents);
            return;
        }
        case kLayerItemColourByObject:
            ToggleFlag(kLayerColourByLayer, 0);
            break;
        case kLayerItemLock:
            ToggleFlag(kLayerLock, kLayerCodeLockOrHide);
            break;
        case kLayerItemHide:
            ToggleFlag(kLayerHide, kLayerCodeLockOrHide);
            break;
        case kLayerItemFeatures:
            ToggleFlag(kLayerFeatures, 0);
            break;
        case kLayerItemRender:
            ToggleFlag(kLayerRender, kLayerCodeRender);
            Tell(layer_, kNoticeEdit, kCodeAppearance);
            return;
        default:
            return;
    }
    Tell(layer_, kNoticeChange, kCodeLayerContents);
}

K_LayerRowMenu* NewLayerRowMenu(K_Layer* layer, std::int32_t colourDisplay) {
    auto* menu = new (std::nothrow) K_LayerRowMenu;
    if (menu != nullptr) menu->AttachItem(layer, colourDisplay);
    return menu;
}

std::int32_t CheckLayerFlagsForNewObject(const K_Layer* layer) {
    if (layer == nullptr) return 1;
    const std::uint16_t flags = layer->GetFlags();
    // The trace test comes first, so a trace layer that is also locked is refused outright and the
    // question is not asked.
    if ((flags & kLayerTrace) != 0) {
        ShowAlert("Can not create objects in a Trace Layer.");
        return 0;
    }
    if ((flags & (kLayerLock | kLayerHide)) != 0)
        return ShowQuestionAlert("Create object in locked or hidden layer?", "Cancel", "OK", 0);
    return 1;
}

void K_ViewpointRowMenu::AttachItem(K_Object* item, std::int32_t argument) {
    viewpoint_ = static_cast<K_ViewpointCell*>(item);
    Init("Viewpoint", nullptr);
    SetItemMnemonicsOn(false);
    AppendItem("Change Name");
    AppendItem("Delete");
    K_RowItemMenu::AttachItem(item, argument);
}

void K_ViewpointRowMenu::HandleChoice(std::int32_t item, std::int32_t) {
    if (viewpoint_ == nullptr) return;
    // Items 1 and 2 are the positions given by the two AppendItem calls in AttachItem, so the
    // numbers must change with that order.
    if (item == 1) {
        char name[kLayerNameSize];
        std::strncpy(name, viewpoint_->Name(), sizeof name - 1);
        name[sizeof name - 1] = '\0';
        if (AskRowName("Change Name", "Viewpoint Name", name, sizeof name) == 0) return;
        viewpoint_->SetName(name);
        if (auto* host = static_cast<K_Controller*>(viewpoint_->Host()))
            host->ReceiveCommand(nullptr, kNoticeEdit, kCodeLayers, 0);
    } else if (item == 2 && deleteRow_) {
        // Calling an empty std::function throws, so "Delete" does nothing until SetDeleteRow has
        // supplied an action.
        deleteRow_();
    }
}
