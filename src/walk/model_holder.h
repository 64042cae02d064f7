// K_ModelHolder: the owner of one scene's model (the portable part of the walk view that the
// world model calls).  It makes every object of the scene through its virtual factory, owns the
// world root, and keeps a 16-bit change stamp that views compare to know when to redraw.
//
// It is also the model's only way up: what the model needs of the scene's host (the layer a
// number names, the host's reaction to a changed object) it asks through the holder's virtual
// hooks, which the document's holder (app/) overrides.  The model never calls the host itself.
#pragma once

#include <cstdint>

#include "core/object.h"

class K_Layer;
class K_ModelObject;
class K_SceneHost;

// Codes of ObjectChanged.
enum ObjectChange : std::int32_t {
    kObjectGoingAway = 4,
};

class K_ModelHolder : public K_Object {
public:
    // Stores the owner (not owned; null for a scene without a host, such as the clipboard's),
    // sets the change stamp to 1 and makes the world root through the factory.  0, or -3 when
    // the root cannot be made.
    virtual std::int32_t Init(K_SceneHost* owner);
    // Disposes the model, then the holder.
    virtual void Dispose();
    // Disposes the model and makes a new world root through the factory, the stamps as Init
    // sets them.  0, or -3 when the root cannot be made.
    std::int32_t RemakeModel();
    // A new zero-filled object of the holder's model class, not yet initialised (the caller
    // calls its Init with this holder); null without memory.  The plain holder makes plain
    // K_ModelObjects.
    virtual K_ModelObject* NewModelObject();

    // ---- what the model asks of the scene's host ----
    // The layer that `number` names, or null.  The plain holder (previews, galleries, the
    // clipboard) has no layers.
    virtual K_Layer* LayerAt(std::int32_t /*number*/) const { return nullptr; }
    // `object` changed (an ObjectChange code): the host's windows react.  The plain holder has
    // no windows, so nothing happens.
    virtual void ObjectChanged(K_ModelObject* /*object*/, std::int32_t /*code*/) {}
    // What the host's read makes beside the world's objects: its layers, saved viewpoints,
    // tracing templates and the textures its table names, counted by the measure of what reading
    // the whole scene holds.  The plain holder reads none.
    struct ListsBesideWorld {
        std::int64_t layers = 0;
        std::int64_t viewpoints = 0;
        std::int64_t templates = 0;
        std::int64_t textures = 0;
    };
    virtual ListsBesideWorld ListsOfRead() const { return {}; }

    // Advances the change stamp; it never becomes 0.  Returns the new stamp.
    std::uint16_t BumpChangeStamp();
    std::uint16_t ChangeStamp() const { return changeStamp_; }
    // The frame stamp of the walk view: a walk node whose drawn stamp equals it was already
    // drawn in the current frame.
    void SetFrameStamp(std::int16_t stamp) { frameStamp_ = stamp; }
    std::int16_t FrameStamp() const { return frameStamp_; }
    // Counts the walk nodes freed (objects rebuilt or disposed): a camera that holds nodes
    // locates its eye afresh when the count moved.  Each count also bumps the change stamp, so
    // that no cache keeps a freed node.
    void NoteWalkNodesFreed() {
        ++nodeGeneration_;
        BumpChangeStamp();
    }
    std::uint32_t NodeGeneration() const { return nodeGeneration_; }
    K_ModelObject* Model() const { return model_; }
    K_SceneHost* Owner() const { return owner_; }
    // True while the whole model is being freed (Dispose, RemakeModel).
    bool FreesModel() const { return freeingModel_; }

private:
    // Tells every free listener that the whole model goes, then frees the model.
    void FreeModel();

    K_SceneHost* owner_ = nullptr;
    bool freeingModel_ = false;
    std::uint16_t changeStamp_ = 0;
    std::int16_t frameStamp_ = 0;
    std::uint32_t nodeGeneration_ = 0;
    K_ModelObject* model_ = nullptr;
};
