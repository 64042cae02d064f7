#include "app/document.h"

#include <new>

#include "core/result.h"
#include "model/layer.h"
#include "model/model_object.h"
#include "model/object_node.h"

std::int32_t K_Document::Init(K_Object* owner) {
    layers_ = NewArray(0, kPointerSize, 4);
    if (!layers_) return kResultNoMemory;
    return K_SceneHost::Init(owner);
}

void K_Document::Free() {
    // The scene goes first: its objects ask for their layers while they are freed.
    if (holder_) holder_->Dispose();
    holder_ = nullptr;
    world_ = nullptr;
    for (std::int32_t i = 0; layers_ && i < layers_->Count(); ++i) {
        if (auto* layer = static_cast<K_Layer*>(layers_->PointerAt(i))) layer->Free();
    }
    if (layers_) layers_->Destroy();
    layers_ = nullptr;
    K_SceneHost::Free();
}

K_ModelHolder* K_Document::NewModelHolder() {
    return new (std::nothrow) K_DocumentHolder;
}

std::int32_t K_Document::AddLayer(K_Layer* layer) {
    if (!layers_) return kArrayNotFound;
    const std::int32_t index = layers_->AppendPointer(layer);
    if (index >= 0) layer->SetNumber(static_cast<std::int16_t>(index));
    return index;
}

K_Layer* K_Document::LayerAt(std::int32_t number) const {
    if (!layers_ || number < 0 || number >= layers_->Count()) return nullptr;
    return static_cast<K_Layer*>(layers_->PointerAt(number));
}

void K_Document::ObjectChanged(K_ModelObject*, std::int32_t) {}

K_ModelObject* K_DocumentHolder::NewModelObject() {
    return NewObjectNode();
}

K_Layer* K_DocumentHolder::LayerAt(std::int32_t number) const {
    return Document() ? Document()->LayerAt(number) : nullptr;
}

void K_DocumentHolder::ObjectChanged(K_ModelObject* object, std::int32_t code) {
    if (Document()) Document()->ObjectChanged(object, code);
}
