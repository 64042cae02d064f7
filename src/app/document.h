// K_Document: the main document, a scene host.  So far what the world model needs of it: the
// scene's layer list, indexed by layer number, which the objects' layer chunks name, and the
// document's reaction to a changed object; its holder makes document objects.  K_DocumentHolder:
// the document's model holder, whose factory makes document objects (K_ObjectNode) and whose hooks
// answer the model's questions from the document.
#pragma once

#include <cstdint>

#include "app/scene_host.h"
#include "core/array.h"
#include "walk/model_holder.h"

class K_Layer;
class K_ModelObject;

class K_Document : public K_SceneHost {
public:
    using K_Controller::ObjectChanged;

    // An empty layer list, then the scene host (settings, a document holder with its world
    // root, observer, texture lists).  0, or -3 without memory.
    std::int32_t Init(K_Object* owner) override;
    // The same without an owning frame.
    std::int32_t Init() { return Init(nullptr); }
    // Frees every layer and the list, then the scene host.
    void Free() override;
    void Destroy() { Free(); }
    K_ModelHolder* NewModelHolder() override;

    // K_Layer pointers by layer number; the document owns the layers.
    K_Array* Layers() const { return layers_; }
    // Appends a layer (the document owns it from now on) and numbers it by its place.  The
    // index, or a negative array result.
    std::int32_t AddLayer(K_Layer* layer);
    // The layer of that number, or null.
    K_Layer* LayerAt(std::int32_t number) const;

    // The document's reaction to a changed object: code 4 (the object is going away) closes the
    // editor windows that show it, any other code is passed to them.  There are no editor
    // windows yet, so nothing happens.
    virtual void ObjectChanged(K_ModelObject* object, std::int32_t code);

private:
    K_Array* layers_ = nullptr;
};

class K_DocumentHolder : public K_ModelHolder {
public:
    // A new zero-filled K_ObjectNode; null without memory.
    K_ModelObject* NewModelObject() override;
    // The holder's owner, the document that made it.
    K_Document* Document() const { return static_cast<K_Document*>(Owner()); }
    // The document's layer of that number.
    K_Layer* LayerAt(std::int32_t number) const override;
    // Passes the change to the document.
    void ObjectChanged(K_ModelObject* object, std::int32_t code) override;
};
